/*
 * Holds the loading, refreshing and disposal that devices have in common. BaseDataInitialization
 * picks one of three paths: streams of a file still being written, empty objects for an older
 * layout, or a view of a finished file parsed by Load. The run header comes first on each path,
 * because the status and error logs are built over it. Views are opened through the shared manager
 * and must be returned to it through CloseView. Dispose ends the device's use of its views, logs
 * and control blocks, and can be called repeatedly.
 */
#include "devices/model/DeviceBase.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "base/Exceptions.h"
#include "container/io/ReaderExtensionMethods.h"
#include "container/io/StreamHelper.h"
#include "container/io/WriterHelper.h"
#include "container/shared/FieldNames.h"
#include "container/support/Utilities.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Interfaces::IMemoryReader;

// The map name is built from the rawFileName parameter before that parameter is moved into
// rawFileName_. This holds because rawFileName_ is declared after dataFileMapName_ in the class,
// and declaration order decides initialisation order.
DeviceBase::DeviceBase(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                       const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName,
                       std::int32_t fileRevision, bool inAcquisition, bool oldRev)
    : manager_(std::move(manager)),
      deviceInfo_(deviceInfo),
      fileRevision_(fileRevision),
      dataFileMapName_(Utilities::BuildUniqueVirtualDeviceFileMapName(deviceInfo.VirtualDeviceType(),
                                                                      deviceInfo.VirtualDeviceIndex(),
                                                                      Utilities::MapName(rawFileName, ""))),
      loaderId_(loaderId),
      isInAcquisition_(inAcquisition),
      oldRev_(oldRev),
      rawFileName_(std::move(rawFileName)) {}

DeviceBase::~DeviceBase() = default;

std::string DeviceBase::DeviceTypeName(Facade::Constants::VirtualDeviceTypes type) {
  using Facade::Constants::VirtualDeviceTypes;
  switch (type) {
    case VirtualDeviceTypes::NoDevice:
      return "NoDevice";
    case VirtualDeviceTypes::MsDevice:
      return "MsDevice";
    case VirtualDeviceTypes::MsAnalogDevice:
      return "MsAnalogDevice";
    case VirtualDeviceTypes::AnalogDevice:
      return "AnalogDevice";
    case VirtualDeviceTypes::PdaDevice:
      return "PdaDevice";
    case VirtualDeviceTypes::UvDevice:
      return "UvDevice";
    case VirtualDeviceTypes::StatusDevice:
      return "StatusDevice";
  }
  // A value outside the named ones is reported by its number, so 42 gives "42".
  return std::to_string(static_cast<std::int32_t>(type));
}

Data::Exception DeviceBase::LoadingError(const StructWrappers::VirtualControllerInfo& entry,
                                         std::exception_ptr reason) {
  // The reason is rethrown only to read its message and is caught right here. A null reason leaves
  // the text empty, so the message ends after its line break.
  std::string text;
  try {
    if (reason) std::rethrow_exception(reason);
  } catch (const std::exception& failure) {
    text = failure.what();
  } catch (...) {
    text = "Unknown failure.";
  }
  return Data::Exception(fmt::format("Error Encountered while loading {0} at offset {1}.\n{2}",
                                     DeviceTypeName(entry.VirtualDeviceType()), entry.Offset(), text),
                         std::move(reason));
}

void DeviceBase::CheckDeviceOffset() {
  // Only a finished file of the current layout is checked; the other two modes do not read the
  // common part at this offset.
  if (isInAcquisition_ || oldRev_) return;
  // Measured through a whole view, so that the check leaves no error on the file's stream.
  auto whole = manager_->GetRandomAccessViewer(loaderId_, rawFileName_, false,
                                               Readers::DataFileAccessMode::OpenCreateRead);
  // A view that cannot be opened counts as length 0, so the offset is then tested against an empty
  // file.
  const std::int64_t length = whole ? whole->Length() : 0;
  CloseView(whole, *manager_);
  try {
    deviceInfo_.CheckOffsetWithin(length);
  } catch (const Data::ArgumentOutOfRangeException&) {
    // current_exception() must be taken inside this handler; it keeps the range failure as the
    // cause of the loading error.
    throw LoadingError(deviceInfo_, std::current_exception());
  }
}

