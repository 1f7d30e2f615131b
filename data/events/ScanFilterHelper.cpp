/*
 * Reads a filter's constraints once, at construction, so that matching can work from plain values.
 * The constructor copies reactions and mass ranges, marks where each precursor starts, has
 * BuildRules list the constrained attributes and then sets the tolerances. LetterMask turns a
 * letter rule from that list back into flag bits, and FilterLetterState gives the state the filter
 * wants for those bits, asking the filter itself rather than a copy. The result cache is separate
 * and starts empty: until InitializeAvailableEvents has sized it, AddMatchResult records nothing
 * and IsTestedAgainst answers EventNotTested.
 */
#include "data/events/ScanFilterHelper.h"

#include <array>
#include <cmath>
#include <utility>

#include "base/Exceptions.h"
#include "data/events/IScanFilterPlus.h"
#include "data/events/LowerCaseFilterFlags.h"
#include "data/events/UpperCaseFilterFlags.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

using Interfaces::FilterRule;
using FilterEnums::TriState;

// Position is meaningful: entry i belongs to the rule numbered LowerE + i, so the lower-case
// letter rules in FilterRule must be consecutive and in this same order. LowerH, at index 2, pairs
// with rule LowerE + 2. Reordering one side alone would make a rule test another letter.
constexpr std::array<Interfaces::LowerCaseFilterFlags, 14> kLowerLetters{
    Interfaces::LowerCaseFilterFlags::LowerE, Interfaces::LowerCaseFilterFlags::LowerG,
    Interfaces::LowerCaseFilterFlags::LowerH, Interfaces::LowerCaseFilterFlags::LowerI,
    Interfaces::LowerCaseFilterFlags::LowerJ, Interfaces::LowerCaseFilterFlags::LowerK,
    Interfaces::LowerCaseFilterFlags::LowerL, Interfaces::LowerCaseFilterFlags::LowerM,
    Interfaces::LowerCaseFilterFlags::LowerN, Interfaces::LowerCaseFilterFlags::LowerO,
    Interfaces::LowerCaseFilterFlags::LowerQ, Interfaces::LowerCaseFilterFlags::LowerS,
    Interfaces::LowerCaseFilterFlags::LowerX, Interfaces::LowerCaseFilterFlags::LowerY};

// Paired by position in the same way, counting from FilterRule::UpperA.
constexpr std::array<Interfaces::UpperCaseFilterFlags, 21> kUpperLetters{
    Interfaces::UpperCaseFilterFlags::UpperA, Interfaces::UpperCaseFilterFlags::UpperB,
    Interfaces::UpperCaseFilterFlags::UpperF, Interfaces::UpperCaseFilterFlags::UpperG,
    Interfaces::UpperCaseFilterFlags::UpperH, Interfaces::UpperCaseFilterFlags::UpperI,
    Interfaces::UpperCaseFilterFlags::UpperJ, Interfaces::UpperCaseFilterFlags::UpperK,
    Interfaces::UpperCaseFilterFlags::UpperL, Interfaces::UpperCaseFilterFlags::UpperM,
    Interfaces::UpperCaseFilterFlags::UpperN, Interfaces::UpperCaseFilterFlags::UpperO,
    Interfaces::UpperCaseFilterFlags::UpperQ, Interfaces::UpperCaseFilterFlags::UpperR,
    Interfaces::UpperCaseFilterFlags::UpperS, Interfaces::UpperCaseFilterFlags::UpperT,
    Interfaces::UpperCaseFilterFlags::UpperU, Interfaces::UpperCaseFilterFlags::UpperV,
    Interfaces::UpperCaseFilterFlags::UpperW, Interfaces::UpperCaseFilterFlags::UpperX,
    Interfaces::UpperCaseFilterFlags::UpperY};

constexpr int kFirstLowerRule = static_cast<int>(FilterRule::LowerE);
constexpr int kFirstUpperRule = static_cast<int>(FilterRule::UpperA);

// The steps are tenfold up to precision 4 (0.0001), but precision 5 gives 0.00005, half of the
// step before. The range check comes first because operator[] does no checking of its own.
double ResolutionForPrecision(int precision) {
  static constexpr std::array<double, 6> kResolution{1.0, 0.1, 0.01, 0.001, 0.0001, 0.00005};
  if (precision < 0 || precision >= static_cast<int>(kResolution.size())) return 0.001;
  return kResolution[static_cast<std::size_t>(precision)];
}

}  // namespace

