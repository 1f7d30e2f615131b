#pragma once
// Bounds-checked access to a packet's bytes once they are in memory, and the checks every
// decoder applies to counts read from a packet. Every failure is an index-out-of-range error
// naming what overran, so a damaged packet fails alone and clearly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/LittleEndian.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

namespace PacketErrors {
[[noreturn]] void ThrowOverrun(const char* what, std::uint64_t offset, std::uint64_t width, std::uint64_t size);
[[noreturn]] void ThrowBadCount(const char* what, std::int64_t count);
}  // namespace PacketErrors

// A block of packet bytes: either an owned copy or a window into an in-memory reader's bytes
// kept alive by `Owner`.
class PacketBytes {
 public:
  PacketBytes() = default;
  explicit PacketBytes(std::vector<std::uint8_t> bytes)
      : owned_(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes))), bytes_(*owned_) {}
  PacketBytes(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes)
      : owner_(std::move(owner)), bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  std::span<const std::uint8_t> Span() const { return bytes_; }

  template <FileIoStructs::LittleEndian::Value V>
  V At(std::size_t offset, const char* what) const {
    Require(offset, sizeof(V), what);
    return FileIoStructs::LittleEndian::Load<V>(bytes_.data() + offset);
  }
  void Require(std::size_t offset, std::size_t width, const char* what) const {
    if (offset > bytes_.size() || width > bytes_.size() - offset)
      PacketErrors::ThrowOverrun(what, offset, width, bytes_.size());
  }

 private:
  std::shared_ptr<std::vector<std::uint8_t>> owned_;
  std::shared_ptr<const void> owner_;
  std::span<const std::uint8_t> bytes_;
};

// A count read from a packet that must be a non-negative int32 (the readers' counts).
std::int32_t CheckedCount(std::int64_t count, const char* what);
// later − earlier for two positions read from a packet, refused when it does not fit 64 bits.
std::int64_t CheckedDistance(std::int64_t later, std::int64_t earlier, const char* what);

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
