/*
 * Gives one thread its own view of a raw file reader that several accessors share. An accessor
 * keeps its own instrument choice and reference-data flag, copied from the shared reader when it
 * is made, and holds its parent, whose monitor guards the shared reader. Reads that depend on a
 * device go through OnDevice, which puts this accessor's choice back before reading; reads about
 * the file go through OnFile, which takes just the lock. The filtered scan sequences are built on
 * these calls and hold no lock between one scan and the next.
 */
#include "devices/access/threads/RawFileThreadAccessor.h"

#include <fmt/format.h>

#include <mutex>
#include <optional>

#include "base/Exceptions.h"
#include "devices/access/FilteredScanIteratorWrapper.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DB = Data::Business;
namespace DI = Data::Interfaces;
using Accessor = ThreadSafeRawFileAccess::RawFileThreadAccessor;
template <class T>
using Ptr = std::shared_ptr<T>;

// The initialisers run before the null test in the body, so each of them has to cope with a null
// parent. The parent is moved from in the last one; as members are initialised in the order the
// class declares them, parent_ must be declared after the two readers.
Accessor::RawFileThreadAccessor(std::shared_ptr<ThreadSafeRawFileAccess> parent)
    : rawFile_(parent ? parent->rawFile_ : nullptr),
      rawFileExtended_(parent ? parent->rawFileExtended_ : nullptr),
      parent_(std::move(parent)) {
  if (!parent_) throw Data::ArgumentNullException("parent");
  // Another accessor may be switching the shared reader at this moment. Under the lock, the type,
  // index and flag copied by GetDevice belong together.
  std::lock_guard lock(parent_->monitor_);
  GetDevice();
}

// Copies the shared reader's present selection and flag into this accessor, which starts from them
// and from then on keeps its own. The caller must hold the parent's monitor.
void Accessor::GetDevice() {
  const auto selected = rawFile_->SelectedInstrument();
  instrumentIndex_ = selected.InstrumentIndex();
  instrumentType_ = selected.DeviceType();
  includeReferenceAndExceptionData_ = rawFile_->IncludeReferenceAndExceptionData();
}

// The reverse of GetDevice: puts this accessor's instrument and flag back on the shared reader, by
// way of the parent. The caller must hold the monitor until its read is done, or another accessor
// could select a different device in between.
void Accessor::SetDevice() {
  parent_->SelectInstrument(instrumentType_, instrumentIndex_);
  parent_->IncludeReferenceAndExceptionData(includeReferenceAndExceptionData_);
}

namespace {

// The file's error as it stood under the monitor: another accessor's refresh may add to the
// shared reader's error record at any time, while the caller reads this on its own thread.
class FileErrorAsItStands : public DI::IFileError {
 public:
  // The five values are copied here and no reference to the source is kept, so the object must be
  // built while the monitor is held and can be read without it afterwards.
  explicit FileErrorAsItStands(const DI::IFileError& errors)
      : hasError_(errors.HasError()),
        hasWarning_(errors.HasWarning()),
        errorCode_(errors.ErrorCode()),
        errorMessage_(errors.ErrorMessage()),
        warningMessage_(errors.WarningMessage()) {}
  bool HasError() const override { return hasError_; }
  bool HasWarning() const override { return hasWarning_; }
  std::int32_t ErrorCode() const override { return errorCode_; }
  std::string ErrorMessage() const override { return errorMessage_; }
  std::string WarningMessage() const override { return warningMessage_; }

 private:
  bool hasError_;
  bool hasWarning_;
  std::int32_t errorCode_;
  std::string errorMessage_;
  std::string warningMessage_;
};

}  // namespace

// Runs a read with this accessor's device selected, under one hold of the monitor. With one
// accessor on a mass spectrometer and another on a UV detector, their calls can alternate freely,
// as each selects its own device again before it reads. The lambdas passed in return by value, so
// the result is complete before the lock goes. If the call throws, the lock is released and the
// selection stays as set, which does no harm because the next OnDevice call selects again.
template <class F>
decltype(auto) Accessor::OnDevice(F&& call) {
  std::lock_guard lock(parent_->monitor_);
  SetDevice();
  return call();
}

