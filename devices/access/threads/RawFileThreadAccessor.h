/*
 * Serves one thread's reads from a reader that many threads share. Two private helpers carry the
 * reads: OnFile takes the monitor and calls, while OnDevice also runs SetDevice first, so that the
 * shared reader has this accessor's device and flag before the call. The state is split to match:
 * the wanted selection and flag sit here, and the parent records what the shared reader has at the
 * moment. SelectInstrument therefore has to come before device reads, unless the selection copied
 * at construction is already the right one.
 */
#pragma once
// The per-thread reader of a shared reader: it keeps its own device selection and reference-
// peak flag, and forwards every read to the shared reader under the parent's monitor, after
// putting the shared reader on its own device where the read depends on the device.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/reader/Device.h"
#include "data/reader/IRawDataExtended.h"
#include "data/reader/IRawDataPlus.h"
#include "devices/access/threads/ThreadSafeRawFileAccess.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

// Being nested in the parent gives this class access to the parent's private monitor_,
// SelectInstrument and IncludeReferenceAndExceptionData. An object must be owned by a shared_ptr
// for shared_from_this to work, which CreateThreadAccessor ensures by using make_shared.
class ThreadSafeRawFileAccess::RawFileThreadAccessor final
    : public virtual Data::Interfaces::IRawDataExtended,
      public std::enable_shared_from_this<ThreadSafeRawFileAccess::RawFileThreadAccessor> {
 public:
  // As a nested class it can reach the accessor's private helpers, which a class outside could
  // not.
  class FilteredScanIteratorWrapper;

  template <class T>
  using Ptr = std::shared_ptr<T>;
  using Device = Data::Business::Device;

  // Starts on the shared reader's current selection and flag.
  explicit RawFileThreadAccessor(std::shared_ptr<ThreadSafeRawFileAccess> parent);
  // Another reader for the same file comes from the parent's CreateThreadAccessor, which starts it
  // on the shared reader's device at that moment and not on this accessor's.
  RawFileThreadAccessor(const RawFileThreadAccessor&) = delete;
  RawFileThreadAccessor& operator=(const RawFileThreadAccessor&) = delete;

  using IDetectorReaderBase::GetSegmentedScanFromScanNumber;
  using IDetectorReaderPlus::GetChromatogramDataEx;
  using IDetectorReaderPlus::GetTrailerExtraValues;
  using IDetectorReaderPlus::GetTuneDataValues;
  using IDetectorReaderPlus::ReadEventAndIndex;

  // IRawDataProperties
  std::string Path() override;
  std::string FileName() override;
  Platform::LocalDateTime CreationDate() override;
  std::string CreatorId() override;
  Ptr<Data::Business::SampleInformation> SampleInformation() override;
  bool IsError() override;
  bool InAcquisition() override;
  bool IsOpen() override;

  // Does nothing: the accessor holds no use of the file.
  void Dispose() override {}

  // IRawData
  Ptr<Data::Interfaces::IRunHeaderAccess> RunHeader() override;
  std::int32_t InstrumentMethodsCount() override;
  std::string GetInstrumentMethod(std::int32_t index) override;
  // Keeps the request as this accessor's selection even when the shared reader refuses it,
  // so that later device reads fail the same way until a valid device is selected.
  void SelectInstrument(Device instrumentType, std::int32_t instrumentIndex) override;
  // Answered from the accessor's own field without the monitor, so it gives this thread's setting
  // even while the shared reader is on another accessor's flag.
  bool IncludeReferenceAndExceptionData() override { return includeReferenceAndExceptionData_; }
  // Changes only the field. The shared reader gets the value when SetDevice next runs, and the
  // parent passes it on only if it differs from its record. The write takes no lock, so one
  // accessor must not be set and read from two threads at once.
  void SetIncludeReferenceAndExceptionData(bool value) override { includeReferenceAndExceptionData_ = value; }
  // This accessor's own selection; index -1 and type None while its index is below 1.
  Data::Business::InstrumentSelection SelectedInstrument() override;
  std::int32_t InstrumentCount() override;
  std::int32_t GetInstrumentCountOfType(Device type) override;
  Device GetInstrumentType(std::int32_t index) override;
  std::vector<std::string> GetAllInstrumentNamesFromInstrumentMethod() override;
  // There is one reader behind all accessors of the file, so a refresh asked for by one thread can
  // change what the other threads read next.
  bool RefreshViewOfFile() override;

  // IRawCache
  void SetCaching(Data::Interfaces::RawCacheItem item, std::int32_t limit, bool useCloning) override;
  void ClearCache(Data::Interfaces::RawCacheItem item) override;
  std::int32_t Cached(Data::Interfaces::RawCacheItem item) override;

  // ISimplifiedScanReader
  Ptr<Data::Interfaces::ISimpleScanAccess> GetSimplifiedScan(std::int32_t scanNumber) override;
  Ptr<Data::Interfaces::ISimpleScanAccess> GetSimplifiedCentroids(std::int32_t scanNumber) override;
  std::vector<Ptr<Data::Interfaces::IScanEvent>> GetScanEvents(std::int32_t firstScanNumber,
                                                               std::int32_t lastScanNumber) override;

  // IDetectorReaderBase
  Ptr<Data::Business::InstrumentData> GetInstrumentData() override;
  std::int32_t ScanNumberFromRetentionTime(double time) override;
  // Two calls in a row, such as a scan lookup by time and then this one, are two separate holds of
  // the monitor. Another accessor may move the shared reader in between, which is why the device
  // is put back for each device read and not once per thread.
  Ptr<Data::Business::ScanStatistics> GetScanStatsForScanNumber(std::int32_t scanNumber) override;
  // An override hides the other overloads of its name in the base interfaces, so the using
  // declarations at the top of the class are what keeps such overloads callable on the accessor
  // type. A new override of an overloaded name needs the same care.
  Ptr<Data::Business::SegmentedScan> GetSegmentedScanFromScanNumber(
      std::int32_t scanNumber, const Ptr<Data::Business::ScanStatistics>& stats) override;
  bool IsCentroidScanFromScanNumber(std::int32_t scanNumber) override;
  std::vector<std::string> GetAutoFilters() override;
  std::string GetScanType(std::int32_t scanNumber) override;
  double RetentionTimeFromScanNumber(std::int32_t scanNumber) override;
  // The choice about reference and exception peaks is an argument here, separate from the flag
  // this accessor keeps for SetDevice.
  Ptr<Data::Business::CentroidStream> GetCentroidStream(std::int32_t scanNumber,
                                                        bool includeReferenceAndExceptionPeaks) override;
  Ptr<Data::Interfaces::ILogEntryAccess> GetStatusLogForRetentionTime(double retentionTime) override;
  std::int32_t GetStatusLogEntriesCount() override;
  std::vector<Ptr<Data::Business::HeaderItem>> GetStatusLogHeaderInformation() override;
  Ptr<Data::Business::StatusLogValues> GetStatusLogValues(std::int32_t statusLogIndex, bool ifFormatted) override;
  Ptr<Data::Interfaces::ILogEntryAccess> GetTuneData(std::int32_t tuneDataIndex) override;
  std::int32_t GetTuneDataCount() override;
  std::vector<Ptr<Data::Business::HeaderItem>> GetTuneDataHeaderInformation() override;
  Ptr<Data::Business::TuneDataValues> GetTuneDataValues(std::int32_t tuneDataIndex, bool ifFormatted) override;
  Ptr<Data::Interfaces::IChromatogramData> GetChromatogramData(
      const std::vector<Ptr<Data::Interfaces::IChromatogramSettings>>& settings, std::int32_t startScan,
      std::int32_t endScan) override;
  Ptr<Data::Interfaces::IChromatogramData> GetChromatogramData(
      const std::vector<Ptr<Data::Interfaces::IChromatogramSettings>>& settings, std::int32_t startScan,
      std::int32_t endScan, const Ptr<Data::Business::MassOptions>& toleranceOptions) override;
  std::vector<Ptr<Data::Business::HeaderItem>> GetTrailerExtraHeaderInformation() override;
  std::vector<std::string> GetTrailerExtraValues(std::int32_t scanNumber, bool ifFormatted) override;
  Ptr<Data::Interfaces::ILogEntryAccess> GetTrailerExtraInformation(std::int32_t scanNumber) override;
  std::vector<std::vector<std::string>> GetSegmentEventTable() override;

  // IDetectorReaderPlus
  Ptr<Data::Interfaces::IConfiguredDetector> ConfiguredDetector() override;
  Ptr<Data::Interfaces::IRunHeader> RunHeaderEx() override;
  std::vector<Ptr<Data::Interfaces::IScanFilter>> GetFilters() override;
  std::vector<Ptr<Data::Interfaces::IScanFilter>> GetFiltersForScanRange(std::int32_t startScan,
                                                                        std::int32_t endScan) override;
  Ptr<Data::Interfaces::IScanFilter> GetFilterForScanNumber(std::int32_t scan) override;
  Ptr<Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& filter) override;
  Ptr<Data::Interfaces::IScanFilter> CreateFilterFromScanEvent(
      const Ptr<Data::Interfaces::IScanEvent>& scanEvent) override;
  Ptr<Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& filter, std::int32_t precision) override;
  // An iterator whose every step takes the monitor and re-selects this accessor's device.
  Ptr<Data::Interfaces::IFilteredScanIterator> GetFilteredScanIterator(
      const Ptr<Data::Interfaces::IScanFilter>& filter) override;
  // Lazy walks over that iterator: the monitor is taken per call, not for the whole walk.
  Data::LazySequence<std::int32_t> GetFilteredScanEnumerator(const Ptr<Data::Interfaces::IScanFilter>& filter) override;
  // Because the monitor is free between steps, a long walk does not hold up the other threads, and
  // the shared reader may have been on another device in the meantime.
  Data::LazySequence<std::int32_t> GetFilteredScanEnumeratorOverTime(const Ptr<Data::Interfaces::IScanFilter>& filter,
                                                                     double startTime, double endTime) override;
  // The monitor covers the call that fetches the object, not the later use of the object by the
  // caller.
  Ptr<Data::Interfaces::IScanEvents> ScanEvents() override;
  std::vector<std::string> UserLabel() override;
  Ptr<Data::Interfaces::IScanEvent> GetScanEventForScanNumber(std::int32_t scan) override;
  std::string GetScanEventStringForScanNumber(std::int32_t scan) override;
  Ptr<Data::Interfaces::IErrorLogEntry> GetErrorLogItem(std::int32_t index) override;
  std::vector<std::pair<std::string, std::int32_t>> StatusLogPlottableData() override;
  Ptr<Data::Interfaces::ISingleValueStatusLog> GetStatusLogAtPosition(std::int32_t position) override;
  Ptr<Data::Interfaces::IScanDependents> GetScanDependents(std::int32_t scanNumber,
                                                           std::int32_t filterPrecisionDecimals) override;
  std::vector<std::string> GetCompoundNames() override;
  std::vector<std::string> GetCompoundNamesForScanRange(std::int32_t startScan, std::int32_t endScan) override;
  std::vector<std::string> GetCompoundNames(const std::string& scanFilter) override;
  std::vector<std::string> GetScanFiltersFromCompoundName(const std::string& compoundName) override;
  std::vector<std::vector<std::string>> GetScanFiltersFromCompoundNames(
      const std::vector<std::string>& compoundNames) override;
  Ptr<Data::Interfaces::IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<Ptr<Data::Interfaces::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan, const Ptr<Data::Business::MassOptions>& toleranceOptions) override;
  Ptr<Data::Interfaces::IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<Ptr<Data::Interfaces::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan) override;
  Ptr<Data::Interfaces::IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<Ptr<Data::Interfaces::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan, const Ptr<Data::Business::MassOptions>& toleranceOptions,
      bool alwaysUseAccuratePrecursors) override;
  bool TestScan(std::int32_t scan, const std::string& filter) override;
  Data::DynamicValue GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t field) override;
  // Told apart from the string form by the argument count alone: with the ifFormatted argument the
  // call gives strings, without it DynamicValue items.
  std::vector<Data::DynamicValue> GetTrailerExtraValues(std::int32_t scanNumber) override;
  std::vector<Data::DynamicValue> GetTuneDataValues(std::int32_t index) override;
  Ptr<Data::Interfaces::IStatusLogEntry> GetStatusLogEntry(std::int32_t index) override;
  // The argument's type alone picks between this and the index form: 5 asks for the entry at index
  // 5, while 5.0 asks for the entry at time 5.0. A 64-bit integer converts equally well to both
  // and does not compile, so cast it to the meaning you want.
  Ptr<Data::Interfaces::IStatusLogEntry> GetStatusLogEntry(double retentionTime) override;
  Ptr<Data::Interfaces::IAdvancedPacketData> GetAdvancedPacketData(std::int32_t scanNumber) override;
  Ptr<Data::Interfaces::IMsScanIndexAccess> GetMsScanIndex(std::int32_t scan) override;
  // Default arguments follow the static type of the call, not the override that runs: a call
  // through this class uses Instrument and 2, a call through an interface uses the defaults
  // declared there. Keep the two in step.
  std::vector<Ptr<Data::Interfaces::IScanFilter>> GetAccurateFiltersForScanRange(
      std::int32_t startScan, std::int32_t endScan,
      Data::Interfaces::FilterPrecisionMode mode = Data::Interfaces::FilterPrecisionMode::Instrument,
      std::int32_t decimalPlaces = 2) override;
  Ptr<Data::Interfaces::IIndexAndEvent> ReadEventAndIndex(std::int32_t scan) override;
  // The signature does not fix the element types, so a caller has to name the exact stored type in
  // std::any_cast; the value form throws std::bad_any_cast on a mismatch.
  std::vector<std::any> GetTrailerScanEventIndicesInfo() override;

  // IRawDataPlus
  Ptr<Data::Interfaces::IFileHeader> FileHeader() override;
  Ptr<Data::Interfaces::IFileError> FileError() override;
  Ptr<Data::Interfaces::IAutoSamplerInformation> AutoSamplerInformation() override;
  bool HasInstrumentMethod() override;
  bool HasMsData() override;
  std::vector<std::string> GetAllInstrumentFriendlyNamesFromInstrumentMethod() override;
  bool ExportInstrumentMethod(const std::string& methodFilePath, bool forceOverwrite) override;
  std::string ComputerName() override;

  // IRawDataExtensions (the shared reader's extended form)
  Data::SharedArray<std::uint8_t> GetAdditionalScanData(std::int32_t scan) override;
  // Needs the extended form of the shared reader. When the parent was built over a plain
  // IRawDataPlus, this fails as not supported, although the ordinary reads on the same accessor
  // still work.
  Ptr<Data::Interfaces::IExtendedScanData> GetExtendedScanData(std::int32_t scan) override;
  Ptr<Data::Interfaces::IStatusLogEntry> GetSortedStatusLogEntry(std::int32_t index) override;

  // IRawDataExtended
  Ptr<Data::Interfaces::IDetectorReader> GetDetectorReader(const Data::Business::IInstrumentSelectionAccess& detector,
                                                           bool includeReferenceAndExceptionPeaks = false) override;

 private:
  // Copies the shared reader's selection and flag into this accessor; monitor held.
  void GetDevice();
  // Puts the shared reader on this accessor's device and flag; monitor held.
  void SetDevice();
  // Monitor, device, call.
  template <class F>
  decltype(auto) OnDevice(F&& call);
  // Monitor, call.
  template <class F>
  decltype(auto) OnFile(F&& call);
  // The extended form of the shared reader, or a not-supported failure naming the member.
  Data::Interfaces::IRawDataExtended& Extended(const char* member) const;

  // The shared reader itself, not one opened for this thread. Which device it is on can be relied
  // on only while the monitor is held.
  std::shared_ptr<Data::Interfaces::IRawDataPlus> rawFile_;
  // The extended view of that reader. Go through Extended() to use it, since a parent built over a
  // plain reader has none to offer.
  std::shared_ptr<Data::Interfaces::IRawDataExtended> rawFileExtended_;
  // Keeps the monitor and the parent's record alive as long as the accessor. The parent stores no
  // pointer to its accessors, so this makes no ownership cycle.
  std::shared_ptr<ThreadSafeRawFileAccess> parent_;
  // The device this thread wants, while the parent's field of the same name is the device the
  // shared reader has. Say accessors A and B want indexes 1 and 2 of one type and B read last: the
  // record says 2, so A's next device read switches the reader to 1, and a second read by A finds
  // 1 equal to 1 and switches nothing.
  Device instrumentType_ = Device::Other;
  // A value below 1 counts as no selection: with 0 or -1 here, SelectedInstrument reports index -1
  // and type None, whatever instrumentType_ holds.
  std::int32_t instrumentIndex_ = -1;
  bool includeReferenceAndExceptionData_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
