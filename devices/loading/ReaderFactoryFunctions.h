#pragma once

namespace VelmorPexton::Corvane::Mirevo::Readers {

// Registers the raw-file, thread-manager and file-header openers, and those of the method
// files, under the names the data layer's factories bind. The data layer cannot reach this
// code itself, so whoever opens files through those factories calls this once first; calling
// it again changes nothing.
void RegisterReaderFactoryFunctions();

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
