#include "container/io/WriterHelper.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "base/LittleEndian.h"
#include "base/Exceptions.h"
#include "platform/LocalDateTime.h"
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

std::string WriterHelper::GetTimeStampFileName(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path given(path);
  if (given.parent_path().empty() || given.stem().empty() || given.extension().empty()) {
    throw Data::FileNotFoundException(fmt::format("The file or path can not be found for file: {0}", path));
  }
  std::error_code error;
  for (bool first = true;; first = false) {
    if (!first) std::this_thread::sleep_for(std::chrono::seconds(1));
    const Platform::LocalDateTime now = Platform::LocalNow();
    const fs::path candidate =
        given.parent_path() / fmt::format("{0}_{1:04}{2:02}{3:02}{4:02}{5:02}{6:02}{7}", given.stem().string(), now.Year,
                                          now.Month, now.Day, now.Hour, now.Minute, now.Second,
                                          given.extension().string());
    if (!fs::exists(candidate, error)) return candidate.string();
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
