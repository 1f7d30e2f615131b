/*
 * Decides whether a scan event, or a scan filter standing in for one, is accepted by a given
 * filter. A first test copies the base's order, multiplex state, reactions and mass ranges into
 * cached members, and the later tests read those. The filter helper supplies an ordered list of
 * rules; each is checked in turn, the first failure ends the test, and mass ranges are compared
 * last. A meta filter rule cuts this short and gives the verdict itself. Verdicts for fixed events
 * can be remembered in the filter helper by segment and event number, so repeated scans of one
 * event skip the comparison.
 */
#include "data/events/ScanEventHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/events/MetaFilterExtensions.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

using FilterEnums::TriState;
using Interfaces::FilterRule;

// The bound is inclusive, so a difference equal to the tolerance still matches. A NaN on either
// side makes the comparison false and therefore never matches.
bool Within(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Number of voltage values that a value type calls for.
template <typename VoltageType>
int VoltageCount(VoltageType type, int massRangeCount) {
  // Types outside the three cases give 0, so the callers' loops compare no voltages and accept.
  // SIM takes one voltage per mass range: three ranges call for three values.
  switch (type) {
    case VoltageType::SingleValue:
      return 1;
    case VoltageType::Ramp:
      return 2;
    case VoltageType::SIM:
      return massRangeCount;
    default:
      return 0;
  }
}

}  // namespace

// The pointer is copied into baseEvent_ and then moved into scanEvent_. Members are initialised in
// declaration order, not in the order written here, so baseEvent_ has to be declared before
// scanEvent_ or it would copy an emptied pointer.
ScanEventHelper::ScanEventHelper(std::shared_ptr<Interfaces::IScanEvent> scanEvent,
                                 std::int32_t scanTypeIndex)
    : baseEvent_(scanEvent), scanEvent_(std::move(scanEvent)), scanTypeIndex_(scanTypeIndex) {
  // The index packs the segment into the high 16 bits and the event into the low 16: 0x00010003
  // gives segment 1, event 3. An index of -1 means no index and yields no usable numbers, which is
  // why isFixed_ excludes it.
  scanSegmentNumber_ = scanTypeIndex >> 16;
  scanEventNumber_ = scanTypeIndex & 0xFFFF;
  if (scanEvent_) {
    dependent_ = scanEvent_->Dependent();
    dependentOn_ = dependent_ == TriState::On;
    // Only a fixed event may have its verdict stored under its segment and event numbers.
    // Dependent and custom events are left out, so they are compared afresh for each scan. A
    // dependent state other than On still counts as fixed.
    isFixed_ = scanTypeIndex != -1 && !dependentOn_ && !scanEvent_->IsCustom();
  }
}

// The filter becomes the base that other filters are tested against. createdFromFilter_ switches
// several rules to a stricter reading, and isFixed_ is not set here, so history is meant for
// events alone.
ScanEventHelper::ScanEventHelper(std::shared_ptr<Interfaces::IScanFilter> filter)
    : baseEvent_(filter), createdFromFilter_(true), scanFilter_(std::move(filter)) {
  if (scanFilter_) {
    dependent_ = scanFilter_->Dependent();
    dependentOn_ = dependent_ == TriState::On;
  }
}

std::shared_ptr<ScanEventHelper> ScanEventHelper::ScanEventHelperFactory(
    std::shared_ptr<Interfaces::IScanEvent> scanEvent, std::int32_t scanTypeIndex) {
  return std::make_shared<ScanEventHelper>(std::move(scanEvent), scanTypeIndex);
}

std::shared_ptr<ScanEventHelper> ScanEventHelper::ScanEventHelperFactory(
    std::shared_ptr<Interfaces::IScanFilter> filter) {
  return std::make_shared<ScanEventHelper>(std::move(filter));
}

