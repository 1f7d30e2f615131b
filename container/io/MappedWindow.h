#pragma once
// Bounds-checked access to a window of a mapping. Positions are relative to the window's
// start. Single values must lie wholly inside the window. Blocks need only their start
// inside it: they are read up to the end of the mapped file, and elements that do not fit
// before that end stay zero. A block can never ask for more than the whole mapping, so a
// hostile count cannot make a huge allocation.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "container/io/MappedRegion.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MappedWindow {
 public:
  MappedWindow() = default;
  MappedWindow(std::shared_ptr<MappedRegion> region, std::int64_t start, std::int64_t size)
      : region_(std::move(region)), start_(start), size_(size) {}

  bool IsOpen() const noexcept { return region_ != nullptr; }
  void Release() noexcept { region_.reset(); }
  std::int64_t Size() const noexcept { return size_; }
  bool IsWritable() const noexcept { return region_ && region_->IsWritable(); }

  // Copies `width` bytes of a single value at `position`; fails outside the window.
  void CopyValue(std::int64_t position, std::size_t width, void* out) const;
  // A block of `count` elements of `width` bytes starting at `position`.
  std::vector<std::uint8_t> CopyBlock(std::int64_t position, std::int64_t count, std::size_t width) const;
  // Writes `width` bytes at `position`; fails outside the window or on a read-only mapping.
  void StoreValue(std::int64_t position, std::size_t width, const void* data);
  // Address of a 32-bit integer inside the window, for atomic updates.
  std::int32_t* IntAt(std::int64_t position);

 private:
  const std::uint8_t* Base() const;

  std::shared_ptr<MappedRegion> region_;
  std::int64_t start_ = 0;
  std::int64_t size_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
