/*
 * Checks the conversion between calendar times and file times, which count 100 ns ticks from the
 * start of 1601, and the shift from UTC to local time. Values outside 1601 to 9999 or impossible
 * dates give an empty result.
 */
#include "platform/LocalDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace VelmorPexton::Platform {
namespace {

TEST(LocalDateTimeTest, FileTimeRoundTrips) {
  struct Case {
    LocalDateTime time;
    std::int64_t fileTime;
  };
  const Case cases[] = {
      {{1601, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 1, 0, 0, 0, 0}, 116444736000000000LL},
      {{2000, 2, 29, 12, 30, 15, 5}, 125963010150000005LL},
      {{9999, 12, 31, 23, 59, 59, 9999999}, 2650467743999999999LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToFileTime(c.time), c.fileTime) << c.fileTime;
    EXPECT_EQ(FromFileTime(c.fileTime), c.time) << c.fileTime;
  }
}

TEST(LocalDateTimeTest, RejectsOutOfRange) {
  EXPECT_FALSE(FromFileTime(-1).has_value());
  // One tick past the last valid value in the table above.
  EXPECT_FALSE(FromFileTime(2650467744000000000LL).has_value());
  EXPECT_FALSE(FromFileTime(INT64_MAX).has_value());
  const LocalDateTime bad[] = {
      {1600, 12, 31, 0, 0, 0, 0}, {2023, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0, 0},  {2024, 1, 1, 0, 0, 0, 10000000},
  };
  for (const auto& t : bad) EXPECT_FALSE(ToFileTime(t).has_value()) << t.Year << "-" << t.Month << "-" << t.Day;
}

TEST(LocalDateTimeTest, DayOfWeekAndNow) {
  EXPECT_EQ((LocalDateTime{2024, 3, 5}).DayOfWeek(), 2);   // Tuesday
  EXPECT_EQ((LocalDateTime{1601, 1, 1}).DayOfWeek(), 1);   // Monday
  EXPECT_TRUE(LocalNow().IsValid());
}

TEST(LocalDateTimeTest, UtcToLocalFollowsTheZone) {
  const char* old = std::getenv("TZ");
  // Copied, because setenv may invalidate the pointer.
  const std::string saved = old != nullptr ? old : "";
  setenv("TZ", "UTC+5", 1);  // five hours behind UTC, no daylight saving
  tzset();
  const auto local = UtcToLocal(LocalDateTime{2024, 3, 1, 2, 30, 0, 7});
  ASSERT_TRUE(local.has_value());
  // 2:30 less five hours is 21:30 the day before, here 29 February of a leap year. The 7 ticks are
  // carried over.
  EXPECT_EQ(*local, (LocalDateTime{2024, 2, 29, 21, 30, 0, 7}));
  EXPECT_FALSE(UtcToLocal(LocalDateTime{1601, 1, 1, 0, 0, 0, 0}).has_value());  // before 1601 locally
  EXPECT_FALSE(UtcToLocal(LocalDateTime{2024, 2, 30}).has_value());
  if (old != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // The C library must read the restored zone again, or later tests would keep this one.
  tzset();
}

}  // namespace
}  // namespace VelmorPexton::Platform
