#include "platform/LocalTimeZone.h"

#include <cerrno>
#include <ctime>

namespace VelmorPexton::Platform {

std::optional<std::int32_t> LocalUtcOffsetSeconds(const LocalDateTime& local) {
  if (!local.IsValid()) return std::nullopt;
  std::tm tm{};
  tm.tm_year = local.Year - 1900;
  tm.tm_mon = local.Month - 1;
  tm.tm_mday = local.Day;
  tm.tm_hour = local.Hour;
  tm.tm_min = local.Minute;
  tm.tm_sec = local.Second;
  tm.tm_isdst = -1;  // let the zone rules decide
  tzset();
  errno = 0;
  // -1 is also the valid answer for one second before 1970; only errno tells a failure.
  if (std::mktime(&tm) == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
  return static_cast<std::int32_t>(tm.tm_gmtoff);
}

}  // namespace VelmorPexton::Platform
