#pragma once
#include <vector>

#include "container/records/LabelValuePair.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// One status-log record as label/value pairs.
struct StatusLogEntry {
  double RetentionTime = 0.0;
  std::vector<LabelValuePair> ValuePairs;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
