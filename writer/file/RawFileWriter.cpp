/*
 * Builds a raw file in two stages while devices in acquisition share its controller table through
 * a memory map. Updates change records in memory; a partial save writes these from offset 0 and
 * publishes the offset where they end. A full save does the same, then appends each prepared
 * device's section through its stitcher, adds the audit trail and clears the acquisition flag
 * last. Changes to the shared table run under a named mutex, while construction, saving and
 * disposal hold a mutex named after the file. A failed save renames the file as corrupt, unless it
 * merely came too early.
 */
#include "writer/file/RawFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/PackedRecord.h"
#include "container/io/TempFileHelper.h"
#include "container/io/WriterHelper.h"
#include "container/shared/FieldNames.h"
#include "container/shared/SharedMemHelper.h"
#include "container/support/TypeConverters.h"
#include "container/support/Utilities.h"
#include "platform/FileMove.h"
#include "platform/SharedMemory.h"
#include "platform/UserAccount.h"
#include "writer/devices/SharedRunHeader.h"
#include "writer/records/AutoSamplerConfigExtension.h"
#include "writer/records/LogItemWriters.h"
#include "writer/stitching/RawFileBaseDeviceWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

namespace fs = std::filesystem;
using Facade::Constants::VirtualDeviceTypes;
using FileIoStructs::RawFileInfoStruct;

constexpr std::int64_t SharedInfoCapacity = static_cast<std::int64_t>(RawFileInfoStruct::kSize) + 24;

const char* VirtualTypeName(std::int32_t type) {
  switch (static_cast<VirtualDeviceTypes>(type)) {
    case VirtualDeviceTypes::MsDevice: return "MsDevice";
    case VirtualDeviceTypes::MsAnalogDevice: return "MsAnalogDevice";
    case VirtualDeviceTypes::AnalogDevice: return "AnalogDevice";
    case VirtualDeviceTypes::PdaDevice: return "PdaDevice";
    case VirtualDeviceTypes::UvDevice: return "UvDevice";
    case VirtualDeviceTypes::StatusDevice: return "StatusDevice";
    default: return "NoDevice";
  }
}

// The buffer is zeroed and its last byte is kept from the call, so the name is terminated even
// when it is cut. A failure gives an empty name.
std::string MachineName() {
  char name[256] = {};
  if (::gethostname(name, sizeof(name) - 1) != 0) return {};
  return name;
}

// Zero-padded fields from year to second give 14 digits that sort by time; two stamps within the
// same second are equal.
std::string LocalStamp() {
  const Platform::LocalDateTime now = Platform::LocalNow();
  return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}", now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
}

// The length of `text` cut to at most `units` UTF-16 units and `bytes` bytes, at a character
// boundary.
std::size_t CutLength(std::string_view text, std::size_t units, std::size_t bytes) {
  std::size_t end = 0;
  std::size_t counted = 0;
  while (end < text.size()) {
    // The lead byte of a UTF-8 character tells its length. A four-byte character counts as two
    // units because UTF-16 stores it as a surrogate pair: with a limit of 3 units, two such
    // characters are cut after the first, at 4 bytes.
    const auto lead = static_cast<unsigned char>(text[end]);
    std::size_t length = 1;
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    const std::size_t width = length == 4 ? 2 : 1;
    if (end + length > text.size() || end + length > bytes || counted + width > units) break;
    end += length;
    counted += width;
  }
  return end;
}

// Type 0 is the mass spectrometer, and an unused zeroed entry looks the same, so the search must
// stop at the controller count. The second bound keeps a bad count from running past the 64
// entries.
bool HasMsController(const RawFileInfoStruct& info) {
  for (std::int32_t i = 0; i < info.NumberOfVirtualControllers && i < 64; ++i) {
    if (info.VirtualControllerInfoStruct[static_cast<std::size_t>(i)].VirtualDeviceType == 0) return true;
  }
  return false;
}

}  // namespace

// The new GUID sets this writer's shared objects apart from those of other writers. Exceptions
// from the constructor pass on to the caller.
std::unique_ptr<IRawFileWriter> RawFileWriterAdapter::GetRawFileWriter(const std::string& fileName,
                                                                       bool timeStampIfExists, bool skipStreamFolder) {
  return std::make_unique<RawFileWriter>(fileName, Platform::Guid::NewGuid(), timeStampIfExists, skipStreamFolder);
}

RawFileWriter::RawFileWriter(const std::string& fileName, const Platform::Guid& instanceGuid, bool timeStampIfExists,
                             bool skipStreamFolder) {
  // The mutex carries the requested name, not the final one, so two writers asked for the same
  // file cannot choose folders at the same time. Without it the object is left with an error and
  // no stream, and later calls are refused by Enter.
  Utilities::Mutex mutex = Utilities::CreateNamedMutexAndWait(fileName, true, &errors_);
  if (!mutex) {
    if (!errors_.HasError()) errors_.UpdateError(std::string("The code wasn't already set."), 50);
    return;
  }
  try {
    instanceGuid_ = instanceGuid;
    rawFileName_ = fileName;
    RemoveWhatDeadWritersLeft(fileName, skipStreamFolder);
    if (!skipStreamFolder) {
      SetUpStreamFolder(fileName, timeStampIfExists);
    } else if (fs::exists(fileName)) {
      // Without a stream folder the file itself must be new: a taken name is an error, or gets a
      // time stamp if the caller allowed that.
      if (!timeStampIfExists) throw Data::IOException("The file exists.");
      rawFileName_ = WriterHelper::GetTimeStampFileName(fileName);
    }
    fileHeader_ = StructWrappers::FileHeader::CreateFileHeader(Data::Interfaces::FileType::RawFile);
    InitializeWriter();
  } catch (const std::exception& error) {
    // The destructor does not run for an object whose constructor throws, so the stream is closed
    // and the mutex released here before the exception goes on.
    if (binaryFileWriter_) binaryFileWriter_->close();
    errors_.UpdateError(error);
    mutex->Release();
    throw;
  }
  mutex->Release();
}

