#pragma once
// The header helpers that need an instrument-method compound file: its checksum, which
// covers the header stream and every device stream by name and content.
#include <cstdint>
#include <string>

#include "container/file/StoredFileHeader.h"
#include "container/support/DeviceErrors.h"
#include "methods/instrument/CompoundStorage.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class MethodFileHeaderExtension : public FileHeaderExtension {
 public:
  // The checksum of a compound file from its root storage. False, with the message, when a
  // device storage does not open or a stream does not read whole; a null root throws
  // Data::ArgumentNullException for "rootStorage".
  static bool CalcChecksum(const CompoundStorage* rootStorage, std::uint32_t& checksum, std::string& errorMessage);

  // Computes the checksum of the compound file and stores it in `header`; a failure is
  // recorded in `errors` with code -1 and gives false.
  static bool UpdateFileHeaderChecksum(FileHeader& header, const CompoundStorage* rootStorage, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
