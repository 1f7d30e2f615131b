#pragma once
// Writes a compound (structured-storage) file of format version 3 through libgsf, in memory:
// streams in the root and storages of streams below it, in the order given.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class CompoundFileWriter {
 public:
  // The longest entry name the format holds, in UTF-16 units (the 32nd is its terminator).
  static constexpr std::size_t MaximumNameLength = 31;

  using Streams = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
  struct Storage {
    std::string Name;
    Streams Children;
  };

  // The file's bytes. A name the format cannot hold (empty, too long, with one of "/\:!", or
  // twice in one storage) or a failure of the library throws Data::IOException naming it.
  static std::vector<std::uint8_t> Write(const Streams& rootStreams, const std::vector<Storage>& storages);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
