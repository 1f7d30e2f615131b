/*
 * Holds a sequence in memory for editing and writes it out as a whole. The constructor either sets
 * up a fresh header and default settings or takes them, with the samples, from a
 * SequenceFileLoader. The setters change only these in-memory objects until Save runs WriteFile
 * under the file's lock. If an existing file cannot be read, the header and settings stay null,
 * which is why the other methods test for them first. Errors gather in one shared object, which
 * Save clears at its start.
 */
#include "methods/sequence/SequenceFileWriter.h"

#include <filesystem>
#include <sstream>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "methods/sequence/SequenceRow.h"
#include "methods/sequence/SequenceFileAccess.h"
#include "platform/FilePlacement.h"
#include "platform/UserAccount.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

using StructWrappers::SequenceFileInfoStruct;

SequenceFileWriter::SequenceFileWriter(const std::string& fileName, bool openExisting)
    : fileName_(fileName), openExisting_(openExisting) {
  if (!openExisting) {
    fileName_ = StructWrappers::SequenceFileAccess::SequenceFileName(fileName);
    std::error_code error;
    // The free name is chosen here, not at Save. With the error_code overload a failed check does
    // not throw but counts as "does not exist", and the name is kept.
    if (std::filesystem::exists(fileName_, error)) fileName_ = WriterHelper::GetTimeStampFileName(fileName_);
    fileHeader_ = std::make_shared<StructWrappers::FileHeader>(
        StructWrappers::FileHeader::CreateFileHeader(Data::Interfaces::FileType::SampleList, ""));
    seqInfo_ = std::make_shared<SequenceFileInfoStruct>();
    seqInfo_->Initialization();
    return;
  }
  const StructWrappers::SequenceFileLoader loader(fileName_);
  if (loader.HasError()) {
    loadError_ = loader.ErrorMessage();
    errors_->UpdateError(loadError_, -1);
    return;
  }
  fileHeader_ = std::make_shared<StructWrappers::FileHeader>(loader.Header());
  // The settings and samples are shared pointers, so they outlive the local loader.
  seqInfo_ = loader.SequenceInfo();
  samples_ = loader.Samples();
}

std::shared_ptr<Data::Interfaces::IFileHeader> SequenceFileWriter::FileHeader() const { return fileHeader_; }

std::shared_ptr<Data::Interfaces::IFileError> SequenceFileWriter::FileError() const { return errors_; }

// Null restores the defaults. Otherwise values are copied up to the shorter of the two lengths,
// and slots beyond the given lists keep what they had. The row count is not taken over, since
// WriteFile sets it from the samples.
void SequenceFileWriter::SetInfo(const std::shared_ptr<const Data::Interfaces::ISequenceInfo>& value) {
  if (!seqInfo_) return;
  if (!value) {
    seqInfo_->Initialization();
    return;
  }
  seqInfo_->SetBracket(value->Bracket());
  seqInfo_->SetTrayConfiguration(value->TrayConfiguration());
  const auto widths = value->ColumnWidth();
  const auto positions = value->TypeToColumnPosition();
  auto& info = seqInfo_->Info();
  for (std::size_t i = 0; i < widths.size() && i < info.ColumnWidth.size(); ++i) {
    info.ColumnWidth[i] = widths[i];
    // Positions are copied only where a width was given too: with 20 widths and 21 positions, the
    // last position stays unchanged.
    if (i < positions.size()) info.TypeToColumnPosition[i] = positions[i];
  }
  const auto labels = value->UserLabel();
  for (std::size_t i = 0; i < labels.size() && i < seqInfo_->UserLabels().size(); ++i) {
    seqInfo_->UserLabels()[i] = labels[i];
  }
  const auto extra = value->UserPrivateLabel();
  for (std::size_t i = 0; i < extra.size() && i < seqInfo_->UserPrivateLabels().size(); ++i) {
    seqInfo_->UserPrivateLabels()[i] = extra[i];
  }
}

Data::Business::BracketType SequenceFileWriter::Bracket() const {
  return seqInfo_ ? seqInfo_->Bracket() : Data::Business::BracketType::Unspecified;
}

void SequenceFileWriter::SetBracket(Data::Business::BracketType value) {
  if (seqInfo_) seqInfo_->SetBracket(value);
}

std::string SequenceFileWriter::TrayConfiguration() const {
  return seqInfo_ ? seqInfo_->TrayConfiguration() : std::string();
}

void SequenceFileWriter::SetTrayConfiguration(std::string value) {
  if (seqInfo_) seqInfo_->SetTrayConfiguration(std::move(value));
}

