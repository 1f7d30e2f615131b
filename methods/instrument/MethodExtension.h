#pragma once
// Writing the instrument-method record of a raw file, for the raw-file writer: the method's
// header, size, original path and device descriptions, and the compound file itself.
#include <ostream>

#include "container/support/DeviceErrors.h"
#include "methods/instrument/EmbeddedMethod.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class MethodExtension {
 public:
  // Writes the record at the writer's position. The compound file's bytes follow when the save
  // is partial or the record was never written whole: those kept from the first save, else the
  // method file's (which must still hold the size the record states; they are kept from then
  // on). Otherwise the writer moves past the bytes written before, which the fields written this
  // time must still end at. Descriptions are written only for headers of the revisions whose
  // readers look for them. Failures are recorded and give false.
  static bool Save(EmbeddedMethod& embeddedMethod, std::ostream& writer, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
