/*
 * Stores the values of one centroid in plain fields behind the ICentroidPeak interface. The
 * getters return what was last set, and the setters neither check nor compute anything, so the
 * caller keeps the fields consistent with each other.
 */
#pragma once
#include "data/spectra/ICentroidPeak.h"
#include "data/spectra/PeakOptions.h"

namespace VelmorPexton::Corvane::Data::Business {

// One centroid as a record.
class LabelPeak : public Interfaces::ICentroidPeak {
 public:
  LabelPeak() = default;
  LabelPeak(const LabelPeak&) = default;
  LabelPeak& operator=(const LabelPeak&) = default;
  ~LabelPeak() override = default;

  double Mass() const override { return mass_; }
  void SetMass(double value) override { mass_ = value; }
  double Intensity() const override { return intensity_; }
  void SetIntensity(double value) override { intensity_ = value; }
  double Resolution() const override { return resolution_; }
  void SetResolution(double value) override { resolution_ = value; }
  double Baseline() const override { return baseline_; }
  void SetBaseline(double value) override { baseline_ = value; }
  double Noise() const override { return noise_; }
  void SetNoise(double value) override { noise_ = value; }
  // Held as a double, whereas ISimpleScanPlus gives charges as 32-bit integers, so moving a value
  // there needs a conversion.
  double Charge() const override { return charge_; }
  void SetCharge(double value) override { charge_ = value; }
  PeakOptions Flag() const override { return flag_; }
  void SetFlag(PeakOptions value) override { flag_ = value; }
  // Stored on its own and not derived from intensity, baseline and noise. After SetNoise or
  // SetIntensity it keeps its old value until SetSignalToNoise is called.
  double SignalToNoise() const override { return signalToNoise_; }
  void SetSignalToNoise(double value) override { signalToNoise_ = value; }

 private:
  double mass_ = 0.0;
  double intensity_ = 0.0;
  double resolution_ = 0.0;
  double baseline_ = 0.0;
  double noise_ = 0.0;
  double charge_ = 0.0;
  PeakOptions flag_ = PeakOptions::None;
  double signalToNoise_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