// Maps one index range onto two arrays: 0 to 4 are the user labels and 5 to 19 the private ones,
// so index 7 gives private label 2. A bad index, or missing settings, records an error and gives
// null.
std::string* SequenceFileWriter::UserColumnLabel(std::int32_t index) {
  constexpr auto userLabels = static_cast<std::int32_t>(SequenceFileInfoStruct::MaxUserLabels);
  if (!seqInfo_ || index < 0 || index >= TotalUserLabels) {
    errors_->UpdateError("Index out of range.", -1);
    return nullptr;
  }
  if (index < userLabels) return &seqInfo_->UserLabels()[static_cast<std::size_t>(index)];
  return &seqInfo_->UserPrivateLabels()[static_cast<std::size_t>(index - userLabels)];
}

bool SequenceFileWriter::SetUserColumnLabel(std::int32_t index, const std::string& label) {
  std::string* slot = UserColumnLabel(index);
  if (slot == nullptr) return false;
  *slot = label;
  return true;
}

// An empty result may be an empty label or a failed lookup; the latter also records an error.
std::string SequenceFileWriter::GetUserColumnLabel(std::int32_t index) {
  const std::string* slot = UserColumnLabel(index);
  return slot == nullptr ? std::string() : *slot;
}

void SequenceFileWriter::UpdateFileHeader(const Data::Interfaces::IFileHeaderUpdate& fileHeader) {
  if (!fileHeader_) return;
  fileHeader_->SetFileDescription(fileHeader.FileDescription());
  fileHeader_->SetWhoCreatedLogon(fileHeader.WhoCreatedLogon());
  fileHeader_->SetWhoCreatedId(fileHeader.WhoCreatedId());
}

bool SequenceFileWriter::Save() {
  errors_->ClearAllErrorsAndWarnings();
  if (disposed_) return errors_->UpdateError(DisposedMessage, -1);
  // The clearing above wiped the reason the file did not load, so it is recorded again from its
  // kept copy.
  if (!fileHeader_ || !seqInfo_) return errors_->UpdateError(loadError_, -1);
  const bool saved =
      WriterHelper::CritSec<bool>([this](DeviceErrors&) { return WriteFile(); }, *errors_, fileName_, true);
  return saved && !errors_->HasError();
}

bool SequenceFileWriter::WriteFile() {
  std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
  const Platform::LocalDateTime now = Platform::LocalNow();
  // Stamping a copy leaves the held header untouched if a step fails, so a retry does not count
  // the modification twice.
  StructWrappers::FileHeader header = *fileHeader_;
  if (!openExisting_) {
    header.SetCreationDate(now);
    header.SetNumberOfTimesModified(0);
  }
  const std::string user = Platform::EffectiveUserName();
  header.SetWhoModifiedId(user);
  header.SetWhoModifiedLogon(user);
  header.SetRevision(StructWrappers::FileHeader::CurrentRevision);
  header.SetModifiedDate(now);
  // A new file starts from 0 and is stored with 1; an existing one stored with 4 becomes 5.
  header.SetNumberOfTimesModified(header.NumberOfTimesModified() + 1);
  header.ResetChecksum();
  seqInfo_->SetNumRows(static_cast<std::int32_t>(samples_.size()));
  // The calls run in file order and stop at the first failure. The checksum comes last because it
  // needs the complete contents in the stream.
  if (!StructWrappers::FileHeaderExtension::Save(header, stream, *errors_) ||
      !StructWrappers::SequenceFileInfoExtension::Save(*seqInfo_, stream, *errors_) ||
      !StructWrappers::SequenceRowExtension::Save(samples_, stream, *errors_) ||
      !header.UpdateFileHeaderCheckSum(stream, *errors_)) {
    return false;
  }
  // The header now carries its checksum and is written again over the first one. Without the seek
  // it would land after the rows.
  stream.seekp(0);
  if (!StructWrappers::FileHeaderExtension::Save(header, stream, *errors_)) return false;
  const std::string bytes = stream.str();
  Platform::PlaceFile(fileName_,
                      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                      openExisting_);
  *fileHeader_ = header;
  // From now on this is an existing file: another Save keeps the creation date and raises the
  // modification count to 2.
  openExisting_ = true;
  return true;
}

// Writes nothing, so unsaved changes are not stored. Later calls to Save fail with the same
// message.
void SequenceFileWriter::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  errors_->UpdateError(DisposedMessage, -1);
}

// A file that cannot be read still yields a writer, so callers need to look at IsError().
std::shared_ptr<Data::Interfaces::ISequenceFileWriter> SequenceFileWriterAdapter::CreateSequenceFileWriter(
    const std::string& fileName, bool openExisting) {
  return std::make_shared<SequenceFileWriter>(fileName, openExisting);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
