#pragma once
// A raw file whose scans cover the acquisition modes a scan event describes: full MS1 scans
// with source fragmentation or a compensation voltage, MS2 scans activated by CID, HCD and ETD
// with supplemental activation, an MS3 with a further activation of its first precursor, SIM
// and SRM scans over several mass ranges. Every event is described here in public terms
// (enumeration values as callers see them) and written from that description, so that a
// reader's answers can be compared with what was stored.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/MsRawFileFixture.h"

namespace VelmorPexton::Testing {

struct ReactionSpec {
  double mass = 0.0, width = 0.0, energy = 0.0;
  std::int32_t activation = 0;  // ActivationType
  bool energyValid = true;
  bool multiple = false;  // a further activation of the previous precursor
  bool rangeValid = false;
  double first = 0.0, last = 0.0, widthOffset = 0.0;
};

struct EventSpec {
  std::int32_t order = 1;      // MSOrderType
  std::int32_t analyzer = 4;   // MassAnalyzerType (FTMS)
  std::int32_t polarity = 1;   // PolarityType (positive)
  std::int32_t scanData = 0;   // ScanDataType (centroid)
  std::int32_t scanMode = 0;   // ScanModeType (full)
  double detectorValue = 0.0;
  std::vector<ReactionSpec> reactions;
  std::vector<std::pair<double, double>> ranges;
  std::vector<double> calibrators;
  // The one stored list of voltages: source-fragmentation values, then compensation voltages.
  std::vector<double> voltages;
  std::vector<std::pair<double, double>> sourceFragmentationRanges;
  bool sourceFragmentation = false;   // "sid", one value
  bool compensationVoltage = false;   // "cv", one value
  bool supplementalActivation = false;
  bool electronTransfer = false;      // the event's ETD attribute, with etdValue
  double etdValue = 0.0;
  bool higherEnergyCid = false;       // the event's HCD attribute, with hcdValue
  double hcdValue = 0.0;

  StoredScanEventBuilder Stored() const;
};

struct ScanEventsScan {
  std::int32_t number = 0;
  double time = 0.0;
  std::int32_t segment = 0, event = 0;
};

class ScanEventsRawFile {
 public:
  ScanEventsRawFile();

  // The table: segment 0 holds the MS1, MS2 and MS3 events, segment 1 the SIM and SRM
  // events, segment 2 none.
  const std::vector<std::vector<EventSpec>>& Segments() const { return segments_; }
  const std::vector<ScanEventsScan>& Scans() const { return scans_; }
  const EventSpec& EventOf(const ScanEventsScan& scan) const {
    return segments_[static_cast<std::size_t>(scan.segment)][static_cast<std::size_t>(scan.event)];
  }
  static constexpr std::int32_t kFilterMassPrecision = 2;

  MsRawFileFixture Fixture() const;
  std::vector<std::uint8_t> Build() const { return Fixture().Build(); }
  // Everything above as JSON, for readers in other languages.
  std::string Json() const;

 private:
  std::vector<std::vector<EventSpec>> segments_;
  std::vector<ScanEventsScan> scans_;
};

}  // namespace VelmorPexton::Testing
