/*
 * Carries one decoded point as a plain value: position, frequency, intensity and option flags,
 * with zero or None for whatever the chosen constructor leaves out. Intensity and options can be
 * replaced later through setters, while position and frequency have none. A zero frequency or
 * intensity may therefore mean that it was not given.
 */
#pragma once
// One point of a decoded segment.
#include "data/spectra/PeakOptions.h"
#include "scans/packets/StoredLabelPeak.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

class DataPeak {
 public:
  // Tag that tells the mass and frequency constructor apart from the mass and intensity one, as
  // both take two doubles.
  struct NoIntensity {};

  DataPeak() = default;
  // A centroid's mass, intensity and the options of its label flags.
  explicit DataPeak(const LabelPeak& peak);
  DataPeak(double mass, double intensity) : position_(mass), intensity_(intensity) {}
  explicit DataPeak(double mass) : position_(mass) {}
  DataPeak(double mass, float intensity, double frequency)
      : position_(mass), frequency_(frequency), intensity_(static_cast<double>(intensity)) {}
  DataPeak(double mass, double frequency, NoIntensity) : position_(mass), frequency_(frequency) {}
  DataPeak(double mass, double intensity, Data::PeakOptions options)
      : position_(mass), intensity_(intensity), options_(options) {}

  double Position() const { return position_; }
  double Frequency() const { return frequency_; }
  double Intensity() const { return intensity_; }
  void SetIntensity(double value) { intensity_ = value; }
  Data::PeakOptions Options() const { return options_; }
  void SetOptions(Data::PeakOptions value) { options_ = value; }
  bool IsReferenceOrException() const {
    // Either flag alone is enough.
    return Data::HasAnyFlag(options_, Data::PeakOptions::Exception | Data::PeakOptions::Reference);
  }
  bool IsSaturated() const { return Data::HasAnyFlag(options_, Data::PeakOptions::Saturated); }

 private:
  double position_ = 0.0;
  double frequency_ = 0.0;
  double intensity_ = 0.0;
  Data::PeakOptions options_ = Data::PeakOptions::None;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
