/*
 * Opens a raw file, reads its header and records, and builds its device list. Open waits for the
 * writer's mutex, maps the file and calls LoadRawFile, which tells apart the older layout, a
 * finished file and one still in acquisition. For the last, RefreshAcquisition renews the devices
 * while follow_ is Acquiring and moves it to WriterGone or Ended; after Ended,
 * TakeOverFinishedFile exchanges the followed state for that of a loader of the finished file.
 * Most loading problems go into errors_, so check that after Open. Separate locks guard the device
 * list, the use count and the audit state.
 */
#include "devices/loading/LoaderBase.h"

#include <fmt/format.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "base/Exceptions.h"
#include "container/file/AutoSamplerConfig.h"
#include "container/file/RawFileInfo.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/ReaderExtensionMethods.h"
#include "container/io/StreamHelper.h"
#include "container/support/IRealTimeAccess.h"
#include "container/support/Utilities.h"
#include "data/core/BusinessExceptions.h"
#include "devices/model/DeviceBase.h"
#include "devices/model/DeviceFactory.h"
#include "methods/instrument/Method.h"
#include "methods/sequence/SequenceRow.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

using Facade::Interfaces::IMemoryReader;

namespace {
constexpr const char* kNeverCompleted =
    "The file was being created by someone (who failed to release a mutex lock for writing the file) and was never "
    "completed.";
}  // namespace

LoaderBase::LoaderBase(std::string fileName) : id_(Platform::Guid::NewGuid()), rawFileName_(std::move(fileName)) {}

LoaderBase::~LoaderBase() = default;

std::int32_t LoaderBase::CheckForValidVersion(const std::string& fileKind) {
  return StructWrappers::FileHeaderExtension::CheckForValidVersion(header_, fileKind, errors_);
}

bool LoaderBase::ValidCrc(const IMemoryReader& reader) const { return header_.ValidCrc(reader); }

// Returns a copy of the list, made under the lock, so a caller can walk it while RefreshDevices
// resizes the original. The containers themselves are shared.
std::vector<std::shared_ptr<DataModel::DeviceContainer>> LoaderBase::Devices() const {
  std::lock_guard<std::mutex> guard(devicesLock_);
  return devices_;
}

std::int32_t LoaderBase::AddUse() {
  std::lock_guard<std::mutex> guard(useLock_);
  return ++useCount_;
}

// Returns the count after the change. Reaching 0 releases nothing here; the caller must act on the
// number.
std::int32_t LoaderBase::RemoveUse() {
  std::lock_guard<std::mutex> guard(useLock_);
  return --useCount_;
}

// Damage is asked for on each call, so bytes cut after the file was opened still show up. When
// both texts exist, the damage follows the recorded errors on a new line.
std::string LoaderBase::ErrorMessage() const {
  std::string message = errors_.ErrorMessage();
  const std::string damage = DamageMessage();
  if (damage.empty()) return message;
  return message.empty() ? damage : message + "\n" + damage;
}

