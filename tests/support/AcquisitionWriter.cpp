/*
 * Plays the part of a program that is still recording a raw file, so that readers can be tested
 * against a growing one. Start writes a raw file marked as in acquisition, one file per data
 * stream and the shared memory maps that announce them. After that, each call that adds something
 * appends its bytes to a stream first and raises the counters in shared memory afterwards, while
 * the Announce methods raise a counter with no bytes behind it. Finish replaces the raw file with
 * a complete one holding what was published, then clears the acquisition flags. Start has to come
 * before the methods that add, announce or finish, because they look up the maps it creates.
 */
#include "tests/support/AcquisitionWriter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <stdexcept>

#include "platform/SharedMemory.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/ScanIndexBuilder.h"

namespace VelmorPexton::Testing {
namespace {

// A control block's name is the device prefix, the stream name and this suffix. Creation, lookup
// and removal build it separately, so the three must stay in step.
constexpr const char* kControlBlockMask = "QRDL_READWRITE_INFO";
// These constants are byte offsets of 32-bit values inside the maps. They must be multiples of 4,
// because the values are accessed through atomic_ref, which requires aligned objects.
constexpr std::size_t kRunHeaderLastSpectrum = 12;
constexpr std::size_t kRunHeaderInAcquisition = 584;
constexpr std::size_t kInfoInAcquisition = 20;
constexpr std::size_t kBlockNumElements = 0;
constexpr std::size_t kBlockSize = 24;
constexpr std::size_t kBlockReferences = 40;
// The list drives both the creation of control blocks in Start and their removal by name; a stream
// missing here has no block to count in.
constexpr const char* kStreams[] = {"INSTID",         "STATUSLOGHEADER", "STATUS_LOG",       "ERROR_LOG",
                                    "PEAKDATA",       "SCANHEADER",      "SCANEVENTS",       "TRAILER_EVENTS",
                                    "TUNEDATAHEADER", "TUNEDATA_FILEMAP", "TRAILERHEADER",   "TRAILEREXTRA"};

std::string LowerWithoutSeparators(const std::string& path) {
  std::string out;
  for (const char c : path) {
    // Both kinds of slash are dropped, so "/tmp/Run.raw" becomes "tmprun.raw" and can be part of a
    // shared memory name.
    if (c == '/' || c == '\\') continue;
    // The cast matters for bytes above 127: tolower is undefined for negative values, which a
    // signed char would produce.
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

constexpr const char* kUvStreams[] = {"INSTID", "STATUSLOGHEADER", "STATUS_LOG", "ERROR_LOG", "PEAKDATA",
                                      "UVSCANINDEX"};

// Used by both Start and Finish, so the detector has the same identity in the live streams and in
// the finished file.
InstrumentIdFixture UvIdentity() {
  InstrumentIdFixture identity;
  identity.name = "UV detector";
  identity.model = "LX4410";
  identity.channelLabels = {"254 nm"};
  return identity;
}

// Per kind of record: its stream, the run header's count of it and its control block.
struct RecordStream {
  const char* file;
  std::size_t countOffset;
  const char* block;
};
// Entries are picked by the numeric value of Records, so their order must agree with that enum.
// Start also relies on it when it gives entries 1 and 4 a leading word.
constexpr RecordStream kRecordStreams[] = {
    {"/MS_0_STATUS_LOG.tmp", 16, "STATUS_LOG"},
    {"/MS_0_ERROR_LOG.tmp", 20, "ERROR_LOG"},
    {"/MS_0_TRAILEREXTRA.tmp", 7380, "TRAILEREXTRA"},
    {"/MS_0_TUNEDATA.tmp", 7384, "TUNEDATA_FILEMAP"},
    {"/MS_0_TRAILER_EVENTS.tmp", 7376, "TRAILER_EVENTS"},
};

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

AcquisitionWriter::AcquisitionWriter(std::string rawPath, std::string streamFolder, MsRawFileFixture fixture)
    : rawPath_(std::move(rawPath)), folder_(std::move(streamFolder)), fixture_(std::move(fixture)) {
  // Built from the member, since the parameter has already been moved from. The constructor just
  // works out names; no file or map exists until Start.
  base_ = LowerWithoutSeparators(rawPath_);
  deviceMap_ = base_ + "_MS_0_";
  uvMap_ = base_ + "_UV_1_";
}

// The names are removed even if this object never called Start, so destroying a second writer for
// the same raw path also takes away the names of the first.
AcquisitionWriter::~AcquisitionWriter() {
  for (auto& map : maps_) {
    if (map.data) ::munmap(map.data, map.size);
    if (map.fd >= 0) ::close(map.fd);
  }
  RemoveSharedMemory();
}

std::string AcquisitionWriter::RunHeaderMapName() const { return deviceMap_ + "QRDL_RUNHEADER"; }

// The map gets exactly the size of the bytes, which must not be empty, because mmap rejects a
// length of zero. Later updates stay within this size.
AcquisitionWriter::Map& AcquisitionWriter::CreateMap(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  bool created = false;
  std::string error;
  const int fd = Platform::SharedMemory::Open(name, true, true, created, error);
  if (fd < 0) throw std::runtime_error("shared memory " + name + ": " + error);
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot size " + name);
  }
  void* data = ::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    ::close(fd);
    throw std::runtime_error("cannot map " + name);
  }
  std::memcpy(data, bytes.data(), bytes.size());
  // From here on the destructor unmaps the memory and closes the descriptor. Until this entry
  // exists, the failure paths above have to close the descriptor themselves.
  maps_.push_back({name, static_cast<std::uint8_t*>(data), bytes.size(), fd});
  return maps_.back();
}

// Returns null for a name that was never created. Callers in this class dereference the result
// directly, which is why Start must have run.
AcquisitionWriter::Map* AcquisitionWriter::Find(const std::string& name) {
  for (auto& map : maps_) {
    if (map.name == name) return &map;
  }
  return nullptr;
}

void AcquisitionWriter::StoreInt(Map& map, std::size_t offset, std::int32_t value) {
  // The release store makes this process's earlier memory writes visible to a reader that loads
  // the value with acquire ordering.
  std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(map.data + offset))
      .store(value, std::memory_order_release);
}

void AcquisitionWriter::AddInt(Map& map, std::size_t offset, std::int32_t delta) {
  // Adds to the value that is in the map now, in one atomic step, so a change made by another
  // process in between is not lost.
  std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(map.data + offset))
      .fetch_add(delta, std::memory_order_acq_rel);
}

