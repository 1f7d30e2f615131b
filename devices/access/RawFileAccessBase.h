#pragma once
// The reader object of one raw file: one use of a loader, a device selection and the
// reference-peak setting. Every public reader interface is answered by this one object;
// per-thread and per-device readers are further instances over the same loader.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "container/file/VirtualControllerInfo.h"
#include "container/io/IViewCollectionManager.h"
#include "data/chromatograms/ChromatogramSignal.h"
#include "data/reader/IDetectorReader.h"
#include "data/reader/IRawDataExtended.h"
#include "data/records/IConfiguredDetector.h"
#include "devices/access/PublishedPointer.h"
#include "devices/loading/IRawFileLoader.h"
#include "devices/model/IDevice.h"
#include "scans/packets/AdvancedPacketView.h"
#include "scans/packets/SegmentData.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {
class MassSpecDevice;
class UvDevice;
}
namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
class FilterScanEvent;
class ScanEvent;
}

namespace VelmorPexton::Corvane::Mirevo::Readers {

class RawFileAccessBase : public virtual Data::Interfaces::IRawDataExtended,
                          public virtual Data::Interfaces::IDetectorReader,
                          public virtual Data::Interfaces::IConfiguredDetector,
                          public std::enable_shared_from_this<RawFileAccessBase> {
 public:
  using Device = Data::Business::Device;
  template <class T>
  using Ptr = std::shared_ptr<T>;

  static constexpr const char* NoOpenRawFileMessage = "No open raw file.";

  // Nothing selected, no loader.
  RawFileAccessBase();
  // Takes one use of the loader.
  explicit RawFileAccessBase(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader);
  // Gives back the use still held, as Dispose does.
  ~RawFileAccessBase() override;
  RawFileAccessBase(const RawFileAccessBase&) = delete;
  RawFileAccessBase& operator=(const RawFileAccessBase&) = delete;

  using IDetectorReaderBase::GetSegmentedScanFromScanNumber;
  using IDetectorReaderPlus::GetTrailerExtraValues;
  using IDetectorReaderPlus::GetTuneDataValues;
  using IDetectorReaderPlus::GetChromatogramDataEx;
  using IDetectorReaderPlus::ReadEventAndIndex;

  // The loader this reader uses; none once it has given back its use.
  const std::shared_ptr<Facade::Interfaces::IRawFileLoader>& Loader() const noexcept { return rawFileLoader_; }

  // Selection and detector.
  void SelectInstrument(Device instrumentType, std::int32_t instrumentIndex) override;
  Data::Business::InstrumentSelection SelectedInstrument() override;
  std::int32_t InstrumentIndex() const override { return CurrentSelection()->Index; }
  Device DeviceType() const override { return CurrentSelection()->Type; }
  std::shared_ptr<Data::Interfaces::IConfiguredDetector> ConfiguredDetector() override;
  bool UseReferenceAndExceptionData() const override { return includeReferenceAndExceptionData_; }
  bool IncludeReferenceAndExceptionData() override { return includeReferenceAndExceptionData_; }
  void SetIncludeReferenceAndExceptionData(bool value) override { includeReferenceAndExceptionData_ = value; }
  std::shared_ptr<Data::Interfaces::IDetectorReader> GetDetectorReader(
      const Data::Business::IInstrumentSelectionAccess& detector, bool includeReferenceAndExceptionPeaks) override;

  // File and device description.
  Ptr<Data::Interfaces::IFileHeader> FileHeader() override;
  Ptr<Data::Interfaces::IFileError> FileError() override;
  bool IsError() override;
  bool IsOpen() override;
  bool InAcquisition() override;
  std::string FileName() override;
  std::string Path() override;
  Platform::LocalDateTime CreationDate() override;
  std::string CreatorId() override;
  std::string ComputerName() override;
  Ptr<Data::Business::SampleInformation> SampleInformation() override;
  Ptr<Data::Interfaces::IAutoSamplerInformation> AutoSamplerInformation() override;
  std::vector<std::string> UserLabel() override;
  std::int32_t InstrumentCount() override;
  std::int32_t GetInstrumentCountOfType(Device type) override;
  Device GetInstrumentType(std::int32_t index) override;
  bool HasMsData() override;
  Ptr<Data::Interfaces::IRunHeaderAccess> RunHeader() override;
  Ptr<Data::Interfaces::IRunHeader> RunHeaderEx() override;
  Ptr<Data::Business::InstrumentData> GetInstrumentData() override;

  // Instrument method.
  bool HasInstrumentMethod() override;
  std::int32_t InstrumentMethodsCount() override;
  std::string GetInstrumentMethod(std::int32_t index) override;
  std::vector<std::string> GetAllInstrumentNamesFromInstrumentMethod() override;
  std::vector<std::string> GetAllInstrumentFriendlyNamesFromInstrumentMethod() override;
  bool ExportInstrumentMethod(const std::string& methodFilePath, bool forceOverwrite) override;

  // Cache and refresh: this reader keeps no scan cache of its own.
  void SetCaching(Data::Interfaces::RawCacheItem item, std::int32_t limit, bool useCloning) override;
  void ClearCache(Data::Interfaces::RawCacheItem item) override;
  std::int32_t Cached(Data::Interfaces::RawCacheItem item) override;
  bool RefreshViewOfFile() override;

  // Gives back this reader's use of the loader (once); a permitted reader that held the last
  // use disposes of the loader.
  void Dispose() override;

  // Scan lookup, statistics and spectra.
  std::int32_t ScanNumberFromRetentionTime(double time) override;
  double RetentionTimeFromScanNumber(std::int32_t scanNumber) override;
  Ptr<Data::Business::ScanStatistics> GetScanStatsForScanNumber(std::int32_t scanNumber) override;
  bool IsCentroidScanFromScanNumber(std::int32_t scanNumber) override;
  Ptr<Data::Interfaces::IMsScanIndexAccess> GetMsScanIndex(std::int32_t scan) override;
  Ptr<Data::Business::SegmentedScan> GetSegmentedScanFromScanNumber(
      std::int32_t scanNumber, const Ptr<Data::Business::ScanStatistics>& stats) override;
  Ptr<Data::Business::CentroidStream> GetCentroidStream(std::int32_t scanNumber,
                                                        bool includeReferenceAndExceptionPeaks) override;
  Ptr<Data::Interfaces::ISimpleScanAccess> GetSimplifiedScan(std::int32_t scanNumber) override;
  Ptr<Data::Interfaces::ISimpleScanAccess> GetSimplifiedCentroids(std::int32_t scanNumber) override;
  Ptr<Data::Interfaces::IAdvancedPacketData> GetAdvancedPacketData(std::int32_t scanNumber) override;
  Data::SharedArray<std::uint8_t> GetAdditionalScanData(std::int32_t scan) override;
  Ptr<Data::Interfaces::IExtendedScanData> GetExtendedScanData(std::int32_t scan) override;
  Data::SharedArray<std::uint8_t> ReadScanBinaryData(std::int32_t scan) override;
  Ptr<Data::Interfaces::IIndexAndEvent> ReadEventAndIndex(std::int32_t scan) override;
  Ptr<Data::Interfaces::IEncodedScan> ReadEncodedScan(std::int32_t scan) override;

  // The C functions' road to a scan's points, without the result objects of a C++ caller.
  // CopySpectrumPoints writes the positions and intensities that GetSegmentedScanFromScanNumber
  // gives into the first `capacity` places of the arrays (either may be null when `capacity`
  // is 0) and gives their number; none where that call gives a scan without arrays (no
  // device, a scan that cannot be read).
  std::optional<std::size_t> CopySpectrumPoints(std::int32_t scanNumber, double* masses, double* intensities,
                                                std::size_t capacity);
  // What GetCentroidStream(scanNumber, false) holds, into the outputs that are not null (the
  // first `Capacity` centroids) and the noise and resolution of its base peak; failures are
  // those of GetCentroidStream.
  using CentroidOutputs = StructWrappers::Packets::AdvancedPacketView::LabelOutputs;
  // The number of centroids.
  std::size_t CopyCentroids(std::int32_t scanNumber, CentroidOutputs& outputs);

  // The texts of GetTrailerExtraValues(scanNumber, true) joined with "|", appended to `out`,
  // with the same failures.
  void AppendTrailerExtraValueTexts(std::int32_t scanNumber, std::string& out);

  // The segments of a decoded packet as one segmented scan.
  static Ptr<Data::Business::SegmentedScan> FormatSegmentedScan(
      std::int32_t scanNumber, std::int32_t numSegments, std::int32_t numAllPeaks,
      const std::vector<StructWrappers::Packets::SegmentData>& segPeaks);
  // Every peak of every segment, in order, as mass and intensity lists.
  static Ptr<Data::Business::SimpleScan> SegmentedDataToSimpleScan(
      std::int32_t numAllPeaks, const std::vector<StructWrappers::Packets::SegmentData>& dataPeaks);

  // Scan events and filters.
  Ptr<Data::Interfaces::IScanEvent> GetScanEventForScanNumber(std::int32_t scan) override;
  std::string GetScanEventStringForScanNumber(std::int32_t scan) override;
  std::vector<Ptr<Data::Interfaces::IScanEvent>> GetScanEvents(std::int32_t firstScanNumber,
                                                               std::int32_t lastScanNumber) override;
  Ptr<Data::Interfaces::IScanEvents> ScanEvents() override;
  std::vector<std::vector<std::string>> GetSegmentEventTable() override;
  std::string GetScanType(std::int32_t scanNumber) override;
  Ptr<Data::Interfaces::IScanFilter> GetFilterForScanNumber(std::int32_t scan) override;
  // Filter texts kept by the device's event they come from, so that the scans of one event
  // format their text once.
  std::string GetFilterTextForScanNumber(std::int32_t scan, const FilterTextFormatter& format) override;
  Ptr<Data::Interfaces::IScanFilter> CreateFilterFromScanEvent(
      const Ptr<Data::Interfaces::IScanEvent>& scanEvent) override;
  Ptr<Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& filter) override;
  Ptr<Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& filter, std::int32_t precision) override;
  std::vector<Ptr<Data::Interfaces::IScanFilter>> GetFilters() override;
  std::vector<Ptr<Data::Interfaces::IScanFilter>> GetFiltersForScanRange(std::int32_t startScan,
                                                                        std::int32_t endScan) override;
  std::vector<Ptr<Data::Interfaces::IScanFilter>> GetAccurateFilters(Data::Interfaces::FilterPrecisionMode mode,
                                                                    std::int32_t decimalPlaces) override;
  std::vector<Ptr<Data::Interfaces::IScanFilter>> GetAccurateFiltersForScanRange(
      std::int32_t startScan, std::int32_t endScan, Data::Interfaces::FilterPrecisionMode mode,
      std::int32_t decimalPlaces) override;
  std::vector<std::string> GetAutoFilters() override;
  bool TestScan(std::int32_t scan, const std::string& filter) override;
  std::vector<std::string> GetCompoundNames() override;
  std::vector<std::string> GetCompoundNamesForScanRange(std::int32_t startScan, std::int32_t endScan) override;
  std::vector<std::string> GetCompoundNames(const std::string& scanFilter) override;
  std::vector<std::string> GetScanFiltersFromCompoundName(const std::string& compoundName) override;
  std::vector<std::vector<std::string>> GetScanFiltersFromCompoundNames(
      const std::vector<std::string>& compoundNames) override;

  // Chromatograms, logs, trailer, tune data, scan dependents and filtered iteration.
  Ptr<Data::Interfaces::IChromatogramData> GetChromatogramData(
      const std::vector<Ptr<Data::Interfaces::IChromatogramSettings>>& settings, std::int32_t startScan,
      std::int32_t endScan) override;
  Ptr<Data::Interfaces::IChromatogramData> GetChromatogramData(
      const std::vector<Ptr<Data::Interfaces::IChromatogramSettings>>& settings, std::int32_t startScan,
      std::int32_t endScan, const Ptr<Data::Business::MassOptions>& toleranceOptions) override;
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
  Ptr<Data::Interfaces::ILogEntryAccess> GetStatusLogForRetentionTime(double retentionTime) override;
  std::int32_t GetStatusLogEntriesCount() override;
  std::vector<Ptr<Data::Business::HeaderItem>> GetStatusLogHeaderInformation() override;
  Ptr<Data::Business::StatusLogValues> GetStatusLogValues(std::int32_t statusLogIndex, bool ifFormatted) override;
  Ptr<Data::Interfaces::ILogEntryAccess> GetTuneData(std::int32_t tuneDataIndex) override;
  std::int32_t GetTuneDataCount() override;
  std::vector<Ptr<Data::Business::HeaderItem>> GetTuneDataHeaderInformation() override;
  Ptr<Data::Business::TuneDataValues> GetTuneDataValues(std::int32_t tuneDataIndex, bool ifFormatted) override;
  std::vector<Data::DynamicValue> GetTuneDataValues(std::int32_t index) override;
  std::vector<Ptr<Data::Business::HeaderItem>> GetTrailerExtraHeaderInformation() override;
  std::vector<std::string> GetTrailerExtraValues(std::int32_t scanNumber, bool ifFormatted) override;
  std::vector<Data::DynamicValue> GetTrailerExtraValues(std::int32_t scanNumber) override;
  Data::DynamicValue GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t field) override;
  Ptr<Data::Interfaces::ILogEntryAccess> GetTrailerExtraInformation(std::int32_t scanNumber) override;
  Ptr<Data::Interfaces::IFilteredScanIterator> GetFilteredScanIterator(
      const Ptr<Data::Interfaces::IScanFilter>& filter) override;
  Data::LazySequence<std::int32_t> GetFilteredScanEnumerator(const Ptr<Data::Interfaces::IScanFilter>& filter) override;
  Data::LazySequence<std::int32_t> GetFilteredScanEnumeratorOverTime(const Ptr<Data::Interfaces::IScanFilter>& filter,
                                                                     double startTime, double endTime) override;
  Ptr<Data::Interfaces::IErrorLogEntry> GetErrorLogItem(std::int32_t index) override;
  std::vector<std::pair<std::string, std::int32_t>> StatusLogPlottableData() override;
  Ptr<Data::Interfaces::ISingleValueStatusLog> GetStatusLogAtPosition(std::int32_t position) override;
  Ptr<Data::Interfaces::IScanDependents> GetScanDependents(std::int32_t scanNumber,
                                                           std::int32_t filterPrecisionDecimals) override;
  Ptr<Data::Interfaces::IStatusLogEntry> GetStatusLogEntry(std::int32_t index) override;
  Ptr<Data::Interfaces::IStatusLogEntry> GetStatusLogEntry(double retentionTime) override;
  Ptr<Data::Interfaces::IStatusLogEntry> GetSortedStatusLogEntry(std::int32_t index) override;
  // The trailer scan-event tables of the mass-spectrometer device, in this order: the unique
  // events' (start, end, scan position) triples, the unique event of every trailer position,
  // and the (start, end) of every trailer event, both counted from the stream's first event.
  std::vector<std::any> GetTrailerScanEventIndicesInfo() override;
  // For a trace of the selected mass spectrometer whose every value comes from the scan index
  // or from a mass range of each scan's points (MassSpecDevice::WriteIndexTrace and
  // WriteMassRangeTrace): the points GetChromatogramData({settings}, startScan,
  // endScan) gives as its trace 0, written straight into `times` and `intensities` (the first
  // `capacity` of them); their number. None wherever GetChromatogramData must answer instead.
  std::optional<std::int64_t> WriteIndexChromatogram(const Ptr<Data::Interfaces::IChromatogramSettingsEx>& settings,
                                                     std::int32_t startScan, std::int32_t endScan, double* times,
                                                     double* intensities, std::int64_t capacity);

 protected:
  // The owning reader's release: permits disposal of the loader, then gives back the use.
  void DisposeOfLoader();

 private:
  void ValidateOpenFile() const;
  // The raw-file information of an open file; a loader that failed before reading it counts
  // as no open file.
  const Facade::Interfaces::IRawFileInfo& OpenFileInfo() const;
  // The same without the open-file check, for the members that have none: only a missing
  // controller table fails.
  const Facade::Interfaces::IRawFileInfo& LoadedFileInfo() const;
  // What SelectInstrument chose. It is replaced whole and never changed in place, so that a
  // call made while another thread selects a device reads one device and its entry throughout.
  struct Selection {
    Device Type = Device::Other;
    std::int32_t Index = -1;
    // The loader's view generation the device was chosen in.
    std::uint64_t Generation = 0;
    std::shared_ptr<DataModel::IDevice> SelectedDevice;
    std::optional<StructWrappers::VirtualControllerInfo> Entry;
    // The device as the kinds the scan calls ask for, found once when it is selected (null
    // when it is not of that kind); SelectedDevice owns it.
    DataModel::MassSpecDevice* MassSpec = nullptr;
    DataModel::UvDevice* Uv = nullptr;
    // A mass spectrometer's run-header views read through to its own record, so one of each
    // serves every call until the selection changes; none where the header could not be read
    // at selection, and then each call looks for it.
    std::shared_ptr<Data::Interfaces::IRunHeaderAccess> RunHeader;
    std::shared_ptr<Data::Interfaces::IRunHeader> RunHeaderEx;
  };
  // What a call holds of the selection, for its duration: neither a lock nor a reference is
  // taken, so that threads reading one file at once do not meet.
  using SelectionRef = PublishedPointer<Selection>::Ref;
  // The selection of a device of the loader as its list stands now; fails as SelectInstrument
  // does.
  std::shared_ptr<const Selection> MakeSelection(Device instrumentType, std::int32_t instrumentIndex);
  // After a refresh that replaced the loader's devices, the same device of the new list.
  void FollowReplacedDevices();
  // The current selection, which must have a device.
  SelectionRef RequireDevice(const char* reason) const;
  static bool HasDevice(const Selection& selection);
  SelectionRef CurrentSelection() const;
  void ReplaceSelection(std::shared_ptr<const Selection> selection);
  std::shared_ptr<DataModel::MassSpecDevice> RequireMassSpec(const char* reason) const;
  static std::shared_ptr<DataModel::MassSpecDevice> MassSpecOf(const Selection& selection, const char* reason);
  bool MethodIsReadable() const;
  // -1 stands for the first or the last scan; false when the limits do not describe scans
  // of the device (a start below the first scan but above 0 passes).
  static bool FixScanLimits(std::int32_t firstSpectrum, std::int32_t lastSpectrum, std::int32_t& startScan,
                            std::int32_t& endScan);
  // The scan's filter: a filter of an independent copy of its event, masses with the
  // event's header precision.
  static std::shared_ptr<StructWrappers::Scan::FilterScanEvent> FilterScanEventOf(
      const StructWrappers::Scan::ScanEvent& event);
  static std::shared_ptr<StructWrappers::Scan::FilterScanEvent> FilterScanEventForScan(
      std::int32_t scanNum, DataModel::MassSpecDevice& massSpecDevice);
  enum class MsChromatogramPath { Simple, SimpleTolerance, Full };
  // The common frame of the chromatogram members: device and scan-limit checks, the detector
  // builder for UV-type devices and the device's jobs for a mass spectrometer.
  std::shared_ptr<Data::Business::ChromatogramSignal::WrappedChromatogramData> ChromatogramsFor(
      const char* reason, const std::vector<Ptr<Data::Interfaces::IChromatogramSettings>>& settings,
      std::int32_t startScan, std::int32_t endScan, const Data::Business::MassOptions* toleranceOptions,
      MsChromatogramPath path, bool alwaysUseAccuratePrecursors);
  bool ReallyHasInstrumentMethod() const;
  // The device's run header to hand out: of a file in acquisition, a copy as it stands now,
  // since a refresh rewrites the device's own while callers read theirs.
  std::shared_ptr<DataModel::RunHeader> PublishedRunHeader(const Selection& selection, const char* reason) const;
  std::shared_ptr<DataModel::RunHeader> DeviceRunHeader(const char* reason) const;
  std::shared_ptr<DataModel::RunHeader> DeviceRunHeader(const std::shared_ptr<DataModel::IDevice>& device,
                                                        const char* reason) const;
  // The statistics of a scan of the selection's device; an empty record when it has none.
  std::shared_ptr<Data::Business::ScanStatistics> ScanStatsOf(const Selection& selection, std::int32_t scanNumber);
  // The statistics ScanStatsOf gives (an empty record without a usable device), written into
  // `stats` as CopyTo would copy them there.
  void CopyScanStatsTo(const Selection& selection, std::int32_t scanNumber, Data::Business::ScanStatistics& stats);
  // A mass spectrometer's scan type, made when first read.
  static void SetLazyScanTypeOf(const Selection& selection, Data::Business::ScanStatistics& stats,
                                std::int32_t scanNumber);
  // Gives back the use without disposing of the loader (unless permitted and last).
  void ReleaseLoader();

  std::shared_ptr<Facade::Interfaces::IRawFileLoader> rawFileLoader_;
  PublishedPointer<Selection> selection_{std::make_shared<const Selection>()};
  // The device's events are never changed, so a text stays right while its event is held
  // here; a held event is never another device's, so the texts of devices do not mix. The
  // table is emptied when it grows large (events copied per scan never repeat).
  std::mutex filterTextsLock_;
  std::unordered_map<const void*, std::pair<std::shared_ptr<const void>, std::string>> filterTexts_;
  bool includeReferenceAndExceptionData_ = false;
  std::shared_ptr<IViewCollectionManager> Manager;
  bool disposePermitted_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