RawFileWriter::~RawFileWriter() { InternalDispose(); }

void RawFileWriter::RemoveWhatDeadWritersLeft(const std::string& fileName, bool skipStreamFolder) {
  // Every piece a writer makes is held (a lock the kernel drops when its process dies) for as
  // long as that writer or the raw-file writer that will copy it lives; what nobody holds is
  // what writers that were killed left behind. The fallback folder and shared memory are
  // shared by all writers; the stream folder is the one a writer of this name uses.
  std::size_t files = 0;
  if (const std::string fallback = TempFileHelper::ExistingTempFileFolder(); !fallback.empty()) {
    files += TempFileHelper::RemoveAbandonedTempFiles(fallback, true);
  }
  if (!skipStreamFolder) {
    // The folder is looked up by the name as requested, without a time stamp, and is skipped when
    // the name lacks a directory or a stem.
    const fs::path path(fileName);
    if (!path.parent_path().empty() && !path.stem().empty()) {
      // The stream folder holds the raw file itself under the given file name.
      files += TempFileHelper::RemoveAbandonedTempFiles((path.parent_path() / path.stem()).string(), false,
                                                        path.filename().string());
    }
  }
  const std::size_t shared = Platform::SharedMemory::RemoveAbandoned();
  if (files > 0 || shared > 0) {
    errors_.AppendInformataion(fmt::format(
        "Removed what writers that are gone left: {0} temporary files, {1} shared-memory objects", files, shared));
  }
}

// Places the raw file in a folder of its own name: /data/run.raw becomes /data/run/run.raw. With a
// time stamp only the folder name changes, to run_ and 14 digits, while the file stays run.raw. A
// name without a directory, stem or extension is refused.
void RawFileWriter::SetUpStreamFolder(const std::string& fileName, bool timeStampIfExists) {
  const fs::path path(fileName);
  const std::string directory = path.parent_path().string();
  const std::string base = path.stem().string();
  const std::string extension = path.extension().string();
  if (directory.empty() || base.empty() || extension.empty()) {
    throw Data::FileNotFoundException("The invalid path for file: " + fileName);
  }
  fs::path folder = fs::path(directory) / base;
  std::string folderBase = base;
  if (fs::exists(folder)) {
    if (!timeStampIfExists) throw Data::IOException("The file folder exists.");
    // The stamp has a resolution of one second, so waiting a second before each try gives a new
    // folder name on every round.
    while (fs::exists(folder)) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      folderBase = base + "_" + LocalStamp();
      folder = fs::path(directory) / folderBase;
    }
  }
  // The length is checked before anything is created, so a path that is too long leaves no folder
  // behind.
  TempFileHelper::ValidatePathLength(folder.string());
  fs::create_directory(folder);
  rawFileName_ = (folder / (base + extension)).string();
  // The registration ties the folder to the final file name; disposal removes it under that same
  // name.
  TempFileHelper::SetStreamDataFolder(rawFileName_, folder.string());
}

