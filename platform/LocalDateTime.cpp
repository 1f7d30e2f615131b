/*
 * Converts between calendar fields and 100 ns file times by way of day numbers counted from
 * 1970-01-01. DaysFromCivil and CivilFromDays are inverses of each other, and file times shift
 * their day numbers by that of 1601-01-01. Fields and file times are range-checked before the
 * arithmetic, which relies on it. A time zone enters only through localtime_r, when UTC or the
 * system clock is turned into local time.
 */
#include "platform/LocalDateTime.h"

#include <ctime>

namespace VelmorPexton::Platform {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) noexcept {
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the year before. For 1970-01-01 that gives year 1969, era 4, year of era 369 and day of year
  // 306; the sum is 719468, and the result 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr void CivilFromDays(std::int64_t z, std::int32_t& year, std::int32_t& month, std::int32_t& day) noexcept {
  z += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down to the right
  // 400-year era.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. The last day of an era, 146096,
  // becomes 145999 and gives year 399; undivided by them it would give 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<std::int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  month = static_cast<std::int32_t>(m);
  day = static_cast<std::int32_t>(d);
}

constexpr std::int64_t kEpochDays1601 = DaysFromCivil(1601, 1, 1);
// The last tick of 9999-12-31, one before the year 10000 begins.
constexpr std::int64_t kMaxFileTime = (DaysFromCivil(10000, 1, 1) - kEpochDays1601) * TicksPerDay - 1;

constexpr bool IsLeap(std::int32_t y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr std::int32_t DaysInMonth(std::int32_t y, std::int32_t m) noexcept {
  constexpr std::int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

std::int32_t LocalDateTime::DayOfWeek() const noexcept {
  const std::int64_t days = DaysFromCivil(Year, Month, Day);  // 1970-01-01 was a Thursday
  // Day 0 gives 4, Thursday. Earlier dates can leave a negative remainder: day -5 gives -1, which
  // becomes 6, Saturday.
  const std::int64_t w = (days + 4) % 7;
  return static_cast<std::int32_t>(w < 0 ? w + 7 : w);
}

bool LocalDateTime::IsValid() const noexcept {
  // The month must be checked before DaysInMonth, which uses it to index its table.
  if (Year < 1601 || Year > 9999 || Month < 1 || Month > 12) return false;
  if (Day < 1 || Day > DaysInMonth(Year, Month)) return false;
  return Hour >= 0 && Hour < 24 && Minute >= 0 && Minute < 60 && Second >= 0 && Second < 60 && Ticks >= 0 &&
         Ticks < TicksPerSecond;
}

std::optional<std::int64_t> ToFileTime(const LocalDateTime& t) noexcept {
  if (!t.IsValid()) return std::nullopt;
  const std::int64_t days = DaysFromCivil(t.Year, t.Month, t.Day) - kEpochDays1601;
  const std::int64_t seconds = (static_cast<std::int64_t>(t.Hour) * 60 + t.Minute) * 60 + t.Second;
  return days * TicksPerDay + seconds * TicksPerSecond + t.Ticks;
}

std::optional<LocalDateTime> FromFileTime(std::int64_t fileTime) noexcept {
  if (fileTime < 0 || fileTime > kMaxFileTime) return std::nullopt;
  LocalDateTime t;
  const std::int64_t days = fileTime / TicksPerDay;
  std::int64_t rest = fileTime % TicksPerDay;
  CivilFromDays(days + kEpochDays1601, t.Year, t.Month, t.Day);
  t.Ticks = static_cast<std::int32_t>(rest % TicksPerSecond);
  rest /= TicksPerSecond;
  t.Second = static_cast<std::int32_t>(rest % 60);
  rest /= 60;
  t.Minute = static_cast<std::int32_t>(rest % 60);
  t.Hour = static_cast<std::int32_t>(rest / 60);
  return t;
}

namespace {

LocalDateTime FromParts(const std::tm& parts, std::int32_t ticks) {
  LocalDateTime t;
  t.Year = parts.tm_year + 1900;
  t.Month = parts.tm_mon + 1;
  t.Day = parts.tm_mday;
  t.Hour = parts.tm_hour;
  t.Minute = parts.tm_min;
  t.Second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // a leap second is held as :59
  t.Ticks = ticks;
  return t;
}

}  // namespace

std::optional<LocalDateTime> UtcToLocal(const LocalDateTime& utc) {
  if (!utc.IsValid()) return std::nullopt;
  const std::int64_t days = DaysFromCivil(utc.Year, utc.Month, utc.Day);
  const std::time_t seconds = static_cast<std::time_t>(
      days * 86400 + (static_cast<std::int64_t>(utc.Hour) * 60 + utc.Minute) * 60 + utc.Second);
  std::tm parts{};
  if (localtime_r(&seconds, &parts) == nullptr) return std::nullopt;
  // time_t holds whole seconds, so the ticks bypass the conversion and are put back unchanged.
  const LocalDateTime local = FromParts(parts, utc.Ticks);
  if (!local.IsValid()) return std::nullopt;
  return local;
}

LocalDateTime LocalNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm parts{};
  const std::time_t seconds = now.tv_sec;
  localtime_r(&seconds, &parts);
  // Nanoseconds stay below one billion, so the quotient is at most 9999999, the top of the Ticks
  // range.
  return FromParts(parts, static_cast<std::int32_t>(now.tv_nsec / 100));
}

}  // namespace VelmorPexton::Platform
