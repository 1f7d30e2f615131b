/*
 * Reads the mass-spectrometer part of a raw file: scan index, scan events, trailer and tune
 * tables, and packets. The constructor reads the common data, and Initialize then either loads a
 * finished file or binds to the streams of a running acquisition, which RefreshViewOfFile rereads.
 * A scan number is checked against the run header copy and turned into an index position; the
 * record found there gives packet type and offset, from which a decoder is chosen. The trailer
 * event table and the full scan list are built on first demand. Dispose closes the views.
 */
#include "devices/ms/MassSpecDevice.h"

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <limits>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/ReaderExtensionMethods.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "container/shared/FieldNames.h"
#include "platform/WhiteSpace.h"
#include "container/support/TypeConverters.h"
#include "data/core/BusinessExceptions.h"
#include "data/core/EnumFormat.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/SimpleScan.h"
#include "data/spectra/SimpleScanPlus.h"
#include "data/spectra/SpectrumPacketType.h"
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/AdvancedPacketView.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/ExtendedScanDataClass.h"
#include "scans/packets/FlatCentroidPackets.h"
#include "scans/packets/PacketDecoders.h"
#include "scans/packets/PacketHelper.h"
#include "scans/packets/ProfileIndexPackets.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Interfaces::IBufferPool;
using Facade::Interfaces::IMemoryReader;
using StructWrappers::Packets::IMsPacket;
using StructWrappers::Packets::PacketDecoders;
using StructWrappers::Packets::PacketHelper;

namespace {

// Compares the whole code, upper bits included, with the known members. A code equal to none of
// them is shown as its decimal number, so the error text still identifies it.
std::string PacketTypeName(std::int32_t code) {
  for (const auto& member : Data::kSpectrumPacketTypeMembers) {
    if (static_cast<std::int32_t>(member.Value) == code) return std::string(member.Name);
  }
  return std::to_string(code);
}

[[noreturn]] void ThrowNotImplementedPacket(std::int32_t fullPacketType) {
  throw Data::NotImplementedException(PacketTypeName(fullPacketType) + " is not yet implemented");
}

// Runs `body` and wraps any failure in the per-scan text, the failure kept as the cause.
template <class Body>
auto WrapScanFailure(const char* format, std::int32_t scanNumber, Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& failure) {
    // The format is chosen at run time, so fmt cannot check it while compiling; it must use {0}
    // for the scan and {1} for the cause's text. Scan 12 failing with "x" in the centroid text
    // gives "Error while retrieving centroid peaks for 12. x". Only failures derived from
    // std::exception are wrapped.
    throw Data::Exception(fmt::format(fmt::runtime(format), scanNumber, failure.what()), std::current_exception());
  }
}

// These texts are formats for WrapScanFailure, not finished messages. Both placeholders are filled
// there, so a literal brace in them would have to be doubled.
constexpr const char* CentroidPeaksError = "Error while retrieving centroid peaks for {0}. {1}";
constexpr const char* NoiseAndBaselineError = "Error while retrieving noise and baseline data for {0}. {1}";
constexpr const char* ScanDataError = "Error while retrieving scan data for scan {0}. {1}";

// The decoder is chosen by the lower 16 bits alone: 0x00030014 gives 0x14, which is 20. The mask
// also makes the result non-negative, so the upper-bound checks on the type are enough.
std::int32_t LowWord(std::int32_t packetType) { return packetType & 0xFFFF; }

}  // namespace

// ---- Construction and loading ----------------------------------------------------------------

MassSpecDevice::MassSpecDevice(std::shared_ptr<Readers::IViewCollectionManager> manager,
                               const Platform::Guid& loaderId,
                               const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName,
                               std::int32_t fileRevision, bool inAcquisition, bool oldRev)
    : DeviceBase(std::move(manager), loaderId, deviceInfo, rawFileName, fileRevision, inAcquisition, oldRev),
      inAcquisition_(inAcquisition),
      oldRev_(oldRev),
      rawFileName_(std::move(rawFileName)) {
  // Only a failed offset check is deferred. Failures of the steps after this block leave the
  // constructor, and then no device object exists at all.
  try {
    CheckDeviceOffset();
  } catch (const Data::Exception&) {
    // One damaged controller entry must not make the file's other devices unreadable.
    deferredFailure_ = std::current_exception();
    // The object stays without base data and run header copy here, so Initialize has to rethrow
    // the kept failure before it touches anything else.
    return;
  }
  BaseDataInitialization();
  dataDomain_ = GetRunHeader()->DeviceDataDomain();
  runHeaderStruct_ = GetRunHeader()->RunHeaderStruct();
  // Both conditions must hold to refuse the file: file revision 66 with header revision 24 passes,
  // and so does 65 with 25, while 66 with 25 is refused.
  if (fileRevision > 65 && runHeaderStruct_.Revision >= 25) {
    throw Data::Business::NewerFileFormatException(NewerFormatMessage);
  }
}

// Completes the loading that the constructor left open. A finished file of an old revision takes
// neither branch and keeps just its base data, so its packet view and scan index stay empty and
// scan look-ups fail with the range error. The final shared_from_this needs the device to be owned
// by a shared_ptr already, as the factory's make_shared ensures.
std::shared_ptr<IDevice> MassSpecDevice::Initialize() {
  if (deferredFailure_) std::rethrow_exception(deferredFailure_);
  massSpecScanList_ = std::make_shared<ScanList>();
  if (inAcquisition_) {
    InAcquisitionInitializer();
  } else if (!oldRev_) {
    // This call must come before the buffer manager is made, because it opens the packet view that
    // the manager is given.
    NonAcquisitionInitializer();
    bufferManager_ = std::make_unique<RecordBufferManager>(packetViewer_, CalculatePacketLength(),
                                                           runHeaderStruct_.FirstSpectrum,
                                                           runHeaderStruct_.LastSpectrum, *this, false, true);
  }
  return shared_from_this();
}

// Loads a finished file in two parts: the packets get a view of their own that starts at
// PacketPos, while the tables are read through the raw data viewer from the end of the common
// device information.
void MassSpecDevice::NonAcquisitionInitializer() {
  const std::int64_t packetPos = runHeaderStruct_.PacketPos;
  if (packetPos < 0) {
    throw Data::ArgumentOutOfRangeException(
        "PacketPos", fmt::format("The packets start at position {0}, outside the file.", packetPos));
  }
  auto view = Manager()->GetRandomAccessViewer(LoaderId(), rawFileName_, packetPos, CalculatePacketLength(), false,
                                               Readers::DataFileAccessMode::OpenCreateRead);
  // The manager reports a failed mapping by an empty view and keeps the reason under the mapping
  // key, so the reason is fetched here to make the exception tell why.
  if (!view) {
    const std::string reason = Manager()->GetErrors(Readers::StreamHelper::MappingKey(LoaderId(), rawFileName_));
    throw Data::ArgumentOutOfRangeException(
        "PacketPos", fmt::format("The packets at position {0} cannot be read. {1}", packetPos, reason));
  }
  // Two pointers share one view: packetViewer_ is the one read from, ownPacketView_ the one closed
  // later. Whoever replaces the view has to set both.
  ownPacketView_ = view;
  packetViewer_ = std::move(view);
  Load(RawDataViewer(), OffsetOfTheEndOfDeviceCommonInfo(), FileRevision());
}

