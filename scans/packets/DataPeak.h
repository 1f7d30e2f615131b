#pragma once
// One point of a decoded segment.
#include "data/spectra/PeakOptions.h"
#include "scans/packets/StoredLabelPeak.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

class DataPeak {
 public:
  struct NoIntensity {};

  DataPeak() = default;
  // A centroid's mass, intensity and the options of its label flags.
  explicit DataPeak(const LabelPeak& peak);
  DataPeak(double mass, double intensity) : _position(mass), _intensity(intensity) {}
  explicit DataPeak(double mass) : _position(mass) {}
  DataPeak(double mass, float intensity, double frequency)
      : _position(mass), _frequency(frequency), _intensity(static_cast<double>(intensity)) {}
  DataPeak(double mass, double frequency, NoIntensity) : _position(mass), _frequency(frequency) {}
  DataPeak(double mass, double intensity, Data::PeakOptions options)
      : _position(mass), _intensity(intensity), _options(options) {}

  double Position() const { return _position; }
  double Frequency() const { return _frequency; }
  double Intensity() const { return _intensity; }
  void SetIntensity(double value) { _intensity = value; }
  Data::PeakOptions Options() const { return _options; }
  void SetOptions(Data::PeakOptions value) { _options = value; }
  bool IsReferenceOrException() const {
    return Data::HasAnyFlag(_options, Data::PeakOptions::Exception | Data::PeakOptions::Reference);
  }
  bool IsSaturated() const { return Data::HasAnyFlag(_options, Data::PeakOptions::Saturated); }

 private:
  double _position = 0.0;
  double _frequency = 0.0;
  double _intensity = 0.0;
  Data::PeakOptions _options = Data::PeakOptions::None;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