// Fills the cached members once, even when several threads test the same helper. It dereferences
// baseEvent_ without a check, so callers must rule out null first.
void ScanEventHelper::Prepare() const {
  std::call_once(prepared_, [this] {
    const Interfaces::IScanEventBase& base = *baseEvent_;
    dependentOff_ = dependent_ == TriState::Off;
    orderType_ = static_cast<int>(base.MSOrder());
    specificOrder_ = base.MSOrder() != FilterEnums::MSOrderType::Any;
    multiplex_ = base.Multiplex();
    multiplexNotOff_ = multiplex_ != TriState::Off;
    multiplexIsOn_ = multiplex_ == TriState::On;
    // Negative counts are treated as zero, since converting one to size_t for reserve would ask
    // for an enormous allocation.
    const int count = base.MassCount() > 0 ? base.MassCount() : 0;
    // The lists are built in locals and moved into the members at the end. If a call throws,
    // call_once lets the next caller run the block again, and that run starts from empty lists
    // instead of appending to half-filled ones.
    std::vector<std::shared_ptr<IReaction>> reactions;
    std::vector<ReactionFacts> facts;
    reactions.reserve(static_cast<std::size_t>(count));
    facts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      reactions.push_back(base.GetReaction(i));
      // facts_ stays parallel to reactions_: entry i of both describes the same reaction, and
      // reactionCount_ is the length of each.
      facts.push_back(ReactionFacts::Of(reactions.back().get()));
    }
    const int rangeCount = base.MassRangeCount() > 0 ? base.MassRangeCount() : 0;
    std::vector<Range> ranges;
    ranges.reserve(static_cast<std::size_t>(rangeCount));
    for (int i = 0; i < rangeCount; ++i) ranges.push_back(base.GetMassRange(i));
    reactions_ = std::move(reactions);
    facts_ = std::move(facts);
    massRanges_ = std::move(ranges);
    reactionCount_ = count;
    singleReaction_ = count == 1;
  });
}

// With no base event the list is empty; otherwise the first call triggers the preparation. The
// reference stays valid as long as this helper lives.
const std::vector<std::shared_ptr<IReaction>>& ScanEventHelper::Reactions() const {
  if (baseEvent_) Prepare();
  return reactions_;
}

// Looks up an earlier verdict before doing the full comparison, and records a new one after it.
// The history belongs to the filter helper, so it holds for that one filter only.
bool ScanEventHelper::TestScanAgainstFilter(const ScanFilterHelper& filterHelper) const {
  if (isFixed_ && filterHelper.KeepMatchedEventHistory()) {
    switch (filterHelper.IsTestedAgainst(scanSegmentNumber_, scanEventNumber_)) {
      case EventTested::TestedAndPassed:
        return true;
      case EventTested::TestedAndFailed:
        return false;
      // Nothing is recorded yet, so control leaves the switch and runs the real test.
      case EventTested::EventNotTested:
        break;
    }
    const bool passed = TestScan(filterHelper);
    filterHelper.AddMatchResult(passed, scanSegmentNumber_, scanEventNumber_);
    return passed;
  }
  return TestScan(filterHelper);
}

bool ScanEventHelper::TestScanAgainstNames(const std::vector<std::string>& names) const {
  // An empty list sets no restriction and accepts every scan, even one without a base event.
  if (names.empty()) return true;
  const std::string name = baseEvent_ ? baseEvent_->Name() : std::string();
  for (const auto& entry : names) {
    // Empty entries are skipped, so an event without a name cannot match by accident. If the list
    // holds nothing but empty entries, the result is false.
    if (!entry.empty() && entry == name) return true;
  }
  return false;
}

bool ScanEventHelper::TestScan(const ScanFilterHelper& filterHelper) const {
  // This check guards the unchecked dereferences in Prepare and in all the rule tests below.
  if (!baseEvent_) return false;
  Prepare();
  for (const FilterRule rule : filterHelper.Rules()) {
    // Returning here means that rules listed after the meta filter, and the mass ranges, are not
    // looked at. Rules listed before it must already have passed, so the order of Rules() affects
    // the result.
    if (rule == FilterRule::MetaFilter) return TestMetaFilter(filterHelper);
    if (!TestRule(filterHelper, rule)) return false;
  }
  return TestMassRanges(filterHelper);
}

