/*
 * Declares a getter-only view of one photodiode-array scan's index values; PdaScanIndex implements
 * it with plain stored fields and adds the setters.
 */
#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Per-scan index values of a photodiode-array detector.
class IPdaScanIndex {
 public:
  virtual ~IPdaScanIndex() = default;

  virtual double StartTime() const = 0;
  virtual double TIC() const = 0;
  virtual double LongWavelength() const = 0;
  virtual double ShortWavelength() const = 0;
  virtual double WavelengthStep() const = 0;
  virtual double AUScale() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
