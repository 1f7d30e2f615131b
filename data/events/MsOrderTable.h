#pragma once
#include <memory>
#include <vector>

#include "data/events/IReaction.h"
#include "data/events/IScanEventBase.h"
#include "data/events/MsStage.h"

namespace VelmorPexton::Corvane::Data::Business {

// The MS stages of a scan event, derived from its reactions.
class MsOrderTable {
 public:
  // Q1MS and Q3MS events have no stages; otherwise the event's reactions are grouped as by
  // CreateStages.
  explicit MsOrderTable(const Interfaces::IScanEventBase& event);

  const std::vector<std::shared_ptr<MsStage>>& Stages() const { return stages_; }

  // The event's reactions 0 to MassCount() - 1, in order.
  static std::vector<std::shared_ptr<IReaction>> CreateReactions(
      const Interfaces::IScanEventBase& event);
  // Groups reactions into stages: a reaction flagged as a further activation joins the
  // current stage (opening one when there is none); any other reaction starts a new stage.
  static std::vector<std::shared_ptr<MsStage>> CreateStages(
      const std::vector<std::shared_ptr<IReaction>>& reactions);

 private:
  std::vector<std::shared_ptr<MsStage>> stages_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
