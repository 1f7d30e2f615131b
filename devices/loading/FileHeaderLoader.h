#pragma once
#include <string>

#include "container/file/StoredFileHeader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

// Reads only the common header of a file of the family, with no version or checksum check.
class FileHeaderLoader {
 public:
  // Fails for a blank name or a missing file; a file that cannot be mapped or read gives a
  // header whose description carries the reason.
  static StructWrappers::FileHeader LoadFromFile(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
