#pragma once
// The offset of this machine's time zone from UTC at a local wall-clock time.
#include <cstdint>
#include <optional>

#include "platform/LocalDateTime.h"

namespace VelmorPexton::Platform {

// Seconds east of UTC that the process's time zone applies at the given local wall-clock
// time (daylight saving as the zone rules say for that date); nothing when the zone
// database cannot place the time.
std::optional<std::int32_t> LocalUtcOffsetSeconds(const LocalDateTime& local);

}  // namespace VelmorPexton::Platform
