#pragma once
// A raw-file reader over data that a test builds in memory. It implements every reader
// interface and replaces none of the interfaces' shared default bodies, so tests of code that
// reads through the interfaces (chromatograms, averaging, the C functions) and tests of the
// defaults themselves can drive it.
//
// A test fills an InMemoryFile (file facts and devices with their scans and logs), then opens
// readers over it. Each reader has its own device selection and reference-peak flag; several
// readers may share one file. What the file does not hold reads as empty: unknown scans give
// all-zero statistics and empty spectra, absent records give null.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/reader/Device.h"
#include "data/core/DynamicValue.h"
#include "data/records/IConfiguredDetector.h"
#include "data/reader/IDetectorReader.h"
#include "data/reader/IRawDataExtended.h"
#include "data/reader/IRawFileThreadManager.h"
#include "data/events/IScanEvent.h"
#include "data/events/IScanEvents.h"
#include "data/events/IScanFilter.h"
#include "data/records/InstrumentData.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Testing {

// One scan of an in-memory device.
struct InMemoryScan {
  // Its ScanNumber and StartTime place the scan; the reader hands out copies.
  Corvane::Data::Business::ScanStatistics Statistics;
  std::shared_ptr<Corvane::Data::Business::SegmentedScan> Segments;
  std::shared_ptr<Corvane::Data::Business::CentroidStream> Centroids;
  std::shared_ptr<Corvane::Data::Interfaces::IScanEvent> Event;
  std::shared_ptr<Corvane::Data::Interfaces::IScanFilter> Filter;
  // The scan's filter text; when empty, the text of Filter.
  std::string FilterText;
  // One value per trailer-extra header item.
  std::vector<Corvane::Data::DynamicValue> TrailerExtra;
};

// One status-log record.
struct InMemoryStatusRecord {
  float Time = 0.0f;  // minutes
  std::vector<Corvane::Data::DynamicValue> Values;
};

// One error-log entry.
struct InMemoryErrorEntry {
  double RetentionTime = 0.0;  // minutes
  std::string Message;
};

// One device of an in-memory file.
struct InMemoryDevice {
  Corvane::Data::Business::Device Type = Corvane::Data::Business::Device::MS;
  std::shared_ptr<Corvane::Data::Business::InstrumentData> Instrument =
      std::make_shared<Corvane::Data::Business::InstrumentData>();
  // Ascending scan numbers and start times.
  std::vector<InMemoryScan> Scans;
  // Item descriptors of the logs; a record's values follow its header's items in order.
  std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>> StatusLogHeader;
  std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>> TrailerExtraHeader;
  std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>> TuneDataHeader;
  std::shared_ptr<Corvane::Data::Interfaces::IScanEvents> ScanEventTable;
  std::vector<InMemoryStatusRecord> StatusLog;
  std::vector<std::vector<Corvane::Data::DynamicValue>> TuneData;
  std::vector<InMemoryErrorEntry> ErrorLog;
  // Run-header values that the scans do not give.
  double MassResolution = 0.5;
  std::int32_t FilterMassPrecision = 2;
  Corvane::Data::ToleranceUnits ToleranceUnit = Corvane::Data::ToleranceUnits::amu;
  double ExpectedRunTime = 0.0;

  // Appends a scan with the given number, time and spectrum; statistics follow from them.
  InMemoryScan& AddScan(std::int32_t scanNumber, double startTime, std::vector<double> masses,
                        std::vector<double> intensities, std::string filterText = std::string());
};