void AcquisitionWriter::Append(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Append mode creates the file if it is absent, so a stream removed by CutStream begins again as
  // a file holding just the new bytes.
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The bytes must reach the operating system before the caller raises a counter, or a reader in
  // another process could be told of data it cannot yet read.
  out.flush();
  if (!out) throw std::runtime_error("cannot append to " + path);
}

void AcquisitionWriter::Start() {
  const int revision = fixture_.fileRevision;
  RawFilePreambleFixture preamble;
  // The revision goes into each part of the preamble, as it decides the layout that the streams
  // and maps are built with further down.
  preamble.header.fileRev = static_cast<std::uint16_t>(revision);
  preamble.info.revision = revision;
  preamble.row.revision = revision;
  preamble.autoSampler.revision = revision;
  preamble.info.isInAcquisition = true;
  WriteFile(rawPath_, preamble.Build());

  // The streams, empty but for the identity and the scan events.
  InstrumentIdFixture identity;
  identity.name = "Mass spectrometer";
  WriteFile(folder_ + "/MS_0_INSTID.tmp", identity.Build(revision));
  ByteBuilder events;
  // The stream holds the number of segments, then for each segment its number of events and the
  // events themselves. Two segments with 1 and 3 events give 2, 1, event, 3, event, event, event.
  events.I32(static_cast<std::int32_t>(fixture_.segments.size()));
  for (const auto& segment : fixture_.segments) {
    events.I32(static_cast<std::int32_t>(segment.size()));
    for (const auto& event : segment) events.Bytes(event.Build().Take());
  }
  WriteFile(folder_ + "/MS_0_SCANEVENTS.tmp", events.Take());
  WriteFile(folder_ + "/MS_0_SCANHEADER.tmp", {});
  WriteFile(folder_ + "/MS_0_SPECTRUM.tmp", {});
  // The headers of the label/value records; the records follow one by one (the error log and
  // the trailer scan events after their leading word).
  auto headerBytes = [](const std::optional<GenericHeaderBuilder>& header) {
    // A fixture without this header still gets its file, but an empty one; Add refuses the
    // matching records in that case.
    return header ? header->Build().Take() : std::vector<std::uint8_t>{};
  };
  WriteFile(folder_ + "/MS_0_STATUSLOGHEADER.tmp", headerBytes(fixture_.statusHeader));
  WriteFile(folder_ + "/MS_0_TRAILERHEADER.tmp", headerBytes(fixture_.trailerHeader));
  WriteFile(folder_ + "/MS_0_TUNEDATAHEADER.tmp", headerBytes(fixture_.tuneHeader));
  const std::vector<std::uint8_t> leadingWord(4, 0);
  WriteFile(folder_ + kRecordStreams[0].file, {});
  WriteFile(folder_ + kRecordStreams[1].file, leadingWord);
  WriteFile(folder_ + kRecordStreams[2].file, {});
  WriteFile(folder_ + kRecordStreams[3].file, {});
  WriteFile(folder_ + kRecordStreams[4].file, leadingWord);

  // Each stream's control block counts the writer in; a run header announces no scans yet.
  auto blocks = [this](const std::string& deviceMap, const auto& streams) {
    for (const char* stream : streams) {
      ByteBuilder block;
      block.Zeros(48);
      // The other bytes stay zero, so the element count begins at 0 and is raised as data is
      // published.
      block.PatchI32(kBlockReferences, 1);
      CreateMap(deviceMap + stream + kControlBlockMask, block.Take());
    }
  };
  auto acquiring = [](std::uint8_t dataDomain) {
    RunHeaderFixture header;
    // First 1 and last 0 describe an empty range. Since numbering begins at 1, the last spectrum
    // always equals the number of scans once some are published.
    header.firstSpectrum = 1;
    header.lastSpectrum = 0;
    header.isInAcquisition = true;
    header.dataDomain = dataDomain;
    return header;
  };
  blocks(deviceMap_, kStreams);
  RunHeaderFixture header = acquiring(1);
  header.instDesc = "C#000";
  header.massResolution = 0.5;
  header.toleranceUnit = 2;
  header.filterMassPrecision = 2;
  header.instIdFile = folder_ + "/MS_0_INSTID.tmp";
  header.scanEventsFile = folder_ + "/MS_0_SCANEVENTS.tmp";
  // The spectrum file of the header is the stream of index records, and the data packet file is
  // the stream with the peaks, although that one is named SPECTRUM on disk.
  header.spectrumFile = folder_ + "/MS_0_SCANHEADER.tmp";
  header.dataPktFile = folder_ + "/MS_0_SPECTRUM.tmp";
  header.statusLogHeaderFile = folder_ + "/MS_0_STATUSLOGHEADER.tmp";
  header.trailerHeaderFile = folder_ + "/MS_0_TRAILERHEADER.tmp";
  header.tuneDataHeaderFile = folder_ + "/MS_0_TUNEDATAHEADER.tmp";
  header.statusLogFile = folder_ + kRecordStreams[0].file;
  header.errorLogFile = folder_ + kRecordStreams[1].file;
  header.trailerExtraFile = folder_ + kRecordStreams[2].file;
  header.tuneDataFile = folder_ + kRecordStreams[3].file;
  header.trailerScanEventsFile = folder_ + kRecordStreams[4].file;
  CreateMap(RunHeaderMapName(), header.Build(revision));

  WriteFile(folder_ + "/UV_1_INSTID.tmp", UvIdentity().Build(revision));
  WriteFile(folder_ + "/UV_1_UVSCANINDEX.tmp", {});
  WriteFile(folder_ + "/UV_1_PEAKDATA.tmp", {});
  blocks(uvMap_, kUvStreams);
  RunHeaderFixture uvHeader = acquiring(2);
  uvHeader.instIdFile = folder_ + "/UV_1_INSTID.tmp";
  uvHeader.spectrumFile = folder_ + "/UV_1_UVSCANINDEX.tmp";
  uvHeader.dataPktFile = folder_ + "/UV_1_PEAKDATA.tmp";
  CreateMap(uvMap_ + "QRDL_RUNHEADER", uvHeader.Build(revision));

  // The controllers are registered last: a reader that finds one finds its run header too.
  RawFileInfoFixture info;
  info.revision = revision;
  info.isInAcquisition = true;
  // The second entry, type 4 with index 1, is the UV detector; Finish gives its device the same
  // type and index.
  info.controllers = {{0, 0, 0}, {4, 1, 0}};
  CreateMap(base_ + "QRDL_RAWFILEINFO", info.Build());
}

