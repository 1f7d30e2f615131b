/*
 * Reads a stored header into a list of item descriptors with the byte offset of each item, and
 * packs rows of values into record bytes by that layout. Load checks the count and may fetch a
 * block ahead, then LoadItems parses the descriptors and sums their sizes; AddItem builds the same
 * state one item at a time. ConvertDataEntryToByteArray relies on that state: the offsets say
 * where each value goes and the total size how large the record is. The helpers at the top convert
 * a loosely typed value to the whole number, double or text that an item needs.
 */
#include "container/records/DataDescriptors.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "container/io/IMemoryReader.h"
#include "base/LittleEndian.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/ReaderExtensionMethods.h"
#include "base/Exceptions.h"
#include "platform/Culture.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Data::DynamicValue;
using FileIoStructs::DataTypes;

namespace {

// The smallest stored descriptor: type, width and an empty label's count.
constexpr std::int64_t kMinDescriptorBytes = 12;
// Read-ahead per item when the reader prefers large reads.
constexpr std::int64_t kReadAheadPerItem = 256;

[[noreturn]] void ThrowOverflow(const char* target) {
  throw Data::OverflowException(fmt::format("Value was either too large or too small for {}.", target));
}

// A value converted to a whole number in [lo, hi] the way a numeric conversion does it: flags
// are 1 or 0, fractions round to even, texts are read in the invariant culture, nothing is 0.
std::int64_t ToWhole(const DynamicValue& value, std::int64_t lo, std::int64_t hi, const char* target) {
  return std::visit(
      [&](const auto& v) -> std::int64_t {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return 0;
        } else if constexpr (std::is_same_v<V, bool>) {
          return v ? 1 : 0;
        } else if constexpr (std::is_integral_v<V>) {
          const auto w = static_cast<std::int64_t>(v);
          if (w < lo || w > hi) ThrowOverflow(target);
          return w;
        } else if constexpr (std::is_floating_point_v<V>) {
          // Rounding comes before the range check, so with hi = 255 a value of 255.4 is accepted
          // as 255 while 255.5 becomes 256 and overflows. Ties go to the even number in the
          // default rounding mode: 2.5 gives 2, 3.5 gives 4.
          const double r = std::nearbyint(static_cast<double>(v));
          // The test is negated so that NaN, which fails both comparisons, also overflows instead
          // of reaching the cast.
          if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi))) ThrowOverflow(target);
          return static_cast<std::int64_t>(r);
        } else {
          const auto& culture = Platform::Culture::Invariant();
          const auto parsed = culture.ParseDouble(v, Platform::NumberStyles::Integer);
          if (!parsed) throw Data::FormatException("Input string was not in a correct format.");
          if (!(*parsed >= static_cast<double>(lo) && *parsed <= static_cast<double>(hi))) ThrowOverflow(target);
          return static_cast<std::int64_t>(*parsed);
        }
      },
      value);
}

// Unlike ToWhole this has no range to check, and its texts may carry a fraction, an exponent or
// thousands separators.
double ToDouble(const DynamicValue& value) {
  return std::visit(
      [](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return 0.0;
        } else if constexpr (std::is_same_v<V, bool>) {
          return v ? 1.0 : 0.0;
        } else if constexpr (std::is_arithmetic_v<V>) {
          return static_cast<double>(v);
        } else {
          const auto parsed = Platform::Culture::Invariant().ParseDouble(v, Platform::NumberStyles::FloatAndThousands);
          if (!parsed) throw Data::FormatException("Input string was not in a correct format.");
          return *parsed;
        }
      },
      value);
}

// Returns a reference into the value itself, or to a static empty string when there is nothing, so
// the value must outlive the result. Numbers and flags are refused, not formatted.
const std::string& ToText(const DynamicValue& value) {
  static const std::string kEmpty;
  if (std::holds_alternative<std::monostate>(value)) return kEmpty;
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  throw Data::InvalidCastException("Unable to cast a non-text value to a text item.");
}

// One byte per UTF-16 unit of the text; units above U+007F become "?" (a surrogate pair once).
std::vector<std::uint8_t> ToAscii(const std::string& text) {
  const std::u16string units = Platform::Utf8ToUtf16(text);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u < 0x80) {
      bytes.push_back(static_cast<std::uint8_t>(u));
      continue;
    }
    bytes.push_back('?');
    // Skips the low half of a pair, so an "a" followed by one emoji gives two bytes, "a?", from
    // three units. An unpaired surrogate still gets its own "?".
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ++i;
  }
  return bytes;
}

// Does no bounds check: the caller must make sure that at plus the size of V lies within data.
template <typename V>
void Put(std::vector<std::uint8_t>& data, std::size_t at, V value) {
  FileIoStructs::LittleEndian::Store<V>(data.data() + at, value);
}

}  // namespace

