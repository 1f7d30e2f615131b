#pragma once
// Writing the instrument-method record of a raw file, for the raw-file writer: the method's
// header, size, original path and device descriptions, and the compound file itself.
#include <cstdint>
#include <memory>
#include <ostream>

#include "container/support/DeviceErrors.h"
#include "methods/instrument/Method.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// The raw-file writer's hold on the method it embeds.
struct EmbeddedMethod {
  std::shared_ptr<Method> InstrumentMethod;
  // Where the record ended when it was last written whole; -1 until then.
  std::int64_t EndOffset = -1;
  // A save while the file is still being acquired: the method file is copied again.
  bool IsPartialSave = false;
};

class MethodExtension {
 public:
  // Writes the record at the writer's position. The compound file is copied from the
  // method's original path when the save is partial or the record was never written whole;
  // otherwise the writer moves past the copy written before, which the fields written this
  // time must still end at. Descriptions are written only for headers of the revisions whose
  // readers look for them. Failures are recorded and give false.
  static bool Save(EmbeddedMethod& embeddedMethod, std::ostream& writer, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
