/*
 * Carries what device writers have in common: it takes a controller slot in the raw file's shared
 * map, opens the run header, creates a temp file for each common stream and sets up the shared
 * blocks that count entries. The instrument id, the expected run time and the generic headers are
 * each accepted once, and together they switch the device to ready. Log entries are taken once the
 * status allows data; each goes to its stream first, then into the run header count, then into the
 * shared block's count. Errors stick in DevErrors: after the first one the write methods answer
 * false.
 */
#include "writer/devices/BaseDeviceWriter.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/TempFileHelper.h"
#include "container/io/WriterHelper.h"
#include "container/shared/BufferInfo.h"
#include "container/shared/FieldNames.h"
#include "container/shared/SharedMemHelper.h"
#include "container/support/TypeConverters.h"
#include "platform/Culture.h"
#include "writer/records/GenericHeaderExtension.h"
#include "writer/records/InstrumentIdExtension.h"
#include "writer/records/LogItemWriters.h"
#include "writer/records/RawFileInfoExtension.h"
#include "writer/records/RunHeaderExtension.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

using Facade::Constants::VirtualDeviceTypes;
using Names = FileIoStructs::FieldNames;

constexpr const char* InstIdRefusal =
    "Either the device writer is not ready or the instrument data has already been written to the file.";
constexpr const char* RunTimeRefusal =
    "Either the device writer is not ready or the expected run time has already been written to the file.";
constexpr const char* PackedStatusRefusal =
    "Either the device writer is not ready for acquiring data or the header must be written to the file before data "
    "entry can be written";
constexpr const char* NotReady = "Device is not ready for acquiring data.";
// Each mass spectrometer appends its packets at the end of the raw file through its own
// handle, so a second one would write over the first one's.
constexpr const char* OneMsDeviceOnly = "A raw file can hold the data of only one mass-spectrometer device.";

std::string SizeMismatch(std::int32_t header, std::size_t bytes) {
  return fmt::format("Header size:{0} and input data size:{1} not matching.", header, bytes);
}

// Sets a once-flag; true for the call that set it.
bool TakeOnce(std::int32_t& flag) {
  if (flag != 0) return false;
  flag = 1;
  return true;
}

}  // namespace

