#pragma once
// The profile-index record of a photodiode-array scan, before the writer patches its position.
#include <cstdint>
#include <vector>

#include "data/spectra/IPdaScanIndex.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class AsrProfileIndexExtension {
 public:
  // The 80-byte record: valid, the wavelength range whole and exact, the step, the scale and
  // `numData` values, position 0.
  static std::vector<std::uint8_t> AsrProfileIndexDataPktsToByteArray(
      const Data::Interfaces::IPdaScanIndex& pdaScanIndex, std::int32_t numData);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
