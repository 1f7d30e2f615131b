/*
 * Plain value holder behind the analog scan index interface: channel count, start time and TIC are
 * zero until set, and the setters store what they get without checking it or deriving one value
 * from another.
 */
#pragma once
#include <cstdint>

#include "data/spectra/IAnalogScanIndex.h"

namespace VelmorPexton::Corvane::Data::Business {

class AnalogScanIndex : public Interfaces::IAnalogScanIndex {
 public:
  AnalogScanIndex() = default;

  std::int32_t NumberOfChannels() const override { return numberOfChannels_; }
  void SetNumberOfChannels(std::int32_t value) { numberOfChannels_ = value; }
  double StartTime() const override { return startTime_; }
  void SetStartTime(double value) { startTime_ = value; }
  double TIC() const override { return tic_; }
  void SetTIC(double value) { tic_ = value; }

 private:
  std::int32_t numberOfChannels_ = 0;
  double startTime_ = 0.0;
  double tic_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