void LoaderBase::Open(LoaderSettings settings) {
  settings_ = std::move(settings);
  manager_ = settings_.manager;
  dataFileMapName_ = settings_.dataFileMapName;
  const std::string& name = rawFileName_;
  errors_.AppendInformataion("Creating mutex for: " + name);
  bool abandoned = false;
  // Held only to wait out a writer's save: a reader that dies here leaves the file as it was,
  // so its hold leaves no mark for the next holder to distrust.
  Utilities::Mutex mutex = Utilities::CreateNamedMutexAndWait(name, true, &errors_, &abandoned, false);
  // A writer that died holding the mutex failed to release it as surely as one that holds it
  // still: its file is checked the same way (never completed, or completed and sound).
  const bool mutexLock = mutex == nullptr || abandoned;
  // A missing mutex is a warning and not a refusal: loading goes on, with mutexLock asking for the
  // extra checks.
  if (!mutex) errors_.AppendWarning("Null mutex for: " + name);
  errors_.AppendInformataion("Created mutex for: " + name);
  // Holds an exception meant for the caller until isOpen_ has been settled and the mutex released.
  std::exception_ptr handOver;
  try {
    // Checked inside the try, so a blank name ends as an entry in errors_ and not as an exception
    // from Open.
    if (Platform::IsBlank(name)) throw Data::ArgumentException("File path is empty or null!");
    headerFileMapName_.clear();
    streamId_ = StreamHelper::ConstructStreamId(id_, settings_.streamName);
    randViewer_ = manager_->GetRandomAccessViewer(id_, settings_.openName, false, settings_.accessMode);
    LoadRawFile(randViewer_, mutexLock);
  } catch (const Data::Business::NewerFileFormatException& newer) {
    errors_.UpdateError(newer.Message(), 5);
  } catch (const Data::NotSupportedException& refused) {
    if (settings_.refuseAcquisition) {
      handOver = std::current_exception();
    } else {
      errors_.UpdateError(fmt::format("Encountered problems while trying to read '{0}' as a Raw File!{1}{2}", name,
                                      "\n", Utilities::ToMessageAndCompleteStacktrace(refused)),
                          -1);
    }
  } catch (const std::exception& failure) {
    errors_.UpdateError(fmt::format("Encountered problems while trying to read '{0}' as a Raw File!{1}{2}", name, "\n",
                            Utilities::ToMessageAndCompleteStacktrace(failure)),
                -1);
  }
  try {
    // Runs after a failed load too, so the manager's messages for this stream are gathered either
    // way. The viewer is null here if mapping failed or a file in acquisition was refused.
    if (manager_ && randViewer_) {
      const std::string stream = randViewer_->StreamId();
      const std::string errors = manager_->GetErrors(stream);
      errors_.AppendError(errors);
      isOpen_ = manager_->IsOpen(stream);
    } else {
      isOpen_ = false;
    }
  } catch (const std::exception&) {
    errors_.AppendWarning("Did not complete open: " + name);
    isOpen_ = false;
  }
  if (mutex) {
    errors_.AppendInformataion("Release mutex for: " + name);
    try {
      // A failure to release is dropped so that Close below still runs and the outcome of loading
      // stands.
      mutex->Release();
    } catch (const std::exception&) {
    }
    errors_.AppendInformataion("Close mutex for: " + name);
    mutex->Close();
  }
  if (handOver) std::rethrow_exception(handOver);
}

void LoaderBase::LoadRawFile(const std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>& reader, bool mutexLock) {
  if (!reader) {
    if (!Platform::IsBlank(errors_.ErrorMessage())) errors_.AppendError("\n");
    const std::string errors = manager_->GetErrors(
        settings_.errorsByStreamId ? streamId_ : StreamHelper::MappingKey(id_, settings_.openName));
    errors_.AppendError(fmt::format("{0} {1}", errors, rawFileName_));
    return;
  }
  std::int64_t offset = 0;
  offset += header_.Load(*reader, 0, 0);
  fileRevision_ = CheckForValidVersion("Raw");
  // Revision 24 goes to the converter and 25 is the first one read here. The older path returns
  // before the mutex, checksum and acquisition checks below.
  if (fileRevision_ < 25) {
    DecodeLegacyFile(*reader, offset);
    ReportInformationDamage();
    return;
  }
  // Must come first: it fills rawFileInfo_, which the next steps read, and returns the offset
  // where an embedded method starts.
  offset = ReadMetaData(*reader, offset);
  ReportInformationDamage();
  if (rawFileInfo_->HasExpMethod()) {
    method_ = LoadRawFileObjectExt<StructWrappers::Method>(*reader, fileRevision_, offset);
  }
  const bool inAcquisition = rawFileInfo_->IsInAcquisition();
  // The refusals in this block return before InitialDeviceLists, so the file keeps its records but
  // has no devices.
  if (mutexLock) {
    if (inAcquisition) {
      errors_.AppendError(kNeverCompleted);
      return;
    }
    if (!ValidCrc(*reader)) {
      errors_.AppendError(
          "The file has a \u201cMutex lock\u201d, but it has completed acquisition and has an invalid checksum.");
      return;
    }
    errors_.AppendInformataion(
        "The file has a \u201cMutex lock\u201d on it\u2019s header, but: has completed acquisition and has a valid "
        "checksum.");
  }
  if (!inAcquisition) {
    if (!ValidCrc(*reader)) {
      errors_.AppendError(fmt::format("CRC failed [file revision #: {0}]", fileRevision_));
      throw Data::Exception(errors_.ErrorMessage());
    }
    InitialDeviceLists();
    // Set once the list is built, as AuditTrailInfo then reads the trail by way of the last
    // device.
    auditSource_ = AuditSource::Devices;
    return;
  }
  if (settings_.refuseAcquisition) {
    // Resets randViewer_, which Open passed in as the reader, so nothing may read the file after
    // this. Open then finds no viewer, marks the file as not open and throws the exception on.
    DisposeDevicesAndViews();
    throw Data::NotSupportedException("The random-access loader does not read a raw file in acquisition.");
  }
  // The writer holds the information of a file it acquires for as long as it lives. When no
  // writer holds it any more (whoever else still does), the writer died between two saves,
  // leaving a file that still reads as in acquisition but will never grow nor be finished.
  if (!MemoryMappedFileHelper::SharedMapHasWriter(rawFileInfo_->DataFileMapName())) {
    errors_.AppendError(kNeverCompleted);
    follow_ = Follow::WriterGone;
    return;
  }
  // The result can be ignored: a device that could not be refreshed leaves follow_ as it is, and a
  // later call tries again.
  RefreshAcquisition();
}