ScanFilterHelper::ReactionFacts ScanFilterHelper::ReactionFacts::Of(const IReaction* reaction) {
  ReactionFacts facts;
  if (reaction == nullptr) {
    // NaN compares false with every number, so a tolerance test of the form "difference <= limit"
    // fails. The other fields keep their defaults; as furtherActivation stays false, a missing
    // reaction still counts as the start of a precursor.
    facts.mass = std::nan("");
    return facts;
  }
  facts.mass = reaction->PrecursorMass();
  facts.energy = reaction->CollisionEnergy();
  facts.energyValid = reaction->CollisionEnergyValid();
  facts.activation = reaction->ActivationType();
  facts.furtherActivation = reaction->MultipleActivation();
  return facts;
}

ScanFilterHelper::ScanFilterHelper(std::shared_ptr<Interfaces::IScanFilter> filter,
                                   bool accurateResolution, int massPrecision)
    : filter_(std::move(filter)) {
  // Tests the member because the parameter has already been moved from. It must come before the
  // dereference on the next line.
  if (!filter_) throw ArgumentNullException("filter");
  const Interfaces::IScanFilter& f = *filter_;
  isDependent_ = f.Dependent() == TriState::On;
  // A negative count is treated as zero; cast to size_t it would become a huge number and make
  // reserve throw.
  const int count = f.MassCount() > 0 ? f.MassCount() : 0;
  reactions_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const ReactionFacts facts = ReactionFacts::Of(f.GetReaction(i).get());
    // A reaction flagged as further activation belongs to the precursor before it, so only
    // unflagged ones are recorded as starts. With flags false, true, false the starts are 0 and 2:
    // three reactions, two precursors.
    if (!facts.furtherActivation) precursorStarts_.push_back(i);
    reactions_.push_back(facts);
  }
  const int ranges = f.MassRangeCount() > 0 ? f.MassRangeCount() : 0;
  massRanges_.reserve(static_cast<std::size_t>(ranges));
  for (int i = 0; i < ranges; ++i) massRanges_.push_back(f.GetMassRange(i));

  hasMasses_ = count > 0;
  isMultiplex_ = f.Multiplex() == TriState::On;
  msOrder_ = f.MSOrder();
  // Anything other than plain Ms counts, including an order of Any.
  isSpecialOrder_ = msOrder_ != FilterEnums::MSOrderType::Ms;
  BuildRules();
  // Needs the reaction loop to have finished, since the corrected count is the number of precursor
  // starts found there.
  correctedMassCount_ = static_cast<int>(precursorStarts_.size());
  // True for exactly one reaction that is not a further activation. A lone flagged reaction gives
  // a corrected count of 0 and so false.
  isSingleActivation_ = count == correctedMassCount_ && count == 1;
  isAccurateResolution_ = accurateResolution;
  massPrecision_ = massPrecision;
  // In both branches the precursor tolerance is half the mass resolution: precision 2 gives 0.01
  // and 0.005, the defaults are 0.4 and 0.2.
  if (accurateResolution) {
    massResolution_ = ResolutionForPrecision(massPrecision);
    precursorTolerance_ = massResolution_ * 0.5;
  } else {
    massResolution_ = DefaultFilterMassResolution;
    precursorTolerance_ = DefaultPrecursorTolerance;
  }
}

