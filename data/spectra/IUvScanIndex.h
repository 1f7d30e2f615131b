#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Per-scan index values of a UV-type detector.
class IUvScanIndex {
 public:
  virtual ~IUvScanIndex() = default;

  virtual double Frequency() const = 0;
  virtual bool IsUniformTime() const = 0;
  virtual std::int32_t NumberOfChannels() const = 0;
  virtual double StartTime() const = 0;
  virtual double TIC() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
