#pragma once
// A whole raw file with one mass-spectrometer device whose scans, events, trailer-extra and
// tune-data records are given by the test: the index records and packets are written from the
// values here, so a test compares what a reader hands out with what was stored.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/PacketBuilder.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/ScanIndexBuilder.h"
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

  // The scan's index record as scan `number`, its packet of `dataSize` bytes at `dataOffset`.
  MsIndexRecord IndexRecord(std::int32_t number, std::int64_t dataOffset, std::int32_t dataSize) const;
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
  // Trailer-extra header and records (record k belongs to scan First + k). Without a header:
  // one Long "Scan:" holding 100 + k in record k, one record per scan.
  std::optional<GenericHeaderBuilder> trailerHeader;
  std::vector<std::vector<std::uint8_t>> trailerRecords;
  // Tune-data header and records. Without a header: one Long "Spray voltage:" of 3500.
  std::optional<GenericHeaderBuilder> tuneHeader;
  std::vector<std::vector<std::uint8_t>> tuneRecords;
  // The device's status log (header and timed records) and error log (time, message).
  std::optional<GenericHeaderBuilder> statusHeader;
  std::vector<std::pair<float, std::vector<std::uint8_t>>> statusRecords;
  std::vector<std::pair<float, std::string>> errorLog;

  // A device of three FT-centroid scans at 0.1, 0.2 and 0.3 minutes, one event with one
  // calibrator; scan i has centroids (149 + i, 1000) and (249 + i, 500 i) in 100-300.
  static MsRawFileFixture ThreeScans();
  // One scan per precursor (0.1 minutes apart) with no segment event, each its own trailer
  // event: an MS2 of that precursor over 150-520, filter masses with two decimals.
  static MsRawFileFixture TrailerMs2Scans(const std::vector<double>& precursors);

  // Scan 1 an MS1 master, then one data-dependent MS2 scan per precursor (isolation width
  // 1 + position), then an MS1 scan and one more dependent MS2 scan of `extraPrecursor`; every
  // scan its own trailer event, 0.1 minutes apart.
  static MsRawFileFixture DataDependentScans(const std::vector<double>& precursors, double extraPrecursor);

  // ThreeScans with every kind of label/value record:
  //  - trailer extra: Long "Charge State:" 2 + k; Double "Monoisotopic M/Z:" (4 decimals)
  //    500.25 + k; Float "Ion Injection Time (ms):" (2 decimals) 12.5 (k + 1); 8-byte text
  //    "Scan Description:" "MS2 #k"; OnOff "Lock Mass:" on for even k;
  //  - tune data: Double "Spray Voltage (kV):" (2), YesNo "Sheath Gas On:", 6-unit wide text
  //    "Source:"; records (3.5, yes, "ESI") and (4.25, no, "APCI");
  //  - status log: heading "Source", Double "Source Voltage (kV):" (2), Float "Vacuum (Torr):"
  //    (3, scientific), 12-byte text "Pump State:", YesNo "Ready:", OnOff "Spray:", Long
  //    "Pump Hours:"; records at 0.05, 0.15 and 0.25 minutes (StatusRecord);
  //  - error log: "Spray unstable" at 0.12 and "Vacuum low" at 0.27 minutes.
  static MsRawFileFixture WithLogs();
  // Status record k of WithLogs: (4.5, 1.5e-5, "Running", yes, on, 1200), (4.52, 2e-5,
  // "Running", yes, on, 1201), (4.49, 1.25e-5, "Idle", no, off, 1202).
  static std::vector<std::uint8_t> StatusRecord(std::size_t k);

  RawFileFixture File() const;
  std::vector<std::uint8_t> Build() const { return File().Build(); }
};

}  // namespace VelmorPexton::Testing
