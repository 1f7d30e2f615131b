/*
 * Follows one device's shared run header and control blocks and copies the device's temporary
 * streams into the raw file. Construction attaches to the maps and puts holds on the temporary
 * files; Save refreshes the shared state, appends the sections in a fixed order while noting their
 * positions in the run header, and finally writes that header again with the positions filled in.
 * Disposal releases the blocks and passes on whether the save succeeded, which decides about the
 * temporary files. The mass-spectrometer and UV classes add their own blocks and sections around
 * the common ones.
 */
#include "writer/stitching/RawFileBaseDeviceWriter.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "container/shared/BufferInfo.h"
#include "container/shared/FieldNames.h"
#include "container/support/Utilities.h"
#include "platform/Culture.h"
#include "scans/index/ScanIndexStruct.h"
#include "scans/index/UvScanIndexStruct.h"
#include "writer/records/RunHeaderExtension.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

using Names = FileIoStructs::FieldNames;
using Facade::Constants::VirtualDeviceTypes;
// Upper bound of one copy step: a stream of 200000 bytes goes over in pieces of 81920, 81920 and
// 36160.
constexpr std::size_t ChunkSize = 81920;

// A record stream the device created but never wrote to: a reader would take the next
// section's bytes for its record. A missing file is not counted here; the copy reports it.
bool IsUnwritten(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size == 0;
}

}  // namespace

RawFileBaseDeviceWriter::RawFileBaseDeviceWriter(const Platform::Guid& id,
                                                 const FileIoStructs::VirtualControllerInfoStruct& controller,
                                                 const std::string& rawFileName, std::int32_t fileRevision,
                                                 DeviceErrors& errors)
    : id_(id) {
  (void)fileRevision;
  const auto type = static_cast<VirtualDeviceTypes>(controller.VirtualDeviceType);
  errors.AppendInformataion(fmt::format("Start: RawFileBaseDeviceWriter {0} {1}", controller.VirtualDeviceType,
                                        controller.VirtualDeviceIndex));
  // The path is lower-cased independently of the culture, so that processes naming the same raw
  // file with different capitals arrive at the same map name.
  DataFileMapName = Utilities::BuildUniqueVirtualDeviceFileMapName(
      type, controller.VirtualDeviceIndex, Utilities::MapName(Platform::Culture::ToLowerInvariant(rawFileName), ""));
  // Everything below needs the record, whose file paths name the device's streams. On failure an
  // error is always left behind, because the subclass constructors look at it to decide whether to
  // go on.
  if (!runHeader_.Open(id, DataFileMapName, false, errors) || !runHeader_.Refresh()) {
    if (!errors.HasError()) errors.UpdateError(std::string("The device's shared run header cannot be read."), -1);
    return;
  }
  instrumentIdBufferInfo_ = Open(Names::MapNameInsrumentIdPostfix.data(), 0, errors);
  statusLogHeaderBufferInfo_ = Open(Names::MapNameStatusLogHeaderPostfix.data(), 0, errors);
  statusLogBufferInfo_ = Open(Names::MapNameStatusLogEntryPostfix.data(), 0, errors);
  errorLogBufferInfo_ = Open(Names::MapNameErrorLogEntryPostfix.data(), 0, errors);
  const auto& r = runHeader_.Record();
  HoldStreams({&r.InstIDFile, &r.StatusLogHeaderFile, &r.StatusLogFile, &r.ErrorLogFile});
}

void RawFileBaseDeviceWriter::HoldStreams(std::initializer_list<const std::string*> paths) {
  for (const std::string* path : paths) {
    // Only the library's own temporary files are held (never the raw file the packets of a
    // mass spectrometer go to).
    if (auto hold = TempFileHold::Take(*path); hold.Held()) holds_.push_back(std::move(hold));
  }
}

RawFileBaseDeviceWriter::~RawFileBaseDeviceWriter() { RawFileBaseDeviceWriter::Dispose(); }

// The block is returned even when it has an error, so the failure shows through the collected
// errors and not as a null pointer. Only the first error is kept, as later ones are often its
// consequences, but each block's state goes to the information lines.
std::shared_ptr<BufferInfo> RawFileBaseDeviceWriter::Open(const char* name, std::int32_t blockSize,
                                                          DeviceErrors& errors) {
  auto block = std::make_shared<BufferInfo>(id_, DataFileMapName, std::string(name), false, blockSize);
  errors.AppendInformataion(fmt::format("{0} has error: {1}", name, block->HasError() ? "True" : "False"));
  if (block->HasError() && !errors.HasError()) errors.UpdateError(block->ErrorMessage(), -1);
  return block;
}

