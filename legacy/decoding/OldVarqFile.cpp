/*
 * Decodes the records of a legacy file in one pass, converts them to current records in memory and
 * gives those to an MS device and, when analog channels are in use, to a UV device. A running
 * position carries the reading from the run header to the end of the tune data; the scan headers
 * and status records are then found by absolute positions from the run header. The controller
 * table has to be updated before the devices are refreshed, and the devices fetched after that.
 * Converted buffers sit in slots, so that disposal can release them and close their streams.
 */
#include "legacy/decoding/OldVarqFile.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/file/RawFileInfo.h"
#include "container/io/ReaderExtensionMethods.h"
#include "container/io/StreamHelper.h"
#include "container/logs/StoredStatusLog.h"
#include "container/records/GenericDataCollection.h"
#include "devices/records/StoredRunHeader.h"
#include "devices/uv/UvDevice.h"
#include "legacy/conversion/OldVarqConstants.h"
#include "legacy/conversion/VarqConverter.h"
#include "legacy/records/LegacyReading.h"
#include "legacy/records/RunDataRecords.h"
#include "methods/sequence/SequenceRow.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Constants::VirtualDeviceTypes;
using Facade::Interfaces::IMemoryReader;
using StructWrappers::Scan::ScanEvent;

namespace {

// The number of records of `recordSize` bytes a buffer holds, in 64 bits; a buffer that could
// not be addressed fails before it is made.
std::vector<std::uint8_t> NewBuffer(std::int64_t count, std::int64_t recordSize, const char* what) {
  // The product is formed in 64 bits, so two 32-bit factors cannot wrap it.
  const std::int64_t bytes = count * recordSize;
  // A buffer may take at most 2,147,483,647 bytes: 20,000,000 records of 120 bytes need
  // 2,400,000,000 and are refused. A count of zero passes and gives an empty buffer; the test of
  // recordSize against zero guards the division.
  if (count < 0 || recordSize < 0 || (recordSize != 0 && bytes / recordSize != count) ||
      bytes > std::numeric_limits<std::int32_t>::max()) {
    throw Data::ArgumentOutOfRangeException(
        "count", fmt::format("The {} of {} records of {} bytes cannot be held.", what, count, recordSize));
  }
  // The bytes start as zero, so whatever a converter leaves unwritten reads as zero.
  return std::vector<std::uint8_t>(static_cast<std::size_t>(bytes), 0);
}

}  // namespace

OldVarqFile::OldVarqFile(std::shared_ptr<Readers::IViewCollectionManager> manager,
                         Facade::Interfaces::IRawFileLoader* loader)
    : manager_(std::move(manager)), rawFileLoader_(loader) {
  // The members are tested, not the parameters, because manager has already been moved from here.
  if (!manager_) throw Data::ArgumentNullException("manager");
  if (!rawFileLoader_) throw Data::ArgumentNullException("loader");
}

// Disposal may have happened before; the flag in Dispose makes this second call do nothing.
OldVarqFile::~OldVarqFile() { Dispose(); }

std::int64_t OldVarqFile::MsControllerOffset(std::int64_t packetStart, std::int64_t spectPos,
                                             std::int64_t statusLogPos) {
  // With packets at 1000, scan headers at 5000 and the status log at 9000 the result is 2000 +
  // 5000 + 9000 = 16000.
  return 2 * packetStart + spectPos + statusLogPos;
}

// Without an instrument file the incoming count and mask are replaced by 4 and 15, the four lowest
// bits. With one, the declared channels are added to what the caller passed: channels 0 and 2 set
// bits 1 and 4, so a mask of 0 becomes 5 and the count rises by two.
std::int32_t OldVarqFile::GetMsAnalogChannelsUsedCount(bool hasInstrumentFile, const InstrumentFile* instrumentFile,
                                                       std::int32_t count, std::uint8_t& channelMask) {
  if (!hasInstrumentFile || instrumentFile == nullptr) {
    channelMask = 15;
    return 4;
  }
  const auto& inUse = instrumentFile->InstConfig().ChannelInUse();
  for (std::size_t ch = 0; ch < inUse.size(); ++ch) {
    if (!inUse[ch]) continue;
    ++count;
    channelMask = static_cast<std::uint8_t>(channelMask | (1u << ch));
  }
  return count;
}

