#pragma once
// A device's instrument identity written to its stream: from the identity record, or bytes
// already packed.
#include <cstdint>
#include <ostream>
#include <span>

#include "container/support/DeviceErrors.h"
#include "data/records/IInstrumentDataAccess.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class InstrumentIdExtension {
 public:
  // Validity, the unit as stored, the channel labels and the eight texts, flushed; a unit
  // outside the known ones, like any failure, goes to `errors` and gives false.
  static bool Save(const Data::Interfaces::IInstrumentDataAccess& instId, std::ostream& writer, DeviceErrors& errors);
  static bool Save(std::span<const std::uint8_t> instId, std::ostream& writer, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
