/*
 * Loads stored error logs from byte arrays and checks the entries, their order, the number of
 * bytes consumed and the behaviour on damaged input. The number of entries to read comes from the
 * LogCounts object handed to ErrorLog, not from the count stored in the data. Load returns the
 * length it consumed, counted from the given offset, and entries are then read by index in time
 * order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "container/logs/ErrorLog.h"
#include "container/io/MemoryArrayReader.h"
#include "base/Exceptions.h"
#include "tests/support/GenericRecordBuilder.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using DataModel::ErrorLog;
using DataModel::LogCounts;

std::shared_ptr<LogCounts> Counts(std::int32_t errorLog) {
  auto header = std::make_shared<LogCounts>();
  header->SetNumErrorLog(errorLog);
  return header;
}

// std::to_string prints six decimals, so time 0.5 with an empty message becomes "0.500000 " with a
// trailing space.
std::vector<std::string> Describe(const ErrorLog& log) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < log.Count(); ++i) {
    out.push_back(std::to_string(log.GetItem(i).RetentionTime()) + " " + log.GetItem(i).ErrorText());
  }
  return out;
}

TEST(ErrorLogTest, WorkedExample) {
  // A 4-byte count of 1, the float 0x3FC00000 (1.5), a length of 2 and the UTF-16 units of "Hi".
  // The length counts units, not bytes: 4 + 4 + 4 + 2 * 2 = 16.
  const std::vector<std::uint8_t> bytes = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F,
                                           0x02, 0x00, 0x00, 0x00, 0x48, 0x00, 0x69, 0x00};
  const Readers::MemoryArrayReader reader(bytes);
  ErrorLog log(Counts(1));
  EXPECT_EQ(log.Load(reader, 0, 66), 16);
  ASSERT_EQ(log.Count(), 1);
  EXPECT_EQ(log.GetItem(0).RetentionTime(), 1.5);
  EXPECT_EQ(log.GetItem(0).ErrorText(), "Hi");
}

TEST(ErrorLogTest, EntriesComeBackInTimeOrder) {
  // Two entries share time 1.0; "a" is stored before "a2" and must stay so, which needs a stable
  // sort.
  const auto bytes = BuildErrorLog({{2.0f, "b"}, {1.0f, "a"}, {3.0f, "c"}, {1.0f, "a2"}, {0.5f, ""}}).Take();
  const Readers::MemoryArrayReader reader(bytes);
  ErrorLog log(Counts(5));
  EXPECT_EQ(log.Load(reader, 0, 66), static_cast<std::int64_t>(bytes.size()));
  EXPECT_THAT(Describe(log), ::testing::ElementsAre("0.500000 ", "1.000000 a", "1.000000 a2", "2.000000 b",
                                                    "3.000000 c"));
  // The comparison looks at times only: equal times give 0 although the texts differ.
  EXPECT_EQ(log.GetItem(1).CompareTo(log.GetItem(2)), 0);
  EXPECT_EQ(log.GetItem(0).CompareTo(log.GetItem(4)), -1);
  EXPECT_THROW(log.GetItem(5), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_THROW(log.GetItem(-1), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
}

TEST(ErrorLogTest, TheRunHeaderCountDecidesHowManyEntriesAreRead) {
  const auto bytes = BuildErrorLog({{1.0f, "one"}, {2.0f, "two"}, {3.0f, "three"}}, 77).Take();
  const Readers::MemoryArrayReader reader(bytes);
  // With a zero or negative count no entry is read, but the 4-byte stored count is still consumed.
  for (const std::int32_t count : {0, -3}) {
    ErrorLog empty(Counts(count));
    EXPECT_EQ(empty.Load(reader, 0, 66), 4);
    EXPECT_EQ(empty.Count(), 0);
  }
  ErrorLog two(Counts(2));
  // Each entry takes 8 bytes for time and length plus 6 for three characters, so 4 + 14 + 14 = 32.
  // The third entry stays unread, and the 77 given to the builder has no influence.
  EXPECT_EQ(two.Load(reader, 0, 66), 4 + (8 + 6) + (8 + 6));
  EXPECT_THAT(Describe(two), ::testing::ElementsAre("1.000000 one", "2.000000 two"));
  ErrorLog empty(Counts(0));
  EXPECT_EQ(empty.Load(Readers::MemoryArrayReader(std::vector<std::uint8_t>{0, 0, 0, 0}), 0, 66), 4);
}

TEST(ErrorLogTest, DamagedLogsFailCleanly) {
  const auto full = BuildErrorLog({{1.0f, "first message"}, {2.0f, "second"}}).Take();
  // Cuts the 58-byte log at every shorter length. From 38 bytes on the first entry is complete,
  // yet a failed load must still leave the log empty rather than half filled.
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    ErrorLog log(Counts(2));
    EXPECT_THROW(log.Load(Readers::MemoryArrayReader(std::vector<std::uint8_t>(
                                                          full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n))),
                          0, 66),
                 VelmorPexton::Corvane::Data::Exception);
    EXPECT_EQ(log.Count(), 0);
  }
  // The largest possible count against 58 bytes must be refused because of the data's size, not
  // met with a matching allocation.
  ErrorLog hostile(Counts(0x7FFFFFFF));
  EXPECT_THROW(hostile.Load(Readers::MemoryArrayReader(full), 0, 66), VelmorPexton::Corvane::Data::FormatException);
  // A message whose length runs far past the data.
  ByteBuilder huge;
  huge.I32(1).F32(1.0f).I32(0x7FFFFFFF).Zeros(16);
  ErrorLog longText(Counts(1));
  EXPECT_THROW(longText.Load(Readers::MemoryArrayReader(huge.Data()), 0, 66), VelmorPexton::Corvane::Data::Exception);
  ByteBuilder negative;
  negative.I32(1).F32(1.0f).I32(-2).Zeros(16);
  // Loads into the object whose previous load failed, this time with a negative text length.
  EXPECT_THROW(longText.Load(Readers::MemoryArrayReader(negative.Data()), 0, 66),
               VelmorPexton::Corvane::Data::Exception);
}

TEST(ErrorLogTest, TimesThatAreNotNumbersSortLast) {
  // NaN is neither less than nor greater than any number, so a plain < would give the sort an
  // inconsistent order. The entries with NaN go last and keep their stored order, x before y.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto bytes = BuildErrorLog({{nan, "x"}, {2.0f, "b"}, {nan, "y"}, {1.0f, "a"}}).Take();
  ErrorLog log(Counts(4));
  log.Load(Readers::MemoryArrayReader(bytes), 0, 66);
  ASSERT_EQ(log.Count(), 4);
  EXPECT_EQ(log.GetItem(0).ErrorText(), "a");
  EXPECT_EQ(log.GetItem(1).ErrorText(), "b");
  EXPECT_EQ(log.GetItem(2).ErrorText(), "x");
  EXPECT_EQ(log.GetItem(3).ErrorText(), "y");
}

TEST(ErrorLogTest, ChunkedDecodingMatchesDirectDecoding) {
  // About 2.5 MiB of entries, with one message longer than a whole chunk and entries that
  // straddle every chunk boundary.
  std::vector<std::pair<float, std::string>> entries;
  // Times fall from 3000 to 1, so sorting has to reverse the whole list; message lengths run from
  // 100 to 249.
  for (int i = 0; i < 3000; ++i)
    entries.emplace_back(static_cast<float>(3000 - i), std::string(100 + i % 150, 'a' + i % 26));
  // Stored in the middle, but 0.25 is the smallest time, so this message must end up at index 0.
  entries.insert(entries.begin() + 1500, {0.25f, std::string(700'000, 'L')});
  ByteBuilder bytes;
  // The 33 leading bytes make the log start at an odd, nonzero offset; the returned length must
  // not include them.
  bytes.Zeros(33).Append(BuildErrorLog(entries));
  const auto count = static_cast<std::int32_t>(entries.size());

  ErrorLog direct(Counts(count));
  const auto directBytes = direct.Load(Readers::MemoryArrayReader(bytes.Data()), 33, 66);
  ErrorLog chunked(Counts(count));
  const auto chunkedBytes = chunked.Load(LargeReadsReader(bytes.Data()), 33, 66);
  EXPECT_EQ(directBytes, static_cast<std::int64_t>(bytes.Size()) - 33);
  EXPECT_EQ(chunkedBytes, directBytes);
  // Stops here on a difference, since the loop below uses the direct log's indexes on both.
  ASSERT_EQ(chunked.Count(), direct.Count());
  for (std::int32_t i = 0; i < direct.Count(); ++i) {
    ASSERT_EQ(chunked.GetItem(i).RetentionTime(), direct.GetItem(i).RetentionTime()) << i;
    ASSERT_EQ(chunked.GetItem(i).ErrorText(), direct.GetItem(i).ErrorText()) << i;
  }
  EXPECT_EQ(direct.GetItem(0).ErrorText().size(), 700'000u);
}

}  // namespace