void MassSpecDevice::InAcquisitionInitializer() {
  using FileIoStructs::FieldNames;
  // The tables are bound to the writer's streams by name; they, the scan events and the scan
  // index are first read by the refresh, each after the run header's count that covers it.
  const auto header = GetRunHeader();
  // The count functions hold the header weakly, so the tables do not keep it alive; once it is
  // gone they report 0 records. They ask the header at each call, so a table sees the counts of
  // the latest refresh without being told.
  const std::weak_ptr<const RunHeader> counts = header;
  auto countOf = [counts](std::int32_t (RunHeader::*count)() const noexcept) {
    return [counts, count] {
      const auto held = counts.lock();
      return held ? ((*held).*count)() : 0;
    };
  };
  trailerExtras_ = std::make_shared<GenericDataCollection>(Manager(), LoaderId(), header->TrailerHeaderFilename(),
                                                           header->TrailerExtraFilename(),
                                                           countOf(&RunHeader::NumTrailerExtra), FileRevision());
  tuneData_ = std::make_shared<GenericDataCollection>(Manager(), LoaderId(), header->TuneDataHeaderFilename(),
                                                      header->TuneDataFilename(), countOf(&RunHeader::NumTuneData),
                                                      FileRevision());
  const std::int32_t fileRevision = FileRevision();
  const Platform::Guid loaderId = LoaderId();
  // The loader holds its own copies of the header pointer, revision and identifier and does not
  // refer to the device. Storing it reads nothing; the table is made when the events are first
  // asked for.
  loadTrailerScanEvents_ = [header, fileRevision, loaderId] {
    return std::make_shared<TrailerScanEventTable>(header, fileRevision, loaderId);
  };
  trailerScanEventsLazy_ = std::make_shared<BuiltOnce<std::shared_ptr<TrailerScanEventTable>>>();
  // This flag is needed for the call but not looked at afterwards. A packet stream that cannot be
  // mapped yet is no failure at this stage: packetViewer_ stays empty until a refresh maps it, and
  // packet reads before that throw.
  bool empty = true;
  const auto info = RawFileInformation();
  const std::int64_t dataOffset = info ? info->MsDataOffset() : 0;
  ownPacketView_ = UpdateMappedFile(empty, GetRunHeader()->DataPktFilename(), ownPacketView_, dataOffset);
  packetViewer_ = ownPacketView_;
  // Each buffer information opened from here on has a matching ReleaseBufferInfo call in Dispose.
  // A new one needs its partner there, with the file name of the same stream.
  trailerEventBufferInfo_ = OpenBufferInfo(FieldNames::MapNameTrailerScanEventPostfix);
  trailerHeaderBufferInfo_ = OpenBufferInfo(FieldNames::MapNameTrailerHeaderPostfix);
  trailerExtraBufferInfo_ = OpenBufferInfo(FieldNames::MapNameTrailerExtraPostfix);
  tuneHeaderBufferInfo_ = OpenBufferInfo(FieldNames::MapNameTuneDataHeaderPostfix);
  tuneDataBufferInfo_ = OpenBufferInfo(FieldNames::MapNameTuneDataPostfix);
  scanHeaderBufferInfo_ = OpenBufferInfo(FieldNames::MapNameScanHeaderPostfix);
  scanEventsBufferInfo_ = OpenBufferInfo(FieldNames::MapNameMsScanEventsPostfix);
  peakDataBufferInfo_ = OpenBufferInfo(FieldNames::MapNamePeakDataPostfix);
}

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> MassSpecDevice::UpdateMappedFile(
    bool& flag, const std::string& mapName, std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& oldReader,
    std::int64_t offset) {
  // An old reader handed in is disposed before the new mapping is tried, so on failure neither
  // remains. Callers that want to keep the old view until the new one exists pass an empty
  // pointer, as the refresh does for packets and scan index.
  if (oldReader) {
    oldReader->Dispose();
    oldReader.reset();
  }
  // The flag is only ever lowered here, never raised, so one flag can collect the result of
  // several streams. A blank name or a negative offset counts as a failure.
  if (Platform::IsBlank(mapName) || offset < 0) {
    flag = false;
    return nullptr;
  }
  auto reader = Readers::MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(
      LoaderId(), mapName, offset, 0, true, Readers::DataFileAccessMode::OpenCreateReadLoaderId,
      Readers::PersistenceMode::Persisted);
  if (reader) return reader;
  // An earlier failure of the same refresh is not forgotten by a stream that is only empty.
  flag = flag && Readers::MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(
                     Readers::StreamHelper::ConstructStreamId(LoaderId(), mapName));
  return nullptr;
}

// Brings a device in acquisition up to what the writer has stored so far. The counts are read
// first and the streams after them, so each stream covers at least the counted records. Either all
// parts succeed and the new header copy becomes visible, or the counts go back to the records
// actually held. The result is true only if what is shown is current.
bool MassSpecDevice::RefreshViewOfFile() {
  const auto header = GetRunHeader();
  if (!header || disposed_) return false;
  // Everything the ended writer wrote was read: what is shown is complete.
  if (IsInAcquisitionFile() && !FollowsStreams()) return true;
  // A device that was not opened in acquisition has no streams to follow, so there is nothing to
  // refresh and the answer is false.
  if (!FollowsStreams()) return false;
  bool flag = true;
  // The state a failed refresh goes back to: the scans whose index records were read before
  // (none before the first refresh, whatever the header counted when the device was made).
  const FileIoStructs::RunHeaderStruct previous = header->RunHeaderStruct();
  // The smaller number wins, because the header may count scans whose index records were not read
  // yet: with 50 counted and 40 records held, a rollback shows 40.
  const std::int32_t previousCount = scanIndices_ ? std::min(header->NumSpectra(), scanIndices_->Count()) : 0;
  try {
    // The base call stands on the left of the && so that it runs whatever the flag holds; it also
    // rereads the run header, which the copy below depends on.
    flag = DeviceBase::RefreshViewOfFile() && flag;
    // Everything below is read after the counts just read, so it covers at least them.
    const FileIoStructs::RunHeaderStruct current = header->RunHeaderStruct();
    auto events = UpdateMappedFile(flag, header->ScanEventsFilename(), acqScanEventViewer_, 0);
    if (events) {
      acqScanEventViewer_ = events;
      ReadSegments(*events, 0, FileRevision());
    }
    // A table that fails to refresh only lowers the flag. The remaining streams are still read,
    // and the decision to go back is made once, at the end.
    if (tuneData_ && !tuneData_->RefreshViewOfFile()) flag = false;
    const auto info = RawFileInformation();
    const std::int64_t dataOffset = info ? info->MsDataOffset() : 0;
    // A fresh packet view replaces the old one; packets read before keep their own memory.
    std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> noOld;
    auto packets = UpdateMappedFile(flag, header->DataPktFilename(), noOld, dataOffset);
    if (packets) {
      // The old packet view is closed only now that its replacement exists. Had the mapping
      // failed, packetViewer_ would still point to the old view and earlier scans would stay
      // readable.
      if (Manager()) CloseView(ownPacketView_, *Manager());
      ownPacketView_ = packets;
      packetViewer_ = packets;
    }
    // The old index view is set aside instead of disposed, because it must be put back if the new
    // stream cannot be mapped.
    std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> oldIndex = acqScanIndexViewer_;
    acqScanIndexViewer_.reset();
    std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> noOldIndex;
    auto index = UpdateMappedFile(flag, header->SpectFilename(), noOldIndex, 0);
    if (index) {
      // Refused (and the previous table kept) when the stream holds fewer records than the
      // count announced.
      ReadScanIndices(*index, 0, FileRevision());
      // Disposing the old view waits until the new records have been read, since a refused read
      // leaves the previous scan table in use.
      if (oldIndex) oldIndex->Dispose();
      acqScanIndexViewer_ = index;
    } else {
      acqScanIndexViewer_ = oldIndex;
      // Without an index stream the refresh is still good as long as no scan is counted; with even
      // one counted scan its record could not be found.
      if (header->NumSpectra() > 0) flag = false;
    }
    // Built now when nothing asked for it yet, so that it follows the file from here on.
    const auto trailerEvents = TrailerScanEventsIfAny();
    if (trailerEvents && !trailerEvents->RefreshViewOfFile()) flag = false;
    if (trailerExtras_ && !trailerExtras_->RefreshViewOfFile()) flag = false;
    // The new scan range goes live only here, after every part has succeeded. The scan number
    // checks use runHeaderStruct_, so up to this point they still accept just the old range.
    if (flag) {
      runHeaderStruct_ = current;
      NoteStreamsRead();
    }
  } catch (const std::exception&) {
    flag = false;
  }
  if (!flag) {
    // Nothing new is shown: the header goes back to the scans that were read.
    FileIoStructs::RunHeaderStruct kept = previous;
    // The header's earlier counts may differ from what the tables hold, as some tables may have
    // grown before another part failed. Each count is therefore set to its own table's content
    // before the header is written back.
    KeepCountsOfHeldRecords(kept);
    header->CopyRunHeaderStruct(kept);
    // Set after the struct is copied, since the copy brings the previous spectrum count with it.
    // The device's own copy is then taken from the header, so that both show the same range.
    header->SetNumSpectraHeld(previousCount);
    runHeaderStruct_ = header->RunHeaderStruct();
  }
  const auto list = massSpecScanList_;
  // Scans already listed are handed over to the next list. With 100 scans listed and 120 counted
  // after the refresh, GenerateMsScanList copies 100 and reads 20. A list that was never built
  // leaves the earlier hand-over as it is.
  if (list && list->IsBuilt()) previousMsScanList_ = list->Value();
  massSpecScanList_ = std::make_shared<ScanList>();
  return flag;
}

void MassSpecDevice::KeepCountsOfHeldRecords(FileIoStructs::RunHeaderStruct& previous) const {
  DeviceBase::KeepCountsOfHeldRecords(previous);
  if (trailerExtras_) previous.NumTrailerExtra = trailerExtras_->Count();
  if (tuneData_) previous.NumTuneData = tuneData_->Count();
  std::shared_ptr<TrailerScanEventTable> events = externalEvents_;
  if (!externalSetScanEvents_) {
    // Asks whether the table is built instead of fetching it, because fetching would load the
    // events in the middle of going back to the old state.
    const auto lazy = trailerScanEventsLazy_;
    events = lazy && lazy->IsBuilt() ? lazy->Value() : nullptr;
  }
  // A table not built yet holds no events.
  previous.NumTrailerScanEvents = events ? events->ScanIndexCount() : 0;
}