// Compares asymmetrically when the base is itself a filter: a wanted On needs a base that is On,
// while a wanted Off rejects only On. For a real event, Any on either side matches. So a wanted On
// against a base of Any differs for a filter base but not for an event.
bool ScanEventHelper::DifferentTriState(TriState filterState, TriState baseState) const {
  if (createdFromFilter_) {
    switch (filterState) {
      case TriState::On:
        return baseState != TriState::On;
      case TriState::Off:
        return baseState == TriState::On;
      default:
        return false;
    }
  }
  return filterState != TriState::Any && baseState != TriState::Any && filterState != baseState;
}

bool ScanEventHelper::TestRule(const ScanFilterHelper& helper, FilterRule rule) const {
  const Interfaces::IScanFilter& f = *helper.Filter();
  const Interfaces::IScanEventBase& b = *baseEvent_;
  auto same = [this](TriState filterState, TriState baseState) {
    return !DifferentTriState(filterState, baseState);
  };
  switch (rule) {
    case FilterRule::DependentOn:
      // An event whose dependent state is undetermined passes both this rule and DependentOff. A
      // filter base must say On explicitly to pass here.
      return createdFromFilter_ ? dependent_ == TriState::On : dependent_ != TriState::Off;
    case FilterRule::DependentOff:
      return dependent_ != TriState::On;
    case FilterRule::SupplementalActivation:
      return same(f.SupplementalActivation(), b.SupplementalActivation());
    case FilterRule::MultiStateActivation:
      return same(f.MultiStateActivation(), b.MultiStateActivation());
    case FilterRule::Wideband:
      return same(f.Wideband(), b.Wideband());
    case FilterRule::Corona:
      return same(f.Corona(), b.Corona());
    case FilterRule::Lock:
      return same(f.Lock(), b.Lock());
    case FilterRule::Ultra:
      return same(f.Ultra(), b.Ultra());
    case FilterRule::Enhanced:
      return same(f.Enhanced(), b.Enhanced());
    case FilterRule::ParamA:
      return same(f.ParamA(), b.ParamA());
    case FilterRule::ParamB:
      return same(f.ParamB(), b.ParamB());
    case FilterRule::ParamF:
      return same(f.ParamF(), b.ParamF());
    case FilterRule::MultiNotch:
      return same(f.MultiNotch(), b.MultiNotch());
    case FilterRule::ParamV:
      return same(f.ParamV(), b.ParamV());
    case FilterRule::ParamR:
      return same(f.ParamR(), b.ParamR());
    case FilterRule::PhotoIonization:
      return same(f.PhotoIonization(), b.PhotoIonization());
    case FilterRule::SourceFragmentation:
      return same(f.SourceFragmentation(), b.SourceFragmentation());
    case FilterRule::CompensationVoltage:
      return same(f.CompensationVoltage(), b.CompensationVoltage());
    case FilterRule::TurboScan:
      return same(f.TurboScan(), b.TurboScan());
    case FilterRule::Polarity:
      // From here to the sector scan rule only the base's Any is a wildcard. The filter's own
      // value gets no such treatment and must equal a specific base value.
      return b.Polarity() == FilterEnums::PolarityType::Any || f.Polarity() == b.Polarity();
    case FilterRule::ScanData:
      return b.ScanData() == FilterEnums::ScanDataType::Any || f.ScanData() == b.ScanData();
    case FilterRule::IonizationMode:
      return b.IonizationMode() == FilterEnums::IonizationModeType::Any ||
             f.IonizationMode() == b.IonizationMode();
    case FilterRule::FieldFreeRegion:
      return b.FieldFreeRegion() == FilterEnums::FieldFreeRegionType::Any ||
             f.FieldFreeRegion() == b.FieldFreeRegion();
    case FilterRule::MassAnalyzerType:
      return b.MassAnalyzer() == FilterEnums::MassAnalyzerType::Any ||
             f.MassAnalyzer() == b.MassAnalyzer();
    case FilterRule::SectorScan:
      return b.SectorScan() == FilterEnums::SectorScanType::Any || f.SectorScan() == b.SectorScan();
    case FilterRule::ScanMode: {
      using FilterEnums::ScanModeType;
      const ScanModeType base = b.ScanMode();
      if (base == ScanModeType::Any || base == f.ScanMode()) return true;
      // A Full filter also accepts Q1Ms and Q3Ms bases. The reverse does not hold: a Q1Ms filter
      // rejects a Full base.
      return f.ScanMode() == ScanModeType::Full &&
             (base == ScanModeType::Q1Ms || base == ScanModeType::Q3Ms);
    }
    case FilterRule::ScanTypeIndex: {
      const std::int64_t base = b.ScanTypeIndex();
      // A base index of -1 carries no position, so it matches whatever index the filter asks for.
      return base == -1 || base == f.ScanTypeIndex();
    }
    case FilterRule::Detector:
      if (b.Detector() == FilterEnums::DetectorType::Any) return true;
      // The numeric value is compared only after the states agree, so a differing state fails
      // whatever the values are.
      return f.Detector() == b.Detector() &&
             Within(f.DetectorValue(), b.DetectorValue(), FilterEnergyTolerance);
    case FilterRule::MultiplePhotonDissociation:
      if (b.MultiplePhotonDissociation() == TriState::Any) return true;
      return f.MultiplePhotonDissociation() == b.MultiplePhotonDissociation() &&
             Within(f.MultiplePhotonDissociationValue(), b.MultiplePhotonDissociationValue(),
                    FilterEnergyTolerance);
    case FilterRule::ElectronCaptureDissociation:
      // Any on either side is accepted here, whereas the multiple photon rule above accepts it
      // from the base alone.
      if (b.ElectronCaptureDissociation() == TriState::Any ||
          f.ElectronCaptureDissociation() == TriState::Any) {
        return true;
      }
      return f.ElectronCaptureDissociation() == b.ElectronCaptureDissociation() &&
             Within(f.ElectronCaptureDissociationValue(), b.ElectronCaptureDissociationValue(),
                    FilterEnergyTolerance);
    case FilterRule::SourceFragmentationType:
      return TestSourceFragmentationType(helper);
    case FilterRule::CompensationVoltType:
      return TestCompensationVoltType(helper);
    case FilterRule::Multiplex: {
      const TriState filterState = f.Multiplex();
      if (DifferentTriState(filterState, multiplex_)) return false;
      // IsMultiplex is asked separately from the filter's stated multiplex flag, so a filter that
      // leaves the flag at Any can still be refused by a base that is Off.
      if (helper.IsMultiplex() && multiplex_ == TriState::Off) return false;
      if (multiplexIsOn_ && filterState == TriState::Off) return false;
      // A multiplex filter accepts only bases whose order value lies from 0 to 2.
      if (helper.IsMultiplex() && (orderType_ < 0 || orderType_ > 2)) return false;
      return true;
    }
    case FilterRule::MsOrder:
      // A base of unspecified order passes at once, without a look at its precursors. Otherwise
      // the orders must be equal, and any order but Ms goes on to the precursor masses.
      if (!specificOrder_) return true;
      if (orderType_ != static_cast<int>(helper.MsOrder())) return false;
      return helper.MsOrder() == FilterEnums::MSOrderType::Ms || TestParentMasses(helper);
    case FilterRule::AccurateMass:
      return TestAccurateMass(helper);
    case FilterRule::MetaFilter:
      return TestMetaFilter(helper);
    default:
      return TestLetter(helper, rule);
  }
}

