#pragma once
// Bounds-checked access to a window of a mapping. Positions are relative to the window's
// start; whatever is copied or stored lies wholly inside the window.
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
  // The mapping the window reads; null once released.
  const MappedRegion* Region() const noexcept { return region_.get(); }

  // The `width` bytes at `position` in place, or null when they do not all lie inside an open
  // window.
  const std::uint8_t* Find(std::int64_t position, std::uint64_t width) const noexcept {
    if (!region_ || position < 0 || position > size_ || width > static_cast<std::uint64_t>(size_ - position)) {
      return nullptr;
    }
    return region_->Data() + start_ + position;
  }
  // Copies `width` bytes at `position`; fails unless they all lie inside the window.
  void CopyValue(std::int64_t position, std::size_t width, void* out) const;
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
