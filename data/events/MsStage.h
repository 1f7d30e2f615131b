#pragma once
#include <memory>
#include <vector>

#include "data/events/IReaction.h"

namespace VelmorPexton::Corvane::Data::Business {

// One MS stage of a scan event: the reactions applied to one precursor (the first reaction
// and the further activations that follow it).
class MsStage {
 public:
  MsStage() = default;
  // A null reaction is an argument-null error naming "reactions".
  explicit MsStage(std::vector<std::shared_ptr<IReaction>> reactions);

  const std::vector<std::shared_ptr<IReaction>>& Reactions() const { return reactions_; }
  // A null reaction is an argument-null error naming "reactions".
  void SetReactions(std::vector<std::shared_ptr<IReaction>> reactions);

  // Precursor mass of the first reaction, 0 when the stage has none.
  double PrecursorMass() const;

 private:
  std::vector<std::shared_ptr<IReaction>> reactions_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
