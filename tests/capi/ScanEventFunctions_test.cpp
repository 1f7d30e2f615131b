// The scan-event and filter functions on a generated raw file: every answer equals what the
// builder stored and what the reader itself hands out, for scans and for table entries.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "data/reader/Device.h"
#include "data/events/IScanEvents.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/ScanEventsRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data;
using Corvane::Mirevo::Readers::RawFileAccess;

// Expected message for an event that does not exist. It is matched as part of a whole captured
// line, so the text must agree character for character.
constexpr const char* kNullReference = "Object reference not set to an instance of an object.";

// Each test compares up to three views of one generated file: the specs kept in built_, the C
// functions called through handle_, and the library's own reader_. The file is written once for
// the suite, while the handle and the reader are opened anew for each test, so nothing a test
// selects or caches there reaches the next one.
class GeneratedEventsTest : public ::testing::Test {
 protected:
  // The builder has to outlive Build(), because the tests go on asking it for the stored specs
  // long after the bytes are on disk.
  static void SetUpTestSuite() {
    built_ = new ScanEventsRawFile();
    file_ = new TempFile(built_->Build());
  }
  static void TearDownTestSuite() {
    delete file_;
    delete built_;
  }
  void SetUp() override {
    // A handle is valid only above 0. If an assertion here fails, the test body is skipped but
    // TearDown still runs, with whatever value was returned.
    handle_ = open_raw_file(file_->Path().c_str());
    ASSERT_GT(handle_, 0);
    ASSERT_EQ(is_open(handle_), 1);
    reader_ = RawFileAccess::Create(file_->Path());
    // The reader gets its device chosen explicitly, the first MS one, while the handle is used as
    // open_raw_file leaves it. The comparisons hold only while both look at the same device.
    reader_->SelectInstrument(Business::Device::MS, 1);
  }
  void TearDown() override { close_raw_file(handle_); }

  // The scan numbers and table addresses of every event, with the event the reader gives for
  // each and what the builder stored in it.
  struct Target {
    // Positive for a scan; negative for an entry of the event table, packed as -(segment * 10000 +
    // event) - 1.
    int number;
    std::shared_ptr<Interfaces::IScanEvent> event;
    // Points into built_, which owns the spec. It stays valid because the builder is deleted only
    // after the last test of the suite.
    const EventSpec* stored;
  };
  // Lists the scans first and then the table entries, so one loop in a test covers both ways of
  // addressing an event. It needs reader_, and therefore a completed SetUp.
  std::vector<Target> Targets() const {
    std::vector<Target> targets;
    for (const auto& scan : built_->Scans()) {
      targets.push_back({scan.number, reader_->GetScanEventForScanNumber(scan.number), &built_->EventOf(scan)});
    }
    const auto table = reader_->ScanEvents();
    for (int segment = 0; segment < static_cast<int>(built_->Segments().size()); ++segment) {
      for (int event = 0; event < static_cast<int>(built_->Segments()[segment].size()); ++event) {
        // The final -1 keeps segment 0, event 0 apart from scan number 0: that entry is -1, and
        // segment 1, event 1 is -(10000 + 1) - 1 = -10002. The packing is unambiguous only while a
        // segment has fewer than 10000 events.
        targets.push_back({-(segment * 10000 + event) - 1, table->GetEvent(segment, event),
                           &built_->Segments()[segment][event]});
      }
    }
    return targets;
  }

  static ScanEventsRawFile* built_;
  static TempFile* file_;
  int handle_ = -1;
  std::shared_ptr<RawFileAccess> reader_;
};
ScanEventsRawFile* GeneratedEventsTest::built_ = nullptr;
TempFile* GeneratedEventsTest::file_ = nullptr;

// The C functions return enum values as plain int, so the reader's enums are converted before they
// are compared.
template <class E>
int Code(E value) {
  return static_cast<int>(value);
}