// As OnDevice but without selecting, so the shared reader may stand on another accessor's device
// while the call runs. Use it just for reads whose answer does not depend on the selected device;
// a device read sent through here could answer for the wrong detector.
template <class F>
decltype(auto) Accessor::OnFile(F&& call) {
  std::lock_guard lock(parent_->monitor_);
  return call();
}

// Gives the shared reader's extended interface, or throws with the member's name in the message
// when the shared reader has none. The callers use the reference inside their OnDevice or OnFile
// lambda, so it is not used after the lock is released.
DI::IRawDataExtended& Accessor::Extended(const char* member) const {
  if (!rawFileExtended_) {
    throw Data::NotSupportedException(fmt::format("{0} needs a shared reader with the extended reads.", member));
  }
  return *rawFileExtended_;
}

// ---- IRawDataProperties ----

std::string Accessor::Path() {
  return OnFile([&] { return rawFile_->Path(); });
}
std::string Accessor::FileName() {
  return OnFile([&] { return rawFile_->FileName(); });
}
Platform::LocalDateTime Accessor::CreationDate() {
  return OnFile([&] { return rawFile_->CreationDate(); });
}
std::string Accessor::CreatorId() {
  return OnFile([&] { return rawFile_->CreatorId(); });
}
// The lock covers fetching the pointer, not the caller's later use of the object behind it. The
// same holds for the other reads here that return a shared pointer.
Ptr<DB::SampleInformation> Accessor::SampleInformation() {
  return OnFile([&] { return rawFile_->SampleInformation(); });
}
bool Accessor::IsError() {
  return OnFile([&] { return rawFile_->IsError(); });
}
// The answer is that of the moment of the call: once the lock is released, another accessor may
// refresh the file before the caller looks at it.
bool Accessor::InAcquisition() {
  return OnFile([&] { return rawFile_->InAcquisition(); });
}
bool Accessor::IsOpen() {
  return OnFile([&] { return rawFile_->IsOpen(); });
}

// ---- IRawData ----

Ptr<DI::IRunHeaderAccess> Accessor::RunHeader() {
  // The run header belongs to the selected device, unlike the instrument method reads beside it,
  // so it needs OnDevice.
  return OnDevice([&] { return rawFile_->RunHeader(); });
}
std::int32_t Accessor::InstrumentMethodsCount() {
  return OnFile([&] { return rawFile_->InstrumentMethodsCount(); });
}
std::string Accessor::GetInstrumentMethod(std::int32_t index) {
  return OnFile([&] { return rawFile_->GetInstrumentMethod(index); });
}

// Records the choice and passes it on under one lock. The fields are set first, so the choice
// stands even if the parent throws, and the next OnDevice call applies it again. The
// reference-data flag is not sent here; it follows with that next call.
void Accessor::SelectInstrument(Device instrumentType, std::int32_t instrumentIndex) {
  std::lock_guard lock(parent_->monitor_);
  instrumentType_ = instrumentType;
  instrumentIndex_ = instrumentIndex;
  parent_->SelectInstrument(instrumentType, instrumentIndex);
}

// Answers from this accessor's own fields and not from the shared reader, which may stand on
// another accessor's device. Instrument numbers start at 1, so an index of 0 or less means that
// nothing is selected and is given as -1 with Device::None.
DB::InstrumentSelection Accessor::SelectedInstrument() {
  if (instrumentIndex_ < 1) return DB::InstrumentSelection(-1, Device::None);
  return DB::InstrumentSelection(instrumentIndex_, instrumentType_);
}

