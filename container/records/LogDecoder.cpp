#include "container/records/LogDecoder.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "container/io/InPlaceReader.h"
#include "container/records/RecordBufferManager.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Data::DynamicValue;
using FileIoStructs::DataTypes;

LogDecoder::LogDecoder(std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader,
                       std::shared_ptr<const DataDescriptors> descriptors)
    : reader_(std::move(reader)), descriptors_(std::move(descriptors)) {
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

const Facade::Interfaces::IMemoryReader& LogDecoder::ReaderFor(std::int64_t offset) const {
  if (!useBufferManager_) return *reader_;
  // Records of an all-label header take no bytes: every position belongs to record 0.
  const std::int64_t record = logEntrySize_ > 0 ? offset / logEntrySize_ : 0;
  const auto found = bufferManager_->FindReader(static_cast<std::int32_t>(record));
  if (!found.Reader) throw Data::InvalidOperationException("No reader holds the requested record.");
  return *found.Reader;
}

namespace {

// One text byte per unit, cut before the first NUL; bytes above 127 become '?'.
inline std::string CharText(const std::uint8_t* bytes, std::size_t count) {
  std::size_t length = 0;
  bool high = false;
  for (; length < count && bytes[length] != 0; ++length) high |= bytes[length] > 127;
  std::string text(reinterpret_cast<const char*>(bytes), length);
  if (high) {
    for (char& c : text) {
      if (static_cast<unsigned char>(c) > 127) c = '?';
    }
  }
  return text;
}

// The item decodings, written once for the reader itself and for a record held in place
// (Readers::InPlaceReader), which reads what the reader reads.
template <typename Reader>
inline std::string DecodeCharString(const Reader& reader, std::int64_t& offset, const DataDescriptor& descriptor) {
  std::string text;
  const std::int32_t size = descriptor.ItemSize();
  if (const std::uint8_t* at = size > 0 ? reader.DirectBytes(offset, static_cast<std::uint64_t>(size)) : nullptr) {
    text = CharText(at, static_cast<std::size_t>(size));
  } else {
    const auto bytes = reader.ReadBytes(offset, size);
    text = CharText(bytes.data(), bytes.size());
  }
  offset += size;
  return text;
}

template <typename Reader>
std::string DecodeWideCharString(const Reader& reader, std::int64_t& offset, const DataDescriptor& descriptor) {
  std::int64_t read = 0;
  std::string text = reader.ReadWideChars(offset, read, static_cast<std::uint32_t>(descriptor.LengthOrPrecision()));
  offset += read;
  return text;
}

// Hands the value to `emit` as its own type, so that a caller filling a list builds each value
// in place.
template <typename Reader, typename Emit>
[[gnu::always_inline]] inline decltype(auto) DecodeValue(const Reader& reader, std::int64_t& offset,
                                                         const DataDescriptor& descriptor, Emit&& emit) {
  const std::int64_t at = offset;
  switch (descriptor.DataType()) {
    case DataTypes::Empty:
    case DataTypes::EndOfDataType:
      break;
    case DataTypes::Char:
      offset += 1;
      return emit(static_cast<std::int8_t>(reader.ReadByte(at)));
    case DataTypes::TrueFalse:
    case DataTypes::YesNo:
    case DataTypes::OnOff:
      offset += 1;
      return emit(reader.ReadByte(at) != 0);
    case DataTypes::UnsignedChar:
      offset += 1;
      return emit(reader.ReadByte(at));
    case DataTypes::Short:
      offset += 2;
      return emit(reader.ReadShort(at));
    case DataTypes::UnsignedShort:
      offset += 2;
      return emit(reader.ReadUnsignedShort(at));
    case DataTypes::Long:
      offset += 4;
      return emit(reader.ReadInt(at));
    case DataTypes::UnsignedLong:
      offset += 4;
      return emit(reader.ReadUnsignedInt(at));
    case DataTypes::Float:
      offset += 4;
      return emit(reader.ReadFloat(at));
    case DataTypes::Double:
      offset += 8;
      return emit(reader.ReadDouble(at));
    case DataTypes::CharString:
      return emit(DecodeCharString(reader, offset, descriptor));
    case DataTypes::WideCharString:
      return emit(DecodeWideCharString(reader, offset, descriptor));
  }
  return emit(std::monostate{});
}

}  // namespace

DynamicValue LogDecoder::GetValue(std::int64_t& offset, const DataDescriptor& descriptor) const {
  return DecodeValue(ReaderFor(offset), offset, descriptor, [](auto value) { return DynamicValue(std::move(value)); });
}

std::vector<DynamicValue> LogDecoder::GetAllValues(std::int64_t offset) const {
  if (!descriptors_ || descriptors_->empty()) {
    throw Data::InvalidOperationException("The descriptors for the blob cannot be null or empty!");
  }
  const auto& descriptors = *descriptors_;
  std::vector<DynamicValue> values;
  values.reserve(descriptors.size());
  const auto append = [&values](auto value) { values.emplace_back(std::move(value)); };
  if (!useBufferManager_) {
    const Readers::InPlaceReader record(*reader_, offset, static_cast<std::uint64_t>(descriptors.TotalDataSize()));
    if (record.Direct()) {
      for (std::size_t i = 0; i < descriptors.size(); ++i) {
        std::int64_t position = offset + descriptors.FieldOffset()[i];
        DecodeValue(record, position, descriptors[i], append);
      }
      return values;
    }
  }
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    std::int64_t position = offset + descriptors.FieldOffset()[i];
    values.push_back(GetValue(position, descriptors[i]));
  }
  return values;
}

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