// Attributes are checked against the stored spec where the spec holds them, and against the
// reader's event for the rest; a few go through both. The loop includes table entries, so the
// functions named for filters must accept negative addresses too.
TEST_F(GeneratedEventsTest, EventAttributesEqualTheBuilderAndTheReader) {
  for (const Target& t : Targets()) {
    SCOPED_TRACE(t.number);
    const int h = handle_, s = t.number;
    const Interfaces::IScanEvent& e = *t.event;
    const EventSpec& stored = *t.stored;
    // What was stored.
    EXPECT_EQ(get_scan_event_ms_order(h, s), stored.order);
    EXPECT_EQ(get_scan_filter_ms_order(h, s), stored.order);
    EXPECT_EQ(get_scan_filter_mass_analyzer(h, s), stored.analyzer);
    EXPECT_EQ(get_scan_filter_polarity(h, s), stored.polarity);
    EXPECT_EQ(get_scan_filter_scan_data(h, s), stored.scanData);
    EXPECT_EQ(get_scan_filter_scan_mode(h, s), stored.scanMode);
    EXPECT_EQ(get_scan_filter_detector_value(h, s), stored.detectorValue);
    EXPECT_EQ(get_scan_event_mass_count(h, s), static_cast<int>(stored.reactions.size()));
    EXPECT_EQ(get_scan_filter_mass_count(h, s), static_cast<int>(stored.reactions.size()));
    EXPECT_EQ(get_scan_filter_mass_range_count(h, s), static_cast<int>(stored.ranges.size()));
    EXPECT_EQ(get_scan_filter_source_fragmentation_info_count(h, s), static_cast<int>(stored.voltages.size()));
    // The spec keeps a plain bool, whereas the C function answers with a tri-state code, so true
    // has to come back as On and false as Off, never as Any.
    EXPECT_EQ(get_scan_event_compensation_voltage(h, s), Code(stored.compensationVoltage ? FilterEnums::TriState::On
                                                                                         : FilterEnums::TriState::Off));
    // The compensation voltage is the last entry of the voltages, and the source fragmentation
    // value is the first. With voltages {35, -45} and both flags set, this answers -45. A spec
    // with the flag set therefore needs at least one voltage, since back() on an empty vector is
    // undefined.
    EXPECT_EQ(get_scan_event_compensation_voltage_value(h, s),
              stored.compensationVoltage ? stored.voltages.back() : 0.0);
    for (int i = 0; i < static_cast<int>(stored.reactions.size()); ++i) {
      SCOPED_TRACE(i);
      const ReactionSpec& r = stored.reactions[static_cast<std::size_t>(i)];
      EXPECT_EQ(get_scan_event_precursor_mass(h, s, i), r.mass);
      EXPECT_EQ(get_scan_event_isolation_width(h, s, i), r.width);
      EXPECT_EQ(get_scan_event_isolation_width_offset(h, s, i), r.widthOffset);
      EXPECT_EQ(get_scan_event_collision_energy(h, s, i), r.energy);
      // These two validity getters have opposite senses. For a valid energy this one gives 1,
      // while get_scan_event_energy_valid gives 0, because the latter returns the code of the
      // reader's enum, as the comparison with GetEnergyValid below shows.
      EXPECT_EQ(get_scan_event_collision_energy_valid(h, s, i), r.energyValid ? 1 : 0);
      EXPECT_EQ(get_scan_event_energy_valid(h, s, i), r.energyValid ? 0 : 1);
      EXPECT_EQ(get_scan_event_activation_type(h, s, i), r.activation);
      // Two exported names answer the same question and must stay in step; the precursor range
      // validity pair below works the same way.
      EXPECT_EQ(get_scan_event_multiple_activation(h, s, i), r.multiple ? 1 : 0);
      EXPECT_EQ(get_scan_event_is_multiple_activation(h, s, i), r.multiple ? 1 : 0);
      EXPECT_EQ(get_scan_event_precursor_range_is_valid(h, s, i), r.rangeValid ? 1 : 0);
      EXPECT_EQ(get_scan_event_precursor_range_validity(h, s, i), r.rangeValid ? 1 : 0);
      EXPECT_EQ(get_scan_event_first_precursor_mass(h, s, i), r.first);
      EXPECT_EQ(get_scan_event_last_precursor_mass(h, s, i), r.last);
    }
    for (int i = 0; i < static_cast<int>(stored.ranges.size()); ++i) {
      EXPECT_EQ(get_scan_event_mass_range_low(h, s, i), stored.ranges[static_cast<std::size_t>(i)].first);
      EXPECT_EQ(get_scan_event_mass_range_high(h, s, i), stored.ranges[static_cast<std::size_t>(i)].second);
    }
    // No C function called here returns the number of calibrators, so the end of this list is
    // pinned by the out-of-range read further down, which uses the reader's count as its index.
    for (int i = 0; i < static_cast<int>(stored.calibrators.size()); ++i) {
      EXPECT_EQ(get_scan_event_mass_calibrator(h, s, i), stored.calibrators[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < static_cast<int>(stored.voltages.size()); ++i) {
      EXPECT_EQ(get_scan_event_source_fragmentation_info(h, s, i), stored.voltages[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < static_cast<int>(stored.sourceFragmentationRanges.size()); ++i) {
      const auto& range = stored.sourceFragmentationRanges[static_cast<std::size_t>(i)];
      EXPECT_EQ(get_scan_event_source_fragmentation_mass_range_low(h, s, i), range.first);
      EXPECT_EQ(get_scan_event_source_fragmentation_mass_range_high(h, s, i), range.second);
    }

    // What the reader hands out, attribute by attribute.
    EXPECT_EQ(get_scan_filter_ultra(h, s), Code(e.Ultra()));
    EXPECT_EQ(get_scan_filter_wideband(h, s), Code(e.Wideband()));
    EXPECT_EQ(get_scan_filter_detector(h, s), Code(e.Detector()));
    EXPECT_EQ(get_scan_filter_accurate_mass(h, s), Code(e.AccurateMass()));
    EXPECT_EQ(get_scan_filter_ionization_mode(h, s), Code(e.IonizationMode()));
    EXPECT_EQ(get_scan_filter_lock(h, s), Code(e.Lock()));
    EXPECT_EQ(get_scan_filter_turbo_scan(h, s), Code(e.TurboScan()));
    EXPECT_EQ(get_scan_filter_corona(h, s), Code(e.Corona()));
    EXPECT_EQ(get_scan_filter_dependent(h, s), Code(e.Dependent()));
    EXPECT_EQ(get_scan_filter_multi_state_activation(h, s), Code(e.MultiStateActivation()));
    EXPECT_EQ(get_scan_filter_photo_ionization(h, s), Code(e.PhotoIonization()));
    EXPECT_EQ(get_scan_filter_sector_scan(h, s), Code(e.SectorScan()));
    EXPECT_EQ(get_scan_filter_scan_type_index(h, s), e.ScanTypeIndex());
    EXPECT_EQ(get_scan_event_compensation_voltage(h, s), Code(e.CompensationVoltage()));
    // Both sides are C functions here: the filter getter and the general one must agree for scans
    // and for table addresses.
    EXPECT_EQ(get_scan_filter_mass_analyzer(h, s), get_mass_analyzer(h, s));
    for (int i = 0; i < e.MassCount(); ++i) {
      EXPECT_EQ(get_scan_event_activation_type(h, s, i), Code(e.GetActivation(i)));
      EXPECT_EQ(get_scan_event_energy_valid(h, s, i), Code(e.GetEnergyValid(i)));
      EXPECT_EQ(get_scan_event_precursor_mass(h, s, i), e.GetReaction(i)->PrecursorMass());
    }
    // One past every list: the fallbacks, after a line.
    const int past = e.MassCount();
    // The capture keeps the expected failure lines out of the test output. Its text is dropped,
    // since only the returned values matter here; exact lines are compared in
    // TheEventTableAndItsAddresses.
    StderrOf([&] {
      EXPECT_EQ(get_scan_event_precursor_mass(h, s, past), -1.0);
      EXPECT_EQ(get_scan_event_collision_energy_valid(h, s, past), 0);
      // Fallbacks differ by function, and callers depend on which one they get: widths and offsets
      // fall back to 0.0, masses and energies to -1.0. A negative index is handled like one past
      // the end.
      EXPECT_EQ(get_scan_event_isolation_width(h, s, past), 0.0);
      EXPECT_EQ(get_scan_event_isolation_width_offset(h, s, -1), 0.0);
      EXPECT_EQ(get_scan_event_collision_energy(h, s, past), -1.0);
      // Range validity falls back to -1, so an index out of range can be told from an invalid
      // range, which gives 0. The collision energy check above gives 0 in both cases.
      EXPECT_EQ(get_scan_event_precursor_range_validity(h, s, past), -1);
      EXPECT_EQ(get_scan_event_mass_range_low(h, s, e.MassRangeCount()), -1.0);
      EXPECT_EQ(get_scan_event_mass_calibrator(h, s, e.MassCalibratorCount()), -1.0);
      EXPECT_EQ(get_scan_event_source_fragmentation_info(h, s, e.SourceFragmentationInfoCount()), -1.0);
      EXPECT_EQ(get_scan_event_source_fragmentation_mass_range_high(h, s, e.SourceFragmentationMassRangeCount()),
                -1.0);
    });
  }
}

// Covers scans only, since the expected values come from the filter the reader builds for a scan
// number.
TEST_F(GeneratedEventsTest, FilterAttributesEqualTheBuilderAndTheReader) {
  for (const auto& scan : built_->Scans()) {
    SCOPED_TRACE(scan.number);
    const int h = handle_, s = scan.number;
    const EventSpec& stored = built_->EventOf(scan);
    const auto filter = reader_->GetFilterForScanNumber(s);
    const Interfaces::IScanFilter& f = *filter;
    int unique = 0;
    // A reaction flagged as multiple adds nothing to the count: flags of false, true, false give 2
    // unique masses out of 3 reactions.
    for (const ReactionSpec& r : stored.reactions) unique += r.multiple ? 0 : 1;

    EXPECT_EQ(get_scan_filter_mass_precision(h, s), ScanEventsRawFile::kFilterMassPrecision);
    EXPECT_EQ(get_scan_filter_unique_mass_count(h, s), unique);
    EXPECT_EQ(get_scan_filter_index_to_multiple_activation_index(h, s), 0);
    // Without a supplemental activation the filter says Any, not Off: an unset attribute places no
    // condition on a scan.
    EXPECT_EQ(get_scan_filter_supplemental_activation(h, s),
              stored.supplementalActivation ? 0 : Code(FilterEnums::TriState::Any));
    // The stored value is compared only when the flag is set. The unset case is left to the
    // comparison with the reader's filter below.
    if (stored.electronTransfer) {
      EXPECT_EQ(get_scan_filter_electron_transfer_dissociation(h, s), 0);
      EXPECT_EQ(get_scan_filter_electron_transfer_dissociation_value(h, s), stored.etdValue);
    }
    if (stored.higherEnergyCid) {
      EXPECT_EQ(get_scan_filter_higher_energy_cid(h, s), 0);
      EXPECT_EQ(get_scan_filter_higher_energy_cid_value(h, s), stored.hcdValue);
    }
    if (stored.sourceFragmentation) {
      EXPECT_EQ(get_scan_filter_source_fragmentation(h, s), 0);
      // Takes the first voltage, so a spec with source fragmentation needs at least one entry. A
      // compensation voltage, if present, sits at the other end of the same list.
      EXPECT_EQ(get_scan_filter_source_fragmentation_value(h, s), stored.voltages.front());
      EXPECT_EQ(get_scan_filter_source_fragmentation_type(h, s),
                Code(FilterEnums::SourceFragmentationValueType::SingleValue));
    }
    if (stored.compensationVoltage) {
      EXPECT_EQ(get_scan_filter_compensation_volt_type(h, s), Code(FilterEnums::CompensationVoltageType::SingleValue));
    }

    // The reader's filter, value by value.
    EXPECT_EQ(get_scan_filter_compensation_volt_type(h, s), Code(f.CompensationVoltType()));
    EXPECT_EQ(get_scan_filter_compensation_voltage_count(h, s), f.CompensationVoltageCount());
    EXPECT_EQ(get_scan_filter_electron_capture_dissociation(h, s), Code(f.ElectronCaptureDissociation()));
    EXPECT_EQ(get_scan_filter_electron_transfer_dissociation(h, s), Code(f.ElectronTransferDissociation()));
    EXPECT_EQ(get_scan_filter_enhanced(h, s), Code(f.Enhanced()));
    EXPECT_EQ(get_scan_filter_source_fragmentation_type(h, s), Code(f.SourceFragmentationType()));
    EXPECT_EQ(get_scan_filter_multi_notch(h, s), Code(f.MultiNotch()));
    EXPECT_EQ(get_scan_filter_multiplex(h, s), Code(f.Multiplex()));
    EXPECT_EQ(get_scan_filter_multiple_photon_dissociation(h, s), Code(f.MultiplePhotonDissociation()));
    EXPECT_EQ(get_scan_filter_multiple_photon_dissociation_value(h, s), f.MultiplePhotonDissociationValue());
    EXPECT_EQ(get_scan_filter_pulsed_q_dissociation(h, s), Code(f.PulsedQDissociation()));
    EXPECT_EQ(get_scan_filter_pulsed_q_dissociation_value(h, s), f.PulsedQDissociationValue());
    EXPECT_EQ(get_scan_filter_electron_capture_dissociation_value(h, s), f.ElectronCaptureDissociationValue());
    EXPECT_EQ(get_scan_filter_field_free_region(h, s), Code(f.FieldFreeRegion()));
    // The C function returns a double although the reader holds an enum, so the code is widened
    // before comparing. The other param getters follow the same pattern.
    EXPECT_EQ(get_scan_filter_param_a(h, s), static_cast<double>(Code(f.ParamA())));
    EXPECT_EQ(get_scan_filter_param_b(h, s), static_cast<double>(Code(f.ParamB())));
    EXPECT_EQ(get_scan_filter_param_f(h, s), static_cast<double>(Code(f.ParamF())));
    EXPECT_EQ(get_scan_filter_param_r(h, s), static_cast<double>(Code(f.ParamR())));
    EXPECT_EQ(get_scan_filter_param_v(h, s), static_cast<double>(Code(f.ParamV())));
    EXPECT_EQ(get_scan_filter_source_fragmentation(h, s), Code(f.SourceFragmentation()));
    // The first value and its validity, as the reader's filter gives them; a filter without
    // them answers 0 after the failure line.
    const auto valid = f.SourceFragmentationInfoValid();
    double first = 0.0;
    bool hasFirst = true;
    // The reader signals a missing value by throwing, which is turned into a flag here so that the
    // same condition can predict the failure line. Only the library's exception type is expected;
    // another type would end the test as a failure.
    try {
      first = f.SourceFragmentationValue(0);
    } catch (const Corvane::Data::Exception&) {
      hasFirst = false;
    }
    const std::string lines = StderrOf([&] {
      EXPECT_EQ(get_scan_filter_source_fragmentation_info_valid(h, s), valid.empty() ? 0 : Code(valid.front()));
      EXPECT_EQ(get_scan_filter_source_fragmentation_value(h, s), first);
    });
    // Compares two booleans, so it checks both directions: the line must appear when there is no
    // first value and must be absent when there is one. The validity check after it depends on its
    // own list and may go the other way.
    EXPECT_EQ(lines.find("Exception in GetScanFilterSourceFragmentationValue (fallback 0.0): ") != std::string::npos,
              !hasFirst)
        << lines;
    EXPECT_EQ(lines.find("Exception in GetScanFilterSourceFragmentationInfoValid (fallback 0): ") != std::string::npos,
              valid.empty())
        << lines;
  }
}

// The two text functions cut alike but report differently. The event string returns the full
// length whatever the capacity, and the filter string returns the number of characters copied.
TEST_F(GeneratedEventsTest, TextsAtEveryCapacity) {
  for (const Target& t : Targets()) {
    SCOPED_TRACE(t.number);
    const EventSpec& stored = *t.stored;
    // Rebuilds the expected text from the spec: analyzer 4, polarity 1 and order 2 give "4 + ms2",
    // 7 characters. A polarity other than 1 is written as a minus, and order 1 still prints its
    // number.
    const std::string event = std::to_string(stored.analyzer) + (stored.polarity == 1 ? " + ms" : " - ms") +
                              std::to_string(stored.order);
    const int length = static_cast<int>(event.size());
    // The capacities are chosen at the edges: no room, room for the NUL alone, one byte too few,
    // and an exact fit.
    for (const int size : {0, 1, length, length + 1}) {
      SCOPED_TRACE(size);
      // The buffer is longer than the largest capacity passed in, so a write past the given size
      // would replace a '#' and be noticed.
      std::string buffer(static_cast<std::size_t>(length) + 4, '#');
      EXPECT_EQ(get_scan_event_string(handle_, t.number, buffer.data(), size), length);
      // One byte is kept for the NUL. For a text of 7 characters, size 7 copies 6 and size 8
      // copies all 7.
      const std::size_t copied = size > 0 ? static_cast<std::size_t>(size - 1) : 0;
      if (size > 0) {
        EXPECT_EQ(buffer.substr(0, copied), event.substr(0, copied));
        EXPECT_EQ(buffer[copied], '\0');
      }
      // Everything after the NUL must still be '#'. With size 0 that means the whole buffer, as
      // not even a NUL may be written.
      EXPECT_EQ(buffer.substr(size > 0 ? copied + 1 : 0),
                std::string(buffer.size() - (size > 0 ? copied + 1 : 0), '#'));
    }
  }
  for (const auto& scan : built_->Scans()) {
    SCOPED_TRACE(scan.number);
    const std::string text = reader_->GetFilterForScanNumber(scan.number)->ToString();
    // An empty filter text leaves the buffer alone instead of writing a NUL, so the checks below
    // make sense only for a text with characters.
    ASSERT_FALSE(text.empty());
    const int length = static_cast<int>(text.size());
    for (const int size : {0, 1, length, length + 1}) {
      SCOPED_TRACE(size);
      std::string buffer(static_cast<std::size_t>(length) + 4, '#');
      // With size 0 the expected result is -1, not 0, because the function answers size - 1 when
      // there is no room. Size 1 gives 0 and length + 1 gives the full length.
      const int copied = size > 0 ? std::min(size - 1, length) : size - 1;
      EXPECT_EQ(get_scan_filter_string(handle_, scan.number, buffer.data(), size), copied);
      if (size > 0) {
        EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(copied)), text.substr(0, static_cast<std::size_t>(copied)));
        EXPECT_EQ(buffer[static_cast<std::size_t>(copied)], '\0');
      } else {
        EXPECT_EQ(buffer, std::string(buffer.size(), '#'));
      }
    }
  }
}

TEST_F(GeneratedEventsTest, DistinctFiltersAreHandedOutAsHeapStrings) {
  std::vector<std::string> expected;
  // The order is part of what is checked: slot i must hold the text of the reader's filter i.
  for (const auto& filter : reader_->GetFilters()) expected.push_back(filter->ToString());
  const int total = static_cast<int>(expected.size());
  // The scans repeat two events: fewer distinct filters than scans, one per event.
  EXPECT_EQ(total, 8);
  for (const int capacity : {0, 1, total, total + 1}) {
    SCOPED_TRACE(capacity);
    // Two slots more than there are filters, all null at first, so a write past the total shows up
    // even when the capacity is total + 1.
    std::vector<char*> slots(static_cast<std::size_t>(total) + 2, nullptr);
    // The return value is the total, not the number written, so a caller can ask with capacity 0
    // and then allocate.
    EXPECT_EQ(get_filters(handle_, slots.data(), capacity), total);
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (static_cast<int>(i) < std::min(capacity, total)) {
        ASSERT_NE(slots[i], nullptr);
        EXPECT_EQ(std::string(slots[i]), expected[i]);
      } else {
        EXPECT_EQ(slots[i], nullptr);
      }
      // The caller owns each string and releases it with std::free, so the library must allocate
      // with malloc or its kin. Unfilled slots are null, which std::free accepts.
      std::free(slots[i]);
    }
  }
  // A null array with a positive capacity fails with -1, and the message goes to standard output,
  // not to standard error as with the event getters.
  EXPECT_EQ(StdoutOf([&] { EXPECT_EQ(get_filters(handle_, nullptr, 2), -1); }),
            "Error in get_filters: System.ArgumentNullException: Value cannot be null. (in get_filters)\n");
  char* slot = nullptr;
  EXPECT_EQ(get_scan_filter_meta_filters(handle_, 1, &slot, 1), 0);
  EXPECT_EQ(slot, nullptr);
}

TEST_F(GeneratedEventsTest, Ms2MassesAreTheSortedDistinctFirstPrecursors) {
  std::vector<double> expected;
  for (const auto& scan : built_->Scans()) {
    // Only orders above 1 contribute, each with its first reaction alone. Such a spec must have at
    // least one reaction, because front() on an empty vector is undefined.
    const EventSpec& stored = built_->EventOf(scan);
    if (stored.order > 1) expected.push_back(stored.reactions.front().mass);
  }
  std::sort(expected.begin(), expected.end());
  // std::unique removes only neighbouring duplicates, so the sort has to come first. Equality is
  // exact: masses that differ in the last bit both stay.
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  const int n = static_cast<int>(expected.size());
  ASSERT_EQ(n, 5);
  for (const int capacity : {1, n, n + 1}) {
    SCOPED_TRACE(capacity);
    std::vector<double> buffer(static_cast<std::size_t>(n) + 2, -7.0);
    const int written = std::min(capacity, n);
    // Returns the number written, unlike get_filters, which returns the total. A result equal to
    // the capacity therefore does not tell whether more masses exist.
    EXPECT_EQ(get_ms2_filter_masses(handle_, buffer.data(), capacity), written);
    for (int i = 0; i < static_cast<int>(buffer.size()); ++i) {
      EXPECT_EQ(buffer[static_cast<std::size_t>(i)], i < written ? expected[static_cast<std::size_t>(i)] : -7.0);
    }
  }
  // A capacity of zero or less is handed back unchanged and the null pointer is not touched.
  EXPECT_EQ(get_ms2_filter_masses(handle_, nullptr, 0), 0);
  EXPECT_EQ(get_ms2_filter_masses(handle_, nullptr, -3), -3);
}

// Numbers decode as -number - 1, then segment = quotient and event = remainder by 10000. So -7 is
// segment 0, event 6; -20001 is segment 2, event 0; and 0 becomes event -1. The lowest int gives
// 2147483647, which is segment 214748, event 3647.
TEST_F(GeneratedEventsTest, TheEventTableAndItsAddresses) {
  const auto table = reader_->ScanEvents();
  EXPECT_EQ(get_scan_events_segments(handle_), 3);
  EXPECT_EQ(get_scan_events_segments(handle_), table->Segments());
  EXPECT_EQ(get_scan_events_count(handle_), 8);
  for (int segment = 0; segment < 3; ++segment) {
    EXPECT_EQ(get_scan_events_event_count_for_segment(handle_, segment),
              static_cast<int>(built_->Segments()[static_cast<std::size_t>(segment)].size()));
  }
  struct Case {
    const char* what;
    // Returns double so that integer and floating-point getters fit in one table; int values
    // survive the conversion exactly.
    std::function<double()> call;
    double result;
    // The complete expected line, or empty when only its prefix is to be checked.
    std::string line;
  } const cases[] = {
      {"segment past the table", [&] { return get_scan_events_event_count_for_segment(handle_, 3); }, -1,
       ExceptionLine("GetScanEventsEventCountForSegment",
                     "Specified argument was out of the range of valid values.")},
      {"scan 0 names event -1", [&] { return get_scan_event_ms_order(handle_, 0); }, -1,
       ExceptionLine("GetScanEventMsOrder (fallback -1)",
                     "Invalid event number is out of range -1 > 6")},
      {"an event past its segment", [&] { return get_scan_filter_polarity(handle_, -7); }, -1,
       ExceptionLine("GetScanFilterPolarity (fallback -1)",
                     "Invalid event number is out of range 6 > 6")},
      {"a segment without events", [&] { return get_scan_event_mass_count(handle_, -20001); }, -1,
       ExceptionLine("GetScanEventMassCount (fallback -1)", kNullReference)},
      {"a quiet getter on a segment without events", [&] { return get_scan_filter_mass_count(handle_, -20001); }, -1,
       ExceptionLine("GetScanFilterMassCount", kNullReference)},
      {"a reaction past the event's",
       [&] { return get_scan_event_isolation_width(handle_, 1, 0); }, 0.0,
       ExceptionLine("get_scan_event_isolation_width", "Index was outside the bounds of the array.")},
      {"a scan past the last", [&] { return get_scan_filter_enhanced(handle_, 11); }, 0, ""},
      {"a scan past the last, by name", [&] { return get_scan_filter_param_a(handle_, 11); }, 0.0, ""},
      {"a scan past the last, quietly", [&] { return get_scan_filter_scan_type_index(handle_, 11); }, -1, ""},
      // The lowest scan number still names an entry (segment 214748) instead of overflowing.
      {"the lowest scan number",
       [&] { return get_scan_event_ms_order(handle_, std::numeric_limits<int>::min()); }, -1,
       ExceptionLine("GetScanEventMsOrder (fallback -1)", "Specified argument was out of the range of valid values.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double result = 0;
    const std::string line = StderrOf([&] { result = c.call(); });
    EXPECT_EQ(result, c.result);
    if (c.line.empty()) {
      // rfind with position 0 can match only at the start, so a result of 0 means the line begins
      // with this prefix, whatever the message after it.
      EXPECT_EQ(line.rfind("[native-pexton-py] Exception in ", 0), 0u) << line;
    } else {
      EXPECT_EQ(line, c.line);
    }
  }
  // The event string fails on standard output; no event of a segment leaves the buffer.
  char buffer[8] = "#######";
  const std::string out = StdoutOf([&] { EXPECT_EQ(get_scan_event_string(handle_, 11, buffer, 8), -1); });
  EXPECT_EQ(out.rfind("Fatal error in get_scan_event_string: ", 0), 0u) << out;
  EXPECT_NE(out.find("(in get_scan_event_string)"), std::string::npos) << out;
  // A segment without events is no failure for the event string: the result is 0 and nothing is
  // written. The check after it also covers the failed call above, since both calls share this
  // buffer.
  EXPECT_EQ(get_scan_event_string(handle_, -20001, buffer, 8), 0);
  EXPECT_STREQ(buffer, "#######");
}

}  // namespace
}  // namespace VelmorPexton::Testing
