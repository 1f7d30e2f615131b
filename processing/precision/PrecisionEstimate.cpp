/*
 * Estimates the mass accuracy of each peak of a scan from its resolution and the number of ions
 * behind it. The overload without arguments gathers scan, analyzer, ion time and resolution from
 * the raw file and passes them to the other overload. That one refills the result list, from
 * centroids for FTMS and from the preferred peaks otherwise, and ApplyFormula then adds the
 * accuracies in place. Both return a reference to the same list, which the next estimate
 * overwrites.
 */
#include "processing/precision/PrecisionEstimate.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/Exceptions.h"
#include "data/reader/Device.h"
#include "data/reader/IRawDataPlus.h"
#include "data/records/ILogEntryAccess.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/Scan.h"
#include "data/spectra/ScanStatistics.h"
#include "platform/Culture.h"

namespace VelmorPexton::Corvane::MassPrecisionEstimator {

using Data::Business::Scan;
using Data::FilterEnums::MassAnalyzerType;

namespace {

constexpr const char* kUnableToPopulate = "Unable to populate the scan data!";

[[noreturn]] void FailToPopulate() { throw Data::Exception(kUnableToPopulate); }

// The value of the first label that holds `words` (compared in lower case), read as
// milliseconds and given in seconds; nothing when no label does, 0 when the label has no value.
std::optional<double> TrailerSeconds(const std::vector<std::string>& labels, const std::vector<std::string>& values,
                                     std::string_view words) {
  // Only the label is lowered, so the words must be given in lower case. The first matching label
  // decides, even if a later one would match too; a value of 25 gives 0.025.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (Platform::Culture::ToLowerInvariant(labels[i]).find(words) == std::string::npos) continue;
    if (i >= values.size()) return 0.0;
    // The trailer's display texts are written in the current culture.
    const auto parsed = Platform::Culture::Current().ParseDouble(values[i], Platform::NumberStyles::FloatAndThousands);
    if (!parsed) throw Data::FormatException("Input string was not in a correct format.");
    return *parsed / 1000.0;
  }
  return std::nullopt;
}

// The ion-trap floor in mmu.
double TrapFloor(PrecisionEstimate::TrapScanType type, double ions) {
  using T = PrecisionEstimate::TrapScanType;
  // The rows stand for at least 100 ions, more than 10, and 10 or fewer. An Enhanced scan with 50
  // ions takes row 1, column 1: 150 mmu.
  const int row = ions >= 100.0 ? 0 : ions > 10.0 ? 1 : 2;
  static constexpr double kFloors[3][4] = {{100, 100, 50, 50}, {300, 150, 87, 60}, {500, 200, 125, 70}};
  int column = 0;
  switch (type) {
    case T::Normal: column = 0; break;
    case T::Enhanced: column = 1; break;
    case T::Zoom: column = 2; break;
    case T::UltraZoom: column = 3; break;
  }
  return kFloors[row][column];
}

}  // namespace

// The markers count only with a space on both sides, so letters inside words are ignored, as is a
// marker at the very start or end of the text. Enhanced is tested first and wins over zoom, and a
// u without a z leaves the type Normal.
PrecisionEstimate::TrapScanType PrecisionEstimate::GetIonTrapScanType(std::string_view scanType) {
  if (scanType.empty()) return TrapScanType::Normal;
  const std::string lower = Platform::Culture::ToLowerInvariant(scanType);
  if (lower.find(" e ") != std::string::npos) return TrapScanType::Enhanced;
  if (lower.find(" z ") != std::string::npos) {
    return lower.find(" u ") != std::string::npos ? TrapScanType::UltraZoom : TrapScanType::Zoom;
  }
  return TrapScanType::Normal;
}

