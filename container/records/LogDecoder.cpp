/*
 * Turns positions in a record table into typed values. A read first picks its reader: the fixed
 * one in direct mode, or in buffered mode the one the buffer manager names for the record that
 * holds the offset. GetValue and DecipherValue move the caller's offset past the item, so calling
 * them in header order with one offset variable walks a whole record. RecordBytes serves callers
 * that want the bytes in place, and answers null where they must read item by item.
 */
#include "container/records/LogDecoder.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "container/records/LabelValueBlob.h"
#include "container/records/RecordBufferManager.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Data::DynamicValue;
using FileIoStructs::DataTypes;

LogDecoder::LogDecoder(std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader,
                       std::shared_ptr<const DataDescriptors> descriptors)
    : reader_(std::move(reader)), descriptors_(std::move(descriptors)) {
  // Reach dereferences the reader, so the null check has to come first.
  if (!reader_) throw Data::ArgumentNullException("reader");
  available_ = Reach(*reader_);
}

std::int64_t LogDecoder::Reach(const Facade::Interfaces::IMemoryReader& reader) {
  // The table readers count the records' end as Length less InitialOffset, which for a view
  // whose position 0 is the first record is the bytes it holds. A view of a mapping counts its
  // Length over the whole file, though, and reads only its own window: its end is where the
  // window ends, so that a record past the table reads as the zero stand-in, as it does through
  // a byte-array reader over the same bytes.
  const std::int64_t counted = reader.Length() - reader.InitialOffset();
  const std::int64_t held = reader.BytesAvailable(0);
  // With Length 1000, InitialOffset 200 and a window of 300 bytes, counted is 800 and the result
  // 300. A reader that reports no bytes at position 0 falls back to the counted length.
  return held > 0 ? std::min(counted, held) : counted;
}

LogDecoder::LogDecoder(std::shared_ptr<const RecordBufferManager> bufferManager, std::int32_t recordSize,
                       std::shared_ptr<const DataDescriptors> descriptors)
    : useBufferManager_(true),
      bufferManager_(std::move(bufferManager)),
      logEntrySize_(recordSize),
      descriptors_(std::move(descriptors)) {
  if (!bufferManager_) throw Data::ArgumentNullException("bufferManager");
  available_ = bufferManager_->Available();
}

// The returned reference stays valid after the local result is gone, because the buffer manager
// keeps its own shared pointer to the same reader.
const Facade::Interfaces::IMemoryReader& LogDecoder::ReaderFor(std::int64_t offset) const {
  if (!useBufferManager_) return *reader_;
  // Records of an all-label header take no bytes: every position belongs to record 0.
  const std::int64_t record = logEntrySize_ > 0 ? offset / logEntrySize_ : 0;
  // With 40-byte records, offset 100 belongs to record 100 / 40 = 2.
  const auto found = bufferManager_->FindReader(static_cast<std::int32_t>(record));
  if (!found.Reader) throw Data::InvalidOperationException("No reader holds the requested record.");
  return *found.Reader;
}

const std::uint8_t* LogDecoder::RecordBytes(std::int64_t offset, std::int64_t size) const {
  // A negative position or size gets the null answer instead of an exception.
  if (offset < 0 || size < 0) return nullptr;
  const Facade::Interfaces::IMemoryReader* reader = reader_.get();
  if (useBufferManager_) {
    const std::int64_t record = logEntrySize_ > 0 ? offset / logEntrySize_ : 0;
    // Without a reader the item reads fail, and the caller takes that way to report it.
    reader = bufferManager_->FindReader(static_cast<std::int32_t>(record)).Reader.get();
    if (reader == nullptr) return nullptr;
  }
  return reader->DirectBytes(offset, static_cast<std::uint64_t>(size));
}

