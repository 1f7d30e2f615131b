#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::Facade::Constants {

// Signal unit code stored in the instrument identity of a UV-type device.
enum class AbsorbanceUnits : std::int32_t {
  Unknown = 0,
  Au = 1,
  MilliAu = 2,
  MicroAu = 3,
  OtherAu = 4,
  None = 5,
  MilliUnits = 6,
  MicroUnits = 7,
  OtherUnits = 8,
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Constants
