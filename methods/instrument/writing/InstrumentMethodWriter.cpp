/*
 * Loads an instrument method into memory, lets callers change its header and devices, and writes
 * it back as a whole file. The builder holds the state: the device table, the header and any
 * recorded error, which blocks later saves. SaveAs stamps a copy of the header, builds the file
 * once to compute its checksum, builds it again with the checksum in place, and puts it on disk.
 * The writer class forwards to the builder it shares.
 */
#include "methods/instrument/writing/InstrumentMethodWriter.h"

#include <filesystem>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "container/support/Utilities.h"
#include "methods/instrument/CompoundStorage.h"
#include "methods/instrument/InstrumentMethodFileAccess.h"
#include "methods/instrument/MethodFileHeaderExtension.h"
#include "methods/instrument/writing/CompoundFileWriter.h"
#include "methods/instrument/writing/DeviceMethod.h"
#include "platform/FilePlacement.h"
#include "platform/UserAccount.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

using StructWrappers::CompoundFileWriter;

OleInstrumentMethodBuilder::OleInstrumentMethodBuilder(std::string fileName)
    : fileHeader_(StructWrappers::FileHeader::CreateFileHeader(Data::Interfaces::FileType::MethodFile, "")),
      name_(std::move(fileName)) {
  // The error-code overload keeps a failed lookup from throwing; such a name, like a missing file,
  // starts an empty method.
  std::error_code error;
  if (!Platform::IsBlank(name_) && std::filesystem::exists(name_, error)) OpenInstrumentMethodFile(name_);
}

void OleInstrumentMethodBuilder::OpenInstrumentMethodFile(const std::string& fileName) {
  try {
    const auto reader = StructWrappers::InstrumentMethodFileAccess::Create(fileName);
    if (reader->IsError()) {
      UpdateError(reader->FileError().ErrorMessage(), reader->FileError().ErrorCode());
      return;
    }
    fileHeader_ = reader->FileHeader();
    for (const auto& [name, data] : reader->Devices()) {
      auto device = std::make_shared<DeviceMethod>();
      devices_.emplace_back(name, device);
      if (!Platform::IsBlank(data->MethodText())) device->SetMethodText(data->MethodText());
      for (const auto& stream : data->StreamBytes()) device->GetStreamBytes().push_back(stream);
    }
  } catch (const std::exception& failure) {
    UpdateError(failure);
  }
}

void OleInstrumentMethodBuilder::UpdateFileHeader(const Data::Interfaces::IFileHeader& fileHeader) {
  // The comparison needs the old header, so it must come before the assignment below.
  isWhoModifiedChanged_ = StructWrappers::FileHeaderExtension::CheckIsWhoModifiedChanged(fileHeader_, fileHeader);
  fileHeader_ = StructWrappers::FileHeader(fileHeader);
}

std::vector<std::uint8_t> OleInstrumentMethodBuilder::BuildFile(const StructWrappers::FileHeader& header) const {
  // The root streams come first, then the storages in device-table order; the same devices and
  // header size thus give the draft and the final file the same layout.
  const CompoundFileWriter::Streams root = {
      {AuditDataStreamName, std::vector<std::uint8_t>(4, 0)},
      {StructWrappers::FileHeader::FileHeaderStreamName, header.ToBytes()},
  };
  std::vector<CompoundFileWriter::Storage> storages;
  storages.reserve(devices_.size());
  for (const auto& [name, method] : devices_) {
    CompoundFileWriter::Storage storage{name, {}};
    // A null method still gets its storage, with no streams in it.
    if (method) storage.Children = method->GetStreamBytes();
    storages.push_back(std::move(storage));
  }
  return CompoundFileWriter::Write(root, storages);
}

bool OleInstrumentMethodBuilder::SaveAs(const std::string& fileName) {
  WriterHelper::ValidateName(fileName, "The instrument methods file name cannot be empty.");
  // A builder whose load failed stops here, so a partly read method cannot replace the file it
  // came from.
  if (HasError()) return false;
  // The completed name is kept, so a later Save goes to this path.
  name_ = WriterHelper::ValidInstrumentMethodFileExtension(fileName);
  const Platform::LocalDateTime now = Platform::LocalNow();
  std::error_code error;
  const bool replace = std::filesystem::exists(name_, error);
  // The stamps go on a copy; fileHeader_ takes them over only after the file is in place, so a
  // failed save does not raise the modification count.
  StructWrappers::FileHeader header = fileHeader_;
  header.SetFileType(Data::Interfaces::FileType::MethodFile);
  if (!replace) {
    header.SetCreationDate(now);
    // A new file starts at 0 and the increment below makes it 1; replacing a file with a loaded
    // count of 4 gives 5.
    header.SetNumberOfTimesModified(0);
  }
  // Names supplied through UpdateFileHeader are kept when they differed from the earlier ones;
  // otherwise the current user is recorded.
  if (!isWhoModifiedChanged_) {
    const std::string user = Platform::EffectiveUserName();
    header.SetWhoModifiedId(user);
    header.SetWhoModifiedLogon(user);
  }
  header.SetNumberOfTimesModified(header.NumberOfTimesModified() + 1);
  header.SetModifiedDate(now);
  // Clears the checksum loaded or saved earlier, so the draft is not built with an old value in
  // its header.
  header.ResetChecksum();
  try {
    // The checksum covers the entries in the order the written directory holds them, so it
    // is taken from the file as written, and the header written again with it.
    const auto draft = StructWrappers::CompoundStorage::OpenMemory(BuildFile(header));
    // Passing the builder itself as the error sink makes a checksum failure show up in HasError.
    if (!StructWrappers::MethodFileHeaderExtension::UpdateFileHeaderChecksum(header, draft.get(), *this)) return false;
    const std::vector<std::uint8_t> bytes = BuildFile(header);
    Platform::PlaceFile(name_, bytes, replace);
  } catch (const std::exception& failure) {
    UpdateError(failure);
    return false;
  }
  fileHeader_ = header;
  return !HasError();
}

std::shared_ptr<Data::Interfaces::IFileHeader> InstrumentMethodWriter::FileHeader() const {
  // The caller gets a copy; changes to it reach the builder only through UpdateFileHeader.
  return std::make_shared<StructWrappers::FileHeader>(instrumentMethodsBuilder_->FileHeader());
}

std::shared_ptr<Data::Interfaces::IInstrumentMethodWriter> InstrumentMethodWriterAdapter::CreateInstrumentMethodWriter(
    const std::string& fileName) {
  return std::make_shared<InstrumentMethodWriter>(std::make_shared<OleInstrumentMethodBuilder>(fileName));
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
