#pragma once
// Log records appended to a device's temporary streams: error-log items (a time and a text or
// packed bytes) and generic data items (packed records, with or without a time). Each writes,
// flushes, and records a failure in `errors` as false.
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "container/file/FileHeaderStruct.h"
#include "container/support/DeviceErrors.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class ErrorLogExtension {
 public:
  static bool SaveErrorLogItem(std::ostream& writer, float retentionTime, std::string_view errorLog,
                               DeviceErrors& errors);
  static bool SaveErrorLogItem(std::ostream& writer, float retentionTime, std::span<const std::uint8_t> errorLog,
                               DeviceErrors& errors);
};

class GenericDataItemExtension {
 public:
  static bool SaveGenericDataItem(std::ostream& writer, float retentionTime, std::span<const std::uint8_t> data,
                                  DeviceErrors& errors);
  static bool SaveGenericDataItem(std::ostream& writer, std::span<const std::uint8_t> data, DeviceErrors& errors);
};

// One change of a raw file as its audit trail stores it: the stamp of the change, what changed
// and a comment.
struct AuditDataItem {
  FileIoStructs::UserIdStampStruct Time;
  std::int64_t WhatChanged = 0;
  std::string Comment;
};

class AuditTrailExtension {
 public:
  static constexpr std::size_t AuditDataStructSize = 120;

  // The audit trail of a raw file: the int32 number of entries, then each entry's 120-byte
  // record (the 108-byte stamp, 4 zero bytes, what changed as an int64 at 112) and its comment.
  static bool Save(std::span<const AuditDataItem> auditTrail, std::ostream& writer, DeviceErrors& errors);
  // The audit trail of a plain stream: always an empty trail (an int32 count of 0), whatever
  // the trail held; nothing can fail here that the stream does not keep in its own state.
  static bool Save(std::ostream& streamer, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
