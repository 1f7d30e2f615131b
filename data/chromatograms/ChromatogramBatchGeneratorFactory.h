#pragma once
// The batch generator is built by the processing layer, which the device layer beneath it
// cannot reach: the processing layer registers its creator here, and the readers create
// generators through it.
#include <functional>
#include <memory>

#include "data/chromatograms/IChromatogramBatchGenerator.h"

namespace VelmorPexton::Corvane::Data::Business {

class ChromatogramBatchGeneratorFactory {
 public:
  using Creator = std::function<std::shared_ptr<Interfaces::IChromatogramBatchGenerator>()>;

  static void Register(Creator creator);
  // A new generator with its defaults; fails with an invalid-operation error while no
  // creator is registered.
  static std::shared_ptr<Interfaces::IChromatogramBatchGenerator> Create();
};

}  // namespace VelmorPexton::Corvane::Data::Business
