/*
 * Serves reads from a window of a shared byte buffer, described by begin_, size_ and
 * initialOffset_. A position is first made relative to initialOffset_, then checked against size_,
 * and only then shifted by begin_ to an index in the whole buffer. CopyBytes relies on IndexOf,
 * which throws on a range that does not fit, while BytesAvailable answers 0 instead. Sub-views
 * share the buffer and differ only in their window.
 */
#include "container/io/MemoryArrayReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "container/io/MemoryArrayAccessor.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {
namespace {
// position − initialOffset, or false when the difference does not exist in 64 bits.
bool Relative(std::int64_t position, std::int64_t initialOffset, std::int64_t& relative) {
  return !__builtin_sub_overflow(position, initialOffset, &relative);
}
}  // namespace

MemoryArrayReader::MemoryArrayReader(std::vector<std::uint8_t> data, std::int64_t initialOffset)
    : buffer_(std::make_shared<SharedBytes>(std::move(data))),
      data_(buffer_->Bytes.data()),
      size_(buffer_->Bytes.size()),
      initialOffset_(initialOffset) {}

MemoryArrayReader::MemoryArrayReader(std::shared_ptr<SharedBytes> buffer, std::size_t begin, std::size_t size,
                                     std::int64_t initialOffset)
    : buffer_(std::move(buffer)), begin_(begin), size_(size), initialOffset_(initialOffset) {
  if (!buffer_) throw Data::ArgumentNullException("buffer");
  // Comparing size_ with what is left after begin_ avoids the sum begin_ + size_, which could
  // wrap; the first test keeps the subtraction from wrapping.
  if (begin_ > buffer_->Bytes.size() || size_ > buffer_->Bytes.size() - begin_) {
    throw Data::ArgumentOutOfRangeException("size", "The window does not lie inside the bytes.");
  }
  data_ = buffer_->Bytes.data() + begin_;
}

void MemoryArrayReader::SetData(std::vector<std::uint8_t> data) {
  buffer_ = std::make_shared<SharedBytes>(std::move(data));
  // begin_, data_ and size_ must change together: Find reads through data_, while IndexOf adds
  // begin_ to reach the same byte.
  begin_ = 0;
  data_ = buffer_->Bytes.data();
  size_ = buffer_->Bytes.size();
}

std::int64_t MemoryArrayReader::BytesAvailable(std::int64_t position) const {
  std::int64_t relative = 0;
  if (!Relative(position, initialOffset_, relative) || relative < 0 || static_cast<std::uint64_t>(relative) >= size_) {
    return 0;
  }
  return static_cast<std::int64_t>(size_ - static_cast<std::size_t>(relative));
}

std::size_t MemoryArrayReader::IndexOf(std::int64_t position, std::uint64_t count, bool forWriting) const {
  std::int64_t relative = 0;
  // A start equal to size_ passes, so a zero-byte range at the very end is valid. With size_ 10
  // and relative 8, a count of 2 fits and 3 throws.
  if (!Relative(position, initialOffset_, relative) || relative < 0 ||
      static_cast<std::uint64_t>(relative) > size_ || count > size_ - static_cast<std::size_t>(relative)) {
    const char* verb = forWriting ? "write" : "read";
    if (size_ == 0) {
      throw Data::ArgumentOutOfRangeException(
          "offset", fmt::format("Cannot {} {} bytes at position {}: the data are empty.", verb, count, position));
    }
    std::int64_t last = 0;
    // size_ is at least 1 here, so the subtraction cannot wrap; initialOffset_ 100 with 10 bytes
    // gives a last position of 109.
    if (__builtin_add_overflow(initialOffset_, static_cast<std::int64_t>(size_ - 1), &last)) last = INT64_MAX;
    throw Data::ArgumentOutOfRangeException(
        "offset", fmt::format("Cannot {} {} bytes at position {}: the data hold positions {} to {}.", verb, count,
                              position, initialOffset_, last));
  }
  return begin_ + static_cast<std::size_t>(relative);
}

void MemoryArrayReader::CopyBytes(std::int64_t position, std::span<std::byte> destination) const {
  const std::size_t index = IndexOf(position, destination.size(), false);
  if (!destination.empty()) std::memcpy(destination.data(), buffer_->Bytes.data() + index, destination.size());
}

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> MemoryArrayReader::CreateSubView(std::int64_t dataOffset,
                                                                                          std::int64_t blobSize) const {
  std::int64_t relative = 0;
  if (!Relative(dataOffset, initialOffset_, relative) || relative < 0 ||
      static_cast<std::uint64_t>(relative) > size_) {
    throw Data::ArgumentOutOfRangeException(
        "dataOffset", fmt::format("A sub-view cannot start at position {}: it lies outside the data.", dataOffset));
  }
  const std::size_t start = static_cast<std::size_t>(relative);
  const std::size_t remaining = size_ - start;
  // With 100 bytes and a start of 90, a blobSize of 50 is cut to 10, and a blobSize of 0 gives the
  // same 10.
  const std::size_t window =
      blobSize > 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(blobSize), remaining))
                   : remaining;
  // Adding begin_ makes the index count from the start of the buffer, so a view of a view works:
  // begin_ 20 and start 5 give 25.
  return std::make_shared<MemoryArrayAccessor>(buffer_, begin_ + start, window, 0);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