// The run header comes first and the first failure ends the pass, so after false some blocks may
// be fresh and others not; callers must not use the counts then.
bool RawFileBaseDeviceWriter::Refresh() {
  if (!runHeader_.Refresh()) return false;
  for (auto* block : BaseBlocks()) {
    if (!*block || !(*block)->Refresh()) return false;
  }
  return true;
}

std::vector<std::string> RawFileBaseDeviceWriter::MissingRecords() const {
  std::vector<std::string> missing;
  const auto& r = runHeader_.Record();
  // Just the records a reader expects to find are looked at. The status and error logs are left
  // out, since a run without entries has empty logs.
  if (IsUnwritten(r.InstIDFile)) missing.emplace_back("Instrument ID");
  if (IsUnwritten(r.StatusLogHeaderFile)) missing.emplace_back("Status Log Header");
  return missing;
}

// Gives the addresses of the members and not copies of the pointers, so that no extra owner of a
// block comes into being.
std::vector<std::shared_ptr<BufferInfo>*> RawFileBaseDeviceWriter::BaseBlocks() {
  return {&instrumentIdBufferInfo_, &statusLogHeaderBufferInfo_, &statusLogBufferInfo_, &errorLogBufferInfo_};
}

// Moves the writer to the end as well as reporting where that is, so the next section is appended
// there. Callers rely on both effects.
std::int64_t RawFileBaseDeviceWriter::Position(std::ostream& writer) {
  writer.flush();
  writer.seekp(0, std::ios::end);
  const auto position = static_cast<std::int64_t>(writer.tellp());
  // A stream in a failed state reports -1, which must not end up in the run header as a section
  // position.
  if (!writer || position < 0) throw Data::IOException("Cannot find the end of the raw file.");
  return position;
}

// Expected length of a stream of fixed-size entries: 120 entries of 64 bytes give 7680. Negative
// sizes and counts are taken as 0, and this matters because a negative limit would tell
// WriteTempFileData to copy the whole file.
std::int64_t RawFileBaseDeviceWriter::Limit(const BufferInfo* block, std::int64_t count) {
  const std::int64_t size = block ? block->Local().Size : 0;
  return std::max<std::int64_t>(size, 0) * std::max<std::int64_t>(count, 0);
}

// Appends a temporary file to the raw file. A negative limit copies all of it, and a limit up to
// the file's length copies that many bytes from its start: 880 out of 1000 leaves the last 120
// behind, which the run header does not count yet. A limit beyond the length is reported and gives
// false, whereas a missing file or a broken stream throws.
bool RawFileBaseDeviceWriter::WriteTempFileData(const std::string& name, std::ostream& writer, DeviceErrors& errors,
                                                const std::string& path, std::int64_t limit) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
    throw Data::FileNotFoundException(name + ": " + path);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Data::FileNotFoundException(name + ": " + path);
  // The length is taken once, so bytes a device appends during the copy are not included.
  const auto length = static_cast<std::int64_t>(std::filesystem::file_size(path));
  std::int64_t toCopy = length;
  if (limit < 0) {
    errors.AppendInformataion(fmt::format("WriteTempFileData: [{0}] temp file length: {1}", name, length));
  } else if (limit < length) {
    toCopy = limit;
  } else if (limit > length) {
    // The run header counts records the stream does not hold: copying less would let a reader
    // take the next section for them, so the save fails instead.
    errors.UpdateError(fmt::format("Requested size larger than stream: {0} ({1}: {2} bytes expected)", length, name,
                                   limit),
                       -1);
    return false;
  }
  std::vector<char> buffer(ChunkSize);
  while (toCopy > 0) {
    const auto n = static_cast<std::streamsize>(std::min<std::int64_t>(toCopy, ChunkSize));
    in.read(buffer.data(), n);
    // A short read means that the file shrank after its length was taken; going on would write
    // stale buffer contents.
    if (in.gcount() != n) throw Data::IOException(name + ": the temporary file ended early: " + path);
    writer.write(buffer.data(), n);
    toCopy -= n;
  }
  writer.flush();
  if (!writer) throw Data::IOException("Cannot write the section " + name + " to the raw file.");
  return true;
}

