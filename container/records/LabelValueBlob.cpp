#include "container/records/LabelValueBlob.h"

#include <charconv>
#include <cstring>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/MemoryArrayReader.h"
#include "container/records/DataDescriptors.h"
#include "container/records/LogDecoder.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Data::DynamicValue;
using Facade::Interfaces::ILogDecoder;
using FileIoStructs::DataTypes;

namespace {

// A header without items cannot describe the record a handle points at, so decoding refuses
// it like a missing one rather than reading a record of nothing.
const DataDescriptors& RequireDescriptors(const ILogDecoder* decoder, bool itemsNeeded = true) {
  if (decoder == nullptr || !decoder->Descriptors() || (itemsNeeded && decoder->Descriptors()->empty())) {
    throw Data::InvalidOperationException("The descriptors for the blob cannot be null or empty!");
  }
  return *decoder->Descriptors();
}

// Whether the record holds item `i`, by its presence mask or, without one, by the header.
bool IsPresent(const std::optional<std::u16string>& mask, const DataDescriptors& descriptors, std::size_t i) {
  return mask ? i > 0 && (*mask)[i - 1] == u'\t' : descriptors.AllValid()[i];
}

// ---- Decoding straight from a record's bytes ----------------------------------------------
// The same values as the decoder's item reads, without a read call per item.

template <typename V, typename Emit>
decltype(auto) Load(const std::uint8_t* at, Emit& emit) {
  return emit(std::in_place_type<V>, FileIoStructs::LittleEndian::Load<V>(at));
}

// Bytes before the first NUL of a fixed-width text of `size` bytes.
std::size_t CharUnits(const std::uint8_t* at, std::size_t size) {
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(at, 0, size));
  return nul != nullptr ? static_cast<std::size_t>(nul - at) : size;
}

std::string CharText(const std::uint8_t* at, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(at), CharUnits(at, size));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) > 127) c = '?';
  }
  return text;
}

// Units before the first NUL unit of a fixed-width text of `units` units.
std::size_t WideUnits(const std::uint8_t* at, std::size_t units) {
  for (std::size_t i = 0; i < units; ++i) {
    if ((at[2 * i] | at[2 * i + 1]) == 0) return i;
  }
  return units;
}

// The value of the item at `at`: typed as GetValue gives it, or for display as DecipherValue.
// It is handed to `emit` as (std::in_place_type<V>, arguments), so that a caller filling a
// list builds each value where the list keeps it instead of moving it there.
template <typename Emit>
decltype(auto) InPlaceValue(const std::uint8_t* at, const DataDescriptor& descriptor, bool display, Emit&& emit) {
  switch (descriptor.DataType()) {
    case DataTypes::Empty:
    case DataTypes::EndOfDataType:
      break;
    case DataTypes::Char:
      if (display) return Load<std::uint8_t>(at, emit);
      return emit(std::in_place_type<std::int8_t>, static_cast<std::int8_t>(*at));
    case DataTypes::TrueFalse:
    case DataTypes::YesNo:
    case DataTypes::OnOff: {
      const bool on = *at != 0;
      if (!display) return emit(std::in_place_type<bool>, on);
      if (descriptor.DataType() == DataTypes::TrueFalse)
        return emit(std::in_place_type<std::string>, on ? "True" : "False");
      if (descriptor.DataType() == DataTypes::YesNo) return emit(std::in_place_type<std::string>, on ? "Yes" : "No");
      return emit(std::in_place_type<std::string>, on ? "On" : "Off");
    }
    case DataTypes::UnsignedChar:
      return Load<std::uint8_t>(at, emit);
    case DataTypes::Short:
      return Load<std::int16_t>(at, emit);
    case DataTypes::UnsignedShort:
      return Load<std::uint16_t>(at, emit);
    case DataTypes::Long:
      return Load<std::int32_t>(at, emit);
    case DataTypes::UnsignedLong:
      return Load<std::uint32_t>(at, emit);
    case DataTypes::Float:
      return Load<float>(at, emit);
    case DataTypes::Double:
      return Load<double>(at, emit);
    case DataTypes::CharString:
      return emit(std::in_place_type<std::string>, CharText(at, static_cast<std::size_t>(descriptor.ItemSize())));
    case DataTypes::WideCharString: {
      const auto units = static_cast<std::size_t>(descriptor.LengthOrPrecision());
      return emit(std::in_place_type<std::string>, Platform::Utf16LeToUtf8(at, WideUnits(at, units)));
    }
  }
  return emit(std::in_place_type<std::monostate>);
}

