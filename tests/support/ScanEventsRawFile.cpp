/*
 * Keeps one table of scan events and gives it out in two forms: the fixture of a raw file and JSON
 * text. The constructor fills `segments_` and `scans_`, and the other methods only read them.
 * Fixture encodes the events through EventSpec::Stored and ties the scans to them by a packed
 * segment and event index, while Json prints the same specs in public terms. Since both draw on
 * the same two members, what a reader finds in the file can be checked against the JSON.
 */
#include "tests/support/ScanEventsRawFile.h"

#include <fmt/format.h>

namespace VelmorPexton::Testing {

namespace {

// Fixed-record offsets of the fields the events set.
enum : std::size_t {
  // Offsets count from the start of the 136-byte fixed block that AnyStates returns. The index at
  // 28 takes four bytes, the values at 16, 96 and 112 take eight, and the rest are single bytes.
  kPolarity = 4, kData = 5, kOrder = 6, kScanType = 7, kSid = 8, kIonization = 11, kDetValue = 16, kSidType = 24,
  kIndex = 28, kAnalyzer = 40, kEtdType = 88, kEtd = 96, kHcdType = 104, kHcd = 112, kSa = 120, kCv = 122,
  kCvType = 123,
};

// With `{}` fmt prints the shortest text that reads back as the same double, so the JSON loses no
// precision. An empty list gives "[]".
std::string Doubles(const std::vector<double>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) text += fmt::format("{}{}", i ? ", " : "", values[i]);
  return text + "]";
}
std::string Pairs(const std::vector<std::pair<double, double>>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += fmt::format("{}[{}, {}]", i ? ", " : "", values[i].first, values[i].second);
  }
  return text + "]";
}
const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

// Patches a block in which every state is "any", so whatever is not set here keeps that state. The
// index at 28 stays -1 until Fixture, which knows the event's place in the table, sets it.
StoredScanEventBuilder EventSpec::Stored() const {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(kOrder, static_cast<std::uint8_t>(order)).Byte(kAnalyzer, static_cast<std::uint8_t>(analyzer));
  e.Byte(kPolarity, static_cast<std::uint8_t>(polarity)).Byte(kData, static_cast<std::uint8_t>(scanData));
  // The ionization byte is the same for all events. It has no field in EventSpec and does not
  // appear in the JSON.
  e.Byte(kScanType, static_cast<std::uint8_t>(scanMode)).Byte(kIonization, 5).Double(kDetValue, detectorValue);
  // Stored states: 0 on, 1 off, 2 any; supplemental activation is stored the other way round.
  e.Byte(kSid, sourceFragmentation ? 0 : 1).Byte(kSidType, sourceFragmentation ? 1 : 0);
  // As with source fragmentation above, a false flag is written as off and does not stay at "any".
  e.Byte(kCv, compensationVoltage ? 0 : 1).Byte(kCvType, compensationVoltage ? 1 : 0);
  // These three differ from the two states above: when the flag is false nothing is written, so
  // the byte keeps the 2 ("any") from AnyStates and the value stays 0.
  if (supplementalActivation) e.Byte(kSa, 1);
  if (electronTransfer) e.Byte(kEtdType, 0).Double(kEtd, etdValue);
  if (higherEnergyCid) e.Byte(kHcdType, 0).Double(kHcd, hcdValue);
  for (const ReactionSpec& r : reactions) {
    // Bit 0 tells that the energy is valid, the activation starts at bit 1 and bit 12 marks a
    // further activation. A valid, multiple reaction with activation 5 gives 1 + 10 + 4096 = 4107.
    // An activation of 2048 or more would run into bit 12.
    const std::uint32_t word = (r.energyValid ? 1u : 0u) | (static_cast<std::uint32_t>(r.activation) << 1) |
                               (r.multiple ? 1u << 12 : 0u);
    e.Reaction(r.mass, r.width, r.energy, word, r.rangeValid ? 1 : 0, r.first, r.last, r.widthOffset);
  }
  // The builder keeps a separate list for each kind, so the order of these loops does not matter,
  // but the order within a list is the stored order.
  for (const auto& [low, high] : ranges) e.MassRange(low, high);
  for (double c : calibrators) e.Calibrator(c);
  for (double v : voltages) e.SourceFragmentation(v);
  for (const auto& [low, high] : sourceFragmentationRanges) e.SourceFragmentationMassRange(low, high);
  return e;
}

