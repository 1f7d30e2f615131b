/*
 * Holds one device's run header and keeps it current. Load picks a stored layout by file revision,
 * fills what older layouts lack, widens the result to the current record and derives the spectrum
 * count from it. SyncSharedCounts then passes the counts and names on to the log and scan-event
 * base classes, which keep values of their own. For a file in acquisition, RefreshViewOfFile opens
 * the writer's shared map and Refresh loads from that view again, until Dispose closes it.
 */
#include "devices/records/StoredRunHeader.h"

#include <atomic>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/ReaderExtensionMethods.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Record = FileIoStructs::RunHeaderStruct;

RunHeader::RunHeader(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId)
    : loaderId_(loaderId), manager_(std::move(manager)) {
  SyncSharedCounts();
}

RunHeader::RunHeader(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                     const RunHeader& other)
    : RunHeader(std::move(manager), loaderId) {
  // Copy brings no view along, so the new header must open its own through RefreshViewOfFile,
  // using the map name it has just taken over.
  Copy(other);
}

RunHeader::RunHeader(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                     const std::string& deviceMapName, std::int32_t fileRevision, bool deferRefresh)
    : RunHeader(std::move(manager), loaderId) {
  // Revision and map name must be set before the refresh: the first selects the layout in Load,
  // and an empty name makes RefreshViewOfFile give up. A failed first refresh is not reported
  // here.
  fileRevision_ = fileRevision;
  dataFileMapName_ = deviceMapName + MapNameSuffix;
  if (!deferRefresh) RefreshViewOfFile();
}

bool RunHeader::Refresh() {
  if (!acqHeaderViewer_) return false;
  try {
    Load(*acqHeaderViewer_, 0, fileRevision_);
    return true;
  } catch (const std::exception&) {
    // A map shorter than the record: the previous values stay.
    return false;
  }
}

bool RunHeader::RefreshViewOfFile() {
  if (Refresh()) return true;
  // The disposed_ test keeps a late refresh from opening the map again after Dispose has closed
  // it.
  if (dataFileMapName_.empty() || disposed_) return false;
  try {
    acqHeaderViewer_ = Readers::MemoryMappedFileHelper::GetMemoryMappedViewer(
        acqHeaderViewer_, loaderId_, dataFileMapName_, true, Readers::DataFileAccessMode::OpenRead);
  } catch (const std::exception&) {
    // Without a view the Refresh below returns false instead of reading through the one that could
    // not be renewed.
    acqHeaderViewer_.reset();
  }
  return Refresh();
}

void RunHeader::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (acqHeaderViewer_) {
    // The id is copied out first because the manager needs it after the viewer is gone.
    const std::string streamId = acqHeaderViewer_->StreamId();
    acqHeaderViewer_->Dispose();
    acqHeaderViewer_.reset();
    if (manager_) manager_->Close(streamId, false);
  }
}

std::int64_t RunHeader::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                             std::int32_t fileRevision) {
  using namespace Readers;
  std::int64_t position = offset;
  Record record;
  // Revision 64 and up is stored in the current layout; 40 to 63, 25 to 39 and below 25 are each
  // read as an older structure and converted. Revision 50, for example, is read as
  // RunHeaderStruct4.
  if (fileRevision >= 64) {
    record = ReadStructureExt<Record>(reader, position);
  } else if (fileRevision >= 40) {
    record = ReadPreviousRevisionAndConvertExt<Record, FileIoStructs::RunHeaderStruct4>(reader, position);
  } else if (fileRevision >= 25) {
    record = ReadPreviousRevisionAndConvertExt<Record, FileIoStructs::RunHeaderStruct2>(reader, position);
  } else {
    record = ReadPreviousRevisionAndConvertExt<Record, FileIoStructs::RunHeaderStruct1>(reader, position);
    // The fields above 588 were never stored: the 4 padding bytes at 588 are no position.
    record.RunHeaderPos32Bit = 0;
    std::int64_t read = 0;
    // Four file names follow the oldest structure as strings. Each read reports its length, which
    // gives the start of the next, so the order of these reads is fixed by the file.
    record.DataPktFile = reader.ReadString(position, read);
    position += read;
    record.SpectrumFile = reader.ReadString(position, read);
    position += read;
    record.StatusLogFile = reader.ReadString(position, read);
    position += read;
    record.ErrorLogFile = reader.ReadString(position, read);
    position += read;
    record.ScanEventsFile.clear();
    record.TuneDataFile.clear();
    record.InstIDFile.clear();
    record.InstScanEventsFile.clear();
    record.TrailerScanEventsFile.clear();
    record.TrailerHeaderFile.clear();
    record.TrailerExtraFile.clear();
    record.StatusLogHeaderFile.clear();
    record.TuneDataHeaderFile.clear();
    record.MassResolution = 0.5;
    // The end time stands in for the expected run time in this layout.
    record.ExpectedRunTime = record.EndTime;
    record.ControllerInfoVer4 = {};
    record.TrailerScanEventsPos32Bit = 0;
    record.TrailerExtraPos32Bit = 0;
    record.NumTrailerScanEvents = 0;
    record.NumTrailerExtra = 0;
    record.NumTuneData = 0;
  }
  fileRevision_ = fileRevision;
  if (fileRevision < 40) record.ToleranceUnit = 2;
  // The two limits differ: revision 45 keeps its stored tolerance unit but gets precision 2, while
  // revision 39 has both replaced.
  if (fileRevision <= 48) record.FilterMassPrecision = 2;
  // Comes after the defaults above, so that the conversion sees the zeroed 32-bit positions and
  // not padding bytes.
  if (fileRevision < 64) record = record.ConvertFrom32Bit();
  // The record is built in a local and moved in only here, so a read that throws above leaves the
  // held one untouched.
  record_ = std::move(record);
  Derive();
  return position - offset;
}

