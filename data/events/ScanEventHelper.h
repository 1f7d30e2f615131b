#pragma once
// One scan event (or one filter, to test a filter against a filter) prepared for matching:
// the values the rules read are taken once, on the first test, and the rule list of a
// ScanFilterHelper is run against them. Several threads may test with one helper.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/events/IReaction.h"
#include "data/events/IScanEvent.h"
#include "data/events/IScanFilter.h"
#include "data/events/ScanFilterHelper.h"
#include "data/events/TriState.h"
#include "data/events/VoltageListSplit.h"

namespace VelmorPexton::Corvane::Data::Business {

class ScanEventHelper {
 public:
  static constexpr double FilterEnergyTolerance = 0.01;
  static constexpr int SfscanTypeNotSpecified = -1;
  static constexpr double DefaultFilterMassResolution = 0.4;

  // An event with its scan-type index (segment << 16 | event number, or -1). A null event
  // passes no filter.
  ScanEventHelper(std::shared_ptr<Interfaces::IScanEvent> scanEvent, std::int32_t scanTypeIndex);
  // A filter tested as if it were a scan; a null filter passes no filter.
  explicit ScanEventHelper(std::shared_ptr<Interfaces::IScanFilter> filter);
  ScanEventHelper(const ScanEventHelper&) = delete;
  ScanEventHelper& operator=(const ScanEventHelper&) = delete;

  static std::shared_ptr<ScanEventHelper> ScanEventHelperFactory(
      std::shared_ptr<Interfaces::IScanEvent> scanEvent, std::int32_t scanTypeIndex);
  static std::shared_ptr<ScanEventHelper> ScanEventHelperFactory(
      std::shared_ptr<Interfaces::IScanFilter> filter);

  const std::shared_ptr<Interfaces::IScanEvent>& ScanEvent() const { return scanEvent_; }
  std::int32_t ScanTypeIndex() const { return scanTypeIndex_; }
  // The base's reactions (prepares the helper when it is not yet).
  const std::vector<std::shared_ptr<IReaction>>& Reactions() const;

  // Whether the event passes the filter, through the filter's result cache when the event is
  // a fixed one of the file.
  bool TestScanAgainstFilter(const ScanFilterHelper& filterHelper) const;
  // Whether the event passes the filter, always by running the rules.
  bool TestScan(const ScanFilterHelper& filterHelper) const;
  // True when `names` is empty or one of its non-empty entries is the base's compound name.
  bool TestScanAgainstNames(const std::vector<std::string>& names) const;

 private:
  using ReactionFacts = ScanFilterHelper::ReactionFacts;
  // How a filter precursor's group of activations fared against a base reaction.
  enum class GroupOutcome {
    AnyActivation,  // the precursor takes every activation; the walk stays on it
    Passed,         // every activation of the group was found; the walk moves past it
    Failed,
  };
  struct GroupResult {
    GroupOutcome outcome = GroupOutcome::Failed;
    int next = 0;  // the filter reaction the walk goes on with
  };

  void Prepare() const;
  bool DifferentTriState(FilterEnums::TriState filterState, FilterEnums::TriState baseState) const;
  bool TestRule(const ScanFilterHelper& helper, Interfaces::FilterRule rule) const;
  bool TestLetter(const ScanFilterHelper& helper, Interfaces::FilterRule rule) const;
  bool TestAccurateMass(const ScanFilterHelper& helper) const;
  bool TestMetaFilter(const ScanFilterHelper& helper) const;
  bool TestParentMasses(const ScanFilterHelper& helper) const;
  bool TestPrecursor(const ScanFilterHelper& helper, int precursorIndex) const;
  bool TestMultiplexedPrecursors(const ScanFilterHelper& helper) const;
  bool FastPrecursorCheck(const ScanFilterHelper& helper, double tolerance) const;
  GroupResult TestGroup(const ScanFilterHelper& helper, int filterIndex, int baseIndex) const;
  double PrecursorToleranceFor(const ScanFilterHelper& helper, double otherwise) const;
  // Where the base's source-fragmentation values and compensation voltages lie in its list.
  VoltageListSplit BaseVoltages() const;
  bool TestSourceFragmentationType(const ScanFilterHelper& helper) const;
  bool TestCompensationVoltType(const ScanFilterHelper& helper) const;
  bool TestMassRanges(const ScanFilterHelper& helper) const;

  std::shared_ptr<Interfaces::IScanEventBase> baseEvent_;
  bool createdFromFilter_ = false;
  std::shared_ptr<Interfaces::IScanEvent> scanEvent_;
  std::shared_ptr<Interfaces::IScanFilter> scanFilter_;
  bool dependentOn_ = false;
  FilterEnums::TriState dependent_ = FilterEnums::TriState::Any;
  int scanSegmentNumber_ = 0;
  int scanEventNumber_ = 0;
  bool isFixed_ = false;
  std::int32_t scanTypeIndex_ = -1;

  // Prepared once, on the first test; a thread that comes while it runs waits for it.
  mutable std::once_flag prepared_;
  mutable int orderType_ = 0;
  mutable bool specificOrder_ = false;
  mutable FilterEnums::TriState multiplex_ = FilterEnums::TriState::Any;
  mutable bool dependentOff_ = false;
  mutable bool multiplexNotOff_ = false;
  mutable bool multiplexIsOn_ = false;
  mutable int reactionCount_ = 0;
  mutable bool singleReaction_ = false;
  mutable std::vector<std::shared_ptr<IReaction>> reactions_;
  mutable std::vector<ReactionFacts> facts_;
  mutable std::vector<Range> massRanges_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