// Describes each event once, then lists the scans that use them. Scans refer to events by
// position, so a new event put before others in its segment shifts the indices in `order` below.
ScanEventsRawFile::ScanEventsRawFile() {
  constexpr std::int32_t kCid = 0, kEtd = 4, kHcd = 5;
  EventSpec full;
  full.scanData = 1;
  full.ranges = {{350.0, 1800.0}};
  full.calibrators = {1.5, 2.5};
  full.sourceFragmentation = true;
  full.voltages = {35.0};
  full.sourceFragmentationRanges = {{350.0, 1800.0}};

  EventSpec cid;
  cid.order = 2;
  cid.analyzer = 0;  // ITMS
  cid.reactions = {{445.12, 2.0, 35.0, kCid}};
  cid.ranges = {{120.0, 900.0}};
  cid.detectorValue = 1.25;

  EventSpec hcd;
  hcd.order = 2;
  ReactionSpec hr{622.31, 1.6, 28.0, kHcd};
  hr.rangeValid = true;
  hr.first = 621.5;
  hr.last = 623.1;
  hr.widthOffset = 0.25;
  hcd.reactions = {hr};
  hcd.ranges = {{100.0, 1300.0}};
  hcd.higherEnergyCid = true;
  hcd.hcdValue = 28.0;

  EventSpec etd;
  etd.order = 2;
  ReactionSpec er{733.4, 3.0, 0.0, kEtd};
  // Leaves bit 0 of the reaction word clear: activation 4 alone gives 8.
  er.energyValid = false;
  etd.reactions = {er};
  etd.ranges = {{200.0, 2000.0}};
  etd.supplementalActivation = true;
  etd.electronTransfer = true;
  etd.etdValue = 12.5;

  EventSpec ms3;
  ms3.order = 3;
  ms3.analyzer = 0;
  ReactionSpec again{810.45, 2.0, 25.0, kHcd};
  again.multiple = true;
  // The repeated activation must directly follow the reaction whose precursor it shares, since
  // `multiple` refers to the one before. The MS3 event therefore stores three reactions for two
  // precursors.
  ms3.reactions = {{810.45, 2.0, 35.0, kCid}, again, {512.2, 2.5, 30.0, kCid}};
  ms3.ranges = {{150.0, 1000.0}};

  EventSpec faims;
  faims.polarity = 0;
  faims.ranges = {{400.0, 1600.0}};
  faims.compensationVoltage = true;
  // With source fragmentation off, the compensation voltage is the first and only entry of the
  // shared voltage list.
  faims.voltages = {-45.0};

  EventSpec sim;
  sim.scanMode = 2;
  sim.ranges = {{400.0, 410.0}, {500.0, 510.0}, {600.0, 620.0}};

  EventSpec srm;
  srm.order = 2;
  srm.analyzer = 1;  // TQMS
  srm.scanMode = 3;
  srm.reactions = {{524.3, 0.7, 22.0, kCid}};
  srm.ranges = {{300.1, 300.3}, {410.2, 410.4}};

  // The last segment is empty on purpose, so that a segment without events is stored too; no scan
  // may point to it.
  segments_ = {{full, cid, hcd, etd, ms3, faims}, {sim, srm}, {}};
  // Pairs of segment and event. The last two repeat earlier ones, so scans 9 and 10 share their
  // events with scans 2 and 1.
  const std::pair<int, int> order[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (const auto& [segment, event] : order) {
    ScanEventsScan scan;
    // Taken before the push, so numbers run from 1 to 10 and times from 0.05 to 0.5.
    scan.number = static_cast<std::int32_t>(scans_.size() + 1);
    scan.time = 0.05 * scan.number;
    scan.segment = segment;
    scan.event = event;
    scans_.push_back(scan);
  }
}

// Takes the general parts of the file from ThreeScans and replaces its segments and scans with the
// table's.
MsRawFileFixture ScanEventsRawFile::Fixture() const {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.filterMassPrecision = kFilterMassPrecision;
  f.segments.clear();
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    std::vector<StoredScanEventBuilder> stored;
    for (std::size_t e = 0; e < segments_[s].size(); ++e) {
      // Segment in the upper 16 bits, event in the lower: event 1 of segment 1 becomes 65537. The
      // scans below must pack their index the same way to find the event.
      stored.push_back(segments_[s][e].Stored().Int(kIndex, static_cast<std::int32_t>((s << 16) | e)));
    }
    f.segments.push_back(std::move(stored));
  }
  // Has to be a copy, because clearing the list destroys the scan it came from. Every scan starts
  // from this model, so they differ only in event index and start time.
  const MsScanFixture model = f.scans.front();
  f.scans.clear();
  for (const ScanEventsScan& s : scans_) {
    MsScanFixture scan = model;
    scan.scanTypeIndex = (s.segment << 16) | s.event;
    scan.startTime = s.time;
    f.scans.push_back(scan);
  }
  return f;
}

