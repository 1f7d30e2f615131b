/*
 * Derives the stages of a scan event by reading its reactions in order and cutting the list
 * wherever a reaction is not a further activation.
 */
#include "data/events/MsOrderTable.h"

#include <utility>

namespace VelmorPexton::Corvane::Data::Business {

// For Q1Ms and Q3Ms the early return leaves stages_ empty and the reactions unread.
MsOrderTable::MsOrderTable(const Interfaces::IScanEventBase& event) {
  const auto mode = event.ScanMode();
  if (mode == FilterEnums::ScanModeType::Q1Ms || mode == FilterEnums::ScanModeType::Q3Ms) return;
  stages_ = CreateStages(CreateReactions(event));
}

std::vector<std::shared_ptr<IReaction>> MsOrderTable::CreateReactions(
    const Interfaces::IScanEventBase& event) {
  std::vector<std::shared_ptr<IReaction>> reactions;
  const int count = event.MassCount();
  // A negative count cast to size_t would ask for a huge reserve.
  if (count > 0) reactions.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) reactions.push_back(event.GetReaction(i));
  return reactions;
}

std::vector<std::shared_ptr<MsStage>> MsOrderTable::CreateStages(
    const std::vector<std::shared_ptr<IReaction>>& reactions) {
  std::vector<std::shared_ptr<MsStage>> stages;
  std::vector<std::shared_ptr<IReaction>> group;
  bool open = false;
  // Flags false, true, false give two stages: reactions 0 and 1, then 2. A null reaction starts a
  // stage, whose constructor then throws.
  for (const auto& reaction : reactions) {
    if (reaction && reaction->MultipleActivation()) {
      group.push_back(reaction);
      open = true;
      continue;
    }
    if (open) stages.push_back(std::make_shared<MsStage>(std::move(group)));
    // A moved-from vector has no specified content, so it is cleared before reuse.
    group.clear();
    group.push_back(reaction);
    open = true;
  }
  if (open) stages.push_back(std::make_shared<MsStage>(std::move(group)));
  return stages;
}

}  // namespace VelmorPexton::Corvane::Data::Business
