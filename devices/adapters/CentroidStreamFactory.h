#pragma once
// The public centroid stream of a packet's label peaks.
#include <memory>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "scans/packets/StoredLabelPeak.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class CentroidStreamFactory {
 public:
  // Widened copies of every label peak; no calibration coefficients.
  static std::shared_ptr<Data::Business::CentroidStream> CreateCentroidStream(
      const std::vector<StructWrappers::Packets::LabelPeak>& labelPeaks);
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