bool ScanEventHelper::TestLetter(const ScanFilterHelper& helper, FilterRule rule) const {
  bool upper = false;
  const int mask = ScanFilterHelper::LetterMask(rule, upper);
  // A zero mask means the rule stands for no letter. Because TestRule sends its unlisted rules
  // here, such rules pass.
  if (mask == 0) return true;
  TriState baseState = TriState::Any;
  if (createdFromFilter_) {
    baseState = ScanFilterHelper::LetterState(*scanFilter_, mask, upper);
  } else {
    const Interfaces::IScanEventExtended* extensions = baseEvent_->GetExtensions();
    // An event without extensions has no letter states to contradict the filter, so it passes.
    if (extensions == nullptr) return true;
    baseState = upper
                    ? extensions->GetUpperCaseFlag(static_cast<Interfaces::UpperCaseFilterFlags>(mask))
                    : extensions->GetLowerCaseFlag(static_cast<Interfaces::LowerCaseFilterFlags>(mask));
  }
  return !DifferentTriState(helper.FilterLetterState(mask, upper), baseState);
}

bool ScanEventHelper::TestAccurateMass(const ScanFilterHelper& helper) const {
  using Interfaces::FilterAccurateMass;
  const FilterAccurateMass filter = helper.Filter()->AccurateMass();
  if (createdFromFilter_) {
    switch (scanFilter_->AccurateMass()) {
      case FilterAccurateMass::Off:
        return filter == FilterAccurateMass::Off;
      case FilterAccurateMass::Internal:
        return filter == FilterAccurateMass::On || filter == FilterAccurateMass::Internal;
      // A filter set to On accepts both internal and external calibration, while Internal and
      // External accept only their own kind. The event branch below follows the same pairing.
      case FilterAccurateMass::External:
        return filter == FilterAccurateMass::On || filter == FilterAccurateMass::External;
      default:
        return false;
    }
  }
  switch (scanEvent_->AccurateMass()) {
    case FilterEnums::EventAccurateMass::Off:
      return filter == FilterAccurateMass::Off;
    case FilterEnums::EventAccurateMass::Internal:
      return filter == FilterAccurateMass::On || filter == FilterAccurateMass::Internal;
    case FilterEnums::EventAccurateMass::External:
      return filter == FilterAccurateMass::On || filter == FilterAccurateMass::External;
  }
  return false;
}

