#pragma once
// Minimal form of the decoder of one scan's packet: only the two decodings the centroid
// annotations use. The device layer's full interface replaces it.
#include <memory>

#include "data/spectra/IExtendedScanData.h"

namespace VelmorPexton::Corvane::Data::Business {
class CentroidStream;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

class IMsScanDecoder {
 public:
  virtual ~IMsScanDecoder() = default;
  virtual std::shared_ptr<Business::CentroidStream> DecodeCentroidStream(bool includeReferenceAndExceptionPeaks) = 0;
  virtual std::shared_ptr<IExtendedScanData> DecodeExtendedScanData() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
