/*
 * Copies a whole file-info record, then rebuilds its used controller entries from the older table
 * held in the same record.
 */
#include "container/support/StructureConversion.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

using FileIoStructs::RawFileInfoStruct;

RawFileInfoStruct StructureConversion::ConvertFrom32Bit(const RawFileInfoStruct& info) {
  RawFileInfoStruct result = info;
  // The count is checked before it indexes either table. A count of zero or less skips the loop
  // and returns the plain copy.
  if (info.NumberOfVirtualControllers > static_cast<std::int32_t>(RawFileInfoStruct::MaxControllers)) {
    throw Data::IndexOutOfRangeException();
  }
  for (std::int32_t i = 0; i < info.NumberOfVirtualControllers; ++i) {
    const auto at = static_cast<std::size_t>(i);
    result.VirtualControllerInfoStruct[at] =
        FileIoStructs::VirtualControllerInfoStruct(info.VirtualControllerInfoVer3[at]);
  }
  return result;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
