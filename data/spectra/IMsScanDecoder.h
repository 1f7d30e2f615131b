#pragma once
// The decoder of one scan's packet, given as its bytes, index record and calibrators, without
// the file it came from (made by ScanDecoderFactory over an encoded scan). The operations are
// in slot order.
#include <memory>

#include "data/core/SharedArray.h"
#include "data/spectra/IAdvancedPacketData.h"
#include "data/spectra/IExtendedScanData.h"
#include "data/spectra/ISimpleScanAccess.h"

namespace VelmorPexton::Corvane::Data::Business {
class CentroidStream;
class SegmentedScan;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {

class IMsScanDecoder {
 public:
  virtual ~IMsScanDecoder() = default;
  // The centroids as masses and intensities, with charge, resolution and noise beside them.
  virtual std::shared_ptr<ISimpleScanAccess> DecodeSimplifiedCentroids(bool includeReferenceAndExceptionData) = 0;
  // Every peak of every segment as masses and intensities. `calibrators` may be none.
  virtual std::shared_ptr<ISimpleScanAccess> DecodeSimplifiedScan(bool includeReferenceAndExceptionData,
                                                                  const SharedArray<double>& calibrators) = 0;
  virtual std::shared_ptr<IAdvancedPacketData> DecodeAdvancedPacketData(bool includeReferenceAndExceptionData,
                                                                        const SharedArray<double>& calibrators) = 0;
  virtual std::shared_ptr<Business::CentroidStream> DecodeCentroidStream(bool includeReferenceAndExceptionPeaks) = 0;
  // An empty scan when the packet cannot be decoded.
  virtual std::shared_ptr<Business::SegmentedScan> DecodeSegmentedScan(bool includeReferenceAndExceptionData,
                                                                       const SharedArray<double>& coefficients) = 0;
  virtual std::shared_ptr<IExtendedScanData> DecodeExtendedScanData() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
