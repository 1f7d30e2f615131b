#pragma once
#include <cstdint>
#include <vector>

#include "data/spectra/PeakOptions.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Business {
class Range;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read-only view of a spectrum cut into consecutive segments, each with its mass range.
class ISegmentedScanAccess {
 public:
  virtual ~ISegmentedScanAccess() = default;
  virtual std::int32_t SegmentCount() const = 0;
  // The segment sizes; raises an argument-null error when the scan has no size table.
  virtual const std::vector<std::int32_t>& SegmentLengths() const = 0;
  virtual SharedArray<double> Intensities() const = 0;
  virtual SharedArray<double> Positions() const = 0;
  virtual SharedArray<PeakOptions> Flags() const = 0;
  // The segment ranges (each a Range, read through IRangeAccess); raises an argument-null
  // error when the scan has no range table.
  virtual const std::vector<Business::Range>& MassRanges() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
