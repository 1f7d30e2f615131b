#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/core/DynamicValue.h"
#include "data/events/FilterPrecisionMode.h"
#include "data/spectra/IAdvancedPacketData.h"
#include "data/records/IConfiguredDetector.h"
#include "data/reader/IDetectorReaderBase.h"
#include "data/records/IErrorLogEntry.h"
#include "data/reader/IFilteredScanIterator.h"
#include "data/spectra/IIndexAndEvent.h"
#include "data/spectra/IMsScanIndexAccess.h"
#include "data/records/IRunHeader.h"
#include "data/events/IScanDependents.h"
#include "data/events/IScanEvent.h"
#include "data/events/IScanEvents.h"
#include "data/events/IScanFilter.h"
#include "data/records/ISingleValueStatusLog.h"
#include "data/records/IStatusLogEntry.h"
#include "data/core/LazySequence.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

class IChromatogramDataPlus;
class IChromatogramSettingsEx;

// Extended reads of the selected device: filters, scan events, compound names, logs as typed
// values, scan dependents and chromatograms with compound and time-range settings.
//
// The operations with a body are shared defaults that an implementation may replace (see
// IDetectorReaderBase about overloads hidden by an override).
class IDetectorReaderPlus : public virtual IDetectorReaderBase {
 public:
  // A scan's index record and scan event, as ReadEventAndIndex makes them.
  class IndexAndEvent : public IIndexAndEvent {
   public:
    IndexAndEvent() = default;
    std::shared_ptr<IMsScanIndexAccess> ScanIndex() const override { return scanIndex_; }
    void SetScanIndex(std::shared_ptr<IMsScanIndexAccess> value) { scanIndex_ = std::move(value); }
    std::shared_ptr<IScanEvent> ScanEvent() const override { return scanEvent_; }
    void SetScanEvent(std::shared_ptr<IScanEvent> value) { scanEvent_ = std::move(value); }

   private:
    std::shared_ptr<IMsScanIndexAccess> scanIndex_;
    std::shared_ptr<IScanEvent> scanEvent_;
  };

  using IDetectorReaderBase::GetTrailerExtraValues;
  using IDetectorReaderBase::GetTuneDataValues;