std::vector<std::vector<std::shared_ptr<ScanEvent>>> OldVarqFile::ConstructScanEventSegments(
    const InstrumentFile& instrumentFile, const std::vector<DataModel::TuneData>& tuneData) {
  std::vector<std::vector<std::shared_ptr<ScanEvent>>> segments;
  const auto& method = instrumentFile.MsMethodInfo().NonQivlInfo();
  // A procedure-driven method has no segment table: its scans name their own events.
  if (!method) return segments;
  // Segment i takes its data type from tune record i, so there must be at least as many records as
  // segments. Surplus tune records are ignored.
  if (tuneData.size() < method->MsSegments().size()) {
    throw Data::IndexOutOfRangeException(
        fmt::format("The MS method has {} segments, but the file holds only {} tune-data records.",
                    method->MsSegments().size(), tuneData.size()));
  }
  for (std::size_t i = 0; i < method->MsSegments().size(); ++i) {
    const auto& segment = method->MsSegments()[i];
    std::vector<std::shared_ptr<ScanEvent>> events;
    events.reserve(segment.MsScanEvents().size());
    // A stored data type of 0 is below 0.5 and marks the segment's events as profile, written as
    // 1; a stored 1 gives 0.
    const bool profile = tuneData[i].TuneDataStructInfo().DataType < 0.5;
    for (const auto& event : segment.MsScanEvents()) {
      auto e = VarqConverter::VarqCreateZandScanEvent(event);
      e->set_ScanDataTypeAsByte(profile ? 1 : 0);
      // Comes after the last change to the event, so the hashes are computed from its final state.
      e->UpdateHashes();
      events.push_back(std::move(e));
    }
    segments.push_back(std::move(events));
  }
  return segments;
}

// The slot keeps a shared reference beside the one returned, which lets Dispose find the buffer
// later. The stream id joins the loader's id with the name, and the same id is used to close the
// stream. One decode fills a slot at most once.
std::shared_ptr<Readers::MemoryArrayAccessor> OldVarqFile::MakeBuffer(MapViewAccessor slot, const std::string& name,
                                                                      std::vector<std::uint8_t> bytes) {
  auto buffer = std::make_shared<Readers::MemoryArrayAccessor>(
      std::move(bytes), 0, Readers::StreamHelper::ConstructStreamId(rawFileLoader_->Id(), name));
  buffers_[slot] = buffer;
  return buffer;
}

