#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "data/spectra/IRangeAccess.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// A stored mass range: two doubles, 16 bytes.
struct MassRangeStruct {
  static constexpr std::size_t kSize = 16;
  double LowMass = 0.0;
  double HighMass = 0.0;

  MassRangeStruct() = default;
  MassRangeStruct(double lowMass, double highMass) : LowMass(lowMass), HighMass(highMass) {}
  explicit MassRangeStruct(const Data::Interfaces::IRangeAccess& range)
      : LowMass(range.Low()), HighMass(range.High()) {}

  // Packed little-endian layout of kSize bytes.
  static MassRangeStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  // An int32 count, then that many pairs; `startPos` moves past what was read. A negative
  // count is an overflow error, a count larger than the remaining bytes a range error.
  static std::vector<MassRangeStruct> LoadArray(const Facade::Interfaces::IMemoryReader& viewer,
                                                std::int64_t& startPos);

  friend bool operator==(const MassRangeStruct&, const MassRangeStruct&) = default;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
