#pragma once
// A whole raw file as an acquisition would leave it: a mass spectrometer whose cycles are one
// linear-trap profile survey scan and three data-dependent Fourier-transform centroid scans
// (scan events, scan index, trailer scan events, trailer extra, tune data, packets), and a UV
// detector. Everything the builder writes is kept beside the bytes, so that a reader's answers
// can be compared with it value by value.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RawFileFixtures.h"
#include "tests/support/ScanIndexBuilder.h"

namespace VelmorPexton::Testing {

struct ExampleScan {
  std::int32_t number = 0;
  double time = 0.0;  // minutes
  std::int32_t order = 1;
  std::int32_t event = 0;  // index in the one scan-event segment
  bool centroid = false;  // a centroid packet (type 20); else a profile packet (type 19)
  std::int32_t packetType = 0;
  double precursor = 0.0;  // order 2
  // Centroid scans: the peaks. Profile scans: the non-zero points of the grid; every other
  // grid point between `profileFirst` and `profileLast` reads intensity 0.
  std::vector<double> masses;
  std::vector<double> intensities;
  std::int32_t charge = 0;  // every centroid's charge
  std::vector<double> noises;     // centroid scans: noise at each peak
  std::vector<double> baselines;  // centroid scans: baseline at each peak
  double profileFirst = 0.0, profileLast = 0.0, profileSpacing = 0.0;
  double lowMass = 0.0, highMass = 0.0;  // the scan range of the event and the index
  double tic = 0.0, basePeakMass = 0.0, basePeakIntensity = 0.0;
  std::int32_t cycle = 0;
  // Trailer-extra values.
  std::int32_t trailerCharge = 0;
  double injectionTime = 0.0;
};

// One status-log record of the mass spectrometer, written at each survey scan.
struct ExampleStatusRecord {
  float time = 0.0f;  // minutes
  double sourceVoltage = 0.0;  // 2 decimals
  float vacuum = 0.0f;  // 3 decimals, scientific notation
  std::string ionSource;  // 8 bytes of text
  bool ready = false;  // yes/no
  bool spray = false;  // on/off
  std::int32_t cycle = 0;
};

class ExampleRawFile {
 public:
  static constexpr std::int32_t kEventsPerCycle = 4;
  static constexpr std::int32_t kUvScans = 20;
  static constexpr int kFilterMassPrecision = 4;

  explicit ExampleRawFile(std::int32_t scanCount = 24);

  const std::vector<ExampleScan>& Scans() const { return scans_; }
  // The precursor of each data-dependent event (events 1 to 3).
  static double Precursor(std::int32_t event);
  static double CollisionEnergy() { return 30.0; }

  // An instrument method to embed behind the raw-file information (none by default).
  void SetInstrumentMethod(MethodRecordFixture method) { method_ = std::move(method); }
  // Whether the trailer's copies of the data-dependent events keep the data-dependent mark
  // (they do by default); an instrument may record them without it.
  void SetTrailerMarksDependentScans(bool marked) { trailerMarksDependent_ = marked; }

  // The whole file; `validChecksum` false stores a checksum that does not match.
  RawFileFixture Fixture(bool validChecksum = true) const;
  std::vector<std::uint8_t> Build(bool validChecksum = true) const;

  // Trailer-extra and tune-data labels, in stored order.
  static const std::vector<std::string>& TrailerExtraLabels();
  static const std::vector<std::string>& TuneDataLabels();
  static constexpr double kSprayVoltage = 3.5;
  static constexpr double kCapillaryTemperature = 275.0;

  // The mass spectrometer's status log (labels in stored order; one record per survey scan)
  // and error log (time in minutes, message).
  static const std::vector<std::string>& StatusLogLabels();
  const std::vector<ExampleStatusRecord>& StatusLog() const { return statusLog_; }
  static const std::vector<std::pair<float, std::string>>& ErrorLog();
  // The index record of UV scan n (one 254 nm channel every 0.05 min).
  static UvIndexRecord UvRecord(std::int32_t n);

  // Descriptive values the file carries.
  static constexpr const char* kDescription = "Generated example: tryptic digest, 2 ul injection";
  static constexpr const char* kInstrumentName = "Velmor Hybrid Orbital Trap";
  static constexpr const char* kInstrumentModel = "VH-480";
  static constexpr const char* kSampleName = "Digest QC 07";

 private:
  std::int32_t scanCount_;
  std::vector<ExampleScan> scans_;
  std::vector<ExampleStatusRecord> statusLog_;
  std::optional<MethodRecordFixture> method_;
  bool trailerMarksDependent_ = true;
};

}  // namespace VelmorPexton::Testing
