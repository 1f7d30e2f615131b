#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/records/HeaderItem.h"
#include "data/records/ILogEntryAccess.h"
#include "data/records/InstrumentData.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "data/records/StatusLogValues.h"
#include "data/records/TuneDataValues.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

class IChromatogramData;
class IChromatogramSettings;

// Reads of the device selected on the reader. Every operation reads the device chosen by the
// reader's last successful selection.
//
// The operations with a body are shared defaults that an implementation may replace. An
// implementation that overrides one overload of a name hides the others in its own scope:
// add a using-declaration for the base's overloads.
class IDetectorReaderBase {
 public:
  virtual ~IDetectorReaderBase() = default;

  // Identity of the selected device.
  virtual std::shared_ptr<Business::InstrumentData> GetInstrumentData() = 0;
  // The scan nearest in time (minutes): the first scan at or before its time, the last scan
  // at or after its time; -1 when the device holds no scans.
  virtual std::int32_t ScanNumberFromRetentionTime(double time) = 0;
  // The statistics of the scan nearest in time.
  virtual std::shared_ptr<Business::ScanStatistics> GetScanStatsForRetentionTime(double time);
  virtual std::shared_ptr<Business::ScanStatistics> GetScanStatsForScanNumber(std::int32_t scanNumber) = 0;
  // The scan's segments; a given stats object is filled with the scan's statistics.
  virtual std::shared_ptr<Business::SegmentedScan> GetSegmentedScanFromScanNumber(
      std::int32_t scanNumber, const std::shared_ptr<Business::ScanStatistics>& stats) = 0;
  // The scan's segments without statistics.
  virtual std::shared_ptr<Business::SegmentedScan> GetSegmentedScanFromScanNumber(std::int32_t scanNumber);
  // Hands out a new statistics object through stats first (so the caller has it even when
  // the read then fails), then reads the segments and fills it.
  virtual std::shared_ptr<Business::SegmentedScan> GetSegmentedScanFromScanNumberWithStats(
      std::int32_t scanNumber, std::shared_ptr<Business::ScanStatistics>& stats);
  virtual bool IsCentroidScanFromScanNumber(std::int32_t scanNumber) = 0;
  // The distinct filter texts of the device.
  virtual std::vector<std::string> GetAutoFilters() = 0;
  // The scan's filter text.
  virtual std::string GetScanType(std::int32_t scanNumber) = 0;
  // Start time of the scan in minutes.
  virtual double RetentionTimeFromScanNumber(std::int32_t scanNumber) = 0;
  virtual std::shared_ptr<Business::CentroidStream> GetCentroidStream(std::int32_t scanNumber,
                                                                      bool includeReferenceAndExceptionPeaks) = 0;
  // The status-log record nearest the time, as labels and values.
  virtual std::shared_ptr<ILogEntryAccess> GetStatusLogForRetentionTime(double retentionTime) = 0;
  virtual std::int32_t GetStatusLogEntriesCount() = 0;
  virtual std::vector<std::shared_ptr<Business::HeaderItem>> GetStatusLogHeaderInformation() = 0;
  virtual std::shared_ptr<Business::StatusLogValues> GetStatusLogValues(std::int32_t statusLogIndex,
                                                                       bool ifFormatted) = 0;
  virtual std::shared_ptr<ILogEntryAccess> GetTuneData(std::int32_t tuneDataIndex) = 0;
  virtual std::int32_t GetTuneDataCount() = 0;
  virtual std::vector<std::shared_ptr<Business::HeaderItem>> GetTuneDataHeaderInformation() = 0;
  virtual std::shared_ptr<Business::TuneDataValues> GetTuneDataValues(std::int32_t tuneDataIndex,
                                                                     bool ifFormatted) = 0;
  // Chromatograms over a scan range.
  virtual std::shared_ptr<IChromatogramData> GetChromatogramData(
      const std::vector<std::shared_ptr<IChromatogramSettings>>& settings, std::int32_t startScan,
      std::int32_t endScan) = 0;
  virtual std::shared_ptr<IChromatogramData> GetChromatogramData(
      const std::vector<std::shared_ptr<IChromatogramSettings>>& settings, std::int32_t startScan,
      std::int32_t endScan, const std::shared_ptr<Business::MassOptions>& toleranceOptions) = 0;
  virtual std::vector<std::shared_ptr<Business::HeaderItem>> GetTrailerExtraHeaderInformation() = 0;
  // The trailer-extra values of a scan as text.
  virtual std::vector<std::string> GetTrailerExtraValues(std::int32_t scanNumber, bool ifFormatted) = 0;
  virtual std::shared_ptr<ILogEntryAccess> GetTrailerExtraInformation(std::int32_t scanNumber) = 0;
  // Per segment, the filter texts of its scan events.
  virtual std::vector<std::vector<std::string>> GetSegmentEventTable() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
