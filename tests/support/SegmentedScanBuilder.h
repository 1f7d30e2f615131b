#pragma once
// Segmented scans from lists of points, one list per segment, for the encoder tests.
#include <memory>
#include <vector>

#include "data/spectra/PeakOptions.h"
#include "data/spectra/SegmentedScan.h"

namespace VelmorPexton::Testing {

struct ScanPoint {
  double Mass;
  double Intensity;
  Corvane::Data::PeakOptions Flags = Corvane::Data::PeakOptions::None;
};

// Each segment's range runs from its first mass - `rangeMargin` to its last + `rangeMargin`
// (0 to 0 for an empty segment).
std::shared_ptr<Corvane::Data::Business::SegmentedScan> BuildSegmentedScan(
    const std::vector<std::vector<ScanPoint>>& segments, double rangeMargin = 0.0);

}  // namespace VelmorPexton::Testing
