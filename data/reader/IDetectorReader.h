#pragma once
#include <cstdint>
#include <memory>

#include "data/reader/IDetectorReaderBase.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/core/IDisposable.h"
#include "data/spectra/IEncodedScan.h"
#include "data/reader/IRawDataExtensions.h"
#include "data/reader/ISimplifiedScanReader.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A reader fixed to one device of an open file; it holds a use of the file until disposed.
class IDetectorReader : public virtual IDetectorReaderBase,
                        public virtual IDetectorReaderPlus,
                        public virtual IRawDataExtensions,
                        public virtual ISimplifiedScanReader,
                        public virtual IDisposable {
 public:
  // The scan's packet bytes as stored.
  virtual SharedArray<std::uint8_t> ReadScanBinaryData(std::int32_t scan) = 0;
  virtual std::shared_ptr<IEncodedScan> ReadEncodedScan(std::int32_t scan) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
