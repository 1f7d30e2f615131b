/*
 * Loads the raw-file information block from any of its stored layouts, keeps it in the newest one
 * and writes it back. For a file in acquisition the constructor maps the block, and
 * RefreshViewOfFile can reread it later through the same Load. info_ is the master copy;
 * virtualControllers_ is derived from it, so PopulateVirtualControllerData must follow each change
 * of the entries. A refresh that fails puts the earlier state back and records the failure in
 * errors_.
 */
#include "container/file/RawFileInfo.h"

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include <fmt/format.h>

#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/ReaderExtensionMethods.h"
#include "container/io/StreamHelper.h"
#include "container/support/StructureConversion.h"
#include "container/support/Utilities.h"
#include "container/io/WriterHelper.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

using FileIoStructs::RawFileInfoStruct;
using Facade::Constants::VirtualDeviceTypes;

}  // namespace

RawFileInfo::RawFileInfo(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId)
    : loaderId_(loaderId), manager_(std::move(manager)) {
  // The table never grows past this size, so refilling it on each load needs no new block.
  virtualControllers_.reserve(RawFileInfoStruct::MaxControllers);
}

RawFileInfo::RawFileInfo(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                         const std::string& fileName, int fileRevision, bool inAcquisition)
    : RawFileInfo(std::move(manager), loaderId) {
  fileRevision_ = fileRevision;
  dataFileMapName_ = Utilities::MapName(fileName, MapNameSuffix);
  // Without acquisition nothing is mapped, and the object stays empty until it is filled by a call
  // such as Load.
  if (inAcquisition) RefreshViewOfFile();
}

RawFileInfo::~RawFileInfo() { Dispose(); }

void RawFileInfo::Dispose() {
  // Lets the destructor run harmlessly after an explicit Dispose.
  if (disposed_) return;
  disposed_ = true;
  if (!acqDataViewer_) return;
  try {
    // Taken before the viewer is released, because the manager needs it afterwards to close the
    // stream.
    const std::string streamId = acqDataViewer_->StreamId();
    acqDataViewer_->Dispose();
    acqDataViewer_.reset();
    if (manager_) manager_->Close(streamId, false);
  } catch (...) {
    // Disposal never fails.
  }
}

// Decodes again from the viewer already held. It returns false without a viewer, and for a bad
// device index unless throwError is set. Load has overwritten the state by then, so the caller has
// to restore it.
bool RawFileInfo::TryReload(bool throwError) {
  if (!acqDataViewer_) return false;
  Load(*acqDataViewer_, 0, fileRevision_);
  if (ValidateVirtualControllerData()) return true;
  if (throwError) {
    throw Data::ArgumentOutOfRangeException("Invalid virtual controllers (ex. VirtualDeviceIndex out of range)");
  }
  return false;
}

