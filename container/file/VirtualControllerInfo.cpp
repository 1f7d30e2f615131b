/*
 * Turns a device offset outside the file into an exception that names the device, the offset and
 * the file length.
 */
#include "container/file/VirtualControllerInfo.h"

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

void VirtualControllerInfo::CheckOffsetWithin(std::int64_t fileLength) const {
  // An offset equal to the length already fails: in a file of 100 bytes, 99 is the last accepted.
  if (!OffsetLiesWithin(fileLength)) {
    throw Data::ArgumentOutOfRangeException(
        "Offset", fmt::format("The controller table gives device {0} the offset {1}, which lies outside the file of "
                              "{2} bytes.",
                              virtualDeviceIndex_, offset_, fileLength));
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
