#pragma once
// Calendar date and wall-clock time without a zone, and the 64-bit file time that raw files
// store (100 ns ticks since 1601-01-01). Stored stamps hold the writer's local wall-clock
// time, so converting between the two never applies a zone offset.
#include <cstdint>
#include <optional>

namespace VelmorPexton::Platform {

struct LocalDateTime {
  std::int32_t Year = 1601;
  std::int32_t Month = 1;   // 1..12
  std::int32_t Day = 1;     // 1..31
  std::int32_t Hour = 0;    // 0..23
  std::int32_t Minute = 0;  // 0..59
  std::int32_t Second = 0;  // 0..59
  std::int32_t Ticks = 0;   // 100 ns units within the second, 0..9999999

  // 0 = Sunday .. 6 = Saturday.
  std::int32_t DayOfWeek() const noexcept;
  bool IsValid() const noexcept;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

inline constexpr std::int64_t TicksPerSecond = 10'000'000;
inline constexpr std::int64_t TicksPerDay = 86'400LL * TicksPerSecond;

// The file time of a wall-clock time; nothing when the time is not a valid date in
// 1601-01-01 .. 9999-12-31 (a file time before 1601 cannot be stored).
std::optional<std::int64_t> ToFileTime(const LocalDateTime& time) noexcept;
// The wall-clock time a file time encodes; nothing for a negative file time or one past
// 9999-12-31 (a hostile stamp must not produce a bogus calendar date).
std::optional<LocalDateTime> FromFileTime(std::int64_t fileTime) noexcept;

// The current local wall-clock time of this machine (the process's time zone).
LocalDateTime LocalNow();
// The local wall-clock reading of a UTC time in this machine's time zone; nothing when the
// result falls outside 1601..9999.
std::optional<LocalDateTime> UtcToLocal(const LocalDateTime& utc);

}  // namespace VelmorPexton::Platform
