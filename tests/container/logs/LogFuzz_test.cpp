// Random damage to stored logs and tables: loading and reading either work or fail with one
// of the library's exceptions, never crash, read out of bounds or allocate without bound
// (the sanitizers watch the first two).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "container/logs/ErrorLog.h"
#include "container/records/GenericDataCollection.h"
#include "container/io/MemoryArrayReader.h"
#include "container/logs/StoredStatusLog.h"
#include "base/Exceptions.h"
#include "tests/support/GenericRecordBuilder.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using VelmorPexton::Corvane::Data::Exception;

// The order of the fields fixes the indexes that Fixture writes to, 0 to 5. The heading at index 6
// gets no value there.
GenericHeaderBuilder MixedHeader() {
  GenericHeaderBuilder b;
  b.Add(kCharString, 6, "\x01")
      .Number(kDouble, "Temp", 2)
      .Number(kFloat, "Vac", 3, true)
      .Add(kYesNo, 0, "Ready")
      .Add(kShort, 0, "S")
      .Add(kWideCharString, 5, "Name")
      .Add(kEmpty, 0, "Heading");
  return b;
}

// Lays out a status log of four records followed by an error log of three entries. statusLength is
// an output: the offset at which the error log begins.
std::vector<std::uint8_t> Fixture(std::int64_t& statusLength) {
  const auto header = MixedHeader();
  std::vector<std::pair<float, std::vector<std::uint8_t>>> records;
  for (int i = 0; i < 4; ++i) {
    GenericRecordBuilder r(header);
    // Values vary with the record: for i = 3 they are 23.5, about 4e-6, 1 and -3, stored at time
    // 1.5.
    r.Ascii(0, "\t\tx\t\t\t").F64(1, 20.5 + i).F32(2, 1e-6f * static_cast<float>(i + 1)).U8(3, i & 1).I16(4, -i);
    r.Wide(5, "ab");
    records.emplace_back(static_cast<float>(i) * 0.5f, r.Bytes());
  }
  auto bytes = BuildStatusLog(header, records);
  // Must be taken before the error log is appended, or the offset would point to the end of the
  // data.
  statusLength = static_cast<std::int64_t>(bytes.Size());
  bytes.Append(BuildErrorLog({{2.0f, "pump"}, {1.0f, "valve"}, {3.0f, ""}}));
  return bytes.Take();
}

void ReadEverything(const std::vector<std::uint8_t>& bytes, std::int64_t statusLength) {
  // These counts match the fixture and are not part of the damaged bytes, so every round asks for
  // the same number of entries.
  auto runHeader = std::make_shared<DataModel::LogCounts>();
  runHeader->SetNumStatusLog(4);
  runHeader->SetNumErrorLog(3);
  auto reader = std::make_shared<Readers::MemoryArrayReader>(bytes);
  // Each load has its own try block, so a failure in one does not skip the others. Only the
  // library's exceptions are caught; another type, such as std::bad_alloc, escapes and fails the
  // test.
  try {
    DataModel::StatusLog log(runHeader);
    log.Load(reader, 0, 66);
    for (std::int32_t i = 0; i < 4; ++i) {
      for (const auto& pair : log.GetStatusRecordByIndex(i).ValuePairs) pair.Value().ToString(false);
      // In the undamaged data the times 0.1, 0.6 and 1.1 fall between stored entries, and 1.6 lies
      // past the last one at 1.5.
      for (const auto& pair : log.GetItem(i * 0.5 + 0.1).ValuePairs) pair.ToString();
      log.GetStatusLogEntryByIndex(i)->Values();
    }
  } catch (const Exception&) {
  }
  try {
    // Reads the same bytes from offset 0 again, this time as a plain table.
    DataModel::GenericDataCollection table({}, 4, -1);
    table.Load(*reader, 0, 66);
    for (std::int32_t i = 0; i < table.Count(); ++i) {
      for (const auto& pair : table.Item(i)->ReadLabelValuePairs(table.Decoder(), i % 2 == 0)) pair.ToString();
    }
  } catch (const Exception&) {
  }
  try {
    DataModel::ErrorLog errors(runHeader);
    errors.Load(*reader, statusLength, 66);
  } catch (const Exception&) {
  }
}

TEST(LogFuzzTest, RandomByteFlipsNeverCrash) {
  std::int64_t statusLength = 0;
  const auto original = Fixture(statusLength);
  ReadEverything(original, statusLength);
  // The fixed seed repeats the same damage on each run with the same standard library, so a
  // failing round can be reproduced.
  std::mt19937 random(20261221);
  std::uniform_int_distribution<std::size_t> where(0, original.size() - 1);
  // Draws int and narrows later, because the standard distribution is not defined for 8-bit types.
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> flips(1, 4);
  for (int round = 0; round < 3000; ++round) {
    // Starts from a fresh copy, so damage does not build up over the rounds.
    auto damaged = original;
    // Overwrites one to four bytes. Positions can repeat and a new value can equal the old one, so
    // a round may change fewer bytes, or none.
    for (int f = flips(random); f > 0; --f) damaged[where(random)] = static_cast<std::uint8_t>(byte(random));
    ReadEverything(damaged, statusLength);
  }
  SUCCEED();
}

}  // namespace
