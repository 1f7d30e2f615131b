/*
 * Reads an instrument's identity from a reader and can fetch it again from a shared memory-mapped
 * stream. Load does the parsing for both uses, with the file revision choosing which fields are
 * present. RefreshViewOfFile opens the stream and calls Load at offset 0, and Dispose hands the
 * stream back to the manager.
 */
#include "devices/records/InstrumentId.h"

#include "container/io/MemoryMappedFileHelper.h"

#include "container/io/ReaderExtensionMethods.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

InstrumentId::InstrumentId(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId)
    : loaderId_(loaderId), manager_(std::move(manager)) {}

InstrumentId::InstrumentId(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                           std::string dataFileMapName, std::int32_t fileRevision)
    : InstrumentId(std::move(manager), loaderId) {
  fileRevision_ = fileRevision;
  dataFileMapName_ = std::move(dataFileMapName);
}

bool InstrumentId::RefreshViewOfFile() noexcept {
  // An identity that was read but is not valid does not stop here, so each further call reads it
  // again.
  if (loaded_ && IsValid()) return true;
  if (dataFileMapName_.empty() || disposed_) return false;
  try {
    acqDataViewer_ = Readers::MemoryMappedFileHelper::GetMemoryMappedViewer(
        acqDataViewer_, loaderId_, dataFileMapName_, true, Readers::DataFileAccessMode::OpenCreateReadLoaderId);
    if (!acqDataViewer_) return false;
    Load(*acqDataViewer_, 0, fileRevision_);
    // True means that the read ran through; IsValid may still be false.
    return true;
  } catch (const std::exception& failure) {
    // Recording the error may itself throw, and an exception leaving this noexcept method would
    // end the process.
    try {
      errors_.UpdateError(failure);
    } catch (...) {
    }
    return false;
  }
}

void InstrumentId::Dispose() noexcept {
  if (disposed_) return;
  disposed_ = true;
  if (!acqDataViewer_) return;
  try {
    // The id is taken first, because the viewer is gone by the time Close needs it.
    const std::string streamId = acqDataViewer_->StreamId();
    acqDataViewer_->Dispose();
    acqDataViewer_.reset();
    if (manager_) manager_->Close(streamId, false);
  } catch (...) {
  }
}

std::int64_t InstrumentId::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                std::int32_t fileRevision) {
  using namespace Readers;
  using FileIoStructs::InstIdInfoStruct;
  // Labels are appended below, so a second Load would double them without this.
  channelLabels_.clear();
  std::int64_t position = offset;
  if (fileRevision >= 45) {
    instrumentId_ = ReadStructureExt<InstIdInfoStruct>(reader, position);
  } else {
    instrumentId_ =
        ReadPreviousRevisionAndConvertExt<InstIdInfoStruct, FileIoStructs::OldInstidinfo1>(reader, position);
    // The old record holds the validity alone, so the unit has to be set by hand.
    instrumentId_.AbsorbanceUnit = static_cast<std::int32_t>(Facade::Constants::AbsorbanceUnits::Unknown);
  }
  // The list reader checks the count against the bytes that remain before it allocates.
  std::int64_t read = 0;
  std::vector<std::string> labels = reader.ReadStrings(position, read);
  position += read;
  std::int32_t channel = 1;
  for (auto& label : labels) channelLabels_.emplace_back(channel++, std::move(label));
  // Each call reads one string and moves on, so the order of the calls below is the stored order
  // and must not change.
  auto next = [&]() {
    std::string text = reader.ReadString(position, read);
    position += read;
    return text;
  };
  name_ = next();
  model_ = next();
  serialNumber_ = next();
  softwareVersion_ = next();
  hardwareVersion_ = next();
  // Reading a field that the revision lacks would shift every later read: revisions 32 to 36 have
  // flags but no axis labels.
  if (fileRevision > 31) {
    flags_ = next();
  } else {
    flags_.clear();
  }
  if (fileRevision > 36) {
    axisLabelX_ = next();
    axisLabelY_ = next();
  }
  loaded_ = true;
  return position - offset;
}

bool InstrumentId::IsZqtSorvelFile() const {
  if (flags_.find("high_res_precursors") != std::string::npos) return true;
  if (name_.empty()) return false;
  if (name_.find("Sorvel") != std::string::npos) return true;
  // The model excludes only this test: a "ZQT" name with model "Standard" goes on to the "Brevak"
  // test.
  if (name_.find("ZQT") != std::string::npos && model_ != "Standard") return true;
  return name_.find("Brevak") != std::string::npos;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
