/*
 * Checks how a scan event is matched against a scan filter, covering single attributes,
 * precursors, mass ranges, meta filters and voltages, and then result storage, threading and
 * compound names. A ScanFilterHelper turns a filter into a list of rules plus mass tolerances, and
 * a ScanEventHelper wraps one event and tests it against that helper. Most tests describe both
 * sides with small setup lambdas and hand them to Passes, which builds fresh objects for each
 * check. The storage and threading tests instead keep one ScanFilterHelper alive across calls,
 * since they depend on what it remembers, and they must give it the available events before the
 * first test.
 */
#include "data/events/ScanEventHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/events/ScanFilterHelper.h"
#include "tests/support/InMemoryScanFilter.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using FilterEnums::ActivationType;
using FilterEnums::MSOrderType;
using FilterEnums::TriState;
using Interfaces::FilterRule;
using Interfaces::MetaFilterType;
using Testing::InMemoryScanFilter;

// One reaction in shorthand. The defaults let a table row write {500.0} for a collision-induced
// dissociation at energy 35 with a valid energy. Setting further marks the entry as another
// activation of a precursor already listed, not as a new precursor, and the precursor table counts
// on that when it works out the MS order.
struct R {
  double mass;
  ActivationType activation = ActivationType::CollisionInducedDissociation;
  double energy = 35.0;
  bool energyValid = true;
  bool further = false;
};

// Puts every reaction into one single MsStage, in the order given, even when the reactions belong
// to several precursors. Position in the list is therefore what the in-order precursor cases
// compare.
void SetReactions(ScanEventBuilder& event, std::vector<R> reactions) {
  std::vector<std::shared_ptr<IReaction>> list;
  for (const R& r : reactions) {
    auto reaction = std::make_shared<MsReaction>();
    reaction->SetPrecursorMass(r.mass);
    reaction->SetActivationType(r.activation);
    reaction->SetCollisionEnergy(r.energy);
    reaction->SetCollisionEnergyValid(r.energyValid);
    reaction->SetMultipleActivation(r.further);
    list.push_back(reaction);
  }
  // Clearing first makes the call replace earlier stages; without it a second call on the same
  // event would add a stage beside the old one.
  event.ClearMsStages();
  event.AddMsStage(std::make_shared<MsStage>(std::move(list)));
}

// Sets only the MS order. Every other attribute keeps the builder's default, so a test has to set
// whatever its rule should look at.
std::shared_ptr<ScanEventBuilder> Scan() {
  auto scan = std::make_shared<ScanEventBuilder>();
  scan->SetMSOrder(MSOrderType::Ms);
  return scan;
}

using FilterSetup = std::function<void(InMemoryScanFilter&)>;
using ScanSetup = std::function<void(ScanEventBuilder&)>;

// Runs one filter setup against one scan setup and returns the verdict. Nothing is shared between
// calls, so no result can carry over. With accurate left false the precision does not decide the
// tolerance, which is then the default 0.2; the precision counts only together with accurate.
bool Passes(const FilterSetup& filterSetup, const ScanSetup& scanSetup, bool accurate = false,
            int precision = 2) {
  auto filter = std::make_shared<InMemoryScanFilter>();
  // The filter is filled before the helper is built from it, so the helper starts from the
  // finished settings.
  filterSetup(*filter);
  auto scan = Scan();
  scanSetup(*scan);
  ScanFilterHelper helper(filter, accurate, precision);
  // The index -1 names no known event and the helper was given no event table, so the rules
  // themselves are evaluated here.
  return ScanEventHelper(scan, -1).TestScanAgainstFilter(helper);
}

// An untouched filter yields an empty rule list, so a scan with polarity, order, precursors and a
// mass range still passes: there is nothing to fail. The default mass resolution is 0.4 and the
// precursor tolerance is half of it, 0.2.
TEST(ScanFilterHelperTest, AllAnyFilterHasNoRulesAndPassesEveryScan) {
  auto filter = std::make_shared<InMemoryScanFilter>();
  ScanFilterHelper helper(filter, false, 2);
  EXPECT_TRUE(helper.Rules().empty());
  EXPECT_DOUBLE_EQ(helper.MassResolution(), 0.4);
  EXPECT_DOUBLE_EQ(helper.PrecursorTolerance(), 0.2);
  auto scan = Scan();
  scan->SetPolarity(FilterEnums::PolarityType::Negative);
  scan->SetMSOrder(MSOrderType::Ms3);
  SetReactions(*scan, {{500.0}, {300.0}});
  scan->AddMassRange(Range(100, 1000));
  EXPECT_TRUE(ScanEventHelper(scan, 7).TestScanAgainstFilter(helper));
}

