/*
 * Appends log records to a stream: timed error texts, generic data records and a raw file's audit
 * trail. The guarded writers put their fields out in order and let GuardedWrite flush and report
 * failures; the plain-stream audit trail writes directly. A failure part way does not take back
 * bytes already sent to the stream.
 */
#include "writer/records/LogItemWriters.h"

#include <limits>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/WriterHelper.h"
#include "writer/records/GuardedWrite.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

// Stores the time as 4 little-endian bytes, whatever the byte order of the machine.
void WriteTime(std::ostream& writer, float retentionTime) {
  std::uint8_t bytes[4];
  FileIoStructs::LittleEndian::Store(bytes, retentionTime);
  WriterHelper::WriteBytes(writer, bytes);
}

}  // namespace

bool ErrorLogExtension::SaveErrorLogItem(std::ostream& writer, float retentionTime, std::string_view errorLog,
                                         DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] {
    WriteTime(writer, retentionTime);
    WriterHelper::StringWrite(writer, errorLog);
  });
}

// No length is added before the bytes, so the caller must pass them already in their stored form.
bool ErrorLogExtension::SaveErrorLogItem(std::ostream& writer, float retentionTime,
                                         std::span<const std::uint8_t> errorLog, DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] {
    WriteTime(writer, retentionTime);
    WriterHelper::WriteBytes(writer, errorLog);
  });
}

bool GenericDataItemExtension::SaveGenericDataItem(std::ostream& writer, float retentionTime,
                                                   std::span<const std::uint8_t> data, DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] {
    WriteTime(writer, retentionTime);
    WriterHelper::WriteBytes(writer, data);
  });
}

// For records that need no separate time: nothing is put before the bytes.
bool GenericDataItemExtension::SaveGenericDataItem(std::ostream& writer, std::span<const std::uint8_t> data,
                                                   DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] { WriterHelper::WriteBytes(writer, data); });
}

bool AuditTrailExtension::Save(std::span<const AuditDataItem> auditTrail, std::ostream& writer,
                               DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] {
    // The count is stored as an int32, so a longer trail is refused before a byte is written. The
    // exception stays inside the guard and comes out as false.
    if (auditTrail.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      throw Data::ArgumentOutOfRangeException("auditTrail", "The audit trail holds more entries than it can count.");
    }
    WriterHelper::WriteInt(writer, static_cast<std::int32_t>(auditTrail.size()));
    for (const auto& entry : auditTrail) {
      // Zeroed for each entry, so the gap between the 108-byte stamp and offset 112 holds zeros
      // and not leftover memory. The 8-byte value at 112 then ends exactly at 120.
      std::uint8_t record[AuditDataStructSize] = {};
      entry.Time.Encode(record);
      FileIoStructs::LittleEndian::Store(record + 112, entry.WhatChanged);
      WriterHelper::WriteBytes(writer, record);
      WriterHelper::StringWrite(writer, entry.Comment);
    }
  });
}

bool AuditTrailExtension::Save(std::ostream& streamer, DeviceErrors& /*errors*/) {
  // Four zero bytes are the int32 entry count 0, the same start the other form writes for an empty
  // trail.
  for (int i = 0; i < 4; ++i) streamer.put('\0');
  streamer.flush();
  return true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
