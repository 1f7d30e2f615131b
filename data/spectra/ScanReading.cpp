// Reading scans through the reader interfaces, and the scan providers used by averaging.
#include "data/spectra/CachedScanProvider.h"
#include "data/spectra/DefaultScanProvider.h"
#include "data/reader/Device.h"
#include "base/Exceptions.h"
#include "data/reader/IDetectorReader.h"
#include "data/reader/IRawData.h"
#include "data/records/IRunHeader.h"
#include "data/records/IRunHeaderAccess.h"
#include "data/spectra/Scan.h"

namespace VelmorPexton::Corvane::Data::Business {

// Returns null for a scan number of zero or less and for a scan without statistics; only a missing
// reader throws. The statistics are fetched first because ReadFromFile needs them, and a scan
// object is made only once they exist.
std::shared_ptr<Scan> Scan::FromFile(const std::shared_ptr<Interfaces::IRawData>& rawFile, std::int32_t scanNumber,
                                     const Platform::Culture* /*formatProvider*/) {
  if (!rawFile) throw ArgumentNullException("rawFile");
  if (scanNumber <= 0) return nullptr;
  const auto stats = rawFile->GetScanStatsForScanNumber(scanNumber);
  if (!stats) return nullptr;
  auto scan = std::make_shared<Scan>();
  scan->ReadFromFile(*rawFile, scanNumber, *stats);
  return scan;
}

// Follows the same steps as FromFile, but ReadFromDetector takes the device type and the
// reference-data setting from the configured detector instead of the selected instrument.
std::shared_ptr<Scan> Scan::FromDetector(const std::shared_ptr<Interfaces::IDetectorReader>& detectorReader,
                                         std::int32_t scanNumber) {
  if (!detectorReader) throw ArgumentNullException("detectorReader");
  if (scanNumber <= 0) return nullptr;
  const auto stats = detectorReader->GetScanStatsForScanNumber(scanNumber);
  if (!stats) return nullptr;
  auto scan = std::make_shared<Scan>();
  scan->ReadFromDetector(*detectorReader, scanNumber, *stats);
  return scan;
}

std::shared_ptr<Scan> Scan::AtTime(const std::shared_ptr<Interfaces::IRawData>& rawFile, double time) {
  if (!rawFile) throw ArgumentNullException("rawFile");
  // The null check above has to come first, since the reader is used here to turn the time into a
  // scan number. A number of zero or less comes back from FromFile as null.
  return FromFile(rawFile, rawFile->ScanNumberFromRetentionTime(time));
}

std::shared_ptr<Scan> Scan::AtTime(const std::shared_ptr<Interfaces::IDetectorReader>& detectorReader, double time) {
  if (!detectorReader) throw ArgumentNullException("detectorReader");
  // One lookup by time yields both the statistics and the scan number, so the number is checked
  // here rather than through FromDetector. Numbers below 1 give null.
  const auto stats = detectorReader->GetScanStatsForRetentionTime(time);
  if (!stats || stats->ScanNumber() < 1) return nullptr;
  auto scan = std::make_shared<Scan>();
  scan->ReadFromDetector(*detectorReader, stats->ScanNumber(), *stats);
  return scan;
}

// A size of zero or less selects the provider that reads afresh on each call; a size of 1 or more
// becomes the cache limit.
std::shared_ptr<Interfaces::IScanReader> Scan::CreateScanReader(std::int32_t cacheSize) {
  if (cacheSize <= 0) return std::make_shared<DefaultScanProvider>();
  return std::make_shared<CachedScanProvider>(cacheSize);
}

void Scan::TakeStatistics(const Business::ScanStatistics& stats) {
  // This copy is shallow, so at first it shares any deferred text producer with the source.
  // Reading ScanType() on the next line runs that producer now, and setting the text on the copy
  // then drops it there, while the source keeps its own.
  auto copy = std::make_shared<Business::ScanStatistics>(&stats, false);
  scanType_ = stats.ScanType();
  // The copy keeps the text itself rather than a second route to the producer.
  copy->SetScanType(scanType_);
  scanStatistics_ = std::move(copy);
}

void Scan::ReadFromFile(Interfaces::IRawData& rawFile, std::int32_t scanNumber, const Business::ScanStatistics& stats) {
  const InstrumentSelection selection = rawFile.SelectedInstrument();
  // With no device selected the scan is emptied, yet FromFile still returns the object, so callers
  // get an empty scan here and not null.
  if (selection.DeviceType() == Device::None) {
    BecomeEmpty();
    return;
  }
  segmentedScan_ = rawFile.GetSegmentedScanFromScanNumber(scanNumber);
  if (!segmentedScan_) segmentedScan_ = std::make_shared<Business::SegmentedScan>();
  if (selection.DeviceType() == Device::MS) {
    centroidScan_ = rawFile.GetCentroidStream(scanNumber, rawFile.IncludeReferenceAndExceptionData());
  }
  // A reader that has no centroids for the scan gives an empty stream, as other devices do,
  // so that copies and the preferred values never meet a missing stream.
  if (selection.DeviceType() != Device::MS || !centroidScan_)
    centroidScan_ = std::make_shared<Business::CentroidStream>();
  TakeStatistics(stats);
  // Without a run header the tolerance settings stay as they were.
  if (const auto header = rawFile.RunHeader()) ConvertTolerance(*header);
}

void Scan::ReadFromDetector(Interfaces::IDetectorReader& detectorReader, std::int32_t scanNumber,
                            const Business::ScanStatistics& stats) {
  const auto detector = detectorReader.ConfiguredDetector();
  if (!detector) {
    BecomeEmpty();
    return;
  }
  // The reader receives its own shallow copy of the statistics, because the caller's object
  // arrives as a const reference with no ownership to pass on.
  segmentedScan_ = detectorReader.GetSegmentedScanFromScanNumber(
      scanNumber, std::make_shared<Business::ScanStatistics>(&stats, false));
  if (!segmentedScan_) segmentedScan_ = std::make_shared<Business::SegmentedScan>();
  if (detector->DeviceType() == Device::MS) {
    // Whether reference and exception peaks are included comes from the detector's configuration;
    // ReadFromFile asks the reader itself.
    centroidScan_ = detectorReader.GetCentroidStream(scanNumber, detector->UseReferenceAndExceptionData());
  }
  if (detector->DeviceType() != Device::MS || !centroidScan_)
    centroidScan_ = std::make_shared<Business::CentroidStream>();
  TakeStatistics(stats);
  if (const auto header = detectorReader.RunHeaderEx()) ConvertTolerance(*header);
}

std::shared_ptr<Scan> DefaultScanProvider::GetScanFromScanNumber(
    const std::shared_ptr<Interfaces::IDetectorReaderBase>& rawData, std::int32_t scanNumber) {
  // The detector interface is tried first, so an object that offers both interfaces is read as a
  // detector. If neither cast succeeds, FromFile receives null and throws the argument-null error.
  if (auto detector = std::dynamic_pointer_cast<Interfaces::IDetectorReader>(rawData)) {
    return Scan::FromDetector(detector, scanNumber);
  }
  return Scan::FromFile(std::dynamic_pointer_cast<Interfaces::IRawData>(rawData), scanNumber);
}

std::shared_ptr<Scan> DefaultScanProvider::GetScanAtTime(
    const std::shared_ptr<Interfaces::IDetectorReaderBase>& rawData, double time) {
  if (!rawData) throw ArgumentNullException("rawFile");
  return GetScanFromScanNumber(rawData, rawData->ScanNumberFromRetentionTime(time));
}

std::shared_ptr<Scan> CachedScanProvider::GetScanFromScanNumber(
    const std::shared_ptr<Interfaces::IDetectorReaderBase>& rawDataReader, std::int32_t scanNumber) {
  // The search is linear over the cached scans. A hit is returned as a deep clone, so changes made
  // by the caller do not reach the cached scan, and it does not alter the order in which scans are
  // dropped.
  for (const auto& cached : scanCache_) {
    if (cached->ScanStatistics() && cached->ScanStatistics()->ScanNumber() == scanNumber) return cached->DeepClone();
  }
  auto scan = DefaultScanProvider().GetScanFromScanNumber(rawDataReader, scanNumber);
  // A failed read is not cached, so the next request for that number asks the reader again.
  if (!scan) return nullptr;
  while (!scanCache_.empty() && scanCache_.size() >= static_cast<std::size_t>(cacheLimit_)) scanCache_.pop_front();
  // Room was made by dropping from the front, the oldest insertion: with a limit of 3 and scans 1,
  // 2 and 3 held, reading 4 drops 1. The cache stores a clone because the caller keeps the scan
  // just read.
  scanCache_.push_back(scan->DeepClone());
  return scan;
}

std::shared_ptr<Scan> CachedScanProvider::GetScanAtTime(const std::shared_ptr<Interfaces::IDetectorReaderBase>& rawFile,
                                                        double time) {
  if (!rawFile) throw ArgumentNullException("rawFile");
  // The reader converts the time even when the scan is already cached, since the cache is searched
  // by scan number.
  return GetScanFromScanNumber(rawFile, rawFile->ScanNumberFromRetentionTime(time));
}

}  // namespace VelmorPexton::Corvane::Data::Business