// Appends to rules_ without clearing it, so it is meant to run once, from the constructor. The
// order of the calls below becomes the order of Rules(); moving a line changes when that attribute
// is tried.
void ScanFilterHelper::BuildRules() {
  const Interfaces::IScanFilter& f = *filter_;
  auto addIf = [this](bool condition, FilterRule rule) {
    if (condition) rules_.push_back(rule);
  };
  auto notAny = [](TriState state) { return state != TriState::Any; };

  addIf(static_cast<int>(f.MetaFilters()) != NoMetaFilter, FilterRule::MetaFilter);
  // Dependence has a separate rule for each definite state, so a matcher learns the wanted value
  // from the rule itself. At most one of the two is added, and neither for any other state.
  addIf(f.Dependent() == TriState::On, FilterRule::DependentOn);
  addIf(f.Dependent() == TriState::Off, FilterRule::DependentOff);
  addIf(f.MSOrder() != FilterEnums::MSOrderType::Any, FilterRule::MsOrder);
  addIf(notAny(f.SupplementalActivation()), FilterRule::SupplementalActivation);
  addIf(notAny(f.MultiStateActivation()), FilterRule::MultiStateActivation);
  addIf(notAny(f.Wideband()), FilterRule::Wideband);
  addIf(f.Polarity() != FilterEnums::PolarityType::Any, FilterRule::Polarity);
  addIf(f.ScanData() != FilterEnums::ScanDataType::Any, FilterRule::ScanData);
  addIf(f.IonizationMode() != FilterEnums::IonizationModeType::Any, FilterRule::IonizationMode);
  addIf(notAny(f.Corona()), FilterRule::Corona);
  addIf(notAny(f.Lock()), FilterRule::Lock);
  addIf(f.FieldFreeRegion() != FilterEnums::FieldFreeRegionType::Any,
        FilterRule::FieldFreeRegion);
  addIf(notAny(f.Ultra()), FilterRule::Ultra);
  addIf(notAny(f.Enhanced()), FilterRule::Enhanced);
  addIf(notAny(f.ParamA()), FilterRule::ParamA);
  addIf(notAny(f.ParamB()), FilterRule::ParamB);
  addIf(notAny(f.ParamF()), FilterRule::ParamF);
  addIf(notAny(f.MultiNotch()), FilterRule::MultiNotch);
  addIf(notAny(f.ParamR()), FilterRule::ParamR);
  addIf(notAny(f.ParamV()), FilterRule::ParamV);
  addIf(notAny(f.MultiplePhotonDissociation()), FilterRule::MultiplePhotonDissociation);
  addIf(notAny(f.ElectronCaptureDissociation()), FilterRule::ElectronCaptureDissociation);
  addIf(notAny(f.PhotoIonization()), FilterRule::PhotoIonization);
  addIf(notAny(f.SourceFragmentation()), FilterRule::SourceFragmentation);
  addIf(f.SourceFragmentationType() != FilterEnums::SourceFragmentationValueType::Any,
        FilterRule::SourceFragmentationType);
  addIf(notAny(f.CompensationVoltage()), FilterRule::CompensationVoltage);
  addIf(f.CompensationVoltType() != FilterEnums::CompensationVoltageType::Any,
        FilterRule::CompensationVoltType);
  // Unlike the enumerations tested against Any, this one names the two values that constrain; any
  // other detector value adds no rule.
  addIf(f.Detector() == FilterEnums::DetectorType::Valid ||
            f.Detector() == FilterEnums::DetectorType::NotValid,
        FilterRule::Detector);
  addIf(f.MassAnalyzer() != FilterEnums::MassAnalyzerType::Any, FilterRule::MassAnalyzerType);
  addIf(f.SectorScan() != FilterEnums::SectorScanType::Any, FilterRule::SectorScan);
  addIf(notAny(f.TurboScan()), FilterRule::TurboScan);
  addIf(f.ScanMode() != FilterEnums::ScanModeType::Any, FilterRule::ScanMode);
  addIf(notAny(f.Multiplex()), FilterRule::Multiplex);
  // An index of -1 means the filter does not constrain the scan type; 0 and other negative values
  // do add the rule.
  addIf(f.ScanTypeIndex() != -1, FilterRule::ScanTypeIndex);
  addIf(f.AccurateMass() != Interfaces::FilterAccurateMass::Any, FilterRule::AccurateMass);
  // Letters come last. The loop index selects both the flag and the rule, which is where the array
  // order matters.
  for (std::size_t i = 0; i < kLowerLetters.size(); ++i) {
    addIf(FilterLetterState(static_cast<int>(kLowerLetters[i]), false) != TriState::Any,
          static_cast<FilterRule>(kFirstLowerRule + static_cast<int>(i)));
  }
  for (std::size_t i = 0; i < kUpperLetters.size(); ++i) {
    addIf(FilterLetterState(static_cast<int>(kUpperLetters[i]), true) != TriState::Any,
          static_cast<FilterRule>(kFirstUpperRule + static_cast<int>(i)));
  }
}

// The inverse of the letter loops in BuildRules: the rule's distance from the first of its set is
// the array index, so LowerE + 2 gives the bits of LowerH. When the result is 0, `upper` has not
// been written, so callers should check the mask before using it.
int ScanFilterHelper::LetterMask(FilterRule rule, bool& upper) noexcept {
  const int r = static_cast<int>(rule);
  if (r >= kFirstLowerRule && r < kFirstLowerRule + static_cast<int>(kLowerLetters.size())) {
    upper = false;
    return static_cast<int>(kLowerLetters[static_cast<std::size_t>(r - kFirstLowerRule)]);
  }
  if (r >= kFirstUpperRule && r < kFirstUpperRule + static_cast<int>(kUpperLetters.size())) {
    upper = true;
    return static_cast<int>(kUpperLetters[static_cast<std::size_t>(r - kFirstUpperRule)]);
  }
  return 0;
}

