/*
 * Keeps the reactions of one stage and refuses null entries on the way in, which lets
 * PrecursorMass use the first entry without a null test.
 */
#include "data/events/MsStage.h"

#include <algorithm>
#include <utility>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

void RequireReactions(const std::vector<std::shared_ptr<IReaction>>& reactions) {
  if (std::any_of(reactions.begin(), reactions.end(), [](const auto& r) { return !r; })) {
    throw ArgumentNullException("reactions");
  }
}

}  // namespace

MsStage::MsStage(std::vector<std::shared_ptr<IReaction>> reactions) {
  SetReactions(std::move(reactions));
}

// The check runs before the move, so a refused list leaves the current reactions in place. An
// empty list is accepted.
void MsStage::SetReactions(std::vector<std::shared_ptr<IReaction>> reactions) {
  RequireReactions(reactions);
  reactions_ = std::move(reactions);
}

double MsStage::PrecursorMass() const {
  return reactions_.empty() ? 0.0 : reactions_.front()->PrecursorMass();
}

}  // namespace VelmorPexton::Corvane::Data::Business
