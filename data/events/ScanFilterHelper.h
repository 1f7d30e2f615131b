#pragma once
// A filter analysed once for matching: which attributes it constrains (its rules, in the order
// they are tried), its MS order and precursors, the tolerances for masses, and optionally a
// cache of results per scan event of a file.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/events/ActivationType.h"
#include "data/events/EventTested.h"
#include "data/events/FilterRule.h"
#include "data/events/IReaction.h"
#include "data/events/IScanEvents.h"
#include "data/events/IScanFilter.h"
#include "data/events/MSOrderType.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

class ScanFilterHelper {
 public:
  static constexpr int NoMetaFilter = 0;
  static constexpr double DefaultFilterMassResolution = 0.4;
  static constexpr double DefaultPrecursorTolerance = 0.2;

  // The values of one reaction that matching reads, taken once so that the many tests of a
  // filter do not go back through the interfaces.
  struct ReactionFacts {
    double mass = 0.0;
    double energy = 0.0;
    bool energyValid = false;
    FilterEnums::ActivationType activation = FilterEnums::ActivationType::Any;
    bool furtherActivation = false;

    // A missing reaction matches no precursor (its mass is NaN).
    static ReactionFacts Of(const IReaction* reaction);
  };

  // With `accurateResolution`, tolerances follow `massPrecision` (0 to 5, any other value
  // meaning 0.001). The precision belongs to this helper: the caller's filter, which other
  // threads may be reading, is left as it is. A null filter is an argument-null error.
  ScanFilterHelper(std::shared_ptr<Interfaces::IScanFilter> filter, bool accurateResolution,
                   int massPrecision);

  const std::shared_ptr<Interfaces::IScanFilter>& Filter() const noexcept { return filter_; }
  const std::vector<Interfaces::FilterRule>& Rules() const noexcept { return rules_; }
  FilterEnums::MSOrderType MsOrder() const noexcept { return msOrder_; }
  bool IsMultiplex() const noexcept { return isMultiplex_; }
  bool IsSpecialOrder() const noexcept { return isSpecialOrder_; }
  double MassResolution() const noexcept { return massResolution_; }
  int MultiActivationCorrectedMassCount() const noexcept { return correctedMassCount_; }
  bool IsSingleActivation() const noexcept { return isSingleActivation_; }
  bool IsDependent() const noexcept { return isDependent_; }
  bool HasMasses() const noexcept { return hasMasses_; }
  bool KeepMatchedEventHistory() const noexcept { return keepMatchedEventHistory_; }
  bool IsAccurateResolution() const noexcept { return isAccurateResolution_; }
  double PrecursorTolerance() const noexcept { return precursorTolerance_; }
  // The precision the tolerances were made from (meaningful with accurate resolution).
  int MassPrecision() const noexcept { return massPrecision_; }

  // One cache slot per event of each segment of `scanEvents`, all untested. Call it before the
  // helper is shared with matching threads.
  void InitializeAvailableEvents(const Interfaces::IScanEvents& scanEvents);
  // Records a result. A segment or event outside the cache is not recorded. Safe to call from
  // several threads: a slot only ever moves from untested to the one result of its event.
  void AddMatchResult(bool passed, int segment, int eventNumber) const;
  // EventNotTested for a segment or event outside the cache.
  EventTested IsTestedAgainst(int segment, int eventNumber) const;

  // The filter's reactions and mass ranges as read at construction.
  const std::vector<ReactionFacts>& FilterReactions() const noexcept { return reactions_; }
  const std::vector<Range>& FilterMassRanges() const noexcept { return massRanges_; }
  // Index of the reaction where precursor `index` starts; the reaction count beyond the last.
  int PrecursorStart(int index) const;

  // The letter checked by a letter rule (LowerE ... UpperY) as its flag bits; 0 for any other
  // rule. `upper` tells which of the two letter sets the bits belong to.
  static int LetterMask(Interfaces::FilterRule rule, bool& upper) noexcept;
  // The filter's required state of a letter: Any when none of its bits is constrained.
  FilterEnums::TriState FilterLetterState(int mask, bool upper) const;
  // The state of a letter in any filter: from its masks when it has them, else from its own
  // letter getters.
  static FilterEnums::TriState LetterState(const Interfaces::IScanFilter& filter, int mask,
                                           bool upper);

 private:
  void BuildRules();

  std::shared_ptr<Interfaces::IScanFilter> filter_;
  std::vector<Interfaces::FilterRule> rules_;
  FilterEnums::MSOrderType msOrder_ = FilterEnums::MSOrderType::Any;
  bool isMultiplex_ = false;
  bool isSpecialOrder_ = false;
  double massResolution_ = DefaultFilterMassResolution;
  int correctedMassCount_ = 0;
  bool isSingleActivation_ = false;
  bool isDependent_ = false;
  bool hasMasses_ = false;
  bool keepMatchedEventHistory_ = false;
  // Written by matching threads without a lock, hence atomics; relaxed order is enough because
  // every thread would store the same value for a slot.
  mutable std::vector<std::vector<std::atomic<std::uint8_t>>> resultsCache_;
  bool isAccurateResolution_ = false;
  double precursorTolerance_ = DefaultPrecursorTolerance;
  int massPrecision_ = 2;
  std::vector<ReactionFacts> reactions_;
  std::vector<int> precursorStarts_;
  std::vector<Range> massRanges_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