// The setters run in a different order from the expected list: polarity is set first but comes
// fourth, and the meta filter is set fifth but comes first. The order of the rules thus belongs to
// the helper and does not depend on how the filter was filled.
TEST(ScanFilterHelperTest, RulesFollowTheFilterInTheirFixedOrder) {
  auto filter = std::make_shared<InMemoryScanFilter>();
  filter->Event().SetPolarity(FilterEnums::PolarityType::Positive);
  filter->Event().SetMSOrder(MSOrderType::Ms2);
  filter->Event().SetDependent(TriState::Off);
  filter->Event().SetScanMode(FilterEnums::ScanModeType::Full);
  filter->SetMetaFilters(MetaFilterType::Cid);
  // The second mask chooses which lower-case letters get a rule and the first gives the state they
  // must have. With 0 in the first, the LowerE rule exists and demands that the letter is off.
  filter->SetLetterMasks(0, static_cast<int>(Interfaces::LowerCaseFilterFlags::LowerE), 0, 0);
  ScanFilterHelper helper(filter, true, 3);
  EXPECT_EQ(helper.Rules(),
            (std::vector<FilterRule>{FilterRule::MetaFilter, FilterRule::DependentOff,
                                     FilterRule::MsOrder, FilterRule::Polarity, FilterRule::ScanMode,
                                     FilterRule::LowerE}));
  EXPECT_TRUE(helper.IsSpecialOrder());
  // Precision 3 gives a resolution of 0.001, and the tolerance is again half of that, 0.0005.
  EXPECT_DOUBLE_EQ(helper.MassResolution(), 0.001);
  EXPECT_DOUBLE_EQ(helper.PrecursorTolerance(), 0.0005);
  // The precision is the helper's; the caller's filter keeps its own.
  EXPECT_EQ(filter->MassPrecision(), 2);
  // The resolution is not a plain power of ten for every precision: 9 gives the same 0.001 as 3,
  // and 5 gives 0.00005 where ten to the minus five would be 0.00001. Replacing the lookup with a
  // formula would break these two lines.
  EXPECT_DOUBLE_EQ(ScanFilterHelper(filter, true, 9).MassResolution(), 0.001);
  EXPECT_DOUBLE_EQ(ScanFilterHelper(filter, true, 5).MassResolution(), 0.00005);
}

// The null is refused when the helper is constructed, before any scan is tested.
TEST(ScanFilterHelperTest, NullFilterIsAnArgumentError) {
  EXPECT_THROW(ScanFilterHelper(nullptr, false, 2), ArgumentNullException);
}

// One filter and two scans for it. The pair should differ only in the attribute under test, so
// that a wrong verdict points at a single rule.
struct RuleCase {
  const char* name;
  FilterSetup filter;
  ScanSetup passes;
  ScanSetup fails;
};