std::int32_t Accessor::InstrumentCount() {
  return OnFile([&] { return rawFile_->InstrumentCount(); });
}
// Counts the file's instruments of the given type, so this accessor's own selection plays no part.
std::int32_t Accessor::GetInstrumentCountOfType(Device type) {
  return OnFile([&] { return rawFile_->GetInstrumentCountOfType(type); });
}
Data::Business::Device Accessor::GetInstrumentType(std::int32_t index) {
  return OnFile([&] { return rawFile_->GetInstrumentType(index); });
}
std::vector<std::string> Accessor::GetAllInstrumentNamesFromInstrumentMethod() {
  return OnFile([&] { return rawFile_->GetAllInstrumentNamesFromInstrumentMethod(); });
}
// Acts on the shared reader, so the refresh reaches the other accessors of the same parent too.
// The lock keeps it from falling in the middle of one of their reads.
bool Accessor::RefreshViewOfFile() {
  return OnFile([&] { return rawFile_->RefreshViewOfFile(); });
}

// ---- IRawCache ----

void Accessor::SetCaching(DI::RawCacheItem item, std::int32_t limit, bool useCloning) {
  // The cache belongs to the shared reader, so an item's limit and cloning choice set here are not
  // private to this accessor. The lambda returns nothing, which OnFile's deduced return type
  // allows.
  OnFile([&] { rawFile_->SetCaching(item, limit, useCloning); });
}
// Clears the item in the shared reader's cache, and so for the other accessors as well.
void Accessor::ClearCache(DI::RawCacheItem item) {
  OnFile([&] { rawFile_->ClearCache(item); });
}
std::int32_t Accessor::Cached(DI::RawCacheItem item) {
  return OnFile([&] { return rawFile_->Cached(item); });
}

// ---- ISimplifiedScanReader ----

Ptr<DI::ISimpleScanAccess> Accessor::GetSimplifiedScan(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->GetSimplifiedScan(scanNumber); });
}
Ptr<DI::ISimpleScanAccess> Accessor::GetSimplifiedCentroids(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->GetSimplifiedCentroids(scanNumber); });
}
// The whole range is read under one hold of the lock, so a long range keeps the other accessors
// waiting until it is done.
std::vector<Ptr<DI::IScanEvent>> Accessor::GetScanEvents(std::int32_t firstScanNumber, std::int32_t lastScanNumber) {
  return OnDevice([&] { return rawFile_->GetScanEvents(firstScanNumber, lastScanNumber); });
}

// ---- IDetectorReaderBase ----

