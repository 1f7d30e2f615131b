#pragma once
#include <cstdint>
#include <vector>

#include "data/spectra/SpectrumPoint.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// How a component's peak is told apart by its spectrum: the reference spectrum and the scores a
// candidate must reach against it.
class IFindSettingsAccess {
 public:
  virtual ~IFindSettingsAccess() = default;

  virtual std::int32_t ForwardThreshold() const = 0;
  virtual std::int32_t MatchThreshold() const = 0;
  virtual std::int32_t ReverseThreshold() const = 0;
  virtual std::vector<Business::SpectrumPoint> SpecPoints() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
