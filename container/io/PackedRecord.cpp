/*
 * Supplies the bounds checks and fixed-width text handling behind PackedDecoder and PackedEncoder.
 * Each access is checked against the record size before a byte is touched, and a field that does
 * not fit throws. Text is converted between UTF-8 and little-endian UTF-16 units on the way.
 */
#include "container/io/PackedRecord.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/Exceptions.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {
namespace {
bool FieldFits(std::size_t offset, std::size_t width, std::size_t size) {
  // Subtracting avoids a wrapping offset + width. For offset 20, width 8 and size 24, 20 <= 24
  // holds but 8 <= 4 does not, so the field is refused.
  return offset <= size && width <= size - offset;
}

[[noreturn]] void ThrowFieldOutside(std::size_t offset, std::size_t width, std::size_t size) {
  throw Data::IndexOutOfRangeException(
      fmt::format("A field of {} bytes at offset {} lies outside its {}-byte record.", width, offset, size));
}
}  // namespace

void PackedDecoder::Check(std::size_t offset, std::size_t width) const {
  if (!FieldFits(offset, width, size_)) ThrowFieldOutside(offset, width, size_);
}

std::string PackedDecoder::FixedText(std::size_t offset, std::size_t units) const {
  // Must precede the doubling: a huge units value could wrap units * 2 to a small number that
  // passes Check.
  if (units > size_ / 2) ThrowFieldOutside(offset, units * 2, size_);
  Check(offset, units * 2);
  const std::uint8_t* at = bytes_ + offset;
  // Both bytes of a unit must be zero to end the text; 0x0100 has a zero low byte but is a
  // character.
  std::size_t length = 0;
  while (length < units && (at[2 * length] | at[2 * length + 1]) != 0) ++length;
  return Platform::Utf16LeToUtf8(at, length);
}

void PackedEncoder::Check(std::size_t offset, std::size_t width) const {
  if (!FieldFits(offset, width, size_)) ThrowFieldOutside(offset, width, size_);
}

void PackedEncoder::FixedText(std::size_t offset, std::size_t units, std::string_view text) {
  if (units > size_ / 2) ThrowFieldOutside(offset, units * 2, size_);
  Check(offset, units * 2);
  // A field of no units has no room for the NUL, and units - 1 below would wrap.
  if (units == 0) return;
  const std::u16string wide = Platform::Utf8ToUtf16(text);
  // One unit is reserved for the NUL: a 4-unit field given "ABCDE" keeps "ABC".
  std::size_t keep = std::min(wide.size(), units - 1);
  // Cutting between the halves of a surrogate pair would store an unpaired surrogate.
  if (keep < wide.size() && keep > 0 && wide[keep - 1] >= 0xD800 && wide[keep - 1] <= 0xDBFF) --keep;
  for (std::size_t i = 0; i < keep; ++i) {
    LittleEndian::Store<std::uint16_t>(out_ + offset + 2 * i, static_cast<std::uint16_t>(wide[i]));
  }
  LittleEndian::Store<std::uint16_t>(out_ + offset + 2 * keep, 0);
}

namespace Detail {
void ThrowRecordBlockTooShort(std::size_t have, std::size_t need) {
  throw Data::ArgumentException(
      fmt::format("A block of {} bytes is too short for a record of {} bytes.", have, need), "bytes");
}
}  // namespace Detail

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
