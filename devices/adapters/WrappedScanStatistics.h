#pragma once
// Public statistics of one scan, copied from its index record.
#include <functional>
#include <string>

#include "data/spectra/ScanStatistics.h"
#include "scans/index/ScanIndex.h"
#include "scans/index/StoredUvScanIndex.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class WrappedScanStatistics : public Data::Business::ScanStatistics {
 public:
  // The event number is the whole scan-type code (segment in the high word), as stored.
  explicit WrappedScanStatistics(const StructWrappers::Scan::ScanIndex& scanIndex);
  // Wavelength range, channel count and sampling of a detector scan; mass values stay 0.
  explicit WrappedScanStatistics(const StructWrappers::Scan::UvScanIndex& scanIndex);
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