// Reads the tables in their stored order: event segments, trailer extra header, tune data, scan
// index, trailer events. The offset is carried from one to the next, so a table read with a wrong
// size shifts all that follow. The trailer events are only located here, not read.
void MassSpecDevice::Load(const std::shared_ptr<const IMemoryReader>& reader, std::int64_t startOffset,
                          std::int32_t fileRevision) {
  if (!reader) throw Data::ArgumentNullException("reader");
  const auto header = GetRunHeader();
  std::int64_t offset = startOffset;
  offset += ReadSegments(*reader, offset, fileRevision);

  const auto views = GenericDataCollection::ManagerViews(Manager(), LoaderId(), rawFileName_);
  trailerExtras_ = Readers::LoadRawFileObjectExt<GenericDataCollection>(
      *reader,
      [&] {
        return std::make_shared<GenericDataCollection>(views, header->NumTrailerExtra(), header->TrailerExtraPos());
      },
      fileRevision, offset);
  // The trailer extra records lie at their own position from the run header, apart from the
  // running offset. Their end is taken as the end of the device: a position of 9000 and a total
  // size of 500 give 9500.
  SetOffsetOfEndOfDevice(header->TrailerExtraPos() + trailerExtras_->TotalSize());
  ValidateCount(header->NumTrailerExtra(), trailerExtras_->Count(), "Trailer extra");

  tuneData_ = Readers::LoadRawFileObjectExt<GenericDataCollection>(
      *reader, [&] { return std::make_shared<GenericDataCollection>(views, header->NumTuneData(), -1); },
      fileRevision, offset);
  ValidateCount(header->NumTuneData(), tuneData_->Count(), "Tune data");
  // The tune records follow their descriptors in line, unlike the trailer extras, so their total
  // size has to be added before the scan index can be found.
  offset += tuneData_->TotalSize();

  offset += ReadScanIndices(*reader, offset, fileRevision);

  const std::int64_t trailerEventsOffset = offset;
  // The loader runs later, possibly long after this method has returned. It therefore holds the
  // reader itself and a fixed offset, and starts from a fresh local position on each run, so that
  // a repeated attempt does not begin where a failed one stopped.
  loadTrailerScanEvents_ = [reader, trailerEventsOffset, fileRevision, header] {
    std::int64_t at = trailerEventsOffset;
    return Readers::LoadRawFileObjectExt<TrailerScanEventTable>(
        *reader, [&] { return std::make_shared<TrailerScanEventTable>(header, fileRevision); }, fileRevision, at);
  };
  trailerScanEventsLazy_ = std::make_shared<BuiltOnce<std::shared_ptr<TrailerScanEventTable>>>();
}

// Returns the number of bytes consumed, which Load adds to its offset. The count comes first,
// followed by one block of events per segment.
std::int64_t MassSpecDevice::ReadSegments(const IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision) {
  std::int64_t position = offset;
  const std::int32_t segmentCount = reader.ReadInt(position);
  position += 4;
  if (segmentCount < 0) {
    throw Data::FormatException(
        fmt::format("The scan-event segment count {0} at position {1} is negative.", segmentCount, offset));
  }
  // Every segment stores at least its event count, so the loop ends at the data's end
  // whatever the stored count claims; nothing is sized from it.
  std::vector<std::vector<std::shared_ptr<ScanEvent>>> segments;
  for (std::int32_t s = 0; s < segmentCount; ++s) {
    auto events = ReadScanEvents(reader, position, fileRevision);
    // The events learn their segment here, because ReadScanEvents knows only their place within
    // the block.
    FixUpEventCodes(events, s);
    segments.push_back(std::move(events));
  }
  // The finished list replaces the old one in a single step at the end. If a segment fails to
  // read, the exception leaves the previous segments in place, which the refresh relies on.
  scanEventSegments_ = std::move(segments);
  return position - offset;
}

std::vector<std::shared_ptr<MassSpecDevice::ScanEvent>> MassSpecDevice::ReadScanEvents(
    const IMemoryReader& reader, std::int64_t& position, std::int32_t fileRevision) const {
  const std::int32_t count = reader.ReadInt(position);
  // Checked before the position moves on, so that the message names the place of the count itself
  // and not of the first event.
  if (count < 0) {
    throw Data::FormatException(fmt::format("The scan-event count {0} at position {1} is negative.", count, position));
  }
  position += 4;
  const std::int32_t precision = GetRunHeader()->FilterMassPrecision();
  std::vector<std::shared_ptr<ScanEvent>> events;
  for (std::int32_t i = 0; i < count; ++i) {
    // Each load advances the position past one event, so the events must be read in order and none
    // can be skipped. An inflated count ends in a read failure at the end of the data.
    events.push_back(Readers::LoadRawFileObjectExt<ScanEvent>(
        reader, [&] { return std::make_shared<ScanEvent>(precision, i); }, fileRevision, position));
  }
  return events;
}

void MassSpecDevice::FixUpEventCodes(const std::vector<std::shared_ptr<ScanEvent>>& events, std::int32_t segment) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    // The segment goes into the upper 16 bits and the event number into the lower: segment 2,
    // event 3 gives 0x00020003, or 131075. The sum is done unsigned, because shifting a segment of
    // 32768 or more would leave the signed range.
    events[i]->SetScanTypeLocation(static_cast<std::int32_t>((static_cast<std::uint32_t>(segment) << 16) +
                                                             static_cast<std::uint32_t>(i)));
  }
}

std::int64_t MassSpecDevice::ReadScanIndices(const IMemoryReader& reader, std::int64_t offset,
                                             std::int32_t fileRevision) {
  // The count comes from the live run header, not from runHeaderStruct_, since during a refresh
  // the device's copy is still the old one.
  const std::int32_t count = GetRunHeader()->NumSpectra();
  std::int64_t position = offset;
  auto indices = Readers::LoadRawFileObjectExt<StructWrappers::Scan::ScanIndices>(
      reader, [&] { return std::make_shared<StructWrappers::Scan::ScanIndices>(Manager(), count); }, fileRevision,
      position);
  // The old table is disposed only after the new one has loaded. A failed load throws before this
  // point and leaves the old scans available.
  if (scanIndices_) scanIndices_->Dispose();
  scanIndices_ = std::move(indices);
  return position - offset;
}

std::shared_ptr<RunHeader> MassSpecDevice::UpdateRunHeaderStruct(const RunHeader& runHeader) {
  auto header = GetRunHeader();
  if (!header) {
    header = std::make_shared<RunHeader>(Manager(), LoaderId());
    SetRunHeader(header);
  }
  // The content is copied into the existing header object instead of swapping the object. The
  // acquisition tables and the event loader hold that object, so they would go on reading old
  // counts from a replaced one.
  header->Copy(runHeader);
  runHeaderStruct_ = runHeader.RunHeaderStruct();
  return header;
}

void MassSpecDevice::ValidateCount(std::int32_t expected, std::int32_t read, const std::string& name) {
  // Load uses this to stop at the first table that came out shorter or longer than the run header
  // says, as offsets and scan positions derived from it could no longer be relied on.
  if (read != expected) {
    throw Data::Exception(fmt::format(
        "The number of {0} records read ({1}) does not match the number of {0} items recorded in the header({2}).",
        name, read, expected));
  }
}

// ---- Scan index ------------------------------------------------------------------------------

bool MassSpecDevice::ScanNumberIsValid(std::int32_t scanNumber) const noexcept {
  // Both ends belong to the range: for 1 to 10, scans 1 and 10 are valid, 0 and 11 are not. An
  // empty range with the last scan below the first accepts no number.
  return scanNumber >= runHeaderStruct_.FirstSpectrum && scanNumber <= runHeaderStruct_.LastSpectrum;
}

// Turns a scan number into a zero-based position: with a first scan of 5, scan 7 is position 2.
// The difference is taken in 64 bits so that extreme numbers cannot overflow. A scan inside the
// header's range but beyond the records held fails with the same range error, so the returned
// position is usable for the index.
std::int32_t MassSpecDevice::GetValidIndexIntoScanIndices(std::int32_t scanNumber) const {
  const std::int64_t position = static_cast<std::int64_t>(scanNumber) - runHeaderStruct_.FirstSpectrum;
  const std::int32_t count = scanIndices_ ? scanIndices_->Count() : 0;
  if (!ScanNumberIsValid(scanNumber) || position >= count) ThrowScanNumberRangeException();
  return static_cast<std::int32_t>(position);
}

void MassSpecDevice::ThrowScanNumberRangeException() const {
  // Callers go on to use the record or position right after calling this, so it must not return.
  // The text shows the device's current range, which grows while an acquisition is followed.
  throw Data::IndexOutOfRangeException(fmt::format("The scan number must be >= {0} and <= {1}.",
                                                   runHeaderStruct_.FirstSpectrum, runHeaderStruct_.LastSpectrum));
}

std::shared_ptr<const MassSpecDevice::ScanIndex> MassSpecDevice::RecordAt(std::int32_t position) const {
  const auto list = massSpecScanList_;
  // The list is used only if somebody has built it already; a single look-up must not trigger the
  // reading of all scans. A position beyond the list goes to the index instead.
  if (list && list->IsBuilt() && static_cast<std::size_t>(position) < list->Value().size()) {
    // Shares the list's element; the list stays alive while the record is held.
    return std::shared_ptr<const ScanIndex>(list, &list->Value()[static_cast<std::size_t>(position)]);
  }
  if (!scanIndices_) ThrowScanNumberRangeException();
  return scanIndices_->Item(position);
}