// FTMS and ITMS use the injection time whenever its label exists, even if its value is 0.
// Otherwise the elapsed scan time is spread over the mass range: 500 ms over masses 100 to 1100
// gives 0.5 / 1000 = 0.0005.
double PrecisionEstimate::GetIonTime(MassAnalyzerType analyzer, const Scan* scan,
                                     const std::vector<std::string>& trailerLabels,
                                     const std::vector<std::string>& trailerValues) {
  if (trailerValues.empty()) throw Data::ArgumentException("No trailer data to process!");
  if (analyzer == MassAnalyzerType::MassAnalyzerFTMS || analyzer == MassAnalyzerType::MassAnalyzerITMS) {
    if (const auto injection = TrailerSeconds(trailerLabels, trailerValues, "ion injection time")) return *injection;
  }
  // The elapsed time is read with the same millisecond scale as the injection time.
  double elapsed = TrailerSeconds(trailerLabels, trailerValues, "elapsed scan time").value_or(0.0);
  // A missing or practically zero elapsed time counts as one second.
  if (elapsed < 1e-5) elapsed = 1.0;
  const auto& stats = scan != nullptr ? scan->ScanStatistics() : nullptr;
  const double span = stats ? stats->HighMass() - stats->LowMass() : 0.0;
  // Without a mass range the time per mass unit is unknown: no ions are counted, so the
  // estimate falls back to the analyzer's most cautious floor instead of dividing by zero.
  if (!(span > 0.0) || !std::isfinite(span)) return 0.0;
  return elapsed / span;
}

const std::vector<EstimatorResults>& PrecisionEstimate::GetMassPrecisionEstimate() {
  if (!rawFile_ || !rawFile_->IsOpen()) throw Data::Exception("No open RAW file to process");
  rawFile_->SelectInstrument(Data::Business::Device::MS, 1);
  const auto header = rawFile_->RunHeader();
  if (!header) FailToPopulate();
  if (scanNumber_ < header->FirstSpectrum() || scanNumber_ > header->LastSpectrum()) {
    throw Data::ArgumentException("The specified scan number was out of range for the RAW file");
  }
  // Used by FillFromPreferredPeaks only, since centroids bring a resolution per peak. A value cut
  // to 0 here is replaced there by 0.1.
  scanResolution_ = std::max(header->MassResolution(), 0.0);
  const auto event = rawFile_->GetScanEventForScanNumber(scanNumber_);
  if (!event) FailToPopulate();
  const MassAnalyzerType analyzer = event->MassAnalyzer();
  std::vector<std::string> labels;
  std::vector<std::string> values;
  // Without a trailer both lists stay empty, and GetIonTime then throws because there are no
  // values.
  if (const auto trailer = rawFile_->GetTrailerExtraInformation(scanNumber_)) {
    if (const auto l = trailer->Labels()) labels.assign(l->begin(), l->end());
    if (const auto v = trailer->Values()) values.assign(v->begin(), v->end());
  }
  const auto scan = Scan::FromFile(rawFile_, scanNumber_);
  if (!scan) FailToPopulate();
  // The ion time depends on the analyzer, the scan and the trailer, so it comes after all three
  // have been read.
  ionTime_ = GetIonTime(analyzer, scan.get(), labels, values);
  return GetMassPrecisionEstimate(scan.get(), analyzer, ionTime_, scanResolution_);
}

void PrecisionEstimate::FillFromCentroids(const Scan& scan) {
  const auto& stream = scan.CentroidScan();
  if (!stream) FailToPopulate();
  const auto& masses = stream->Masses();
  const auto& intensities = stream->Intensities();
  const auto& resolutions = stream->Resolutions();
  if (!masses || masses->empty() || stream->Length() <= 0) FailToPopulate();
  bool unresolved = false;
  const auto count = static_cast<std::size_t>(stream->Length());
  for (std::size_t i = 0; i < count; ++i) {
    // The stream's length sets the number of peaks, so an array that is missing or shorter fails
    // the estimate instead of being read past its end.
    if (i >= masses->size() || !intensities || i >= intensities->size() || !resolutions || i >= resolutions->size()) {
      FailToPopulate();
    }
    EstimatorResults& entry = estimatorResults_.emplace_back();
    entry.Mass = (*masses)[i];
    entry.Intensity = (*intensities)[i];
    entry.Resolution = (*resolutions)[i];
    // The negated comparison also catches NaN. One peak without a usable resolution fails the
    // whole scan, because ApplyFormula divides by it.
    unresolved = unresolved || !(entry.Resolution >= 0.01);
  }
  if (unresolved) FailToPopulate();
}