DynamicValue InPlaceValue(const std::uint8_t* at, const DataDescriptor& descriptor, bool display) {
  return InPlaceValue(at, descriptor, display, [](auto type, auto&&... value) {
    return DynamicValue(type, std::forward<decltype(value)>(value)...);
  });
}

// The presence mask of a record in place: its text decodes to one UTF-16 unit per stored byte
// or unit (an unpaired surrogate becomes one U+FFFD), so its length and its TABs can be read
// from the bytes themselves.
struct InPlaceMask {
  const std::uint8_t* At = nullptr;
  bool Wide = false;
  bool Tab(std::size_t unit) const { return Wide ? At[2 * unit] == '\t' && At[2 * unit + 1] == 0 : At[unit] == '\t'; }
};

std::optional<InPlaceMask> MaskOf(const std::uint8_t* record, const DataDescriptors& descriptors) {
  if (!descriptors.IsVariableHeader()) return std::nullopt;
  const auto& item = descriptors[0];
  const std::uint8_t* at = record + descriptors.FieldOffset()[0];
  const bool wide = item.DataType() == DataTypes::WideCharString;
  const std::size_t units = wide ? WideUnits(at, static_cast<std::size_t>(item.LengthOrPrecision()))
                                 : CharUnits(at, static_cast<std::size_t>(item.ItemSize()));
  if (units < descriptors.size() - 1) return std::nullopt;
  return InPlaceMask{at, wide};
}

void AppendJoined(const std::vector<LabelValuePair>& pairs, std::string& out) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) out.push_back('|');
    out += pairs[i].Value().ToString(true);
  }
}

bool IsPresent(const std::optional<InPlaceMask>& mask, const DataDescriptors& descriptors, std::size_t i) {
  return mask ? i > 0 && mask->Tab(i - 1) : descriptors.AllValid()[i];
}

LabelValuePair InPlacePair(const std::uint8_t* record, const DataDescriptors& descriptors, std::size_t i) {
  const auto& descriptor = descriptors[i];
  return {descriptor.SharedLabel(),
          GenericValue(descriptor, InPlaceValue(record + descriptors.FieldOffset()[i], descriptor, true))};
}

// Appends the display text of one value, as GenericValue::ToString(true) writes it in the
// invariant culture, to `out`: handed each value by InPlaceValue.
struct TextSink {
  const DataDescriptor& Descriptor;
  std::string& Out;

  template <typename V>
  void operator()(std::in_place_type_t<V>) const {}
  template <typename V, typename A>
  void operator()(std::in_place_type_t<V>, const A& value) const {
    if constexpr (std::is_same_v<V, std::string>) {
      Out += value;
    } else if constexpr (std::is_same_v<V, bool>) {
      Out += value ? "True" : "False";
    } else if constexpr (std::is_floating_point_v<V>) {
      const auto widened = static_cast<double>(value);
      const DataTypes type = Descriptor.DataType();
      if (type != DataTypes::Float && type != DataTypes::Double) {
        Out += NumberText::Shortest(widened);
      } else if (Descriptor.IsScientificNotation()) {
        NumberText::AppendExponent(Out, widened, Descriptor.LengthOrPrecision());
      } else {
        NumberText::AppendFixed(Out, widened, Descriptor.LengthOrPrecision());
      }
    } else {
      char digits[24];
      const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<V>(value));
      Out.append(digits, static_cast<std::size_t>(written.ptr - digits));
    }
  }
};

