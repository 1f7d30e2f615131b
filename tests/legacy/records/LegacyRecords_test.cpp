// The readers of older single-file records: what each consumes and the defaults it fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "devices/records/AuditTrail.h"
#include "legacy/records/InstrumentFile.h"
#include "legacy/records/MsMethod.h"
#include "legacy/records/TuneData.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Readers::MemoryArrayReader;

// Builds one instrument-configuration record laid out as the given revision stores it. Of the
// fifteen strings in the first run, index 4 carries the pump model and index 5 the autosampler
// model; the rest stay empty.
std::vector<std::uint8_t> Config(int revision, const std::string& pump, const std::string& autosampler) {
  ByteBuilder b;
  // These four values are the channel settings that the test reads back as true, false, true,
  // false: 2 counts as in use and -1 does not.
  b.Bool32(true).Bool32(false).I32(2).I32(-1);
  // Only revision 8 and later store the three control values. Their 1, 0, 0 differs from what
  // either older row derives, so the result shows which source was used.
  if (revision >= 8) b.I32(1).I32(0).I32(0);
  for (int i = 0; i < 15; ++i) b.StoredString(i == 4 ? pump : (i == 5 ? autosampler : ""));
  for (int i = 0; i < 4; ++i) b.StoredString("");
  return b.Take();
}

