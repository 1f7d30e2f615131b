#pragma once
#include <cstddef>
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// The autosampler's tray configuration of the injection, 24 bytes.
struct AutoSamplerConfigStruct {
  static constexpr std::size_t kSize = 24;
  std::int32_t TrayIndex = 0;
  std::int32_t VialIndex = 0;
  std::int32_t VialsPerTray = 0;
  std::int32_t VialsPerTrayX = 0;
  std::int32_t VialsPerTrayY = 0;
  std::int32_t TrayShape = 0;  // a TrayShape value, stored without range check

  // Packed little-endian layout of kSize bytes.
  static AutoSamplerConfigStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const AutoSamplerConfigStruct&, const AutoSamplerConfigStruct&) = default;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