// The display text of the item at `at` appended to `out`, without making the value or its
// text first.
void AppendDisplayText(const std::uint8_t* at, const DataDescriptor& descriptor, std::string& out) {
  const DataTypes type = descriptor.DataType();
  if (type == DataTypes::Empty) return;
  if (type == DataTypes::CharString) {
    const std::size_t from = out.size();
    out.append(reinterpret_cast<const char*>(at), CharUnits(at, static_cast<std::size_t>(descriptor.ItemSize())));
    for (std::size_t i = from; i < out.size(); ++i) {
      if (static_cast<unsigned char>(out[i]) > 127) out[i] = '?';
    }
    return;
  }
  TextSink sink{descriptor, out};
  InPlaceValue(at, descriptor, true, sink);
}

}  // namespace

std::vector<DynamicValue> LabelValueBlob::GetAllValues(const ILogDecoder* decoder) const {
  const auto& descriptors = RequireDescriptors(decoder);
  std::vector<DynamicValue> values;
  values.reserve(descriptors.size());
  if (const std::uint8_t* record = decoder->RecordBytes(viewOffset_, descriptors.TotalDataSize())) {
    const auto append = [&values](auto type, auto&&... value) {
      values.emplace_back(type, std::forward<decltype(value)>(value)...);
    };
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
      InPlaceValue(record + descriptors.FieldOffset()[i], descriptors[i], false, append);
    }
    return values;
  }
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    std::int64_t position = viewOffset_ + descriptors.FieldOffset()[i];
    values.push_back(decoder->GetValue(position, descriptors[i]));
  }
  return values;
}

DynamicValue LabelValueBlob::GetValueAt(const ILogDecoder* decoder, std::int64_t index) const {
  const auto& descriptors = RequireDescriptors(decoder);
  const auto& descriptor = descriptors.At(index);
  std::int64_t position = viewOffset_ + descriptors.FieldOffset()[static_cast<std::size_t>(index)];
  if (const std::uint8_t* at = decoder->RecordBytes(position, descriptor.ItemSize())) {
    return InPlaceValue(at, descriptor, false);
  }
  return decoder->GetValue(position, descriptor);
}

std::optional<std::u16string> LabelValueBlob::PresenceMask(const ILogDecoder& decoder,
                                                           const DataDescriptors& descriptors) const {
  if (!descriptors.IsVariableHeader()) return std::nullopt;
  std::int64_t position = viewOffset_;
  const DynamicValue mask = decoder.DecipherValue(position, descriptors[0]);
  const auto* text = std::get_if<std::string>(&mask);
  if (text == nullptr) return std::nullopt;
  std::u16string units = Platform::Utf8ToUtf16(*text);
  if (units.size() < descriptors.size() - 1) return std::nullopt;
  return units;
}

std::vector<LabelValuePair> LabelValueBlob::ReadLabelValuePairs(const ILogDecoder* decoder, bool validate) const {
  return DecodePairs(decoder, validate);
}

bool LabelValueBlob::BeyondData(const ILogDecoder& decoder, const DataDescriptors& descriptors, bool validate) const {
  return validate && decoder.Available() < viewOffset_ + descriptors.TotalDataSize();
}

std::vector<LabelValuePair> LabelValueBlob::DecodePairs(const ILogDecoder* decoder, bool validate) const {
  const auto& descriptors = RequireDescriptors(decoder);
  const std::size_t n = descriptors.size();

  // The stand-in for a record beyond the data is chosen first, so that its mask reads as
  // zeros too instead of failing.
  const ILogDecoder* source = decoder;
  std::unique_ptr<LogDecoder> zeros;
  if (BeyondData(*decoder, descriptors, validate)) {
    auto buffer = std::make_shared<Readers::MemoryArrayReader>(
        std::vector<std::uint8_t>(static_cast<std::size_t>(descriptors.TotalDataSize()), 0), viewOffset_);
    zeros = std::make_unique<LogDecoder>(std::move(buffer), decoder->Descriptors());
    source = zeros.get();
  }

  std::vector<LabelValuePair> pairs;
  pairs.reserve(n);
  if (const std::uint8_t* record = source->RecordBytes(viewOffset_, descriptors.TotalDataSize())) {
    const auto mask = MaskOf(record, descriptors);
    for (std::size_t i = 0; i < n; ++i) {
      if (IsPresent(mask, descriptors, i)) pairs.push_back(InPlacePair(record, descriptors, i));
    }
    return pairs;
  }
  const auto mask = PresenceMask(*source, descriptors);
  for (std::size_t i = 0; i < n; ++i) {
    if (!IsPresent(mask, descriptors, i)) continue;
    std::int64_t position = viewOffset_ + descriptors.FieldOffset()[i];
    pairs.emplace_back(descriptors[i].SharedLabel(),
                       GenericValue(descriptors[i], source->DecipherValue(position, descriptors[i])));
  }
  return pairs;
}