Ptr<DB::InstrumentData> Accessor::GetInstrumentData() {
  return OnDevice([&] { return rawFile_->GetInstrumentData(); });
}
// Scan numbers and times have meaning just within one device, so the selection must be in place
// first. GetFilteredScanEnumeratorOverTime relies on this read and takes a result of 0 or less as
// no scan.
std::int32_t Accessor::ScanNumberFromRetentionTime(double time) {
  return OnDevice([&] { return rawFile_->ScanNumberFromRetentionTime(time); });
}
Ptr<DB::ScanStatistics> Accessor::GetScanStatsForScanNumber(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->GetScanStatsForScanNumber(scanNumber); });
}
Ptr<DB::SegmentedScan> Accessor::GetSegmentedScanFromScanNumber(std::int32_t scanNumber,
                                                                const Ptr<DB::ScanStatistics>& stats) {
  return OnDevice([&] { return rawFile_->GetSegmentedScanFromScanNumber(scanNumber, stats); });
}
bool Accessor::IsCentroidScanFromScanNumber(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->IsCentroidScanFromScanNumber(scanNumber); });
}
std::vector<std::string> Accessor::GetAutoFilters() {
  return OnDevice([&] { return rawFile_->GetAutoFilters(); });
}
std::string Accessor::GetScanType(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->GetScanType(scanNumber); });
}
// Takes the lock for this one lookup. The time-limited sequence calls it again for each match, and
// other accessors may read in between without changing the answer's device.
double Accessor::RetentionTimeFromScanNumber(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->RetentionTimeFromScanNumber(scanNumber); });
}
// The flag given here is passed on as it is; it is separate from the accessor's own reference-data
// flag, which OnDevice applies to the shared reader.
Ptr<DB::CentroidStream> Accessor::GetCentroidStream(std::int32_t scanNumber, bool includeReferenceAndExceptionPeaks) {
  return OnDevice([&] { return rawFile_->GetCentroidStream(scanNumber, includeReferenceAndExceptionPeaks); });
}
Ptr<DI::ILogEntryAccess> Accessor::GetStatusLogForRetentionTime(double retentionTime) {
  return OnDevice([&] { return rawFile_->GetStatusLogForRetentionTime(retentionTime); });
}
std::int32_t Accessor::GetStatusLogEntriesCount() {
  return OnDevice([&] { return rawFile_->GetStatusLogEntriesCount(); });
}
std::vector<Ptr<DB::HeaderItem>> Accessor::GetStatusLogHeaderInformation() {
  return OnDevice([&] { return rawFile_->GetStatusLogHeaderInformation(); });
}
Ptr<DB::StatusLogValues> Accessor::GetStatusLogValues(std::int32_t statusLogIndex, bool ifFormatted) {
  return OnDevice([&] { return rawFile_->GetStatusLogValues(statusLogIndex, ifFormatted); });
}
Ptr<DI::ILogEntryAccess> Accessor::GetTuneData(std::int32_t tuneDataIndex) {
  return OnDevice([&] { return rawFile_->GetTuneData(tuneDataIndex); });
}
std::int32_t Accessor::GetTuneDataCount() {
  return OnDevice([&] { return rawFile_->GetTuneDataCount(); });
}
std::vector<Ptr<DB::HeaderItem>> Accessor::GetTuneDataHeaderInformation() {
  return OnDevice([&] { return rawFile_->GetTuneDataHeaderInformation(); });
}
Ptr<DB::TuneDataValues> Accessor::GetTuneDataValues(std::int32_t tuneDataIndex, bool ifFormatted) {
  return OnDevice([&] { return rawFile_->GetTuneDataValues(tuneDataIndex, ifFormatted); });
}
// The scan limits are those of this accessor's device. The lock is held for the length of the
// call, so a wide range delays the other accessors.
Ptr<DI::IChromatogramData> Accessor::GetChromatogramData(const std::vector<Ptr<DI::IChromatogramSettings>>& settings,
                                                         std::int32_t startScan, std::int32_t endScan) {
  return OnDevice([&] { return rawFile_->GetChromatogramData(settings, startScan, endScan); });
}
// Kept apart from the form without tolerance options, which leaves the choice of tolerance to the
// shared reader.
Ptr<DI::IChromatogramData> Accessor::GetChromatogramData(const std::vector<Ptr<DI::IChromatogramSettings>>& settings,
                                                         std::int32_t startScan, std::int32_t endScan,
                                                         const Ptr<DB::MassOptions>& toleranceOptions) {
  return OnDevice([&] { return rawFile_->GetChromatogramData(settings, startScan, endScan, toleranceOptions); });
}
std::vector<Ptr<DB::HeaderItem>> Accessor::GetTrailerExtraHeaderInformation() {
  return OnDevice([&] { return rawFile_->GetTrailerExtraHeaderInformation(); });
}
std::vector<std::string> Accessor::GetTrailerExtraValues(std::int32_t scanNumber, bool ifFormatted) {
  return OnDevice([&] { return rawFile_->GetTrailerExtraValues(scanNumber, ifFormatted); });
}
Ptr<DI::ILogEntryAccess> Accessor::GetTrailerExtraInformation(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->GetTrailerExtraInformation(scanNumber); });
}
std::vector<std::vector<std::string>> Accessor::GetSegmentEventTable() {
  return OnDevice([&] { return rawFile_->GetSegmentEventTable(); });
}

// ---- IDetectorReaderPlus ----

