#pragma once
#include <memory>

#include "data/IDetectorReader.h"
#include "data/IInstrumentSelectionAccess.h"
#include "data/IRawDataExtensions.h"
#include "data/IRawDataPlus.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The reader of one open raw file with the further reads and per-device readers.
class IRawDataExtended : public virtual IRawDataPlus, public virtual IRawDataExtensions {
 public:
  // A new reader over the same open file with the named device selected and its centroid
  // setting; this reader's own selection is not touched.
  virtual std::shared_ptr<IDetectorReader> GetDetectorReader(const Business::IInstrumentSelectionAccess& detector,
                                                             bool includeReferenceAndExceptionPeaks = false) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
