#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Per-scan index values of an analog detector.
class IAnalogScanIndex {
 public:
  virtual ~IAnalogScanIndex() = default;

  virtual std::int32_t NumberOfChannels() const = 0;
  virtual double StartTime() const = 0;
  virtual double TIC() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
