#pragma once

namespace VelmorPexton::Corvane::Mirevo::Readers {

// Parts of RegisterLibrary (capi/RegisterLibrary.h), the one call that C++ callers make.
//
// Registers the raw-file, thread-manager and file-header openers under the names the data
// layer's factories bind. Calling it again changes nothing.
void RegisterReaderFactoryFunctions();
// Registers the readers of the scan events and filters that processing-method records embed
// (methods/processingmethod/StoredFilterReaders.h): the scans layer holds them and the methods
// layer cannot reach it, so this layer, which sees both, fills the slot.
void RegisterStoredFilterReaders();

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
