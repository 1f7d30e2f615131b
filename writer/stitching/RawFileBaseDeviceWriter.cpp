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
constexpr std::size_t ChunkSize = 81920;

}  // namespace

RawFileBaseDeviceWriter::RawFileBaseDeviceWriter(const Platform::Guid& id,
                                                 const FileIoStructs::VirtualControllerInfoStruct& controller,
                                                 const std::string& rawFileName, std::int32_t fileRevision,
                                                 DeviceErrors& errors)
    : _id(id) {
  (void)fileRevision;
  const auto type = static_cast<VirtualDeviceTypes>(controller.VirtualDeviceType);
  errors.AppendInformataion(
      fmt::format("Start: RawFileBaseDeviceWriter {0} {1}", controller.VirtualDeviceType, controller.VirtualDeviceIndex));
  DataFileMapName = Utilities::BuildUniqueVirtualDeviceFileMapName(
      type, controller.VirtualDeviceIndex, Utilities::MapName(Platform::Culture::ToLowerInvariant(rawFileName), ""));
  if (!_runHeader.Open(id, DataFileMapName, false, errors) || !_runHeader.Refresh()) {
    if (!errors.HasError()) errors.UpdateError(std::string("The device's shared run header cannot be read."), -1);
    return;
  }
  _instrumentIdBufferInfo = Open(Names::MapNameInsrumentIdPostfix.data(), 0, errors);
  _statusLogHeaderBufferInfo = Open(Names::MapNameStatusLogHeaderPostfix.data(), 0, errors);
  _statusLogBufferInfo = Open(Names::MapNameStatusLogEntryPostfix.data(), 0, errors);
  _errorLogBufferInfo = Open(Names::MapNameErrorLogEntryPostfix.data(), 0, errors);
}

RawFileBaseDeviceWriter::~RawFileBaseDeviceWriter() { RawFileBaseDeviceWriter::Dispose(); }

std::shared_ptr<BufferInfo> RawFileBaseDeviceWriter::Open(const char* name, std::int32_t blockSize,
                                                          DeviceErrors& errors) {
  auto block = std::make_shared<BufferInfo>(_id, DataFileMapName, std::string(name), false, blockSize);
  errors.AppendInformataion(fmt::format("{0} has error: {1}", name, block->HasError() ? "True" : "False"));
  if (block->HasError() && !errors.HasError()) errors.UpdateError(block->ErrorMessage(), -1);
  return block;
}

bool RawFileBaseDeviceWriter::Refresh() {
  if (!_runHeader.Refresh()) return false;
  for (auto* block : BaseBlocks()) {
    if (!*block || !(*block)->Refresh()) return false;
  }
  return true;
}

std::vector<std::shared_ptr<BufferInfo>*> RawFileBaseDeviceWriter::BaseBlocks() {
  return {&_instrumentIdBufferInfo, &_statusLogHeaderBufferInfo, &_statusLogBufferInfo, &_errorLogBufferInfo};
}

std::int64_t RawFileBaseDeviceWriter::Position(std::ostream& writer) {
  writer.flush();
  writer.seekp(0, std::ios::end);
  const auto position = static_cast<std::int64_t>(writer.tellp());
  if (!writer || position < 0) throw Data::IOException("Cannot find the end of the raw file.");
  return position;
}

std::int64_t RawFileBaseDeviceWriter::Limit(const BufferInfo* block, std::int64_t count) {
  const std::int64_t size = block ? block->Local().Size : 0;
  return std::max<std::int64_t>(size, 0) * std::max<std::int64_t>(count, 0);
}

bool RawFileBaseDeviceWriter::WriteTempFileData(const std::string& name, std::ostream& writer, DeviceErrors& errors,
                                                const std::string& path, std::int64_t limit) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
    throw Data::FileNotFoundException(name + ": " + path);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Data::FileNotFoundException(name + ": " + path);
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
    if (in.gcount() != n) throw Data::IOException(name + ": the temporary file ended early: " + path);
    writer.write(buffer.data(), n);
    toCopy -= n;
  }
  writer.flush();
  if (!writer) throw Data::IOException("Cannot write the section " + name + " to the raw file.");
  return true;
}

bool RawFileBaseDeviceWriter::SaveCommon(std::ostream& writer, DeviceErrors& errors, std::int64_t packetPos) {
  auto& r = _runHeader.Record();
  r.PacketPos = packetPos;
  r.ControllerInfo.Offset = Position(writer);
  r.RunHeaderPos = r.ControllerInfo.Offset;
  if (!RunHeaderExtension::SaveToRawFile(_runHeader.Bytes(), writer, errors)) return false;
  if (!WriteTempFileData("Instrument ID", writer, errors, r.InstIDFile, -1)) return false;
  if (!WriteTempFileData("Status Log Header", writer, errors, r.StatusLogHeaderFile, -1)) return false;
  r.StatusLogPos = Position(writer);
  if (!WriteTempFileData("Status Log", writer, errors, r.StatusLogFile,
                         Limit(_statusLogBufferInfo.get(), r.NumStatusLog))) {
    return false;
  }
  r.ErrorLogPos = Position(writer);
  return WriteTempFileData("Error Log", writer, errors, r.ErrorLogFile, -1);
}