void PrecisionEstimate::FillFromPreferredPeaks(const Scan& scan) {
  const auto masses = scan.PreferredMasses();
  const auto intensities = scan.PreferredIntensities();
  if (!masses || masses->empty() || !intensities) FailToPopulate();
  // A width outside the range, or NaN, becomes 0.1, and the stored value changes with it.
  if (!(scanResolution_ >= 0.1 && scanResolution_ <= 10'000'000.0)) scanResolution_ = 0.1;
  for (std::size_t i = 0; i < masses->size(); ++i) {
    if (i >= intensities->size()) FailToPopulate();
    EstimatorResults& entry = estimatorResults_.emplace_back();
    entry.Mass = (*masses)[i];
    entry.Intensity = (*intensities)[i];
    // The scan's resolution acts as a peak width in mass units: mass 500 and width 0.5 give a
    // resolving power of 1000.
    entry.Resolution = entry.Mass / scanResolution_;
  }
}

void PrecisionEstimate::ApplyFormula(MassAnalyzerType analyzer, TrapScanType trapType) {
  for (EstimatorResults& entry : estimatorResults_) {
    // At least one ion is assumed, which keeps the square root below from becoming zero when the
    // ion time is 0.
    const double ions = std::max(1.0, entry.Intensity * ionTime_);
    // For mass 500, resolution 1000 and 100 ions this is 500 / (1000 * 2 * 10) = 0.025, so 25 mmu
    // or 50 ppm.
    const double precision = entry.Mass / (entry.Resolution * 2.0 * std::sqrt(ions));
    entry.MassAccuracyInMmu = precision * 1000.0;
    entry.MassAccuracyInPpm = precision * 1'000'000.0 / entry.Mass;
    if (analyzer == MassAnalyzerType::MassAnalyzerFTMS || analyzer == MassAnalyzerType::MassAnalyzerQLVMS) {
      // These two analyzers have their floor in ppm: mass 120 with 50 ions gives 5 + 4 = 9. At
      // mass 400 with 400 ions the floor is 3 ppm, and a better estimate is raised to 3 ppm and
      // 400 * 3 / 1000 = 1.2 mmu.
      const double floor = (entry.Mass < 125.1 ? 5.0 : 0.0) + (ions < 11.0 ? 5.0 : ions < 101.0 ? 4.0 : 3.0);
      if (entry.MassAccuracyInPpm < floor) {
        entry.MassAccuracyInPpm = floor;
        entry.MassAccuracyInMmu = entry.Mass * floor / 1000.0;
      }
      continue;
    }
    // The other analyzers have their floor in mmu, and ppm follows from it. The 25 mmu of a Normal
    // trap scan with 100 ions at mass 500 rise to 100 mmu, which is 200 ppm.
    const double floor = analyzer == MassAnalyzerType::MassAnalyzerITMS ? TrapFloor(trapType, ions)
                         : ions >= 100.0                                ? 100.0
                         : ions > 10.0                                  ? 200.0
                                                                        : 300.0;
    if (entry.MassAccuracyInMmu < floor) {
      entry.MassAccuracyInMmu = floor;
      entry.MassAccuracyInPpm = floor * 1000.0 / entry.Mass;
    }
  }
}

const std::vector<EstimatorResults>& PrecisionEstimate::GetMassPrecisionEstimate(const Scan* scan,
                                                                                 MassAnalyzerType analyzer,
                                                                                 double ionTime, double resolution) {
  ionTime_ = ionTime;
  scanResolution_ = resolution;
  // Cleared before the first check, so a call with a null scan leaves an empty list and not the
  // previous scan's results.
  estimatorResults_.clear();
  if (scan == nullptr) FailToPopulate();
  if (analyzer == MassAnalyzerType::MassAnalyzerFTMS) {
    FillFromCentroids(*scan);
  } else {
    FillFromPreferredPeaks(*scan);
  }
  ApplyFormula(analyzer, GetIonTrapScanType(scan->ScanType()));
  return estimatorResults_;
}

}  // namespace VelmorPexton::Corvane::MassPrecisionEstimator