std::shared_ptr<const MassSpecDevice::ScanIndex> MassSpecDevice::GetMsScanIndex(std::int32_t scanNumber) const {
  return RecordAt(GetValidIndexIntoScanIndices(scanNumber));
}

std::shared_ptr<const StructWrappers::Scan::IScanIndex> MassSpecDevice::GetScanIndex(std::int32_t scanNumber) {
  return GetMsScanIndex(scanNumber);
}

// The by-value twin of GetMsScanIndex for the packet reads. It refers to the list member directly,
// so Initialize and RefreshViewOfFile, which replace that member, must not run at the same time.
MassSpecDevice::ScanIndex MassSpecDevice::MsScanIndexValue(std::int32_t scanNumber) const {
  const std::int32_t position = GetValidIndexIntoScanIndices(scanNumber);
  // Read in place: the value is copied out, and a copy of the pointer would have every thread
  // reading the device meet on its count.
  const auto& list = massSpecScanList_;
  if (list && list->IsBuilt() && static_cast<std::size_t>(position) < list->Value().size()) {
    return list->Value()[static_cast<std::size_t>(position)];
  }
  if (!scanIndices_) ThrowScanNumberRangeException();
  return scanIndices_->ItemValue(position);
}

double MassSpecDevice::GetRetentionTime(std::int32_t scanNumber) {
  const std::int32_t position = GetValidIndexIntoScanIndices(scanNumber);
  const auto& list = massSpecScanList_;
  if (list && list->IsBuilt() && static_cast<std::size_t>(position) < list->Value().size()) {
    return list->Value()[static_cast<std::size_t>(position)].StartTime();
  }
  // The index needs no null check here: without one its count is 0, and the position check above
  // has already thrown.
  return scanIndices_->GetRetentionTime(position);
}

// Entry i holds the time of scan FirstSpectrum + i. The table can be shorter than the scan range:
// scans 1 to 100 with 80 index records give 80 times. Users must check the size and fall back to
// GetRetentionTime.
const std::vector<double>& MassSpecDevice::RetentionTimes() {
  return retentionTimes_.Get([this] {
    std::vector<double> times;
    const std::int32_t count = scanIndices_ ? scanIndices_->Count() : 0;
    const std::int64_t span =
        static_cast<std::int64_t>(runHeaderStruct_.LastSpectrum) - runHeaderStruct_.FirstSpectrum + 1;
    if (span <= 0) return times;
    times.reserve(static_cast<std::size_t>(std::min<std::int64_t>(span, count)));
    // A time that cannot be read ends the table; its lookups go the long way and fail there.
    try {
      for (std::int64_t i = 0; i < span && i < count; ++i) {
        times.push_back(GetRetentionTime(static_cast<std::int32_t>(runHeaderStruct_.FirstSpectrum + i)));
      }
    } catch (const std::exception&) {
    }
    return times;
  });
}

const std::vector<MassSpecDevice::ScanIndex>& MassSpecDevice::MsScanList() const {
  if (!massSpecScanList_) throw Data::InvalidOperationException("The device is not initialized.");
  // The first caller pays for reading all scans, and later callers get the same list. Once it is
  // built, RecordAt, MsScanIndexValue and GetRetentionTime read from it as well.
  return massSpecScanList_->Get([this] { return GenerateMsScanList(); });
}

std::vector<MassSpecDevice::ScanIndex> MassSpecDevice::GenerateMsScanList() const {
  const std::int32_t first = runHeaderStruct_.FirstSpectrum;
  const std::int32_t last = runHeaderStruct_.LastSpectrum;
  // An empty list, not an exception, stands for a device without scans or without a loaded index.
  // A first scan below 1 is treated the same way.
  if (first < 1 || last < first || !scanIndices_) return {};
  // Sized by the records the index holds (checked against the file when it loaded), never by
  // the stored range alone.
  const std::int64_t span = static_cast<std::int64_t>(last) - first + 1;
  const auto count = static_cast<std::size_t>(std::min<std::int64_t>(span, scanIndices_->Count()));
  std::vector<ScanIndex> list(count);
  // The scans of the previous list are taken as they are; only newer ones are read.
  const std::size_t reused = std::min(previousMsScanList_.size(), count);
  std::copy(previousMsScanList_.begin(), previousMsScanList_.begin() + static_cast<std::ptrdiff_t>(reused),
            list.begin());
  // The chunk is a fiftieth of the last scan number but at least 10: 5000 scans give chunks of
  // 100, while 300 would give 6 and are raised to 10. When an earlier list is extended, a grain of
  // one scan is used instead.
  const std::size_t chunk = static_cast<std::size_t>(std::max(10, last / 50));
  // Isolated, so that a worker waiting here never picks up an outer task that asks for this
  // same list.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(reused, count, reused > 0 ? 1 : chunk),
        [&](const tbb::blocked_range<std::size_t>& range) {
          for (std::size_t i = range.begin(); i != range.end(); ++i) {
            const auto scan = static_cast<std::int32_t>(first + static_cast<std::int64_t>(i));
            // Each task writes only the elements of its own range in a list that already has its
            // full size, so the writes need no lock. An unreadable record throws out of the loop
            // and no list is returned.
            list[i] = *scanIndices_->Item(GetValidIndexIntoScanIndices(scan));
          }
        },
        tbb::simple_partitioner());
  });
  return list;
}

std::int64_t MassSpecDevice::CalculatePacketLength() const noexcept {
  const std::int64_t packets = runHeaderStruct_.PacketPos;
  const std::int64_t statusLog = runHeaderStruct_.StatusLogPos;
  // The packets are taken to reach up to the status log: positions 1000 and 5000 give 4000 bytes.
  // If the status log does not lie behind the packets, the length is 0 instead of negative.
  return packets < statusLog ? statusLog - packets : 0;
}

// ---- Scan events -----------------------------------------------------------------------------

