/*
 * Generates profile scans by formula, without random numbers, so equal arguments give equal data.
 * For each peak of a scan it writes a short Gaussian stretch of samples and a centroid at the same
 * centre, and adds the peak's height to the scan's totals. The calibration in the shared event and
 * the masses computed here use the same constant, which keeps profile and centroids in agreement.
 */
#include "tests/support/FtProfileScansRawFile.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace VelmorPexton::Testing {

MsRawFileFixture FtProfileScansRawFile(std::int32_t scans, std::int32_t peaks) {
  constexpr double kA = 4.55e13;  // mass = kA / f^2
  constexpr double kLow = 150.0, kHigh = 2000.0;
  constexpr std::uint32_t kPeakSamples = 12;
  const double fHigh = std::floor(std::sqrt(kA / kLow));
  // The grid runs down from 550757 to about 150831, which gives 399925 unit steps after
  // truncation.
  const auto samples = static_cast<std::uint32_t>(fHigh - std::sqrt(kA / kHigh));
  MsRawFileFixture f;
  f.filterMassPrecision = 4;
  // Positive, profile, full scan, order 1, FT analyzer; the calibration is kA / f^2.
  auto event = StoredScanEventBuilder::AnyStates();
  event.Byte(4, 1).Byte(5, 1).Byte(6, 1).Byte(7, 0).Byte(40, 4).MassRange(kLow, kHigh);
  event.Calibrator(0).Calibrator(0).Calibrator(0).Calibrator(kA);
  f.segments = {{event}};
  f.scans.reserve(static_cast<std::size_t>(scans));
  for (std::int32_t n = 1; n <= scans; ++n) {
    MsScanFixture scan;
    scan.packetType = 21;
    scan.startTime = 0.01 * n;
    scan.lowMass = kLow;
    scan.highMass = kHigh;
    scan.cycleNumber = n;
    scan.packet.Ranges = {{static_cast<float>(kLow), static_cast<float>(kHigh)}};
    // The shift is 0.37 for scan 1, grows to 2.22 for scan 6 and is back at 0 for scan 7.
    const double base = fHigh - 0.37 * (n % 7);
    AdvancedPacketSpec::ProfileSegment segment{base, -1.0, samples, {}};
    std::vector<AdvancedPacketSpec::Centroid> centroids;
    for (std::int32_t p = 0; p < peaks; ++p) {
      // Peaks spread over the grid, their heights varying from scan to scan.
      const auto start = static_cast<std::uint32_t>(
                             (static_cast<std::uint64_t>(samples - 2 * kPeakSamples) * static_cast<std::uint64_t>(p)) /
                             static_cast<std::uint64_t>(peaks)) +
                         kPeakSamples;
      // Heights run from 1000 to 21800 in steps of 400; peak 0 of scan 1 gets 1000 + 11 * 400 =
      // 5400.
      const float height = 1000.0f + static_cast<float>(((p * 37 + n * 11) % 53) * 400);
      AdvancedPacketSpec::SubSegment sub{start, {}, 0.0f};
      for (std::uint32_t k = 0; k < kPeakSamples; ++k) {
        // The centre 5.5 lies midway between samples 5 and 6, so the shape is symmetric and no
        // sample quite reaches `height`. The centroid below uses the same 5.5.
        const double x = (static_cast<double>(k) - 5.5) / 2.0;
        sub.Intensities.push_back(static_cast<float>(height * std::exp(-0.5 * x * x)));
      }
      segment.SubSegments.push_back(std::move(sub));
      const double f0 = base - (static_cast<double>(start) + 5.5);
      const double mass = kA / (f0 * f0);
      centroids.push_back({mass, height});
      scan.tic += height;
      if (height > scan.basePeakIntensity) {
        scan.basePeakIntensity = height;
        scan.basePeakMass = mass;
      }
    }
    // Masses ascend while frequencies descend: the centroids are listed by mass.
    scan.packet.Centroids = {std::vector<AdvancedPacketSpec::Centroid>(centroids.rbegin(), centroids.rend())};
    scan.packet.Profile = {std::move(segment)};
    // Eleven noise points, from 150 to exactly 2000.
    for (double m = kLow; m <= kHigh; m += 185.0) {
      scan.packet.NoiseTriples.insert(scan.packet.NoiseTriples.end(),
                                      {static_cast<float>(m), 40.0f + static_cast<float>(n % 5), 5.0f});
    }
    f.scans.push_back(std::move(scan));
  }
  return f;
}

}  // namespace VelmorPexton::Testing
