#pragma once
#include <memory>

#include "data/files/IDeviceMethod.h"
#include "data/files/IInstrumentMethodDataAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Creates device methods for instrument-method writers.
class DeviceMethodFactory {
 public:
  DeviceMethodFactory() = delete;
  // An empty method; given a device's data, a copy of its text and streams.
  static std::shared_ptr<Interfaces::IDeviceMethod> CreateDeviceMethod(
      const std::shared_ptr<const Interfaces::IInstrumentMethodDataAccess>& deviceData = nullptr);
};

}  // namespace VelmorPexton::Corvane::Data::Business