std::int32_t MassSpecDevice::NumScanEvents() const noexcept {
  std::int64_t total = 0;
  for (const auto& segment : scanEventSegments_) total += static_cast<std::int64_t>(segment.size());
  // The sum is formed in 64 bits and capped, so that a very large total shows as the largest
  // 32-bit number instead of turning negative.
  return static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

const std::vector<std::shared_ptr<MassSpecDevice::ScanEvent>>& MassSpecDevice::GetScanEvents(
    std::int32_t segment) const {
  // Segments are counted from 0, so 3 segments allow 0 to 2. The returned reference is valid until
  // the segments are next read, which a refresh does.
  if (segment < 0 || segment >= NumScanEventSegments()) {
    throw Data::Exception(
        fmt::format("Specified segment ({0}) is out of range. The number of segments for this device is {1}!", segment,
                    NumScanEventSegments()));
  }
  return scanEventSegments_[static_cast<std::size_t>(segment)];
}

// Finds the event of a scan in one of two places: the segment table read at loading, or the
// trailer table with the events stored per scan. The segment's event is used only when it is
// neither custom nor data-dependent; otherwise the trailer's event takes its place.
std::shared_ptr<MassSpecDevice::ScanEvent> MassSpecDevice::GetScanEventWithValidScanNumber(const ScanIndex& record) {
  try {
    const auto trailerEvent = [&] {
      const auto& table = TrailerScanEvents();
      // The table stores equal events once, so the trailer position first gives an index into the
      // unique events. Several scans can therefore receive the same event object, and it must not
      // be changed.
      const std::int32_t unique = table->GetUniqueEventsIndex(record.TrailerOffset());
      if (unique < 0 || unique >= table->UniqueEventsCount()) {
        throw Data::IndexOutOfRangeException(
            fmt::format("The trailer position {0} has no scan event.", record.TrailerOffset()));
      }
      return table->UniqueEvents()[static_cast<std::size_t>(unique)];
    };
    // A raw index of -1 means the scan names no segment event, so segment and event number are not
    // looked at.
    if (record.ScanTypeRawIndex() == -1) return trailerEvent();
    const auto& events = GetScanEvents(record.ScanSegment());
    const std::int32_t number = record.ScanTypeIndex();
    if (number < 0 || static_cast<std::size_t>(number) >= events.size()) {
      throw Data::IndexOutOfRangeException(fmt::format(
          "Event {0} is out of range. Segment {1} has {2} events.", number, record.ScanSegment(), events.size()));
    }
    const auto& event = events[static_cast<std::size_t>(number)];
    const bool dependent = event->ScanEventInfo().DependentData == 1;
    // Here the trailer table has not been touched yet, so a file whose scans all use plain segment
    // events never needs to load it.
    if (!event->IsCustom() && !dependent) return event;
    auto replacement = trailerEvent();
    // The trailer event is shared by every reader of the device, so the data-dependent mark
    // goes on a copy of it.
    if (dependent && replacement->ScanEventInfo().DependentData != 1) {
      std::shared_ptr<ScanEvent> marked = replacement->CreateEditor();
      marked->set_DependentDataAsByte(1);
      return marked;
    }
    return replacement;
  } catch (const std::exception& failure) {
    throw Data::Exception(fmt::format("Cannot get event for {0}. {1}", record.ScanNumber(), failure.what()),
                          std::current_exception());
  }
}

std::shared_ptr<MassSpecDevice::ScanEvent> MassSpecDevice::GetScanEvent(std::int32_t scanNumber) {
  try {
    // The number is checked inside the try block, so an invalid scan also arrives as "Cannot get
    // scan event for ...", with the range text at the end. Failures from the event look-up carry
    // both prefixes.
    const auto record = scanIndices_ ? scanIndices_->Item(GetValidIndexIntoScanIndices(scanNumber)) : nullptr;
    if (!record) ThrowScanNumberRangeException();
    return GetScanEventWithValidScanNumber(*record);
  } catch (const std::exception& failure) {
    throw Data::Exception(fmt::format("Cannot get scan event for {0}: {1}.", scanNumber, failure.what()),
                          std::current_exception());
  }
}

// Searches forward, starting after the given scan, and returns the first scan whose event passes
// the filter, or -1. A start before the range is allowed: with scans 1 to 10, a start of -5 begins
// at 1. An event that cannot be read ends the search with its exception.
std::int32_t MassSpecDevice::GetNextScanIndex(std::int32_t scanNumber, const Data::Business::ScanFilterHelper& filter) {
  const std::int32_t last = runHeaderStruct_.LastSpectrum;
  // Besides ending the search early, this keeps scanNumber + 1 below from overflowing, since the
  // number is now known to be smaller than another 32-bit value.
  if (scanNumber >= last) return -1;
  // 64-bit so that a run header ending at the largest scan number cannot overflow the walk.
  for (std::int64_t m = std::max(scanNumber + 1, runHeaderStruct_.FirstSpectrum); m <= last; ++m) {
    const auto scan = static_cast<std::int32_t>(m);
    if (Data::Business::ScanEventHelper(GetScanEvent(scan), -1).TestScanAgainstFilter(filter)) return scan;
  }
  return -1;
}

// The mirror of GetNextScanIndex, excluding the given scan as well. A start behind the range
// begins at the last scan: with scans 1 to 10, a start of 50 tests 10 first. The check against the
// first scan also keeps scanNumber - 1 from overflowing.
std::int32_t MassSpecDevice::GetPreviousScanIndex(std::int32_t scanNumber,
                                                  const Data::Business::ScanFilterHelper& filter) {
  const std::int32_t first = runHeaderStruct_.FirstSpectrum;
  if (scanNumber <= first) return -1;
  for (std::int64_t m = std::min(scanNumber - 1, runHeaderStruct_.LastSpectrum); m >= first; --m) {
    const auto scan = static_cast<std::int32_t>(m);
    if (Data::Business::ScanEventHelper(GetScanEvent(scan), -1).TestScanAgainstFilter(filter)) return scan;
  }
  return -1;
}

std::vector<std::int32_t> MassSpecDevice::GetAllIndicesToUniqueTrailerScanEvents() {
  // An empty result can mean no table or a table without events. Asking builds the table if it has
  // not been loaded, so the first call can be slow or throw.
  const auto table = TrailerScanEventsIfAny();
  return table ? table->IndexToUniqueScanEvents() : std::vector<std::int32_t>();
}

std::vector<MassSpecDevice::TrailerScanEventTable::UniqueScanEventIndex>
MassSpecDevice::GetAllUniqueTrailerScanEventIndices() {
  const auto table = TrailerScanEventsIfAny();
  return table ? table->UniqueScanEventIndices() : std::vector<TrailerScanEventTable::UniqueScanEventIndex>();
}

std::vector<std::pair<std::int64_t, std::int64_t>> MassSpecDevice::GetEventAddressTable() {
  const auto table = TrailerScanEventsIfAny();
  return table ? table->EventAddressTable() : std::vector<std::pair<std::int64_t, std::int64_t>>();
}

// The lenient form of TrailerScanEvents: a device whose events are not located gives null instead
// of an exception. A table that is located but damaged still throws while it is being built.
std::shared_ptr<MassSpecDevice::TrailerScanEventTable> MassSpecDevice::TrailerScanEventsIfAny() {
  if (externalSetScanEvents_) return externalEvents_;
  if (!trailerScanEventsLazy_ || !loadTrailerScanEvents_) return nullptr;
  return TrailerScanEvents();
}

// Returns the table set from outside if there is one, otherwise the device's own, which is loaded
// at the first request. An outside table may be null, since the flag and not the pointer decides.
const std::shared_ptr<MassSpecDevice::TrailerScanEventTable>& MassSpecDevice::TrailerScanEvents() {
  if (externalSetScanEvents_) return externalEvents_;
  if (!trailerScanEventsLazy_ || !loadTrailerScanEvents_) {
    throw Data::InvalidOperationException("The trailer scan events of this device are not located.");
  }
  return trailerScanEventsLazy_->Get(loadTrailerScanEvents_);
}

// From here on the device's own table is no longer consulted, even when the value is null. The
// device also takes over the disposal of the table given here.
void MassSpecDevice::SetTrailerScanEvents(std::shared_ptr<TrailerScanEventTable> value) {
  externalEvents_ = std::move(value);
  externalSetScanEvents_ = true;
}

std::shared_ptr<const DataDescriptors> MassSpecDevice::TrailerExtrasDataDescriptors() const {
  return trailerExtras_ ? trailerExtras_->DataDescriptors() : nullptr;
}

std::shared_ptr<const DataDescriptors> MassSpecDevice::TuneMethodDataDescriptors() const {
  return tuneData_ ? tuneData_->DataDescriptors() : nullptr;
}

// ---- Packets ---------------------------------------------------------------------------------

std::function<std::vector<double>()> MassSpecDevice::CalibratorsOf(std::int32_t scanNumber,
                                                                   std::shared_ptr<const ScanEvent> event) {
  // A known event is held by the function, so the calibrators stay available. Without one, the
  // event is looked up only if a decoder really asks, which spares packets that need no
  // calibration. That second form refers to the device, which must outlive it.
  if (event) return [event] { return event->MassCalibrators(); };
  return [this, scanNumber] { return GetScanEvent(scanNumber)->MassCalibrators(); };
}

std::shared_ptr<StructWrappers::Packets::IPacket> MassSpecDevice::GetPacket(std::int32_t scanNumber,
                                                                            bool includeReferenceAndExceptionData,
                                                                            std::int32_t /*channelNumber*/,
                                                                            PacketFeatures features) {
  const ScanIndex record = MsScanIndexValue(scanNumber);
  // The channel number has no meaning for a mass spectrum and is ignored. No event and no reader
  // are passed, so calibrators are looked up on demand and the bytes come from the device's own
  // view.
  return GetMsPacket(scanNumber, includeReferenceAndExceptionData, features, record, nullptr, nullptr, true);
}

// Central way to a decoded packet; the other methods pass what they already have, so that it is
// not fetched twice. A type above the known range gives null, a known type without a decoder
// throws, and callers have to handle both.
std::shared_ptr<IMsPacket> MassSpecDevice::GetMsPacket(std::int32_t scanNumber, bool includeReferencePeaks,
                                                       PacketFeatures features, const ScanIndex& record,
                                                       std::shared_ptr<const ScanEvent> event,
                                                       std::shared_ptr<const IMemoryReader> reader, bool expand) {
  const std::int32_t type = LowWord(record.PacketType());
  if (type > static_cast<std::int32_t>(Data::SpectrumPacketType::LowResolutionSpectrumType4)) return nullptr;
  // A reader from the caller, such as one made for a range of scans, takes precedence over the
  // device's view. It must cover the packet at the record's own offset, as the offset is not
  // adjusted here.
  if (!reader) reader = packetViewer_;
  if (!reader) throw Data::InvalidOperationException("The packets of this device are not open.");
  // The types no decoder reads are named by the record's full packet word.
  switch (static_cast<Data::SpectrumPacketType>(type)) {
    case Data::SpectrumPacketType::CompressedAccurateSpectrum:
    case Data::SpectrumPacketType::StandardUncalibratedSpectrum:
    case Data::SpectrumPacketType::AccurateMassProfileSpectrum:
    case Data::SpectrumPacketType::HighResolutionCompressedProfile:
    case Data::SpectrumPacketType::LowResolutionCompressedProfile:
      ThrowNotImplementedPacket(record.PacketType());
    default:
      break;
  }
  StructWrappers::Packets::MsPacketOptions options;
  options.IncludeRefPeaks = includeReferencePeaks;
  options.Features = features;
  options.ZeroPadding = expand;
  options.MassCalibrators = CalibratorsOf(scanNumber, std::move(event));
  return PacketDecoders::CreateMsPacket(type, std::move(reader), record.DataOffset(), record, FileRevision(), options);
}

// The reduced form of GetMsPacket. It sets no zero padding, does not pass the record to the
// decoder, and leaves types without a simple form to CreateSimpleMsPacket.
// SupportsSimplifiedPacket tells beforehand which types are meant for it.
std::shared_ptr<StructWrappers::Packets::ISimpleMsPacket> MassSpecDevice::GetSimplifiedMsPacket(
    std::int32_t scanNumber, bool includeReferencePeaks, PacketFeatures features, const ScanIndex& record,
    std::shared_ptr<const ScanEvent> event, std::shared_ptr<const IMemoryReader> reader, bool /*last*/) {
  const std::int32_t type = LowWord(record.PacketType());
  if (type > static_cast<std::int32_t>(Data::SpectrumPacketType::LowResolutionSpectrumType4)) return nullptr;
  if (!reader) reader = packetViewer_;
  if (!reader) throw Data::InvalidOperationException("The packets of this device are not open.");
  StructWrappers::Packets::MsPacketOptions options;
  options.IncludeRefPeaks = includeReferencePeaks;
  options.Features = features;
  options.MassCalibrators = CalibratorsOf(scanNumber, std::move(event));
  return PacketDecoders::CreateSimpleMsPacket(type, std::move(reader), record.DataOffset(), FileRevision(), options);
}

namespace {
// A lease's list keeps its room up to this many labels; a larger one is let go.
constexpr std::size_t kKeptLabels = std::size_t{1} << 16;
// One label list per thread is reused between calls, which saves an allocation per scan. The flag
// beside it marks the list as taken.
thread_local std::vector<MassSpecDevice::LabelPeak> threadLabels;
thread_local bool threadLabelsLeased = false;
}  // namespace

// The first lease on a thread gets the shared list; a second one made while the first still lives
// gets its own list, so nested use cannot overwrite labels. The state is per thread, so a lease
// must end on the thread where it began.
MassSpecDevice::LabelLease::LabelLease() noexcept : labels_(&own_), shared_(!threadLabelsLeased) {
  if (shared_) {
    threadLabelsLeased = true;
    labels_ = &threadLabels;
  }
}

MassSpecDevice::LabelLease::~LabelLease() {
  if (!shared_) return;
  // Swapping with an empty vector gives the memory back, which clear would not do. A list with
  // room for up to 65536 labels is kept for the next lease; one huge scan does not hold its memory
  // for the thread's lifetime.
  if (threadLabels.capacity() > kKeptLabels) std::vector<LabelPeak>().swap(threadLabels);
  threadLabelsLeased = false;
}

// Writes at most capacity points and returns how many the scan has. With 800 points and room for
// 500, it writes 500 and returns 800, so a caller can compare the two and repeat with larger
// arrays. The quick road reads the packet's bytes directly, and the slower ones decode packet
// objects.
std::size_t MassSpecDevice::CopySpectrumPoints(std::int32_t scanNumber, bool includeReferencePeaks, double* masses,
                                               double* intensities, std::size_t capacity) {
  const ScanIndex record = MsScanIndexValue(scanNumber);
  const std::int32_t type = LowWord(record.PacketType());
  // The advanced packets read noise and charges only into their labels, which the points do
  // not carry; the widths stay, as they decide whether the labels are read at all.
  const bool advanced = type == 19 || type == 20 || type == 21;
  const PacketFeatures features =
      advanced ? (PacketFeatures::Profile | PacketFeatures::Resolution) : PacketFeatures::All;
  // Linear-trap and FT centroids and linear-trap profiles straight from the packet's bytes;
  // a packet the view declines (not in memory, or damaged) takes the object road below, which
  // fails as it always has. The linear-trap centroid packet is decoded without features.
  if (type >= 18 && type <= 20 && packetViewer_) {
    const auto view = StructWrappers::Packets::AdvancedPacketView::Open(
        *packetViewer_, record.DataOffset(), type == 18 ? PacketFeatures::None : features);
    std::size_t total = 0;
    if (view) {
      // The temporary LabelLease lives until the whole condition is evaluated, so its list is
      // valid during the write. If the write reports false, its count is dropped and the scan is
      // read again below.
      if (type == 19 ? view->WriteLinearTrapProfile(true, masses, intensities, capacity, total)
                     : view->WriteCentroidPoints(includeReferencePeaks, LabelLease().Labels(), masses,
                                                 intensities, capacity, total)) {
        return total;
      }
    }
  }
  if (type == 19) {
    if (!packetViewer_) throw Data::InvalidOperationException("The packets of this device are not open.");
    const StructWrappers::Packets::LinearTrapProfilePacket packet(LentPacketViewer(), record.DataOffset(),
                                                                  FileRevision(), includeReferencePeaks, features,
                                                                  true, false);
    // Counted first, so that a damaged grid fails before anything is written, and so that
    // the writing stops at the count: a run that steps back near the end would otherwise
    // leave the points it takes back in the places after it.
    const std::size_t total = packet.WriteProfilePoints(true, nullptr, nullptr, 0);
    const std::size_t places = std::min(capacity, total);
    // With no room or no points the writing pass is skipped, so null arrays with a capacity of 0
    // serve to ask for the count alone.
    return places == 0 ? total : packet.WriteProfilePoints(true, masses, intensities, places);
  }
  const auto packet =
      GetMsPacket(scanNumber, includeReferencePeaks, features, record, nullptr, LentPacketViewer(), true);
  // A packet type above the known range counts as a scan with 0 points, while a known type without
  // a decoder has already thrown.
  if (!packet) return 0;
  std::size_t total = 0;
  for (const auto& segment : packet->SegmentPeaks()) {
    for (const auto& point : segment.DataPeaks()) {
      // Points beyond the capacity are still counted, so that the returned total is the scan's
      // real size.
      if (total < capacity) {
        masses[total] = point.Position();
        intensities[total] = point.Intensity();
      }
      ++total;
    }
  }
  return total;
}

// The result must not outlive the packet view, as it does not keep it open; use it just for
// packets that end with the call. If no view is open it tests as empty, and GetMsPacket then
// throws its usual error.
std::shared_ptr<const IMemoryReader> MassSpecDevice::LentPacketViewer() const noexcept {
  // No owner: copies of it touch no count, which every thread reading the device would share.
  return std::shared_ptr<const IMemoryReader>(std::shared_ptr<const void>(), packetViewer_.get());
}

// Writes a scan's labels into the caller's outputs by the cheapest way that works: directly from
// the bytes, then through a leased list, and last through a decoded packet. Each step that cannot
// handle the packet passes it on.
std::size_t MassSpecDevice::CopyLabels(std::int32_t scanNumber, bool includeReferencePeaks, PacketFeatures features,
                                      StructWrappers::Packets::AdvancedPacketView::LabelOutputs& outputs) {
  using StructWrappers::Packets::AdvancedPacketView;
  // The FT packets straight from their bytes; without the profile, the FT profile packet needs
  // no calibration for its labels, and the FT centroid packet fails with its points. None: the
  // labels go through GetLabelPeaks.
  const auto done = WrapScanFailure(CentroidPeaksError, scanNumber, [&]() -> std::optional<std::size_t> {
    const ScanIndex record = MsScanIndexValue(scanNumber);
    const std::int32_t type = LowWord(record.PacketType());
    // A type without labels is still written as an empty list, so the outputs are set in a defined
    // way and do not keep values from an earlier scan.
    if (!PacketHelper::HasLabelPeaks(type)) return AdvancedPacketView::WriteLabelOutputs({}, outputs);
    if ((type != 20 && type != 21) || !packetViewer_ || HasFeature(features, PacketFeatures::Profile)) {
      return std::nullopt;
    }
    const auto view = AdvancedPacketView::Open(*packetViewer_, record.DataOffset(), features);
    // A type 20 packet whose points cannot be read must fail as a whole, even though its labels
    // might be readable, so it is sent to the road that decodes the points.
    if (!view || (type == 20 && !view->CentroidPointsReadable())) return std::nullopt;
    std::size_t total = 0;
    if (view->WriteLabels(includeReferencePeaks, outputs, total)) return total;
    LabelLease lease;
    if (!view->DecodeLabels(includeReferencePeaks, lease.Labels())) return std::nullopt;
    return AdvancedPacketView::WriteLabelOutputs(lease.Labels(), outputs);
  });
  // The fallback stands outside the wrapped block, because GetLabelPeaks wraps its failures
  // itself; inside, the error text would appear twice.
  if (done) return *done;
  return AdvancedPacketView::WriteLabelOutputs(
      GetLabelPeaks(scanNumber, includeReferencePeaks, features, nullptr, nullptr, LentPacketViewer()), outputs);
}

bool MassSpecDevice::SupportsSimplifiedPacket(const ScanIndex& record) noexcept {
  const std::int32_t type = LowWord(record.PacketType());
  return type == 19 || type == 20;
}

std::vector<MassSpecDevice::LabelPeak> MassSpecDevice::GetLabelPeaks(std::int32_t scanNumber,
                                                                     bool includeReferencePeaks,
                                                                     PacketFeatures features,
                                                                     std::shared_ptr<const ScanEvent> event,
                                                                     std::shared_ptr<const ScanIndex> record,
                                                                     std::shared_ptr<const IMemoryReader> reader) {
  return WrapScanFailure(CentroidPeaksError, scanNumber, [&]() -> std::vector<LabelPeak> {
    // A record from the caller saves the look-up and the range check, so it has to belong to this
    // scan number. The event, if given, must match it too.
    if (!record) record = GetMsScanIndex(scanNumber);
    if (!PacketHelper::HasLabelPeaks(LowWord(record->PacketType()))) return {};
    const auto packet =
        GetMsPacket(scanNumber, includeReferencePeaks, features, *record, std::move(event), std::move(reader), true);
    if (!packet) return {};
    // A packet decoded for this call alone gives its labels up instead of copying them.
    return packet.use_count() == 1 ? packet->TakeLabelPeaks() : packet->LabelPeaks();
  });
}

std::shared_ptr<Data::Interfaces::ISimpleScanAccess> MassSpecDevice::GetSimplifiedLabels(
    std::int32_t scanNumber, bool includeReferencePeaks, std::shared_ptr<const ScanEvent> event,
    std::shared_ptr<const ScanIndex> record, bool withExtraValues, std::shared_ptr<const IMemoryReader> reader) {
  // The same switch picks the features to decode and the kind of scan to return. Both have to
  // agree, or the extra arrays would be filled from values that were not requested.
  const PacketFeatures features = withExtraValues ? static_cast<PacketFeatures>(7) : PacketFeatures::None;
  return LabelPeaksToSimpleScan(GetLabelPeaks(scanNumber, includeReferencePeaks, features, std::move(event),
                                              std::move(record), std::move(reader)),
                                withExtraValues);
}

std::shared_ptr<Data::Interfaces::ISimpleScanAccess> MassSpecDevice::LabelPeaksToSimpleScan(
    const std::vector<LabelPeak>& peaks, bool withExtraValues) {
  std::vector<double> masses(peaks.size());
  std::vector<double> intensities(peaks.size());
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    // The arrays run in parallel: entry i in each of them belongs to label i. The order of the
    // labels is kept as decoded.
    masses[i] = peaks[i].Mass;
    intensities[i] = static_cast<double>(peaks[i].Intensity);
  }
  if (!withExtraValues) {
    return std::make_shared<Data::Business::SimpleScan>(Data::MakeSharedArray(std::move(masses)),
                                                        Data::MakeSharedArray(std::move(intensities)));
  }
  std::vector<std::int32_t> charges(peaks.size());
  std::vector<float> resolutions(peaks.size());
  std::vector<float> noises(peaks.size());
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    charges[i] = peaks[i].Charge;
    resolutions[i] = peaks[i].Resolution;
    noises[i] = peaks[i].Noise;
  }
  auto scan = std::make_shared<Data::Business::SimpleScanPlus>();
  scan->SetMasses(Data::MakeSharedArray(std::move(masses)));
  scan->SetIntensities(Data::MakeSharedArray(std::move(intensities)));
  scan->SetCharge(Data::MakeSharedArray(std::move(charges)));
  scan->SetResolution(Data::MakeSharedArray(std::move(resolutions)));
  scan->SetNoise(Data::MakeSharedArray(std::move(noises)));
  return scan;
}