void LoaderBase::ReportInformationDamage() {
  // The raw-file information keeps reading past a field it cannot take (an impossible
  // acquisition date reads as the earliest file time); the file says so, so that no caller
  // takes the stand-in for what was stored.
  const auto info = std::dynamic_pointer_cast<StructWrappers::RawFileInfo>(rawFileInfo_);
  if (info && info->HasError()) errors_.AppendError(info->ErrorMessage());
}

// True means there is at least one device and every device was refreshed. With three devices and
// one failure it returns false, though two are up to date. False also covers an ended acquisition
// and a lost writer, which follow_ tells apart.
bool LoaderBase::RefreshAcquisition() noexcept {
  try {
    if (follow_ != Follow::Acquiring) return false;
    auto info = std::dynamic_pointer_cast<StructWrappers::RawFileInfo>(rawFileInfo_);
    if (!info || !info->IsInAcquisition()) return false;
    if (!info->RefreshViewOfFile()) return false;
    // Asked before the devices are read, so that a writer found gone has published all it
    // ever will by then, and the devices show it.
    bool writerGone = info->IsInAcquisition() && !MemoryMappedFileHelper::SharedMapHasWriter(info->DataFileMapName());
    if (writerGone) {
      // A writer finishes the file before it lets go of the information, so one that finished
      // and went since it was read has left it saying so.
      writerGone = !info->RefreshViewOfFile() || info->IsInAcquisition();
    }
    if (!info->IsInAcquisition()) {
      // The devices' shared state stops where the writer left it, which may be before the
      // last records it wrote: the finished file holds them all.
      follow_ = Follow::Ended;
      return false;
    }
    std::int32_t failures = 0;
    const std::int32_t count = CreateInAcquisitionDeviceList(failures);
    if (writerGone) {
      errors_.AppendError(kNeverCompleted);
      follow_ = Follow::WriterGone;
      return false;
    }
    return count > 0 && failures == 0;
  } catch (...) {
    return false;
  }
}

void LoaderBase::TakeOverFinishedFile(std::unique_ptr<LoaderBase> finished) {
  if (follow_ != Follow::Ended) return;
  // Moved on before the finished loader is looked at, so the exchange is tried once, even if that
  // loader is null or has errors.
  follow_ = Follow::Finished;
  if (!finished) return;
  const auto finishedInfo = finished->rawFileInfo_;
  if (finished->HasError() || !finishedInfo || finishedInfo->IsInAcquisition()) {
    // The view stays what the acquisition published; the error says why it is not the file's.
    errors_.AppendError(finished->HasError() ? finished->ErrorMessage()
                                             : "The finished file " + rawFileName_ + " still reads as in acquisition.");
    finished->Dispose();
    return;
  }
  // Swapped and not copied, so the old viewer, ids and devices end up together in `finished` and
  // are released with it. The ids must go with the viewer, because streams are opened and closed
  // by them. errors_ stays, keeping earlier messages.
  std::swap(randViewer_, finished->randViewer_);
  std::swap(id_, finished->id_);
  std::swap(streamId_, finished->streamId_);
  std::swap(fileRevision_, finished->fileRevision_);
  std::swap(isOpen_, finished->isOpen_);
  std::swap(header_, finished->header_);
  std::swap(autoSampler_, finished->autoSampler_);
  std::swap(method_, finished->method_);
  std::swap(sequence_, finished->sequence_);
  std::swap(rawFileInfo_, finished->rawFileInfo_);
  {
    std::scoped_lock guard(devicesLock_, finished->devicesLock_);
    std::swap(devices_, finished->devices_);
  }
  {
    std::scoped_lock guard(auditLock_, finished->auditLock_);
    std::swap(legacyDecoder_, finished->legacyDecoder_);
    std::swap(auditSource_, finished->auditSource_);
    std::swap(auditTrail_, finished->auditTrail_);
  }
  // `finished` now holds the followed state; disposing of it then lets its devices give back
  // their temporary streams, the acquisition being over.
  retired_ = std::move(finished);
  // Counted up last, once the new state is in place; a caller that kept the old number can tell
  // that the view was exchanged.
  ++viewGeneration_;
}