// Failures found here are recorded in DevErrors and end the constructor early, leaving the blocks
// and other later members unset. Code that goes on with the new object has to look at DevErrors
// first.
BaseDeviceWriter::BaseDeviceWriter(Data::Business::Device deviceType, std::int32_t deviceIndex,
                                   const std::string& fileName, std::int32_t fileRevision, bool creationFlag,
                                   std::int16_t runHeaderRevision, std::uint8_t dataDomain)
    : DeviceId(Platform::Guid::NewGuid()),
      DeviceType(deviceType),
      VirtualType(TypeConverters::ToVirtualDeviceType(deviceType)),
      RawFileName(fileName) {
  // Shared-memory names are built from the lower-cased path, so spellings of the file name that
  // differ in case lead to the same maps.
  const std::string lowerName = Platform::Culture::ToLowerInvariant(fileName);
  if (!TempFileHelper::StreamDataFolder(fileName)) {
    // The fallback folder is shared by every writer: what dead writers left there goes first.
    if (const std::string fallback = TempFileHelper::ExistingTempFileFolder(); !fallback.empty()) {
      TempFileHelper::RemoveAbandonedTempFiles(fallback, true);
    }
  }
  // Unnamed mutexes are enough for the logs, whose streams belong to this writer; they order its
  // own threads. The device table is shared through the raw file's map, so PublishDevice uses a
  // named mutex instead.
  noNamedErrorLogMutex_ = Utilities::CreateNoNameMutex();
  noNamedStatusLogMutex_ = Utilities::CreateNoNameMutex();
  InCreation = deviceIndex == -1;
  // Index 2 without the creation flag is read-only, index 2 with it is not, and a new device (-1)
  // is not read-only either way.
  readOnly_ = !InCreation && !creationFlag;
  rawFileInformationMapName_ = Utilities::MapName(lowerName, Names::MapNameRawFileInfoPostfix);
  // Refuses early, before a slot is used up. Two writers may both pass this test before either is
  // registered, so PublishDevice repeats it under the mutex.
  if (InCreation && creationFlag && VirtualType == VirtualDeviceTypes::MsDevice && HasMsController()) {
    DevErrors.UpdateError(std::string(OneMsDeviceOnly), -1);
    return;
  }
  const std::int32_t slot = InCreation ? RawFileInfoExtension::GetAvailableControllerIndex(
                                             DeviceId, rawFileInformationMapName_, DevErrors)
                                       : deviceIndex;
  registeredDeviceIndex_ = slot;
  if (slot < 0) {
    // The slot search may already have recorded a more precise reason, which is kept; the general
    // text fills in when there is none.
    if (!DevErrors.HasError()) DevErrors.UpdateError(std::string("No controller slot could be taken."), -1);
    return;
  }
  SlotTaken = true;
  FileRevision = fileRevision;
  // The name contains the slot, so it cannot be built earlier. The run header and all the blocks
  // below are opened under it.
  DataFileMapName =
      Utilities::BuildUniqueVirtualDeviceFileMapName(VirtualType, slot, Utilities::MapName(lowerName, ""));
  // A device that already has its index skips this, as its run header and streams must not be
  // created again.
  if (creationFlag && InCreation) {
    if (!InitializeRunHeader(runHeaderRevision, dataDomain)) return;
  }
  // The block size is 0 for now. For the status log it is set by WriteGenericHeader, since the
  // record size follows from the header's fields.
  instrumentIdBufferInfo_ = CreateBlock(Names::MapNameInsrumentIdPostfix, 0);
  statusLogHeaderBufferInfo_ = CreateBlock(Names::MapNameStatusLogHeaderPostfix, 0);
  statusLogBufferInfo_ = CreateBlock(Names::MapNameStatusLogEntryPostfix, 0);
  errorLogBufferInfo_ = CreateBlock(Names::MapNameErrorLogEntryPostfix, 0);
}

// Does not call Dispose: whoever owns the writer has to, as the channel receivers do in their
// destructors.
BaseDeviceWriter::~BaseDeviceWriter() = default;

bool BaseDeviceWriter::PublishDevice() {
  // The table entry is what makes a reader of the growing file look for the device, so it goes
  // in only after the run header naming every stream is published: a reader that met the entry
  // first read an empty run header, took the device for finished and never followed it.
  if (!DeviceRunHeader.Save(DevErrors)) return false;
  // One table entry per device; a second mass spectrometer would append its packets over the
  // first one's, so it is refused under the same mutex that registers devices.
  const bool added = WriterHelper::CritSec<bool>(
      [&](DeviceErrors& e) {
        if (VirtualType == VirtualDeviceTypes::MsDevice && HasMsController()) {
          e.UpdateError(std::string(OneMsDeviceOnly), -1);
          return false;
        }
        return RawFileInfoExtension::AddControllerInfo(DeviceId, VirtualType, registeredDeviceIndex_,
                                                       rawFileInformationMapName_, e);
      },
      DevErrors, std::string(Names::RawFileInfoMutexPrefix) + rawFileInformationMapName_, true);
  if (!added && !DevErrors.HasError()) DevErrors.UpdateError(std::string("The device could not be registered."), -1);
  return added;
}

// Looks through the device table in shared memory for an entry of type 0, the mass spectrometer.
// Errors go to a local object, so a map that cannot be opened answers false without putting this
// writer into its failed state.
bool BaseDeviceWriter::HasMsController() {
  DeviceErrors ignored;
  auto info = SharedMemHelper::CreateSharedBufferAccessor(DeviceId, rawFileInformationMapName_, 0, false, ignored);
  if (!info) return false;
  bool found = false;
  try {
    const std::int32_t n = info->ReadInt(RawFileInfoExtension::NumberOfVirtualControllersOffset);
    // Entries lie 16 bytes apart, so entry 3 starts 48 bytes after the table offset. The count
    // comes from shared memory, and MaxControllers keeps the loop inside the table if that count
    // is too large.
    for (std::int32_t i = 0; i < n && i < RawFileInfoExtension::MaxControllers; ++i) {
      if (info->ReadInt(RawFileInfoExtension::ControllerTableOffset + 16 * i) == 0) found = true;
    }
  } catch (const std::exception&) {
  }
  // Stands after the catch so that the view is closed even when a read has thrown.
  CloseSharedView(info);
  return found;
}

