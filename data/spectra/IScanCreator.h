#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace VelmorPexton::Corvane::Data::Business {
class CentroidStream;
class SegmentedScan;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {

// A source of the scans of one average, addressed by their position in the averaged list.
class IScanCreator {
 public:
  virtual ~IScanCreator() = default;
  virtual std::shared_ptr<Business::SegmentedScan> CreateSegmentedScan(std::int32_t index) = 0;
  virtual std::shared_ptr<Business::CentroidStream> CreateCentroidStream(std::int32_t index) = 0;
  virtual void Initialize(const std::vector<std::int32_t>& scanNumbers, std::int32_t cacheLimit) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
