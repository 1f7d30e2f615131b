#pragma once
// The device of a mass-spectrometer controller entry. Its common part is read when it is
// built; the scan-event table, the trailer-extra and tune-data tables and the scan index when
// it is first used; the trailer scan events and the scan list when something asks for them.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "container/io/IBufferPool.h"
#include "container/records/DataDescriptors.h"
#include "container/records/GenericDataCollection.h"
#include "container/records/IRecordRangeProvider.h"
#include "container/records/RecordBufferManager.h"
#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/IChromatogramSettingsEx.h"
#include "data/events/FilterPrecisionMode.h"
#include "data/reader/RawDataDomain.h"
#include "data/spectra/IAdvancedPacketData.h"
#include "data/spectra/IExtendedScanData.h"
#include "data/spectra/ISimpleScanAccess.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Range.h"
#include "devices/model/BuiltOnce.h"
#include "devices/model/DeviceBase.h"
#include "devices/ms/ScanDependents.h"
#include "container/file/RunHeaderStruct.h"
#include "scans/events/ScanEvent.h"
#include "scans/events/TrailerScanEvents.h"
#include "scans/index/ScanIndex.h"
#include "scans/index/ScanIndices.h"
#include "scans/packets/AdvancedPacketView.h"
#include "scans/packets/IMsPacket.h"
#include "scans/packets/ISimpleMsPacket.h"
#include "scans/packets/StoredLabelPeak.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
class FilterScanEvent;
}
namespace VelmorPexton::Corvane::Data::Business {
class ScanFilterHelper;
}

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class MassSpecDevice : public DeviceBase, public Facade::Interfaces::IRecordRangeProvider {
 public:
  using ScanIndex = StructWrappers::Scan::ScanIndex;
  using ScanEvent = StructWrappers::Scan::ScanEvent;
  using TrailerScanEventTable = StructWrappers::Scan::TrailerScanEvents;
  using PacketFeatures = StructWrappers::Packets::PacketFeatures;
  using LabelPeak = StructWrappers::Packets::LabelPeak;

  static constexpr const char* NewerFormatMessage =
      "This mass spectrometer has a newer raw format which the current application cannot decode. An upgraded "
      "application may resolve this";

  // The centroids, frequencies and noise of one scan's advanced packet; the centroids and the
  // frequencies are converted on first request, once, whatever the threads.
  class AdvancedPacketData : public Data::Interfaces::IAdvancedPacketData {
   public:
    // No packet: empty centroids and frequencies, no noise data.
    AdvancedPacketData();
    AdvancedPacketData(std::shared_ptr<const StructWrappers::Packets::IMsPacket> packet, bool hasLabelPeaks);
    Data::SharedArray<Data::Business::NoiseAndBaseline> NoiseData() const override { return noiseData_; }
    void SetNoiseData(Data::SharedArray<Data::Business::NoiseAndBaseline> value) { noiseData_ = std::move(value); }
    Data::SharedArray<double> Frequencies() const override;
    std::shared_ptr<Data::Business::CentroidStream> CentroidData() const override;

   private:
    std::shared_ptr<const StructWrappers::Packets::IMsPacket> packet_;
    mutable BuiltOnce<std::shared_ptr<Data::Business::CentroidStream>> centroidData_;
    mutable BuiltOnce<Data::SharedArray<double>> frequencies_;
    Data::SharedArray<Data::Business::NoiseAndBaseline> noiseData_;
  };

  MassSpecDevice(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                 const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName,
                 std::int32_t fileRevision, bool inAcquisition, bool oldRev);

  // ---- Loading ----------------------------------------------------------------------------
  std::shared_ptr<IDevice> Initialize() override;
  // Reads the device records of a finished file from `startOffset` of `reader` (the device's
  // view): scan-event segments, trailer-extra table, tune data, scan index; the trailer scan
  // events are only located.
  void Load(const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& reader, std::int64_t startOffset,
            std::int32_t fileRevision);
  std::int64_t ReadSegments(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                            std::int32_t fileRevision);
  std::vector<std::shared_ptr<ScanEvent>> ReadScanEvents(const Facade::Interfaces::IMemoryReader& reader,
                                                         std::int64_t& position, std::int32_t fileRevision) const;
  static void FixUpEventCodes(const std::vector<std::shared_ptr<ScanEvent>>& events, std::int32_t segment);
  std::int64_t ReadScanIndices(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                               std::int32_t fileRevision);
  // Takes the given run header (the older single-file conversion supplies it).
  std::shared_ptr<RunHeader> UpdateRunHeaderStruct(const RunHeader& runHeader);
  // Fails when a collection read a number of records other than the header counts.
  static void ValidateCount(std::int32_t expected, std::int32_t read, const std::string& name);

  // ---- Scan index -------------------------------------------------------------------------
  std::shared_ptr<const StructWrappers::Scan::IScanIndex> GetScanIndex(std::int32_t scanNumber) override;
  std::shared_ptr<const ScanIndex> GetMsScanIndex(std::int32_t scanNumber) const;
  double GetRetentionTime(std::int32_t scanNumber) override;
  // The record GetMsScanIndex gives, as a value.
  ScanIndex MsScanIndexValue(std::int32_t scanNumber) const;
  // GetRetentionTime of every scan from the first on, read once on first request: element i
  // is the time of scan FirstSpectrum + i, as far as the times of the scans can be read.
  const std::vector<double>& RetentionTimes();
  std::int32_t FirstScanOfRetentionTimes() const noexcept { return runHeaderStruct_.FirstSpectrum; }
  // First <= scan <= Last of the device's own run-header copy.
  bool ScanNumberIsValid(std::int32_t scanNumber) const noexcept;
  // scan - First, or an index-out-of-range failure with the range text.
  std::int32_t GetValidIndexIntoScanIndices(std::int32_t scanNumber) const;
  // Every index entry, element i for scan First + i; built on first use, once.
  const std::vector<ScanIndex>& MsScanList() const;
  bool IsScanListBuilt() const noexcept { return massSpecScanList_ && massSpecScanList_->IsBuilt(); }
  // Packets lie between PacketPos and StatusLogPos; 0 when that cannot be computed.
  std::int64_t CalculatePacketLength() const noexcept;
  // Scans per chromatogram batch suited to a packet stream of that length; 0 keeps the
  // generator's own batch size, which is what every stream gets today.
  static std::int32_t FindChunkLength(std::int64_t packetLength) noexcept;

  // ---- Chromatograms -----------------------------------------------------------------------
  // The scan list as chromatogram scan headers; the headers share the device's built list.
  std::shared_ptr<const std::vector<std::shared_ptr<Data::Interfaces::ISimpleScanHeader>>> ChromatogramScanList();
  // The trace of `settings` when every value of it comes from the scans' index records (a TIC
  // or an instrument base-peak trace, whatever its filter): the points CreateChromatograms
  // would deliver for it, written straight into `times` and `intensities` (the first
  // `capacity` of them, each time moved by `delay`); the number of points. None for any other
  // trace, and wherever a scan's event cannot be read, so that CreateChromatograms answers (and
  // reports) it; points may have been written by then.
  std::optional<std::int64_t> WriteIndexTrace(
      const std::shared_ptr<Data::Interfaces::IChromatogramSettingsEx>& settings,
      const Data::Business::Range& timeRange, bool accuratePrecursors, double delay, double* times, double* intensities,
      std::int64_t capacity);
  // The same for a mass-range trace, whose values come from the scans' points (its ranges
  // summed, or every intensity when it has none): each scan's points are decoded into reused
  // buffers and summed there, without a packet or spectrum object where its packet type
  // allows. None for any other trace and wherever a scan's event cannot be read.
  std::optional<std::int64_t> WriteMassRangeTrace(
      const std::shared_ptr<Data::Interfaces::IChromatogramSettingsEx>& settings,
      const Data::Business::Range& timeRange, bool accuratePrecursors, bool includeReferencePeaks, double delay,
      double* times, double* intensities, std::int64_t capacity);
  // One signal per setting, in order, from one pass over the scans (timeRange in minutes).
  // With `addBasePeak` each signal without a base-peak request of its own gets the
  // instrument's base-peak mass of each scan. A setting whose filter cannot be parsed fails
  // the whole call with its text; a failure of the generation passes out.
  std::vector<std::shared_ptr<Data::Business::ChromatogramSignal>> CreateChromatograms(
      const std::vector<std::shared_ptr<Data::Interfaces::IChromatogramSettingsEx>>& settings,
      const Data::Business::Range& timeRange, const Data::Business::MassOptions* tolerance, bool addBasePeak,
      bool includeReferenceData, bool accuratePrecursors);
  // The same over plain settings, without base-peak masses.
  std::vector<std::shared_ptr<Data::Business::ChromatogramSignal>> CreateChromatograms(
      const std::vector<std::shared_ptr<Data::Interfaces::IChromatogramSettings>>& settings,
      const Data::Business::Range& timeRange, const Data::Business::MassOptions* tolerance,
      bool includeReferenceData, bool accuratePrecursors);
  std::vector<std::shared_ptr<Data::Business::ChromatogramSignal>> CreateChromatograms(
      const std::vector<std::shared_ptr<Data::Interfaces::IChromatogramSettings>>& settings,
      const Data::Business::Range& timeRange, bool includeReferenceData);
  // The extended form of each setting (the settings themselves when they already are).
  static std::vector<std::shared_ptr<Data::Interfaces::IChromatogramSettingsEx>> ExtendChromatogramSettings(
      const std::vector<std::shared_ptr<Data::Interfaces::IChromatogramSettings>>& settings);
  // Base-peak masses of `signal` from the consecutive scans of `basePeaks`; points outside
  // them get 0. Nothing changes when the base-peak scans are not consecutive.
  static void AddBasePeakMasses(Data::Business::ChromatogramSignal& signal,
                                const Data::Business::ChromatogramSignal& basePeaks);

  // ---- Scan events (what packet reading needs of them) -------------------------------------
  // The segment's events; a segment outside the table fails.
  const std::vector<std::shared_ptr<ScanEvent>>& GetScanEvents(std::int32_t segment) const;
  // The event of an index entry: its segment event, or the trailer event for custom,
  // data-dependent and unnamed entries.
  std::shared_ptr<ScanEvent> GetScanEventWithValidScanNumber(const ScanIndex& record);
  // The event GetScanEventWithValidScanNumber gives for `record` when that is the entry's own
  // segment event (neither custom nor data dependent), without taking a reference; null for
  // every other entry.
  const ScanEvent* FixedScanEvent(const ScanIndex& record) const noexcept;
  std::shared_ptr<ScanEvent> GetScanEvent(std::int32_t scanNumber);
  // The nearest scan after (before) `scanNumber` whose event passes `filter`, or -1. The walk
  // stays inside First..Last whatever `scanNumber` is.
  std::int32_t GetNextScanIndex(std::int32_t scanNumber, const Data::Business::ScanFilterHelper& filter);
  std::int32_t GetPreviousScanIndex(std::int32_t scanNumber, const Data::Business::ScanFilterHelper& filter);

  // ---- Trailer scan-event table (the one set from outside, else the device's own) ----------
  // Empty when there is no table.
  std::vector<std::int32_t> GetAllIndicesToUniqueTrailerScanEvents();
  std::vector<TrailerScanEventTable::UniqueScanEventIndex> GetAllUniqueTrailerScanEventIndices();
  std::vector<std::pair<std::int64_t, std::int64_t>> GetEventAddressTable();
  // One filter made from each unique trailer event, in list order, each with its event's
  // precision; none without a table.
  std::vector<std::shared_ptr<StructWrappers::Scan::FilterScanEvent>> GetUniqueEvents();

  // ---- Distinct filters ---------------------------------------------------------------------
  // The distinct filters of scans first..last (-1: the device's First or Last scan), sorted;
  // `options` gives the precision source, the data-dependent match and its tolerance, and
  // `precision` is used when the mode is Specified. 0, 0 gives none.
  std::vector<std::shared_ptr<StructWrappers::Scan::FilterScanEvent>> GetFilters(
      std::int32_t firstScan, std::int32_t lastScan, Data::Interfaces::FilterPrecisionMode options,
      std::int32_t precision);
  // The texts of the whole device's filters (mode Auto, 2 decimals), in list order.
  std::vector<std::string> GetAutoFilters();
  // ---- Compound names ----------------------------------------------------------------------
  // Names are the events' names; blank names are left out. Sets are in the current culture's
  // text order, each text once; a requested compound matches without regard to case.
  using TextSet = std::set<std::string, std::function<bool(const std::string&, const std::string&)>>;
  static TextSet NewTextSet();
  // The names of every segment event or, without segments, of every scan's event.
  TextSet GetCompoundNames();
  TextSet GetCompoundNamesForScanRange(std::int32_t firstScan, std::int32_t lastScan);
  void AddNamesInScanRangeToSet(TextSet& set, std::int32_t firstScan, std::int32_t lastScan);
  // The names of the events that pass `scanFilter`; none when the text is not a filter.
  TextSet GetCompoundNameByScanFilter(const std::string& scanFilter);
  // The auto-filter texts (run header's precision) of the events named `compoundName`.
  std::vector<std::string> GetScanFiltersFromCompoundName(const std::string& compoundName);
  // Per name, in the names' order, the texts GetScanFiltersFromCompoundName gives.
  std::vector<std::vector<std::string>> GetScanFiltersFromCompoundNames(const std::vector<std::string>& compoundNames);

  // ---- Trailer extra, tune data and scan dependents -----------------------------------------
  // The trailer-extra record of a scan (record k belongs to scan First + k) and whether its
  // values are read with bounds validation. A scan outside the device fails with the range
  // text; a scan beyond the records with an argument-out-of-range failure for "scanNumber".
  std::shared_ptr<const LabelValueBlob> GetValidatedTrailerExtraBlob(std::int32_t scanNumber,
                                                                     bool& validateReads) const;
  // The table position of that record, with the same checks.
  std::int32_t ValidatedTrailerExtraPosition(std::int32_t scanNumber, bool& validateReads) const;
  // The scan's pairs; empty, without a range check, when the device has no records.
  std::vector<LabelValuePair> GetTrailerExtra(std::int32_t scanNumber) const;
  // The display texts of GetTrailerExtra's values joined with "|", appended to `out`, with
  // the same failures; written from the record's bytes, without the pairs.
  void AppendTrailerExtraTexts(std::int32_t scanNumber, std::string& out) const;
  // Item `item` of the scan's record, decoding that item alone; an item outside the header is
  // an argument-out-of-range failure for "item".
  Data::DynamicValue GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t item) const;
  std::vector<Data::DynamicValue> GetTrailerExtraValues(std::int32_t scanNumber) const;
  // Tune-data record `index`; empty outside the records.
  std::vector<LabelValuePair> GetTuneData(std::int32_t index) const;
  std::vector<Data::DynamicValue> GetTuneDataValues(std::int32_t index) const;
  // The data-dependent scans after `masterScan`; none when there are none to look for or the
  // walk meets damaged data. The precision is not used here (the details format their
  // filter texts when asked).
  std::shared_ptr<ScanDependents> GetScanDependents(std::int32_t masterScan, std::int32_t filterPrecision);

  // With accurate precursors the resolution of `precision`, else 0.4.
  static void SetPrecursorIonTolerance(StructWrappers::Scan::FilterScanEvent& filter, bool accuratePrecursors,
                                       std::int32_t precision) noexcept;

  // ---- Packets ----------------------------------------------------------------------------
  std::shared_ptr<StructWrappers::Packets::IPacket> GetPacket(std::int32_t scanNumber,
                                                              bool includeReferenceAndExceptionData,
                                                              std::int32_t channelNumber,
                                                              PacketFeatures features) override;
  // None for packet types above 24. `event` and `reader` may be none: the scan's own event and
  // the packet view are used then.
  std::shared_ptr<StructWrappers::Packets::IMsPacket> GetMsPacket(
      std::int32_t scanNumber, bool includeReferencePeaks, PacketFeatures features, const ScanIndex& record,
      std::shared_ptr<const ScanEvent> event, std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader,
      bool expand);
  std::shared_ptr<StructWrappers::Packets::ISimpleMsPacket> GetSimplifiedMsPacket(
      std::int32_t scanNumber, bool includeReferencePeaks, PacketFeatures features, const ScanIndex& record,
      std::shared_ptr<const ScanEvent> event, std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader,
      bool last);
  static bool SupportsSimplifiedPacket(const ScanIndex& record) noexcept;
  // The points GetSegmentPeaks gives, segments one after another, written into the first
  // `capacity` places of `masses` and `intensities` (either may be null when `capacity` is 0);
  // the number of points. The packet is decoded without the noise and charges its points do
  // not use, and linear-trap profiles and linear-trap and FT centroids go from the packet's
  // bytes straight into the arrays (AdvancedPacketView).
  std::size_t CopySpectrumPoints(std::int32_t scanNumber, bool includeReferencePeaks, double* masses,
                                 double* intensities, std::size_t capacity);
  // The labels GetLabelPeaks(scanNumber, includeReferencePeaks, features, ...) gives, with its
  // failures, written into `outputs`; their number. FT packets go from their bytes straight
  // into the outputs.
  std::size_t CopyLabels(std::int32_t scanNumber, bool includeReferencePeaks, PacketFeatures features,
                         StructWrappers::Packets::AdvancedPacketView::LabelOutputs& outputs);
  // A label list of the calling thread, reused from call to call, so that a C function decoding
  // a scan's labels allocates nothing once the thread has met a scan as large. A lease taken
  // while the thread's list is leased holds a list of its own; a list grown past 65,536 labels
  // is let go when its lease ends.
  class LabelLease {
   public:
    LabelLease() noexcept;
    ~LabelLease();
    LabelLease(const LabelLease&) = delete;
    LabelLease& operator=(const LabelLease&) = delete;
    std::vector<LabelPeak>& Labels() noexcept { return *labels_; }

   private:
    std::vector<LabelPeak> own_;
    std::vector<LabelPeak>* labels_;
    bool shared_;
  };
  std::vector<LabelPeak> GetLabelPeaks(std::int32_t scanNumber, bool includeReferencePeaks, PacketFeatures features,
                                       std::shared_ptr<const ScanEvent> event,
                                       std::shared_ptr<const ScanIndex> record,
                                       std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader);
  std::shared_ptr<Data::Interfaces::ISimpleScanAccess> GetSimplifiedLabels(
      std::int32_t scanNumber, bool includeReferencePeaks, std::shared_ptr<const ScanEvent> event,
      std::shared_ptr<const ScanIndex> record, bool withExtraValues,
      std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader);
  static std::shared_ptr<Data::Interfaces::ISimpleScanAccess> LabelPeaksToSimpleScan(
      const std::vector<LabelPeak>& peaks, bool withExtraValues);
  std::shared_ptr<Data::Interfaces::IAdvancedPacketData> GetAdvancedPacketData(std::int32_t scanNumber,
                                                                               bool includeReferencePeaks);
  static std::vector<double> GetFrequencies(const StructWrappers::Packets::IPacket& packet);
  std::vector<std::uint8_t> GetAdditionalScanData(std::int32_t scanNumber);
  std::shared_ptr<Data::Interfaces::IExtendedScanData> GetExtendedScanData(std::int32_t scanNumber);
  std::vector<std::uint8_t> GetBinaryScanData(std::int32_t scanNumber);
  // Byte size of a scan's packet; some types also move `offset` to the packet's real start.
  std::int64_t CalculateScanSize(const ScanIndex& record, std::int32_t packetType,
                                 const Facade::Interfaces::IMemoryReader& reader, Data::Business::RawDataDomain domain,
                                 std::int32_t dataSize, std::int64_t& offset) const;

  // ---- Ranges of packet bytes --------------------------------------------------------------
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateSubRangeReader(std::int32_t firstScan,
                                                                                std::int32_t lastScan) const override;
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateRentableSubRangeReader(
      std::int32_t firstScan, std::int32_t lastScan, Facade::Interfaces::IBufferPool* pool) const;
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateRentableSubRangeReader(
      const ScanIndex& first, const ScanIndex& last, Facade::Interfaces::IBufferPool* pool) const;
  void ReleaseSubRangeReader(const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& reader,
                             Facade::Interfaces::IBufferPool* pool) const;
  // Whether scan readers should read a batch of packets in one piece: the packet view
  // prefers large reads and the record cache is not a single buffer. Neither reader of this
  // system prefers large reads, so this is false in practice.
  bool ShouldBuffer() const noexcept;

  // ---- Members ----------------------------------------------------------------------------
  Data::Business::RawDataDomain DataDomain() const noexcept { return dataDomain_; }
  std::int32_t NumScanEvents() const noexcept;
  std::int32_t NumScanEventSegments() const noexcept { return static_cast<std::int32_t>(scanEventSegments_.size()); }
  void SetScanEventSegments(std::vector<std::vector<std::shared_ptr<ScanEvent>>> value) {
    scanEventSegments_ = std::move(value);
  }
  const std::shared_ptr<GenericDataCollection>& TrailerExtras() const noexcept { return trailerExtras_; }
  void SetTrailerExtras(std::shared_ptr<GenericDataCollection> value) { trailerExtras_ = std::move(value); }
  const std::shared_ptr<GenericDataCollection>& TuneData() const noexcept { return tuneData_; }
  void SetTuneData(std::shared_ptr<GenericDataCollection> value) { tuneData_ = std::move(value); }
  std::shared_ptr<const DataDescriptors> TrailerExtrasDataDescriptors() const;
  std::shared_ptr<const DataDescriptors> TuneMethodDataDescriptors() const;
  // The table set from outside when there is one, else the one read from the device (on this
  // first use).
  const std::shared_ptr<TrailerScanEventTable>& TrailerScanEvents();
  void SetTrailerScanEvents(std::shared_ptr<TrailerScanEventTable> value);
  const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& PacketViewer() const noexcept {
    return packetViewer_;
  }
  // The packet viewer lent without a reference (null when the packets are not open), for a
  // packet decoded and let go within one call while its caller holds the device: nothing
  // made from it may outlive that call.
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> LentPacketViewer() const noexcept;
  void SetPacketViewer(std::shared_ptr<const Facade::Interfaces::IMemoryReader> value) {
    packetViewer_ = std::move(value);
  }
  const std::shared_ptr<StructWrappers::Scan::ScanIndices>& ScanIndexTable() const noexcept { return scanIndices_; }
  const RecordBufferManager* BufferManager() const noexcept { return bufferManager_.get(); }

  // Re-reads the run header, identity, logs, scan events, tune data, packets, scan index,
  // trailer scan events and trailer extra of a file in acquisition.
  // Values the writer publishes are read only after the count that covers them, so a record
  // half written is never seen; a stream that is missing or shorter than its count keeps the
  // device as it was (no new scans) and answers false.
  bool RefreshViewOfFile() override;
  void Dispose() override;

 protected:
  void KeepCountsOfHeldRecords(FileIoStructs::RunHeaderStruct& previous) const override;

 private:
  using ScanList = BuiltOnce<std::vector<ScanIndex>>;

  void NonAcquisitionInitializer();
  void InAcquisitionInitializer();
  // A fresh view of the temporary stream `mapName` from `offset`; none when it cannot be
  // mapped, and then `flag` says whether that is only because it is still empty.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> UpdateMappedFile(
      bool& flag, const std::string& mapName, std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& oldReader,
      std::int64_t offset);
  std::vector<ScanIndex> GenerateMsScanList() const;
  [[noreturn]] void ThrowScanNumberRangeException() const;
  std::function<std::vector<double>()> CalibratorsOf(std::int32_t scanNumber, std::shared_ptr<const ScanEvent> event);
  std::shared_ptr<const ScanIndex> RecordAt(std::int32_t position) const;
  // The trailer table, or none when the device has none and none was set from outside.
  std::shared_ptr<TrailerScanEventTable> TrailerScanEventsIfAny();
  // One flag per scan of the list: whether the scan selection of `settings` (its compound
  // names, else its filter) takes the scan. Kept per selection between calls, so that a trace
  // asked for again parses and tests nothing; rebuilt when the list has grown. None where the
  // filter cannot be parsed or an event cannot be read.
  std::shared_ptr<const std::vector<std::uint8_t>> TraceSelection(
      const Data::Interfaces::IChromatogramSettingsEx& settings, bool accuratePrecursors);
  // Where the index or the mass-range trace starts and ends in the list, and what it selects.
  struct TraceFrame {
    std::shared_ptr<const std::vector<std::uint8_t>> selected;
    std::int32_t first = 0, last = -1;
  };
  std::optional<TraceFrame> TraceFrameOf(const Data::Interfaces::IChromatogramSettingsEx& settings,
                                         const Data::Business::Range& timeRange, bool accuratePrecursors);

  bool disposed_ = false;
  std::shared_ptr<TrailerScanEventTable> externalEvents_;
  bool externalSetScanEvents_ = false;
  std::shared_ptr<ScanList> massSpecScanList_;
  BuiltOnce<std::vector<double>> retentionTimes_;
  Data::Business::RawDataDomain dataDomain_ = Data::Business::RawDataDomain::Legacy;
  FileIoStructs::RunHeaderStruct runHeaderStruct_;
  std::vector<std::vector<std::shared_ptr<ScanEvent>>> scanEventSegments_;
  std::shared_ptr<StructWrappers::Scan::ScanIndices> scanIndices_;
  std::shared_ptr<GenericDataCollection> trailerExtras_;
  std::shared_ptr<BuiltOnce<std::shared_ptr<TrailerScanEventTable>>> trailerScanEventsLazy_;
  std::function<std::shared_ptr<TrailerScanEventTable>()> loadTrailerScanEvents_;
  std::shared_ptr<GenericDataCollection> tuneData_;
  std::unique_ptr<RecordBufferManager> bufferManager_;
  bool inAcquisition_;
  bool oldRev_;
  std::string rawFileName_;
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> packetViewer_;
  // The view of the packets this device opened (and closes); the packet viewer may be
  // replaced from outside.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> ownPacketView_;
  // An entry pointing outside the file fails this device when it is first used.
  std::exception_ptr deferredFailure_;
  // A file in acquisition: the views of its scan-event and scan-index streams, the scan list
  // of the previous refresh (reused by the next build) and the streams' control blocks.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqScanEventViewer_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqScanIndexViewer_;
  std::vector<ScanIndex> previousMsScanList_;
  std::mutex traceSelectionsMutex_;
  std::vector<std::pair<std::string, std::shared_ptr<const std::vector<std::uint8_t>>>> traceSelections_;
  std::shared_ptr<Writers::BufferInfo> trailerEventBufferInfo_, trailerHeaderBufferInfo_, trailerExtraBufferInfo_,
      tuneHeaderBufferInfo_, tuneDataBufferInfo_, scanHeaderBufferInfo_, scanEventsBufferInfo_, peakDataBufferInfo_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
