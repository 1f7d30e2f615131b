#pragma once
// The header helpers that need an instrument-method compound file: its checksum, which
// covers the header stream and every device stream by name and content.
#include <cstdint>
#include <string>

#include "container/file/StoredFileHeader.h"
#include "container/support/DeviceErrors.h"
#include "methods/instrument/CompoundStorage.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// Two ways of failing, on purpose. CalcChecksum serves the readers (which record a bad checksum
// in their own error state) and the writer alike, so it answers its failure as a value with its
// message; a null root is the caller's mistake and an argument error, like every argument error
// of this layer. UpdateFileHeaderChecksum is a step of the method writer and follows the
// writers' rule: it records the failure, the null root included, with code -1 and answers false.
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
