#pragma once
// A whole raw file with one mass-spectrometer device whose scans, events, trailer-extra and
// tune-data records are given by the test: the index records and packets are written from the
// values here, so a test compares what a reader hands out with what was stored.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/PacketBuilder.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Testing {

struct MsScanFixture {
  std::int32_t scanTypeIndex = 0;  // (segment << 16) | event; -1: the trailer event
  std::int32_t trailerOffset = 0;
  double startTime = 0.0;
  std::uint32_t packetType = 20;  // FT centroid
  double tic = 0.0, basePeakIntensity = 0.0, basePeakMass = 0.0, lowMass = 0.0, highMass = 0.0;
  std::int32_t cycleNumber = 0;
  std::int32_t numberPackets = 0;  // advanced packets: 0, or their byte size
  AdvancedPacketSpec packet;  // written as the scan's packet
};

struct MsRawFileFixture {
  std::uint16_t fileRevision = 66;
  // Scan-event segments, each a list of stored events.
  std::vector<std::vector<StoredScanEventBuilder>> segments;
  std::vector<MsScanFixture> scans;
  // The trailer scan events, one per trailer position (a scan's trailerOffset names one).
  std::vector<StoredScanEventBuilder> trailerEvents;
  std::int32_t filterMassPrecision = 0;
  // Replace the run header's scan range (damage knobs).
  std::optional<std::int32_t> firstSpectrum, lastSpectrum;

  // A device of three FT-centroid scans at 0.1, 0.2 and 0.3 minutes, one event with one
  // calibrator; scan i has centroids (149 + i, 1000) and (249 + i, 500 i) in 100-300.
  static MsRawFileFixture ThreeScans();
  // One scan per precursor (0.1 minutes apart) with no segment event, each its own trailer
  // event: an MS2 of that precursor over 150-520, filter masses with two decimals.
  static MsRawFileFixture TrailerMs2Scans(const std::vector<double>& precursors);

  RawFileFixture File() const;
  std::vector<std::uint8_t> Build() const { return File().Build(); }
};

}  // namespace VelmorPexton::Testing