bool AcquisitionWriter::AddScan() {
  // Returns false once the fixture has no scans left, before anything is written or counted.
  if (published_ >= static_cast<std::int32_t>(fixture_.scans.size())) return false;
  const auto& scan = fixture_.scans[static_cast<std::size_t>(published_)];
  const auto packet = BuildAdvancedPacket(scan.packet);
  Append(folder_ + "/MS_0_SPECTRUM.tmp", packet);
  const auto size = static_cast<std::int32_t>(packet.size());
  // The record gets the 1-based scan number and the packet's offset in its stream. With packets of
  // 100 and 60 bytes the offsets are 0 and 100, and packetBytes_ ends at 160. The running sum must
  // therefore be raised after the record is made.
  const MsIndexRecord r = scan.IndexRecord(published_ + 1, packetBytes_, size);
  packetBytes_ += size;
  ByteBuilder record;
  AppendMsIndexRecord(record, r, fixture_.fileRevision);
  Append(folder_ + "/MS_0_SCANHEADER.tmp", record.Take());
  // Only now is the scan announced.
  AddInt(*Find(deviceMap_ + "PEAKDATA" + kControlBlockMask), kBlockNumElements, 1);
  StoreInt(*Find(deviceMap_ + "SCANHEADER" + kControlBlockMask), kBlockSize, 88);
  AddInt(*Find(deviceMap_ + "SCANHEADER" + kControlBlockMask), kBlockNumElements, 1);
  ++published_;
  // The run header comes last, so a reader that sees the new last spectrum finds the packet, the
  // index record and both block counts in place.
  StoreInt(*Find(RunHeaderMapName()), kRunHeaderLastSpectrum, published_);
  return true;
}

