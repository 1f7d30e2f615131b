/*
 * Stores the index values of one photodiode-array scan in plain fields that are filled through
 * setters and read through IPdaScanIndex.
 */
#pragma once
#include <cstdint>

#include "data/spectra/IPdaScanIndex.h"

namespace VelmorPexton::Corvane::Data::Business {

// A new object has zero in every field until its setters are called. The setters exist only on
// this class, so code holding an IPdaScanIndex can read the values but not change them.
class PdaScanIndex : public Interfaces::IPdaScanIndex {
 public:
  PdaScanIndex() = default;

  double StartTime() const override { return startTime_; }
  void SetStartTime(double value) { startTime_ = value; }
  double TIC() const override { return tic_; }
  void SetTIC(double value) { tic_ = value; }
  // The two wavelength limits and the step are stored as given and are not checked against each
  // other.
  double LongWavelength() const override { return longWavelength_; }
  void SetLongWavelength(double value) { longWavelength_ = value; }
  double ShortWavelength() const override { return shortWavelength_; }
  void SetShortWavelength(double value) { shortWavelength_ = value; }
  double WavelengthStep() const override { return wavelengthStep_; }
  void SetWavelengthStep(double value) { wavelengthStep_ = value; }
  double AUScale() const override { return auScale_; }
  void SetAUScale(double value) { auScale_ = value; }

 private:
  double startTime_ = 0.0;
  double tic_ = 0.0;
  double longWavelength_ = 0.0;
  double shortWavelength_ = 0.0;
  double wavelengthStep_ = 0.0;
  double auScale_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
