#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/spectra/IDataSegment.h"
#include "data/spectra/ITransientSegment.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The extended blocks of an advanced packet: transients and other data segments.
class IExtendedScanData {
 public:
  virtual ~IExtendedScanData() = default;
  virtual std::int64_t Header() const = 0;
  virtual std::vector<std::shared_ptr<ITransientSegment>> Transients() const = 0;
  virtual std::vector<std::shared_ptr<IDataSegment>> DataSegments() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