bool RawFileBaseDeviceWriter::RewriteRunHeader(std::ostream& writer, DeviceErrors& errors) {
  writer.flush();
  writer.seekp(_runHeader.Record().ControllerInfo.Offset);
  const bool ok = RunHeaderExtension::SaveToRawFile(_runHeader.Bytes(), writer, errors);
  writer.seekp(0, std::ios::end);
  return ok;
}

void RawFileBaseDeviceWriter::ReleaseBlocks(std::span<const std::pair<std::shared_ptr<BufferInfo>*, std::string>> blocks) {
  for (const auto& [block, file] : blocks) {
    if (!*block) continue;
    try {
      WriterHelper::DeleteTempFileOnlyIfNoReference(*block, file, _saved);
    } catch (const std::exception&) {
    }
    block->reset();
  }
}

void RawFileBaseDeviceWriter::Dispose() {
  if (_disposed) return;
  _disposed = true;
  const auto record = _runHeader.Record();
  _runHeader.Close();
  const std::pair<std::shared_ptr<BufferInfo>*, std::string> base[] = {
      {&_instrumentIdBufferInfo, record.InstIDFile},
      {&_statusLogHeaderBufferInfo, record.StatusLogHeaderFile},
      {&_statusLogBufferInfo, record.StatusLogFile},
      {&_errorLogBufferInfo, record.ErrorLogFile}};
  ReleaseBlocks(base);
}

// ---- Mass spectrometer -------------------------------------------------------------------------

RawFileMsDeviceWriter::RawFileMsDeviceWriter(const Platform::Guid& id,
                                             const FileIoStructs::VirtualControllerInfoStruct& controller,
                                             const std::string& rawFileName, std::int32_t fileRevision,
                                             DeviceErrors& errors)
    : RawFileBaseDeviceWriter(id, controller, rawFileName, fileRevision, errors) {
  if (errors.HasError()) return;
  _scanEventBufferInfo = Open(Names::MapNameMsScanEventsPostfix.data(), -1, errors);
  _trailerHeaderBufferInfo = Open(Names::MapNameTrailerHeaderPostfix.data(), 0, errors);
  _tuneDataHeaderBufferInfo = Open(Names::MapNameTuneDataHeaderPostfix.data(), 0, errors);
  _tuneDataBufferInfo = Open(Names::MapNameTuneDataPostfix.data(), 0, errors);
  _peakDataBufferInfo = Open(Names::MapNamePeakDataPostfix.data(), 0, errors);
  _scanHeaderBufferInfo = Open(Names::MapNameScanHeaderPostfix.data(),
                               static_cast<std::int32_t>(FileIoStructs::ScanIndex::ScanIndexStruct::kSize), errors);
  _trailerScanEventBufferInfo = Open(Names::MapNameTrailerScanEventPostfix.data(), -1, errors);
  _trailerExtraBufferInfo = Open(Names::MapNameTrailerExtraPostfix.data(), 0, errors);
}

bool RawFileMsDeviceWriter::Refresh() {
  if (!RawFileBaseDeviceWriter::Refresh()) return false;
  for (auto* block : {&_scanEventBufferInfo, &_trailerHeaderBufferInfo, &_tuneDataHeaderBufferInfo,
                      &_tuneDataBufferInfo, &_peakDataBufferInfo, &_scanHeaderBufferInfo,
                      &_trailerScanEventBufferInfo, &_trailerExtraBufferInfo}) {
    if (!*block || !(*block)->Refresh()) return false;
  }
  return true;
}

