#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// Outcome of reading a sample vial's barcode.
enum class BarcodeStatusType : std::int32_t {
  NotRead = 0,
  Read = 1,
  Unreadable = 2,
  Error = 3,
  Wait = 4,
};

}  // namespace VelmorPexton::Corvane::Data::Business
