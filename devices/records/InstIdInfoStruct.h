#pragma once
// The validity and absorbance-unit record at the start of a stored instrument identity.
#include <cstddef>
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

struct InstIdInfoStruct {
  static constexpr std::size_t kSize = 8;
  bool IsValid = false;
  std::int32_t AbsorbanceUnit = 0;

  static InstIdInfoStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;
};

// Revisions below 45 store the validity alone.
struct OldInstidinfo1 {
  static constexpr std::size_t kSize = 4;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
