#pragma once
#include <cstdint>

#include "data/reader/Device.h"

namespace VelmorPexton::Corvane::Data::Business {

// Names one device of a raw file: its type and its 1-based number within that type.
class IInstrumentSelectionAccess {
 public:
  virtual ~IInstrumentSelectionAccess() = default;
  virtual std::int32_t InstrumentIndex() const = 0;
  virtual Device DeviceType() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