bool ScanEventHelper::TestMetaFilter(const ScanFilterHelper& helper) const {
  using FilterEnums::ActivationType;
  const auto meta = helper.Filter()->MetaFilters();
  const int m = static_cast<int>(meta);
  // Meta filters need an order above 1, so plain MS scans fail whatever bits are set.
  if (orderType_ <= 1) return false;
  static constexpr struct {
    int bit;
    ActivationType activation;
  } kActivations[] = {
      {static_cast<int>(Interfaces::MetaFilterType::Hcd),
       ActivationType::HigherEnergyCollisionalDissociation},
      {static_cast<int>(Interfaces::MetaFilterType::Etd),
       ActivationType::ElectronTransferDissociation},
      {static_cast<int>(Interfaces::MetaFilterType::Cid),
       ActivationType::CollisionInducedDissociation},
      {static_cast<int>(Interfaces::MetaFilterType::Uvpd),
       ActivationType::UltraVioletPhotoDissociation},
      {static_cast<int>(Interfaces::MetaFilterType::Eid),
       ActivationType::ElectronInducedDissociation},
  };
  bool anyActivationBit = false;
  bool found = false;
  // The activation bits are alternatives: one reaction with any requested activation is enough.
  // With both Hcd and Etd set, a scan holding only an ETD reaction passes this step.
  for (const auto& entry : kActivations) {
    if ((m & entry.bit) == 0) continue;
    anyActivationBit = true;
    for (const auto& reaction : facts_) {
      if (reaction.activation == entry.activation) {
        found = true;
        break;
      }
    }
  }
  // Without the Msn bit the activations alone decide, so if no activation bit is set either, the
  // result is false.
  if ((m & static_cast<int>(Interfaces::MetaFilterType::Msn)) == 0) return found;
  if ((m & static_cast<int>(Interfaces::MetaFilterType::MsndMask)) != 0 && !dependentOn_) {
    return false;
  }
  const int n = Interfaces::MetaFilterExtensions::MSnCount(meta);
  // A count of 2 or less adds no demand on order. With n = 3, an order 2 scan fails even if its
  // activation matched, while an order 4 scan passes when its activation matched or none was asked
  // for.
  if (n <= 2 || orderType_ >= n) return anyActivationBit ? found : true;
  return false;
}

double ScanEventHelper::PrecursorToleranceFor(const ScanFilterHelper& helper,
                                              double otherwise) const {
  // The fixed 0.2 applies if either side is dependent, and equals half of the 0.4 resolution that
  // TestMassRanges uses in the same situation.
  if (helper.IsAccurateResolution() && (helper.IsDependent() || dependentOn_)) return 0.2;
  return otherwise;
}

