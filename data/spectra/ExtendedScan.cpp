/*
 * Builds a scan from a raw file together with its centroid annotations and charge envelopes, then
 * answers the centroid-stream interface from the stream it holds. FromFile checks its input,
 * fetches the statistics and leaves the reading to ReadFromFileExtended, which fills the segmented
 * data, the centroid stream and the statistics in turn. The annotations and envelopes are held
 * both by the extended stream and by this scan's own fields, so reading and deep cloning set the
 * two together.
 */
#include "data/spectra/ExtendedScan.h"

#include "data/reader/Device.h"
#include "base/Exceptions.h"
#include "data/reader/IRawDataExtended.h"
#include "data/records/IRunHeader.h"
#include "data/reader/ScanDataExtensions.h"

namespace VelmorPexton::Corvane::Data::Business {

std::shared_ptr<ExtendedScan> ExtendedScan::FromFile(const std::shared_ptr<Interfaces::IRawDataExtended>& rawFile,
                                                     std::int32_t scanNumber) {
  if (!rawFile) throw ArgumentNullException("rawFile");
  // Checked after the reader, so a missing reader throws even when the scan number is 0.
  if (scanNumber <= 0) return nullptr;
  const auto stats = rawFile->GetScanStatsForScanNumber(scanNumber);
  if (!stats) return nullptr;
  auto scan = std::make_shared<ExtendedScan>();
  scan->ReadFromFileExtended(*rawFile, scanNumber, *stats);
  return scan;
}

void ExtendedScan::ReadFromFileExtended(Interfaces::IRawDataExtended& rawFile, std::int32_t scanNumber,
                                        const Business::ScanStatistics& stats) {
  const InstrumentSelection selection = rawFile.SelectedInstrument();
  // With no device selected nothing is read from the file, and the passed statistics are not taken
  // over.
  if (selection.DeviceType() == Device::None) {
    BecomeEmpty();
    return;
  }
  auto segments = rawFile.GetSegmentedScanFromScanNumber(scanNumber);
  // A null result is replaced by an empty scan, so the segmented scan set here is never null.
  SetSegmentedScan(segments ? std::move(segments) : std::make_shared<Business::SegmentedScan>());
  if (selection.DeviceType() == Device::MS) {
    const auto extendedData = rawFile.GetExtendedScanData(scanNumber);
    auto centroids = ScanDataExtensions::GetExtendedCentroids(rawFile, extendedData.get(), scanNumber,
                                                              rawFile.IncludeReferenceAndExceptionData());
    // These three reads must come before the std::move below, which leaves the local pointer null.
    hasChargeEnvelopes_ = centroids->HasChargeEnvelopes();
    annotations_ = centroids->Annotations();
    chargeEnvelopes_ = centroids->ChargeEnvelopes();
    SetCentroidScan(std::move(centroids));
  } else {
    // Other detectors get an empty stream, so Length() is then 0 even when the segmented scan
    // holds data.
    SetCentroidScan(std::make_shared<Business::CentroidStream>());
  }
  TakeStatistics(stats);
  // Without a run header the tolerance conversion is skipped and the scan is still returned.
  if (const auto header = rawFile.RunHeaderEx()) ConvertTolerance(*header);
}

std::shared_ptr<Scan> ExtendedScan::DeepClone() const {
  auto copy = std::make_shared<ExtendedScan>();
  copy->DeepCopyFrom(*this);
  // The cast gives null for a plain centroid stream or none at all; the result of DeepCopyFrom
  // then stands as it is.
  if (const auto* extended = dynamic_cast<const ScanDataExtensions::ExtendedCentroids*>(CentroidScan().get())) {
    auto centroids = ScanDataExtensions::ExtendedCentroids::CopyFrom(*extended);
    // Taken from the copied stream rather than from this scan, so the clone's fields match the
    // stream it is about to own.
    copy->annotations_ = centroids->Annotations();
    copy->chargeEnvelopes_ = centroids->ChargeEnvelopes();
    copy->hasChargeEnvelopes_ = centroids->HasChargeEnvelopes();
    copy->SetCentroidScan(std::move(centroids));
  }
  return copy;
}

std::shared_ptr<Scan> ExtendedScan::Slice(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& massRanges,
                                          bool trimMassRange, bool expandProfiles) const {
  // The qualified name calls the base version directly; an unqualified call would dispatch back to
  // this override and recurse without end.
  const auto sliced = Scan::Slice(massRanges, trimMassRange, expandProfiles);
  // Wraps the base result so that callers still receive an ExtendedScan, whose own three fields
  // start at their defaults.
  return std::make_shared<ExtendedScan>(*sliced);
}

bool ExtendedScan::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  using E = ExtendedScan;
  // The base comparison runs first, and the extended members are compared only if it succeeds.
  return Scan::PerformEquals(other, deep) &&
         CompareMembers(*this, other, deep, Member(&E::hasChargeEnvelopes_), Member(&E::annotations_),
                        Member(&E::chargeEnvelopes_));
}

// This and the following getters test for a stream on each call, so they work before one is set
// and follow any later replacement.
std::int32_t ExtendedScan::ScanNumber() const { return CentroidScan() ? CentroidScan()->ScanNumber() : 0; }
std::int32_t ExtendedScan::Length() const { return CentroidScan() ? CentroidScan()->Length() : 0; }
std::int32_t ExtendedScan::CoefficientsCount() const {
  return CentroidScan() ? CentroidScan()->CoefficientsCount() : 0;
}
// Without a stream the result is a missing array, not an empty one, so callers must test it before
// indexing.
SharedArray<double> ExtendedScan::Coefficients() const {
  return CentroidScan() ? CentroidScan()->Coefficients() : nullptr;
}
SharedArray<double> ExtendedScan::Resolutions() const {
  return CentroidScan() ? CentroidScan()->Resolutions() : nullptr;
}
SharedArray<double> ExtendedScan::Baselines() const { return CentroidScan() ? CentroidScan()->Baselines() : nullptr; }
SharedArray<double> ExtendedScan::Noises() const { return CentroidScan() ? CentroidScan()->Noises() : nullptr; }
SharedArray<double> ExtendedScan::Charges() const { return CentroidScan() ? CentroidScan()->Charges() : nullptr; }
SharedArray<PeakOptions> ExtendedScan::Flags() const { return CentroidScan() ? CentroidScan()->Flags() : nullptr; }
std::vector<std::shared_ptr<Interfaces::ICentroidPeak>> ExtendedScan::GetCentroids() const {
  return CentroidScan() ? CentroidScan()->GetCentroids() : std::vector<std::shared_ptr<Interfaces::ICentroidPeak>>{};
}
// Masses and intensities come from the centroid stream as well, not from the segmented scan.
SharedArray<double> ExtendedScan::Masses() const { return CentroidScan() ? CentroidScan()->Masses() : nullptr; }
SharedArray<double> ExtendedScan::Intensities() const {
  return CentroidScan() ? CentroidScan()->Intensities() : nullptr;
}

}  // namespace VelmorPexton::Corvane::Data::Business