void DeviceBase::BaseDataInitialization() {
  // Acquisition is tested first, so it wins if the older-layout flag is set as well.
  if (isInAcquisition_) {
    InAcquisitionInitializer();
    return;
  }
  if (oldRev_) {
    // Filled later by the conversion of the older layout; nothing of the file is read here.
    runHeader_ = std::make_shared<RunHeader>(manager_, loaderId_);
    instrumentId_ = std::make_shared<InstrumentId>(manager_, loaderId_);
    statusLog_ = std::make_shared<StatusLog>(runHeader_);
    errorLog_ = std::make_shared<ErrorLog>(runHeader_);
    return;
  }
  // The view starts at the device's offset, so Load begins at 0 and the stored end is relative to
  // the view. With a device at 5000 and 1200 bytes of common data, it is 1200, which is 6200 in
  // the file.
  rawDataViewer_ = OpenViewAt(deviceInfo_.Offset(), "device data");
  offsetOfTheEndOfDeviceCommonInfo_ = Load(rawDataViewer_, 0, fileRevision_);
  if (runHeader_->IsInAcquisition()) {
    // A finished file whose writer never cleared the flag.
    runHeader_->SetIsInAcquisition(false);
  }
}

void DeviceBase::InAcquisitionInitializer() {
  using FileIoStructs::FieldNames;
  // This flag can change later through SetInAcquisition and decides whether temporary files may go
  // on release. isInAcquisition_ keeps how the device was opened.
  inAcquisition_ = true;
  rawFileInformation_ =
      std::make_shared<StructWrappers::RawFileInfo>(manager_, loaderId_, rawFileName_, fileRevision_, true);
  // The run header must exist before the objects below, which take their stream file names from
  // it.
  runHeader_ = std::make_shared<RunHeader>(manager_, loaderId_, dataFileMapName_, fileRevision_);
  instrumentId_ = std::make_shared<InstrumentId>(manager_, loaderId_, runHeader_->InstIdFilename(), fileRevision_);
  statusLog_ = std::make_shared<StatusLog>(runHeader_, manager_, loaderId_, fileRevision_,
                                           runHeader_->StatusLogHeaderFilename(), runHeader_->StatusLogFilename());
  errorLog_ =
      std::make_shared<ErrorLog>(runHeader_, manager_, loaderId_, fileRevision_, runHeader_->ErrorLogFilename());
  // These blocks are opened once the objects they belong to exist. Dispose pairs each one again
  // with the temporary file name from the run header.
  instrumentIdBufferInfo_ = OpenBufferInfo(FieldNames::MapNameInsrumentIdPostfix);
  statusLogHeaderBufferInfo_ = OpenBufferInfo(FieldNames::MapNameStatusLogHeaderPostfix);
  statusLogBufferInfo_ = OpenBufferInfo(FieldNames::MapNameStatusLogEntryPostfix);
  errorLogBufferInfo_ = OpenBufferInfo(FieldNames::MapNameErrorLogEntryPostfix);
}

std::shared_ptr<Writers::BufferInfo> DeviceBase::OpenBufferInfo(std::string_view streamName) {
  auto block = std::make_shared<Writers::BufferInfo>(loaderId_, dataFileMapName_, std::string(streamName), false, 0);
  return Writers::WriterHelper::UpdateErrors(block, devErrors_);
}

