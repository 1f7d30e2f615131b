/*
 * Takes the ready three-scan fixture and replaces its scan event and each scan's packet, so that
 * the scans share one calibration and frequency grid but store different stretches of it.
 */
#include "tests/support/FtProfileRawFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VelmorPexton::Testing {

MsRawFileFixture FtProfileRawFile() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  StoredScanEventBuilder event(66);
  event.Calibrator(0).Calibrator(0).Calibrator(1e6).Calibrator(0);
  f.segments = {{event}};
  const struct {
    std::uint32_t start;
    std::vector<float> intensities;
  } profiles[] = {{20, {1, 4, 10, 4, 1, 0, 2, 6, 2}}, {22, {2, 8, 20, 8, 2}}, {18, {3, 6, 3, 0, 5, 12, 5}}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto& scan = f.scans[i];
    scan.packetType = 21;
    scan.lowMass = 90.0;
    scan.highMass = 110.0;
    scan.packet.Ranges = {{90, 110}};
    // All three scans put the centroid at sample 22, frequency 9978 and mass about 100.22. In the
    // first profile that is the sample of height 10, at start 20 plus 2.
    scan.packet.Centroids = {{{1e6 / (1e4 - 22.0), 10.0f}}};
    scan.packet.Profile = {{1e4, -1.0, 60, {{profiles[i].start, profiles[i].intensities}}}};
    scan.packet.NoiseTriples = {100, 10, 1, 101, 30, 3};
  }
  return f;
}

}  // namespace VelmorPexton::Testing
