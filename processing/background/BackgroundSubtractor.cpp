/*
 * Subtracts an averaged background from a foreground scan, working on the reader the latest call
 * supplied. The public overloads store the reader and the filter before any averaging, since the
 * later steps take them from the members, and then settle whether the reader stands on a mass
 * spectrometer. From there one path averages a foreground time range and the other takes the
 * caller's scan; both collect the filtered background scans into a shared list, average them and
 * subtract. A missing input ends a call with a null pointer, while a reader without the filtering
 * interface raises an exception once a background range has scans to test.
 */
#include "processing/background/BackgroundSubtractor.h"

#include "base/Exceptions.h"
#include "data/reader/Device.h"
#include "data/reader/Extensions.h"
#include "data/reader/IDetectorReader.h"
#include "data/reader/IRawData.h"
#include "data/records/IConfiguredDetector.h"
#include "data/spectra/Scan.h"
#include "processing/averaging/ScanAverager.h"
#include "processing/averaging/SpectrumAverager.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

using Data::Business::Scan;
using Data::Interfaces::IDetectorReader;
using Data::Interfaces::IDetectorReaderPlus;
using Data::Interfaces::IRawData;

namespace {

// A reader with no configured detector counts as not being a mass spectrometer.
bool ConfiguredForMs(IDetectorReader& reader) {
  const auto detector = reader.ConfiguredDetector();
  return detector && detector->DeviceType() == Data::Business::Device::MS;
}

}  // namespace

ScanAverager& BackgroundSubtractor::Averager() {
  // Readers are compared by identity, not by content, so a second reader opened on the same file
  // also gets a new averager.
  if (!averager_ || averager_->RawDataReader() != rawDataReader_) {
    if (auto detector = std::dynamic_pointer_cast<IDetectorReader>(rawDataReader_)) {
      averager_ = ScanAverager::FromDetector(std::move(detector), AveragerCacheLimit);
    } else {
      averager_ = ScanAverager::FromFile(std::dynamic_pointer_cast<IRawData>(rawDataReader_), AveragerCacheLimit);
    }
  }
  return *averager_;
}

std::shared_ptr<Scan> BackgroundSubtractor::GetForeGroundAvgScan(double startTime, double endTime) {
  return Averager().GetAverageScanInTimeRange(startTime, endTime, filter_);
}

void BackgroundSubtractor::GetScanStatistics(std::int32_t firstScan, std::int32_t lastScan) {
  // A range end that maps to no scan (a file without scans, a time that is not a number)
  // selects nothing.
  if (firstScan < 1 || lastScan < 1) return;
  auto* plus = dynamic_cast<IDetectorReaderPlus*>(rawDataReader_.get());
  if (plus == nullptr) {
    throw Data::NotSupportedException(
        "The reader does not offer the filters of its device, which a background subtraction needs.");
  }
  const auto helper = Data::Extensions::BuildFilterHelper(*plus, filter_);
  // The counter is 64 bits wide so that a last scan of 2147483647 ends the loop instead of
  // overflowing at the increment. A reversed range, say 20 to 10, runs no pass and adds nothing.
  for (std::int64_t scan = firstScan; scan <= lastScan; ++scan) {
    const auto number = static_cast<std::int32_t>(scan);
    if (Data::Extensions::TestScan(*plus, number, helper.get())) {
      scanList_.push_back(plus->GetScanStatsForScanNumber(number));
    }
  }
}

std::shared_ptr<Scan> BackgroundSubtractor::GetBackGroundAverageScan(const BackgroundSubtractionSettings* settings) {
  // Cleared before the settings are looked at, so that settings with no selected range do not
  // leave the scans of an earlier call in the list.
  scanList_.clear();
  if (settings == nullptr || (!settings->SelectedRange1() && !settings->SelectedRange2())) return nullptr;
  if (settings->SelectedRange1()) {
    GetScanStatistics(rawDataReader_->ScanNumberFromRetentionTime(settings->Range1StartTime()),
                      rawDataReader_->ScanNumberFromRetentionTime(settings->Range1EndTime()));
  }
  // Ranges covering scans 1 to 10 and 8 to 12 leave 15 entries when all pass the filter, with 8, 9
  // and 10 handed to the averager twice.
  if (settings->SelectedRange2()) {
    GetScanStatistics(rawDataReader_->ScanNumberFromRetentionTime(settings->Range2StartTime()),
                      rawDataReader_->ScanNumberFromRetentionTime(settings->Range2EndTime()));
  }
  if (scanList_.empty()) return nullptr;
  return Averager().AverageSpectra(scanList_);
}