void AcquisitionWriter::AddUvScan() {
  ByteBuilder record;
  // There is no upper limit here, as the record is computed from its number. Finish computes the
  // same records again for 1 to publishedUv_, so the finished index matches the live one.
  AppendUvIndexRecord(record, ExampleRawFile::UvRecord(publishedUv_ + 1), fixture_.fileRevision);
  Append(folder_ + "/UV_1_UVSCANINDEX.tmp", record.Take());
  AddInt(*Find(uvMap_ + "UVSCANINDEX" + kControlBlockMask), kBlockNumElements, 1);
  ++publishedUv_;
  StoreInt(*Find(uvMap_ + "QRDL_RUNHEADER"), kRunHeaderLastSpectrum, publishedUv_);
}

void AcquisitionWriter::AnnounceUnwrittenScan() {
  // The published count is left alone, so calling this twice still announces one scan. After 3
  // scans the header says 4, and the next AddScan writes that scan and stores 4 again.
  StoreInt(*Find(RunHeaderMapName()), kRunHeaderLastSpectrum, published_ + 1);
}

void AcquisitionWriter::AnnounceUnwrittenUvScan() {
  StoreInt(*Find(uvMap_ + "QRDL_RUNHEADER"), kRunHeaderLastSpectrum, publishedUv_ + 1);
}