std::int32_t LoaderBase::CreateInAcquisitionDeviceList(std::int32_t& failures) {
  failures = 0;
  const auto count = static_cast<std::int32_t>(rawFileInfo_->VirtualControllers().size());
  if (count == 0) {
    std::lock_guard<std::mutex> guard(devicesLock_);
    devices_.clear();
    return 0;
  }
  RefreshDevices(count);
  const auto devices = Devices();
  // char and not bool, because vector<bool> packs its flags into shared bytes, which parallel
  // writes would corrupt.
  std::vector<char> refreshed(devices.size(), 0);
  // Each iteration touches only its own container and result.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(std::size_t{0}, devices.size(), [&](std::size_t i) {
      try {
        // FullDevice raises a kept initialisation failure again, so a device that failed once
        // counts as failed in later refreshes too. An empty slot also counts as failed, since no
        // device comes back.
        const auto device = std::dynamic_pointer_cast<Facade::Interfaces::IRealTimeAccess>(
            devices[i] ? devices[i]->FullDevice() : nullptr);
        refreshed[i] = device && device->RefreshViewOfFile() ? 1 : 0;
      } catch (...) {
        // Caught per device; an exception leaving the body would cancel the rest of the loop.
        refreshed[i] = 0;
      }
    });
  });
  for (const char done : refreshed) failures += done ? 0 : 1;
  return count;
}

std::int64_t LoaderBase::ReadMetaData(const IMemoryReader& reader, std::int64_t offset) {
  auto readRecords = [&](const IMemoryReader& from, std::int64_t at) {
    std::int64_t p = at;
    // The three records lie one after another and each read moves p past its own, so their order
    // must not change.
    sequence_ = LoadRawFileObjectExt<StructWrappers::SequenceRow>(from, fileRevision_, p);
    autoSampler_ = LoadRawFileObjectExt<StructWrappers::AutoSamplerConfig>(from, fileRevision_, p);
    rawFileInfo_ = LoadRawFileObjectExt<StructWrappers::RawFileInfo>(
        from,
        [&] {
          return std::make_shared<StructWrappers::RawFileInfo>(manager_, id_, dataFileMapName_, fileRevision_);
        },
        fileRevision_, p);
    // A length and not a position, so the same function serves the buffered path, which hands it
    // another reader. Reading from 1000 to 1600 gives 600, and the unbuffered path then returns
    // 1600.
    return p - at;
  };
  if (settings_.bufferMetaData && reader.PreferLargeReads()) {
    return Utilities::LoadDataFromInternalMemoryArrayReader(readRecords, reader, offset, Utilities::OneMb);
  }
  return offset + readRecords(reader, offset);
}

std::shared_ptr<DataModel::DeviceContainer> LoaderBase::BuildContainer(
    const StructWrappers::VirtualControllerInfo& entry, const std::string& deviceFileName) {
  try {
    auto device = DataModel::DeviceFactory::GetDevice(manager_, id_, entry, deviceFileName, header_.Revision(),
                                                      rawFileInfo_->IsInAcquisition());
    return std::make_shared<DataModel::DeviceContainer>(std::move(device));
  } catch (const Data::Business::NewerFileFormatException&) {
    // Passed on unchanged so that Open's own handler for newer formats gets it; other failures are
    // wrapped with the controller entry they concern.
    throw;
  } catch (const std::exception&) {
    throw DataModel::DeviceBase::LoadingError(entry, std::current_exception());
  }
}

// Fills a local list and publishes it in one step, so a failure part-way leaves devices_ as it
// was.
void LoaderBase::InitialDeviceLists() {
  const auto& controllers = rawFileInfo_->VirtualControllers();
  std::vector<std::shared_ptr<DataModel::DeviceContainer>> devices;
  devices.reserve(controllers.size());
  for (const auto& entry : controllers) devices.push_back(BuildContainer(entry, settings_.openName));
  std::lock_guard<std::mutex> guard(devicesLock_);
  devices_ = std::move(devices);
}

void LoaderBase::RefreshDevices(std::int32_t count) {
  if (count < 0 || !rawFileInfo_) return;
  const auto& controllers = rawFileInfo_->VirtualControllers();
  const auto wanted = std::min<std::size_t>(static_cast<std::size_t>(count), controllers.size());
  std::lock_guard<std::mutex> guard(devicesLock_);
  // Containers already in the list stay, and with them their initialised devices. With 2 devices,
  // a count of 5 and 4 controllers, wanted is 4 and entries 2 and 3 are built; a count of 1
  // shrinks the list to 1.
  const std::size_t start = std::min(devices_.size(), wanted);
  devices_.resize(wanted);
  for (std::size_t i = start; i < wanted; ++i) devices_[i] = BuildContainer(controllers[i], dataFileMapName_);
}