std::shared_ptr<Scan> BackgroundSubtractor::Subtract(const std::shared_ptr<Scan>& foreground,
                                                     const std::shared_ptr<Scan>& background) {
  // Set before the minus below, which takes its averager for FT profiles from the foreground. The
  // pointer is set on the scan itself, so a foreground the caller passed in is changed by the
  // call.
  foreground->SetSubtractionPointer(std::make_shared<SpectrumAverager>());
  return foreground - background;
}

std::shared_ptr<Scan> BackgroundSubtractor::TimeRangeSubtraction(const BackgroundSubtractionSettings& settings,
                                                                 double startTime, double endTime) {
  auto foreground = GetForeGroundAvgScan(startTime, endTime);
  if (!foreground) return nullptr;
  return Subtract(foreground, GetBackGroundAverageScan(&settings));
}

std::shared_ptr<Scan> BackgroundSubtractor::ScanSubtraction(const BackgroundSubtractionSettings* settings,
                                                            bool foregroundUsable,
                                                            const std::shared_ptr<Scan>& foreground) {
  // Computed even when there is nothing to subtract it from, because it is then the result.
  auto background = GetBackGroundAverageScan(settings);
  if (!foregroundUsable || !foreground) return background;
  return Subtract(foreground, background);
}

std::shared_ptr<Scan> BackgroundSubtractor::GetBackgroundSubtraction(const std::shared_ptr<IRawData>& rawData,
                                                                     const std::string& filter,
                                                                     const BackgroundSubtractionSettings* settings,
                                                                     double startTime, double endTime) {
  rawDataReader_ = rawData;
  filter_ = filter;
  if (settings == nullptr || !rawData || filter.empty()) return nullptr;
  // Must come before the time ranges are used, because retention times are turned into scan
  // numbers of the selected device.
  if (!Data::Extensions::SelectMsData(*rawData)) return nullptr;
  return TimeRangeSubtraction(*settings, startTime, endTime);
}

std::shared_ptr<Scan> BackgroundSubtractor::GetBackgroundSubtraction(
    const std::shared_ptr<IDetectorReader>& detectorReader, const std::string& filter,
    const BackgroundSubtractionSettings* settings, double startTime, double endTime) {
  rawDataReader_ = detectorReader;
  filter_ = filter;
  if (settings == nullptr || !detectorReader || filter.empty()) return nullptr;
  if (!ConfiguredForMs(*detectorReader)) return nullptr;
  return TimeRangeSubtraction(*settings, startTime, endTime);
}

std::shared_ptr<Scan> BackgroundSubtractor::GetBackgroundSubtraction(const std::shared_ptr<IRawData>& rawData,
                                                                     const std::string& filter,
                                                                     const BackgroundSubtractionSettings* settings,
                                                                     const std::shared_ptr<Scan>& foreground) {
  // Unlike in the time-range overloads, a null argument here returns before the members change, so
  // the previous reader and filter stay in place.
  if (!rawData || settings == nullptr) return nullptr;
  rawDataReader_ = rawData;
  if (filter.empty()) return nullptr;
  filter_ = filter;
  const bool ms = Data::Extensions::SelectMsData(*rawData);
  return ScanSubtraction(settings, ms, foreground);
}

std::shared_ptr<Scan> BackgroundSubtractor::GetBackgroundSubtraction(
    const std::shared_ptr<IDetectorReader>& detectorReader, const std::string& filter,
    const BackgroundSubtractionSettings* settings, const std::shared_ptr<Scan>& foreground) {
  if (!detectorReader || settings == nullptr) return nullptr;
  rawDataReader_ = detectorReader;
  if (filter.empty()) return nullptr;
  filter_ = filter;
  // A false answer does not end the call; ScanSubtraction then ignores the foreground and returns
  // the background average.
  const bool ms = ConfiguredForMs(*detectorReader);
  return ScanSubtraction(settings, ms, foreground);
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