// The result is not null even when the block could not be made; that failure shows in DevErrors,
// where it does not replace an earlier error.
std::shared_ptr<BufferInfo> BaseDeviceWriter::CreateBlock(std::string_view name, std::int32_t blockSize) {
  auto block = std::make_shared<BufferInfo>(DeviceId, DataFileMapName, std::string(name), true, blockSize);
  if (block->HasError() && !DevErrors.HasError()) DevErrors.UpdateError(block->ErrorMessage(), -1);
  return block;
}

void BaseDeviceWriter::RecordException(const std::exception& error) { DevErrors.UpdateError(error); }

// `path` receives the name of the temp file. The callers here pass fields of the run header
// record, which is how the names get into the header that PublishDevice saves.
bool BaseDeviceWriter::CreateStream(DataStreamType stream, std::string_view name, std::string& path,
                                    bool writeInitialCount, bool resetPosition) {
  const std::string streamName = Utilities::BuildUniqueVirtualDeviceStreamTempFileName(VirtualType,
                                                                                        registeredDeviceIndex_) +
                                 std::string(name);
  TempFileHold hold;
  const bool created = TempFileHelper::CreateTempFile(RawFileName, DataStreamWriters[static_cast<std::size_t>(stream)],
                                                      path, streamName, writeInitialCount, resetPosition, &hold);
  // The hold is kept whether or not the file was created, and stays until ReleaseStreamHolds at
  // the end of Dispose.
  streamHolds_.push_back(std::move(hold));
  return created;
}

