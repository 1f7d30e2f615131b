// The annotation reads over the reader interfaces.
#include "data/reader/IDetectorReader.h"
#include "data/spectra/IMsScanDecoder.h"
#include "data/reader/IRawDataExtended.h"
#include "data/reader/ScanDataExtensions.h"

namespace VelmorPexton::Corvane::Data::Business {

// The centroid count comes from the stream read with the flag set to true, so that reference and
// exception peaks are counted too: the annotations are decoded for that full list.
std::shared_ptr<ScanDataExtensions::UnfoldedOvndData> ScanDataExtensions::ScanAnnotations(
    Interfaces::IRawDataExtended& data, std::int32_t scan) {
  const auto extended = data.GetExtendedScanData(scan);
  const auto stream = data.GetCentroidStream(scan, true);
  // A scan without a centroid stream is decoded for 0 centroids.
  return std::make_shared<UnfoldedOvndData>(extended.get(), stream ? stream->Length() : 0);
}

std::shared_ptr<ScanDataExtensions::ExtendedCentroids> ScanDataExtensions::CentroidsWithAnnotations(
    Interfaces::IRawDataExtended& data, std::int32_t scan, bool includeReferenceAndExceptionPeaks) {
  const auto extended = data.GetExtendedScanData(scan);
  // The local `extended` keeps the extended data alive while the join reads it through the raw
  // pointer.
  return GetExtendedCentroids(data, extended.get(), scan, includeReferenceAndExceptionPeaks);
}

std::shared_ptr<ScanDataExtensions::ExtendedCentroids> ScanDataExtensions::CentroidsWithAnnotations(
    Interfaces::IDetectorReader& data, std::int32_t scan, bool includeReferenceAndExceptionPeaks) {
  const auto extended = data.GetExtendedScanData(scan);
  return GetExtendedCentroids(data, extended.get(), scan, includeReferenceAndExceptionPeaks);
}

std::shared_ptr<ScanDataExtensions::ExtendedCentroids> ScanDataExtensions::CentroidsWithAnnotations(
    Interfaces::IMsScanDecoder& decoder, bool includeReferenceAndExceptionPeaks) {
  const auto extended = decoder.DecodeExtendedScanData();
  // The decoder takes no scan number, so this overload calls the join directly instead of going
  // through GetExtendedCentroids.
  return JoinAnnotations(decoder.DecodeCentroidStream(true), extended.get(), includeReferenceAndExceptionPeaks);
}

std::shared_ptr<ScanDataExtensions::ExtendedCentroids> ScanDataExtensions::GetExtendedCentroids(
    Interfaces::IDetectorReaderBase& data, const Interfaces::IExtendedScanData* extendedScanData, std::int32_t scan,
    bool includeReferenceAndExceptionPeaks) {
  // The stream is read with all its peaks whatever the caller asked for, and the caller's flag
  // goes to the join alone. Annotations pair with centroids by position: were centroid 2 dropped
  // beforehand, its annotation would fall to the former centroid 3.
  return JoinAnnotations(data.GetCentroidStream(scan, true), extendedScanData, includeReferenceAndExceptionPeaks);
}

}  // namespace VelmorPexton::Corvane::Data::Business
