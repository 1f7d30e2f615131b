#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/spectra/SegmentedScan.h"

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
}

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Serves the parts of scans already in memory (the operands of a sum or difference) by their
// position in the list.
class ScanFromListCreator {
 public:
  explicit ScanFromListCreator(std::vector<std::shared_ptr<const Data::Business::Scan>> scanList);

  std::shared_ptr<Data::Business::SegmentedScan> CreateSegmentedScan(std::int32_t index) const;
  std::shared_ptr<Data::Business::CentroidStream> CreateCentroidStream(std::int32_t index) const;

 private:
  const Data::Business::Scan& ScanAt(std::int32_t index) const;

  std::vector<std::shared_ptr<const Data::Business::Scan>> scanList_;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