TEST(LegacyRecordsTest, InstrumentControlsBelowRevision8AreDerivedFromTheModels) {
  struct Case {
    int revision;
    const char* pump;
    const char* autosampler;
    std::int32_t lc, as, det;
  };
  // Below revision 8 an exact model name turns its own control to 0 and anything else leaves 1.
  // The lower-case pump name in the second row does not match, so LC stays 1 while the autosampler
  // gives 0. The third row has a matching pump name, yet keeps the stored 1, 0, 0.
  const Case cases[] = {
      {7, "HP 1050 Pump and Oven Module", "other", 0, 1, 1},
      {7, "hp 1050 pump and oven module", "HP 1050 Autosampler Module", 1, 0, 1},
      {8, "HP 1050 Pump and Oven Module", "other", 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    const auto bytes = Config(c.revision, c.pump, c.autosampler);
    DataModel::InstrumentConfig config;
    // Load returns the number of bytes it consumed, so equality with the record size shows that no
    // field was skipped or read twice.
    EXPECT_EQ(config.Load(MemoryArrayReader(bytes), 0, c.revision), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(config.LCControl(), c.lc);
    EXPECT_EQ(config.ASControl(), c.as);
    EXPECT_EQ(config.DetControl(), c.det);
    // A positive value is in use.
    EXPECT_EQ(config.ChannelInUse(), (std::array<bool, 4>{true, false, true, false}));
  }
}

TEST(LegacyRecordsTest, AuditEntriesByRevision) {
  struct Case {
    int revision;
    std::size_t fixed;
  };
  // The fixed part takes 8 + 50 + 50 + 4 = 112 bytes at revision 24 and 8 + 50 + 50 + 4 + 8 = 120
  // at revision 66. The code only tests the number against zero: revision 30 entries hold nothing
  // but the comment.
  for (const Case c : {Case{24, 112}, Case{30, 0}, Case{66, 120}}) {
    SCOPED_TRACE(c.revision);
    ByteBuilder b;
    b.I32(1);
    if (c.fixed > 0) {
      b.U64(133485000000000000ULL).FixedText("lab\\ana", 25).FixedText("Ana", 25);
      if (c.revision >= 66) {
        // Four filler bytes bring the 8-byte value from offset 108 to 112. The value needs more
        // than 32 bits, so a reader that took only the low half would return 5 and fail.
        b.Zeros(4).I64(0x100000005LL);
      } else {
        b.I32(5);
      }
    }
    b.StoredString("Changed");
    const auto bytes = b.Take();
    DataModel::AuditTrail trail;
    EXPECT_EQ(trail.Load(MemoryArrayReader(bytes), 0, c.revision), static_cast<std::int64_t>(bytes.size()));
    ASSERT_EQ(trail.AuditDataInfo().size(), 1u);
    const auto& entry = *trail.AuditDataInfo()[0];
    EXPECT_EQ(entry.Comment(), "Changed");
    EXPECT_EQ(entry.WhatChanged(), c.fixed == 0 ? 0 : (c.revision >= 66 ? 0x100000005LL : 5));
    // The name comes from the second fixed text, not from the first, which holds "lab\ana".
    // Without a fixed part it is empty.
    EXPECT_EQ(entry.TimeChanged().UserName(), c.fixed == 0 ? "" : "Ana");
  }
  // A count the bytes cannot hold fails before anything is made.
  ByteBuilder huge;
  huge.I32(0x7FFFFFFF).StoredString("x");
  DataModel::AuditTrail trail;
  EXPECT_THROW(trail.Load(MemoryArrayReader(huge.Take()), 0, 24), Corvane::Data::Exception);
}

std::vector<std::uint8_t> Tune(double sheathGas, std::int32_t polarity, double tubeAdjust) {
  ByteBuilder b;
  // Index 4 is the sheath gas flow and index 13 the tube adjustment; the other doubles are zero.
  for (int i = 0; i < 18; ++i) b.F64(i == 4 ? sheathGas : (i == 13 ? tubeAdjust : 0.0));
  b.I32(0).I32(polarity).Zeros(16 + 32 + 16).I32(7).Bool32(false);
  // Each pair holds its own index and the negated index, so a slope read back as 12.0 must come
  // from the last of the thirteen pairs.
  for (int i = 0; i < 13; ++i) b.F64(i).F64(-i);
  b.I32(1).F64(9.5);
  return b.Take();
}

TEST(LegacyRecordsTest, TuneDefaultsOfOlderRevisions) {
  struct Case {
    int revision;
    std::int32_t polarity;
    double sheathIn, sheathOut, tubeOut;
    bool agcOn;
  };
  // A negated tube adjustment needs both polarity 0 and a revision below 10: 12.5 becomes -12.5 in
  // the first row, but stays 12.5 at revision 10 or with polarity 1. A sheath flow of 5 is read as
  // 20 at revision 10, while 25 and 30 are kept at revision 9. Only the revision 5 row turns AGC
  // on.
  const Case cases[] = {{9, 0, 30, 30, -12.5, false}, {10, 0, 5, 20, 12.5, false}, {9, 1, 25, 25, 12.5, false},
                        {5, 0, 30, 30, -12.5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    DataModel::TuneData tune;
    const auto bytes = Tune(c.sheathIn, c.polarity, 12.5);
    tune.Load(MemoryArrayReader(bytes), 0, c.revision);
    EXPECT_DOUBLE_EQ(tune.TuneDataStructInfo().SheathGasFlow, c.sheathOut);
    EXPECT_DOUBLE_EQ(tune.TuneDataStructInfo().TubeAdjust, c.tubeOut);
    EXPECT_EQ(tune.TuneDataStructInfo().AGCOn, c.agcOn);
    EXPECT_DOUBLE_EQ(tune.GetSlope(DataModel::TuneData::InjectionRf).Slope, 12.0);
    EXPECT_EQ(tune.TubeCalVoltages(), std::vector<double>{9.5});
  }
}

// A table-driven method of `revision` with the given segments (one in-range dependent event
// each, asking for the second most intense precursor) and precursor masses.
std::vector<std::uint8_t> NonQivl(int revision, const std::vector<double>& segmentTimes,
                                  const std::vector<double>& precursors) {
  ByteBuilder b;
  b.F64(9.0).F64(20).F64(1e5).I32(1).Zeros(4).F64(0).I32(2).Zeros(4).F64(35).F64(1e5);
  // The dependent isolation width is stored from revision 9 on. A revision 6 record lacks it, and
  // the reader fills in 2.0.
  if (revision >= 9) b.F64(3.0);
  b.I32(0).I32(static_cast<std::int32_t>(precursors.size()));
  for (double m : precursors) b.F64(m);
  b.I32(static_cast<std::int32_t>(segmentTimes.size()));
  for (double t : segmentTimes) {
    b.F64(t).I32(0).Zeros(4).I32(1);
    b.I32(1).I32(1).I32(0).I32(1).I32(1).I32(0).F64(0).Bool32(false).Bool32(false).F64(0);
    b.I32(1).I32(2).F64(1.0);
    // These eight bytes exist only from revision 13 on. Writing them for an older revision would
    // shift every later field of the segment.
    if (revision >= 13) b.Bool32(false).Zeros(4);
    b.I32(0).I32(1).F64(100).F64(1000);
    b.StoredString("");
  }
  return b.Take();
}

TEST(LegacyRecordsTest, TableDrivenMethodTimesAndMasses) {
  DataModel::NonQivl old;
  const auto bytes = NonQivl(6, {0.5, 1.5}, {40, 60, 2500});
  EXPECT_EQ(old.Load(MemoryArrayReader(bytes), 0, 6), static_cast<std::int64_t>(bytes.size()));
  // At revision 6 the total is the sum of the segment times, 0.5 + 1.5 = 2.0, and the stored 9.0
  // is not used.
  EXPECT_DOUBLE_EQ(old.NonQivlStructInfo().TotalAcqTime, 2.0);
  EXPECT_DOUBLE_EQ(old.NonQivlStructInfo().DepIsolationWidth, 2.0);
  // Of 40, 60 and 2500 only 60 survives loading. With a single precursor left, the request for the
  // second most intense cannot be met, so the checks below expect mode 0 and largest 1.
  EXPECT_EQ(old.MassPrecursors(), std::vector<double>{60});
  const auto& dependent = old.MsSegments()[0].MsScanEvents()[0].MsDependentDataInfo();
  EXPECT_EQ(dependent.Mode(), 0);
  EXPECT_EQ(dependent.Largest(), 1);
  EXPECT_FALSE(dependent.Info().UsePreviousList);

  DataModel::NonQivl current;
  current.Load(MemoryArrayReader(NonQivl(13, {0.05}, {60, 70})), 0, 13);
  // At revision 13 the stored total of 9.0 is kept, although the only segment lasts far less.
  EXPECT_DOUBLE_EQ(current.NonQivlStructInfo().TotalAcqTime, 9.0);
  EXPECT_DOUBLE_EQ(current.NonQivlStructInfo().DepIsolationWidth, 3.0);
  // The stored segment time of 0.05 is raised to 0.1 on loading.
  EXPECT_DOUBLE_EQ(current.MsSegments()[0].AcquisitionTime(), 0.1);
  // Two precursors remain, so the second most intense can be asked for.
  EXPECT_EQ(current.MsSegments()[0].MsScanEvents()[0].MsDependentDataInfo().Largest(), 2);
}

}  // namespace
}  // namespace VelmorPexton::Testing
