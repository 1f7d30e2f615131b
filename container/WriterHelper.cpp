/*
 * Writes raw bytes, 32-bit integers and length-prefixed UTF-16 text to a stream, low byte first on
 * every host. Integers and text are laid out in a byte buffer and then pass through WriteBytes,
 * which turns a failed stream into an IOException.
 */
#include "container/WriterHelper.h"

#include <algorithm>
#include <vector>

#include "data/Exceptions.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

void WriterHelper::WriteBytes(std::ostream& writer, std::span<const std::uint8_t> bytes) {
  writer.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!writer) {
    throw Data::IOException("Cannot write to the stream.");
  }
}

void WriterHelper::WriteInt(std::ostream& writer, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                 static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  WriteBytes(writer, bytes);
}

void WriterHelper::StringWrite(std::ostream& writer, std::string_view text) {
  // Empty text counts as blank too. Text made only of spaces, tabs or line breaks is stored as
  // length 0, so its characters do not survive.
  const bool blank =
      std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
  if (blank) {
    WriteInt(writer, 0);
    return;
  }
  const std::u16string units = Platform::Utf8ToUtf16(text);
  // The prefix counts UTF-16 units, not bytes: "AB" is written as 2 and then the four bytes 41 00
  // 42 00.
  WriteInt(writer, static_cast<std::int32_t>(units.size()));
  std::vector<std::uint8_t> bytes(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(units[i]);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  WriteBytes(writer, bytes);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