DataDescriptors::DataDescriptors(std::int32_t capacity) {
  if (capacity < 0) throw Data::OverflowException();
  // The length of fieldOffset_ is the capacity that AddItem tests against, while items_ stays
  // empty and only reserves its room.
  fieldOffset_.assign(static_cast<std::size_t>(capacity), 0);
  allValid_.assign(static_cast<std::size_t>(capacity), false);
  items_.reserve(static_cast<std::size_t>(capacity));
}

std::int64_t DataDescriptors::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                   std::int32_t fileRevision) {
  std::int64_t position = offset;
  const std::int32_t count = Readers::ReadIntExt(reader, position);
  // A negative count is refused before the members are cleared, so the earlier header survives it.
  if (count < 0)
    Facade::Interfaces::RequireStoredCount(reader, {"header", "items", offset, position, count, kMinDescriptorBytes});
  // From here on the old header is gone: a load that fails later leaves an empty one, with no
  // capacity for AddItem either.
  items_.clear();
  fieldOffset_.clear();
  allValid_.clear();
  totalDataSize_ = 0;
  if (count == 0) return 4;
  Facade::Interfaces::RequireStoredCount(reader, {"header", "items", offset, position, count, kMinDescriptorBytes});

  if (reader.PreferLargeReads()) {
    // The product is formed in 64 bits and capped because the read takes a 32-bit length. Ten
    // items ask for 2560 bytes, a guess at their size that LoadItems does not depend on.
    const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(count) * kReadAheadPerItem,
                                                     std::numeric_limits<std::int32_t>::max());
    // The block is given its start position, so LoadItems can address it with the same stream
    // positions as the reader.
    Readers::MemoryArrayReader block(reader.SafeReadLargeData(position, static_cast<std::int32_t>(want)), position);
    return LoadItems(reader, position, &block, count, fileRevision) - offset;
  }
  return LoadItems(reader, position, nullptr, count, fileRevision) - offset;
}

// Returns the position just after the last descriptor, from which Load subtracts its offset to get
// the bytes consumed. A null block means that everything is read directly.
std::int64_t DataDescriptors::LoadItems(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                                        const Facade::Interfaces::IMemoryReader* block, std::int32_t count,
                                        std::int32_t fileRevision) {
  std::vector<DataDescriptor> items;
  items.reserve(static_cast<std::size_t>(count));
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(count), 0);
  std::int64_t total = 0;
  std::int64_t p = position;
  for (std::int32_t i = 0; i < count; ++i) {
    // Descriptors with long labels may run past the read-ahead block: those are read directly.
    const Facade::Interfaces::IMemoryReader* source = &reader;
    // The label's count sits at p + 8, so 12 bytes must be present before it can be looked at.
    if (block != nullptr && block->BytesAvailable(p) >= kMinDescriptorBytes) {
      const std::int32_t labelUnits = block->ReadInt(p + 8);
      // Label units take 2 bytes each: a label of 10 units needs 12 + 20 = 32 bytes in the block.
      // A negative count goes to the main reader as well.
      if (labelUnits >= 0 &&
          block->BytesAvailable(p) >= kMinDescriptorBytes + 2 * static_cast<std::int64_t>(labelUnits)) {
        source = block;
      }
    }
    DataDescriptor descriptor;
    const std::int64_t consumed = descriptor.Load(*source, p, fileRevision);
    // The offset is the sum of the sizes before this item. Float, Short and Double items get
    // offsets 0, 4 and 6, and a total of 14.
    offsets[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(total);
    total += descriptor.ItemSize();
    // Checked after each addition, so the offset stored for the next item still fits 32 bits.
    if (total > std::numeric_limits<std::int32_t>::max()) {
      throw Data::FormatException(
          fmt::format("The records of the header at position {} would be larger than {} bytes.", position - 4,
                      std::numeric_limits<std::int32_t>::max()));
    }
    items.push_back(std::move(descriptor));
    Readers::Detail::Advance(p, consumed);
  }
  // The members are replaced only once every descriptor has been read, so a failure halfway leaves
  // no partial list.
  items_ = std::move(items);
  fieldOffset_ = std::move(offsets);
  allValid_.assign(static_cast<std::size_t>(count), true);
  totalDataSize_ = static_cast<std::int32_t>(total);
  return p;
}

