#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// Which kind of data a device's stream holds; files written before the distinction was
// recorded report Legacy.
enum class RawDataDomain : std::int32_t {
  Legacy = 0,
  MassSpectrometry = 1,
  Chromatography = 2,
};

}  // namespace VelmorPexton::Corvane::Data::Business
