#pragma once
// The autosampler record of a raw file written through a stream.
#include <ostream>

#include "container/file/AutoSamplerConfig.h"
#include "container/support/DeviceErrors.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class AutoSamplerConfigExtension {
 public:
  // The 24-byte record and the tray name as a stored string, flushed, between the information
  // lines "Start Save Autosampler Config" and "End Save Autosampler Config"; a failure goes to
  // `errors` and gives false.
  static bool Save(const StructWrappers::AutoSamplerConfig& autoSampleConfig, std::ostream& binaryWriter,
                   DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
