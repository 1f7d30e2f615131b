/*
 * Loads run headers built in the layouts of many file revisions and checks the values, the
 * defaults for fields a layout lacks, and the bytes used. Other tests cover the spectrum count
 * taken from the first and last scan numbers, ranges too wide for a 32-bit count, and a record cut
 * short. The last one works on headers in memory: copies, increments, and the Initialize call that
 * has to come before SetNumSpectra takes effect.
 */
#include <gtest/gtest.h>

#include <limits>

#include "base/Exceptions.h"

#include "container/io/MemoryArrayReader.h"
#include "devices/records/StoredRunHeader.h"
#include "tests/support/RawFileFixtures.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::DataModel::RunHeader;
using Corvane::Mirevo::Readers::MemoryArrayReader;
using Corvane::Data::Business::RawDataDomain;

// Fields stored in both a narrow and a wide form get different values in each, so a test can tell
// from the result which form was loaded.
RunHeaderFixture Sample() {
  RunHeaderFixture f;
  f.revision = 7;
  f.firstSpectrum = 1;
  f.lastSpectrum = 10;
  f.numStatusLog = 3;
  f.numErrorLog = 2;
  // As a signed 32-bit number this is -2147483648. It must keep its sign when widened; a load that
  // filled the upper half with zeros would give +2147483648.
  f.spectPos32 = static_cast<std::int32_t>(0x80000000u);
  f.packetPos32 = 1000;
  // More than 32 bits can hold, so it can only come back whole from the 64-bit field.
  f.spectPos = 5000000000LL;
  f.packetPos = 6000000000LL;
  f.endTime = 12.5;
  f.toleranceUnit = 1;
  f.filterMassPrecision = 4;
  f.dataDomain = 2;
  f.massResolution = 0.25;
  f.expectedRunTime = 30.0;
  f.instrumentType = 77;
  f.comment1 = "first";
  f.dataPktFile = "packets.tmp";
  // The offset -12 here against 123456789012 in the next list shows which controller list the
  // header took.
  f.controllerVer4 = {4, 1, -12};
  f.controller = {4, 1, 123456789012LL};
  return f;
}

RunHeader LoadAt(const std::vector<std::uint8_t>& bytes, int revision, std::int64_t& consumed) {
  RunHeader header(nullptr, {});
  MemoryArrayReader reader(bytes);
  consumed = header.Load(reader, 0, revision);
  return header;
}

// What one revision is expected to give from the same sample. Only values that depend on the
// layout stand here; those common to all rows are checked directly in the loop.
struct LayoutCase {
  int revision;
  std::int64_t consumed;
  std::int32_t toleranceUnit;
  std::int32_t filterMassPrecision;
  std::int64_t spectPos;  // from the 32-bit form below revision 64
  std::int64_t deviceOffset;
  std::int32_t instrumentType;
  RawDataDomain domain;
};

TEST(RunHeaderTest, EveryRevisionLayoutReadsWithItsWideningRules) {
  const std::int64_t narrow = -2147483648LL;
  // Rows stand on both sides of each change. At 40 the stored tolerance unit 1 replaces the
  // default 2 and the record grows by 8 bytes; at 49 the stored filter precision 4 replaces the
  // default 2. At 64 the 64-bit positions and the instrument type arrive with 168 more bytes, and
  // at 66 the data domain is taken from the file.
  const LayoutCase cases[] = {
      {25, 7400, 2, 2, narrow, -12, 0, RawDataDomain::Legacy},
      {39, 7400, 2, 2, narrow, -12, 0, RawDataDomain::Legacy},
      {40, 7408, 1, 2, narrow, -12, 0, RawDataDomain::Legacy},
      {48, 7408, 1, 2, narrow, -12, 0, RawDataDomain::Legacy},
      {49, 7408, 1, 4, narrow, -12, 0, RawDataDomain::Legacy},
      {63, 7408, 1, 4, narrow, -12, 0, RawDataDomain::Legacy},
      {64, 7576, 1, 4, 5000000000LL, 123456789012LL, 77, RawDataDomain::Legacy},
      {65, 7576, 1, 4, 5000000000LL, 123456789012LL, 77, RawDataDomain::Legacy},
      {66, 7576, 1, 4, 5000000000LL, 123456789012LL, 77, RawDataDomain::Chromatography},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    std::int64_t consumed = 0;
    const RunHeader h = LoadAt(Sample().Build(c.revision), c.revision, consumed);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(h.ToleranceUnit(), c.toleranceUnit);
    EXPECT_EQ(h.FilterMassPrecision(), c.filterMassPrecision);
    EXPECT_EQ(h.SpectrumPos(), c.spectPos);
    EXPECT_EQ(h.DeviceFileOffset(), c.deviceOffset);
    EXPECT_EQ(h.RunHeaderStruct().InstrumentType, c.instrumentType);
    EXPECT_EQ(h.DeviceDataDomain(), c.domain);
    // Scans 1 to 10, both ends included: 10 - 1 + 1 = 10.
    EXPECT_EQ(h.NumSpectra(), 10);
    EXPECT_EQ(h.NumStatusLog(), 3);
    EXPECT_EQ(h.NumErrorLog(), 2);
    EXPECT_EQ(h.Comment1(), "first");
    EXPECT_EQ(h.MassResolution(), 0.25);
    EXPECT_EQ(h.FileRevision(), c.revision);
  }
}

