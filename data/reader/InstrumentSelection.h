#pragma once
#include <cstdint>

#include "data/reader/Device.h"
#include "data/reader/IInstrumentSelectionAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// A fixed choice of device. A reader with nothing selected reports index -1 and type None.
class InstrumentSelection : public IInstrumentSelectionAccess {
 public:
  InstrumentSelection(std::int32_t instrumentIndex, Device deviceType) noexcept
      : instrumentIndex_(instrumentIndex), deviceType_(deviceType) {}

  std::int32_t InstrumentIndex() const noexcept override { return instrumentIndex_; }
  Device DeviceType() const noexcept override { return deviceType_; }

 private:
  std::int32_t instrumentIndex_;
  Device deviceType_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
