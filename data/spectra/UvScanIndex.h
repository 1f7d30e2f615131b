/*
 * Holds plain index values for a UV scan, zero or false by default, with read access through the
 * interface and setters on the concrete class.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "data/spectra/IUvScanIndex.h"

namespace VelmorPexton::Corvane::Data::Business {

class UvScanIndex : public Interfaces::IUvScanIndex {
 public:
  UvScanIndex() = default;
  // The copy constructor is enough for an independent clone because the members are plain numbers
  // and a flag. A pointer or shared array added later would be shared by the clone unless copied
  // here.
  std::shared_ptr<UvScanIndex> DeepClone() const { return std::make_shared<UvScanIndex>(*this); }

  double Frequency() const override { return frequency_; }
  void SetFrequency(double value) { frequency_ = value; }
  bool IsUniformTime() const override { return isUniformTime_; }
  void SetIsUniformTime(bool value) { isUniformTime_ = value; }
  std::int32_t NumberOfChannels() const override { return numberOfChannels_; }
  void SetNumberOfChannels(std::int32_t value) { numberOfChannels_ = value; }
  double StartTime() const override { return startTime_; }
  void SetStartTime(double value) { startTime_ = value; }
  double TIC() const override { return tic_; }
  void SetTIC(double value) { tic_ = value; }

 private:
  double frequency_ = 0.0;
  bool isUniformTime_ = false;
  std::int32_t numberOfChannels_ = 0;
  double startTime_ = 0.0;
  double tic_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
