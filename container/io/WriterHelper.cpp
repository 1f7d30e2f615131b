#include "container/io/WriterHelper.h"

#include <vector>

#include "base/LittleEndian.h"
#include "base/Exceptions.h"
#include "platform/TextEncoding.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

void WriterHelper::WriteBytes(std::ostream& writer, std::span<const std::uint8_t> bytes) {
  writer.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!writer) {
    throw Data::IOException("Cannot write to the stream.");
  }
}

void WriterHelper::WriteInt(std::ostream& writer, std::int32_t value) {
  std::uint8_t bytes[4];
  FileIoStructs::LittleEndian::Store(bytes, value);
  WriteBytes(writer, bytes);
}

void WriterHelper::StringWrite(std::ostream& writer, std::string_view text) {
  if (Platform::IsBlank(text)) {
    WriteInt(writer, 0);
    return;
  }
  const std::u16string units = Platform::Utf8ToUtf16(text);
  WriteInt(writer, static_cast<std::int32_t>(units.size()));
  std::vector<std::uint8_t> bytes(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    FileIoStructs::LittleEndian::Store(bytes.data() + 2 * i, static_cast<std::uint16_t>(units[i]));
  }
  WriteBytes(writer, bytes);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