TEST(RunHeaderTest, OldestLayoutTakesItsStringsAndDefaults) {
  RunHeaderFixture f = Sample();
  f.spectrumFile = "index.tmp";
  f.statusLogFile = "status.tmp";
  f.errorLogFile = "error.tmp";
  f.instIdFile = "never-stored";
  const auto bytes = f.Build(24);
  std::int64_t consumed = 0;
  const RunHeader h = LoadAt(bytes, 24, consumed);
  EXPECT_EQ(consumed, static_cast<std::int64_t>(bytes.size()));
  // The fixed part is 592 bytes. Each of the four strings adds 4 bytes and then 2 for each
  // character: 592 + 16 + 2 * 39 = 686.
  EXPECT_EQ(consumed, 592 + 4 * 4 + 2 * (11 + 9 + 10 + 9));
  EXPECT_EQ(h.DataPktFilename(), "packets.tmp");
  EXPECT_EQ(h.SpectFilename(), "index.tmp");
  EXPECT_EQ(h.StatusLogFilename(), "status.tmp");
  EXPECT_EQ(h.ErrorLogFilename(), "error.tmp");
  // The fixture sets this name, but the layout has no place for it, so it must come back empty
  // rather than take another string's text.
  EXPECT_EQ(h.InstIdFilename(), "");
  // The default, not the 0.25 set in the fixture.
  EXPECT_EQ(h.MassResolution(), 0.5);
  // The fixture's end time 12.5 stands in for the expected run time, whose own value of 30.0 is
  // not stored in this layout.
  EXPECT_EQ(h.ExpectedRunTime(), 12.5);
  EXPECT_EQ(h.RunHeaderPos(), 0);
  EXPECT_EQ(h.DeviceFileOffset(), 0);
  EXPECT_EQ(h.ToleranceUnit(), 2);
}

TEST(RunHeaderTest, SpectrumCountFollowsTheScanRange) {
  // The count is last - first + 1 and never goes below zero: 5 to 0 would give -4 and 5 to -3
  // would give -7, and both count as 0. The last row is the largest count that an int32 holds.
  struct Case {
    std::int32_t first, last, count;
  } const cases[] = {{1, 1, 1}, {5, 0, 0}, {5, -3, 0}, {1, 100, 100}, {1, 2147483647, 2147483647}};
  for (const auto& c : cases) {
    RunHeaderFixture f;
    f.firstSpectrum = c.first;
    f.lastSpectrum = c.last;
    std::int64_t consumed = 0;
    EXPECT_EQ(LoadAt(f.Build(66), 66, consumed).NumSpectra(), c.count) << c.first << ".." << c.last;
  }
}

TEST(RunHeaderTest, ARangeWiderThanAnyCountFailsToLoad) {
  // Counted in 32 bits these ranges would wrap round to a few scans, or to none.
  struct Case {
    // In the first row 5 + 2147483647 + 1 = 2147483653, which is 6 above the int32 maximum. The
    // sum has to be made in 64 bits for the check to see it.
    std::int32_t first, last;
    const char* count;
  } const cases[] = {{-2147483647, 5, "2147483653"}, {-2147483647 - 1, 2147483647, "4294967296"},
                     {-2147483647, 2147483647, "4294967295"}};
  for (const auto& c : cases) {
    RunHeaderFixture f;
    f.firstSpectrum = c.first;
    f.lastSpectrum = c.last;
    const auto bytes = f.Build(66);
    RunHeader header(nullptr, {});
    MemoryArrayReader reader(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    try {
      header.Load(reader, 0, 66);
      ADD_FAILURE() << c.first << ".." << c.last;
    } catch (const Corvane::Data::ArgumentOutOfRangeException& e) {
      // The words on both sides of the number make sure that the whole count is matched and not
      // part of a longer one.
      EXPECT_NE(std::string(e.what()).find(std::string("are ") + c.count + " scans"), std::string::npos) << e.what();
    }
  }
}

TEST(RunHeaderTest, TruncatedRecordFailsToLoad) {
  const auto bytes = Sample().Build(66);
  RunHeader header(nullptr, {});
  // One byte short of a whole record, the smallest cut there is.
  MemoryArrayReader reader(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1));
  EXPECT_THROW(header.Load(reader, 0, 66), Corvane::Data::Exception);
}

TEST(RunHeaderTest, CopyInitializeAndIncrements) {
  std::int64_t consumed = 0;
  const RunHeader loaded = LoadAt(Sample().Build(66), 66, consumed);
  RunHeader copy(nullptr, {}, loaded);
  EXPECT_EQ(copy.NumSpectra(), 10);
  EXPECT_EQ(copy.FileRevision(), 66);
  EXPECT_EQ(copy.DeviceDataDomain(), RawDataDomain::Chromatography);
  // The increment returns the new count. The copy has its own counters, so the header it was made
  // from still has 3 afterwards.
  EXPECT_EQ(copy.IncrementNumStatusLog(), 4);
  EXPECT_EQ(copy.NumStatusLog(), 4);
  EXPECT_EQ(loaded.NumStatusLog(), 3);

  RunHeader fresh(nullptr, {});
  EXPECT_EQ(fresh.DeviceDataDomain(), RawDataDomain::Legacy);
  fresh.SetNumSpectra(5);  // not in acquisition: no effect
  EXPECT_EQ(fresh.NumSpectra(), 0);
  // Puts the header into acquisition; from here on SetNumSpectra has an effect.
  fresh.Initialize(66, RawDataDomain::MassSpectrometry);
  EXPECT_EQ(fresh.WriterProtocol(), "C#000");
  // No mass is above this start value, so it cannot be mistaken for a measured lower limit.
  EXPECT_EQ(fresh.LowMass(), std::numeric_limits<double>::max());
  fresh.SetNumSpectra(5);
  // Setting the count moves the last scan number, and the count is then worked out from the range
  // again: 5 - 1 + 1 = 5.
  EXPECT_EQ(fresh.LastSpectrum(), 5);
  EXPECT_EQ(fresh.NumSpectra(), 5);
}

}  // namespace
}  // namespace VelmorPexton::Testing
