/*
 * Builds self-describing records: a header lists typed, labelled items, and a record holds their
 * values at offsets worked out from that list. A record builder takes the offsets and the record
 * length when it is constructed, so the header has to be complete by then. The typed setters
 * encode their value and pass it to Raw, which checks the bounds and copies the bytes. The log
 * functions at the end put such headers and records, or plain texts, into streams.
 */
#include "tests/support/GenericRecordBuilder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/TextEncoding.h"

namespace VelmorPexton::Testing {

std::int32_t GenericUnitBytes(std::int32_t type) {
  // Indexed by item type. For text items the entry is the size of one character, which callers
  // multiply by the length.
  static constexpr std::int32_t kBytes[] = {0, 1, 1, 1, 1, 1, 2, 2, 4, 4, 4, 8, 1, 2};
  if (type < 0 || type > 13) throw std::out_of_range("not an item type");
  return kBytes[type];
}

GenericHeaderBuilder& GenericHeaderBuilder::Add(std::int32_t type, std::uint32_t lengthOrPrecision, std::string label) {
  items_.push_back({type, lengthOrPrecision, std::move(label)});
  return *this;
}

GenericHeaderBuilder& GenericHeaderBuilder::Number(std::int32_t type, std::string label, std::uint32_t decimals,
                                                   bool scientific) {
  // The precision sits in the low 16 bits and the scientific flag just above it: three decimals in
  // scientific form give 0x10003. Decimals must therefore stay below 0x10000.
  return Add(type, decimals + (scientific ? 0x10000u : 0u), std::move(label));
}

GenericHeaderBuilder& GenericHeaderBuilder::ForceCount(std::int32_t count) {
  // Changes only the count that Build writes; the items, the offsets and the record size still
  // follow the real list.
  forceCount_ = true;
  count_ = count;
  return *this;
}

ByteBuilder GenericHeaderBuilder::Build() const {
  ByteBuilder b;
  b.I32(forceCount_ ? count_ : static_cast<std::int32_t>(items_.size()));
  for (const auto& item : items_) b.I32(item.Type).U32(item.LengthOrPrecision).StoredString(item.Label);
  return b;
}

// Items are packed without padding. An 8-byte number, a 4-byte number and a narrow text of eight
// characters start at 0, 8 and 12, and a further item would start at 20.
std::vector<std::int32_t> GenericHeaderBuilder::Offsets() const {
  std::vector<std::int32_t> offsets;
  std::int32_t total = 0;
  for (const auto& item : items_) {
    offsets.push_back(total);
    // Only text items store a length in this field; for the others it is a precision and must not
    // scale the size.
    const bool text = item.Type == kCharString || item.Type == kWideCharString;
    total += GenericUnitBytes(item.Type) * static_cast<std::int32_t>(text ? item.LengthOrPrecision : 1);
  }
  return offsets;
}

std::int32_t GenericHeaderBuilder::RecordSize() const {
  // Without this, back() would be called on an empty vector.
  if (items_.empty()) return 0;
  const auto& last = items_.back();
  const bool text = last.Type == kCharString || last.Type == kWideCharString;
  return Offsets().back() + GenericUnitBytes(last.Type) * static_cast<std::int32_t>(text ? last.LengthOrPrecision : 1);
}

// The record starts zeroed, so items that are never set read as zero and short texts are padded.
GenericRecordBuilder::GenericRecordBuilder(const GenericHeaderBuilder& header)
    : offsets_(header.Offsets()), items_(header.Items()), bytes_(static_cast<std::size_t>(header.RecordSize()), 0) {}

// An unknown item number throws through at(). The width is checked against the end of the record
// and not of the item, so a setter must match its item's type to stay clear of the next one.
std::size_t GenericRecordBuilder::At(std::size_t item, std::size_t width) const {
  const auto at = static_cast<std::size_t>(offsets_.at(item));
  if (at + width > bytes_.size()) throw std::out_of_range("value does not fit the record");
  return at;
}

GenericRecordBuilder& GenericRecordBuilder::Raw(std::size_t item, const std::vector<std::uint8_t>& bytes) {
  const std::size_t at = At(item, bytes.size());
  // An empty vector may hand out a null pointer, which memcpy does not allow even for zero bytes.
  if (!bytes.empty()) std::memcpy(bytes_.data() + at, bytes.data(), bytes.size());
  return *this;
}

GenericRecordBuilder& GenericRecordBuilder::U8(std::size_t item, std::uint8_t v) { return Raw(item, {v}); }
GenericRecordBuilder& GenericRecordBuilder::I16(std::size_t item, std::int16_t v) {
  return Raw(item, ByteBuilder().I16(v).Take());
}
GenericRecordBuilder& GenericRecordBuilder::U16(std::size_t item, std::uint16_t v) {
  return Raw(item, ByteBuilder().U16(v).Take());
}
GenericRecordBuilder& GenericRecordBuilder::I32(std::size_t item, std::int32_t v) {
  return Raw(item, ByteBuilder().I32(v).Take());
}
GenericRecordBuilder& GenericRecordBuilder::U32(std::size_t item, std::uint32_t v) {
  return Raw(item, ByteBuilder().U32(v).Take());
}
GenericRecordBuilder& GenericRecordBuilder::F32(std::size_t item, float v) {
  return Raw(item, ByteBuilder().F32(v).Take());
}
GenericRecordBuilder& GenericRecordBuilder::F64(std::size_t item, double v) {
  return Raw(item, ByteBuilder().F64(v).Take());
}

GenericRecordBuilder& GenericRecordBuilder::Ascii(std::size_t item, std::string_view text) {
  // A text longer than the field is cut, and one that fills it exactly has no terminating zero.
  const auto width = static_cast<std::size_t>(items_.at(item).LengthOrPrecision);
  std::vector<std::uint8_t> bytes(text.begin(),
                                  text.begin() + static_cast<std::ptrdiff_t>(std::min(width, text.size())));
  return Raw(item, bytes);
}

GenericRecordBuilder& GenericRecordBuilder::Wide(std::size_t item, std::string_view utf8) {
  const auto width = static_cast<std::size_t>(items_.at(item).LengthOrPrecision);
  std::u16string units = Platform::Utf8ToUtf16(utf8);
  // The width counts UTF-16 units and not UTF-8 bytes, so the cut can only come after the
  // conversion.
  if (units.size() > width) units.resize(width);
  return Raw(item, ByteBuilder().Units(units).Take());
}

// Encodes the header and loads it back through the reader's own code, so the descriptors are what
// a file with these bytes would yield.
std::shared_ptr<Corvane::Mirevo::DataModel::DataDescriptors> LoadedHeader(const GenericHeaderBuilder& header) {
  const auto bytes = header.Build().Take();
  const Corvane::Mirevo::Readers::MemoryArrayReader reader(bytes);
  auto descriptors = std::make_shared<Corvane::Mirevo::DataModel::DataDescriptors>();
  descriptors->Load(reader, 0, 66);
  return descriptors;
}

ByteBuilder BuildStatusLog(const GenericHeaderBuilder& header,
                           const std::vector<std::pair<float, std::vector<std::uint8_t>>>& records) {
  ByteBuilder b = header.Build();
  // Each record is preceded by its time, and no length is stored, so the bytes must have exactly
  // the header's record size.
  for (const auto& [time, bytes] : records) b.F32(time).Bytes(bytes);
  return b;
}

ByteBuilder BuildErrorLog(const std::vector<std::pair<float, std::string>>& entries, std::int32_t leading) {
  ByteBuilder b;
  // Written as passed in and not derived from `entries`; a caller that needs the number of entries
  // stored has to supply it elsewhere, as the run header does.
  b.I32(leading);
  for (const auto& [time, text] : entries) b.F32(time).StoredString(text);
  return b;
}

}  // namespace VelmorPexton::Testing