bool OldVarqFile::DecodeOldVarqFile(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  auto& loader = *rawFileLoader_;
  const Platform::Guid& loaderId = loader.Id();

  // 1-3: run header, sample row, raw-file information.
  auto legacyHeader = std::make_shared<RunHeader>(manager_, loaderId);
  // Load returns the number of bytes it consumed, and adding that gives the start of the next
  // record. The order of the loads down to the tune data is therefore the order in the file and
  // cannot be changed.
  position += legacyHeader->Load(reader, position, fileRevision);
  auto row = std::make_shared<StructWrappers::SequenceRow>();
  position += row->Load(reader, position, fileRevision);
  loader.SetSequence(row);
  auto info = std::make_shared<StructWrappers::RawFileInfo>(manager_, loaderId, loader.DataFileMapName(), fileRevision);
  position += info->Load(reader, position, fileRevision);
  loader.SetRawFileInformation(info);
  const bool hasInstrumentFile = info->HasExpMethod();

  // 4-6: the status text (dropped), the instrument file, the tune data.
  TevisStatusLog statusText;
  // Loaded for its length: without this step the instrument file would be read from the wrong
  // place.
  position += statusText.Load(reader, position, fileRevision);
  std::shared_ptr<InstrumentFile> instrumentFile;
  if (hasInstrumentFile) {
    instrumentFile = std::make_shared<InstrumentFile>();
    position += instrumentFile->Load(reader, position, fileRevision);
    // A file without an audit trail keeps the empty one the member starts with, so AuditTrailInfo
    // does not return null on that account.
    if (instrumentFile->AuditTrailInfo()) auditTrail_ = instrumentFile->AuditTrailInfo();
    instrumentFile_ = instrumentFile;
  }
  // The smallest tune record: its fixed part, the slopes and an empty voltage list.
  auto tuneData = LegacyReading::LoadArray<DataModel::TuneData>(reader, position, fileRevision, 216 + 13 * 16 + 4);
  // LoadArray has moved position past the last tune record, so this is the first byte of the
  // packets.
  const std::int64_t packetStart = position;

  // 7-8: the controller offset, the scan headers and the status records.
  const auto& legacy = legacyHeader->RunHeaderStruct();
  const std::int64_t offset = MsControllerOffset(packetStart, legacy.SpectPos, legacy.StatusLogPos);
  // The packets lie from the end of the tune data up to the scan headers.
  if (legacy.SpectPos < packetStart) {
    throw Data::ArgumentOutOfRangeException(
        "SpectPos",
        fmt::format("The scan headers at {} start before the packets at {}.", legacy.SpectPos, packetStart));
  }
  // These two tables are read at absolute positions from the run header, so the lengths they
  // return are not added to position.
  VarqScanHeader scanHeaders(legacyHeader->NumSpectra());
  scanHeaders.Load(reader, legacy.SpectPos, fileRevision);
  InstrumentStatusLog statusRecords(legacy.NumStatusLog);
  statusRecords.Load(reader, legacy.StatusLogPos, fileRevision);
  // Both are references into the local tables above, which live until the method returns.
  const auto& headers = scanHeaders.TrailerStructInfo();
  const auto& records = statusRecords.InstStatusStructInfo();

  // 9-10: the channels the configuration declares; one MS controller.
  std::uint8_t channelMask = 0;
  // The count and the mask start at zero and are filled together. The scan loop below may raise
  // both, and the UV records later depend on the two agreeing.
  std::int32_t channels = GetMsAnalogChannelsUsedCount(hasInstrumentFile, instrumentFile.get(), 0, channelMask);
  // The table entry comes first, because RefreshDevices is given the number of controllers it then
  // holds.
  info->UpdateVirtualController(1, 0, offset, 0, VirtualDeviceTypes::MsDevice);
  info->SetIsInAcquisition(false);
  loader.RefreshDevices(info->NumberOfVirtualControllers());

  // 11-20: the MS device.
  auto devices = loader.Devices();
  std::shared_ptr<MassSpecDevice> ms;
  // A missing entry, an unbuilt device and a wrong type all leave ms null, as does a failed cast,
  // and end in the one exception below.
  if (!devices.empty() && devices[0] && devices[0]->FullDevice() &&
      devices[0]->FullDevice()->DeviceType() == VirtualDeviceTypes::MsDevice) {
    ms = std::dynamic_pointer_cast<MassSpecDevice>(devices[0]->FullDevice());
  }
  if (!ms) throw Data::Exception("The converted file has no mass-spectrometer device.");
  const std::string msPrefix = loader.DataFileMapName() + "_MS_0_";
  // Scans name a segment event only where the method has a segment table; a procedure-driven
  // method has none, and its scans keep their own events.
  const bool hasSegmentTable = hasInstrumentFile && instrumentFile->MsMethodInfo().NonQivlInfo() != nullptr;
  auto header = ms->UpdateRunHeaderStruct(*legacyHeader);
  const std::int32_t n = header->NumSpectra();
  // The loop below takes one header per scan without a bounds check, so the two counts must match
  // before it starts.
  if (static_cast<std::int64_t>(headers.size()) != n) {
    throw Data::IndexOutOfRangeException(
        fmt::format("The file holds {} scan headers for {} scans.", headers.size(), n));
  }

  const auto trailerHeader = VarqConverter::VarqCreateZandTrailerExtraHeader();
  const std::int32_t trailerSize = trailerHeader->CalcBufferSize();
  auto trailerBytes = NewBuffer(n, trailerSize, "trailer extra");
  auto indexBytes = NewBuffer(n, VarqConverter::ScanIndexSize, "scan index");
  std::vector<std::shared_ptr<ScanEvent>> trailerEvents;
  trailerEvents.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    const auto& t = headers[static_cast<std::size_t>(i)];
    // Record i starts at i times the record size; the cast makes the multiplication 64-bit.
    VarqConverter::VarqWriteZandScanIndex(indexBytes, t, i, hasSegmentTable,
                                          static_cast<std::int64_t>(i) * VarqConverter::ScanIndexSize);
    trailerEvents.push_back(VarqConverter::VarqCreateZandTrailerScanEvent(header->FilterMassPrecision(), t, i));
    if (!trailerHeader->empty()) {
      VarqConverter::VarqWriteZandTrailerExtra(trailerBytes, t, static_cast<std::int64_t>(i) * trailerSize);
    }
    // A declared channel is kept even when it is silent. An undeclared one joins at its first
    // reading that reaches the threshold: with mask 1 and one channel, a strong reading on channel
    // 2 gives mask 5 and two channels. Later readings of that channel are skipped, so it is
    // counted once. The full set is known only after the last scan, which is why the UV device is
    // built afterwards.
    for (std::size_t ch = 0; ch < t.UVAnalogInput.size(); ++ch) {
      const auto bit = static_cast<std::uint8_t>(1u << ch);
      if ((channelMask & bit) != 0) continue;
      // A NaN is never at least the threshold.
      if (static_cast<double>(t.UVAnalogInput[ch]) >= OldVarqConstants::MinAnalogSignal) {
        channelMask = static_cast<std::uint8_t>(channelMask | bit);
        ++channels;
      }
    }
  }
  // The byte vectors are moved into the buffers and must not be used after this.
  auto indexBuffer = MakeBuffer(ScanIndex, msPrefix + "SCANINDEX_DATA_READWRITE_INFO", std::move(indexBytes));
  auto trailerBuffer = MakeBuffer(TrailerExtra, msPrefix + "TRAILEREXTRA_DATA_READWRITE_INFO", std::move(trailerBytes));
  ms->ReadScanIndices(*indexBuffer, 0, fileRevision);
  auto trailerExtras = std::make_shared<GenericDataCollection>(GenericDataCollection::ViewSource{}, trailerHeader);
  trailerExtras->LoadGenericDataEntries(*trailerBuffer, 0, n);
  ms->SetTrailerExtras(trailerExtras);
  // The loop made one trailer event and one trailer record per scan, so both counts equal the
  // number of scans.
  header->SetNumTrailerScanEvents(n);
  header->SetNumTrailerExtra(n);

  auto trailerTable = std::make_shared<StructWrappers::Scan::TrailerScanEvents>(header, fileRevision);
  trailerTable->Load(trailerEvents);
  ms->SetTrailerScanEvents(trailerTable);
  if (hasInstrumentFile) {
    // A scan that names a segment event the method lacks fails only its own event look-up.
    ms->SetScanEventSegments(ConstructScanEventSegments(*instrumentFile, tuneData));
  } else {
    ms->SetScanEventSegments({});
  }

  const auto m = static_cast<std::int32_t>(tuneData.size());
  // Without tune records the slot stays empty and the device gets no tune collection.
  if (m > 0) {
    const auto tuneHeader = VarqConverter::VarqCreateZandTuneMethodHeader();
    const std::int32_t tuneSize = tuneHeader->CalcBufferSize();
    auto tuneBytes = NewBuffer(m, tuneSize, "tune data");
    for (std::int32_t i = 0; i < m; ++i) {
      VarqConverter::VarqWriteZandTuneData(tuneBytes, tuneData[static_cast<std::size_t>(i)].TuneDataStructInfo(),
                                           static_cast<std::int64_t>(i) * tuneSize);
    }
    auto tuneBuffer = MakeBuffer(TuneData, msPrefix + "TUNEDATA_DATA_READWRITE_INFO", std::move(tuneBytes));
    auto tune = std::make_shared<GenericDataCollection>(GenericDataCollection::ViewSource{}, tuneHeader);
    tune->LoadGenericDataEntries(*tuneBuffer, 0, m);
    ms->SetTuneData(tune);
    header->SetNumTuneData(m);
  }

  if (!records.empty()) {
    const auto& first = records.front();
    // The first record decides whether autosampler and LC fields are part of the layout, and that
    // layout serves the whole log. Entries thus share one size, even if a later record reports a
    // different connection state.
    const bool hasAutosampler = first.AutoSamplerStatus.Status != OldVarqConstants::AsNotConnected;
    const bool hasLc = first.LcStatus.Status != OldVarqConstants::LcNotConnected;
    const auto statusHeader = VarqConverter::VarqCreateZandStatusLogHeader(hasAutosampler, hasLc);
    // An entry is four bytes longer than the fields of the header: 200 bytes of fields give
    // entries of 204, and entry 3 starts at 612.
    const std::int32_t entrySize = statusHeader->CalcBufferSize() + 4;
    const std::int32_t k = header->NumStatusLog();
    // Fewer records than the run header promises is an error; surplus records are left out.
    if (k > static_cast<std::int32_t>(records.size())) {
      throw Data::IndexOutOfRangeException(
          fmt::format("The file holds {} status records for a status log of {}.", records.size(), k));
    }
    auto statusBytes = NewBuffer(k, entrySize, "status log");
    for (std::int32_t i = 0; i < k; ++i) {
      VarqConverter::VarqWriteZandStatusLog(statusBytes, records[static_cast<std::size_t>(i)], hasAutosampler, hasLc,
                                            entrySize, static_cast<std::int64_t>(i) * entrySize);
    }
    auto statusBuffer = MakeBuffer(StatusLog, msPrefix + "STATUSLOGS_DATA_READWRITE_INFO", std::move(statusBytes));
    auto log = std::make_shared<DataModel::StatusLog>(header);
    log->UseHeader(statusHeader, fileRevision);
    log->LoadStatusLogEntries(std::shared_ptr<const IMemoryReader>(statusBuffer), 0, fileRevision);
    ms->SetStatusLogEntries(log);
  }

  // The sub-view ends where the scan headers begin: packets from 1000 and headers at 5000 give
  // 4000 bytes. A reader that cannot provide one is replaced by a viewer opened on the raw file at
  // the same start.
  if (reader.SupportsSubViews()) {
    packetView_ = reader.CreateSubView(packetStart, legacy.SpectPos - packetStart);
  } else {
    packetView_ = manager_->GetRandomAccessViewer(loaderId, loader.RawFileName(), packetStart, 0, false,
                                                  Readers::DataFileAccessMode::OpenCreateRead,
                                                  Readers::PersistenceMode::Persisted);
  }
  if (!packetView_) throw Data::Exception("The spectrum packets of the file cannot be read.");
  ms->SetPacketViewer(packetView_);

  // 21-26: the analog channels as a second device.
  if (channels == 0) return true;
  const std::string uvPrefix = loader.DataFileMapName() + "_UV_1_";
  info->UpdateVirtualController(2, 0, 0, 1, VirtualDeviceTypes::MsAnalogDevice);
  loader.RefreshDevices(info->NumberOfVirtualControllers());
  // The list is fetched again, since the first was taken before the second controller existed.
  devices = loader.Devices();
  std::shared_ptr<UvDevice> uv;
  if (devices.size() >= 2 && devices[1] && devices[1]->FullDevice() &&
      devices[1]->FullDevice()->DeviceType() == VirtualDeviceTypes::MsAnalogDevice) {
    uv = std::dynamic_pointer_cast<UvDevice>(devices[1]->FullDevice());
  }
  // Reported as a failure rather than as a file with analog data but no device for it.
  if (!uv) throw Data::Exception("The analog channels of the file have no MS-analog device.");
  auto uvHeader = uv->GetRunHeader();
  // Taken by value before Copy overwrites the header with the legacy one; it is put back below so
  // that the device keeps its own controller.
  const auto ownController = uvHeader->RunHeaderStruct().ControllerInfo;
  uvHeader->Copy(*legacyHeader);
  auto record = uvHeader->RunHeaderStruct();
  // The copied header describes the MS data. Mass range, intensities, positions and the counts of
  // logs, trailer and tune records are cleared, because this device is given just an index and
  // channel data. The record is a copy, so nothing changes until CopyRunHeaderStruct.
  record.MaxIntegIntensity = record.LowMass = record.HighMass = 0.0;
  record.SpectPos = record.RunHeaderPos = record.TrailerScanEventsPos = 0;
  record.NumStatusLog = record.NumErrorLog = record.SpectPos32Bit = record.MaxIntensity = 0;
  record.NumTrailerExtra = record.NumTuneData = 0;
  record.ControllerInfo = ownController;
  uvHeader->CopyRunHeaderStruct(record);

  const std::int32_t un = uvHeader->NumSpectra();
  // A channel takes 8 bytes per scan: three channels give records of 24 bytes, and scan 10 starts
  // at 240.
  const std::int64_t channelBytes = static_cast<std::int64_t>(channels) * 8;
  auto peakBytes = NewBuffer(un, channelBytes, "analog data");
  auto uvIndexBytes = NewBuffer(un, VarqConverter::UvScanIndexSize, "analog scan index");
  for (std::int32_t i = 0; i < un; ++i) {
    // Here at() does the bounds check, so a scan count beyond the headers throws.
    const auto& t = headers.at(static_cast<std::size_t>(i));
    VarqConverter::VarqWriteZandUvScanIndex(uvIndexBytes, t, channels, i,
                                            static_cast<std::int64_t>(i) * VarqConverter::UvScanIndexSize);
    // The mask selects the channels and their count fixed the record size, so a mismatch would
    // make the values overrun or underfill the record.
    VarqConverter::VarqWriteZandUvChannelData(peakBytes, t.UVAnalogInput, channelMask, i * channelBytes);
  }
  auto peakBuffer = MakeBuffer(UvPeakData, uvPrefix + "UVPEAKDATA_DATA_READWRITE_INFO", std::move(peakBytes));
  auto uvIndexBuffer = MakeBuffer(UvScanIndex, uvPrefix + "UVSCANINDEX_DATA_READWRITE_INFO", std::move(uvIndexBytes));
  uv->Load(uvIndexBuffer, 0, info->FileRevision());
  uv->SetUvPacketViewer(peakBuffer);
  return true;
}

void OldVarqFile::Dispose() {
  // The flag is set before the work, so a repeated call returns at once.
  if (disposed_) return;
  disposed_ = true;
  for (auto& buffer : buffers_) {
    if (!buffer) continue;
    // The id is copied first, because the buffer is gone by the time the manager closes the
    // stream.
    const std::string stream = buffer->StreamId();
    buffer->Dispose();
    buffer.reset();
    manager_->Close(stream, false);
  }
  packetView_.reset();
}

void RegisterLegacyFileDecoder() {
  Readers::RegisterLegacyDecoder([](Facade::Interfaces::IRawFileLoader& loader, const IMemoryReader& reader,
                                    std::int64_t position, std::int32_t fileRevision) {
    // If decoding throws, this pointer destroys the half-filled converter, and its destructor
    // closes the streams made so far. The result of the call is not examined, since failure
    // arrives as an exception.
    auto decoder = std::make_shared<OldVarqFile>(loader.Manager(), &loader);
    decoder->DecodeOldVarqFile(reader, position, fileRevision);
    return std::shared_ptr<Readers::ILegacyFileDecoder>(std::move(decoder));
  });
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
