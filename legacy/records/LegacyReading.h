#pragma once
// How the older single-file records are read: fixed blocks at an advancing position, counted
// arrays whose count is checked against the bytes that remain before anything is made.
#include <cstdint>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/PackedRecord.h"
#include "container/io/ReaderExtensionMethods.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel::LegacyReading {

// The `size` bytes at `position`, which then moves past them.
class Block {
 public:
  Block(const Facade::Interfaces::IMemoryReader& reader, std::int64_t& position, std::size_t size)
      : bytes_(Readers::ReadBytesExt(reader, position, static_cast<std::int32_t>(size))),
        in_(bytes_.data(), bytes_.size()) {}
  template <typename V>
  V Get(std::size_t offset) const {
    return in_.Get<V>(offset);
  }
  // A stored 4-byte boolean: a positive value is true.
  bool Bool(std::size_t offset) const { return in_.Get<std::int32_t>(offset) > 0; }

 private:
  std::vector<std::uint8_t> bytes_;
  FileIoStructs::PackedDecoder in_;
};

inline void Skip(const Facade::Interfaces::IMemoryReader& reader, std::int64_t& position, std::size_t size) {
  Block(reader, position, size);
}

inline void SkipString(const Facade::Interfaces::IMemoryReader& reader, std::int64_t& position) {
  Readers::ReadStringExt(reader, position);
}

// An int32 count, then that many records of T read with their own Load; each takes at least
// `minBytesEach` bytes. A negative count is refused (Readers::ReadArrayCountExt).
template <typename T>
std::vector<T> LoadArray(const Facade::Interfaces::IMemoryReader& reader, std::int64_t& position,
                         std::int32_t fileRevision, std::int64_t minBytesEach) {
  const std::int32_t count = Readers::ReadArrayCountExt(reader, position, minBytesEach);
  std::vector<T> items;
  if (count == 0) return items;
  items.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    T item;
    position += item.Load(reader, position, fileRevision);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel::LegacyReading
