#include "writer/records/RunHeaderExtension.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

bool RunHeaderExtension::TryWriteInt(Writer& writer, std::int64_t offset, std::int32_t value, DeviceErrors& errors) {
  try {
    writer.WriteInt(offset, value);
    return true;
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
