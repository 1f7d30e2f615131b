/*
 * Generates scans by formula from the scan number and peak index, so equal arguments give equal
 * content. All scans share one event, and their totals and base peak are gathered while the peaks
 * are made.
 */
#include "tests/support/SmallScansRawFile.h"

namespace VelmorPexton::Testing {

MsRawFileFixture SmallScansRawFile(std::int32_t scans, std::int32_t peaks) {
  MsRawFileFixture f;
  f.filterMassPrecision = 4;
  // Positive, centroid, full scan, order 1, FT analyzer, over 150-2000.
  auto event = StoredScanEventBuilder::AnyStates();
  event.Byte(4, 1).Byte(5, 0).Byte(6, 1).Byte(7, 0).Byte(40, 4).MassRange(150, 2000).Calibrator(1.5);
  f.segments = {{event}};
  f.scans.reserve(static_cast<std::size_t>(scans));
  for (std::int32_t n = 1; n <= scans; ++n) {
    MsScanFixture scan;
    scan.startTime = 0.001 * n;
    scan.lowMass = 150.0;
    scan.highMass = 2000.0;
    scan.cycleNumber = n;
    scan.trailerOffset = n - 1;
    scan.packet.Ranges = {{150.0f, 2000.0f}};
    scan.packet.DefaultFeatureWord = 0x10000u | (2u << 24);  // accurate masses, charge 2
    std::vector<AdvancedPacketSpec::Centroid> centroids;
    for (std::int32_t i = 0; i < peaks; ++i) {
      // Peaks lie 41.5 apart, with a small shift that varies by scan. Up to 45 peaks stay below
      // the range's end of 2000; a 46th would lie at 2027.5.
      const double mass = 160.0 + 41.5 * i + 0.0001 * (n % 97);
      // Runs from 1000 to 8000 in steps of 250: peak 1 of scan 1 has (13 + 1) % 29 = 14, so 4500.
      const auto intensity = static_cast<float>(1000 + ((i * 13 + n) % 29) * 250);
      centroids.push_back({mass, intensity});
      scan.packet.NoiseTriples.insert(scan.packet.NoiseTriples.end(),
                                      {static_cast<float>(mass), 10.0f + static_cast<float>(i % 5), 2.0f});
      scan.tic += intensity;
      // The strict comparison keeps the first of several equally high peaks.
      if (intensity > scan.basePeakIntensity) {
        scan.basePeakIntensity = intensity;
        scan.basePeakMass = mass;
      }
    }
    scan.packet.Centroids = {centroids};
    f.scans.push_back(std::move(scan));
  }
  return f;
}

}  // namespace VelmorPexton::Testing
