/*
 * Chooses which data of a scan callers see, turns its tolerance into mass units, copies it and
 * derives frequency and noise tables. The preferred-value getters share one test, UseCentroids:
 * when it holds they read the centroid stream, otherwise the segmented data or statistics where
 * these have such a value, and absent parts give empty arrays or 0. Tolerance settings taken from
 * a run header feed the positional ConvertTolerance. CentroidStream::ToScan builds a new scan from
 * a stream.
 */
#include "data/spectra/Scan.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/records/IRunHeader.h"
#include "data/records/IRunHeaderAccess.h"
#include "data/core/NumericHelpers.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

Data::ToleranceMode ModeOfUnits(Data::ToleranceUnits units) {
  switch (units) {
    case Data::ToleranceUnits::mmu: return Data::ToleranceMode::Mmu;
    case Data::ToleranceUnits::ppm: return Data::ToleranceMode::Ppm;
    case Data::ToleranceUnits::amu: return Data::ToleranceMode::Amu;
  }
  // Reached for a unit outside the three cases; None then makes ConvertTolerance use the
  // resolution unscaled, as Amu does.
  return Data::ToleranceMode::None;
}

// Lets the getters return an array that is never null. An array that exists is handed on without
// copying its elements.
template <class T>
SharedArray<T> OrEmpty(SharedArray<T> array) {
  return array ? std::move(array) : MakeSharedArray<T>();
}

}  // namespace

Scan::Scan(std::shared_ptr<Business::MassToFrequencyConverter> converter, SharedArray<NoiseAndBaseline> rawFileNoise)
    : converter_(std::move(converter)), rawFileNoise_(std::move(rawFileNoise)) {}

// A field missing from this list falls back to its default in the copy, so a new field that copies
// should carry must be added here.
Scan::Scan(const Scan& scan)
    : IScanAccess(),
      CorvaneDataObject(),
      IDeepCloneable<Scan>(),
      converter_(scan.converter_),
      rawFileNoise_(scan.rawFileNoise_),
      massFuzz_(scan.massFuzz_),
      preferCentroids_(scan.preferCentroids_),
      toleranceUnit_(scan.toleranceUnit_),
      userTolerance_(scan.userTolerance_),
      centroidScan_(scan.centroidScan_),
      scanStatistics_(scan.scanStatistics_),
      scanType_(scan.scanType_),
      segmentedScan_(scan.segmentedScan_) {}

// Leaves userTolerance_ as it was; only the unit and the resolution change.
void Scan::ConvertTolerance(const Interfaces::IRunHeaderAccess& header) {
  toleranceUnit_ = ModeOfUnits(header.ToleranceUnit());
  massFuzz_ = header.MassResolution();
}

void Scan::ConvertTolerance(const Interfaces::IRunHeader& header) {
  toleranceUnit_ = ModeOfUnits(header.ToleranceUnit());
  massFuzz_ = header.MassResolution();
}

double Scan::ConvertTolerance(std::int32_t prof, const std::vector<double>& positions) const {
  switch (toleranceUnit_) {
    case Data::ToleranceMode::Ppm:
      // Only ppm depends on the position, so a bad index goes unnoticed in the other modes.
      if (prof < 0 || static_cast<std::size_t>(prof) >= positions.size()) {
        throw ArgumentOutOfRangeException("prof", "Index was out of range.");
      }
      return massFuzz_ * positions[static_cast<std::size_t>(prof)] * 1e-6;
    case Data::ToleranceMode::Mmu:
      return massFuzz_ * 0.001;
    default:
      return massFuzz_;
  }
}

bool Scan::HasCentroidStream() const { return centroidScan_ && centroidScan_->Masses(); }

// A stream whose mass array is empty still counts as present, so the result is then empty even if
// segmented positions exist.
SharedArray<double> Scan::PreferredMasses() const {
  if (UseCentroids()) return OrEmpty(centroidScan_->Masses());
  return segmentedScan_ ? OrEmpty(segmentedScan_->Positions()) : MakeSharedArray<double>();
}

SharedArray<double> Scan::PreferredIntensities() const {
  if (UseCentroids()) return OrEmpty(centroidScan_->Intensities());
  return segmentedScan_ ? OrEmpty(segmentedScan_->Intensities()) : MakeSharedArray<double>();
}

SharedArray<PeakOptions> Scan::PreferredFlags() const {
  if (UseCentroids()) return OrEmpty(centroidScan_->Flags());
  return segmentedScan_ ? OrEmpty(segmentedScan_->Flags()) : MakeSharedArray<PeakOptions>();
}

// Segmented data have no noise values here, so this can be empty while PreferredMasses is not;
// check the length before using a mass index.
SharedArray<double> Scan::PreferredNoises() const {
  return UseCentroids() ? OrEmpty(centroidScan_->Noises()) : MakeSharedArray<double>();
}

SharedArray<double> Scan::PreferredBaselines() const {
  return UseCentroids() ? OrEmpty(centroidScan_->Baselines()) : MakeSharedArray<double>();
}

SharedArray<double> Scan::PreferredResolutions() const {
  return UseCentroids() ? OrEmpty(centroidScan_->Resolutions()) : MakeSharedArray<double>();
}

double Scan::PreferredBasePeakMass() const {
  if (UseCentroids()) return centroidScan_->BasePeakMass();
  return scanStatistics_ ? scanStatistics_->BasePeakMass() : 0.0;
}

