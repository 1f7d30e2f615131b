#pragma once
// One readable stream of a compound file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gsf/gsf-fwd.h>

#include "methods/instrument/GObjectHolder.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class StreamIo {
 public:
  // `limit` bounds what the stream may claim: no stream holds more bytes than the whole
  // compound file, so a larger length is a damaged directory, not something to allocate.
  StreamIo(GObjectHolder<GsfInput> stream, std::string name, std::int64_t limit);

  const std::string& Name() const noexcept { return name_; }
  // The stream's length as its directory entry states it.
  std::int64_t Length() const;

  // Fills the whole buffer from the current position; a shorter read fails with
  // "Unable to read from stream". An empty buffer reads nothing.
  void Read(std::span<std::uint8_t> buffer);
  // `byteCount` bytes as UTF-16LE text without NULs at either end; below 1 gives "".
  // An odd last byte is not half a character and is dropped.
  std::string ReadCharArray(std::int64_t byteCount);
  // The whole stream from its start.
  std::vector<std::uint8_t> ReadAll();

 private:
  GObjectHolder<GsfInput> stream_;
  std::string name_;
  std::int64_t limit_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