bool ScanEventHelper::TestParentMasses(const ScanFilterHelper& helper) const {
  const TriState filterMultiplex = helper.Filter()->Multiplex();
  // The multiplexed comparison is used when the filter helper is multiplex and the base is not
  // Off, or when the base is On and the filter does not say Off.
  if ((multiplexNotOff_ && helper.IsMultiplex()) ||
      (multiplexIsOn_ && filterMultiplex != TriState::Off)) {
    return !helper.HasMasses() || TestMultiplexedPrecursors(helper);
  }
  if (!helper.HasMasses()) return true;
  const int precursors = helper.MultiActivationCorrectedMassCount();
  // The base needs at least as many reactions as the filter has precursors, where several
  // activations of one precursor count once.
  if (reactionCount_ < precursors) return false;
  for (int a = 0; a < precursors; ++a) {
    if (!TestPrecursor(helper, a)) return false;
  }
  return true;
}

// Compares only the first entry of each list, and front() on an empty list is undefined, so it may
// be called only when both sides have an entry. Activation is not checked, so passing here does
// not replace the full test. Energies count only if both are valid.
bool ScanEventHelper::FastPrecursorCheck(const ScanFilterHelper& helper, double tolerance) const {
  const ReactionFacts& filter = helper.FilterReactions().front();
  const ReactionFacts& base = facts_.front();
  if (!Within(filter.mass, base.mass, tolerance)) return false;
  return !(filter.energyValid && base.energyValid) ||
         Within(filter.energy, base.energy, FilterEnergyTolerance);
}

// Matches one filter precursor with all its further activations against the base reaction at
// baseIndex and the further activations that follow it. Each wanted activation is searched from
// baseIndex again, so their order within the group does not matter. The returned index is where
// the caller continues: past the group on success, at the unmatched entry on failure.
ScanEventHelper::GroupResult ScanEventHelper::TestGroup(const ScanFilterHelper& helper,
                                                        int filterIndex, int baseIndex) const {
  const auto& filter = helper.FilterReactions();
  const int filterCount = static_cast<int>(filter.size());
  int i = filterIndex;
  for (;;) {
    const ReactionFacts& wanted = filter[static_cast<std::size_t>(i)];
    if (wanted.activation == FilterEnums::ActivationType::Any) {
      return {i == filterIndex ? GroupOutcome::AnyActivation : GroupOutcome::Passed, i};
    }
    bool activationOk = false;
    bool energyOk = false;
    for (int k = baseIndex; k < reactionCount_; ++k) {
      const ReactionFacts& base = facts_[static_cast<std::size_t>(k)];
      // A reaction without the further-activation mark begins the next precursor, so its
      // activation must not count for this one.
      if (k > baseIndex && !base.furtherActivation) break;
      if (base.activation == wanted.activation) {
        if (wanted.energyValid && base.energyValid &&
            Within(wanted.energy, base.energy, FilterEnergyTolerance)) {
          activationOk = energyOk = true;
        } else if (wanted.energyValid) {
          activationOk = true;
          // A base without a valid energy cannot contradict the filter and is accepted. If both
          // are valid but differ, energyOk stays false and the search goes on, since a later
          // reaction may have the same activation at the wanted energy.
          energyOk = !base.energyValid;
        } else {
          activationOk = energyOk = true;
        }
      }
      if (activationOk && energyOk) break;
    }
    if (!(activationOk && energyOk)) return {GroupOutcome::Failed, i};
    ++i;
    if (i >= filterCount || !filter[static_cast<std::size_t>(i)].furtherActivation) {
      return {GroupOutcome::Passed, i};
    }
  }
}

