/*
 * Reads one libgsf stream, refusing a size before memory is allocated for it. ReadCharArray and
 * ReadAll check the requested length against the limit, allocate, and pass the buffer to Read,
 * which fills it completely or throws. Reading advances the stream's position; ReadAll first
 * returns to the start, while ReadCharArray continues from where the last read ended.
 */
#include "methods/instrument/StreamIo.h"

#include <algorithm>

#include <gsf/gsf-input.h>

#include "base/Exceptions.h"
#include "methods/instrument/CompoundLibraryLog.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {
constexpr const char* kShortRead = "Unable to read from stream";
}

StreamIo::StreamIo(GObjectHolder<GsfInput> stream, std::string name, std::int64_t limit)
    : stream_(std::move(stream)), name_(std::move(name)), limit_(limit) {}

std::int64_t StreamIo::Length() const {
  const CompoundLibraryLog quiet;
  return static_cast<std::int64_t>(gsf_input_size(stream_.Get()));
}

void StreamIo::Read(std::span<std::uint8_t> buffer) {
  if (buffer.empty()) return;
  const CompoundLibraryLog quiet;
  const auto remaining = static_cast<std::int64_t>(gsf_input_remaining(stream_.Get()));
  // The sign is tested first, since a negative count cast to unsigned would look like plenty of
  // data.
  if (remaining < 0 || static_cast<std::uint64_t>(remaining) < buffer.size() ||
      gsf_input_read(stream_.Get(), buffer.size(), buffer.data()) == nullptr) {
    throw Data::IOException(kShortRead);
  }
}

std::string StreamIo::ReadCharArray(std::int64_t byteCount) {
  if (byteCount < 1) return {};
  if (byteCount > limit_) throw Data::IOException(kShortRead);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(byteCount));
  Read(bytes);
  // Integer division drops an odd last byte: 5 bytes give 2 units.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  // NULs between the first and last other characters are kept; text of nothing but NULs gives "".
  const auto first = units.find_first_not_of(u'\0');
  if (first == std::u16string::npos) return {};
  const auto last = units.find_last_not_of(u'\0');
  return Platform::Utf16ToUtf8(std::u16string_view(units).substr(first, last - first + 1));
}

std::vector<std::uint8_t> StreamIo::ReadAll() {
  const CompoundLibraryLog quiet;
  const std::int64_t length = Length();
  // gsf_input_seek returns true on failure, unlike the write and close calls of the library.
  if (length < 0 || length > limit_ || gsf_input_seek(stream_.Get(), 0, G_SEEK_SET)) {
    throw Data::IOException(kShortRead);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  Read(bytes);
  return bytes;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