std::shared_ptr<Data::Interfaces::IAdvancedPacketData> MassSpecDevice::GetAdvancedPacketData(
    std::int32_t scanNumber, bool includeReferencePeaks) {
  return WrapScanFailure(NoiseAndBaselineError, scanNumber, [&]() -> std::shared_ptr<AdvancedPacketData> {
    const auto record = GetMsScanIndex(scanNumber);
    const auto packet =
        GetMsPacket(scanNumber, includeReferencePeaks, PacketFeatures::All, *record, nullptr, nullptr, true);
    // No decoder for the type gives an object without a packet, not null. Its frequencies and
    // centroids are then empty, so callers need no special case.
    if (!packet) return std::make_shared<AdvancedPacketData>();
    return std::make_shared<AdvancedPacketData>(packet, PacketHelper::HasLabelPeaks(LowWord(record->PacketType())));
  });
}

std::vector<double> MassSpecDevice::GetFrequencies(const StructWrappers::Packets::IPacket& packet) {
  std::vector<double> frequencies;
  for (const auto& segment : packet.SegmentPeaks()) {
    // One value per data point in segment order, so entry n belongs to the n-th point counted
    // across all segments.
    for (const auto& peak : segment.DataPeaks()) frequencies.push_back(peak.Frequency());
  }
  return frequencies;
}