void DeviceBase::ReleaseBufferInfo(std::shared_ptr<Writers::BufferInfo>& block, const std::string& tempFileName) {
  if (!block) return;
  try {
    // The last argument allows deletion only when the device is no longer marked as in
    // acquisition.
    Writers::WriterHelper::DeleteTempFileOnlyIfNoReference(block, tempFileName, !inAcquisition_);
    block->Dispose();
  } catch (...) {
    // Releasing never fails the disposal.
  }
  // Clearing the caller's pointer makes a second release of the same block do nothing.
  block.reset();
}

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> DeviceBase::OpenViewAt(std::int64_t position,
                                                                               const char* what) {
  if (position < 0) {
    throw Data::ArgumentOutOfRangeException(
        "offset", fmt::format("The {0} start at position {1}, outside the file.", what, position));
  }
  // Measured first, so that a position outside the file leaves no error on the file's stream.
  auto whole = manager_->GetRandomAccessViewer(loaderId_, rawFileName_, false,
                                               Readers::DataFileAccessMode::OpenCreateRead);
  // Here -1 means the length is unknown, which skips the range test. The second open below then
  // fails with the manager's own reason in the message.
  const std::int64_t length = whole ? whole->Length() : -1;
  CloseView(whole, *manager_);
  // Position 999 of a 1000-byte file passes, while 1000 is refused because no byte is left to read
  // there.
  if (length >= 0 && position >= length) {
    throw Data::ArgumentOutOfRangeException(
        "offset", fmt::format("The {0} start at position {1}, at or past the end of the file.", what, position));
  }
  auto view = manager_->GetRandomAccessViewer(loaderId_, rawFileName_, position, 0, false,
                                              Readers::DataFileAccessMode::OpenCreateRead);
  if (!view) {
    const std::string reason = manager_->GetErrors(Readers::StreamHelper::MappingKey(loaderId_, rawFileName_));
    throw Data::ArgumentOutOfRangeException(
        "offset", fmt::format("The {0} at position {1} cannot be read. {2}", what, position, reason));
  }
  // A view without a readable byte is closed here, since the throw hands it to no caller who could
  // do so.
  if (view->BytesAvailable(0) <= 0) {
    CloseView(view, *manager_);
    throw Data::ArgumentOutOfRangeException(
        "offset", fmt::format("The {0} start at position {1}, at or past the end of the file.", what, position));
  }
  return view;
}

// Everything is read into local objects and moved into the members at the end. If a part throws,
// the device keeps the run header, identity and logs it had.
std::int64_t DeviceBase::Load(const std::shared_ptr<const IMemoryReader>& reader, std::int64_t offset,
                              std::int32_t fileRevision) {
  if (!reader) throw Data::ArgumentNullException("reader");
  auto runHeader = std::make_shared<RunHeader>(manager_, loaderId_);
  auto instrumentId = std::make_shared<InstrumentId>(manager_, loaderId_);
  std::int64_t position = offset;
  // Takes an absolute position and returns the bytes consumed. The identity begins where the run
  // header ended, so their order must follow the file.
  auto loadHeaderAndIdentity = [&](const IMemoryReader& from, std::int64_t at) {
    std::int64_t p = at;
    p += runHeader->Load(from, p, fileRevision);
    p += instrumentId->Load(from, p, fileRevision);
    return p - at;
  };
  if (reader->PreferLargeReads()) {
    // The helper's result is taken as the new position, whereas the direct call below adds a byte
    // count. From offset 100 with 50 bytes consumed, both branches must arrive at 150.
    position = Utilities::LoadDataFromInternalMemoryArrayReader(loadHeaderAndIdentity, *reader, position,
                                                                CommonInfoBufferSize);
  } else {
    position += loadHeaderAndIdentity(*reader, position);
  }
  // Both logs are given the run header just loaded, not the one still held in runHeader_.
  auto statusLog = std::make_shared<StatusLog>(runHeader);
  position += statusLog->Load(reader, position, fileRevision);
  auto errorLog = std::make_shared<ErrorLog>(runHeader);
  position += errorLog->Load(*reader, position, fileRevision);
  runHeader_ = std::move(runHeader);
  instrumentId_ = std::move(instrumentId);
  statusLog_ = std::move(statusLog);
  errorLog_ = std::move(errorLog);
  return position - offset;
}