Ptr<DI::IConfiguredDetector> Accessor::ConfiguredDetector() {
  return OnDevice([&] { return rawFile_->ConfiguredDetector(); });
}
Ptr<DI::IRunHeader> Accessor::RunHeaderEx() {
  return OnDevice([&] { return rawFile_->RunHeaderEx(); });
}
std::vector<Ptr<DI::IScanFilter>> Accessor::GetFilters() {
  return OnDevice([&] { return rawFile_->GetFilters(); });
}
std::vector<Ptr<DI::IScanFilter>> Accessor::GetFiltersForScanRange(std::int32_t startScan, std::int32_t endScan) {
  return OnDevice([&] { return rawFile_->GetFiltersForScanRange(startScan, endScan); });
}
Ptr<DI::IScanFilter> Accessor::GetFilterForScanNumber(std::int32_t scan) {
  return OnDevice([&] { return rawFile_->GetFilterForScanNumber(scan); });
}
// Even though the filter comes as text, it is read with this accessor's device selected. This form
// passes no precision and leaves that to the shared reader; the form below passes the caller's.
Ptr<DI::IScanFilter> Accessor::GetFilterFromString(const std::string& filter) {
  return OnDevice([&] { return rawFile_->GetFilterFromString(filter); });
}
Ptr<DI::IScanFilter> Accessor::CreateFilterFromScanEvent(const Ptr<DI::IScanEvent>& scanEvent) {
  return OnDevice([&] { return rawFile_->CreateFilterFromScanEvent(scanEvent); });
}
Ptr<DI::IScanFilter> Accessor::GetFilterFromString(const std::string& filter, std::int32_t precision) {
  return OnDevice([&] { return rawFile_->GetFilterFromString(filter, precision); });
}

// A null iterator is passed on as null. Otherwise the wrapper gets this accessor along with the
// iterator, so the caller does not receive the shared reader's bare iterator. The accessor must be
// owned by a shared pointer, as shared_from_this throws without one. The wrapper is built after
// the lock is released.
Ptr<DI::IFilteredScanIterator> Accessor::GetFilteredScanIterator(const Ptr<DI::IScanFilter>& filter) {
  auto iterator = OnDevice([&] { return rawFile_->GetFilteredScanIterator(filter); });
  if (!iterator) return nullptr;
  return std::make_shared<FilteredScanIteratorWrapper>(shared_from_this(), std::move(iterator));
}

// Nothing is read when the sequence is made. The outer lambda makes a generator that starts with
// no iterator, and the generator gives one matching scan per call, or nullopt at the end. Both
// lambdas hold the accessor through self, so it outlives the caller's own pointer for as long as
// the sequence is in use.
Data::LazySequence<std::int32_t> Accessor::GetFilteredScanEnumerator(const Ptr<DI::IScanFilter>& filter) {
  return Data::LazySequence<std::int32_t>([self = shared_from_this(), filter] {
    return [self, filter, iterator = Ptr<DI::IFilteredScanIterator>()]() mutable -> std::optional<std::int32_t> {
      // The iterator is opened on the first step, so an error from the filter or the device
      // appears when the walk begins and not when the sequence is created.
      if (!iterator) iterator = self->GetFilteredScanIterator(filter);
      if (!iterator) return std::nullopt;
      const std::int32_t scan = iterator->NextScan();
      if (scan <= 0) return std::nullopt;
      // Puts the position on the scan about to be given, so the next search goes on from there.
      // With matches at 3 and 7, the steps give 3, then 7, and then a value of 0 or less ends the
      // sequence.
      iterator->SetSpectrumPosition(scan);
      return scan;
    };
  });
}