bool BaseDeviceWriter::InitializeRunHeader(std::int16_t runHeaderRevision, std::uint8_t dataDomain) {
  auto& record = DeviceRunHeader.Record();
  record.ControllerInfo.VirtualDeviceType = static_cast<std::int32_t>(VirtualType);
  record.ControllerInfo.VirtualDeviceIndex = registeredDeviceIndex_;
  if (!DeviceRunHeader.Open(DeviceId, DataFileMapName, true, DevErrors)) return false;
  // Must run before the streams are created, because CreateStream then fills the file names into
  // this same record.
  record.InitializeForWriting(runHeaderRevision, dataDomain);
  try {
    CreateStream(DataStreamType::InstrumentIdFile, Names::MapNameInsrumentIdPostfix, record.InstIDFile, false, false);
    CreateStream(DataStreamType::StatusLogHeaderFile, Names::MapNameStatusLogHeaderPostfix, record.StatusLogHeaderFile,
                 false, false);
    CreateStream(DataStreamType::StatusLogFile, Names::MapNameStatusLogEntryPostfix, record.StatusLogFile, true, true);
    CreateStream(DataStreamType::ErrorLogFile, Names::MapNameErrorLogEntryPostfix, record.ErrorLogFile, true, false);
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
  return true;
}

// True means refuse. An earlier error stays as it is, so the first cause is not hidden by `text`.
// A status that does not allow data records `text` as an error, which makes the refusal last:
// later calls find that error and stop.
bool BaseDeviceWriter::CannotAcquire(const char* text) {
  if (DevErrors.HasError()) return true;
  if (DeviceAcqStatus.CanDeviceAcquireData()) return false;
  DevErrors.UpdateError(std::string(text), -1);
  return true;
}

// Called at the end of each setup step, so the steps may come in any order and the last one makes
// the change. With the headers and the run time written, for example, it is the instrument id that
// turns the device ready.
void BaseDeviceWriter::UpdateReady() {
  if (writtenInstId_ == 1 && writtenExpectedRunTime_ == 1 &&
      WriterHelper::IsWrittenGenericHeaderDone(&WrittenGenericHeadersFlags) &&
      DeviceAcqStatus.IsDeviceSetup()) {
    DeviceAcqStatus.SetDeviceStatus(VirtualDeviceAcquireStatus::DeviceStatusReady);
  }
}

bool BaseDeviceWriter::WriteInstrumentInfo(const Data::Interfaces::IInstrumentDataAccess& instId) {
  if (DevErrors.HasError()) return false;
  // The status is tested first, so a call at the wrong time does not use up the flag. The flag is
  // taken before the write, so a failed save cannot be repeated on this writer.
  if (!DeviceAcqStatus.IsDeviceSetup() || !TakeOnce(writtenInstId_)) {
    DevErrors.UpdateError(std::string(InstIdRefusal), -1);
    return false;
  }
  auto* stream = Stream(DataStreamType::InstrumentIdFile);
  if (!stream || !InstrumentIdExtension::Save(instId, *stream, DevErrors)) return false;
  // Counted after the save succeeded, so the shared count does not announce a record that was not
  // written.
  instrumentIdBufferInfo_->IncrementNumElements();
  UpdateReady();
  return true;
}

// Shares its once-flag with the overload above: a device gets its instrument id through one of
// them, and a second call through either is refused.
bool BaseDeviceWriter::WriteInstrumentInfo(std::span<const std::uint8_t> packedInstId) {
  if (DevErrors.HasError()) return false;
  if (!DeviceAcqStatus.IsDeviceSetup() || !TakeOnce(writtenInstId_)) {
    DevErrors.UpdateError(std::string(InstIdRefusal), -1);
    return false;
  }
  auto* stream = Stream(DataStreamType::InstrumentIdFile);
  if (!stream || !InstrumentIdExtension::Save(packedInstId, *stream, DevErrors)) return false;
  instrumentIdBufferInfo_->IncrementNumElements();
  UpdateReady();
  return true;
}

bool BaseDeviceWriter::WriteInstExpectedRunTime(double runTime) {
  if (DevErrors.HasError()) return false;
  if (!DeviceAcqStatus.IsDeviceSetup() || !TakeOnce(writtenExpectedRunTime_)) {
    DevErrors.UpdateError(std::string(RunTimeRefusal), -1);
    return false;
  }
  if (!RunHeaderExtension::SaveExpectedRunime(*DeviceRunHeader.View(), runTime, DevErrors)) return false;
  // A run time of -1 leaves the value in the record alone, while 30.0 would replace it. The step
  // counts as done in both cases, so -1 also satisfies the ready check.
  if (runTime != -1.0) DeviceRunHeader.Record().ExpectedRunTime = runTime;
  UpdateReady();
  return true;
}

bool BaseDeviceWriter::WriteInstComments(const std::string& comment1, const std::string& comment2) {
  if (DevErrors.HasError()) return false;
  if (!DeviceAcqStatus.CanDeviceBeSetup() || !TakeOnce(writtenRunHeaderComments_)) {
    DevErrors.UpdateError(std::string(RunTimeRefusal), -1);
    return false;
  }
  // UpdateReady is not called after this, because the comments are not among its conditions; a
  // device can become ready without them.
  auto& record = DeviceRunHeader.Record();
  return RunHeaderExtension::SaveComment1AndComment2(*DeviceRunHeader.View(), comment1, comment2, record.Comment1,
                                                     record.Comment2, DevErrors);
}

// Saves a header definition and hands its layout back in `descriptors`, which later data entries
// are checked against. `descriptors` is emptied first and filled after the save, so a refused or
// failed call leaves it empty.
bool BaseDeviceWriter::WriteGenericHeader(const HeaderItems* headerItems, GenericHeaderWrittenFlag flag,
                                          DataStreamType stream, BufferInfo* headerBlock, BufferInfo* dataBlock,
                                          DataModel::DataDescriptors& descriptors, std::int32_t recordSizeExtra) {
  descriptors = DataModel::DataDescriptors();
  auto& written = WrittenGenericHeadersFlags[static_cast<std::size_t>(flag)];
  if (DevErrors.HasError()) return false;
  if (!DeviceAcqStatus.CanDeviceBeSetup() || !TakeOnce(written)) {
    DevErrors.UpdateError(std::string(ErrorMsgDeviceNotReadyOrHeaderDefSaved), -1);
    return false;
  }
  try {
    DataModel::DataDescriptors header = GenericHeaderExtension::ConvertHeaderItemsToGenericHeader(headerItems);
    auto* writer = Stream(stream);
    if (!writer || !GenericHeaderExtension::SaveGenericHeader(header, *writer, header.Count(), DevErrors)) return false;
    // A header without fields is saved and takes its flag like the others, but it counts no
    // element and sets no block size.
    if (header.Count() > 0) {
      headerBlock->IncrementNumElements();
      // The status log passes 4 extra bytes, the size of the float retention time stored with each
      // entry: fields of 40 bytes give a block size of 44.
      dataBlock->SetDataBlockSize(header.TotalDataSize() + recordSizeExtra);
    }
    descriptors = std::move(header);
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
  UpdateReady();
  return true;
}

bool BaseDeviceWriter::WriteStatusLogHeader(const HeaderItems& headerItems) {
  return WriteGenericHeader(&headerItems, GenericHeaderWrittenFlag::WrittenStatusLogHeader,
                            DataStreamType::StatusLogHeaderFile, statusLogHeaderBufferInfo_.get(),
                            statusLogBufferInfo_.get(), statusLogHeader_, 4);
}

bool BaseDeviceWriter::WriteStatusLog(float retentionTime, const std::vector<Data::DynamicValue>& values) {
  if (CannotAcquire(ErrorMsgDeviceNotReadyOrHeaderDefSaved)) return false;
  try {
    // The conversion follows the layout left by WriteStatusLogHeader. An exception from values
    // that do not fit it is recorded and answered with false.
    const std::vector<std::uint8_t> bytes = statusLogHeader_.ConvertDataEntryToByteArray(values);
    return WriteStatusLogBytes(retentionTime, bytes, !values.empty());
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
}

bool BaseDeviceWriter::WriteStatusLog(float retentionTime, std::span<const std::uint8_t> packedValues) {
  if (CannotAcquire(PackedStatusRefusal)) return false;
  // The bytes are taken as already laid out by the header; their total length is what gets
  // checked, not the single fields.
  return WriteStatusLogBytes(retentionTime, packedValues, !packedValues.empty());
}

bool BaseDeviceWriter::WriteStatusLogBytes(float retentionTime, std::span<const std::uint8_t> bytes, bool counted) {
  const std::int32_t size = statusLogHeader_.TotalDataSize();
  // Compared before the test for empty input: an empty entry is accepted without writing when the
  // header has no fields, but refused as a mismatch when the header asks for 40 bytes.
  if (static_cast<std::size_t>(size) != bytes.size()) {
    DevErrors.UpdateError(SizeMismatch(size, bytes.size()), -1);
    return false;
  }
  if (bytes.empty()) return true;
  const bool written = WriterHelper::CritSec(
      [&](DeviceErrors& e) {
        auto* stream = Stream(DataStreamType::StatusLogFile);
        if (!stream || !GenericDataItemExtension::SaveGenericDataItem(*stream, retentionTime, bytes, e)) return false;
        auto& count = DeviceRunHeader.Record().NumStatusLog;
        // fetch_add returns the former count, so adding 1 gives the number including this entry: 4
        // becomes 5. The entry is written before the count is published, so a failed write leaves
        // the count alone.
        const std::int32_t n = std::atomic_ref<std::int32_t>(count).fetch_add(1) + 1;
        return RunHeaderExtension::SaveNumStatusLog(*DeviceRunHeader.View(), n, e);
      },
      DevErrors, noNamedStatusLogMutex_);
  if (written && counted) statusLogBufferInfo_->IncrementNumElements();
  return written;
}

// Common path of both error-log forms: `write` puts the entry on the stream and runs while the
// error-log mutex is held, so entries from several threads do not mix. If it answers false,
// neither the run header count nor the block's count goes up.
bool BaseDeviceWriter::WriteErrorLogEntry(float retentionTime, const std::function<bool(std::ostream&)>& write) {
  (void)retentionTime;
  if (CannotAcquire(NotReady)) return false;
  const bool written = WriterHelper::CritSec(
      [&](DeviceErrors& e) {
        auto* stream = Stream(DataStreamType::ErrorLogFile);
        if (!stream || !write(*stream)) return false;
        auto& count = DeviceRunHeader.Record().NumErrorLog;
        const std::int32_t n = std::atomic_ref<std::int32_t>(count).fetch_add(1) + 1;
        return RunHeaderExtension::SaveNumErrorLog(*DeviceRunHeader.View(), n, e);
      },
      DevErrors, noNamedErrorLogMutex_);
  if (written) errorLogBufferInfo_->IncrementNumElements();
  return written;
}

bool BaseDeviceWriter::WriteErrorLog(float retentionTime, const std::string& errorLog) {
  return WriteErrorLogEntry(retentionTime, [&](std::ostream& stream) {
    return ErrorLogExtension::SaveErrorLogItem(stream, retentionTime, errorLog, DevErrors);
  });
}

bool BaseDeviceWriter::WriteBinaryErrorLog(float retentionTime, std::span<const std::uint8_t> packedLogMessage) {
  return WriteErrorLogEntry(retentionTime, [&](std::ostream& stream) {
    return ErrorLogExtension::SaveErrorLogItem(stream, retentionTime, packedLogMessage, DevErrors);
  });
}

// An exception becomes a warning so that Dispose can go on with the remaining blocks. The pointer
// is reset either way, and a block that is missing, as after an early end of the constructor, is
// skipped.
void BaseDeviceWriter::ReleaseBlock(std::shared_ptr<BufferInfo>& block, const std::string& tempFile,
                                    bool deletePermitted) {
  if (!block) return;
  // The streams are the device's data until the raw file holds them: only the stitcher that
  // copied them deletes them, so a device that ends before anyone followed it loses nothing.
  (void)deletePermitted;
  try {
    WriterHelper::DeleteTempFileOnlyIfNoReference(block, tempFile, false);
  } catch (const std::exception& error) {
    DevErrors.AppendWarning(error.what());
  }
  block.reset();
}

// Ends the device in a fixed order: acquisition flag, error state, streams, run header view,
// blocks, and the temp file holds last. A second call returns at once.
void BaseDeviceWriter::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Has to happen while the view is still open, since it tells those who read the shared header
  // that the device has stopped. A failure is dropped so that it does not enter the message built
  // below.
  if (auto* view = DeviceRunHeader.View()) {
    DeviceErrors ignored;
    RunHeaderExtension::SaveIsInAcquisition(*view, false, ignored);
  }
  DeviceRunHeader.Record().IsInAcquisition = false;
  // An earlier message is kept and the new text added on a line below it. With an error now set,
  // later write calls answer false instead of reaching closed streams.
  const std::string previous = DevErrors.ErrorMessage();
  DevErrors.UpdateError(previous.empty() ? std::string("Device writer has been disposed")
                                         : previous + "\n" + "Device writer has been disposed",
                        -1);
  // Flushed and closed before the blocks and holds on their files are released. Slots without a
  // stream, such as one whose creation failed, are passed over.
  for (auto& stream : DataStreamWriters) {
    if (!stream) continue;
    stream->flush();
    stream->close();
    stream.reset();
  }
  DeviceRunHeader.Close();
  // The record is still read after Close, because it holds the temp file names that ReleaseBlock
  // needs.
  const auto& record = DeviceRunHeader.Record();
  ReleaseBlock(instrumentIdBufferInfo_, record.InstIDFile);
  ReleaseBlock(statusLogHeaderBufferInfo_, record.StatusLogHeaderFile);
  ReleaseBlock(statusLogBufferInfo_, record.StatusLogFile);
  ReleaseBlock(errorLogBufferInfo_, record.ErrorLogFile);
  ReleaseStreamHolds();
}

// Comes last in Dispose, so the temp files stay held until their streams are closed and their
// blocks released.
void BaseDeviceWriter::ReleaseStreamHolds() noexcept { streamHolds_.clear(); }

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
