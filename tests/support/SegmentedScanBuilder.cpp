/*
 * Flattens lists of points into the parallel arrays of one segmented scan. Positions, intensities
 * and flags run through all segments without a break, and the segment sizes tell where each one
 * ends.
 */
#include "tests/support/SegmentedScanBuilder.h"

namespace VelmorPexton::Testing {

using Corvane::Data::MakeSharedArray;
using Corvane::Data::PeakOptions;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::SegmentedScan;

std::shared_ptr<SegmentedScan> BuildSegmentedScan(const std::vector<std::vector<ScanPoint>>& segments,
                                                  double rangeMargin) {
  std::vector<double> masses, intensities;
  std::vector<PeakOptions> flags;
  std::vector<std::int32_t> sizes;
  std::vector<Range> ranges;
  for (const auto& segment : segments) {
    for (const ScanPoint& p : segment) {
      masses.push_back(p.Mass);
      intensities.push_back(p.Intensity);
      flags.push_back(p.Flags);
    }
    // An empty segment still adds a size of 0 and a range, so both arrays keep one entry per
    // segment.
    sizes.push_back(static_cast<std::int32_t>(segment.size()));
    if (segment.empty()) {
      ranges.emplace_back(0.0, 0.0);
    } else {
      // Uses the first and last point, not a minimum and maximum, so points must come in ascending
      // mass. Masses 100 to 200 with a margin of 0.5 give 99.5 to 200.5.
      ranges.emplace_back(segment.front().Mass - rangeMargin, segment.back().Mass + rangeMargin);
    }
  }
  auto scan = std::make_shared<SegmentedScan>();
  scan->SetPositions(MakeSharedArray(masses));
  scan->SetIntensities(MakeSharedArray(intensities));
  scan->SetFlags(MakeSharedArray(flags));
  scan->SetSegmentSizes(MakeSharedArray(sizes));
  scan->SetRanges(MakeSharedArray(ranges));
  return scan;
}

}  // namespace VelmorPexton::Testing