// Each row is checked in both directions, because a rule that was never created would let both
// scans through and a passing scan alone would not show it. Several rows use Any in the passing
// scan: an attribute the event leaves open satisfies the filter.
TEST(ScanEventHelperTest, EachAttributeRuleJustPassesAndJustFails) {
  using namespace FilterEnums;
  const std::vector<RuleCase> cases = {
      {"polarity", [](auto& f) { f.SetPolarity(PolarityType::Positive); },
       [](auto& s) { s.SetPolarity(PolarityType::Positive); },
       [](auto& s) { s.SetPolarity(PolarityType::Negative); }},
      {"polarity any in the scan", [](auto& f) { f.SetPolarity(PolarityType::Negative); },
       [](auto& s) { s.SetPolarity(PolarityType::Any); },
       [](auto& s) { s.SetPolarity(PolarityType::Positive); }},
      {"full takes q1ms", [](auto& f) { f.SetScanMode(ScanModeType::Full); },
       [](auto& s) { s.SetScanMode(ScanModeType::Q1Ms); },
       [](auto& s) { s.SetScanMode(ScanModeType::Sim); }},
      {"full takes q3ms", [](auto& f) { f.SetScanMode(ScanModeType::Full); },
       [](auto& s) { s.SetScanMode(ScanModeType::Q3Ms); },
       [](auto& s) { s.SetScanMode(ScanModeType::Zoom); }},
      {"sim is not full", [](auto& f) { f.SetScanMode(ScanModeType::Sim); },
       [](auto& s) { s.SetScanMode(ScanModeType::Sim); },
       [](auto& s) { s.SetScanMode(ScanModeType::Full); }},
      {"detector value",
       [](auto& f) {
         // Both scans have a valid detector, so only the value separates them: 10.005 is 0.005
         // away and passes, 10.02 is 0.02 away and fails.
         f.SetDetector(DetectorType::Valid);
         f.SetDetectorValue(10.0);
       },
       [](auto& s) {
         s.SetDetector(DetectorType::Valid);
         s.SetDetectorValue(10.005);
       },
       [](auto& s) {
         s.SetDetector(DetectorType::Valid);
         s.SetDetectorValue(10.02);
       }},
      {"analyzer", [](auto& f) { f.SetMassAnalyzer(MassAnalyzerType::MassAnalyzerFTMS); },
       [](auto& s) { s.SetMassAnalyzer(MassAnalyzerType::MassAnalyzerFTMS); },
       [](auto& s) { s.SetMassAnalyzer(MassAnalyzerType::MassAnalyzerITMS); }},
      {"ionization", [](auto& f) { f.SetIonizationMode(IonizationModeType::ElectroSpray); },
       [](auto& s) { s.SetIonizationMode(IonizationModeType::Any); },
       [](auto& s) { s.SetIonizationMode(IonizationModeType::ChemicalIonization); }},
      {"on/off state", [](auto& f) { f.SetLock(TriState::On); },
       [](auto& s) { s.SetLock(TriState::Any); }, [](auto& s) { s.SetLock(TriState::Off); }},
      {"supplemental activation", [](auto& f) { f.SetSupplementalActivation(TriState::Off); },
       [](auto& s) { s.SetSupplementalActivation(TriState::Off); },
       [](auto& s) { s.SetSupplementalActivation(TriState::On); }},
      {"dependent on", [](auto& f) { f.SetDependent(TriState::On); },
       [](auto& s) { s.SetDependent(TriState::Any); },
       [](auto& s) { s.SetDependent(TriState::Off); }},
      {"dependent off", [](auto& f) { f.SetDependent(TriState::Off); },
       [](auto& s) { s.SetDependent(TriState::Off); },
       [](auto& s) { s.SetDependent(TriState::On); }},
      {"multiple photon dissociation",
       [](auto& f) {
         // The state is On in both scans, so the verdict rests on the value: 20.005 is close
         // enough to 20.0 and 20.03 is not.
         f.SetMultiplePhotonDissociation(TriState::On);
         f.SetMultiplePhotonDissociationValue(20.0);
       },
       [](auto& s) {
         s.SetMultiplePhotonDissociation(TriState::On);
         s.SetMultiplePhotonDissociationValue(20.005);
       },
       [](auto& s) {
         s.SetMultiplePhotonDissociation(TriState::On);
         s.SetMultiplePhotonDissociationValue(20.03);
       }},
      {"scan-type index", [](auto& f) { f.Event().SetScanTypeIndex((1 << 16) | 2); },
       [](auto& s) { s.SetScanTypeIndex((1 << 16) | 2); },
       [](auto& s) { s.SetScanTypeIndex(2); }},
      {"accurate mass internal", [](auto& f) { f.SetAccurateMass(Interfaces::FilterAccurateMass::On); },
       [](auto& s) { s.SetAccurateMass(EventAccurateMass::Internal); },
       [](auto& s) { s.SetAccurateMass(EventAccurateMass::Off); }},
      {"accurate mass off",
       [](auto& f) { f.SetAccurateMass(Interfaces::FilterAccurateMass::Off); },
       [](auto& s) { s.SetAccurateMass(EventAccurateMass::Off); },
       [](auto& s) { s.SetAccurateMass(EventAccurateMass::External); }},
      {"multiplex",
       [](auto& f) { f.SetMultiplex(TriState::On); },
       [](auto& s) { s.SetMultiplex(TriState::On); },
       [](auto& s) { s.SetMultiplex(TriState::Off); }},
      {"lower-case letter",
       [](auto& f) {
         // LowerE stands in both lower-case masks, so the letter is selected and required to be
         // on.
         f.SetLetterMasks(static_cast<int>(Interfaces::LowerCaseFilterFlags::LowerE),
                          static_cast<int>(Interfaces::LowerCaseFilterFlags::LowerE), 0, 0);
       },
       [](auto& s) { s.SetLowerE(true); }, [](auto& s) { s.SetLowerE(false); }},
      {"upper-case letter required off",
       [](auto& f) {
         // The last two masks do the same for upper-case letters. UpperY is selected and its
         // required state is off, so a scan with UpperY fails, while UpperA is not selected and
         // has no effect.
         f.SetLetterMasks(0, 0, 0, static_cast<int>(Interfaces::UpperCaseFilterFlags::UpperY));
       },
       [](auto& s) { s.SetUpperA(true); }, [](auto& s) { s.SetUpperY(true); }},
  };
  for (const auto& c : cases) {
    // The trace adds the row's name to a failure message, since all rows share the same two
    // expectations.
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Passes(c.filter, c.passes));
    EXPECT_FALSE(Passes(c.filter, c.fails));
  }
}

