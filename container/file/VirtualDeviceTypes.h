#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::Facade::Constants {

// Device type code stored in the controller table of a raw file. PDA and UV are numbered
// the other way round from the public Device enumeration.
enum class VirtualDeviceTypes : std::int32_t {
  NoDevice = -1,
  MsDevice = 0,
  MsAnalogDevice = 1,
  AnalogDevice = 2,
  PdaDevice = 3,
  UvDevice = 4,
  StatusDevice = 5,
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Constants