std::vector<std::uint8_t> MassSpecDevice::GetAdditionalScanData(std::int32_t scanNumber) {
  return WrapScanFailure(CentroidPeaksError, scanNumber, [&]() -> std::vector<std::uint8_t> {
    const auto record = GetMsScanIndex(scanNumber);
    if (!PacketHelper::HasLabelPeaks(LowWord(record->PacketType()))) return {};
    // Asks for the debug part only, without reference peaks. A scan whose type carries no labels
    // has already returned an empty result, without decoding anything.
    const auto packet = GetMsPacket(scanNumber, false, PacketFeatures::Debug, *record, nullptr, nullptr, true);
    return packet ? packet->DebugData() : std::vector<std::uint8_t>{};
  });
}

std::shared_ptr<Data::Interfaces::IExtendedScanData> MassSpecDevice::GetExtendedScanData(std::int32_t scanNumber) {
  return WrapScanFailure(CentroidPeaksError, scanNumber, [&]() -> std::shared_ptr<Data::Interfaces::IExtendedScanData> {
    const auto record = scanIndices_ ? scanIndices_->Item(GetValidIndexIntoScanIndices(scanNumber)) : nullptr;
    if (!record) ThrowScanNumberRangeException();
    if (PacketHelper::HasLabelPeaks(LowWord(record->PacketType()))) {
      const auto packet = GetMsPacket(scanNumber, false, PacketFeatures::Debug, *record, nullptr, nullptr, true);
      if (packet) return packet->ExtendedData();
    }
    // Both a type without labels and a type without a decoder end here with an empty object, so
    // the result of this method is not null on that path.
    return std::make_shared<StructWrappers::Packets::EmptyExtendedScanData>();
  });
}

std::vector<std::uint8_t> MassSpecDevice::GetBinaryScanData(std::int32_t scanNumber) {
  return WrapScanFailure(ScanDataError, scanNumber, [&]() -> std::vector<std::uint8_t> {
    const auto record = scanIndices_ ? scanIndices_->Item(GetValidIndexIntoScanIndices(scanNumber)) : nullptr;
    if (!record) ThrowScanNumberRangeException();
    if (!packetViewer_) throw Data::InvalidOperationException("The packets of this device are not open.");
    // A working copy, because CalculateScanSize may move it. The read below must use the moved
    // value, not the record's offset.
    std::int64_t offset = record->DataOffset();
    const std::int64_t size = CalculateScanSize(*record, LowWord(record->PacketType()), *packetViewer_, dataDomain_,
                                                record->ScanByteLength(), offset);
    // A size of 0 or less is treated as a scan without data and gives no bytes. Above 2147483647
    // the size would not fit the 32-bit length of the read, so it is refused.
    if (size < 1) return {};
    if (size > std::numeric_limits<std::int32_t>::max()) {
      throw Data::ArgumentOutOfRangeException("size", fmt::format("A scan of {0} bytes cannot be read at once.", size));
    }
    return packetViewer_->ReadLargeData(offset, static_cast<std::int32_t>(size));
  });
}

// Tells how many bytes a scan's packet takes. Depending on the type this is record size times
// packet count, a value stored in the index, or a size worked out from the packet itself. The
// offset is passed in and out, and some packet types can move it, so callers must read from the
// value left behind.
std::int64_t MassSpecDevice::CalculateScanSize(const ScanIndex& record, std::int32_t packetType,
                                               const IMemoryReader& reader, Data::Business::RawDataDomain domain,
                                               std::int32_t dataSize, std::int64_t& offset) const {
  using namespace StructWrappers::Packets;
  // Widened before multiplying, so that a large packet count cannot overflow 32 bits: 8 bytes
  // times 300000000 packets is 2400000000.
  const auto times = [&](std::int32_t recordSize) {
    return static_cast<std::int64_t>(recordSize) * record.NumberPackets();
  };
  switch (packetType) {
    case 0:
      return ProfSpPkt::Size(reader, offset, record, FileRevision(), offset);
    case 1:
      return times(LowResSpDataPkt::LowResDataStructSize);
    case 2:
      return times(HrSpDataPkt::HighResDataStructSize);
    case 5:
      return StandardAccuracyPacket::Size(record);
    case 14:
      return ProfSpPkt2::Size(reader, offset, record, FileRevision(), offset);
    case 15:
      return times(LowResSpDataPkt2::LowResDataStructSize);
    case 16:
      return ProfSpPkt3::Size(reader, offset, record, FileRevision(), offset);
    case 17:
      return LowResSpDataPkt3::Size(reader, offset, record, FileRevision(), offset);
    case 18:
    case 19:
    case 20:
    case 21:
      // In the mass spectrometry domain the byte length stored in the index is taken directly. In
      // other domains a positive packet count is itself used as the size, and only a count of 0 or
      // less makes the packet be read to find it.
      if (domain == Data::Business::RawDataDomain::MassSpectrometry) return dataSize;
      if (record.NumberPackets() > 0) return record.NumberPackets();
      return AdvancedPacketBase::Size(reader, offset, FileRevision());
    case 24:
      return LowResSpDataPkt4::Size(reader, offset, record, FileRevision(), offset);
    case 4:
    case 6:
    case 7:
    case 22:
    case 23:
      // The throw does not return, so these types do not run on into the default case.
      ThrowNotImplementedPacket(record.PacketType());
    default:
      return dataSize;
  }
}

