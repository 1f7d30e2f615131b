#pragma once
// Writing stored values to a binary stream, little-endian. Minimal: only what the
// file-level record writers need.
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace VelmorPexton::Corvane::Mirevo::Writers {

class WriterHelper {
 public:
  // A stored string: int32 count of UTF-16 units, then the units; a missing, empty or
  // blank text is written as count 0.
  static void StringWrite(std::ostream& writer, std::string_view text);
  static void WriteInt(std::ostream& writer, std::int32_t value);
  static void WriteBytes(std::ostream& writer, std::span<const std::uint8_t> bytes);
  // A free name for a new file beside `path`: the base name, "_", the local time as
  // "yyyyMMddHHmmss" and the extension, a second later while that name is taken. A path
  // without folder, base name or extension is a Data::FileNotFoundException.
  static std::string GetTimeStampFileName(const std::string& path);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