// Built by hand without escaping, which works because the values are only numbers and booleans.
// Doubled braces in the format strings stand for literal ones.
std::string ScanEventsRawFile::Json() const {
  std::string text = "{\"scans\": [";
  for (std::size_t i = 0; i < scans_.size(); ++i) {
    const auto& s = scans_[i];
    text += fmt::format("{}{{\"number\": {}, \"time\": {}, \"segment\": {}, \"event\": {}}}", i ? ", " : "", s.number,
                        s.time, s.segment, s.event);
  }
  text += "], \"filter_mass_precision\": " + std::to_string(kFilterMassPrecision) + ", \"segments\": [";
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    text += s ? ", [" : "[";
    for (std::size_t e = 0; e < segments_[s].size(); ++e) {
      const EventSpec& v = segments_[s][e];
      text += fmt::format(
          "{}{{\"order\": {}, \"analyzer\": {}, \"polarity\": {}, \"scan_data\": {}, \"scan_mode\": {}, "
          "\"detector_value\": {}, \"ranges\": {}, \"calibrators\": {}, \"voltages\": {}, "
          "\"source_fragmentation_ranges\": {}, \"source_fragmentation\": {}, \"compensation_voltage\": {}, "
          "\"supplemental_activation\": {}, \"electron_transfer\": {}, \"etd_value\": {}, "
          "\"higher_energy_cid\": {}, \"hcd_value\": {}, \"reactions\": [",
          e ? ", " : "", v.order, v.analyzer, v.polarity, v.scanData, v.scanMode, v.detectorValue, Pairs(v.ranges),
          Doubles(v.calibrators), Doubles(v.voltages), Pairs(v.sourceFragmentationRanges), Bool(v.sourceFragmentation),
          Bool(v.compensationVoltage), Bool(v.supplementalActivation), Bool(v.electronTransfer), v.etdValue,
          Bool(v.higherEnergyCid), v.hcdValue);
      // The text above ends inside the open "reactions" array; the "]}" after this loop closes the
      // array and the event, also when there are no reactions.
      for (std::size_t r = 0; r < v.reactions.size(); ++r) {
        const ReactionSpec& x = v.reactions[r];
        text += fmt::format(
            "{}{{\"mass\": {}, \"width\": {}, \"energy\": {}, \"activation\": {}, \"energy_valid\": {}, "
            "\"multiple\": {}, \"range_valid\": {}, \"first\": {}, \"last\": {}, \"width_offset\": {}}}",
            r ? ", " : "", x.mass, x.width, x.energy, x.activation, Bool(x.energyValid), Bool(x.multiple),
            Bool(x.rangeValid), x.first, x.last, x.widthOffset);
      }
      text += "]}";
    }
    text += "]";
  }
  return text + "]}";
}

}  // namespace VelmorPexton::Testing