// ---- Ranges of packet bytes ------------------------------------------------------------------

std::shared_ptr<const IMemoryReader> MassSpecDevice::CreateSubRangeReader(std::int32_t firstScan,
                                                                          std::int32_t lastScan) const {
  // No pool means plainly allocated bytes, which need no ReleaseSubRangeReader call.
  return CreateRentableSubRangeReader(firstScan, lastScan, nullptr);
}

std::shared_ptr<const IMemoryReader> MassSpecDevice::CreateRentableSubRangeReader(std::int32_t firstScan,
                                                                                  std::int32_t lastScan,
                                                                                  IBufferPool* pool) const {
  return CreateRentableSubRangeReader(*GetMsScanIndex(firstScan), *GetMsScanIndex(lastScan), pool);
}

// Reads the bytes from the start of the first scan to the end of the last in one piece, so that
// the scans between can be decoded from memory. First and last are meant in stored order; a range
// that ends before it starts is refused.
std::shared_ptr<const IMemoryReader> MassSpecDevice::CreateRentableSubRangeReader(const ScanIndex& first,
                                                                                  const ScanIndex& last,
                                                                                  IBufferPool* pool) const {
  if (!packetViewer_) throw Data::InvalidOperationException("The packets of this device are not open.");
  std::int64_t start = first.DataOffset();
  // Called for its effect on the start position; the size of the first scan is not needed.
  CalculateScanSize(first, LowWord(first.PacketType()), *packetViewer_, dataDomain_, first.ScanByteLength(), start);
  std::int64_t lastStart = last.DataOffset();
  const std::int64_t lastSize = CalculateScanSize(last, LowWord(last.PacketType()), *packetViewer_, dataDomain_,
                                                  last.ScanByteLength(), lastStart);
  // The reads take a 32-bit length: a range that does not fit one is refused, not wrapped. The
  // positions are the scan index's own, unread yet, so even their distance may not exist.
  std::int64_t end = 0;
  std::int64_t length = 0;
  // With a start of 1000 and a last packet of 300 bytes at 5000, the end is 5300 and the length
  // 4300. If the addition overflows, end has no usable value, so the length is not computed and
  // the message shows the two parts instead.
  const bool noEnd = __builtin_add_overflow(lastStart, lastSize, &end);
  if (noEnd || __builtin_sub_overflow(end, start, &length) || length < 0 ||
      length > std::numeric_limits<std::int32_t>::max()) {
    throw Data::ArgumentOutOfRangeException(
        "last", noEnd ? fmt::format("The packets from {0} to {1} + {2} do not form a readable range.", start,
                                    lastStart, lastSize)
                      : fmt::format("The packets from {0} to {1} do not form a readable range.", start, end));
  }
  auto bytes = pool ? packetViewer_->RentBytes(start, static_cast<std::int32_t>(length), *pool)
                    : packetViewer_->ReadBytes(start, static_cast<std::int32_t>(length));
  // The reader is told where its bytes begin, so the offsets in the scan index keep working with
  // it unchanged.
  return std::make_shared<Readers::MemoryArrayReader>(std::move(bytes), start);
}

void MassSpecDevice::ReleaseSubRangeReader(const std::shared_ptr<const IMemoryReader>& reader,
                                           IBufferPool* pool) const {
  const auto array = std::dynamic_pointer_cast<const Readers::MemoryArrayReader>(reader);
  // Other kinds of reader, a call without a pool, and a device already disposed are passed over
  // without error. The pool has to be the one the bytes were rented from.
  if (!array || !pool || !packetViewer_) return;
  // The whole array goes back, from its initial offset over its full length. The reader must not
  // be used afterwards, as the pool may hand the bytes to someone else.
  packetViewer_->ReturnRentedBytes(array->ReadBytes(array->InitialOffset(), static_cast<std::int32_t>(array->Length())),
                                   *pool);
}

bool MassSpecDevice::ShouldBuffer() const noexcept {
  // True only if the view favours large reads and a buffer manager with more than a single buffer
  // exists. That manager is made only for finished files that are not of an old revision.
  return packetViewer_ && packetViewer_->PreferLargeReads() && bufferManager_ && !bufferManager_->SingleBuffer();
}

// ---- Advanced packet data --------------------------------------------------------------------

MassSpecDevice::AdvancedPacketData::AdvancedPacketData() = default;

MassSpecDevice::AdvancedPacketData::AdvancedPacketData(std::shared_ptr<const IMsPacket> packet, bool hasLabelPeaks)
    : packet_(std::move(packet)) {
  // Noise data is read at once, while frequencies and centroids wait until asked for. Without
  // labels the array is empty but exists.
  noiseData_ = Data::MakeSharedArray(hasLabelPeaks && packet_ ? packet_->NoiseAndBaselines()
                                                              : std::vector<Data::Business::NoiseAndBaseline>{});
}

Data::SharedArray<double> MassSpecDevice::AdvancedPacketData::Frequencies() const {
  // The frequencies are collected at the first request and kept, which is why the object holds on
  // to its packet.
  return frequencies_.Get([this] {
    return Data::MakeSharedArray(packet_ ? GetFrequencies(*packet_) : std::vector<double>{});
  });
}

std::shared_ptr<Data::Business::CentroidStream> MassSpecDevice::AdvancedPacketData::CentroidData() const {
  return centroidData_.Get([this] {
    auto stream = std::make_shared<Data::Business::CentroidStream>();
    // Without a packet the stream is returned without labels, so callers can use it as they would
    // any other.
    if (!packet_) return stream;
    // Refers to the packet's labels and does not take them, as GetLabelPeaks may do: the packet
    // stays in use for the frequencies.
    const auto& stored = packet_->LabelPeaks();
    std::vector<Data::Business::LabelPeak> peaks(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      peaks[i].SetMass(stored[i].Mass);
      peaks[i].SetIntensity(stored[i].Intensity);
      peaks[i].SetResolution(stored[i].Resolution);
      peaks[i].SetBaseline(stored[i].Baseline);
      peaks[i].SetNoise(stored[i].Noise);
      peaks[i].SetCharge(stored[i].Charge);
      peaks[i].SetFlag(TypeConverters::ToPeakOptions(stored[i].Flags()));
    }
    stream->SetLabelPeaks(peaks);
    return stream;
  });
}

// ---- Disposal --------------------------------------------------------------------------------

void MassSpecDevice::Dispose() {
  if (disposed_) return;
  // Set before anything is released, so that a second call returns at once and a later refresh is
  // turned away.
  disposed_ = true;
  if (scanIndices_) scanIndices_->Dispose();
  if (trailerExtras_) trailerExtras_->Dispose();
  if (tuneData_) tuneData_->Dispose();
  if (externalSetScanEvents_) {
    // A table set from outside is disposed together with the device, so it must not be shared with
    // another user that outlives it.
    if (externalEvents_) externalEvents_->Dispose();
  } else if (const auto lazy = trailerScanEventsLazy_; lazy && lazy->IsBuilt() && lazy->Value()) {
    // Only a table that was really built is disposed; fetching it here would load the events just
    // to drop them.
    lazy->Value()->Dispose();
  }
  // The reading pointer is dropped before the view is closed through ownPacketView_, as both refer
  // to the same view.
  packetViewer_.reset();
  if (Manager()) {
    CloseView(ownPacketView_, *Manager());
    CloseView(acqScanEventViewer_, *Manager());
    CloseView(acqScanIndexViewer_, *Manager());
  }
  bufferManager_.reset();
  // Taken before the base class is disposed, because the file names in the header are still needed
  // for the releases below. Without a header no stream names are known and the method ends early.
  const auto header = GetRunHeader();
  DeviceBase::Dispose();
  if (!header) return;
  // Each buffer is released under the name of its own stream; the scan header buffer goes with the
  // spectrum file and the peak data buffer with the packet file.
  ReleaseBufferInfo(trailerEventBufferInfo_, header->TrailerScanEventsFilename());
  ReleaseBufferInfo(trailerHeaderBufferInfo_, header->TrailerHeaderFilename());
  ReleaseBufferInfo(trailerExtraBufferInfo_, header->TrailerExtraFilename());
  ReleaseBufferInfo(tuneHeaderBufferInfo_, header->TuneDataHeaderFilename());
  ReleaseBufferInfo(tuneDataBufferInfo_, header->TuneDataFilename());
  ReleaseBufferInfo(scanHeaderBufferInfo_, header->SpectFilename());
  ReleaseBufferInfo(scanEventsBufferInfo_, header->ScanEventsFilename());
  ReleaseBufferInfo(peakDataBufferInfo_, header->DataPktFilename());
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