// The item has a fixed width, so the offset moves by the full ItemSize even when a zero byte ends
// the text early. For an 8-byte item holding A, B, 0, the text is "AB" and the offset still grows
// by 8. Stopping at the zero would misplace every later item.
std::string LogDecoder::DecodeCharString(const Facade::Interfaces::IMemoryReader& reader, std::int64_t& offset,
                                         const DataDescriptor& descriptor) {
  const auto bytes = reader.ReadBytes(offset, descriptor.ItemSize());
  offset += descriptor.ItemSize();
  std::string text;
  for (const std::uint8_t b : bytes) {
    if (b == 0) break;
    // Bytes above 127 are outside ASCII and each becomes one question mark, so the text keeps one
    // character per byte.
    text.push_back(b > 127 ? '?' : static_cast<char>(b));
  }
  return text;
}

std::string LogDecoder::DecodeWideCharString(const Facade::Interfaces::IMemoryReader& reader, std::int64_t& offset,
                                             const DataDescriptor& descriptor) {
  // The reader reports through this variable how far the offset must move; the descriptor's length
  // is passed only as a count.
  std::int64_t read = 0;
  std::string text = reader.ReadWideChars(offset, read, static_cast<std::uint32_t>(descriptor.LengthOrPrecision()));
  offset += read;
  return text;
}

// Fixed-size items move the offset before the read, which is why the starting position is kept in
// its own variable; if such a read throws, the caller's offset has already moved. The string
// helpers move it only after their read succeeds.
DynamicValue LogDecoder::GetValue(std::int64_t& offset, const DataDescriptor& descriptor) const {
  const auto& reader = ReaderFor(offset);
  const std::int64_t at = offset;
  switch (descriptor.DataType()) {
    // These types take no bytes: the value is empty and the offset stays where it was.
    case DataTypes::Empty:
    case DataTypes::EndOfDataType:
      return {};
    case DataTypes::Char:
      offset += 1;
      // The byte is taken as signed here, so 200 comes back as -56.
      return static_cast<std::int8_t>(reader.ReadByte(at));
    case DataTypes::TrueFalse:
    case DataTypes::YesNo:
    case DataTypes::OnOff:
      offset += 1;
      return reader.ReadByte(at) != 0;
    case DataTypes::UnsignedChar:
      offset += 1;
      return reader.ReadByte(at);
    case DataTypes::Short:
      offset += 2;
      return reader.ReadShort(at);
    case DataTypes::UnsignedShort:
      offset += 2;
      return reader.ReadUnsignedShort(at);
    case DataTypes::Long:
      offset += 4;
      return reader.ReadInt(at);
    case DataTypes::UnsignedLong:
      offset += 4;
      return reader.ReadUnsignedInt(at);
    case DataTypes::Float:
      offset += 4;
      return reader.ReadFloat(at);
    case DataTypes::Double:
      offset += 8;
      return reader.ReadDouble(at);
    case DataTypes::CharString:
      return DecodeCharString(reader, offset, descriptor);
    case DataTypes::WideCharString:
      return DecodeWideCharString(reader, offset, descriptor);
  }
  // Reached only for a type code that no case lists; the offset is left unchanged.
  return {};
}

std::vector<DynamicValue> LogDecoder::GetAllValues(std::int64_t offset) const {
  return LabelValueBlob(offset).GetAllValues(this);
}

// Differs from GetValue for two groups of types: Char comes back unsigned, so a byte of 200 stays
// 200, and the two-state types come back as words. The rest is passed on to GetValue. In the cases
// handled here the offset moves only after the read succeeded.
DynamicValue LogDecoder::DecipherValue(std::int64_t& offset, const DataDescriptor& descriptor) const {
  switch (descriptor.DataType()) {
    case DataTypes::Char: {
      const auto& reader = ReaderFor(offset);
      const std::uint8_t b = reader.ReadByte(offset);
      offset += 1;
      return b;
    }
    case DataTypes::TrueFalse:
    case DataTypes::YesNo:
    case DataTypes::OnOff: {
      const auto& reader = ReaderFor(offset);
      const bool on = reader.ReadByte(offset) != 0;
      offset += 1;
      if (descriptor.DataType() == DataTypes::TrueFalse) return std::string(on ? "True" : "False");
      if (descriptor.DataType() == DataTypes::YesNo) return std::string(on ? "Yes" : "No");
      return std::string(on ? "On" : "Off");
    }
    default:
      return GetValue(offset, descriptor);
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
