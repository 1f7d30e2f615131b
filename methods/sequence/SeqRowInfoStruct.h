#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// The fixed part of a sample row, 64 bytes.
struct SeqRowInfoStruct {
  static constexpr std::size_t kSize = 64;
  static constexpr std::size_t VialNameLength = 4;

  std::int32_t Revision = 0;
  std::int32_t RowNumber = 0;
  std::int32_t SampleType = 0;
  std::string VialName;  // 4 UTF-16 units: at most 3 characters and a NUL when written
  double InjectionVolume = 0.0;
  double SampleWeight = 0.0;
  double SampleVolume = 0.0;
  double ISTDAmount = 0.0;
  double DilutionFactor = 0.0;

  // Packed little-endian layout of kSize bytes.
  static SeqRowInfoStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const SeqRowInfoStruct&, const SeqRowInfoStruct&) = default;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
