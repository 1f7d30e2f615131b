#pragma once
// Log records appended to a device's temporary streams: error-log items (a time and a text or
// packed bytes) and generic data items (packed records, with or without a time). Each writes,
// flushes, and records a failure in `errors` as false.
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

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

class AuditTrailExtension {
 public:
  // The audit trail of a plain stream: always an empty trail (an int32 count of 0), whatever
  // the trail held; nothing can fail here that the stream does not keep in its own state.
  static bool Save(std::ostream& streamer, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