// The content of one in-memory raw file.
struct InMemoryFile {
  std::string Path = "/data/in-memory.raw";
  std::string FileName = "in-memory.raw";
  std::string CreatorId = "tester";
  std::string ComputerName = "bench";
  Platform::LocalDateTime CreationDate;
  bool IsError = false;
  bool InAcquisition = false;
  std::shared_ptr<Corvane::Data::Business::SampleInformation> SampleInformation;
  std::shared_ptr<Corvane::Data::Interfaces::IFileHeader> FileHeader;
  std::shared_ptr<Corvane::Data::Interfaces::IFileError> FileError;
  std::shared_ptr<Corvane::Data::Interfaces::IAutoSamplerInformation> AutoSamplerInformation;
  std::vector<std::string> UserLabels;  // up to five
  // Embedded instrument method: per device method its text, storage name and friendly name.
  std::vector<std::string> InstrumentMethods;
  std::vector<std::string> InstrumentNames;
  std::vector<std::string> InstrumentFriendlyNames;
  std::vector<InMemoryDevice> Devices;

  // Parses a filter text at a mass precision; null when the text is not a filter. Without a
  // parser no text parses.
  std::function<std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>(const std::string&, std::int32_t)>
      FilterParser;
};

// The reader. Create readers with Open(); GetDetectorReader and the thread manager make more
// readers over the same file.
class InMemoryRawData : public virtual Corvane::Data::Interfaces::IRawDataExtended,
                        public virtual Corvane::Data::Interfaces::IDetectorReader,
                        public virtual Corvane::Data::Interfaces::IConfiguredDetector,
                        public std::enable_shared_from_this<InMemoryRawData> {
 public:
  explicit InMemoryRawData(std::shared_ptr<InMemoryFile> file);
  static std::shared_ptr<InMemoryRawData> Open(std::shared_ptr<InMemoryFile> file) {
    return std::make_shared<InMemoryRawData>(std::move(file));
  }

  const std::shared_ptr<InMemoryFile>& File() const noexcept { return file_; }

  // The defaults of the interfaces stay visible beside the overloads implemented here.
  using IDetectorReaderBase::GetSegmentedScanFromScanNumber;
  using IDetectorReaderPlus::GetChromatogramDataEx;
  using IDetectorReaderPlus::ReadEventAndIndex;
  using IRawDataPlus::GetTrailerExtraValues;
  using IRawDataPlus::GetTuneDataValues;

  // IRawDataProperties
  std::string Path() override;
  std::string FileName() override;
  Platform::LocalDateTime CreationDate() override;
  std::string CreatorId() override;
  std::shared_ptr<Corvane::Data::Business::SampleInformation> SampleInformation() override;
  bool IsError() override;
  bool InAcquisition() override;
  bool IsOpen() override;

  // IDisposable
  void Dispose() override;

  // IDetectorReaderBase
  std::shared_ptr<Corvane::Data::Business::InstrumentData> GetInstrumentData() override;
  std::int32_t ScanNumberFromRetentionTime(double time) override;
  std::shared_ptr<Corvane::Data::Business::ScanStatistics> GetScanStatsForScanNumber(std::int32_t scanNumber) override;
  std::shared_ptr<Corvane::Data::Business::SegmentedScan> GetSegmentedScanFromScanNumber(
      std::int32_t scanNumber, const std::shared_ptr<Corvane::Data::Business::ScanStatistics>& stats) override;
  bool IsCentroidScanFromScanNumber(std::int32_t scanNumber) override;
  std::vector<std::string> GetAutoFilters() override;
  std::string GetScanType(std::int32_t scanNumber) override;
  double RetentionTimeFromScanNumber(std::int32_t scanNumber) override;
  std::shared_ptr<Corvane::Data::Business::CentroidStream> GetCentroidStream(
      std::int32_t scanNumber, bool includeReferenceAndExceptionPeaks) override;
  std::shared_ptr<Corvane::Data::Interfaces::ILogEntryAccess> GetStatusLogForRetentionTime(
      double retentionTime) override;
  std::int32_t GetStatusLogEntriesCount() override;
  std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>> GetStatusLogHeaderInformation() override;
  std::shared_ptr<Corvane::Data::Business::StatusLogValues> GetStatusLogValues(std::int32_t statusLogIndex,
                                                                              bool ifFormatted) override;
  std::shared_ptr<Corvane::Data::Interfaces::ILogEntryAccess> GetTuneData(std::int32_t tuneDataIndex) override;
  std::int32_t GetTuneDataCount() override;
  std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>> GetTuneDataHeaderInformation() override;
  std::shared_ptr<Corvane::Data::Business::TuneDataValues> GetTuneDataValues(std::int32_t tuneDataIndex,
                                                                            bool ifFormatted) override;
  std::shared_ptr<Corvane::Data::Interfaces::IChromatogramData> GetChromatogramData(
      const std::vector<std::shared_ptr<Corvane::Data::Interfaces::IChromatogramSettings>>& settings,
      std::int32_t startScan, std::int32_t endScan) override;
  std::shared_ptr<Corvane::Data::Interfaces::IChromatogramData> GetChromatogramData(
      const std::vector<std::shared_ptr<Corvane::Data::Interfaces::IChromatogramSettings>>& settings,
      std::int32_t startScan, std::int32_t endScan,
      const std::shared_ptr<Corvane::Data::Business::MassOptions>& toleranceOptions) override;
  std::vector<std::shared_ptr<Corvane::Data::Business::HeaderItem>> GetTrailerExtraHeaderInformation() override;
  std::vector<std::string> GetTrailerExtraValues(std::int32_t scanNumber, bool ifFormatted) override;
  std::shared_ptr<Corvane::Data::Interfaces::ILogEntryAccess> GetTrailerExtraInformation(
      std::int32_t scanNumber) override;
  std::vector<std::vector<std::string>> GetSegmentEventTable() override;

  // IRawData
  std::shared_ptr<Corvane::Data::Interfaces::IRunHeaderAccess> RunHeader() override;
  std::int32_t InstrumentMethodsCount() override;
  std::string GetInstrumentMethod(std::int32_t index) override;
  void SelectInstrument(Corvane::Data::Business::Device instrumentType, std::int32_t instrumentIndex) override;
  bool IncludeReferenceAndExceptionData() override;
  void SetIncludeReferenceAndExceptionData(bool value) override;
  Corvane::Data::Business::InstrumentSelection SelectedInstrument() override;
  std::int32_t InstrumentCount() override;
  std::int32_t GetInstrumentCountOfType(Corvane::Data::Business::Device type) override;
  Corvane::Data::Business::Device GetInstrumentType(std::int32_t index) override;
  std::vector<std::string> GetAllInstrumentNamesFromInstrumentMethod() override;
  bool RefreshViewOfFile() override;

  // IRawCache: accepted and ignored; nothing is cached.
  void SetCaching(Corvane::Data::Interfaces::RawCacheItem item, std::int32_t limit, bool useCloning = false) override;
  void ClearCache(Corvane::Data::Interfaces::RawCacheItem item) override;
  std::int32_t Cached(Corvane::Data::Interfaces::RawCacheItem item) override;

  // ISimplifiedScanReader
  std::shared_ptr<Corvane::Data::Interfaces::ISimpleScanAccess> GetSimplifiedScan(std::int32_t scanNumber) override;
  std::shared_ptr<Corvane::Data::Interfaces::ISimpleScanAccess> GetSimplifiedCentroids(
      std::int32_t scanNumber) override;
  std::vector<std::shared_ptr<Corvane::Data::Interfaces::IScanEvent>> GetScanEvents(
      std::int32_t firstScanNumber, std::int32_t lastScanNumber) override;

  // IDetectorReaderPlus
  std::shared_ptr<Corvane::Data::Interfaces::IRunHeader> RunHeaderEx() override;
  std::vector<std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>> GetFilters() override;
  std::vector<std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>> GetFiltersForScanRange(
      std::int32_t startScan, std::int32_t endScan) override;
  std::shared_ptr<Corvane::Data::Interfaces::IScanFilter> GetFilterForScanNumber(std::int32_t scan) override;
  std::shared_ptr<Corvane::Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& filter) override;
  std::shared_ptr<Corvane::Data::Interfaces::IScanFilter> CreateFilterFromScanEvent(
      const std::shared_ptr<Corvane::Data::Interfaces::IScanEvent>& scanEvent) override;
  std::shared_ptr<Corvane::Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& filter,
                                                                              std::int32_t precision) override;
  std::shared_ptr<Corvane::Data::Interfaces::IFilteredScanIterator> GetFilteredScanIterator(
      const std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>& filter) override;
  Corvane::Data::LazySequence<std::int32_t> GetFilteredScanEnumerator(
      const std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>& filter) override;
  Corvane::Data::LazySequence<std::int32_t> GetFilteredScanEnumeratorOverTime(
      const std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>& filter, double startTime,
      double endTime) override;
  std::shared_ptr<Corvane::Data::Interfaces::IScanEvents> ScanEvents() override;
  std::vector<std::string> UserLabel() override;
  std::shared_ptr<Corvane::Data::Interfaces::IScanEvent> GetScanEventForScanNumber(std::int32_t scan) override;
  std::string GetScanEventStringForScanNumber(std::int32_t scan) override;
  std::shared_ptr<Corvane::Data::Interfaces::IErrorLogEntry> GetErrorLogItem(std::int32_t index) override;
  std::vector<std::pair<std::string, std::int32_t>> StatusLogPlottableData() override;
  std::shared_ptr<Corvane::Data::Interfaces::ISingleValueStatusLog> GetStatusLogAtPosition(
      std::int32_t position) override;
  std::shared_ptr<Corvane::Data::Interfaces::IScanDependents> GetScanDependents(
      std::int32_t scanNumber, std::int32_t filterPrecisionDecimals) override;
  std::vector<std::string> GetCompoundNames() override;
  std::vector<std::string> GetCompoundNamesForScanRange(std::int32_t startScan, std::int32_t endScan) override;
  std::vector<std::string> GetCompoundNames(const std::string& scanFilter) override;
  std::vector<std::string> GetScanFiltersFromCompoundName(const std::string& compoundName) override;
  std::vector<std::vector<std::string>> GetScanFiltersFromCompoundNames(
      const std::vector<std::string>& compoundNames) override;
  std::shared_ptr<Corvane::Data::Interfaces::IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<std::shared_ptr<Corvane::Data::Interfaces::IChromatogramSettingsEx>>& settings,
      std::int32_t startScan, std::int32_t endScan,
      const std::shared_ptr<Corvane::Data::Business::MassOptions>& toleranceOptions) override;
  std::shared_ptr<Corvane::Data::Interfaces::IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<std::shared_ptr<Corvane::Data::Interfaces::IChromatogramSettingsEx>>& settings,
      std::int32_t startScan, std::int32_t endScan) override;
  bool TestScan(std::int32_t scan, const std::string& filter) override;
  Corvane::Data::DynamicValue GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t field) override;
  std::vector<Corvane::Data::DynamicValue> GetTrailerExtraValues(std::int32_t scanNumber) override;
  std::vector<Corvane::Data::DynamicValue> GetTuneDataValues(std::int32_t index) override;
  std::shared_ptr<Corvane::Data::Interfaces::IStatusLogEntry> GetStatusLogEntry(std::int32_t index) override;
  std::shared_ptr<Corvane::Data::Interfaces::IStatusLogEntry> GetStatusLogEntry(double retentionTime) override;
  std::shared_ptr<Corvane::Data::Interfaces::IAdvancedPacketData> GetAdvancedPacketData(
      std::int32_t scanNumber) override;
  std::vector<std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>> GetAccurateFiltersForScanRange(
      std::int32_t startScan, std::int32_t endScan,
      Corvane::Data::Interfaces::FilterPrecisionMode mode = Corvane::Data::Interfaces::FilterPrecisionMode::Instrument,
      std::int32_t decimalPlaces = 2) override;

  // IRawDataPlus
  std::shared_ptr<Corvane::Data::Interfaces::IFileHeader> FileHeader() override;
  std::shared_ptr<Corvane::Data::Interfaces::IFileError> FileError() override;
  std::shared_ptr<Corvane::Data::Interfaces::IAutoSamplerInformation> AutoSamplerInformation() override;
  bool HasInstrumentMethod() override;
  bool HasMsData() override;
  std::vector<std::string> GetAllInstrumentFriendlyNamesFromInstrumentMethod() override;
  bool ExportInstrumentMethod(const std::string& methodFilePath, bool forceOverwrite) override;
  std::string ComputerName() override;

  // IRawDataExtensions
  Corvane::Data::SharedArray<std::uint8_t> GetAdditionalScanData(std::int32_t scan) override;
  std::shared_ptr<Corvane::Data::Interfaces::IExtendedScanData> GetExtendedScanData(std::int32_t scan) override;
  std::shared_ptr<Corvane::Data::Interfaces::IStatusLogEntry> GetSortedStatusLogEntry(std::int32_t index) override;

  // IRawDataExtended
  std::shared_ptr<Corvane::Data::Interfaces::IDetectorReader> GetDetectorReader(
      const Corvane::Data::Business::IInstrumentSelectionAccess& detector,
      bool includeReferenceAndExceptionPeaks = false) override;

  // IDetectorReader
  Corvane::Data::SharedArray<std::uint8_t> ReadScanBinaryData(std::int32_t scan) override;
  std::shared_ptr<Corvane::Data::Interfaces::IEncodedScan> ReadEncodedScan(std::int32_t scan) override;

  // IInstrumentSelectionAccess and IConfiguredDetector: the selection as stored.
  std::int32_t InstrumentIndex() const override { return selectedIndex_; }
  Corvane::Data::Business::Device DeviceType() const override { return selectedType_; }
  bool UseReferenceAndExceptionData() const override { return includeReferenceAndExceptionData_; }

 private:
  void ValidateOpenFile() const;
  InMemoryDevice& RequireDevice(const char* reason);
  const InMemoryScan* FindScan(std::int32_t scanNumber, const char* reason);
  // The position of the status-log record nearest a time (the earlier one when halfway); -1
  // for an empty log.
  static std::ptrdiff_t NearestStatusRecord(const InMemoryDevice& device, double time);
  static std::string FilterTextOf(const InMemoryScan& scan);
  std::vector<std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>> DistinctFilters(std::int32_t startScan,
                                                                                     std::int32_t endScan);
  Corvane::Data::LazySequence<std::int32_t> MatchingScans(
      const std::shared_ptr<Corvane::Data::Interfaces::IScanFilter>& filter, double startTime, double endTime);

  std::shared_ptr<InMemoryFile> file_;
  bool disposed_ = false;
  Corvane::Data::Business::Device selectedType_ = Corvane::Data::Business::Device::None;
  std::int32_t selectedIndex_ = -1;
  // Position of the selected device in the file's device list; -1 when none.
  std::ptrdiff_t selectedPosition_ = -1;
  bool includeReferenceAndExceptionData_ = false;
};

// Hands each thread its own reader over one in-memory file; none once disposed.
class InMemoryThreadManager : public Corvane::Data::Interfaces::IRawFileThreadManager {
 public:
  explicit InMemoryThreadManager(std::shared_ptr<InMemoryFile> file) : file_(std::move(file)) {}
  std::shared_ptr<Corvane::Data::Interfaces::IRawDataExtended> CreateThreadAccessor() override;
  void Dispose() override { file_.reset(); }

 private:
  std::shared_ptr<InMemoryFile> file_;
};

}  // namespace VelmorPexton::Testing