// Sets up the records first, then the file, then the shared map, and announces the acquisition
// last. The sequence row, autosampler settings and audit list start out empty.
void RawFileWriter::InitializeWriter() {
  shouldSaveChanges_ = true;
  sequenceRow_ = StructWrappers::SequenceRow();
  // An empty method with no path stands in until one is stored, so that later code has an object
  // to replace or dispose.
  embeddedInstrumentMethod_ = std::make_unique<StructWrappers::EmbeddedMethod>(
      std::make_shared<StructWrappers::Method>(
          StructWrappers::FileHeader::CreateFileHeader(Data::Interfaces::FileType::MethodFile), std::string()),
      true);
  autoSamplerConfig_ = StructWrappers::AutoSamplerConfig();
  auditDataListItems_.clear();
  rawFileInfo_ = std::make_unique<StructWrappers::RawFileInfo>(Readers::MemoryMappedRawFileManager::Instance(),
                                                               instanceGuid_, rawFileName_, 66, true);
  rawFileInfo_->SetComputerName(MachineName());
  // The file comes first: a name that is taken leaves nothing behind in shared memory.
  const int fd = ::open(rawFileName_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
  // O_EXCL makes an existing file an error instead of reusing it. The descriptor only serves to
  // create the file; reading and writing go through the stream opened below.
  if (fd < 0) {
    throw Data::IOException(fmt::format("Cannot create the raw file {0}: {1}", rawFileName_, std::strerror(errno)));
  }
  ::close(fd);
  createdFile_ = true;
  // Opening for both input and output neither creates nor truncates the file, which is why it had
  // to be created above.
  binaryFileWriter_ = std::make_unique<std::fstream>(rawFileName_, std::ios::binary | std::ios::in | std::ios::out);
  if (!*binaryFileWriter_) throw Data::IOException("Cannot open the raw file " + rawFileName_);
  rawFileInfoAccessor_ = SharedMemHelper::CreateSharedBufferAccessor(instanceGuid_, rawFileInfo_->DataFileMapName(),
                                                                     SharedInfoCapacity, true, errors_);
  // Without the map no device could register, so the new file is removed again and the name stays
  // free for another attempt.
  if (!rawFileInfoAccessor_) {
    binaryFileWriter_.reset();
    std::error_code ignored;
    fs::remove(rawFileName_, ignored);
    createdFile_ = false;
    throw Data::IOException("The shared raw-file information cannot be created: " + errors_.ErrorMessage());
  }
  // The flag is set before the first write, so whoever opens the map finds a file in acquisition
  // from the start.
  rawFileInfo_->SetIsInAcquisition(true);
  rawFileInfoAccessor_->WriteBlock(0, FileIoStructs::EncodeRecord(rawFileInfo_->GetRawFileInfoStruct()));
}

// Built from the map's name, so the lock belongs to one shared table; UpdateSharedInfo and the
// partial save both take it.
std::string RawFileWriter::RawFileInfoMutexName() const {
  return std::string(FileIoStructs::FieldNames::RawFileInfoMutexPrefix) + rawFileInfo_->DataFileMapName();
}

// Reads the shared record, lets the callback change it and writes it back, all under the table's
// mutex, so that a device registering meanwhile is not lost. If the callback answers false,
// nothing is written.
bool RawFileWriter::UpdateSharedInfo(const std::function<bool(RawFileInfoStruct&)>& change) {
  return WriterHelper::CritSec<bool>(
      [&](DeviceErrors&) {
        const auto bytes = rawFileInfoAccessor_->ReadBytes(0, static_cast<std::int32_t>(RawFileInfoStruct::kSize));
        if (bytes.size() != RawFileInfoStruct::kSize)
          throw Data::IOException("The shared raw-file information is short.");
        RawFileInfoStruct info = RawFileInfoStruct::Decode(bytes.data());
        if (!change(info)) return false;
        rawFileInfoAccessor_->WriteBlock(0, FileIoStructs::EncodeRecord(info));
        return true;
      },
      errors_, RawFileInfoMutexName(), true);
}

// Starts a public call with a clean error state, so messages from an earlier call must be read
// before the next one. It answers false when the writer is disposed or has no stream.
bool RawFileWriter::Enter(const char* name) {
  errors_.ClearAllErrorsAndWarnings();
  errors_.AppendInformataion(std::string("Enter: ") + name);
  if (!disposed_ && binaryFileWriter_) return true;
  const std::string previous = errors_.ErrorMessage();
  errors_.UpdateError(previous.empty() ? std::string("Raw file writer is disposed.")
                                       : previous + "\n" + "Raw file writer is disposed.",
                      -1);
  return false;
}

bool RawFileWriter::Exit(const char* name, bool result) {
  if (result) errors_.AppendInformataion(std::string("Exit: ") + name + " (success)");
  return result;
}

// Wraps an update so that its exceptions become a recorded error and false. A missing argument is
// the exception to this: it is a caller's mistake and is thrown on. The changes stay in memory
// until the next save.
bool RawFileWriter::Update(const char* name, const std::function<bool()>& update) {
  if (!Enter(name)) return false;
  try {
    return Exit(name, update());
  } catch (const std::exception& error) {
    if (dynamic_cast<const Data::ArgumentNullException*>(&error)) throw;
    errors_.UpdateError(error);
    return false;
  }
}

bool RawFileWriter::UpdateFileHeader(const Data::Interfaces::IFileHeader* fileHeader) {
  // Checked before Enter, so a null argument throws without clearing the errors of the previous
  // call.
  if (!fileHeader) throw Data::ArgumentNullException("fileHeader");
  return Update("UpdateFileHeader", [&] {
    // Only the description and the creator's names are taken over; the creation date and the
    // revision of this writer's header stay as they are.
    fileHeader_.SetFileDescription(fileHeader->FileDescription());
    fileHeader_.SetWhoCreatedLogon(fileHeader->WhoCreatedLogon());
    fileHeader_.SetWhoCreatedId(fileHeader->WhoCreatedId());
    return true;
  });
}

bool RawFileWriter::UpdateAutoSampler(const Data::Interfaces::IAutoSamplerInformation* info) {
  if (!info) throw Data::ArgumentNullException("autoSamplerInformation");
  return Update("UpdateAutoSampler", [&] {
    // Filled in a fresh object and assigned at the end, so an exception from one of the getters
    // leaves the earlier settings whole.
    StructWrappers::AutoSamplerConfig config;
    config.SetTrayName(info->TrayName());
    config.SetTrayIndex(info->TrayIndex());
    config.SetVialIndex(info->VialIndex());
    config.SetVialsPerTray(info->VialsPerTray());
    config.SetVialsPerTrayX(info->VialsPerTrayX());
    config.SetVialsPerTrayY(info->VialsPerTrayY());
    config.SetTrayShape(info->TrayShape());
    autoSamplerConfig_ = config;
    return true;
  });
}

bool RawFileWriter::UpdateSequenceRow(const Data::Interfaces::ISampleInformation* info) {
  if (!info) throw Data::ArgumentNullException("sequenceRowSampleInfo");
  return Update("UpdateSequenceRow", [&] {
    // Starting from an empty row means that nothing from an earlier call survives, and the old row
    // is replaced only once the new one is complete.
    StructWrappers::SequenceRow row;
    row.SetComment(info->Comment());
    row.SetSampleId(info->SampleId());
    row.SetSampleName(info->SampleName());
    row.SetVial(info->Vial());
    row.SetInjectionVolume(info->InjectionVolume());
    row.SetBarcode(info->Barcode());
    row.SetBarcodeStatus(static_cast<std::int32_t>(info->BarcodeStatus()));
    row.SetCalLevel(info->CalibrationLevel());
    row.SetConcentrationDilutionFactor(info->DilutionFactor());
    row.SetInst(info->InstrumentMethodFile());
    row.SetRawFileName(info->RawFileName());
    row.SetCalibFile(info->CalibrationFile());
    row.SetInternalStandardAmount(info->IstdAmount());
    row.SetRowNumber(info->RowNumber());
    row.SetPath(info->Path());
    row.SetMethod(info->ProcessingMethodFile());
    row.SetSampleType(info->SampleType());
    row.SetSampleVolume(info->SampleVolume());
    row.SetSampleWeight(info->SampleWeight());
    // Fewer than 20 user texts leave the rest empty; more are ignored.
    const std::vector<std::string> texts = info->UserText();
    for (std::size_t i = 0; i < texts.size() && i < row.UserTexts().size(); ++i) row.UserTexts()[i] = texts[i];
    // Texts that do not fit the first array go on in the extra columns, with the index counted
    // from the end of that array: if it held 5, the text at index 7 would land in column 2.
    for (std::size_t i = row.UserTexts().size(); i < texts.size() && i - row.UserTexts().size() <
                                                                          row.ExtraUserColumns().size();
         ++i) {
      row.ExtraUserColumns()[i - row.UserTexts().size()] = texts[i];
    }
    sequenceRow_ = row;
    return true;
  });
}

bool RawFileWriter::UpdateCreatorLogon(const std::string& creatorLogon) {
  return Update("UpdateCreatorLogon", [&] {
    fileHeader_.SetWhoCreatedLogon(creatorLogon);
    return true;
  });
}

bool RawFileWriter::UpdateCreatorId(const std::string& creatorId) {
  return Update("UpdateCreatorId", [&] {
    fileHeader_.SetWhoCreatedId(creatorId);
    return true;
  });
}

bool RawFileWriter::UpdateUserLabels(const std::vector<std::string>& userLabels) {
  return Update("UpdateUserLabels", [&] {
    // Zero labels or more than five leave the stored ones alone and still succeed. A shorter list
    // replaces only the leading labels: two given labels leave the third to fifth unchanged.
    if (userLabels.empty() || userLabels.size() > 5) return true;
    for (std::size_t i = 0; i < userLabels.size(); ++i) rawFileInfo_->UserLabels()[i] = userLabels[i];
    return true;
  });
}

bool RawFileWriter::UpdateUserLabel(const std::string& userLabel, int index) {
  return Update("UpdateUserLabel", [&] {
    // An index outside 0 to 4 answers false without recording an error message.
    if (index < 0 || index >= 5) return false;
    rawFileInfo_->UserLabels()[static_cast<std::size_t>(index)] = userLabel;
    return true;
  });
}

bool RawFileWriter::UpdateCreationDate(const Platform::LocalDateTime& date) {
  return Update("UpdateCreationDate", [&] {
    fileHeader_.SetCreationDate(date);
    return true;
  });
}

bool RawFileWriter::AddAuditEntry(const Platform::LocalDateTime& timeChanged, int whatChanged,
                                  const std::string& comment) {
  return Update("AddAuditEntry", [&] {
    // Entries collect in call order and are written by the full save; a partial save does not
    // store them.
    AuditDataItem entry;
    // The change is stamped with its time only; who made it is not part of the call.
    entry.Time.TimeStamp = static_cast<std::uint64_t>(TypeConverters::DateTimeToFileTime(timeChanged));
    entry.WhatChanged = whatChanged;
    entry.Comment = comment;
    auditDataListItems_.push_back(std::move(entry));
    return true;
  });
}

// Replaces the embedded method, marks it as present in the shared table and saves the file-level
// records at once. A path that is empty or not a regular file throws, since that check lies before
// the try block; later failures are recorded and answered with false.
bool RawFileWriter::StoreInstrumentMethod(const std::string& instrumentMethodPath,
                                          const std::vector<std::string>* storageNames,
                                          const std::vector<std::string>* descriptions, bool shouldBeDeleted) {
  if (!Enter("StoreInstrumentMethod")) return false;
  std::error_code error;
  if (instrumentMethodPath.empty() || !fs::is_regular_file(instrumentMethodPath, error)) {
    throw Data::FileNotFoundException("The instrument method file cannot be found: " + instrumentMethodPath);
  }
  try {
    auto header = StructWrappers::FileHeader::CreateFileHeader(Data::Interfaces::FileType::MethodFile);
    const std::string user = Platform::EffectiveUserName();
    header.SetWhoCreatedId(user);
    header.SetWhoCreatedLogon(user);
    header.SetWhoModifiedId(user);
    header.SetWhoModifiedLogon(user);
    header.SetNumberOfTimesModified(1);
    auto method = std::make_shared<StructWrappers::Method>(header, instrumentMethodPath);
    std::vector<DataModel::StorageDescription> described;
    // Names and descriptions are paired by position and the surplus is dropped: 3 names with 2
    // descriptions give 2 pairs. If either list is missing or empty, the method has no
    // descriptions.
    if (storageNames && descriptions && !storageNames->empty() && !descriptions->empty()) {
      const std::size_t n = std::min(storageNames->size(), descriptions->size());
      for (std::size_t i = 0; i < n; ++i) described.emplace_back((*storageNames)[i], (*descriptions)[i]);
    }
    method->SetStorageDescriptions(std::move(described));
    // The method it replaces is let go (and deleted when it was handed over for that).
    if (embeddedInstrumentMethod_) embeddedInstrumentMethod_->Dispose();
    embeddedInstrumentMethod_ = std::make_unique<StructWrappers::EmbeddedMethod>(std::move(method), shouldBeDeleted);
    // The flag must be in the shared table before the save below, which reads it there to decide
    // whether the method's bytes are written.
    if (!UpdateSharedInfo([](RawFileInfoStruct& info) {
          info.IsExpMethodPresent = true;
          return true;
        })) {
      return false;
    }
    fileHeader_.SetModifiedDate(Platform::LocalNow());
    fileHeader_.SetNumberOfTimesModified(fileHeader_.NumberOfTimesModified() + 1);
  } catch (const std::exception& e) {
    errors_.UpdateError(e);
    return false;
  }
  // This enters the writer again and so clears the messages gathered here; the result and the
  // errors are those of the save.
  return SaveRawFile(true);
}

bool RawFileWriter::RefreshViewOfFile() {
  if (!Enter("RefreshViewOfFile")) return false;
  return Exit("RefreshViewOfFile", RemapViewOfFile());
}

std::vector<Data::Business::Device> RawFileWriter::GetConnectedDevices() {
  std::vector<Data::Business::Device> devices;
  // The list follows the controller slots as of the last remap. A slot without a stitcher gives
  // None instead of being skipped, so positions still match the slots.
  for (const auto& stitcher : deviceWriterList_) {
    devices.push_back(stitcher ? TypeConverters::ToDevice(static_cast<VirtualDeviceTypes>(
                                     stitcher->RunHeader().ControllerInfo.VirtualDeviceType))
                               : Data::Business::Device::None);
  }
  return devices;
}

// Type 0 gets the mass-spectrometer stitcher, types 1 to 5 share the UV one, and other types give
// none. A null result means that the slot has no readable device yet.
std::unique_ptr<IRawFileDeviceWriter> RawFileWriter::CreateStitcher(
    const FileIoStructs::VirtualControllerInfoStruct& controller) {
  // Errors go to a local object, because in the writer's own they would make the whole remap fail
  // over one device that is still registering.
  DeviceErrors errors;
  std::unique_ptr<IRawFileDeviceWriter> stitcher;
  const auto type = controller.VirtualDeviceType;
  if (type == 0) {
    stitcher = std::make_unique<RawFileMsDeviceWriter>(Platform::Guid::NewGuid(), controller, rawFileName_,
                                                       fileHeader_.Revision(), errors);
  } else if (type >= 1 && type <= 5) {
    stitcher = std::make_unique<RawFileUvDeviceWriter>(Platform::Guid::NewGuid(), controller, rawFileName_,
                                                       fileHeader_.Revision(), errors);
  }
  if (stitcher && errors.HasError()) {
    // A device still registering has no control blocks yet; the next remap tries again.
    errors_.AppendWarning("Failed to add device, stopping");
    stitcher->Dispose();
    stitcher.reset();
  }
  return stitcher;
}

// Brings the stitcher list in line with the shared controller table, slot by slot. A device that
// cannot be read leaves a null entry and a warning, and is tried again at the next remap; an
// unusable table fails the call.
bool RawFileWriter::RemapViewOfFile() {
  try {
    RawFileInfoStruct current;
    if (!UpdateSharedInfo([&](RawFileInfoStruct& info) {
          // The count comes from shared memory and is used as an array bound below, so values
          // outside 0 to 64 are refused before any slot is touched.
          if (info.NumberOfVirtualControllers < 0 || info.NumberOfVirtualControllers > 64) {
            throw Data::FormatException(
                fmt::format("The shared controller table counts {0} controllers.", info.NumberOfVirtualControllers));
          }
          // Used slots are numbered by position and the rest set to 0: with 3 controllers the
          // indexes are 0, 1, 2 and then zeros.
          for (std::int32_t i = 0; i < 64; ++i) info.VirtualControllerInfoStruct[static_cast<std::size_t>(i)]
                                                    .VirtualDeviceIndex = i < info.NumberOfVirtualControllers ? i : 0;
          current = info;
          return true;
        })) {
      return false;
    }
    rawFileInfo_->SetRawFileInfoStruct(current);
    const auto& controllers = rawFileInfo_->VirtualControllers();
    const std::size_t count = controllers.size();
    // With fewer controllers than stitchers the old pairing of slot and device cannot be relied
    // on, so the list is emptied and built anew below.
    if (deviceWriterList_.size() > count) {
      for (auto& stitcher : deviceWriterList_) {
        if (stitcher) stitcher->Dispose();
      }
      deviceWriterList_.clear();
    }
    for (std::size_t i = 0; i < deviceWriterList_.size(); ++i) {
      auto& stitcher = deviceWriterList_[i];
      // A stitcher that cannot refresh is dropped and a new one made for the same slot in the same
      // pass, as for slots that were null before.
      if (stitcher && !stitcher->Refresh()) {
        errors_.AppendWarning("Previous Device list cannot be refreshed");
        stitcher->Dispose();
        stitcher.reset();
      }
      if (!stitcher) stitcher = CreateStitcher(current.VirtualControllerInfoStruct[i]);
    }
    if (deviceWriterList_.size() < count) {
      if (!deviceWriterList_.empty()) {
        errors_.AppendWarning(fmt::format("Previous device count: {0} New device count {1}", deviceWriterList_.size(),
                                          count));
      }
      // Only the slots beyond the current list are added; null entries are added too, so that list
      // index and slot stay equal.
      for (std::size_t i = deviceWriterList_.size(); i < count; ++i) {
        deviceWriterList_.push_back(CreateStitcher(current.VirtualControllerInfoStruct[i]));
      }
    }
    return !errors_.HasError();
  } catch (const std::exception& error) {
    errors_.AppendInformataion("Trapping Exception in RemapViewOfFile");
    errors_.UpdateError(error);
    return false;
  }
}

// Runs a partial or full save under the file's mutex and decides what becomes of the file if it
// fails. Failing to get the mutex returns at once and leaves the file under its name.
bool RawFileWriter::SaveRawFile(bool partialSave) {
  if (!Enter("SaveRawFile")) return false;
  partialSave_ = partialSave;
  rawFileInfoPosition_ = 0;
  bool saved = false;
  if (!errors_.HasError() && shouldSaveChanges_) {
    Utilities::Mutex mutex = Utilities::CreateNamedMutexAndWait(rawFileName_, true, &errors_);
    if (!mutex) {
      if (!errors_.HasError()) errors_.UpdateError(std::string("Cannot get the mutex in time."), -1);
      errors_.AppendInformataion("End SaveRawFile: Mutex issue");
      return false;
    }
    try {
      saved = PerformSave();
    } catch (const std::exception& error) {
      errors_.UpdateError(error);
      saved = false;
    }
    // Released before the error handling, because renaming the file disposes the writer, and that
    // waits for the same mutex.
    mutex->Release();
  }
  // When saving is switched off nothing was written: the result is false, yet the file is not
  // treated as corrupt.
  if (saved || !shouldSaveChanges_) {
    errors_.AppendInformataion("End SaveRawFile (success)");
    return saved;
  }
  // A save that came too early can be repeated, so the writer stays open. Other failures rename
  // the file and end the writer; a failed partial save is no different in this.
  if (errors_.ErrorCode() != SavedTooEarly) RenameCorruptFile();
  return false;
}

bool RawFileWriter::PerformSave() {
  // A full save starts with a partial one too, which brings the controller table up to date and
  // settles where the records end before sections are appended.
  if (!PerformPartialSave()) {
    errors_.AppendInformataion("Partial Save Failed, not performing full save");
    return false;
  }
  if (partialSave_) return true;
  if (!StitchFiles()) return false;
  // Remembered only after a complete success; from then on a save that finds more controllers than
  // this is refused.
  controllersAtFullSave_ = controllersAtSave_;
  return true;
}

bool RawFileWriter::PerformPartialSave() {
  errors_.AppendInformataion("Start PerformPartialSave");
  // The remap comes first so that the table and the stitchers are current before the records are
  // built from them.
  if (!RemapViewOfFile()) return false;
  // Everything is built first and checked against what the devices already rely on, then
  // written in one go from offset 0.
  std::stringstream preamble(std::ios::in | std::ios::out | std::ios::binary);
  // The checksum is reset on a copy, so the record on disk shows an unfinished file while the
  // header in memory keeps its state.
  StructWrappers::FileHeader header = fileHeader_;
  header.ResetChecksum();
  // The order of these saves is the layout of the file: header, sequence row, autosampler
  // settings, then the information record and the method.
  if (!StructWrappers::FileHeaderExtension::Save(header, preamble, errors_)) return false;
  if (!StructWrappers::SequenceRowExtension::Save(sequenceRow_, preamble, errors_)) return false;
  if (!AutoSamplerConfigExtension::Save(autoSamplerConfig_, preamble, errors_)) return false;
  return WriterHelper::CritSec<bool>(
      [&](DeviceErrors& errors) {
        // The table is read again under the lock because a device may have registered since the
        // remap. The lock is held until the new offset is published, so none can attach in
        // between.
        const auto bytes = rawFileInfoAccessor_->ReadBytes(0, static_cast<std::int32_t>(RawFileInfoStruct::kSize));
        RawFileInfoStruct shared = RawFileInfoStruct::Decode(bytes.data());
        const std::int64_t published = shared.VirtualDataOffset;
        const bool msAttached = HasMsController(shared);
        // The saved file's device sections follow one another; a device that joined after
        // them has its data placed for a file that was not yet finished.
        if (controllersAtFullSave_ >= 0 && shared.NumberOfVirtualControllers > controllersAtFullSave_) {
          errors.UpdateError(
              fmt::format("The file was saved in full with {0} devices; a device that joined after that save "
                          "cannot be written into it.",
                          controllersAtFullSave_),
              SavedTooEarly);
          return false;
        }
        controllersAtSave_ = shared.NumberOfVirtualControllers;
        RawFileInfoStruct info = rawFileInfo_->GetRawFileInfoStruct();
        const bool methodPresent = shared.IsExpMethodPresent || info.IsExpMethodPresent;
        // The controller table, its counts and the acquisition flag come from the shared record,
        // which devices also change; the remaining fields are this writer's own.
        info.NumberOfVirtualControllers = shared.NumberOfVirtualControllers;
        info.NextAvailableControllerIndex = shared.NextAvailableControllerIndex;
        info.VirtualControllerInfoStruct = shared.VirtualControllerInfoStruct;
        info.IsExpMethodPresent = methodPresent;
        info.IsInAcquisition = shared.IsInAcquisition;
        info.VirtualDataOffset = published;
        rawFileInfo_->SetRawFileInfoStruct(info);
        // The block will be written at offset 0, so the position in memory is also the position in
        // the file. The full save returns to it to rewrite the information record.
        rawFileInfoPosition_ = static_cast<std::int64_t>(preamble.tellp());
        if (!rawFileInfo_->Save(preamble, errors)) return false;
        // The records are rebuilt in memory and written whole from offset 0 at every save, full
        // saves too, so the method's bytes (those kept from its first save) go with them every
        // time: to the method record, each of these saves is partial.
        if (methodPresent && !embeddedInstrumentMethod_->SaveMethod(preamble, errors, true)) return false;
        const std::string block = preamble.str();
        auto end = static_cast<std::int64_t>(block.size());
        if (msAttached) {
          // The mass spectrometer appends its packets behind the records as they were when it
          // attached; records that have grown since would overwrite them.
          if (end > published) {
            // If the devices rely on offset 8192, records of 9000 bytes are refused here. Records
            // of 8000 bytes pass, and the 192 bytes up to 8192 are filled with zeros below.
            errors.UpdateError(
                fmt::format("The file-level records need {0} bytes, but a mass-spectrometer device writes its data "
                            "from offset {1}; the save is refused so that no data is overwritten.",
                            end, published),
                SavedTooEarly);
            return false;
          }
          end = published;
        }
        auto& file = *binaryFileWriter_;
        file.seekp(0);
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        // The filling also overwrites what a longer set of records from an earlier save left
        // before the published offset.
        for (std::int64_t pad = static_cast<std::int64_t>(block.size()); pad < end; ++pad) file.put('\0');
        file.flush();
        if (!file) throw Data::IOException("Cannot write the file-level records to " + rawFileName_);
        if (!msAttached) {
          // Nothing but the records is in the file yet: a shorter set leaves no stale tail for a
          // device to append behind.
          fs::resize_file(rawFileName_, static_cast<std::uintmax_t>(end));
        }
        info.VirtualDataOffset = end;
        rawFileInfo_->SetMsDataOffset(end);
        // Published only after the records are flushed and the file has its new length, because a
        // mass spectrometer that attaches next writes from this offset.
        shared.VirtualDataOffset = end;
        shared.IsExpMethodPresent = methodPresent;
        rawFileInfoAccessor_->WriteBlock(0, FileIoStructs::EncodeRecord(shared));
        return true;
      },
      errors_, RawFileInfoMutexName(), true);
}

// Turns the partially saved file into a finished one. The checks for devices still at work come
// first, so an early call is refused before a section is written. Then the device sections, the
// audit trail, the checksum and the final information record follow, and the shared table is
// updated last.
bool RawFileWriter::StitchFiles() {
  errors_.AppendInformataion("Start StitchFiles");
  for (const auto& stitcher : deviceWriterList_) {
    if (!stitcher) continue;
    const auto& header = stitcher->RunHeader();
    // The flag counts only for run headers whose description starts with the protocol tag; others
    // are not held to be in acquisition, whatever their flag says.
    if (header.InstDesc.rfind(FileIoStructs::RunHeaderStruct::WriterProtocolTag, 0) == 0 && header.IsInAcquisition) {
      errors_.UpdateError(fmt::format("Instrument still in acquisition: {0}-{1}",
                                      VirtualTypeName(header.ControllerInfo.VirtualDeviceType),
                                      header.ControllerInfo.VirtualDeviceIndex),
                          SavedTooEarly);
      return false;
    }
  }
  RawFileInfoStruct info = rawFileInfo_->GetRawFileInfoStruct();
  if (info.NextAvailableControllerIndex > info.NumberOfVirtualControllers) {
    // A slot was taken by a device that has not (or never) registered: the table would hold an
    // empty entry that reads as a mass spectrometer at offset 0.
    errors_.UpdateError(fmt::format("Controller slot {0} was taken but its device has not registered.",
                                    info.NumberOfVirtualControllers),
                        SavedTooEarly);
    return false;
  }
  auto& file = *binaryFileWriter_;
  // The table the finished file stores: the controllers whose sections were written, in order.
  // The shared table keeps every entry, since the devices' shared names carry their slots.
  std::vector<FileIoStructs::VirtualControllerInfoStruct> stored;
  for (std::int32_t i = 0; i < info.NumberOfVirtualControllers; ++i) {
    errors_.AppendInformataion(fmt::format("Start SaveControllerData, device index: {0}", i));
    auto entry = info.VirtualControllerInfoStruct[static_cast<std::size_t>(i)];
    // A device that registered after the remap of this save has no stitcher yet.
    const auto slot = static_cast<std::size_t>(i);
    // The count can be higher than the list is long, since the partial save read the table again
    // after the remap, so the slot is checked before use.
    IRawFileDeviceWriter* stitcher = slot < deviceWriterList_.size() ? deviceWriterList_[slot].get() : nullptr;
    if (!stitcher) {
      // Left at offset 0 the entry would send a reader to the file header.
      errors_.UpdateError(fmt::format("Null Device Detected: controller {0} ({1}) cannot be read yet.", i,
                                      VirtualTypeName(entry.VirtualDeviceType)),
                          SavedTooEarly);
      return false;
    }
    if (const auto missing = stitcher->MissingRecords(); !missing.empty()) {
      // A device that ended without being prepared for its run wrote no data, but its section
      // would lack the records a reader parses first and make it (or the whole file)
      // unreadable: it is left out, so that every device that did write stays readable.
      std::string names;
      for (const auto& name : missing) names += (names.empty() ? "" : ", ") + name;
      errors_.AppendWarning(fmt::format("Device left out of the file: controller {0} ({1}) was never prepared for "
                                        "the run (missing: {2}).",
                                        i, VirtualTypeName(entry.VirtualDeviceType), names));
      // The slot keeps its place in the shared table, but nothing enters the stored one, so later
      // devices move up by one there.
      continue;
    }
    // Each section starts at the current end of the file, which the flush and the seek establish
    // after the previous section was written.
    file.flush();
    file.seekp(0, std::ios::end);
    // Packets of a mass spectrometer already lie in the raw file from the published offset, so
    // that offset is passed on. For other devices the data will start at the end of the file,
    // where the stream now stands.
    const std::int64_t dataOffset =
        entry.VirtualDeviceType == 0 ? info.VirtualDataOffset : static_cast<std::int64_t>(file.tellp());
    std::int64_t runHeaderOffset = 0;
    if (!stitcher->Save(file, errors_, dataOffset, runHeaderOffset)) return false;
    // The offset goes into both tables: under the original slot for the devices, and in the
    // compact entry for the file. If slot 1 of 3 is left out, the file lists the devices of slots
    // 0 and 2 as 0 and 1.
    info.VirtualControllerInfoStruct[slot].Offset = runHeaderOffset;
    entry.Offset = runHeaderOffset;
    entry.VirtualDeviceIndex = static_cast<std::int32_t>(stored.size());
    stored.push_back(entry);
    errors_.AppendInformataion(
        fmt::format("SaveControllerData, device type: {0}", VirtualTypeName(entry.VirtualDeviceType)));
  }
  // Copied before the table is compacted, because the update of the shared map at the end needs
  // the offsets by original slot.
  const RawFileInfoStruct shared = info;
  if (static_cast<std::int32_t>(stored.size()) != info.NumberOfVirtualControllers) {
    // The table is cleared before copying, so that no entries remain behind the shorter list.
    info.VirtualControllerInfoStruct = {};
    std::copy(stored.begin(), stored.end(), info.VirtualControllerInfoStruct.begin());
    info.NumberOfVirtualControllers = static_cast<std::int32_t>(stored.size());
    info.NextAvailableControllerIndex = info.NumberOfVirtualControllers;
  }
  file.flush();
  file.seekp(0, std::ios::end);
  errors_.AppendInformataion("Start SaveAuditTrail");
  // Appended after the last device section, so it has to be written before the checksum is taken
  // over the file.
  if (!AuditTrailExtension::Save(auditDataListItems_, file, errors_)) return false;
  // The information record's cleared acquisition flag is what tells a reader the file is finished,
  // so it is the last thing on disk to change: the record is stored still "in acquisition", the
  // checksum is taken over the file as it will be with the finished record, the header carries it,
  // and only then is the finished record stored. A writer killed anywhere in between leaves a file
  // that reads as never completed, not one that reads as finished with the partial save's zero
  // checksum.
  const auto storeInfo = [&](bool inAcquisition, std::ostream& out) {
    info.IsInAcquisition = inAcquisition;
    rawFileInfo_->SetRawFileInfoStruct(info);
    if (!rawFileInfo_->Save(out, errors_)) return false;
    out.flush();
    return static_cast<bool>(out);
  };
  std::ostringstream finished;
  // The finished record goes to memory first: the checksum needs its bytes, while the file must
  // still hold the unfinished ones.
  if (!storeInfo(false, finished)) return false;
  const std::string finishedText = finished.str();
  const std::vector<std::uint8_t> finishedBytes(finishedText.begin(), finishedText.end());
  file.flush();
  file.seekp(rawFileInfoPosition_);
  if (!storeInfo(true, file)) return false;
  // The finished bytes are passed with their position, so the checksum covers them in place of the
  // record now on disk.
  if (!fileHeader_.UpdateFileHeaderCheckSum(file, errors_, rawFileInfoPosition_, finishedBytes)) return false;
  // Reading to the end of a file sets the stream's end-of-file state, in which later writes would
  // fail, so the state is cleared before the header is stored.
  file.clear();
  file.seekp(0);
  if (!StructWrappers::FileHeaderExtension::Save(fileHeader_, file, errors_)) return false;
  file.flush();
  file.seekp(rawFileInfoPosition_);
  // The record has the same fields as the one written before, except for the cleared flag, and it
  // goes to the same position.
  if (!storeInfo(false, file)) return false;
  // Done only after the finished record was written, so the map never announces a finished file
  // before the file itself does. Controllers beyond the saved count keep their entries.
  if (!UpdateSharedInfo([&](RawFileInfoStruct& current) {
        current.IsInAcquisition = false;
        for (std::int32_t i = 0; i < shared.NumberOfVirtualControllers; ++i) {
          const auto at = static_cast<std::size_t>(i);
          current.VirtualControllerInfoStruct[at].Offset = shared.VirtualControllerInfoStruct[at].Offset;
        }
        return true;
      })) {
    return false;
  }
  return true;
}

// Closes the writer and moves the file to a name marked as corrupt. An exception on the way is
// added to the errors of the failed save, and the name held here then stays the old one.
void RawFileWriter::RenameCorruptFile() {
  try {
    const fs::path path(rawFileName_);
    const std::string target =
        (path.parent_path() / CorruptFileName(path.stem().string(), path.extension().string())).string();
    const std::string source = rawFileName_;
    // The disposal must come before the move: it closes the stream and still needs the old name
    // for the mutex and the stream folder.
    InternalDispose();
    // A file already standing under the corrupt name is left alone; the move never replaces it.
    Platform::MoveFileWithoutOverwrite(source, target);
    rawFileName_ = target;
  } catch (const std::exception& error) {
    errors_.AppendError(error.what());
  }
}

// Puts the postfix between base name and extension and cuts the result to both limits, in
// characters for the name and in bytes for the system. The extension is kept whole.
std::string RawFileWriter::CorruptFileName(const std::string& baseName, const std::string& extension) {
  // Beside the name's own limit, the whole name must fit the longest one the system accepts.
  constexpr std::size_t SystemNameMax = 255;
  // The extension is taken off the budget first: with .raw, 251 of the 255 bytes are left for base
  // and postfix.
  const std::size_t bytes = SystemNameMax > extension.size() ? SystemNameMax - extension.size() : 0;
  const std::string postfix = CorruptedFilePostFix;
  std::string base = baseName + postfix;
  base.resize(CutLength(base, MaxFileNameLength, bytes));
  if (base.size() <= baseName.size()) {
    // No room for any of the postfix: the old name gives up its tail, so that the failed file
    // never keeps the name of a good one.
    const std::size_t room = bytes > postfix.size() ? bytes - postfix.size() : 0;
    // Space for the postfix is set aside before the old name is cut. With 251 bytes and a postfix
    // of 10, at most 241 bytes of the old name remain.
    base = baseName.substr(0, CutLength(baseName, MaxFileNameLength - postfix.size(), room)) + postfix;
  }
  return base + extension;
}

void RawFileWriter::Dispose() {
  // Clearing is done here and not in InternalDispose, because RenameCorruptFile uses the latter
  // and must keep the errors of the failed save.
  errors_.ClearAllErrorsAndWarnings();
  InternalDispose();
}

// Releases stitchers, folder, method, stream and map in that order, under the file's mutex. It can
// be called repeatedly: the destructor comes here too and finds nothing to do after an earlier
// disposal.
void RawFileWriter::InternalDispose() {
  errors_.AppendInformataion("Begin Dispose");
  if (disposed_) {
    errors_.AppendInformataion("End Dispose: Already Disposed");
    return;
  }
  if (!binaryFileWriter_ && !rawFileInfoAccessor_) {
    disposed_ = true;  // construction stopped before anything was made
    return;
  }
  Utilities::Mutex mutex = Utilities::CreateNamedMutexAndWait(rawFileName_, true, &errors_);
  if (!mutex) {
    if (!errors_.HasError()) errors_.UpdateError(std::string("Cannot get the mutex in time."), -1);
    // The disposed flag stays unset, so a later Dispose or the destructor tries again.
    return;
  }
  try {
    // The stitchers go first: the temporary files count as the library's own only while their
    // folder is registered.
    for (auto& stitcher : deviceWriterList_) {
      if (stitcher) stitcher->Dispose();
    }
    deviceWriterList_.clear();
    TempFileHelper::RemoveStreamDataFolder(rawFileName_);
    if (embeddedInstrumentMethod_) embeddedInstrumentMethod_->Dispose();
    if (binaryFileWriter_) {
      // Flushed and closed before the pointer is cleared; a null stream is also what makes Enter
      // refuse further calls.
      binaryFileWriter_->flush();
      binaryFileWriter_->close();
      binaryFileWriter_.reset();
    }
    if (rawFileInfoAccessor_) {
      // The name is copied before the view is closed, because the shared object is unlinked by
      // name afterwards.
      const std::string mapName = rawFileInfo_->DataFileMapName();
      CloseSharedView(rawFileInfoAccessor_);
      // The map was made by this writer; its name goes with it.
      Platform::SharedMemory::Unlink(mapName);
    }
  } catch (const std::exception& error) {
    // A failure during release becomes a warning, and the writer still counts as disposed, so the
    // remaining steps are not repeated.
    errors_.AppendWarning(error.what());
  }
  errors_.AppendInformataion("Setting Disposed");
  disposed_ = true;
  mutex->Release();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
