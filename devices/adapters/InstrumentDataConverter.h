#pragma once
// The public identity record of a device's stored instrument identity.
#include <memory>

#include "data/records/InstrumentData.h"
#include "devices/records/InstrumentId.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class InstrumentDataConverter {
 public:
  // Channel labels keep their order and lose their channel numbers.
  static std::shared_ptr<Data::Business::InstrumentData> CopyFrom(const InstrumentId& identity);
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
