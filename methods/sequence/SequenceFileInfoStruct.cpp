/*
 * Loads and saves the layout information of a sequence file: a packed block followed by user
 * labels, a tray text and private labels. Load accepts shorter blocks of older revisions, widens
 * them to the current layout and fills in what they lack. Save writes just the current layout, in
 * the order in which Load reads it back for the newest revisions. Initialization sets up the same
 * state for a new sequence without a file.
 */
#include "methods/sequence/SequenceFileInfoStruct.h"

#include <ostream>

#include "base/Exceptions.h"
#include "container/io/PackedRecord.h"
#include "container/io/ReaderExtensionMethods.h"
#include "container/io/WriterHelper.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

SequenceInfo SequenceInfo::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  SequenceInfo r;
  r.NumRows = in.Get<std::int32_t>(0);
  r.BracketType = in.Get<std::int32_t>(4);
  r.ColConfig = in.Get<std::int32_t>(8);
  // The widths occupy bytes 12 to 53 and the positions bytes 54 to 95, two bytes per column;
  // Encode repeats these offsets.
  r.ColumnWidth = in.Array<std::int16_t, MaxColumnWidthsZand>(12);
  r.TypeToColumnPosition = in.Array<std::int16_t, MaxColumnWidthsZand>(54);
  r.ProcessingMode = in.Get<std::int32_t>(96);
  return r;
}

void SequenceInfo::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::int32_t>(0, NumRows);
  o.Put<std::int32_t>(4, BracketType);
  o.Put<std::int32_t>(8, ColConfig);
  for (std::size_t i = 0; i < MaxColumnWidthsZand; ++i) {
    o.Put<std::int16_t>(12 + 2 * i, ColumnWidth[i]);
    o.Put<std::int16_t>(54 + 2 * i, TypeToColumnPosition[i]);
  }
  o.Put<std::int32_t>(96, ProcessingMode);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

// Each constant is the first file revision that stores the named item; Load compares against them
// with >=.
constexpr int kFirstRevisionWithTray = 25;
constexpr int kFirstRevisionWithProcessingMode = 42;
constexpr int kFirstRevisionWithPrivateLabels = 58;
constexpr std::int16_t kNewColumnWidth = 80;

}  // namespace

void SequenceFileInfoStruct::Initialization() {
  // Clears every field first, so the values set below are the only ones that differ from the
  // defaults.
  info_ = FileIoStructs::SequenceInfo{};
  info_.BracketType = static_cast<std::int32_t>(Data::Business::BracketType::Open);
  for (std::size_t i = 0; i < MaxColumnWidthsZand; ++i) {
    info_.ColumnWidth[i] = kNewColumnWidth;
    info_.TypeToColumnPosition[i] = static_cast<std::int16_t>(i);
  }
  // The bracket type is Open here, so the bracket column gets a negative width, -80, the same sign
  // rule that Load applies.
  info_.ColumnWidth[BracketColumn] = static_cast<std::int16_t>(-kNewColumnWidth);
  userLabel_.fill(std::string());
  userPrivateLabel_.fill(std::string());
  trayConfiguration_.clear();
}

std::vector<std::int16_t> SequenceFileInfoStruct::ColumnWidth() const {
  return {info_.ColumnWidth.begin(), info_.ColumnWidth.end()};
}

std::vector<std::int16_t> SequenceFileInfoStruct::TypeToColumnPosition() const {
  return {info_.TypeToColumnPosition.begin(), info_.TypeToColumnPosition.end()};
}

std::vector<std::uint8_t> SequenceFileInfoStruct::GetSequenceInfo() const {
  // Encode writes through a bare pointer, so the buffer must have its full size beforehand.
  std::vector<std::uint8_t> bytes(FileIoStructs::SequenceInfo::kSize, 0);
  info_.Encode(bytes.data());
  return bytes;
}

std::int64_t SequenceFileInfoStruct::Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                                          std::int32_t fileRevision) {
  using FileIoStructs::SequenceInfo;
  // Revision 42 and up reads the full block, 25 to 41 the middle size, and anything below 25 the
  // oldest one.
  const std::size_t stored = fileRevision >= kFirstRevisionWithProcessingMode ? SequenceInfo::kSize
                             : fileRevision >= kFirstRevisionWithTray     ? SequenceInfo::kSizeRevision25
                                                                          : SequenceInfo::kSizeVarq;
  std::int64_t position = dataOffset;
  std::vector<std::uint8_t> block = Readers::ReadBytesExt(viewer, position, static_cast<std::int32_t>(stored));
  // Decode expects kSize bytes whatever the revision, so a shorter block is padded with zeros.
  block.resize(SequenceInfo::kSize, 0);
  info_ = SequenceInfo::Decode(block.data());
  if (stored == SequenceInfo::kSizeVarq) {
    // The old record has one column fewer: the column that came later stands at the bracket
    // column, and the widths from there on move up by one.
    for (std::size_t i = MaxColumnWidthsVarq; i >= BracketColumn; --i) info_.ColumnWidth[i] = info_.ColumnWidth[i - 1];
    // Column positions are not taken from the oldest record; each column gets its own index.
    for (std::size_t i = 0; i < MaxColumnWidthsZand; ++i) info_.TypeToColumnPosition[i] = static_cast<std::int16_t>(i);
  }
  if (stored != SequenceInfo::kSize) info_.ProcessingMode = 0;
  // With any bracket type but None, a positive bracket column width is negated, so 80 becomes -80.
  // A width that is already negative stays as it is.
  if (info_.BracketType != static_cast<std::int32_t>(Data::Business::BracketType::None) &&
      info_.ColumnWidth[BracketColumn] > 0) {
    info_.ColumnWidth[BracketColumn] = static_cast<std::int16_t>(-info_.ColumnWidth[BracketColumn]);
  }
  for (auto& label : userLabel_) label = Readers::ReadStringExt(viewer, position);
  // Texts follow one another without offsets, so one the revision lacks must not be read, or every
  // later text would be taken from the wrong place.
  trayConfiguration_ =
      fileRevision >= kFirstRevisionWithTray ? Readers::ReadStringExt(viewer, position) : std::string();
  for (auto& label : userPrivateLabel_) {
    label = fileRevision >= kFirstRevisionWithPrivateLabels ? Readers::ReadStringExt(viewer, position) : std::string();
  }
  // The bytes consumed, block and texts together, so the caller can find what follows.
  return position - dataOffset;
}

// Writes every item regardless of the revision the data was loaded from. Failures are recorded in
// errors and answered with false; what was already written stays in the stream.
bool SequenceFileInfoExtension::Save(const SequenceFileInfoStruct& info, std::ostream& writer, DeviceErrors& errors) {
  using Writers::WriterHelper;
  try {
    WriterHelper::WriteBytes(writer, info.GetSequenceInfo());
    for (const auto& label : info.UserLabels()) WriterHelper::StringWrite(writer, label);
    WriterHelper::StringWrite(writer, info.TrayConfiguration());
    for (const auto& label : info.UserPrivateLabels()) WriterHelper::StringWrite(writer, label);
    // Flushing before the test lets a failure of buffered output show in the stream state.
    writer.flush();
    if (!writer) throw Data::IOException("Cannot write the sequence information.");
    return true;
  } catch (const std::exception& e) {
    errors.UpdateError(e);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