bool AcquisitionWriter::Add(Records kind) {
  const auto k = static_cast<std::size_t>(kind);
  // The number of records published so far is also the index of the next one to write. Each case
  // checks it first and returns false before a file or counter is touched.
  const auto next = static_cast<std::size_t>(publishedRecords_[k]);
  ByteBuilder record;
  switch (kind) {
    case Records::StatusLog:
      if (!fixture_.statusHeader || next >= fixture_.statusRecords.size()) return false;
      record.F32(fixture_.statusRecords[next].first).Bytes(fixture_.statusRecords[next].second);
      break;
    case Records::ErrorLog:
      if (next >= fixture_.errorLog.size()) return false;
      record.F32(fixture_.errorLog[next].first).StoredString(fixture_.errorLog[next].second);
      break;
    case Records::TrailerExtra:
      if (!fixture_.trailerHeader || next >= fixture_.trailerRecords.size()) return false;
      record.Bytes(fixture_.trailerRecords[next]);
      break;
    case Records::TuneData:
      if (!fixture_.tuneHeader || next >= fixture_.tuneRecords.size()) return false;
      record.Bytes(fixture_.tuneRecords[next]);
      break;
    case Records::TrailerScanEvents:
      if (next >= fixture_.trailerEvents.size()) return false;
      record.Bytes(fixture_.trailerEvents[next].Build().Take());
      break;
  }
  Append(folder_ + kRecordStreams[k].file, record.Take());
  // Only now is the record counted.
  ++publishedRecords_[k];
  // The announced count may already be ahead and must not fall back: with 2 published and 4
  // announced, adding one gives 3 published while the header keeps 4.
  announcedRecords_[k] = std::max(announcedRecords_[k], publishedRecords_[k]);
  // The control block counts records really written, whereas the run header stored next holds the
  // announced number, so the two can differ after AnnounceUnwritten.
  AddInt(*Find(deviceMap_ + kRecordStreams[k].block + kControlBlockMask), kBlockNumElements, 1);
  StoreInt(*Find(RunHeaderMapName()), kRecordStreams[k].countOffset, announcedRecords_[k]);
  return true;
}

void AcquisitionWriter::AnnounceUnwritten(Records kind) {
  const auto k = static_cast<std::size_t>(kind);
  // Unlike the scan variants, each call raises the announced count by one more, so several records
  // can be promised without being written.
  StoreInt(*Find(RunHeaderMapName()), kRecordStreams[k].countOffset, ++announcedRecords_[k]);
}

void AcquisitionWriter::CutStream(Records kind, std::int64_t bytes) {
  const std::string path = folder_ + kRecordStreams[static_cast<std::size_t>(kind)].file;
  // A negative count removes the file; otherwise that many bytes are cut from its end, down to an
  // empty file. Cutting 4 from 10 leaves 6, cutting 20 leaves 0. The counters are not changed, so
  // they go on counting records that are now gone.
  if (bytes < 0) {
    std::filesystem::remove(path);
  } else {
    const std::uintmax_t size = std::filesystem::file_size(path);
    const auto cut = static_cast<std::uintmax_t>(bytes);
    std::filesystem::resize_file(path, size > cut ? size - cut : 0);
  }
}

std::int32_t AcquisitionWriter::PublishedOf(Records kind) const {
  return publishedRecords_[static_cast<std::size_t>(kind)];
}

void AcquisitionWriter::HoldFileMutex() {
  std::string name;
  for (const char c : rawPath_) {
    // Separators are dropped as in the map names, but upper and lower case are kept: "/tmp/A.raw"
    // gives "tmpA.raw".
    if (c != '/' && c != '\\') name += c;
  }
  fileMutex_ = Platform::NamedMutex::OpenOrCreate("Global\\CBaseIO_" + name);
  // Blocks until the mutex is owned. It stays in fileMutex_ after the call, so other users of the
  // name wait meanwhile.
  fileMutex_->Wait();
}

