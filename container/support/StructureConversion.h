#pragma once
// Widening of the 32-bit file offsets that older layouts store into the 64-bit fields of the
// current records. Offsets are sign-extended, as the older readers took them.
#include "container/file/RawFileInfoStruct.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class StructureConversion {
 public:
  // The 64-bit controller table from the 32-bit one, for the used entries; every other field
  // is copied unchanged. A count above 64 is an index-out-of-range error.
  static FileIoStructs::RawFileInfoStruct ConvertFrom32Bit(const FileIoStructs::RawFileInfoStruct& info);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