// An open state means different things on the two sides. In a scan event, Any satisfies a filter
// that asks for On; in a base filter it does not, because that filter would also admit scans with
// the state off. The explicit IScanFilter pointer selects the constructor that treats the argument
// as a filter.
TEST(ScanEventHelperTest, FilterAgainstFilterTreatsTheBaseAnyAsNotMatchingAnOnFilter) {
  auto filter = std::make_shared<InMemoryScanFilter>();
  filter->SetLock(TriState::On);
  ScanFilterHelper helper(filter, false, 2);
  auto base = std::make_shared<InMemoryScanFilter>();
  EXPECT_FALSE(ScanEventHelper(std::shared_ptr<Interfaces::IScanFilter>(base)).TestScan(helper));
  base->SetLock(TriState::On);
  EXPECT_TRUE(ScanEventHelper(std::shared_ptr<Interfaces::IScanFilter>(base)).TestScan(helper));
  // A scan that leaves the state open passes.
  EXPECT_TRUE(ScanEventHelper(Scan(), -1).TestScan(helper));
}

TEST(ScanEventHelperTest, ScanTypeIndexRuleReadsTheEventsOwnIndex) {
  // The index the helper is made with places the event in the result cache; the rule compares
  // the index the event itself carries.
  auto filter = std::make_shared<InMemoryScanFilter>();
  // The index packs the segment into the upper 16 bits and the event into the lower 16, so this
  // asks for segment 1, event 2, which is 65538 as one number.
  filter->Event().SetScanTypeIndex((1 << 16) | 2);
  ScanFilterHelper helper(filter, false, 2);
  struct Case {
    std::int64_t own;
    std::int32_t given;
    bool passes;
  };
  // The given index disagrees with the verdict in each row, so reading the wrong one would show.
  // An own index of -1 counts as not set and passes; own event 2 passes though 3 was given; own
  // event 3 fails though 2 was given.
  for (const Case& c : {Case{-1, (1 << 16) | 3, true}, Case{(1 << 16) | 2, (1 << 16) | 3, true},
                        Case{(1 << 16) | 3, (1 << 16) | 2, false}}) {
    auto scan = Scan();
    scan->SetScanTypeIndex(c.own);
    EXPECT_EQ(ScanEventHelper(scan, c.given).TestScan(helper), c.passes) << c.own;
  }
}

// One row of the precursor table. The accurate flag and precision choose the mass tolerance, and
// dependentScan can widen it.
struct PrecursorCase {
  const char* name;
  std::vector<R> filter;
  std::vector<R> scan;
  bool accurate;
  int precision;
  bool dependentScan;
  bool passes;
};