TriState ScanFilterHelper::FilterLetterState(int mask, bool upper) const {
  return LetterState(*filter_, mask, upper);
}

TriState ScanFilterHelper::LetterState(const Interfaces::IScanFilter& filter, int mask,
                                       bool upper) {
  // The cast gives null for a filter that does not implement IScanFilterPlus, which then falls
  // through to the getters below.
  if (const auto* plus = dynamic_cast<const Interfaces::IScanFilterPlus*>(&filter)) {
    const int applied = upper ? plus->AllUpperCaseFilterApplied() : plus->AllLowerCaseFiltersApplied();
    const int flags = upper ? plus->UpperCaseFlags() : plus->LowerCaseFlags();
    // The applied mask decides whether a letter is constrained at all, the flags only which way.
    // With applied 0110 and flags 0010, mask 0010 is On, 0100 is Off and 0001 is Any. A flag bit
    // without its applied bit is ignored.
    if ((applied & mask) == 0) return TriState::Any;
    return (flags & mask) != 0 ? TriState::On : TriState::Off;
  }
  return upper ? filter.GetUpperCaseFlag(static_cast<Interfaces::UpperCaseFilterFlags>(mask))
               : filter.GetLowerCaseFlag(static_cast<Interfaces::LowerCaseFilterFlags>(mask));
}

// Returning the reaction count past the end lets precursor i be read as the half-open range from
// PrecursorStart(i) to PrecursorStart(i + 1). With starts 0 and 2 among three reactions, precursor
// 1 covers 2 up to 3. A negative index also returns the count.
int ScanFilterHelper::PrecursorStart(int index) const {
  if (index < 0 || index >= static_cast<int>(precursorStarts_.size())) {
    return static_cast<int>(reactions_.size());
  }
  return precursorStarts_[static_cast<std::size_t>(index)];
}

// Builds the new cache locally and swaps it in at the end, so an exception on the way leaves the
// old cache and flag as they were. A repeated call discards all earlier results.
void ScanFilterHelper::InitializeAvailableEvents(const Interfaces::IScanEvents& scanEvents) {
  const int segments = scanEvents.Segments() > 0 ? scanEvents.Segments() : 0;
  std::vector<std::vector<std::atomic<std::uint8_t>>> cache(static_cast<std::size_t>(segments));
  for (int s = 0; s < segments; ++s) {
    const int events = scanEvents.GetEventCount(s);
    if (events > 0) {
      // Atomics can be neither copied nor moved, so the slots are created at their final number
      // and the whole vector is handed over. They start at zero, which EventNotTested has to
      // equal. A segment without events keeps an empty vector, so later segments keep their index.
      cache[static_cast<std::size_t>(s)] =
          std::vector<std::atomic<std::uint8_t>>(static_cast<std::size_t>(events));
    }
  }
  resultsCache_ = std::move(cache);
  keepMatchedEventHistory_ = true;
}

// Const because matching works on a const helper; only the mutable cache changes. The vectors are
// never resized here, so threads touch nothing but the atomic slot.
void ScanFilterHelper::AddMatchResult(bool passed, int segment, int eventNumber) const {
  if (segment < 0 || static_cast<std::size_t>(segment) >= resultsCache_.size()) return;
  auto& events = resultsCache_[static_cast<std::size_t>(segment)];
  if (eventNumber < 0 || static_cast<std::size_t>(eventNumber) >= events.size()) return;
  const auto value = passed ? EventTested::TestedAndPassed : EventTested::TestedAndFailed;
  events[static_cast<std::size_t>(eventNumber)].store(static_cast<std::uint8_t>(value),
                                                      std::memory_order_relaxed);
}

EventTested ScanFilterHelper::IsTestedAgainst(int segment, int eventNumber) const {
  if (segment < 0 || static_cast<std::size_t>(segment) >= resultsCache_.size()) {
    return EventTested::EventNotTested;
  }
  const auto& events = resultsCache_[static_cast<std::size_t>(segment)];
  if (eventNumber < 0 || static_cast<std::size_t>(eventNumber) >= events.size()) {
    return EventTested::EventNotTested;
  }
  const auto value = events[static_cast<std::size_t>(eventNumber)].load(std::memory_order_relaxed);
  // Only numbers up to TestedAndPassed are cast back; a larger one reads as not tested. An
  // enumerator added above it would need this limit raised.
  return value <= static_cast<std::uint8_t>(EventTested::TestedAndPassed)
             ? static_cast<EventTested>(value)
             : EventTested::EventNotTested;
}

}  // namespace VelmorPexton::Corvane::Data::Business