// Writes the sections common to the device types, with the run header in front. That first header
// reserves the space, since the log positions are not known until the sections before them are
// written; each position is therefore taken immediately before its section is copied.
bool RawFileBaseDeviceWriter::SaveCommon(std::ostream& writer, DeviceErrors& errors, std::int64_t packetPos) {
  auto& r = runHeader_.Record();
  r.PacketPos = packetPos;
  // Position also moves the writer to the end of the file, and the run header is then written at
  // exactly this offset.
  r.ControllerInfo.Offset = Position(writer);
  r.RunHeaderPos = r.ControllerInfo.Offset;
  if (!RunHeaderExtension::SaveToRawFile(runHeader_.Bytes(), writer, errors)) return false;
  if (!WriteTempFileData("Instrument ID", writer, errors, r.InstIDFile, -1)) return false;
  if (!WriteTempFileData("Status Log Header", writer, errors, r.StatusLogHeaderFile, -1)) return false;
  r.StatusLogPos = Position(writer);
  // The status log is bounded by the entry count in the run header, so entries written after the
  // refresh stay out. The error log below is copied whole.
  if (!WriteTempFileData("Status Log", writer, errors, r.StatusLogFile,
                         Limit(statusLogBufferInfo_.get(), r.NumStatusLog))) {
    return false;
  }
  r.ErrorLogPos = Position(writer);
  return WriteTempFileData("Error Log", writer, errors, r.ErrorLogFile, -1);
}

// Overwrites the header that SaveCommon placed, now with the final positions. The record has a
// fixed size, so the sections behind it are not disturbed. Must run after SaveCommon, which sets
// the offset used here, and puts the writer back at the end for whatever is appended next.
bool RawFileBaseDeviceWriter::RewriteRunHeader(std::ostream& writer, DeviceErrors& errors) {
  writer.flush();
  writer.seekp(runHeader_.Record().ControllerInfo.Offset);
  const bool ok = RunHeaderExtension::SaveToRawFile(runHeader_.Bytes(), writer, errors);
  writer.seekp(0, std::ios::end);
  return ok;
}

void RawFileBaseDeviceWriter::ReleaseBlocks(
    std::span<const std::pair<std::shared_ptr<BufferInfo>*, std::string>> blocks) {
  for (const auto& [block, file] : blocks) {
    if (!*block) continue;
    try {
      // The outcome of the save goes along, so the files are not released for deletion as if they
      // had been copied when the save failed. An exception for one block is swallowed so that the
      // remaining blocks are still released.
      WriterHelper::DeleteTempFileOnlyIfNoReference(*block, file, saved_);
    } catch (const std::exception&) {
    }
    block->reset();
  }
}

// Runs once, whether called directly, through a subclass or from the destructor.
void RawFileBaseDeviceWriter::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // A copy and not a reference, because the file names are still needed after the run header is
  // closed in the next step.
  const auto record = runHeader_.Record();
  runHeader_.Close();
  const std::pair<std::shared_ptr<BufferInfo>*, std::string> base[] = {
      {&instrumentIdBufferInfo_, record.InstIDFile},
      {&statusLogHeaderBufferInfo_, record.StatusLogHeaderFile},
      {&statusLogBufferInfo_, record.StatusLogFile},
      {&errorLogBufferInfo_, record.ErrorLogFile}};
  ReleaseBlocks(base);
  // The subclasses release their own blocks after this; a hold only keeps files from being
  // swept, so it may end before they are deleted.
  holds_.clear();
}

// ---- Mass spectrometer -------------------------------------------------------------------------

RawFileMsDeviceWriter::RawFileMsDeviceWriter(const Platform::Guid& id,
                                             const FileIoStructs::VirtualControllerInfoStruct& controller,
                                             const std::string& rawFileName, std::int32_t fileRevision,
                                             DeviceErrors& errors)
    : RawFileBaseDeviceWriter(id, controller, rawFileName, fileRevision, errors) {
  // Without the base part the record holds no usable paths and the maps cannot be expected to
  // open.
  if (errors.HasError()) return;
  scanEventBufferInfo_ = Open(Names::MapNameMsScanEventsPostfix.data(), -1, errors);
  trailerHeaderBufferInfo_ = Open(Names::MapNameTrailerHeaderPostfix.data(), 0, errors);
  tuneDataHeaderBufferInfo_ = Open(Names::MapNameTuneDataHeaderPostfix.data(), 0, errors);
  tuneDataBufferInfo_ = Open(Names::MapNameTuneDataPostfix.data(), 0, errors);
  peakDataBufferInfo_ = Open(Names::MapNamePeakDataPostfix.data(), 0, errors);
  scanHeaderBufferInfo_ = Open(Names::MapNameScanHeaderPostfix.data(),
                               static_cast<std::int32_t>(FileIoStructs::ScanIndex::ScanIndexStruct::kSize), errors);
  trailerScanEventBufferInfo_ = Open(Names::MapNameTrailerScanEventPostfix.data(), -1, errors);
  trailerExtraBufferInfo_ = Open(Names::MapNameTrailerExtraPostfix.data(), 0, errors);
  const auto& r = runHeader_.Record();
  HoldStreams({&r.SpectrumFile, &r.ScanEventsFile, &r.TrailerHeaderFile, &r.TrailerExtraFile, &r.TuneDataHeaderFile,
               &r.TuneDataFile, &r.TrailerScanEventsFile});
}

