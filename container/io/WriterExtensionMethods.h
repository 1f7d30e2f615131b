#pragma once
// Offset-advancing writes on any writer, the counterpart of the offset-advancing reads: each
// writes at startPos and moves it past the bytes written; a failed write leaves it alone.
#include <cstdint>
#include <span>

#include "container/io/IMemMapWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

struct WriterExtensionMethods {
  static void WriteFloat(Facade::Interfaces::IMemMapWriter& writer, float value, std::int64_t& startPos) {
    startPos += writer.WriteFloat(startPos, value);
  }
  static void WriteDouble(Facade::Interfaces::IMemMapWriter& writer, double value, std::int64_t& startPos) {
    startPos += writer.WriteDouble(startPos, value);
  }
  static void WriteByte(Facade::Interfaces::IMemMapWriter& writer, std::uint8_t value, std::int64_t& startPos) {
    writer.WriteByte(startPos, value);
    startPos += 1;
  }
  static void WriteBytes(Facade::Interfaces::IMemMapWriter& writer, std::span<const std::uint8_t> value,
                         std::int64_t& startPos) {
    startPos += writer.WriteBytes(startPos, value);
  }
  static void WriteShort(Facade::Interfaces::IMemMapWriter& writer, std::int16_t value, std::int64_t& startPos) {
    writer.WriteShort(startPos, value);
    startPos += 2;
  }
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