// Works only while fewer items are present than the capacity. A loaded header is exactly full, so
// adding to it fails.
void DataDescriptors::AddItem(DataDescriptor descriptor) {
  const std::size_t index = items_.size();
  if (index >= fieldOffset_.size()) throw Data::IndexOutOfRangeException();
  const std::int64_t total = static_cast<std::int64_t>(totalDataSize_) + descriptor.ItemSize();
  if (total > std::numeric_limits<std::int32_t>::max()) throw Data::OverflowException();
  // The old total is the new item's offset, so it must be stored before the total grows.
  fieldOffset_[index] = totalDataSize_;
  allValid_[index] = true;
  items_.push_back(std::move(descriptor));
  totalDataSize_ = static_cast<std::int32_t>(total);
}

std::int32_t DataDescriptors::CalcBufferSize() const {
  std::int64_t total = 0;
  for (const auto& item : items_) total += item.ItemSize();
  // The narrowing loses nothing, since Load and AddItem both refuse a total beyond 32 bits.
  return static_cast<std::int32_t>(total);
}

// The signed 64-bit index lets a negative number be rejected here instead of turning into a huge
// unsigned one.
const DataDescriptor& DataDescriptors::At(std::int64_t index) const {
  if (index < 0 || index >= static_cast<std::int64_t>(items_.size())) throw Data::IndexOutOfRangeException();
  return items_[static_cast<std::size_t>(index)];
}

bool DataDescriptors::IsVariableHeader() const {
  if (items_.empty()) return false;
  const auto& first = items_.front();
  return (first.DataType() == DataTypes::CharString || first.DataType() == DataTypes::WideCharString) &&
         first.Label() == "\x01";
}

std::vector<std::uint8_t> DataDescriptors::ConvertDataEntryToByteArray(const std::vector<DynamicValue>& values) const {
  std::vector<std::uint8_t> data;
  ConvertDataEntryToByteArray(values, data);
  return data;
}

void DataDescriptors::ConvertDataEntryToByteArray(const std::vector<DynamicValue>& values,
                                                  std::vector<std::uint8_t>& data) const {
  if (values.size() != items_.size()) {
    throw Data::ArgumentOutOfRangeException("data", "The number of log entries do not match the header definitions");
  }
  if (values.empty()) {
    data.clear();
    return;
  }
  // Zero filling supplies the padding: a text shorter than its item is followed by zero bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(totalDataSize_), 0);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    const auto at = static_cast<std::size_t>(fieldOffset_[i]);
    const auto& value = values[i];
    switch (item.DataType()) {
      case DataTypes::Empty:
        break;
      case DataTypes::Char:
      case DataTypes::TrueFalse:
      case DataTypes::YesNo:
      case DataTypes::OnOff:
        // These one-byte items refuse a whole number outside 0 to 255.
        out[at] = static_cast<std::uint8_t>(ToWhole(value, 0, 255, "an unsigned byte"));
        break;
      case DataTypes::UnsignedChar:
      case DataTypes::Short:
      case DataTypes::UnsignedShort:
      case DataTypes::Long:
      case DataTypes::UnsignedLong: {
        const auto whole = static_cast<std::uint32_t>(static_cast<std::int32_t>(ToWhole(
            value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), "an Int32")));
        // Here the number only has to fit an Int32, and the narrower items keep its low bits: 300
        // in an UnsignedChar item is stored as 44, and 70000 in a Short item as 4464.
        if (item.DataType() == DataTypes::UnsignedChar) {
          out[at] = static_cast<std::uint8_t>(whole & 0xFFu);
        } else if (item.DataType() == DataTypes::Short || item.DataType() == DataTypes::UnsignedShort) {
          Put<std::uint16_t>(out, at, static_cast<std::uint16_t>(whole & 0xFFFFu));
        } else {
          Put<std::uint32_t>(out, at, whole);
        }
        break;
      }
      case DataTypes::Float:
        Put<float>(out, at, static_cast<float>(ToDouble(value)));
        break;
      case DataTypes::Double:
        Put<double>(out, at, ToDouble(value));
        break;
      case DataTypes::CharString: {
        const auto bytes = ToAscii(ToText(value));
        // Text longer than the item is cut and no terminator is reserved: with a width of 5,
        // "status" is stored as "statu".
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(item.ItemSize()), bytes.size());
        std::copy_n(bytes.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      }
      case DataTypes::WideCharString: {
        const std::u16string units = Platform::Utf8ToUtf16(ToText(value));
        // ItemSize is in bytes, so half of it is the number of units that fit.
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(item.ItemSize()) / 2, units.size());
        for (std::size_t u = 0; u < n; ++u) Put<std::uint16_t>(out, at + 2 * u, static_cast<std::uint16_t>(units[u]));
        break;
      }
      case DataTypes::EndOfDataType:
        break;
    }
  }
  // The record is handed over only when every value has converted; a conversion that throws leaves
  // the caller's buffer unchanged.
  data = std::move(out);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