bool RawFileMsDeviceWriter::Save(std::ostream& writer, DeviceErrors& errors, std::int64_t dataOffset,
                                 std::int64_t& runHeaderOffset) {
  if (!Refresh()) {
    errors.UpdateError(std::string("The mass-spectrometer device's shared state cannot be read."), -1);
    return false;
  }
  auto& r = _runHeader.Record();
  const std::int64_t spectra = r.LastSpectrum >= r.FirstSpectrum ? r.LastSpectrum - r.FirstSpectrum + 1 : 0;
  const bool ok =
      SaveCommon(writer, errors, dataOffset) &&
      WriteTempFileData("Scan Events", writer, errors, r.ScanEventsFile, -1) &&
      WriteTempFileData("Trailer Header", writer, errors, r.TrailerHeaderFile, -1) &&
      WriteTempFileData("Tune Data Header", writer, errors, r.TuneDataHeaderFile, -1) &&
      WriteTempFileData("Tune Data", writer, errors, r.TuneDataFile, Limit(_tuneDataBufferInfo.get(), r.NumTuneData)) &&
      ((r.SpectPos = Position(writer)), true) &&
      WriteTempFileData("Spectrum Data", writer, errors, r.SpectrumFile,
                        static_cast<std::int64_t>(FileIoStructs::ScanIndex::ScanIndexStruct::kSize) * spectra) &&
      ((r.TrailerScanEventsPos = Position(writer)), true) &&
      WriteTempFileData("Trailer Scan Events", writer, errors, r.TrailerScanEventsFile, -1) &&
      ((r.TrailerExtraPos = Position(writer)), true) &&
      WriteTempFileData("Trailer Extra", writer, errors, r.TrailerExtraFile,
                        Limit(_trailerExtraBufferInfo.get(), r.NumTrailerExtra)) &&
      RewriteRunHeader(writer, errors);
  runHeaderOffset = r.ControllerInfo.Offset;
  _saved = ok;
  return ok;
}

void RawFileMsDeviceWriter::Dispose() {
  if (_disposed) return;
  const auto record = _runHeader.Record();
  RawFileBaseDeviceWriter::Dispose();
  const std::pair<std::shared_ptr<BufferInfo>*, std::string> own[] = {
      {&_scanEventBufferInfo, record.ScanEventsFile},       {&_trailerHeaderBufferInfo, record.TrailerHeaderFile},
      {&_tuneDataHeaderBufferInfo, record.TuneDataHeaderFile}, {&_tuneDataBufferInfo, record.TuneDataFile},
      {&_scanHeaderBufferInfo, record.SpectrumFile},        {&_trailerScanEventBufferInfo, record.TrailerScanEventsFile},
      {&_trailerExtraBufferInfo, record.TrailerExtraFile}};
  ReleaseBlocks(own);
  if (_peakDataBufferInfo) {
    // The packets are the raw file itself: only the count is dropped.
    WriterHelper::DeleteTempFileOnlyIfNoReference(_peakDataBufferInfo, record.DataPktFile, false);
    _peakDataBufferInfo.reset();
  }
}

// ---- UV-type devices ---------------------------------------------------------------------------

RawFileUvDeviceWriter::RawFileUvDeviceWriter(const Platform::Guid& id,
                                             const FileIoStructs::VirtualControllerInfoStruct& controller,
                                             const std::string& rawFileName, std::int32_t fileRevision,
                                             DeviceErrors& errors)
    : RawFileBaseDeviceWriter(id, controller, rawFileName, fileRevision, errors) {
  if (errors.HasError()) return;
  _peakDataBufferInfo = Open(Names::MapNamePeakDataPostfix.data(), 0, errors);
  _scanHeaderBufferInfo = Open(Names::MapNameUvScanIndexPostfix.data(),
                               static_cast<std::int32_t>(FileIoStructs::ScanIndex::UvScanIndexStruct::kSize), errors);
}

bool RawFileUvDeviceWriter::Refresh() {
  if (!RawFileBaseDeviceWriter::Refresh()) return false;
  return _peakDataBufferInfo && _peakDataBufferInfo->Refresh() && _scanHeaderBufferInfo &&
         _scanHeaderBufferInfo->Refresh();
}

bool RawFileUvDeviceWriter::Save(std::ostream& writer, DeviceErrors& errors, std::int64_t dataOffset,
                                 std::int64_t& runHeaderOffset) {
  if (!Refresh()) {
    errors.UpdateError(std::string("The device's shared state cannot be read."), -1);
    return false;
  }
  auto& r = _runHeader.Record();
  const std::int64_t spectra = r.LastSpectrum >= r.FirstSpectrum ? r.LastSpectrum - r.FirstSpectrum + 1 : 0;
  Position(writer);
  const bool ok = WriteTempFileData("Data Pkt", writer, errors, r.DataPktFile, -1) &&
                  SaveCommon(writer, errors, dataOffset) && ((r.SpectPos = Position(writer)), true) &&
                  WriteTempFileData("UV Spectrum", writer, errors, r.SpectrumFile,
                                    Limit(_scanHeaderBufferInfo.get(), spectra)) &&
                  RewriteRunHeader(writer, errors);
  writer.flush();
  writer.seekp(0, std::ios::end);
  runHeaderOffset = r.ControllerInfo.Offset;
  _saved = ok;
  return ok;
}

void RawFileUvDeviceWriter::Dispose() {
  if (_disposed) return;
  const auto record = _runHeader.Record();
  RawFileBaseDeviceWriter::Dispose();
  const std::pair<std::shared_ptr<BufferInfo>*, std::string> own[] = {
      {&_peakDataBufferInfo, record.DataPktFile}, {&_scanHeaderBufferInfo, record.SpectrumFile}};
  ReleaseBlocks(own);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