void LabelValueBlob::AppendValueTexts(const ILogDecoder* decoder, bool validate, std::string& out) const {
  DecodeTexts(decoder, validate, out);
}

void LabelValueBlob::DecodeTexts(const ILogDecoder* decoder, bool validate, std::string& out) const {
  const auto& descriptors = RequireDescriptors(decoder);
  const std::uint8_t* record = BeyondData(*decoder, descriptors, validate)
                                   ? nullptr
                                   : decoder->RecordBytes(viewOffset_, descriptors.TotalDataSize());
  if (record == nullptr) {
    AppendJoined(DecodePairs(decoder, validate), out);
    return;
  }
  const auto mask = MaskOf(record, descriptors);
  bool first = true;
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    if (!IsPresent(mask, descriptors, i)) continue;
    if (!first) out.push_back('|');
    first = false;
    AppendDisplayText(record + descriptors.FieldOffset()[i], descriptors[i], out);
  }
}

std::optional<LabelValuePair> LabelValueBlob::GetItemAt(std::int64_t index, const ILogDecoder* decoder) const {
  const auto& descriptors = RequireDescriptors(decoder);
  if (index < 0) throw Data::ArgumentOutOfRangeException("index");
  return PairAt(*decoder, descriptors, static_cast<std::size_t>(index));
}

std::optional<LabelValuePair> LabelValueBlob::PairAt(const ILogDecoder& decoder, const DataDescriptors& descriptors,
                                                     std::size_t index) const {
  // Only the mask and the one item are decoded: picking one item across a whole log must not
  // cost a decoding of every pair of every record.
  const std::size_t n = descriptors.size();
  if (const std::uint8_t* record = decoder.RecordBytes(viewOffset_, descriptors.TotalDataSize())) {
    const auto mask = MaskOf(record, descriptors);
    if (!mask) {
      // A header marks every one of its items valid, so pair k is item k.
      if (index >= n || !descriptors.AllValid()[index]) return std::nullopt;
      return InPlacePair(record, descriptors, index);
    }
    std::size_t seen = 0;
    for (std::size_t i = 1; i < n; ++i) {
      if (mask->Tab(i - 1) && seen++ == index) return InPlacePair(record, descriptors, i);
    }
    return std::nullopt;
  }
  const auto mask = PresenceMask(decoder, descriptors);
  std::size_t seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!IsPresent(mask, descriptors, i) || seen++ != index) continue;
    std::int64_t position = viewOffset_ + descriptors.FieldOffset()[i];
    return LabelValuePair(descriptors[i].SharedLabel(),
                          GenericValue(descriptors[i], decoder.DecipherValue(position, descriptors[i])));
  }
  return std::nullopt;
}

std::optional<LabelValuePair> CachedLabelValueBlob::PairAt(const ILogDecoder& decoder,
                                                           const DataDescriptors& /*descriptors*/,
                                                           std::size_t index) const {
  // One pair is copied out of the kept ones, not the whole list.
  const auto& pairs = Pairs(&decoder, false);
  if (index >= pairs.size()) return std::nullopt;
  return pairs[index];
}

bool LabelValueBlob::ValidItem(std::int64_t index, const ILogDecoder* decoder) const {
  return index >= 0 && index < static_cast<std::int64_t>(RequireDescriptors(decoder, false).size());
}

std::vector<LabelValuePair> CachedLabelValueBlob::ReadLabelValuePairs(const ILogDecoder* decoder, bool validate) const {
  return Pairs(decoder, validate);
}

void CachedLabelValueBlob::AppendValueTexts(const ILogDecoder* decoder, bool validate, std::string& out) const {
  AppendJoined(Pairs(decoder, validate), out);
}