// The same lazy walk as GetFilteredScanEnumerator, held to a time window. The first step also
// places the iterator near the start time, so the scans before it are not tested one after
// another; the end time is checked on each match.
Data::LazySequence<std::int32_t> Accessor::GetFilteredScanEnumeratorOverTime(const Ptr<DI::IScanFilter>& filter,
                                                                             double startTime, double endTime) {
  return Data::LazySequence<std::int32_t>([self = shared_from_this(), filter, startTime, endTime] {
    return [self, filter, startTime, endTime,
            iterator = Ptr<DI::IFilteredScanIterator>()]() mutable -> std::optional<std::int32_t> {
      if (!iterator) {
        iterator = self->GetFilteredScanIterator(filter);
        if (!iterator) return std::nullopt;
        // Start just before the scan nearest the start time when that scan is not early, else
        // on it, so the first scan yielded is the first match not before the start.
        const std::int32_t nearest = self->ScanNumberFromRetentionTime(startTime);
        // A device without scans has no nearest scan to place the walk on.
        if (nearest > 0) {
          // For a start of 2.0, a nearest scan 11 at 2.1 puts the position on 10, so 11 itself can
          // be the first match. If scan 11 is at 1.9 the position is 11, and the search begins
          // with scan 12.
          const double nearestTime = self->RetentionTimeFromScanNumber(nearest);
          iterator->SetSpectrumPosition(nearestTime >= startTime ? nearest - 1 : nearest);
        }
      }
      const std::int32_t scan = iterator->NextScan();
      if (scan <= 0) return std::nullopt;
      // A match exactly at the end time is still given; the first later one ends the sequence. If
      // the end lies before the start, the first match is already too late and the sequence is
      // empty.
      if (self->RetentionTimeFromScanNumber(scan) > endTime) return std::nullopt;
      iterator->SetSpectrumPosition(scan);
      return scan;
    };
  });
}

