#pragma once
// The device's run-header object, as far as it is read yet: the record counts of the status
// log and the error log, which the logs take through LogCounts.
#include "container/logs/LogCounts.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class RunHeader : public LogCounts {};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
