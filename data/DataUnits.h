#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// Signal units of a detector channel.
enum class DataUnits : std::int32_t {
  None = 0,
  AbsorbanceUnits = 1,
  MilliAbsorbanceUnits = 2,
  MicroAbsorbanceUnits = 3,
  Volts = 4,
  MilliVolts = 5,
  MicroVolts = 6,
};

}  // namespace VelmorPexton::Corvane::Data::Business