bool RawFileInfo::RefreshViewOfFile() {
  if (disposed_) return false;
  // What a reload that fails half-way would otherwise leave behind.
  const RawFileInfoStruct info = info_;
  const auto labels = userLabels_;
  const std::string computer = computerName_;
  const auto timeStamp = timeStamp_;
  const auto controllers = virtualControllers_;
  // Works on the copies above and may run repeatedly. info_ and virtualControllers_ go back
  // together so that they stay in step.
  auto restore = [&] {
    info_ = info;
    userLabels_ = labels;
    computerName_ = computer;
    timeStamp_ = timeStamp;
    virtualControllers_ = controllers;
  };
  try {
    // Tries the view that is already open first; only when that does not work is one requested
    // anew below.
    if (TryReload(false)) return true;
  } catch (const std::exception&) {
    // Opened again below.
  }
  restore();
  const std::string streamId = Readers::StreamHelper::MappingKey(loaderId_, dataFileMapName_);
  std::string message;
  bool succeeded = false;
  try {
    // Attempts count from 0 to 5. The first five failures are each followed by a 100 ms pause,
    // half a second in all, and the sixth goes to the outer handler.
    for (int attempt = 0;; ++attempt) {
      try {
        acqDataViewer_ = Readers::MemoryMappedFileHelper::GetMemoryMappedViewer(
            acqDataViewer_, loaderId_, dataFileMapName_, true, Readers::DataFileAccessMode::OpenRead,
            Readers::PersistenceMode::NonPersisted);
        if (acqDataViewer_) {
          // Asks for an exception, since returning false would leave the loop without another
          // attempt.
          succeeded = TryReload(true);
        } else {
          // No viewer came back, but nothing was thrown. A zero-length file counts as success with
          // the earlier state kept; otherwise the message is reported below.
          succeeded = Readers::MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(streamId, message);
        }
        break;
      } catch (const std::exception&) {
        restore();
        if (attempt >= 5) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  } catch (const std::exception& failure) {
    restore();
    errors_.UpdateError(failure);
    return false;
  }
  if (succeeded) return true;
  restore();
  errors_.UpdateError(message, -1);
  return false;
}

void RawFileInfo::SetRawFileInfoStruct(const RawFileInfoStruct& value) {
  info_ = value;
  PopulateVirtualControllerData();
}

void RawFileInfo::PopulateVirtualControllerData() {
  virtualControllers_.clear();
  // Guards the fixed entry array against a damaged count. A count of exactly MaxControllers is
  // allowed, and a negative one gives an empty table.
  if (info_.NumberOfVirtualControllers > static_cast<std::int32_t>(RawFileInfoStruct::MaxControllers)) {
    throw Data::IndexOutOfRangeException();
  }
  for (std::int32_t i = 0; i < info_.NumberOfVirtualControllers; ++i) {
    auto& entry = info_.VirtualControllerInfoStruct[static_cast<std::size_t>(i)];
    // The position replaces the stored index, so the entry at place 3 has device index 3 whatever
    // the file said. As entry is a reference, info_ changes too and Save writes the new value.
    entry.VirtualDeviceIndex = i;
    virtualControllers_.emplace_back(entry);
  }
}

bool RawFileInfo::ValidateVirtualControllerData() const {
  // An empty table passes, and both 0 and 64 are accepted.
  return std::all_of(virtualControllers_.begin(), virtualControllers_.end(), [](const VirtualControllerInfo& c) {
    return c.VirtualDeviceIndex() >= 0 && c.VirtualDeviceIndex() <= 64;
  });
}

std::int64_t RawFileInfo::Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                               int fileRevision) {
  userLabels_.fill(std::string());
  std::int64_t position = dataOffset;
  // Each test checks only a lower bound, so they must stay in descending order. Revision 63 falls
  // through to RawFileInfoStruct3, and revision 6 to RawFileInfoStruct1.
  if (fileRevision >= 65) {
    info_ = Readers::ReadStructureExt<RawFileInfoStruct>(viewer, position);
  } else if (fileRevision == 64) {
    info_ = Readers::ReadPreviousRevisionAndConvertExt<RawFileInfoStruct, FileIoStructs::RawFileInfoStruct4>(viewer,
                                                                                                          position);
  } else if (fileRevision >= 25) {
    info_ = StructureConversion::ConvertFrom32Bit(
        Readers::ReadPreviousRevisionAndConvertExt<RawFileInfoStruct, FileIoStructs::RawFileInfoStruct3>(viewer,
                                                                                                         position));
  } else if (fileRevision >= 7) {
    info_ = StructureConversion::ConvertFrom32Bit(
        Readers::ReadPreviousRevisionAndConvertExt<RawFileInfoStruct, FileIoStructs::RawFileInfoStruct2>(viewer,
                                                                                                         position));
  } else {
    info_ = StructureConversion::ConvertFrom32Bit(
        Readers::ReadPreviousRevisionAndConvertExt<RawFileInfoStruct, FileIoStructs::RawFileInfoStruct1>(viewer,
                                                                                                         position));
  }
  // Offsets are kept as stored: an entry whose offset lies outside the file fails only its
  // own device, when that device loads (VirtualControllerInfo::CheckOffsetWithin).
  PopulateVirtualControllerData();
  // Done before the stamp is examined, so that what the conversion left there is not taken for a
  // stored time.
  if (fileRevision < 7) {
    info_.TimeStructStamp = FileIoStructs::SystemTimeStruct();
  }
  const auto& t = info_.TimeStructStamp;
  // Milliseconds become 100-ns ticks: 250 gives 2500000.
  const Platform::LocalDateTime stored{t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second,
                                       static_cast<std::int32_t>(t.Milliseconds) * 10000};
  // Year 0 is taken as no stored time. The clock is read instead, so two loads of the same file
  // can give different stamps.
  if (t.Year == 0) {
    timeStamp_ = Platform::LocalNow();
  } else if (t.Milliseconds < 1000 && stored.IsValid()) {
    timeStamp_ = stored;
  } else {
    // One damaged field should not make the whole file unreadable; the stand-in is the
    // earliest file time, which no acquisition has, and the error says so.
    timeStamp_ = Platform::LocalDateTime();
    errors_.UpdateError(fmt::format(
        "The acquisition time stamp {0}-{1}-{2} {3}:{4}:{5}.{6} of the raw file information is not a valid date; "
        "it reads as 1601-01-01 00:00:00.",
        t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Milliseconds));
  }
  // Replaces whatever the conversion left, so these revisions report -1.
  if (fileRevision < 65) {
    info_.BlobOffset = -1;
  }
  // The strings follow the structure without offsets of their own. Each read moves position to the
  // next, so the order must match the file.
  for (auto& label : userLabels_) {
    label = Readers::ReadStringExt(viewer, position);
  }
  // For older revisions nothing is read here and computerName_ stays as it was.
  if (fileRevision > 6) {
    computerName_ = Readers::ReadStringExt(viewer, position);
  }
  return position - dataOffset;
}

std::int32_t RawFileInfo::NumberOfVirtualControllersOfType(VirtualDeviceTypes type) const {
  return static_cast<std::int32_t>(
      std::count_if(virtualControllers_.begin(), virtualControllers_.end(),
                    [type](const VirtualControllerInfo& c) { return c.VirtualDeviceType() == type; }));
}

void RawFileInfo::UpdateVirtualController(std::int32_t numberOfControllers, std::int64_t dataOffset,
                                          std::int64_t deviceOffset, std::int32_t index, VirtualDeviceTypes type) {
  // Checked before the first assignment, so a bad index leaves the object unchanged.
  if (index < 0 || index >= static_cast<std::int32_t>(RawFileInfoStruct::MaxControllers)) {
    throw Data::IndexOutOfRangeException();
  }
  info_.NumberOfVirtualControllers = numberOfControllers;
  info_.NextAvailableControllerIndex = numberOfControllers;
  info_.VirtualDataOffset = dataOffset;
  info_.VirtualControllerInfoStruct[static_cast<std::size_t>(index)] =
      FileIoStructs::VirtualControllerInfoStruct(static_cast<std::int32_t>(type), index, deviceOffset);
  // Only entries below numberOfControllers reach the table: with a count of 2, an entry written at
  // index 4 stays in info_ but is not listed.
  PopulateVirtualControllerData();
}

bool RawFileInfo::Save(std::ostream& writer, DeviceErrors& errors) const {
  errors.AppendInformataion("Start: Save RawFileInfo");
  try {
    // Structure, labels and computer name go out in the order Load reads them. The structure has
    // the newest layout whatever revision was loaded, so it reads back as revision 65 or later.
    const std::vector<std::uint8_t> record = FileIoStructs::EncodeRecord(info_);
    Writers::WriterHelper::WriteBytes(writer, record);
    for (const auto& label : userLabels_) {
      Writers::WriterHelper::StringWrite(writer, label);
    }
    Writers::WriterHelper::StringWrite(writer, computerName_);
    // Flushed before the test, so that an error in buffered output is seen before success is
    // reported.
    writer.flush();
    if (!writer) {
      throw Data::IOException("Cannot write the raw file information.");
    }
    errors.AppendInformataion("End: Save RawFileInfo (success)");
    return true;
  } catch (const std::exception& e) {
    // The failure goes into errors and the result, not to the caller as an exception. Bytes
    // already written stay in the stream.
    errors.AppendWarning("End: Save RawFileInfo (exception)");
    errors.UpdateError(e);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