void AcquisitionWriter::Finish() {
  MsRawFileFixture done = fixture_;
  // The finished file contains what was published, not the whole fixture, so a test can end an
  // acquisition early. The trimming is done on a copy, and fixture_ itself stays complete.
  done.scans.resize(static_cast<std::size_t>(published_));
  auto published = [this](Records kind) { return static_cast<std::size_t>(PublishedOf(kind)); };
  done.statusRecords.resize(std::min(done.statusRecords.size(), published(Records::StatusLog)));
  done.errorLog.resize(std::min(done.errorLog.size(), published(Records::ErrorLog)));
  if (done.trailerHeader) {
    done.trailerRecords.resize(std::min(done.trailerRecords.size(), published(Records::TrailerExtra)));
  }
  if (done.tuneHeader) done.tuneRecords.resize(std::min(done.tuneRecords.size(), published(Records::TuneData)));
  // Resizing gets a fill value because the new size could in principle be larger; taking the
  // minimum means the list can just shrink, so the value is never stored.
  done.trailerEvents.resize(std::min(done.trailerEvents.size(), published(Records::TrailerScanEvents)),
                            StoredScanEventBuilder(fixture_.fileRevision));
  RawFileFixture file = done.File();
  DeviceFixture uv;
  uv.type = 4;
  uv.index = 1;
  uv.identity = UvIdentity();
  // A detector without scans has the range 0 to 0 here, unlike the live header, which starts at 1
  // to 0.
  uv.runHeader.firstSpectrum = publishedUv_ > 0 ? 1 : 0;
  uv.runHeader.lastSpectrum = publishedUv_;
  uv.runHeader.dataDomain = 2;
  ByteBuilder index;
  for (std::int32_t n = 1; n <= publishedUv_; ++n)
    AppendUvIndexRecord(index, ExampleRawFile::UvRecord(n), fixture_.fileRevision);
  uv.payload = index.Take();
  file.devices.push_back(uv);
  // The UV index lies at the end of its device, whose place the first build tells.
  RawFileFixture::Layout layout;
  // This first build is done for its layout alone. The index position is the device's start plus
  // its size minus the payload at its end: a device at 5000 with 900 bytes and a payload of 200
  // gets 5700. The second build then writes the file with that position in it.
  file.Build(&layout);
  auto& placed = file.devices.back();
  placed.runHeader.spectPos = static_cast<std::int64_t>(layout.devices.back() +
                                                        placed.Build(fixture_.fileRevision).size() -
                                                        placed.payload.size());
  // The complete file is written beside the old one and renamed over it, so a reader opening the
  // raw path gets either the old file or the finished one, never a half-written mix.
  const std::string staged = rawPath_ + ".done";
  WriteFile(staged, file.Build());
  if (std::rename(staged.c_str(), rawPath_.c_str()) != 0) throw std::runtime_error("cannot complete " + rawPath_);
  // The flags are cleared after the rename, so a reader that sees the acquisition as ended finds
  // the finished file at the path. The maps themselves stay until the writer is destroyed.
  StoreInt(*Find(RunHeaderMapName()), kRunHeaderInAcquisition, 0);
  StoreInt(*Find(uvMap_ + "QRDL_RUNHEADER"), kRunHeaderInAcquisition, 0);
  StoreInt(*Find(base_ + "QRDL_RAWFILEINFO"), kInfoInAcquisition, 0);
}

void AcquisitionWriter::RemoveSharedMemory() {
  // By name, so that a writer object that never started (the parent of a writer process)
  // clears up after a writer that was killed.
  for (const char* stream : kStreams) Platform::SharedMemory::Unlink(deviceMap_ + stream + kControlBlockMask);
  Platform::SharedMemory::Unlink(RunHeaderMapName());
  for (const char* stream : kUvStreams) Platform::SharedMemory::Unlink(uvMap_ + stream + kControlBlockMask);
  Platform::SharedMemory::Unlink(uvMap_ + "QRDL_RUNHEADER");
  Platform::SharedMemory::Unlink(base_ + "QRDL_RAWFILEINFO");
}

}  // namespace VelmorPexton::Testing