Ptr<DI::IScanEvents> Accessor::ScanEvents() {
  return OnDevice([&] { return rawFile_->ScanEvents(); });
}
// The labels are read as the file's own, so no device is selected for them.
std::vector<std::string> Accessor::UserLabel() {
  return OnFile([&] { return rawFile_->UserLabel(); });
}
Ptr<DI::IScanEvent> Accessor::GetScanEventForScanNumber(std::int32_t scan) {
  return OnDevice([&] { return rawFile_->GetScanEventForScanNumber(scan); });
}
std::string Accessor::GetScanEventStringForScanNumber(std::int32_t scan) {
  return OnDevice([&] { return rawFile_->GetScanEventStringForScanNumber(scan); });
}
Ptr<DI::IErrorLogEntry> Accessor::GetErrorLogItem(std::int32_t index) {
  return OnDevice([&] { return rawFile_->GetErrorLogItem(index); });
}
std::vector<std::pair<std::string, std::int32_t>> Accessor::StatusLogPlottableData() {
  return OnDevice([&] { return rawFile_->StatusLogPlottableData(); });
}
// Takes a position in the log, whereas the GetStatusLogEntry overload with a double takes a
// retention time.
Ptr<DI::ISingleValueStatusLog> Accessor::GetStatusLogAtPosition(std::int32_t position) {
  return OnDevice([&] { return rawFile_->GetStatusLogAtPosition(position); });
}
Ptr<DI::IScanDependents> Accessor::GetScanDependents(std::int32_t scanNumber, std::int32_t filterPrecisionDecimals) {
  return OnDevice([&] { return rawFile_->GetScanDependents(scanNumber, filterPrecisionDecimals); });
}
std::vector<std::string> Accessor::GetCompoundNames() {
  return OnDevice([&] { return rawFile_->GetCompoundNames(); });
}
// Scan limits are numbered within the selected device, so the names are looked up with this
// accessor's choice in place.
std::vector<std::string> Accessor::GetCompoundNamesForScanRange(std::int32_t startScan, std::int32_t endScan) {
  return OnDevice([&] { return rawFile_->GetCompoundNamesForScanRange(startScan, endScan); });
}
// Shares its name with the form that takes no argument; here the filter text narrows the search
// and is passed on as given.
std::vector<std::string> Accessor::GetCompoundNames(const std::string& scanFilter) {
  return OnDevice([&] { return rawFile_->GetCompoundNames(scanFilter); });
}
std::vector<std::string> Accessor::GetScanFiltersFromCompoundName(const std::string& compoundName) {
  return OnDevice([&] { return rawFile_->GetScanFiltersFromCompoundName(compoundName); });
}
// Looks up the whole list of names under one hold of the lock, so no other accessor's call falls
// between two names.
std::vector<std::vector<std::string>> Accessor::GetScanFiltersFromCompoundNames(
    const std::vector<std::string>& compoundNames) {
  return OnDevice([&] { return rawFile_->GetScanFiltersFromCompoundNames(compoundNames); });
}
Ptr<DI::IChromatogramDataPlus> Accessor::GetChromatogramDataEx(
    const std::vector<Ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan, std::int32_t endScan,
    const Ptr<DB::MassOptions>& toleranceOptions) {
  return OnDevice([&] { return rawFile_->GetChromatogramDataEx(settings, startScan, endScan, toleranceOptions); });
}
// Passes neither tolerance options nor a precursor choice, so the shared reader's own defaults
// apply. The longer forms pass on just what the caller gave.
Ptr<DI::IChromatogramDataPlus> Accessor::GetChromatogramDataEx(
    const std::vector<Ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan, std::int32_t endScan) {
  return OnDevice([&] { return rawFile_->GetChromatogramDataEx(settings, startScan, endScan); });
}
Ptr<DI::IChromatogramDataPlus> Accessor::GetChromatogramDataEx(
    const std::vector<Ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan, std::int32_t endScan,
    const Ptr<DB::MassOptions>& toleranceOptions, bool alwaysUseAccuratePrecursors) {
  return OnDevice([&] {
    return rawFile_->GetChromatogramDataEx(settings, startScan, endScan, toleranceOptions, alwaysUseAccuratePrecursors);
  });
}
// Takes the lock and selects the device again for each scan tested.
bool Accessor::TestScan(std::int32_t scan, const std::string& filter) {
  return OnDevice([&] { return rawFile_->TestScan(scan, filter); });
}
Data::DynamicValue Accessor::GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t field) {
  return OnDevice([&] { return rawFile_->GetTrailerExtraValue(scanNumber, field); });
}
// This form gives typed values; the overload with ifFormatted gives strings.
std::vector<Data::DynamicValue> Accessor::GetTrailerExtraValues(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->GetTrailerExtraValues(scanNumber); });
}
std::vector<Data::DynamicValue> Accessor::GetTuneDataValues(std::int32_t index) {
  return OnDevice([&] { return rawFile_->GetTuneDataValues(index); });
}
Ptr<DI::IStatusLogEntry> Accessor::GetStatusLogEntry(std::int32_t index) {
  return OnDevice([&] { return rawFile_->GetStatusLogEntry(index); });
}
// The argument's type picks the overload: GetStatusLogEntry(5) asks for entry 5, while
// GetStatusLogEntry(5.0) asks for the entry at retention time 5.0. A caller with a whole-number
// time must pass it as a double.
Ptr<DI::IStatusLogEntry> Accessor::GetStatusLogEntry(double retentionTime) {
  return OnDevice([&] { return rawFile_->GetStatusLogEntry(retentionTime); });
}
Ptr<DI::IAdvancedPacketData> Accessor::GetAdvancedPacketData(std::int32_t scanNumber) {
  return OnDevice([&] { return rawFile_->GetAdvancedPacketData(scanNumber); });
}
Ptr<DI::IMsScanIndexAccess> Accessor::GetMsScanIndex(std::int32_t scan) {
  return OnDevice([&] { return rawFile_->GetMsScanIndex(scan); });
}
std::vector<Ptr<DI::IScanFilter>> Accessor::GetAccurateFiltersForScanRange(std::int32_t startScan,
                                                                          std::int32_t endScan,
                                                                          DI::FilterPrecisionMode mode,
                                                                          std::int32_t decimalPlaces) {
  // Every reader offers this read, so a plain shared reader serves it too.
  return OnDevice([&] { return rawFile_->GetAccurateFiltersForScanRange(startScan, endScan, mode, decimalPlaces); });
}
// Event and index come from one call under one lock. Read by two separate calls, they could have
// another accessor's refresh between them.
Ptr<DI::IIndexAndEvent> Accessor::ReadEventAndIndex(std::int32_t scan) {
  return OnDevice([&] { return rawFile_->ReadEventAndIndex(scan); });
}
std::vector<std::any> Accessor::GetTrailerScanEventIndicesInfo() {
  return OnDevice([&] { return rawFile_->GetTrailerScanEventIndicesInfo(); });
}