const std::vector<LabelValuePair>& CachedLabelValueBlob::Pairs(const ILogDecoder* decoder, bool validate) const {
  std::call_once(once_, [&] { cachedValues_ = DecodePairs(decoder, validate); });
  return cachedValues_;
}

// ---- Handles of a cached table ------------------------------------------------------------

std::vector<LabelValuePair> TableLabelValueBlob::ReadLabelValuePairs(const ILogDecoder* decoder, bool validate) const {
  if (first_.load(std::memory_order_acquire) != First::None) return Again();
  std::optional<std::vector<LabelValuePair>> decoded;
  std::call_once(once_, [&] {
    auto pairs = DecodePairs(decoder, validate);
    if (decoder == tableDecoder_) {
      first_.store(BeyondData(*decoder, *decoder->Descriptors(), validate) ? First::Zeros : First::Data,
                   std::memory_order_release);
    } else {
      kept_ = std::make_unique<std::vector<LabelValuePair>>(pairs);
      first_.store(First::Kept, std::memory_order_release);
    }
    decoded = std::move(pairs);
  });
  if (decoded) return std::move(*decoded);
  return Again();
}

void TableLabelValueBlob::AppendValueTexts(const ILogDecoder* decoder, bool validate, std::string& out) const {
  if (first_.load(std::memory_order_acquire) == First::None) {
    if (decoder != tableDecoder_) {
      AppendJoined(ReadLabelValuePairs(decoder, validate), out);
      return;
    }
    // Settles the first decoding as ReadLabelValuePairs does, without keeping its pairs.
    std::call_once(once_, [&] {
      const auto& descriptors = RequireDescriptors(decoder);
      if (decoder->RecordBytes(ViewOffset(), descriptors.TotalDataSize()) == nullptr) {
        (void)DecodePairs(decoder, validate);
      }
      first_.store(BeyondData(*decoder, descriptors, validate) ? First::Zeros : First::Data,
                   std::memory_order_release);
    });
  }
  switch (first_.load(std::memory_order_acquire)) {
    case First::Kept:
      AppendJoined(*kept_, out);
      return;
    case First::Zeros:
      DecodeTexts(tableDecoder_, true, out);
      return;
    case First::Data:
    case First::None:
      break;
  }
  DecodeTexts(tableDecoder_, false, out);
}

std::vector<LabelValuePair> TableLabelValueBlob::Again() const {
  switch (first_.load(std::memory_order_acquire)) {
    case First::Kept:
      return *kept_;
    case First::Zeros:
      // The table's data end where they did, so a validated decoding reads the zeros again.
      return DecodePairs(tableDecoder_, true);
    case First::Data:
    case First::None:
      break;
  }
  return DecodePairs(tableDecoder_, false);
}

std::optional<LabelValuePair> TableLabelValueBlob::PairAt(const ILogDecoder& decoder,
                                                          const DataDescriptors& descriptors, std::size_t index) const {
  if (first_.load(std::memory_order_acquire) == First::None) {
    std::call_once(once_, [&] {
      if (&decoder != tableDecoder_) {
        kept_ = std::make_unique<std::vector<LabelValuePair>>(DecodePairs(&decoder, false));
        first_.store(First::Kept, std::memory_order_release);
        return;
      }
      // A whole decoding of a record whose bytes are all there cannot fail, so it need not be
      // made to settle the first one; otherwise it is made, to fail as it would.
      if (decoder.RecordBytes(ViewOffset(), descriptors.TotalDataSize()) == nullptr) {
        (void)DecodePairs(&decoder, false);
      }
      first_.store(First::Data, std::memory_order_release);
    });
  }
  switch (first_.load(std::memory_order_acquire)) {
    case First::Kept:
      if (index >= kept_->size()) return std::nullopt;
      return (*kept_)[index];
    case First::Zeros: {
      auto pairs = Again();
      if (index >= pairs.size()) return std::nullopt;
      return std::move(pairs[index]);
    }
    case First::Data:
    case First::None:
      break;
  }
  return LabelValueBlob::PairAt(*tableDecoder_, *tableDecoder_->Descriptors(), index);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
