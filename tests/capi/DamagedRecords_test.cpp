// Damaged records of whole raw files as a C caller meets them: a negative array count, a run
// header whose scan range is wider than any count, an acquisition date that does not exist.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capi/NativeApi.h"
#include "capi/NativeApiTable.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/loading/IRawFileLoader.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/LegacyRawFile.h"
#include "tests/support/MsRawFileFixture.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::NativeApi;

class DamagedRecordsTest : public WrittenFileTest {
 protected:
  // What a caller sees of a file: whether it reads, whether it says it is damaged, and its
  // scan range (-1 when no device could be read).
  struct Seen {
    int open = -9, error = -9, first = -9, last = -9;
    std::string lines;
  };
  Seen Look(const std::vector<std::uint8_t>& bytes) {
    Seen seen;
    seen.lines = StderrOf([&] {
      const int h = OpenBytes(bytes);
      seen.open = is_open(h);
      seen.error = is_error(h);
      seen.first = get_first_scan(h);
      seen.last = get_last_scan(h);
    });
    return seen;
  }
  // The file error the loader of the last opened file reports.
  std::string FileErrorOfLast() {
    const auto state = NativeApi::Find(handles_.back());
    return state && state->RawFile ? state->RawFile->FileError()->ErrorMessage() : "";
  }
};

// The example file with an entry in every array the damage replaces.
LegacyRawFileFixture RichLegacyFile() {
  LegacyRawFileFixture file = ExampleLegacyFile(true);
  file.instrumentFile->rejects = {150.0};
  file.instrumentFile->precursors = {500.0};
  return file;
}

TEST_F(DamagedRecordsTest, ANegativeArrayCountIsADamagedFileWhateverTheArray) {
  // A negative count in any stored array is reported; none reads as an empty array.
  for (const char* array : {"reactions", "ranges", "events", "segments", "rejects", "precursors",
                            "temperature table", "chro traces", "audit"}) {
    for (const std::int32_t count : {-1, -2147483647 - 1}) {
      SCOPED_TRACE(testing::Message() << "older layout, " << array << " " << count);
      LegacyRawFileFixture file = RichLegacyFile();
      file.instrumentFile->forcedCounts[array] = count;
      const Seen seen = Look(file.Build());
      EXPECT_EQ(seen.error, 1);
      EXPECT_EQ(seen.last, -1);
      EXPECT_NE(FileErrorOfLast().find("Count cannot be negative: " + std::to_string(count)), std::string::npos)
          << FileErrorOfLast();
    }
  }
  const Seen legacy = Look(RichLegacyFile().Build());
  EXPECT_EQ(legacy.error, 0) << FileErrorOfLast();
  EXPECT_EQ(legacy.last, 3);

  struct Current {
    const char* array;
    StoredScanEventBuilder event;
  };
  const auto base = MsRawFileFixture::ThreeScans().segments.at(0).at(0);
  for (Current c : {Current{"reactions", base}, Current{"mass ranges", base}, Current{"calibrators", base}}) {
    const std::string array = c.array;
    if (array == "reactions") c.event.ReactionCount(-1);
    if (array == "mass ranges") c.event.MassRangeCount(-1);
    if (array == "calibrators") c.event.CalibratorCount(-1);
    SCOPED_TRACE(testing::Message() << "current layout, " << array);
    MsRawFileFixture f = MsRawFileFixture::ThreeScans();
    f.segments[0][0] = c.event;
    const Seen seen = Look(f.Build());
    EXPECT_EQ(seen.error, 1);
    EXPECT_EQ(seen.last, -1);
  }
  const Seen current = Look(MsRawFileFixture::ThreeScans().Build());
  EXPECT_EQ(current.error, 0);
  EXPECT_EQ(current.last, 3);
}

TEST_F(DamagedRecordsTest, AScanRangeWiderThanAnyCountFailsLikeOneTheIndexCannotHold) {
  // Counted in 32 bits, -2147483647..5 would be 0 scans and no error.
  struct Case {
    std::int32_t first, last;
    int error, lastScan;
  } const cases[] = {{1, 3, 0, 3}, {1, 1000, 1, -1}, {-2147483647, 5, 1, -1}, {-2147483647 - 1, 2147483647, 1, -1}};
  std::string damagedLines;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    MsRawFileFixture f = MsRawFileFixture::ThreeScans();
    f.firstSpectrum = c.first;
    f.lastSpectrum = c.last;
    const Seen seen = Look(f.Build());
    EXPECT_EQ(seen.open, 1);
    EXPECT_EQ(seen.error, c.error);
    EXPECT_EQ(seen.last, c.lastScan);
    if (c.error == 0) continue;
    EXPECT_EQ(seen.first, -1);
    // Every damaged range fails the caller's calls with the same line.
    if (damagedLines.empty()) damagedLines = seen.lines;
    EXPECT_EQ(seen.lines, damagedLines);
  }
}

TEST_F(DamagedRecordsTest, AnImpossibleAcquisitionDateKeepsTheDataAndSaysSo) {
  struct Case {
    const char* layout;
    std::uint16_t month, day;
    int error;
  } const cases[] = {{"current", 3, 12, 0}, {"current", 13, 45, 1}, {"current", 2, 30, 1},
                     {"older", 3, 12, 0},   {"older", 13, 45, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layout << " " << c.month << "/" << c.day);
    std::vector<std::uint8_t> bytes;
    if (std::string(c.layout) == "current") {
      RawFileFixture file = MsRawFileFixture::ThreeScans().File();
      file.preamble.info.time.month = c.month;
      file.preamble.info.time.day = c.day;
      bytes = file.Build();
    } else {
      LegacyRawFileFixture file = ExampleLegacyFile(true);
      file.acquisitionTime.month = c.month;
      file.acquisitionTime.day = c.day;
      bytes = file.Build();
    }
    const Seen seen = Look(bytes);
    EXPECT_EQ(seen.lines, "");
    EXPECT_EQ(seen.open, 1);
    EXPECT_EQ(seen.error, c.error);
    EXPECT_EQ(seen.last, 3);
    std::vector<double> masses(16), intensities(16);
    EXPECT_GT(get_spectrum(handles_.back(), 1, masses.data(), intensities.data(), 16), 0);
    const auto state = NativeApi::Find(handles_.back());
    const auto* access =
        state ? dynamic_cast<const Corvane::Mirevo::Readers::RawFileAccessBase*>(state->RawFile.get()) : nullptr;
    ASSERT_NE(access, nullptr);
    const auto& loader = access->Loader();
    ASSERT_TRUE(loader && loader->RawFileInformation());
    const auto stamp = loader->RawFileInformation()->TimeStamp();
    if (c.error == 0) {
      EXPECT_EQ(stamp, (Platform::LocalDateTime{2024, 3, 12, 14, 30, 15, 2500000}));
      continue;
    }
    EXPECT_EQ(stamp, Platform::LocalDateTime());
    EXPECT_NE(FileErrorOfLast().find(fmt::format("The acquisition time stamp 2024-{}-{} 14:30:15.250 of the raw file "
                                                 "information is not a valid date; it reads as 1601-01-01 00:00:00.",
                                                 c.month, c.day)),
              std::string::npos)
        << FileErrorOfLast();
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