bool RawFileMsDeviceWriter::Refresh() {
  if (!RawFileBaseDeviceWriter::Refresh()) return false;
  // The base has refreshed the common blocks by now; a block that was never opened counts as a
  // failure just like one that cannot be read.
  for (auto* block : {&scanEventBufferInfo_, &trailerHeaderBufferInfo_, &tuneDataHeaderBufferInfo_,
                      &tuneDataBufferInfo_, &peakDataBufferInfo_, &scanHeaderBufferInfo_,
                      &trailerScanEventBufferInfo_, &trailerExtraBufferInfo_}) {
    if (!*block || !(*block)->Refresh()) return false;
  }
  return true;
}

// Extends the base list by the two headers that only this kind of device has, under the same
// section names that Save uses.
std::vector<std::string> RawFileMsDeviceWriter::MissingRecords() const {
  std::vector<std::string> missing = RawFileBaseDeviceWriter::MissingRecords();
  const auto& r = runHeader_.Record();
  if (IsUnwritten(r.TrailerHeaderFile)) missing.emplace_back("Trailer Header");
  if (IsUnwritten(r.TuneDataHeaderFile)) missing.emplace_back("Tune Data Header");
  return missing;
}

// Copies the sections in the order of the chain below, which stops at the first one that fails.
// The spectrum packets are not among them, as they are in the raw file already and dataOffset says
// where they begin.
bool RawFileMsDeviceWriter::Save(std::ostream& writer, DeviceErrors& errors, std::int64_t dataOffset,
                                 std::int64_t& runHeaderOffset) {
  if (!Refresh()) {
    errors.UpdateError(std::string("The mass-spectrometer device's shared state cannot be read."), -1);
    return false;
  }
  auto& r = runHeader_.Record();
  // Both ends are counted, so spectra 1 to 250 make 250. A last number below the first means that
  // nothing was acquired and gives 0, which copies no index records.
  const std::int64_t spectra = r.LastSpectrum >= r.FirstSpectrum ? r.LastSpectrum - r.FirstSpectrum + 1 : 0;
  // The comma expressions store a position between two sections and then yield true, so that the
  // value of the position cannot end the chain. Each has to stay directly ahead of the section it
  // describes, and the rewrite has to stay last, or the header on disk would lack positions. An
  // exception from a section passes on to the caller before the result is stored.
  const bool ok =
      SaveCommon(writer, errors, dataOffset) &&
      WriteTempFileData("Scan Events", writer, errors, r.ScanEventsFile, -1) &&
      WriteTempFileData("Trailer Header", writer, errors, r.TrailerHeaderFile, -1) &&
      WriteTempFileData("Tune Data Header", writer, errors, r.TuneDataHeaderFile, -1) &&
      WriteTempFileData("Tune Data", writer, errors, r.TuneDataFile, Limit(tuneDataBufferInfo_.get(), r.NumTuneData)) &&
      ((r.SpectPos = Position(writer)), true) &&
      WriteTempFileData("Spectrum Data", writer, errors, r.SpectrumFile,
                        static_cast<std::int64_t>(FileIoStructs::ScanIndex::ScanIndexStruct::kSize) * spectra) &&
      ((r.TrailerScanEventsPos = Position(writer)), true) &&
      WriteTempFileData("Trailer Scan Events", writer, errors, r.TrailerScanEventsFile, -1) &&
      ((r.TrailerExtraPos = Position(writer)), true) &&
      WriteTempFileData("Trailer Extra", writer, errors, r.TrailerExtraFile,
                        Limit(trailerExtraBufferInfo_.get(), r.NumTrailerExtra)) &&
      RewriteRunHeader(writer, errors);
  runHeaderOffset = r.ControllerInfo.Offset;
  saved_ = ok;
  return ok;
}