// Walks the base reactions once while i advances through the filter entries, and the last mass
// match decides the flags.
bool ScanEventHelper::TestPrecursor(const ScanFilterHelper& helper, int precursorIndex) const {
  const double tolerance = PrecursorToleranceFor(helper, helper.PrecursorTolerance());
  if (helper.IsSingleActivation() && singleReaction_ && !FastPrecursorCheck(helper, tolerance)) {
    return false;
  }
  const auto& filter = helper.FilterReactions();
  const int filterCount = static_cast<int>(filter.size());
  int i = helper.PrecursorStart(precursorIndex);
  bool massFound = false;
  bool activationOk = false;
  bool energyOk = false;
  bool groupOk = true;
  for (int j = 0; j < reactionCount_ && i < filterCount; ++j) {
    if (!Within(filter[static_cast<std::size_t>(i)].mass, facts_[static_cast<std::size_t>(j)].mass,
                tolerance)) {
      continue;
    }
    massFound = true;
    const GroupResult result = TestGroup(helper, i, j);
    switch (result.outcome) {
      case GroupOutcome::AnyActivation:
        activationOk = energyOk = true;
        break;
      case GroupOutcome::Passed:
        activationOk = energyOk = groupOk = true;
        break;
      case GroupOutcome::Failed:
        activationOk = energyOk = false;
        groupOk = false;
        break;
    }
    // After a failure i rests on the unmatched entry, so a later reaction can supply it. For a
    // filter of 500 CID plus a further HCD, and a base of two separate 500 reactions, CID then
    // HCD, the first reaction fails at entry 1 and the second matches it, so the precursor passes.
    i = result.next;
  }
  return massFound && activationOk && energyOk && groupOk;
}

// Looks for each filter precursor among all base reactions, starting from the first each time. The
// order of the precursors therefore does not matter, and one base reaction may serve two of them.
bool ScanEventHelper::TestMultiplexedPrecursors(const ScanFilterHelper& helper) const {
  const double tolerance = PrecursorToleranceFor(helper, helper.MassResolution() * 0.5);
  if (!helper.IsMultiplex()) {
    const int order = static_cast<int>(helper.MsOrder());
    if (order < 0 || order > 2) return false;
  }
  if (helper.IsSingleActivation() && singleReaction_ && !FastPrecursorCheck(helper, tolerance)) {
    return false;
  }
  const auto& filter = helper.FilterReactions();
  for (int p = 0; p < helper.MultiActivationCorrectedMassCount(); ++p) {
    const int start = helper.PrecursorStart(p);
    bool found = false;
    for (int k = 0; k < reactionCount_ && !found; ++k) {
      found = Within(filter[static_cast<std::size_t>(start)].mass,
                     facts_[static_cast<std::size_t>(k)].mass, tolerance) &&
              TestGroup(helper, start, k).outcome != GroupOutcome::Failed;
    }
    if (!found) return false;
  }
  return true;
}

// Source-fragmentation and compensation voltages share one list in the base. The split works out
// which part belongs to which, from the states, the value types and the list length.
VoltageListSplit ScanEventHelper::BaseVoltages() const {
  const Interfaces::IScanEventBase& b = *baseEvent_;
  const int count = b.SourceFragmentationInfoCount();
  return VoltageListSplit::Of(b.SourceFragmentation(), b.SourceFragmentationType(), b.CompensationVoltage(),
                              b.CompensationVoltType(), static_cast<std::size_t>(std::max(count, 0)));
}

bool ScanEventHelper::TestSourceFragmentationType(const ScanFilterHelper& helper) const {
  using FilterEnums::SourceFragmentationValueType;
  const Interfaces::IScanFilter& f = *helper.Filter();
  const Interfaces::IScanEventBase& b = *baseEvent_;
  const SourceFragmentationValueType filterType = f.SourceFragmentationType();
  const SourceFragmentationValueType baseType = b.SourceFragmentationType();
  // A filter without values (the filter of a scan whose list had no room for them) asks
  // only for the state, as its text "sid" does once read back.
  if (filterType == SourceFragmentationValueType::NoValue) return true;
  if (baseType != SourceFragmentationValueType::Any && filterType != baseType) return false;
  const int count = VoltageCount(filterType, f.MassRangeCount());
  const std::vector<FilterEnums::EnergyType> valid = f.SourceFragmentationInfoValid();
  // The base's values are found by the rule that splits its list, as the filter's were.
  const VoltageListSplit base = BaseVoltages();
  const int filterCount = f.SourceFragmentationValueCount();
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // A value is compared only if the filter marks it valid and both sides have an entry for it;
    // otherwise the position is skipped, which accepts it. A Ramp filter against a base with a
    // single value thus compares the first voltage only.
    if (at >= valid.size() || valid[at] != FilterEnums::EnergyType::Valid || at >= base.SourceFragmentation.Count ||
        i >= filterCount) {
      continue;
    }
    const auto baseIndex = static_cast<int>(base.IndexOf(base.SourceFragmentation, at));
    if (!Within(f.SourceFragmentationValue(i), b.GetSourceFragmentationInfo(baseIndex), FilterEnergyTolerance)) {
      return false;
    }
  }
  return true;
}

