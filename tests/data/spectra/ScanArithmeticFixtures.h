/*
 * Assembles complete scans from plain vectors, so that tests can state masses and intensities and
 * get segment tables, flags and statistics that agree with them. MakeScan wraps its points in one
 * SegmentSpec and passes it to MakeSegmentedScan, which does the assembly; MakeStream builds
 * centroid data separately, to be attached by the caller. Inputs are not checked or sorted, so a
 * test can also pass in bad data.
 */
#pragma once
// Scans built in code for the arithmetic and centroiding tests.
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "data/spectra/Scan.h"

namespace VelmorPexton::Testing {

using VelmorPexton::Corvane::Data::MakeSharedArray;
using VelmorPexton::Corvane::Data::MakeZeroedArray;
using VelmorPexton::Corvane::Data::PeakOptions;
using VelmorPexton::Corvane::Data::ToleranceMode;
namespace Business = VelmorPexton::Corvane::Data::Business;

struct SegmentSpec {
  std::vector<double> positions;
  std::vector<double> intensities;
  double low = 0.0;
  double high = 0.0;
};

// A scan of the given segments (ranges as given, flags zero), packet type, tolerance and
// statistics whose TIC is the intensity sum and whose base peak is the largest point.
inline std::shared_ptr<Business::Scan> MakeSegmentedScan(const std::vector<SegmentSpec>& segments,
                                                         std::int32_t packetType, double tolerance = 1.0,
                                                         ToleranceMode unit = ToleranceMode::Mmu) {
  // Segments are laid end to end in shared arrays, and sizes alone marks the borders: segments of
  // 2 and 3 points give 5 positions and sizes {2, 3}.
  std::vector<double> positions;
  std::vector<double> intensities;
  std::vector<std::int32_t> sizes;
  std::vector<Business::Range> ranges;
  for (const SegmentSpec& s : segments) {
    positions.insert(positions.end(), s.positions.begin(), s.positions.end());
    intensities.insert(intensities.end(), s.intensities.begin(), s.intensities.end());
    sizes.push_back(static_cast<std::int32_t>(s.positions.size()));
    ranges.emplace_back(s.low, s.high);
  }
  auto data = std::make_shared<Business::SegmentedScan>();
  data->SetFlags(MakeZeroedArray<PeakOptions>(positions.size()));
  data->SetSegmentSizes(MakeSharedArray(std::move(sizes)));
  data->SetRanges(MakeSharedArray(std::move(ranges)));
  auto stats = std::make_shared<Business::ScanStatistics>();
  stats->SetPacketType(packetType);
  stats->SetTIC(std::accumulate(intensities.begin(), intensities.end(), 0.0));
  // The strict comparison keeps the first of equal points. A NaN intensity does not compare
  // greater than anything, so it cannot become the base peak, but it does turn the TIC above into
  // NaN.
  for (std::size_t i = 0; i < intensities.size(); ++i) {
    if (intensities[i] > stats->BasePeakIntensity()) {
      stats->SetBasePeakIntensity(intensities[i]);
      stats->SetBasePeakMass(positions[i]);
    }
  }
  if (!positions.empty()) {
    stats->SetLowMass(positions.front());
    stats->SetHighMass(positions.back());
  }
  // The vectors are moved from only here, because the flags, the TIC, the base peak and the mass
  // limits above still read them.
  data->SetPositions(MakeSharedArray(std::move(positions)));
  data->SetIntensities(MakeSharedArray(std::move(intensities)));
  auto scan = std::make_shared<Business::Scan>();
  scan->SetSegmentedScan(std::move(data));
  scan->SetScanStatistics(std::move(stats));
  scan->SetMassResolution(tolerance);
  scan->SetToleranceUnit(unit);
  return scan;
}

// One segment whose range spans its points.
inline std::shared_ptr<Business::Scan> MakeScan(std::vector<double> positions, std::vector<double> intensities,
                                                std::int32_t packetType, double tolerance = 1.0,
                                                ToleranceMode unit = ToleranceMode::Mmu) {
  // The limits must be taken before positions is moved into the segment below. They are the first
  // and last points as given, not the minimum and maximum of unsorted input.
  const double low = positions.empty() ? 0.0 : positions.front();
  const double high = positions.empty() ? 0.0 : positions.back();
  return MakeSegmentedScan({SegmentSpec{std::move(positions), std::move(intensities), low, high}}, packetType,
                           tolerance, unit);
}

// A valid centroid stream: noise 2, baseline 1, the given resolutions (60000 when omitted).
inline std::shared_ptr<Business::CentroidStream> MakeStream(std::vector<double> masses, std::vector<double> intensities,
                                                            std::vector<double> resolutions = {},
                                                            std::vector<double> charges = {},
                                                            std::vector<PeakOptions> flags = {}) {
  // The count is saved before masses is moved away and sizes every default array. An empty
  // optional vector means the default, and lengths of supplied vectors are not compared with n.
  const std::size_t n = masses.size();
  if (resolutions.empty()) resolutions.assign(n, 60000.0);
  if (charges.empty()) charges.assign(n, 0.0);
  if (flags.empty()) flags.assign(n, PeakOptions::None);
  auto stream = std::make_shared<Business::CentroidStream>();
  stream->SetMasses(MakeSharedArray(std::move(masses)));
  stream->SetIntensities(MakeSharedArray(std::move(intensities)));
  stream->SetResolutions(MakeSharedArray(std::move(resolutions)));
  stream->SetNoises(MakeSharedArray(std::vector<double>(n, 2.0)));
  stream->SetBaselines(MakeSharedArray(std::vector<double>(n, 1.0)));
  stream->SetCharges(MakeSharedArray(std::move(charges)));
  stream->SetFlags(MakeSharedArray(std::move(flags)));
  stream->SetLength(static_cast<std::int32_t>(n));
  return stream;
}

// Both helpers return copies, so a result kept by a test does not follow later changes to the
// scan. They need a segmented scan with its arrays set.
inline std::vector<double> PositionsOf(const Business::Scan& scan) { return *scan.SegmentedScan()->Positions(); }
inline std::vector<double> IntensitiesOf(const Business::Scan& scan) { return *scan.SegmentedScan()->Intensities(); }

}  // namespace VelmorPexton::Testing
