#pragma once
#include <memory>

#include "data/reader/IDetectorReader.h"
#include "data/reader/IInstrumentSelectionAccess.h"
#include "data/reader/IRawDataExtensions.h"
#include "data/reader/IRawDataPlus.h"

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
