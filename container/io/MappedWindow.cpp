/*
 * Checks an access against the window before turning its position into an address: the region's
 * base plus the window's start plus the position. A released window throws first, then a write to
 * a read-only region, then a position out of range.
 */
#include "container/io/MappedWindow.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

const std::uint8_t* MappedWindow::Base() const {
  if (!region_) {
    throw Data::ObjectDisposedException("The view of the memory-mapped file has been disposed.");
  }
  return region_->Data() + start_;
}

void MappedWindow::CopyValue(std::int64_t position, std::size_t width, void* out) const {
  const std::uint8_t* base = Base();
  const auto w = static_cast<std::int64_t>(width);
  // Subtracting the width keeps a huge position from overflowing a sum. A view of 100 bytes
  // accepts 8 bytes up to position 92; a width above the view's size makes the limit negative,
  // which refuses every position.
  if (position < 0 || position > size_ - w) {
    throw Data::ArgumentOutOfRangeException(
        "position",
        fmt::format("Cannot read {0} bytes at position {1} of a view of {2} bytes.", width, position, size_));
  }
  std::memcpy(out, base + position, width);
}

void MappedWindow::StoreValue(std::int64_t position, std::size_t width, const void* data) {
  // Called only for its check: the next line dereferences region_, which is null after Release.
  Base();
  if (!region_->IsWritable()) {
    throw Data::NotSupportedException("The view of the memory-mapped file is read-only.");
  }
  const auto w = static_cast<std::int64_t>(width);
  if (position < 0 || position > size_ - w) {
    throw Data::ArgumentOutOfRangeException(
        "position",
        fmt::format("Cannot write {0} bytes at position {1} of a view of {2} bytes.", width, position, size_));
  }
  std::memcpy(region_->MutableData() + start_ + position, data, width);
}

std::int32_t* MappedWindow::IntAt(std::int64_t position) {
  Base();
  if (!region_->IsWritable()) {
    throw Data::NotSupportedException("The view of the memory-mapped file is read-only.");
  }
  if (position < 0 || position > size_ - 4) {
    throw Data::ArgumentOutOfRangeException("offset", fmt::format("Position {0} lies outside the view.", position));
  }
  std::uint8_t* address = region_->MutableData() + start_ + position;
  // The address is tested, not the position, since the window's start counts too: start 2 and
  // position 2 give an aligned counter, as a mapping begins on a page boundary.
  if (reinterpret_cast<std::uintptr_t>(address) % alignof(std::int32_t) != 0) {
    throw Data::ArgumentException("A shared counter must be aligned to four bytes.");
  }
  return reinterpret_cast<std::int32_t*>(address);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
