#pragma once
#include <cstdint>
#include <memory>

#include "data/spectra/IExtendedScanData.h"
#include "data/records/IStatusLogEntry.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Further reads of the selected device.
class IRawDataExtensions {
 public:
  virtual ~IRawDataExtensions() = default;
  virtual SharedArray<std::uint8_t> GetAdditionalScanData(std::int32_t scan) = 0;
  virtual std::shared_ptr<IExtendedScanData> GetExtendedScanData(std::int32_t scan) = 0;
  // The status-log record at an index counted in retention-time order.
  virtual std::shared_ptr<IStatusLogEntry> GetSortedStatusLogEntry(std::int32_t index) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