void RawFileMsDeviceWriter::Dispose() {
  // Tested here as well because the base call below sets the flag; a second call would otherwise
  // release the subclass blocks again.
  if (disposed_) return;
  // Copied before the base closes the run header, as the paths of the subclass streams come from
  // it.
  const auto record = runHeader_.Record();
  RawFileBaseDeviceWriter::Dispose();
  const std::pair<std::shared_ptr<BufferInfo>*, std::string> own[] = {
      {&scanEventBufferInfo_, record.ScanEventsFile},
      {&trailerHeaderBufferInfo_, record.TrailerHeaderFile},
      {&tuneDataHeaderBufferInfo_, record.TuneDataHeaderFile},
      {&tuneDataBufferInfo_, record.TuneDataFile},
      {&scanHeaderBufferInfo_, record.SpectrumFile},
      {&trailerScanEventBufferInfo_, record.TrailerScanEventsFile},
      {&trailerExtraBufferInfo_, record.TrailerExtraFile}};
  ReleaseBlocks(own);
  if (peakDataBufferInfo_) {
    // The packets are the raw file itself: only the count is dropped.
    WriterHelper::DeleteTempFileOnlyIfNoReference(peakDataBufferInfo_, record.DataPktFile, false);
    peakDataBufferInfo_.reset();
  }
}

// ---- UV-type devices ---------------------------------------------------------------------------

RawFileUvDeviceWriter::RawFileUvDeviceWriter(const Platform::Guid& id,
                                             const FileIoStructs::VirtualControllerInfoStruct& controller,
                                             const std::string& rawFileName, std::int32_t fileRevision,
                                             DeviceErrors& errors)
    : RawFileBaseDeviceWriter(id, controller, rawFileName, fileRevision, errors) {
  if (errors.HasError()) return;
  // Unlike a mass spectrometer, these devices keep their packets in a temporary file, so that file
  // is held below together with the index stream.
  peakDataBufferInfo_ = Open(Names::MapNamePeakDataPostfix.data(), 0, errors);
  scanHeaderBufferInfo_ = Open(Names::MapNameUvScanIndexPostfix.data(),
                               static_cast<std::int32_t>(FileIoStructs::ScanIndex::UvScanIndexStruct::kSize), errors);
  const auto& r = runHeader_.Record();
  HoldStreams({&r.DataPktFile, &r.SpectrumFile});
}

bool RawFileUvDeviceWriter::Refresh() {
  if (!RawFileBaseDeviceWriter::Refresh()) return false;
  return peakDataBufferInfo_ && peakDataBufferInfo_->Refresh() && scanHeaderBufferInfo_ &&
         scanHeaderBufferInfo_->Refresh();
}

// The packets are copied first and so lie ahead of the run header, while dataOffset is stored as
// their position. The index follows the common sections, and the header is rewritten once its
// position is known.
bool RawFileUvDeviceWriter::Save(std::ostream& writer, DeviceErrors& errors, std::int64_t dataOffset,
                                 std::int64_t& runHeaderOffset) {
  if (!Refresh()) {
    errors.UpdateError(std::string("The device's shared state cannot be read."), -1);
    return false;
  }
  auto& r = runHeader_.Record();
  const std::int64_t spectra = r.LastSpectrum >= r.FirstSpectrum ? r.LastSpectrum - r.FirstSpectrum + 1 : 0;
  // Called for its effect on the writer: the packets must be appended at the end, wherever the
  // writer stood before.
  Position(writer);
  const bool ok = WriteTempFileData("Data Pkt", writer, errors, r.DataPktFile, -1) &&
                  SaveCommon(writer, errors, dataOffset) && ((r.SpectPos = Position(writer)), true) &&
                  WriteTempFileData("UV Spectrum", writer, errors, r.SpectrumFile,
                                    Limit(scanHeaderBufferInfo_.get(), spectra)) &&
                  RewriteRunHeader(writer, errors);
  writer.flush();
  writer.seekp(0, std::ios::end);
  runHeaderOffset = r.ControllerInfo.Offset;
  saved_ = ok;
  return ok;
}

void RawFileUvDeviceWriter::Dispose() {
  if (disposed_) return;
  const auto record = runHeader_.Record();
  RawFileBaseDeviceWriter::Dispose();
  // The packet file is released like the other streams, since its contents are in the raw file
  // after a successful save.
  const std::pair<std::shared_ptr<BufferInfo>*, std::string> own[] = {
      {&peakDataBufferInfo_, record.DataPktFile}, {&scanHeaderBufferInfo_, record.SpectrumFile}};
  ReleaseBlocks(own);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
