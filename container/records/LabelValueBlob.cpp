#include "container/records/LabelValueBlob.h"

#include "container/records/DataDescriptors.h"
#include "container/records/LogDecoder.h"
#include "container/io/MemoryArrayReader.h"
#include "base/Exceptions.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Data::DynamicValue;
using Facade::Interfaces::ILogDecoder;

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

}  // namespace

std::vector<DynamicValue> LabelValueBlob::GetAllValues(const ILogDecoder* decoder) const {
  const auto& descriptors = RequireDescriptors(decoder);
  std::vector<DynamicValue> values;
  values.reserve(descriptors.size());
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

std::vector<LabelValuePair> LabelValueBlob::DecodePairs(const ILogDecoder* decoder, bool validate) const {
  const auto& descriptors = RequireDescriptors(decoder);
  const std::size_t n = descriptors.size();

  // The stand-in for a record beyond the data is chosen first, so that its mask reads as
  // zeros too instead of failing.
  const ILogDecoder* source = decoder;
  std::unique_ptr<LogDecoder> zeros;
  if (validate && decoder->Available() < viewOffset_ + descriptors.TotalDataSize()) {
    auto buffer = std::make_shared<Readers::MemoryArrayReader>(
        std::vector<std::uint8_t>(static_cast<std::size_t>(descriptors.TotalDataSize()), 0), viewOffset_);
    zeros = std::make_unique<LogDecoder>(std::move(buffer), decoder->Descriptors());
    source = zeros.get();
  }

  const auto mask = PresenceMask(*source, descriptors);
  std::vector<LabelValuePair> pairs;
  pairs.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!IsPresent(mask, descriptors, i)) continue;
    std::int64_t position = viewOffset_ + descriptors.FieldOffset()[i];
    pairs.emplace_back(descriptors[i].Label(), GenericValue(descriptors[i], source->DecipherValue(position, descriptors[i])));
  }
  return pairs;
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
  const auto mask = PresenceMask(decoder, descriptors);
  std::size_t seen = 0;
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    if (!IsPresent(mask, descriptors, i) || seen++ != index) continue;
    std::int64_t position = viewOffset_ + descriptors.FieldOffset()[i];
    return LabelValuePair(descriptors[i].Label(),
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

const std::vector<LabelValuePair>& CachedLabelValueBlob::Pairs(const ILogDecoder* decoder, bool validate) const {
  std::call_once(once_, [&] { cachedValues_ = DecodePairs(decoder, validate); });
  return cachedValues_;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
