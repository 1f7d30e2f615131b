#pragma once
#include <memory>

#include "data/reader/IDetectorReaderPlus.h"
#include "data/spectra/IScanAveragePlus.h"

namespace VelmorPexton::Corvane::Data::Business {

// How the data layer obtains an averager for a reader (bound by name, see
// RegisterProcessingFactoryFunctions).
class ScanAveragerFactory {
 public:
  ScanAveragerFactory() = delete;
  // A new averager over the reader on every call.
  static std::shared_ptr<Interfaces::IScanAveragePlus> GetScanAverager(
      std::shared_ptr<Interfaces::IDetectorReaderPlus> rawData);
};

}  // namespace VelmorPexton::Corvane::Data::Business