void LoaderBase::DecodeLegacyFile(const IMemoryReader& reader, std::int64_t offset) {
  const LegacyDecoderMaker maker = RegisteredLegacyDecoder();
  if (!maker) {
    throw Data::Exception(fmt::format(
        "Raw files of revision {0} use the older single-file layout, which is not read here.", fileRevision_));
  }
  try {
    legacyDecoder_ = maker(*this, reader, offset, fileRevision_);
  } catch (...) {
    // A file the converter gave up on keeps no devices: none of them was completely filled.
    std::vector<std::shared_ptr<DataModel::DeviceContainer>> devices;
    {
      std::lock_guard<std::mutex> guard(devicesLock_);
      devices.swap(devices_);
    }
    for (const auto& container : devices) {
      if (container && container->PartialDevice()) container->PartialDevice()->Dispose();
    }
    throw;
  }
  // Reached after a successful conversion alone, so AuditTrailInfo does not turn to a converter
  // that gave up.
  auditSource_ = AuditSource::Legacy;
}

std::shared_ptr<const DataModel::AuditTrail> LoaderBase::AuditTrailInfo() {
  std::lock_guard<std::mutex> guard(auditLock_);
  // A trail is read once and kept. If no source applies, the empty one returned is not kept, so a
  // later call looks again, for instance after TakeOverFinishedFile has changed auditSource_.
  if (!auditTrail_) {
    if (auditSource_ == AuditSource::Legacy && legacyDecoder_) {
      auditTrail_ = legacyDecoder_->AuditTrailInfo();
    } else if (auditSource_ == AuditSource::Devices) {
      // Takes devicesLock_ while auditLock_ is held, so no code may take the two in the opposite
      // order.
      auditTrail_ = GetAuditTrailInfo();
    }
    if (!auditTrail_) return std::make_shared<DataModel::AuditTrail>();
  }
  return auditTrail_;
}

std::shared_ptr<const ILegacyFileDecoder> LoaderBase::LegacyDecoder() const {
  std::lock_guard<std::mutex> guard(auditLock_);
  return legacyDecoder_;
}

std::shared_ptr<const DataModel::AuditTrail> LoaderBase::GetAuditTrailInfo() {
  auto empty = std::make_shared<DataModel::AuditTrail>();
  // Revision 65 gives an empty trail and 66 is the first one read.
  if (!rawFileInfo_ || rawFileInfo_->IsInAcquisition() || fileRevision_ < 66) return empty;
  const auto devices = Devices();
  if (devices.empty() || !devices.back()) return empty;
  // The trail starts where the last device ends, so that device is fetched in its initialised
  // form; this may be its first use, and a failure of it reaches the caller.
  const auto device = devices.back()->FullDevice();
  if (!device || !randViewer_) return empty;
  const auto type = static_cast<std::int32_t>(device->DeviceType());
  if (type < 0 || type > 5) return empty;
  auto trail = std::make_shared<DataModel::AuditTrail>();
  trail->Load(*randViewer_, device->OffsetOfEndOfDevice(), fileRevision_);
  return trail;
}

void LoaderBase::DisposeDevicesAndViews() {
  if (retired_) {
    retired_->Dispose();
    retired_.reset();
  }
  std::vector<std::shared_ptr<DataModel::DeviceContainer>> devices;
  {
    std::lock_guard<std::mutex> guard(devicesLock_);
    devices.swap(devices_);
  }
  for (const auto& container : devices) {
    // Uses PartialDevice, as FullDevice could initialise a device merely to dispose of it.
    if (container && container->PartialDevice()) container->PartialDevice()->Dispose();
  }
  std::shared_ptr<ILegacyFileDecoder> decoder;
  {
    std::lock_guard<std::mutex> guard(auditLock_);
    decoder.swap(legacyDecoder_);
  }
  if (decoder) decoder->Dispose();
  if (randViewer_) {
    const std::string stream = randViewer_->StreamId();
    randViewer_->Dispose();
    randViewer_.reset();
    if (manager_) manager_->Close(stream, false);
  }
  // Closes the stream name made in Open as well, which matters when no viewer was obtained.
  if (manager_) manager_->Close(streamId_, false);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
