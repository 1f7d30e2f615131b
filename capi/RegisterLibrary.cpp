#include "capi/RegisterLibrary.h"

#include <mutex>

#include "devices/loading/ReaderFactoryFunctions.h"
#include "legacy/decoding/OldVarqFile.h"
#include "methods/MethodFactoryFunctions.h"
#include "processing/ProcessingFactoryFunctions.h"

namespace VelmorPexton::Corvane::Mirevo {

void RegisterLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Name-bound factories: the openers of raw files and of method files, the averager.
    Readers::RegisterReaderFactoryFunctions();
    StructWrappers::RegisterMethodFactoryFunctions();
    BackgroundSubtraction::RegisterProcessingFactoryFunctions();
    // The slot of the legacy converter and the struct of stored scan-event readers.
    DataModel::RegisterLegacyFileDecoder();
    Readers::RegisterStoredFilterReaders();
  });
}

}  // namespace VelmorPexton::Corvane::Mirevo