// Stops at the first part that fails, so the later parts are not refreshed against a header that
// moved on. A finished file, a disposed device or streams already marked complete return false
// without reading.
bool DeviceBase::RefreshViewOfFile() {
  if (!runHeader_ || !FollowsStreams()) return false;
  if (!runHeader_->RefreshViewOfFile()) return false;
  if (!instrumentId_ || !instrumentId_->RefreshViewOfFile()) return false;
  if (!statusLog_ || !statusLog_->RefreshViewOfFile()) return false;
  return errorLog_ && errorLog_->RefreshViewOfFile();
}

// Example: if the previous header counted 10 status records but the log has loaded 12,
// NumStatusLog becomes 12. A missing log leaves its count alone.
void DeviceBase::KeepCountsOfHeldRecords(FileIoStructs::RunHeaderStruct& previous) const {
  if (statusLog_) previous.NumStatusLog = statusLog_->LoadedRecords();
  if (errorLog_) previous.NumErrorLog = errorLog_->LoadedEntries();
}

std::vector<StructWrappers::Packets::SegmentData> DeviceBase::GetSegmentPeaks(std::int32_t scanNumber,
                                                                              bool includeReferenceAndExceptionData,
                                                                              std::int32_t& segmentCount,
                                                                              std::int32_t& peakCount) {
  // Both counts are cleared first, so they are 0 when there is no packet or when decoding throws.
  segmentCount = 0;
  peakCount = 0;
  const auto packet = GetPacket(scanNumber, includeReferenceAndExceptionData, -1,
                                StructWrappers::Packets::PacketFeatures::All);
  // A use count of 1 below means that no one else holds the packet, so its points can be moved
  // out. A packet with other owners is copied, because taking its points would empty it for them.
  if (!packet) return {};
  // A packet decoded for this call alone gives its points up instead of copying them.
  std::vector<StructWrappers::Packets::SegmentData> segments =
      packet.use_count() == 1 ? packet->TakeSegmentPeaks() : packet->SegmentPeaks();
  segmentCount = static_cast<std::int32_t>(segments.size());
  std::int64_t peaks = 0;
  for (const auto& segment : segments) peaks += static_cast<std::int64_t>(segment.DataPeaks().size());
  // The sum is kept in 64 bits and capped at the largest int32 value instead of wrapping. Two
  // segments with 3 and 5 peaks give a segment count of 2 and a peak count of 8.
  peakCount = static_cast<std::int32_t>(std::min<std::int64_t>(peaks, std::numeric_limits<std::int32_t>::max()));
  return segments;
}

void DeviceBase::CloseView(std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& view,
                           Readers::IViewCollectionManager& manager) {
  if (!view) return;
  // The id is copied out first, because the manager needs it after the view has been disposed and
  // released. The caller's pointer ends up null, so closing again does nothing.
  const std::string streamId = view->StreamId();
  view->Dispose();
  view.reset();
  manager.Close(streamId, false);
}

void DeviceBase::Dispose() {
  if (disposed_) return;
  // Set before any release, so a repeated call returns at once and FollowsStreams() answers false
  // from here on.
  disposed_ = true;
  // The view is closed only with a manager present, as CloseView has to return the stream to it.
  if (manager_) CloseView(rawDataViewer_, *manager_);
  if (instrumentId_) instrumentId_->Dispose();
  if (statusLog_) statusLog_->Dispose();
  if (errorLog_) errorLog_->Dispose();
  if (runHeader_) {
    // The header is disposed but not reset, since the releases below still ask it for the
    // temporary file names.
    runHeader_->Dispose();
    // Only a file in acquisition opens control blocks; a finished file's names are its
    // content, never removed here.
    ReleaseBufferInfo(instrumentIdBufferInfo_, runHeader_->InstIdFilename());
    ReleaseBufferInfo(statusLogHeaderBufferInfo_, runHeader_->StatusLogHeaderFilename());
    ReleaseBufferInfo(statusLogBufferInfo_, runHeader_->StatusLogFilename());
    ReleaseBufferInfo(errorLogBufferInfo_, runHeader_->ErrorLogFilename());
  }
  // Set only by the acquisition path in this class; on the other paths the pointer is null and
  // nothing happens.
  if (rawFileInformation_) rawFileInformation_->Dispose();
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
