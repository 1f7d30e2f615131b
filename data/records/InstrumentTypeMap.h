#pragma once
#include <cstdint>

#include "data/reader/Device.h"

namespace VelmorPexton::Corvane::Data::Business {

// One device of a raw file in file order: its type and its position among the devices of
// that type.
class InstrumentTypeMap {
 public:
  std::int32_t Index() const { return index_; }
  void SetIndex(std::int32_t value) { index_ = value; }
  Device InstrumentType() const { return instrumentType_; }
  void SetInstrumentType(Device value) { instrumentType_ = value; }

 private:
  std::int32_t index_ = 0;
  Device instrumentType_ = Device::MS;
};

}  // namespace VelmorPexton::Corvane::Data::Business
