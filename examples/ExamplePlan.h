#pragma once
// What the example acquisition holds, value by value: a mass spectrometer whose cycles are one
// linear-trap profile survey scan and three data-dependent Fourier-transform centroid scans,
// with its status, error, trailer-extra and tune values, a UV detector with one 254 nm
// channel, and the records that describe the file, its sample and its instruments.
// make_example_raw writes this plan through the raw-file writer; the test suite builds the same
// file byte by byte from it and compares what a reader answers with it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/records/AutoSamplerInformation.h"
#include "data/records/FileHeader.h"
#include "data/records/InstrumentData.h"
#include "data/records/SampleInformation.h"
#include "data/spectra/UvScanIndex.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Examples {

struct ExampleScan {
  std::int32_t number = 0;
  double time = 0.0;  // minutes
  std::int32_t order = 1;
  std::int32_t event = 0;  // index in the one scan-event segment
  bool centroid = false;   // an FT centroid packet; else a linear-trap profile packet
  std::int32_t packetType = 0;
  double precursor = 0.0;  // order 2
  // Centroid scans: the peaks. Profile scans: the non-zero points of the grid; every other
  // grid point between `profileFirst` and `profileLast` reads intensity 0.
  std::vector<double> masses;
  std::vector<double> intensities;
  std::int32_t charge = 0;        // every centroid's charge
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
  float time = 0.0f;           // minutes
  double sourceVoltage = 0.0;  // 2 decimals
  float vacuum = 0.0f;         // 3 decimals, scientific notation
  std::string ionSource;       // 8 bytes of text
  bool ready = false;          // yes/no
  bool spray = false;          // on/off
  std::int32_t cycle = 0;
};

class ExamplePlan {
 public:
  static constexpr std::int32_t kDefaultScans = 24;
  static constexpr std::int32_t kEventsPerCycle = 4;
  static constexpr std::int32_t kUvScans = 20;

  explicit ExamplePlan(std::int32_t scanCount = kDefaultScans);

  std::int32_t ScanCount() const { return scanCount_; }
  const std::vector<ExampleScan>& Scans() const { return scans_; }

  // The scan ranges of the survey and of the data-dependent events, and the survey's grid.
  static constexpr double kSurveyLowMass = 350.0, kSurveyHighMass = 1800.0;
  static constexpr double kFragmentLowMass = 110.0, kFragmentHighMass = 1500.0;
  static constexpr double kProfileSpacing = 0.5;
  // The precursor of each data-dependent event (events 1 to 3) and their activation.
  static double Precursor(std::int32_t event);
  static double CollisionEnergy() { return 30.0; }
  static constexpr double kIsolationWidth = 1.6;

  // The mass spectrometer's run information.
  static constexpr double kExpectedRunTime = 60.0;  // minutes, of every device
  static constexpr double kMassResolution = 0.5;
  static constexpr int kFilterMassPrecision = 4;

  // Trailer-extra and tune-data labels, in stored order, and the one tune record.
  static const std::vector<std::string>& TrailerExtraLabels();
  static const std::vector<std::string>& TuneDataLabels();
  static constexpr double kSprayVoltage = 3.5;
  static constexpr double kCapillaryTemperature = 275.0;

  // The mass spectrometer's status log (labels in stored order; one record per survey scan)
  // and error log (time in minutes, message).
  static const std::vector<std::string>& StatusLogLabels();
  const std::vector<ExampleStatusRecord>& StatusLog() const { return statusLog_; }
  static const std::vector<std::pair<float, std::string>>& ErrorLog();

  // UV scan n: one 254 nm channel every 0.05 min, whose one value is the scan's TIC.
  static Corvane::Data::Business::UvScanIndex UvScan(std::int32_t n);
  static constexpr double kUvWavelength = 254.0;

  // The file: its header (description and creator), creation date, user labels and one audit
  // entry; the sample and where the autosampler took it from.
  static constexpr const char* kDescription = "Generated example: tryptic digest, 2 ul injection";
  static Corvane::Data::Business::FileHeader Header();
  static constexpr Platform::LocalDateTime kCreated{2024, 5, 17, 9, 41, 3};
  static const std::vector<std::string>& UserLabels();
  static constexpr Platform::LocalDateTime kAuditTime{2024, 5, 17, 10, 2, 0};
  static constexpr int kAuditWhatChanged = 1;
  static constexpr const char* kAuditComment = "Sample name entered";
  static constexpr const char* kSampleName = "Digest QC 07";
  static Corvane::Data::Business::SampleInformation Sample();
  static Corvane::Data::Business::AutoSamplerInformation AutoSampler();

  // The instruments' identities, and the instrument method: each device's name and method text.
  static Corvane::Data::Business::InstrumentData MassSpectrometer();
  static Corvane::Data::Business::InstrumentData UvDetector();
  static const std::vector<std::pair<std::string, std::string>>& MethodDevices();

 private:
  std::int32_t scanCount_;
  std::vector<ExampleScan> scans_;
  std::vector<ExampleStatusRecord> statusLog_;
};

}  // namespace VelmorPexton::Examples