double Scan::PreferredBasePeakIntensity() const {
  if (UseCentroids()) return centroidScan_->BasePeakIntensity();
  return scanStatistics_ ? scanStatistics_->BasePeakIntensity() : 0.0;
}

double Scan::PreferredBasePeakNoise() const { return UseCentroids() ? centroidScan_->BasePeakNoise() : 0.0; }

double Scan::PreferredBasePeakResolution() const {
  return UseCentroids() ? centroidScan_->BasePeakResolution() : 0.0;
}

std::shared_ptr<Scan> Scan::DeepClone() const {
  auto copy = std::make_shared<Scan>();
  copy->DeepCopyFrom(*this);
  return copy;
}

// Fields not assigned here keep what this scan already held. DeepClone starts from a fresh scan,
// so there they have their defaults.
void Scan::DeepCopyFrom(const Scan& other) {
  if (&other == this) return;
  if (other.centroidScan_) {
    auto stream = std::make_shared<Business::CentroidStream>();
    stream->DeepCopyFrom(*other.centroidScan_);
    centroidScan_ = std::move(stream);
  } else {
    // A part missing in the source must also go here, or the old stream would stay beside the new
    // data.
    centroidScan_.reset();
  }
  userTolerance_ = other.userTolerance_;
  massFuzz_ = other.massFuzz_;
  preferCentroids_ = other.preferCentroids_;
  scanStatistics_ = other.scanStatistics_ ? std::make_shared<Business::ScanStatistics>(*other.scanStatistics_)
                                          : nullptr;
  scanType_ = other.scanType_;
  segmentedScan_ = other.segmentedScan_ ? other.segmentedScan_->DeepClone() : nullptr;
  toleranceUnit_ = other.toleranceUnit_;
}

// Entry i belongs to position i. Missing segmented data or positions also give an empty table.
SharedArray<double> Scan::GenerateFrequencyTable() const {
  auto table = MakeSharedArray<double>();
  if (!converter_ || !segmentedScan_ || !segmentedScan_->Positions()) return table;
  const std::vector<double>& positions = *segmentedScan_->Positions();
  table->reserve(positions.size());
  for (double position : positions) table->push_back(converter_->ConvertMassToFrequency(position));
  return table;
}

SharedArray<NoiseAndBaseline> Scan::GenerateNoiseTable() const {
  // This is the scan's own table, not a copy, so changes made through the result show up in the
  // scan.
  if (rawFileNoise_) return rawFileNoise_;
  auto table = MakeSharedArray<NoiseAndBaseline>();
  if (!centroidScan_) return table;
  const auto masses = centroidScan_->Masses();
  const auto baselines = centroidScan_->Baselines();
  const auto noises = centroidScan_->Noises();
  // One index walks all three arrays below, so they must exist and have equal lengths: 3 masses
  // with 2 noises give an empty table.
  if (!masses || !baselines || !noises || masses->size() != baselines->size() ||
      masses->size() != noises->size()) {
    return table;
  }
  table->reserve(masses->size());
  for (std::size_t i = 0; i < masses->size(); ++i) {
    table->emplace_back(NarrowToFloat((*masses)[i]), NarrowToFloat((*noises)[i]), NarrowToFloat((*baselines)[i]));
  }
  return table;
}

// Installs new objects instead of clearing the old ones, which other scans may share through a
// shallow copy. Converter, noise table and tolerance settings stay.
void Scan::BecomeEmpty() {
  segmentedScan_ = std::make_shared<Business::SegmentedScan>();
  centroidScan_ = std::make_shared<Business::CentroidStream>();
  scanStatistics_ = std::make_shared<Business::ScanStatistics>();
  scanType_.clear();
}

// The arithmetic's working state takes part too, so scans with equal data can differ after one of
// them was combined. A new field counts only once it is listed here.
bool Scan::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  using S = Scan;
  return CompareMembers(*this, other, deep, Member(&S::converter_), Member(&S::rawFileNoise_), Member(&S::massFuzz_),
                        Member(&S::preferCentroids_), Member(&S::segmentSimilar_), Member(&S::similarFlag_),
                        Member(&S::toleranceUnit_), Member(&S::userTolerance_), Member(&S::centroidScan_),
                        Member(&S::scansCombined_), Member(&S::scanStatistics_), Member(&S::scanType_),
                        Member(&S::segmentedScan_), Member(&S::subtractionPointer_), Member(&S::scanAdder_),
                        Member(&S::alwaysMergeSegments_));
}

// The new scan gets no centroid stream, so its preferred base peak mass and intensity come from
// the statistics, which is why the stream's values are written there.
std::shared_ptr<Scan> CentroidStream::ToScan(const Business::ScanStatistics* originalScanStats) const {
  auto scan = std::make_shared<Scan>();
  scan->SetSegmentedScan(ToSegmentedScan());
  // Copied so that the caller's statistics keep their own base peak.
  auto stats = originalScanStats ? std::make_shared<Business::ScanStatistics>(*originalScanStats)
                                 : std::make_shared<Business::ScanStatistics>();
  stats->SetBasePeakIntensity(BasePeakIntensity());
  stats->SetBasePeakMass(BasePeakMass());
  // Must come before the next line, which moves stats away.
  scan->SetScanType(stats->ScanType());
  scan->SetScanStatistics(std::move(stats));
  return scan;
}

}  // namespace VelmorPexton::Corvane::Data::Business