// ---- IRawDataPlus ----

Ptr<DI::IFileHeader> Accessor::FileHeader() {
  return OnFile([&] { return rawFile_->FileHeader(); });
}
Ptr<DI::IFileError> Accessor::FileError() {
  // The copy is made inside the lambda, while the monitor is held; copying after OnFile returned
  // would read the shared record with no lock. No error object stays null. The return type is
  // written out because the two returns differ in type.
  return OnFile([&]() -> Ptr<DI::IFileError> {
    const auto errors = rawFile_->FileError();
    if (!errors) return nullptr;
    return std::make_shared<FileErrorAsItStands>(*errors);
  });
}
Ptr<DI::IAutoSamplerInformation> Accessor::AutoSamplerInformation() {
  return OnFile([&] { return rawFile_->AutoSamplerInformation(); });
}
bool Accessor::HasInstrumentMethod() {
  return OnFile([&] { return rawFile_->HasInstrumentMethod(); });
}
// Asks about the file as a whole, so the answer is the same whichever device this accessor has
// selected.
bool Accessor::HasMsData() {
  return OnFile([&] { return rawFile_->HasMsData(); });
}
std::vector<std::string> Accessor::GetAllInstrumentFriendlyNamesFromInstrumentMethod() {
  return OnFile([&] { return rawFile_->GetAllInstrumentFriendlyNamesFromInstrumentMethod(); });
}
// The export runs with the monitor held, so the other accessors wait until the call returns. The
// overwrite choice is passed on unchanged.
bool Accessor::ExportInstrumentMethod(const std::string& methodFilePath, bool forceOverwrite) {
  return OnFile([&] { return rawFile_->ExportInstrumentMethod(methodFilePath, forceOverwrite); });
}
std::string Accessor::ComputerName() {
  return OnFile([&] { return rawFile_->ComputerName(); });
}

// ---- IRawDataExtensions and IRawDataExtended ----

Data::SharedArray<std::uint8_t> Accessor::GetAdditionalScanData(std::int32_t scan) {
  // Extended is called inside the lambda, after the device is selected. Where the shared reader
  // lacks the extended reads it throws from there, and the lock is released as the exception
  // leaves OnDevice.
  return OnDevice([&] { return Extended("GetAdditionalScanData").GetAdditionalScanData(scan); });
}
Ptr<DI::IExtendedScanData> Accessor::GetExtendedScanData(std::int32_t scan) {
  return OnDevice([&] { return Extended("GetExtendedScanData").GetExtendedScanData(scan); });
}
Ptr<DI::IStatusLogEntry> Accessor::GetSortedStatusLogEntry(std::int32_t index) {
  return OnDevice([&] { return Extended("GetSortedStatusLogEntry").GetSortedStatusLogEntry(index); });
}
Ptr<DI::IDetectorReader> Accessor::GetDetectorReader(const DB::IInstrumentSelectionAccess& detector,
                                                     bool includeReferenceAndExceptionPeaks) {
  // The detector is named by the argument, so this accessor's own selection is neither needed nor
  // applied, and OnFile is enough. The reference-peak choice likewise comes from the argument and
  // not from the accessor's flag.
  return OnFile([&] {
    return Extended("GetDetectorReader").GetDetectorReader(detector, includeReferenceAndExceptionPeaks);
  });
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