// The mass tolerance is 0.2 by default, 0.005 at accurate precision 2 and 0.5 at accurate
// precision 0. A dependent scan gets 0.2 even at precision 2, so 500.15 matches 500.0 there and
// fails otherwise. Energies are compared only if both sides mark them valid, with a limit between
// 0.01 and 0.02.
TEST(ScanEventHelperTest, PrecursorsMatchWithinTheToleranceOfThePrecision) {
  const auto hcd = ActivationType::HigherEnergyCollisionalDissociation;
  const auto etd = ActivationType::ElectronTransferDissociation;
  const auto any = ActivationType::Any;
  // With activation Any the precursor need not come first in the scan: 500.0 is found behind
  // 200.0. Further activations carry mass 0.0 on both sides and are told apart by activation and
  // energy, so 25 against 30 fails.
  const std::vector<PrecursorCase> cases = {
      {"0.15 away, default tolerance", {{500.0}}, {{500.15}}, false, 2, false, true},
      {"0.25 away, default tolerance", {{500.0}}, {{500.25}}, false, 2, false, false},
      {"0.15 away at precision 2", {{500.0}}, {{500.15}}, true, 2, false, false},
      {"0.004 away at precision 2", {{500.0}}, {{500.004}}, true, 2, false, true},
      {"0.006 away at precision 2", {{500.0}}, {{500.006}}, true, 2, false, false},
      {"dependent scan widens to 0.2", {{500.0}}, {{500.15}}, true, 2, true, true},
      {"precision 0 gives 0.5", {{500.0}}, {{500.45}}, true, 0, false, true},
      {"energy 0.01 away", {{500.0}}, {{500.0, ActivationType::CollisionInducedDissociation, 35.01}},
       false, 2, false, true},
      {"energy 0.02 away", {{500.0}}, {{500.0, ActivationType::CollisionInducedDissociation, 35.02}},
       false, 2, false, false},
      {"filter energy not given", {{500.0, ActivationType::CollisionInducedDissociation, 0, false}},
       {{500.0, ActivationType::CollisionInducedDissociation, 60.0}}, false, 2, false, true},
      {"scan energy not given", {{500.0}},
       {{500.0, ActivationType::CollisionInducedDissociation, 10.0, false}}, false, 2, false, true},
      {"other activation", {{500.0}}, {{500.0, hcd}}, false, 2, false, false},
      {"any activation", {{500.0, any}}, {{500.0, etd}}, false, 2, false, true},
      {"any activation, two scan reactions", {{500.0, any, 0, false}}, {{200.0}, {500.0, hcd, 12.0}},
       false, 2, false, true},
      {"further activation found",
       {{500.0}, {0.0, hcd, 25.0, true, true}},
       {{500.0}, {0.0, hcd, 25.0, true, true}}, false, 2, false, true},
      {"further activation missing",
       {{500.0}, {0.0, hcd, 25.0, true, true}}, {{500.0}}, false, 2, false, false},
      {"further activation with other energy",
       {{500.0}, {0.0, hcd, 25.0, true, true}},
       {{500.0}, {0.0, hcd, 30.0, true, true}}, false, 2, false, false},
      {"two precursors in order", {{500.0}, {300.0}}, {{500.0}, {300.1}}, false, 2, false, true},
      {"second precursor off", {{500.0}, {300.0}}, {{500.0}, {310.0}}, false, 2, false, false},
      {"fewer scan reactions than precursors", {{500.0}, {300.0}}, {{500.0}}, false, 2, false,
       false},
      {"second precursor with further activation",
       {{500.0}, {300.0, etd}, {0.0, hcd, 35.0, true, true}},
       {{500.0}, {300.0, etd}, {0.0, hcd, 35.0, true, true}}, false, 2, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The MS order is one more than the number of distinct precursors, so further activations are
    // subtracted. For 500, 300 and one further entry it is 1 + 3 - 1 = 3, an Ms3 filter; for 500
    // and one further entry it is 2. The cast relies on the enum values being equal to the order.
    const int order = 1 + static_cast<int>(c.filter.size()) -
                      static_cast<int>(std::count_if(c.filter.begin(), c.filter.end(),
                                                     [](const R& r) { return r.further; }));
    const auto filterSetup = [&](InMemoryScanFilter& f) {
      f.SetMSOrder(static_cast<MSOrderType>(order));
      SetReactions(f.Event(), c.filter);
    };
    const auto scanSetup = [&](ScanEventBuilder& s) {
      // The scan takes the order worked out from the filter, not from its own reactions. The MS
      // order rule then always agrees, and a row with too few scan reactions fails on the
      // precursors alone.
      s.SetMSOrder(static_cast<MSOrderType>(order));
      if (c.dependentScan) s.SetDependent(TriState::On);
      SetReactions(s, c.scan);
    };
    EXPECT_EQ(Passes(filterSetup, scanSetup, c.accurate, c.precision), c.passes);
  }
}

// The filter names an order but no precursors, so a scan with precursor 123.0 passes: without
// filter reactions there is no mass to compare.
TEST(ScanEventHelperTest, MsOrderMustAgreeUnlessTheScanLeavesItOpen) {
  const auto filterSetup = [](InMemoryScanFilter& f) { f.SetMSOrder(MSOrderType::Ms2); };
  EXPECT_FALSE(Passes(filterSetup, [](auto& s) { s.SetMSOrder(MSOrderType::Ms3); }));
  EXPECT_TRUE(Passes(filterSetup, [](auto& s) {
    s.SetMSOrder(MSOrderType::Ms2);
    SetReactions(s, {{123.0}});
  }));
  EXPECT_TRUE(Passes(filterSetup, [](auto& s) { s.SetMSOrder(MSOrderType::Any); }));
}

// Without multiplexing, precursors are compared position by position; with it, each filter
// precursor may match any scan reaction. Here 400 meets 399.9 and 500 meets 500.1, both within
// 0.2, although the order is reversed. With 399.7 the distance is 0.3 and the test fails, and a
// scan holding only 500.0 leaves 400 unmatched.
TEST(ScanEventHelperTest, MultiplexedPrecursorsMatchInAnyOrder) {
  const auto filterSetup = [](InMemoryScanFilter& f) {
    f.SetMSOrder(MSOrderType::Ms2);
    f.SetMultiplex(TriState::On);
    SetReactions(f.Event(), {{400.0}, {500.0}});
  };
  const auto scan = [](std::vector<R> reactions) {
    // The reactions are captured by value because the returned lambda outlives the parameter they
    // came from.
    return [reactions](ScanEventBuilder& s) {
      s.SetMSOrder(MSOrderType::Ms2);
      s.SetMultiplex(TriState::On);
      SetReactions(s, reactions);
    };
  };
  EXPECT_TRUE(Passes(filterSetup, scan({{500.1}, {399.9}})));
  EXPECT_FALSE(Passes(filterSetup, scan({{500.1}, {399.7}})));
  EXPECT_FALSE(Passes(filterSetup, scan({{500.0}})));
}

// One row of the mass range table; an empty filter list means no range rule.
struct RangeCase {
  const char* name;
  std::vector<Range> filter;
  std::vector<Range> scan;
  bool accurate;
  bool dependentScan;
  bool passes;
};

// The number of ranges selects the comparison. With equal counts, ranges are paired by position
// and both limits must agree, so the same two ranges in swapped order fail. With different counts,
// each filter range needs one limit in common with some scan range: 100-200 shares 100 with
// 100-150, and 300-400 shares 400 with 250-400. Changing that last range to 250-350 leaves 300-400
// without a partner.
TEST(ScanEventHelperTest, MassRangesMatchPairwiseOrByEitherLimit) {
  const std::vector<RangeCase> cases = {
      {"accurate 0.004 low", {{400, 2000}}, {{400.004, 2000}}, true, false, true},
      {"accurate 0.01 low", {{400, 2000}}, {{400.01, 2000}}, true, false, false},
      {"accurate dependent scan", {{400, 2000}}, {{400.19, 2000}}, true, true, true},
      {"default 0.19", {{400, 2000}}, {{400.19, 2000.19}}, false, false, true},
      {"default 0.21 high", {{400, 2000}}, {{400, 2000.21}}, false, false, false},
      {"pairwise, no other pairing", {{100, 200}, {300, 400}}, {{300, 400}, {100, 200}}, false,
       false, false},
      {"two against three by a shared limit", {{100, 200}, {300, 400}},
       {{100, 150}, {250, 400}, {500, 600}}, false, false, true},
      {"two against three, one unmatched", {{100, 200}, {300, 400}},
       {{100, 150}, {250, 350}, {500, 600}}, false, false, false},
      {"no filter ranges", {}, {{1, 2}}, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto filterSetup = [&](InMemoryScanFilter& f) {
      for (const auto& r : c.filter) f.Event().AddMassRange(r);
    };
    const auto scanSetup = [&](ScanEventBuilder& s) {
      if (c.dependentScan) s.SetDependent(TriState::On);
      for (const auto& r : c.scan) s.AddMassRange(r);
    };
    // Precision 2 gives 0.005 for accurate rows, hence 400.004 passes and 400.01 fails; a
    // dependent scan is allowed 0.2, hence 400.19 passes.
    EXPECT_EQ(Passes(filterSetup, scanSetup, c.accurate, 2), c.passes);
  }
}

// Meta filter values are put together as integers, since one value can hold several activation
// bits along with an order, and are cast back to the enum when set.
TEST(ScanEventHelperTest, MetaFiltersSelectByActivationAndOrder) {
  const auto meta = [](int value) {
    return [value](InMemoryScanFilter& f) { f.SetMetaFilters(static_cast<MetaFilterType>(value)); };
  };
  const auto scan = [](MSOrderType order, ActivationType activation, TriState dependent) {
    return [=](ScanEventBuilder& s) {
      s.SetMSOrder(order);
      s.SetDependent(dependent);
      // A first-order scan gets no reactions, so there is no activation that could satisfy an
      // activation bit.
      if (order != MSOrderType::Ms) SetReactions(s, {{500.0, activation}});
    };
  };
  // The order sits above the low eight bits: 3 << 8 is 0x300. It acts as a minimum, as Ms3 and Ms4
  // pass while Ms2 fails.
  const int msn3 = static_cast<int>(MetaFilterType::Msn) | (3 << 8);
  const auto cid = ActivationType::CollisionInducedDissociation;
  const auto hcd = ActivationType::HigherEnergyCollisionalDissociation;
  EXPECT_TRUE(Passes(meta(msn3), scan(MSOrderType::Ms3, cid, TriState::Off)));
  EXPECT_TRUE(Passes(meta(msn3), scan(MSOrderType::Ms4, cid, TriState::Off)));
  EXPECT_FALSE(Passes(meta(msn3), scan(MSOrderType::Ms2, cid, TriState::Off)));
  // With 0x1000 added, the same Ms3 scan fails when its dependent state is Off and passes when it
  // is On. That bit lies clear of the 0x300 used for the order.
  EXPECT_FALSE(Passes(meta(msn3 | 0x1000), scan(MSOrderType::Ms3, cid, TriState::Off)));
  EXPECT_TRUE(Passes(meta(msn3 | 0x1000), scan(MSOrderType::Ms3, cid, TriState::On)));
  const int cidBit = static_cast<int>(MetaFilterType::Cid);
  EXPECT_TRUE(Passes(meta(cidBit), scan(MSOrderType::Ms2, cid, TriState::Off)));
  EXPECT_FALSE(Passes(meta(cidBit), scan(MSOrderType::Ms2, hcd, TriState::Off)));
  EXPECT_FALSE(Passes(meta(cidBit), scan(MSOrderType::Ms, cid, TriState::Off)));
  // Several activation bits are alternatives: an HCD scan passes a filter that carries both the
  // Cid and Hcd bits.
  EXPECT_TRUE(Passes(meta(cidBit | static_cast<int>(MetaFilterType::Hcd)),
                     scan(MSOrderType::Ms2, hcd, TriState::Off)));
  // With Msn and an activation, the activation still has to be there.
  EXPECT_FALSE(Passes(meta(msn3 | cidBit), scan(MSOrderType::Ms3, hcd, TriState::Off)));
}

TEST(ScanEventHelperTest, VoltagesMatchWithinTheEnergyTolerance) {
  using FilterEnums::CompensationVoltageType;
  using FilterEnums::EnergyType;
  using FilterEnums::SourceFragmentationValueType;
  // The validity list runs parallel to the values: its single entry belongs to the 35.0 added just
  // before it.
  const auto sidFilter = [](InMemoryScanFilter& f) {
    f.SetSourceFragmentation(TriState::On);
    f.SetSourceFragmentationType(SourceFragmentationValueType::SingleValue);
    f.Event().AddSourceFragmentationValue(35.0);
    f.SetSourceFragmentationInfoValid({EnergyType::Valid});
  };
  const auto sidScan = [](double value) {
    return [value](ScanEventBuilder& s) {
      s.SetSourceFragmentation(TriState::On);
      s.SetSourceFragmentationType(SourceFragmentationValueType::SingleValue);
      s.AddSourceFragmentationValue(value);
    };
  };
  EXPECT_TRUE(Passes(sidFilter, sidScan(35.005)));
  EXPECT_FALSE(Passes(sidFilter, sidScan(35.02)));
  // This scan sets only the type, Ramp where the filter has SingleValue, and adds no voltage, so
  // it must fail without a value to compare.
  EXPECT_FALSE(Passes(sidFilter, [](auto& s) {
    s.SetSourceFragmentationType(SourceFragmentationValueType::Ramp);
  }));
  // A value that is not marked valid is not compared.
  EXPECT_TRUE(Passes([&](InMemoryScanFilter& f) {
    // The base setup marks the value valid, so the override has to come after it. The scan's 99.0
    // then passes against 35.0.
    sidFilter(f);
    f.SetSourceFragmentationInfoValid({EnergyType::Any});
  }, sidScan(99.0)));

  // The scan's compensation voltage follows its source-fragmentation value.
  const auto cvFilter = [](InMemoryScanFilter& f) {
    f.SetCompensationVoltType(CompensationVoltageType::SingleValue);
    f.Event().AddCompensationVoltageValue(-40.0);
  };
  const auto cvScan = [](double value) {
    return [value](ScanEventBuilder& s) {
      // The scan has a source-fragmentation value although the filter asks for none. The
      // comparison has to step over that 10.0 to reach the compensation voltage; taking the first
      // value would set 10.0 against -40.0 and fail the matching scan too.
      s.SetSourceFragmentation(TriState::On);
      s.SetSourceFragmentationType(SourceFragmentationValueType::SingleValue);
      s.AddSourceFragmentationValue(10.0);
      s.SetCompensationVoltType(CompensationVoltageType::SingleValue);
      s.AddCompensationVoltageValue(value);
    };
  };
  EXPECT_TRUE(Passes(cvFilter, cvScan(-40.01)));
  EXPECT_FALSE(Passes(cvFilter, cvScan(-40.5)));
}

// TestScanAgainstFilter may answer from a table with one slot per segment and event, whereas
// TestScan evaluates the rules each time. The test covers a stored result, a dependent event that
// is not stored, and indexes that have no slot.
TEST(ScanEventHelperTest, ResultCacheServesFixedEventsAndFallsBackOutsideIt) {
  auto filter = std::make_shared<InMemoryScanFilter>();
  filter->SetPolarity(FilterEnums::PolarityType::Positive);
  ScanFilterHelper helper(filter, false, 2);
  ScanEventsBuilder events;
  // One segment with two events gives exactly the slots (0, 0) and (0, 1), which the indexes below
  // are chosen around.
  events.AddSegment({Scan(), Scan()});
  helper.InitializeAvailableEvents(events);
  ASSERT_TRUE(helper.KeepMatchedEventHistory());

  auto fixed = Scan();
  fixed->SetPolarity(FilterEnums::PolarityType::Positive);
  // Index 1 is segment 0, event 1, so the verdict lands in slot (0, 1).
  ScanEventHelper fixedHelper(fixed, 1);
  EXPECT_TRUE(fixedHelper.TestScanAgainstFilter(helper));
  EXPECT_EQ(helper.IsTestedAgainst(0, 1), EventTested::TestedAndPassed);
  // Once stored, the result stands for every scan of that event.
  fixed->SetPolarity(FilterEnums::PolarityType::Negative);
  EXPECT_TRUE(fixedHelper.TestScanAgainstFilter(helper));
  // Evaluated directly, the now negative scan fails the positive filter, which shows that the pass
  // just above came from the table.
  EXPECT_FALSE(fixedHelper.TestScan(helper));

  // A dependent event is tested every time.
  auto dependent = Scan();
  dependent->SetDependent(TriState::On);
  dependent->SetPolarity(FilterEnums::PolarityType::Positive);
  // Index 0 has a slot, so only the dependent state keeps this result from being stored. The
  // verdict can therefore change with the polarity below.
  ScanEventHelper dependentHelper(dependent, 0);
  EXPECT_TRUE(dependentHelper.TestScanAgainstFilter(helper));
  EXPECT_EQ(helper.IsTestedAgainst(0, 0), EventTested::EventNotTested);
  dependent->SetPolarity(FilterEnums::PolarityType::Negative);
  EXPECT_FALSE(dependentHelper.TestScanAgainstFilter(helper));

  // An index beyond the table is tested in full and not stored.
  auto stray = Scan();
  stray->SetPolarity(FilterEnums::PolarityType::Negative);
  // Each index misses the table in its own way: segment 5 does not exist, event 9 is past the two
  // events of segment 0, and the last combines a missing segment 1 with event 65535.
  for (const std::int32_t index : {(5 << 16) | 1, 9, (1 << 16) | 0xFFFF}) {
    EXPECT_FALSE(ScanEventHelper(stray, index).TestScanAgainstFilter(helper));
  }
  EXPECT_EQ(helper.IsTestedAgainst(5, 1), EventTested::EventNotTested);
  // A negative segment is answered with EventNotTested as well, so lookups need no range check by
  // the caller.
  EXPECT_EQ(helper.IsTestedAgainst(-1, 0), EventTested::EventNotTested);
}

// Eight threads share one ScanFilterHelper and the same four ScanEventHelper objects, so whatever
// these set up on first use is contended from the start. All threads must reach the same count.
TEST(ScanEventHelperTest, ConcurrentTestsPrepareOnceAndAgree) {
  auto filter = std::make_shared<InMemoryScanFilter>();
  filter->SetMSOrder(MSOrderType::Ms2);
  SetReactions(filter->Event(), {{500.0}});
  ScanFilterHelper helper(filter, false, 2);
  ScanEventsBuilder events;
  events.AddSegment({Scan(), Scan(), Scan(), Scan()});
  helper.InitializeAvailableEvents(events);
  std::vector<std::shared_ptr<ScanEventHelper>> scans;
  for (int e = 0; e < 4; ++e) {
    auto scan = Scan();
    scan->SetMSOrder(MSOrderType::Ms2);
    // Events 0 and 2 have precursor 500.1, within 0.2 of 500.0, and pass; events 1 and 3 have
    // 501.0 and fail.
    SetReactions(*scan, {{e % 2 == 0 ? 500.1 : 501.0}});
    scans.push_back(ScanEventHelper::ScanEventHelperFactory(scan, e));
  }
  std::vector<std::thread> threads;
  std::vector<int> passed(8, 0);
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop goes on changing it. Each thread
    // adds only to its own element of a vector that is never resized, so the counts need no lock.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        for (const auto& scan : scans) passed[static_cast<std::size_t>(t)] += scan->TestScanAgainstFilter(helper);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Two of the four scans pass in each of 200 rounds, which makes 400 per thread. The counts are
  // read only after every thread has been joined.
  for (const int count : passed) EXPECT_EQ(count, 400);
  // One reaction after all the parallel calls shows that preparation did not append the list more
  // than once.
  EXPECT_EQ(scans[0]->Reactions().size(), 1u);
}

// An empty list of names places no restriction on the scan. Otherwise one equal entry is enough,
// and the comparison is case-sensitive, so "Caffeine" does not select "caffeine".
TEST(ScanEventHelperTest, NamesSelectByCompound) {
  auto scan = Scan();
  scan->SetName("caffeine");
  ScanEventHelper helper(scan, -1);
  EXPECT_TRUE(helper.TestScanAgainstNames({}));
  EXPECT_TRUE(helper.TestScanAgainstNames({"", "caffeine"}));
  EXPECT_FALSE(helper.TestScanAgainstNames({"Caffeine"}));
  EXPECT_FALSE(helper.TestScanAgainstNames({"", ""}));
  EXPECT_FALSE(ScanEventHelper(Scan(), -1).TestScanAgainstNames({""}));
}

// The filter has no rules and would let any real scan through, so these failures come from the
// missing event or base filter itself. Construction from null is allowed; only the verdict is
// false.
TEST(ScanEventHelperTest, MissingEventPassesNothing) {
  ScanFilterHelper helper(std::make_shared<InMemoryScanFilter>(), false, 2);
  EXPECT_FALSE(ScanEventHelper(nullptr, -1).TestScanAgainstFilter(helper));
  EXPECT_FALSE(ScanEventHelper(std::shared_ptr<Interfaces::IScanFilter>()).TestScan(helper));
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