void RunHeader::Derive() {
  // In 64 bits, so that a hostile range cannot wrap round to a small count. A range wider than
  // any scan index can be is as damaged as one whose index is missing, and fails the same way.
  const std::int64_t count = record_.LastSpectrum > 0
                                 ? static_cast<std::int64_t>(record_.LastSpectrum) - record_.FirstSpectrum + 1
                                 : 0;
  // Scans 1 to 2147483647 just fit; scans 0 to 2147483647 are one too many and throw.
  if (count > std::numeric_limits<std::int32_t>::max()) {
    throw Data::ArgumentOutOfRangeException(
        "numSpectra", fmt::format("The run header's scans {0} to {1} are {2} scans, more than a scan index can hold.",
                                  record_.FirstSpectrum, record_.LastSpectrum, count));
  }
  // Scans 11 to 20 give 10. A reversed range such as 5 to 3 gives -1 and counts as empty.
  numSpectra_ = count < 0 ? 0 : static_cast<std::int32_t>(count);
  SyncSharedCounts();
}

void RunHeader::SyncSharedCounts() {
  SetNumStatusLog(record_.NumStatusLog);
  SetNumErrorLog(record_.NumErrorLog);
  // The qualified names reach the base class setters; this class has setters of the same name that
  // also write the record.
  ScanEventsRunHeaderInfo::SetFilterMassPrecision(record_.FilterMassPrecision);
  ScanEventsRunHeaderInfo::SetNumTrailerScanEvents(record_.NumTrailerScanEvents);
  ScanEventsRunHeaderInfo::SetTrailerScanEventsFilename(record_.TrailerScanEventsFile);
}

void RunHeader::Copy(const RunHeader& other) {
  record_ = other.record_;
  numSpectra_ = other.numSpectra_;
  fileRevision_ = other.fileRevision_;
  headerFileMapName_ = other.headerFileMapName_;
  dataFileMapName_ = other.dataFileMapName_;
  SyncSharedCounts();
}

// Leaves numSpectra_ as it was, so the caller has to set the count afterwards, as
// UvDevice::RefreshViewOfFile does with SetNumSpectraHeld.
void RunHeader::CopyRunHeaderStruct(const Record& record) {
  record_ = record;
  SyncSharedCounts();
}

void RunHeader::Initialize(std::int16_t revision, Data::Business::RawDataDomain dataDomain) {
  record_.InitializeForWriting(revision, static_cast<std::uint8_t>(dataDomain));
  SyncSharedCounts();
}

void RunHeader::SetFirstSpectrum(std::int32_t value) { record_.FirstSpectrum = value; }
void RunHeader::SetLastSpectrum(std::int32_t value) { record_.LastSpectrum = value; }

void RunHeader::SetNumSpectra(std::int32_t value) {
  if (!record_.IsInAcquisition) return;
  // With first scan 101, a count of 50 makes 150 the last scan. A count of 0 puts the last scan
  // one before the first.
  record_.LastSpectrum = static_cast<std::int32_t>(static_cast<std::int64_t>(record_.FirstSpectrum) + value - 1);
  numSpectra_ = value;
}

void RunHeader::SetNumSpectraHeld(std::int32_t value) {
  record_.LastSpectrum = static_cast<std::int32_t>(static_cast<std::int64_t>(record_.FirstSpectrum) + value - 1);
  numSpectra_ = value;
}

Data::Business::RawDataDomain RunHeader::DeviceDataDomain() const noexcept {
  if (fileRevision_ < 66) return Data::Business::RawDataDomain::Legacy;
  return static_cast<Data::Business::RawDataDomain>(record_.Flags[0]);
}

namespace {
// fetch_add returns the old value, so two threads that meet at 7 get 8 and 9.
std::int32_t Increment(std::int32_t& field) { return std::atomic_ref<std::int32_t>(field).fetch_add(1) + 1; }
}  // namespace

std::int32_t RunHeader::IncrementNumStatusLog() {
  const std::int32_t n = Increment(record_.NumStatusLog);
  SetNumStatusLog(n);
  return n;
}
std::int32_t RunHeader::IncrementNumErrorLog() {
  const std::int32_t n = Increment(record_.NumErrorLog);
  SetNumErrorLog(n);
  return n;
}
// The trailer-extra and tune-data counts live in the record alone, so there is no base class value
// to update.
std::int32_t RunHeader::IncrementNumTrailerExtra() { return Increment(record_.NumTrailerExtra); }
std::int32_t RunHeader::IncrementNumTuneData() { return Increment(record_.NumTuneData); }
std::int32_t RunHeader::IncrementTrailerScanEvents() {
  const std::int32_t n = Increment(record_.NumTrailerScanEvents);
  ScanEventsRunHeaderInfo::SetNumTrailerScanEvents(n);
  return n;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
