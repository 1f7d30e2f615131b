/*
 * Checks that the public scan filter adapter reads and writes the codes, voltages, reactions and
 * letter flags of the internal filter event it wraps. The simple tests change the event and look
 * through the adapter, or the other way round, since both share one object. The voltage tests go
 * further: they build a scan event from stored bytes, write its filter text, and compare the
 * filter parsed from that text with the filter made from the event. Both filters must then select
 * the same scans. Helpers pass the event through these stages, and a text that cannot be parsed
 * arrives as a null pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "platform/Culture.h"
#include "scans/events/ScanEvent.h"
#include "scans/filters/FilterStringParser.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using DataModel::WrappedScanFilter;
using StructWrappers::Scan::FilterScanEvent;
using StructWrappers::Scan::ScanEvent;
namespace FE = Corvane::Data::FilterEnums;
namespace DI = Corvane::Data::Interfaces;
using Codes = FilterScanEvent::Codes;

// Wraps a default scan event, so each test starts from a fresh filter that it alone changes. The
// pointer is declared as const ScanEvent because that is the form handed to MirevoView.
std::shared_ptr<FilterScanEvent> NewFilter() {
  const std::shared_ptr<const ScanEvent> event = std::make_shared<ScanEvent>();
  return std::make_shared<FilterScanEvent>(ScanEvent::MirevoView(event), false);
}

TEST(WrappedScanFilterTest, TwoStateAndOnAnyOffCodings) {
  auto event = NewFilter();
  WrappedScanFilter filter(event);
  // The same stored number means different things by family. Stored 0 reads as Off for Dependent
  // and MultiNotch, but as On for the dissociation types, whose order is On, Any, Off. A setter
  // that used the wrong table would swap On and Off without any error.
  struct Case {
    int stored;
    FE::TriState twoState, onAnyOff;
  } const reads[] = {{0, FE::TriState::Off, FE::TriState::On},
                     {1, FE::TriState::On, FE::TriState::Any},
                     {2, FE::TriState::Any, FE::TriState::Off}};
  for (const auto& c : reads) {
    SCOPED_TRACE(c.stored);
    event->SetDependentDataFlag(static_cast<Codes::IsDependent>(c.stored));
    event->SetSpsMultiNotch(static_cast<Codes::OffOnTypes>(c.stored));
    event->SetMultiPhotonDissociationType(static_cast<Codes::OnAnyOffTypes>(c.stored));
    event->SetElectronCaptureDissociationType(static_cast<Codes::OnAnyOffTypes>(c.stored));
    event->SetLock(static_cast<Codes::OnOffTypes>(c.stored));
    EXPECT_EQ(filter.Dependent(), c.twoState);
    EXPECT_EQ(filter.MultiNotch(), c.twoState);
    EXPECT_EQ(filter.MultiplePhotonDissociation(), c.onAnyOff);
    EXPECT_EQ(filter.ElectronCaptureDissociation(), c.onAnyOff);
    EXPECT_EQ(filter.Lock(), static_cast<FE::TriState>(c.stored));  // stored as the public value
  }
  // The reverse direction: On is written as 1 in the two-state family and as 0 in the on-any-off
  // family, while TurboScan keeps the public number unchanged.
  struct Write {
    FE::TriState value;
    int twoState, onAnyOff;
  } const writes[] = {{FE::TriState::On, 1, 0}, {FE::TriState::Off, 0, 2}, {FE::TriState::Any, 2, 1}};
  for (const auto& w : writes) {
    filter.SetWideband(w.value);
    filter.SetParamV(w.value);
    filter.SetMultiplePhotonDissociation(w.value);
    filter.SetTurboScan(w.value);
    EXPECT_EQ(static_cast<int>(event->Wideband()), w.twoState);
    EXPECT_EQ(static_cast<int>(event->ParamV()), w.twoState);
    EXPECT_EQ(static_cast<int>(event->MultiPhotonDissociationType()), w.onAnyOff);
    EXPECT_EQ(static_cast<int>(event->TurboScan()), static_cast<int>(w.value));
  }
  // The detector has its own order, with 1 as Any between Valid and NotValid.
  const std::pair<int, FE::DetectorType> detectors[] = {
      {0, FE::DetectorType::Valid}, {1, FE::DetectorType::Any}, {2, FE::DetectorType::NotValid}};
  for (const auto& [stored, value] : detectors) {
    event->SetDetector(static_cast<Codes::DetectorType>(stored));
    EXPECT_EQ(filter.Detector(), value);
  }
}

TEST(WrappedScanFilterTest, VoltagesShareOneListWithCompensationVoltagesLast) {
  auto event = NewFilter();
  // One list of five holds everything: the first three are source fragmentation values and the
  // last two are compensation voltages. The counts set below draw that border, so compensation
  // voltage 0 is list entry 3, which holds 40.
  event->SetSourceFragmentations({10, 20, 30, 40, 50});
  event->NumSourceFragmentationInfoValues(3);
  event->SourceCidInfoValue(0, 10);
  event->SourceCidInfoValue(2, 30);  // entry 1 accepts any value
  event->NumCompensationVoltageInfoValues(2);
  event->CompensationVoltageInfoValue(0, 40);
  event->CompensationVoltageInfoValue(1, 50);
  const WrappedScanFilter filter(event);
  EXPECT_EQ(filter.SourceFragmentationInfoCount(), 5);
  EXPECT_EQ(filter.CompensationVoltageCount(), 2);
  EXPECT_EQ(filter.SourceFragmentationValueCount(), 3);
  EXPECT_EQ(filter.CompensationVoltageValue(0), 40);
  EXPECT_EQ(filter.CompensationVoltageValue(1), 50);
  EXPECT_EQ(filter.SourceFragmentationValue(2), 30);
  EXPECT_EQ(filter.GetSourceFragmentationInfo(4), 50);
  EXPECT_EQ(filter.SourceFragmentationInfoValid(),
            (std::vector<FE::EnergyType>{FE::EnergyType::Valid, FE::EnergyType::Any, FE::EnergyType::Valid,
                                         FE::EnergyType::Valid, FE::EnergyType::Valid}));
  // Asking for the state of an entry outside the list answers Any, while asking for its value
  // throws. Callers can therefore test validity without checking the index first.
  EXPECT_EQ(filter.GetSourceFragmentationInfoValid(-1), FE::EnergyType::Any);
  EXPECT_EQ(filter.GetSourceFragmentationInfoValid(5), FE::EnergyType::Any);
  // Each accessor checks against its own part of the list. Index 2 is past the two compensation
  // voltages, although the shared list has five entries.
  EXPECT_THROW(filter.CompensationVoltageValue(2), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_THROW(filter.SourceFragmentationValue(-1), Corvane::Data::ArgumentOutOfRangeException);
}

// ---- voltage filters: parsed texts and filters of stored events select the same scans ----

// Offsets of the stored event's voltage states and types.
enum : std::size_t { kSid = 8, kSidType = 24, kCv = 122, kCvType = 123 };
// State and type bytes as the stored event keeps them. The state codes run on 0, off 1, any 2, so
// a zero byte means on.
constexpr std::uint8_t kOn = 0, kAny = 2, kNoType = 4;

// The voltage part of a scan event, by default with no demand on either kind. The list holds
// source fragmentation values first and compensation voltages after them. In the cases below type
// 1 goes with one value, type 2 with a pair written as a range, and type 3 with one value per mass
// range.
struct VoltageEvent {
  std::uint8_t sid = kAny, sidType = kNoType, cv = kAny, cvType = kNoType;
  std::vector<double> voltages;
  std::vector<std::pair<double, double>> ranges;
};

// Goes through the byte form and Load instead of setters, so the event is decoded as one from a
// file would be. Voltages are appended in the order given, and that order decides which kind each
// one belongs to.
std::shared_ptr<ScanEvent> StoredEvent(const VoltageEvent& v) {
  auto b = StoredScanEventBuilder::AnyStates();
  b.Byte(kSid, v.sid).Byte(kSidType, v.sidType).Byte(kCv, v.cv).Byte(kCvType, v.cvType);
  for (const double value : v.voltages) b.SourceFragmentation(value);
  for (const auto& [low, high] : v.ranges) b.MassRange(low, high);
  auto event = std::make_shared<ScanEvent>(2, -1);
  const auto bytes = b.Build();
  event->Load(Corvane::Mirevo::Readers::MemoryArrayReader(bytes.Data()), 0, 66);
  return event;
}

// The invariant culture keeps the decimal point fixed, so the expected texts hold on a machine
// with any locale.
std::string Text(const Corvane::Mirevo::StructWrappers::Scan::IMirevoScanEvent& e) {
  return e.ToAutoFilterString(e, 2, -1, -1, &Platform::Culture::Invariant(), {});
}

// Gives null for a text the parser rejects, so tests assert on the result before they use it.
std::shared_ptr<WrappedScanFilter> Parsed(const std::string& text) {
  auto parsed = StructWrappers::Scan::FilterStringParser().GetFilterFromString(text);
  return parsed ? std::make_shared<WrappedScanFilter>(std::move(parsed)) : nullptr;
}

std::shared_ptr<WrappedScanFilter> FilterOf(const std::shared_ptr<ScanEvent>& event) {
  return std::make_shared<WrappedScanFilter>(
      std::make_shared<FilterScanEvent>(ScanEvent::MirevoView(std::shared_ptr<const ScanEvent>(event)), true));
}

// The filter read from `text` and the filter of `stored`, each checked to write `text` again.
struct BothFilters {
  std::shared_ptr<WrappedScanFilter> parsed, ofEvent;
};

// Checks three writings against one text: the stored event, the filter parsed back and the filter
// made from the event. Fatal gtest assertions need a void function, so a failed parse is recorded
// with ADD_FAILURE and returned as null. The caller has to stop on that itself.
BothFilters FiltersOf(const std::string& text, const std::shared_ptr<ScanEvent>& stored) {
  EXPECT_EQ(Text(stored->MirevoView()), text);
  BothFilters f{Parsed(text), FilterOf(stored)};
  if (f.parsed) {
    EXPECT_EQ(Text(*f.parsed->Filter()), text);
  } else {
    ADD_FAILURE() << "not read back: " << text;
  }
  EXPECT_EQ(Text(*f.ofEvent->Filter()), text);
  return f;
}

// Asks the question the way scan selection does: the filter goes into one helper, the scan into
// another, and the two are compared.
bool Selects(const std::shared_ptr<WrappedScanFilter>& filter, const std::shared_ptr<ScanEvent>& scan) {
  const Corvane::Data::Business::ScanFilterHelper helper(filter, false, 2);
  return Corvane::Data::Business::ScanEventHelper(scan, -1).TestScanAgainstFilter(helper);
}

TEST(WrappedScanFilterTest, VoltageFiltersSelectTheScansWithinTheEnergyTolerance) {
  // Two mass ranges, needed by the cases whose voltages are given per range.
  const std::vector<std::pair<double, double>> sim{{300, 310}, {400, 410}};
  // The two counts split the stored list. For sid=35.00 with a cv per range the list is 35, -40,
  // -50: one source fragmentation value, then two compensation voltages.
  struct Case {
    const char* text;
    VoltageEvent event;
    // When both kinds are given per range, the list -5, 7 has just one value for each range. Those
    // two count as source fragmentation, and the compensation count is 0.
    int sourceFragmentationValues, compensationVoltages;
  } const cases[] = {
      {"sid=35.00", {kOn, 1, kAny, kNoType, {35}}, 1, 0},
      {"sid=35.00 cv=-5.00", {kOn, 1, kOn, 1, {35, -5}}, 1, 1},
      {"sid=10.00-20.00", {kOn, 2, kAny, kNoType, {10, 20}}, 2, 0},
      {"sid=10.00-20.00 cv=-5.00", {kOn, 2, kOn, 1, {10, 20, -5}}, 2, 1},
      {"sid [300.00-310.00@-5.00, 400.00-410.00@7.00]", {kOn, 3, kAny, kNoType, {-5, 7}, sim}, 2, 0},
      {"sid cv=12.00 [300.00-310.00@-5.00, 400.00-410.00@7.00]", {kOn, 3, kOn, 1, {-5, 7, 12}, sim}, 2, 1},
      {"sid=35.00 cv [300.00-310.00@-40.00, 400.00-410.00@-50.00]", {kOn, 1, kOn, 3, {35, -40, -50}, sim}, 1, 2},
      {"cv=-5.00", {kAny, kNoType, kOn, 1, {-5}}, 0, 1},
      {"cv [300.00-310.00@-40.00, 400.00-410.00@-50.00]", {kAny, kNoType, kOn, 3, {-40, -50}, sim}, 0, 2},
      {"sid cv [300.00-310.00@-5.00, 400.00-410.00@7.00]", {kOn, 3, kOn, 3, {-5, 7}, sim}, 2, 0},
      {"sid=10.00-20.00 cv [300.00-310.00@-40.00, 400.00-410.00@-50.00]",
       {kOn, 2, kOn, 3, {10, 20, -40, -50}, sim}, 2, 2},
      {"sid cv=-3.00-4.00 [300.00-310.00@-5.00, 400.00-410.00@7.00]", {kOn, 3, kOn, 2, {-5, 7, -3, 4}, sim}, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto stored = StoredEvent(c.event);
    const auto [parsed, ofEvent] = FiltersOf(c.text, stored);
    ASSERT_NE(parsed, nullptr);
    for (const auto* filter : {parsed.get(), ofEvent.get()}) {
      EXPECT_EQ(filter->SourceFragmentationValueCount(), c.sourceFragmentationValues);
      EXPECT_EQ(filter->CompensationVoltageCount(), c.compensationVoltages);
      EXPECT_EQ(filter->SourceFragmentationInfoCount(), c.sourceFragmentationValues + c.compensationVoltages);
      // The size is taken from the stored list, so this also proves that no voltage was dropped,
      // added or left open to any value.
      EXPECT_EQ(filter->SourceFragmentationInfoValid(),
                std::vector<FE::EnergyType>(c.event.voltages.size(), FE::EnergyType::Valid));
    }
    for (int i = 0; i < c.sourceFragmentationValues; ++i) {
      EXPECT_EQ(parsed->SourceFragmentationValue(i), ofEvent->SourceFragmentationValue(i));
    }
    for (int i = 0; i < c.compensationVoltages; ++i) {
      EXPECT_EQ(parsed->CompensationVoltageValue(i), ofEvent->CompensationVoltageValue(i));
    }
    // Each voltage of the scan moved on its own: equal and within 0.01 pass, beyond fails.
    for (std::size_t moved = 0; moved < c.event.voltages.size(); ++moved) {
      // The shifts stay clear of exactly 0.01, where binary rounding could tip the answer either
      // way. Positive and negative shifts show that the tolerance works in both directions.
      for (const double shift : {0.0, 0.005, -0.009, 0.02, -0.5}) {
        SCOPED_TRACE(testing::Message() << "voltage " << moved << " moved by " << shift);
        // A fresh copy for each shift leaves the other voltages equal, so a rejection can come
        // from the moved one alone.
        VoltageEvent scan = c.event;
        scan.voltages[moved] += shift;
        const auto event = StoredEvent(scan);
        const bool expected = std::abs(shift) <= 0.01;
        EXPECT_EQ(Selects(parsed, event), expected);
        EXPECT_EQ(Selects(ofEvent, event), expected);
      }
    }
  }
}

TEST(WrappedScanFilterTest, SourceFragmentationTextsSelectByTheirValues) {
  // Tolerance applies to each value: 35.004 is 0.004 from 35 and passes, 35.02 is 0.02 away and
  // fails. For sid=10-21 one wrong end of the range is enough to reject. The last case holds the
  // right numbers in swapped order and fails, so values are compared by position and not as a set.
  struct Case {
    const char* text;
    VoltageEvent scan;
    bool selected;
  } const cases[] = {
      {"sid=35", {kOn, 1, kAny, kNoType, {35.02}}, false},
      {"sid=35", {kOn, 1, kAny, kNoType, {35.004}}, true},
      {"sid=10-21", {kOn, 2, kAny, kNoType, {10, 20}}, false},
      {"sid=10-20", {kOn, 2, kAny, kNoType, {10, 20}}, true},
      {"sid=20 cv=-5", {kOn, 1, kOn, 1, {20, -5}}, true},
      {"sid=20 cv=-5", {kOn, 1, kOn, 1, {20, -5.5}}, false},
      {"sid=20 cv=-5", {kOn, 1, kOn, 1, {-5, 20}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto filter = Parsed(c.text);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(Selects(filter, StoredEvent(c.scan)), c.selected);
  }
  // A single value is a source-fragmentation value, not a compensation voltage that accepts any.
  const auto single = Parsed("sid=35");
  EXPECT_EQ(single->SourceFragmentationValueCount(), 1);
  EXPECT_EQ(single->CompensationVoltageCount(), 0);
  EXPECT_EQ(single->SourceFragmentationInfoValid(), std::vector<FE::EnergyType>{FE::EnergyType::Valid});
}

TEST(WrappedScanFilterTest, AScanWhoseListCannotHoldItsSourceFragmentationIsSelectedByItsOwnFilter) {
  // The source fragmentation gives way to the compensation voltage; its filter and its text
  // still select the scan, and nothing else.
  constexpr std::uint8_t kOff = 1;
  // Each list is shorter than its types ask for. In the first case two kinds want a value each but
  // only 5 is stored, so 5 becomes the compensation voltage and sid is written without a number.
  // In the second, three values are wanted and two exist: 5 is again the compensation voltage, and
  // 6 appears in neither text nor counts. In the third, a pair is wanted, one value exists and no
  // compensation voltage claims it, so the text is plain sid.
  struct Case {
    VoltageEvent event;
    const char* text;
    int compensationVoltages;
    // The rejected scan differs in whatever the filter still holds: a compensation voltage beyond
    // the tolerance in the first two cases. The third filter has no voltage left to compare, so
    // its other scan has source fragmentation off.
    VoltageEvent other;  // a scan neither selects
  } const cases[] = {
      {{kOn, 1, kOn, 1, {5}}, "sid cv=5.00", 1, {kOn, 1, kOn, 1, {5.5}}},
      {{kOn, 2, kOn, 1, {5, 6}}, "sid cv=5.00", 1, {kOn, 2, kOn, 1, {5.02, 6}}},
      {{kOn, 2, kAny, kNoType, {5}}, "sid", 0, {kOff, 2, kAny, kNoType, {5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto stored = StoredEvent(c.event);
    const auto [parsed, ofEvent] = FiltersOf(c.text, stored);
    ASSERT_NE(parsed, nullptr);
    for (const auto* filter : {parsed.get(), ofEvent.get()}) {
      EXPECT_EQ(filter->SourceFragmentationValueCount(), 0);
      EXPECT_EQ(filter->CompensationVoltageCount(), c.compensationVoltages);
    }
    EXPECT_TRUE(Selects(parsed, stored));
    EXPECT_TRUE(Selects(ofEvent, stored));
    EXPECT_FALSE(Selects(parsed, StoredEvent(c.other)));
    EXPECT_FALSE(Selects(ofEvent, StoredEvent(c.other)));
  }
}

TEST(WrappedScanFilterTest, ReactionsFlaggedAsFurtherActivations) {
  auto event = NewFilter();
  std::vector<StructWrappers::Scan::Reaction> reactions(3);
  // The reaction word's bit that marks a further activation of the previous mass.
  reactions[0] = StructWrappers::Scan::Reaction(1, false, 400.0, 1.0, 30.0, 0, 0, 0);
  // The word is 1 plus 4096, and the mass repeats the 400 before it. Two reactions on one
  // precursor are what makes the counts of masses and of unique masses differ below.
  reactions[1] = StructWrappers::Scan::Reaction(1 | (1u << 12), false, 400.0, 1.0, 25.0, 0, 0, 0);
  reactions[2] = StructWrappers::Scan::Reaction(1, false, 300.0, 1.0, 35.0, 0, 0, 0);
  ASSERT_TRUE(reactions[1].MultipleActivation());
  ASSERT_FALSE(reactions[0].MultipleActivation());
  // The editor gives write access to the reaction list. It is then held as a const ScanEvent, the
  // form the filter is made from.
  StructWrappers::Scan::ScanEventEditor editor(ScanEvent{});
  editor.EditableReactions() = reactions;
  const std::shared_ptr<const ScanEvent> source = std::make_shared<StructWrappers::Scan::ScanEventEditor>(editor);
  const WrappedScanFilter filter(std::make_shared<FilterScanEvent>(ScanEvent::MirevoView(source), false));
  EXPECT_EQ(filter.MassCount(), 3);
  // Three reactions but two precursors, since the flagged one joins the mass before it. The index
  // call gives where each precursor starts: the first at 0, the second at 2, after both
  // activations of 400. Asking for precursor 2, one past the last, gives the total 3, so the range
  // of a precursor ends where the next begins.
  EXPECT_EQ(filter.UniqueMassCount(), 2);
  EXPECT_EQ(filter.IndexToMultipleActivationIndex(0), 0);
  EXPECT_EQ(filter.IndexToMultipleActivationIndex(1), 2);
  EXPECT_EQ(filter.IndexToMultipleActivationIndex(2), 3);
  EXPECT_EQ(filter.GetMass(2), 300.0);
  EXPECT_EQ(filter.GetEnergy(1), 25.0);
  EXPECT_THROW(filter.GetMass(3), Corvane::Data::ArgumentOutOfRangeException);
}

TEST(WrappedScanFilterTest, MetaFilterTexts) {
  auto event = NewFilter();
  WrappedScanFilter filter(event);
  // Without meta filters the adapter writes the event's own text. Once some are set, the names of
  // the meta filters replace it.
  const std::string plain = event->ToString();
  EXPECT_EQ(filter.ToString(), plain);
  using M = DI::MetaFilterType;
  // The number after MSn sits above the low eight bits, so 2 << 8 is written as 2, and MsndMask
  // adds the letter d. With no number, MSn stands alone. Names are joined by single blanks.
  const std::pair<int, std::string> cases[] = {
      {static_cast<int>(M::Etd) | static_cast<int>(M::Uvpd), "ETD UVPD"},
      {static_cast<int>(M::Hcd) | static_cast<int>(M::Cid), "HCD CID"},
      {static_cast<int>(M::Msn), "MSn"},
      {static_cast<int>(M::Msn) | (2 << 8) | static_cast<int>(M::MsndMask), "MSn 2d"},
      {static_cast<int>(M::Msn) | (3 << 8), "MSn 3"},
      {static_cast<int>(M::Eid) | static_cast<int>(M::Msn), "EID MSn"},
  };
  for (const auto& [meta, text] : cases) {
    // The same filter is reused, so each text also shows that a new setting replaces the one
    // before it and does not add to it.
    filter.SetMetaFilters(static_cast<M>(meta));
    EXPECT_EQ(filter.ToString(), text);
  }
}

TEST(WrappedScanFilterTest, LetterFlagsAndTheirMasks) {
  auto event = NewFilter();
  WrappedScanFilter filter(event);
  // A flag is one bit, here 4, so the masks can be checked with a plain bitwise and.
  const auto flag = static_cast<DI::LowerCaseFilterFlags>(4);
  filter.SetLowerFlag(flag, FE::TriState::On);
  EXPECT_EQ(filter.GetLowerCaseFlag(flag), FE::TriState::On);
  EXPECT_EQ(filter.LowerCaseFlags() & 4, 4);
  filter.SetLowerFlag(flag, FE::TriState::Off);
  EXPECT_EQ(filter.GetLowerCaseFlag(flag), FE::TriState::Off);
  // Off counts as an applied demand, so the bit is present in this mask although the flag is not
  // on. The mask of set flags alone could not tell Off from Any.
  EXPECT_EQ(filter.AllLowerCaseFiltersApplied() & 4, 4);
  filter.SetLowerFlag(flag, FE::TriState::Any);
  EXPECT_EQ(filter.GetLowerCaseFlag(flag), FE::TriState::Any);
  // 7 is no TriState value and has to be refused. The same flag is set to On further down, which
  // shows the failed call did not block it.
  EXPECT_THROW(filter.SetUpperFlag(static_cast<DI::UpperCaseFilterFlags>(8), static_cast<FE::TriState>(7)),
               Corvane::Data::ArgumentOutOfRangeException);
  ASSERT_NE(filter.GetExtensions(), nullptr);
  filter.SetUpperFlag(static_cast<DI::UpperCaseFilterFlags>(8), FE::TriState::On);
  EXPECT_EQ(filter.GetExtensions()->GetUpperCaseFlag(static_cast<DI::UpperCaseFilterFlags>(8)), FE::TriState::On);
}

TEST(WrappedScanFilterTest, AFilterOfNothingIsEmpty) {
  // A null event is accepted by the constructor. Counts then answer 0, so loops over masses or
  // ranges do nothing, while writing a text or reading an entry throws.
  const WrappedScanFilter filter(nullptr);
  EXPECT_EQ(filter.MassCount(), 0);
  EXPECT_EQ(filter.MassRangeCount(), 0);
  EXPECT_EQ(filter.SourceFragmentationInfoCount(), 0);
  EXPECT_THROW(filter.ToString(), Corvane::Data::InvalidOperationException);
  EXPECT_THROW(filter.GetSourceFragmentationInfo(0), Corvane::Data::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace VelmorPexton::Testing
