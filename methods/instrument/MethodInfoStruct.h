#pragma once
#include <cstddef>
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// Size of the instrument-method compound file embedded in a raw file.
struct MethodInfoStruct {
  static constexpr std::size_t kSize = 4;
  std::int32_t MethodFileSize = 0;

  // Packed little-endian layout of kSize bytes.
  static MethodInfoStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const MethodInfoStruct&, const MethodInfoStruct&) = default;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
