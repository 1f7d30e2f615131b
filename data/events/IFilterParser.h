#pragma once
#include <memory>
#include <string>

#include "data/events/IScanFilter.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Turns filter text into a filter.
class IFilterParser {
 public:
  virtual ~IFilterParser() = default;

  // Decimals allowed in energies.
  virtual int EnergyPrecision() const = 0;
  virtual void SetEnergyPrecision(int value) = 0;
  // Decimals allowed in masses.
  virtual int MassPrecision() const = 0;
  virtual void SetMassPrecision(int value) = 0;
  // The parsed filter, or null when the text is not a valid filter.
  virtual std::shared_ptr<IScanFilter> GetFilterFromString(const std::string& text) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