bool ScanEventHelper::TestCompensationVoltType(const ScanFilterHelper& helper) const {
  using FilterEnums::CompensationVoltageType;
  const Interfaces::IScanFilter& f = *helper.Filter();
  const Interfaces::IScanEventBase& b = *baseEvent_;
  const CompensationVoltageType filterType = f.CompensationVoltType();
  const CompensationVoltageType baseType = b.CompensationVoltType();
  if (filterType == CompensationVoltageType::NoValue) return true;
  if (baseType != CompensationVoltageType::Any && filterType != baseType) return false;
  const int count = VoltageCount(filterType, f.MassRangeCount());
  const VoltageListSplit base = BaseVoltages();
  const int filterCount = f.CompensationVoltageCount();
  // The filter's validity entries of its compensation voltages follow its source-fragmentation
  // ones; a range that gave no voltage accepts any.
  const std::vector<FilterEnums::EnergyType> valid = f.SourceFragmentationInfoValid();
  const auto validFirst = static_cast<std::size_t>(std::max(f.SourceFragmentationValueCount(), 0));
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // The base's voltages start where the split puts them and run as far as its list goes,
    // whatever its own state says.
    if ((at >= base.CompensationVoltage.Count && base.CompensationVoltage.Start + at >= base.ListLength) ||
        i >= filterCount) {
      continue;
    }
    // With two source-fragmentation values, the validity of compensation voltage 0 sits at index
    // 2. A position past the end of the validity list is compared, unlike in the
    // source-fragmentation test, where it is skipped.
    if (validFirst + at < valid.size() && valid[validFirst + at] != FilterEnums::EnergyType::Valid) continue;
    const auto baseIndex = static_cast<int>(base.IndexOf(base.CompensationVoltage, at));
    if (!Within(f.CompensationVoltageValue(i), b.GetSourceFragmentationInfo(baseIndex), FilterEnergyTolerance)) {
      return false;
    }
  }
  return true;
}

bool ScanEventHelper::TestMassRanges(const ScanFilterHelper& helper) const {
  const auto& filter = helper.FilterMassRanges();
  if (filter.empty()) return true;
  double resolution = helper.MassResolution();
  if (helper.IsAccurateResolution()) {
    // The factor 1.001 widens the limit slightly, so edges that differ by just half the resolution
    // are not lost to rounding. A resolution of 0.5 gives a tolerance of 0.25025.
    resolution = (helper.IsDependent() || dependentOn_) ? 0.4 : helper.MassResolution() * 1.001;
  }
  const double tolerance = resolution * 0.5;
  // With equal counts the ranges are paired by position and both edges must agree, so the same
  // ranges in another order fail.
  if (filter.size() == massRanges_.size()) {
    for (std::size_t i = 0; i < filter.size(); ++i) {
      if (!Within(filter[i].Low(), massRanges_[i].Low(), tolerance) ||
          !Within(filter[i].High(), massRanges_[i].High(), tolerance)) {
        return false;
      }
    }
    return true;
  }
  // With unequal counts each wanted range needs just one base range sharing its low or its high
  // edge. A wanted 100-200 is met by 100-900 here, though that pair would fail in the equal-count
  // comparison. Extra base ranges are ignored, and a base without ranges fails.
  for (const Range& wanted : filter) {
    bool found = false;
    for (const Range& base : massRanges_) {
      if (Within(wanted.Low(), base.Low(), tolerance) ||
          Within(wanted.High(), base.High(), tolerance)) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace VelmorPexton::Corvane::Data::Business
