#pragma once
#include <memory>

#include "data/spectra/CentroidStream.h"
#include "data/spectra/NoiseAndBaseline.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The optional blocks of an advanced packet: noise and baseline, frequencies and centroids.
class IAdvancedPacketData {
 public:
  virtual ~IAdvancedPacketData() = default;
  virtual SharedArray<Business::NoiseAndBaseline> NoiseData() const = 0;
  virtual SharedArray<double> Frequencies() const = 0;
  virtual std::shared_ptr<Business::CentroidStream> CentroidData() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
