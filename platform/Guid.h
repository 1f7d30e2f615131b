#pragma once
// A 128-bit identifier. Loaders and writers draw one each so that the names of their
// mappings and streams never collide with those of another loader of the same file.
#include <array>
#include <compare>
#include <cstdint>
#include <string>

namespace VelmorPexton::Platform {

class Guid {
 public:
  // The empty identifier (all zero).
  constexpr Guid() = default;
  explicit constexpr Guid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

  // A random (version 4) identifier.
  static Guid NewGuid();
  static constexpr Guid Empty() { return Guid(); }

  bool IsEmpty() const noexcept;
  const std::array<std::uint8_t, 16>& Bytes() const noexcept { return bytes_; }

  // 32 lower-case hexadecimal digits without separators.
  std::string ToStringN() const;

  friend bool operator==(const Guid&, const Guid&) = default;
  friend auto operator<=>(const Guid&, const Guid&) = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace VelmorPexton::Platform