  // The reader's device selection with its centroid setting. Not offered by default: fails
  // with a not-implemented error.
  virtual std::shared_ptr<IConfiguredDetector> ConfiguredDetector();
  // The full run header of the selected device.
  virtual std::shared_ptr<IRunHeader> RunHeaderEx() = 0;
  // The device's distinct filters.
  virtual std::vector<std::shared_ptr<IScanFilter>> GetFilters() = 0;
  virtual std::vector<std::shared_ptr<IScanFilter>> GetFiltersForScanRange(std::int32_t startScan,
                                                                          std::int32_t endScan) = 0;
  virtual std::shared_ptr<IScanFilter> GetFilterForScanNumber(std::int32_t scan) = 0;
  // The text of the scan's filter as `format` gives it from GetFilterForScanNumber's filter
  // (checked as that member checks the scan). `format` says through its flag whether it
  // formatted the filter; a reader may keep such texts by the scan event they come from and
  // answer the other scans of that event without formatting again. By default nothing is kept.
  using FilterTextFormatter =
      std::function<std::string(const std::shared_ptr<IScanFilter>& filter, bool& formatted)>;
  virtual std::string GetFilterTextForScanNumber(std::int32_t scan, const FilterTextFormatter& format);
  // The parsed filter; null when the text does not parse (never an error).
  virtual std::shared_ptr<IScanFilter> GetFilterFromString(const std::string& filter) = 0;
  // A filter built from an event, with the device's mass precision.
  virtual std::shared_ptr<IScanFilter> CreateFilterFromScanEvent(const std::shared_ptr<IScanEvent>& scanEvent) = 0;
  // As the one-argument form, with masses to the given number of decimals.
  virtual std::shared_ptr<IScanFilter> GetFilterFromString(const std::string& filter, std::int32_t precision) = 0;
  virtual std::shared_ptr<IFilteredScanIterator> GetFilteredScanIterator(
      const std::shared_ptr<IScanFilter>& filter) = 0;
  // Ascending scan numbers passing the filter.
  virtual LazySequence<std::int32_t> GetFilteredScanEnumerator(const std::shared_ptr<IScanFilter>& filter) = 0;
  // As GetFilteredScanEnumerator, within a retention-time range (minutes).
  virtual LazySequence<std::int32_t> GetFilteredScanEnumeratorOverTime(const std::shared_ptr<IScanFilter>& filter,
                                                                       double startTime, double endTime) = 0;
  // The device's scan events by segment.
  virtual std::shared_ptr<IScanEvents> ScanEvents() = 0;
  // The file's five user labels.
  virtual std::vector<std::string> UserLabel() = 0;
  // The scan event of one scan; its Name is the scan's compound name.
  virtual std::shared_ptr<IScanEvent> GetScanEventForScanNumber(std::int32_t scan) = 0;
  virtual std::string GetScanEventStringForScanNumber(std::int32_t scan) = 0;
  virtual std::shared_ptr<IErrorLogEntry> GetErrorLogItem(std::int32_t index) = 0;
  // The status-log fields that can be plotted, as (label, field index) pairs.
  virtual std::vector<std::pair<std::string, std::int32_t>> StatusLogPlottableData() = 0;
  // One status-log field over time.
  virtual std::shared_ptr<ISingleValueStatusLog> GetStatusLogAtPosition(std::int32_t position) = 0;
  // The scans that depend on a master scan.
  virtual std::shared_ptr<IScanDependents> GetScanDependents(std::int32_t scanNumber,
                                                             std::int32_t filterPrecisionDecimals) = 0;
  // Distinct compound names of the device.
  virtual std::vector<std::string> GetCompoundNames() = 0;
  virtual std::vector<std::string> GetCompoundNamesForScanRange(std::int32_t startScan, std::int32_t endScan) = 0;
  // Compound names of the scans passing a filter text.
  virtual std::vector<std::string> GetCompoundNames(const std::string& scanFilter) = 0;
  virtual std::vector<std::string> GetScanFiltersFromCompoundName(const std::string& compoundName) = 0;
  virtual std::vector<std::vector<std::string>> GetScanFiltersFromCompoundNames(
      const std::vector<std::string>& compoundNames) = 0;
  // Chromatograms with compound and time-range settings.
  virtual std::shared_ptr<IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan, const std::shared_ptr<Business::MassOptions>& toleranceOptions) = 0;
  virtual std::shared_ptr<IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan) = 0;
  // The form with the tolerance, whatever alwaysUseAccuratePrecursors says.
  virtual std::shared_ptr<IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan, const std::shared_ptr<Business::MassOptions>& toleranceOptions,
      bool alwaysUseAccuratePrecursors);
  // Whether the scan passes the filter text.
  virtual bool TestScan(std::int32_t scan, const std::string& filter) = 0;
  // One trailer-extra value of a scan, by field index.
  virtual DynamicValue GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t field) = 0;
  // All trailer-extra values of a scan, one per item of GetTrailerExtraHeaderInformation, in
  // that order.
  virtual std::vector<DynamicValue> GetTrailerExtraValues(std::int32_t scanNumber) = 0;
  // One tune-data record as typed values.
  virtual std::vector<DynamicValue> GetTuneDataValues(std::int32_t index) = 0;
  // The status-log record at an index in stored order.
  virtual std::shared_ptr<IStatusLogEntry> GetStatusLogEntry(std::int32_t index) = 0;
  // The status-log record nearest a time (minutes).
  virtual std::shared_ptr<IStatusLogEntry> GetStatusLogEntry(double retentionTime) = 0;
  // Noise, frequencies and centroids of an advanced packet.
  virtual std::shared_ptr<IAdvancedPacketData> GetAdvancedPacketData(std::int32_t scanNumber) = 0;
  // The scan's statistics seen as its index record.
  virtual std::shared_ptr<IMsScanIndexAccess> GetMsScanIndex(std::int32_t scan);
  // Distinct filters of the whole device with accurate precursor masses.
  virtual std::vector<std::shared_ptr<IScanFilter>> GetAccurateFilters(
      FilterPrecisionMode mode = FilterPrecisionMode::Instrument, std::int32_t decimalPlaces = 2);
  // Distinct filters of a scan range with accurate precursor masses; -1 for both scans means
  // the whole device.
  virtual std::vector<std::shared_ptr<IScanFilter>> GetAccurateFiltersForScanRange(
      std::int32_t startScan, std::int32_t endScan, FilterPrecisionMode mode = FilterPrecisionMode::Instrument,
      std::int32_t decimalPlaces = 2) = 0;
  // A new record of the scan's index (read first) and scan event.
  virtual std::shared_ptr<IIndexAndEvent> ReadEventAndIndex(std::int32_t scan);
  // One new record per scan number, in order; empty for no scans.
  virtual std::vector<std::shared_ptr<IIndexAndEvent>> ReadEventAndIndex(const std::vector<std::int32_t>& scans);
  // The trailer-scan-event index information of a mass-spectrometer device: first the
  // unique-event triples, then the per-event index array. Other devices have none: the
  // default fails with an invalid-operation error.
  virtual std::vector<std::any> GetTrailerScanEventIndicesInfo();
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
