/*
 * Builds identity records from a fixture in the layout of a chosen file revision, loads them
 * through a memory reader and checks which fields were stored and how many bytes were used. A
 * damaged label count has to end in a range exception. The last test loads nothing: it sets name,
 * model and flags by hand and checks the decision drawn from them.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"

#include "container/io/MemoryArrayReader.h"
#include "devices/records/InstrumentId.h"
#include "tests/support/RawFileFixtures.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::DataModel::InstrumentId;
using Corvane::Mirevo::Facade::Constants::AbsorbanceUnits;
using Corvane::Mirevo::Readers::MemoryArrayReader;

InstrumentIdFixture Sample() {
  InstrumentIdFixture f;
  f.absorbanceUnit = 2;
  f.channelLabels = {"A", "B"};
  f.name = "Detector";
  f.model = "M1";
  f.serialNumber = "S";
  f.softwareVersion = "1.0";
  f.hardwareVersion = "2.0";
  f.flags = "f";
  f.axisLabelX = "x";
  f.axisLabelY = "y";
  return f;
}

TEST(InstrumentIdTest, EveryRevisionLayoutReads) {
  // The revisions stand in pairs on both sides of a layout change: flags appear at 32, the axis
  // labels at 37 and the absorbance unit at 45. Below each step the field keeps its default, an
  // empty text or Unknown, although the fixture sets a value.
  struct Case {
    int revision;
    AbsorbanceUnits unit;
    const char* flags;
    const char* axisX;
  } const cases[] = {{31, AbsorbanceUnits::Unknown, "", ""},   {32, AbsorbanceUnits::Unknown, "f", ""},
                     {36, AbsorbanceUnits::Unknown, "f", ""},  {37, AbsorbanceUnits::Unknown, "f", "x"},
                     {44, AbsorbanceUnits::Unknown, "f", "x"}, {45, AbsorbanceUnits::MilliAu, "f", "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    auto bytes = Sample().Build(c.revision);
    bytes.push_back(0xEE);  // a following byte that is not the identity's
    InstrumentId id(nullptr, {});
    MemoryArrayReader reader(bytes);
    // Load returns the bytes it used, so a loader that reads one byte too far shows up here as
    // bytes.size() instead of failing at the end of the data.
    EXPECT_EQ(id.Load(reader, 0, c.revision), static_cast<std::int64_t>(bytes.size()) - 1);
    EXPECT_TRUE(id.IsValid());
    EXPECT_EQ(id.AbsorbanceUnit(), c.unit);
    EXPECT_EQ(id.Flags(), c.flags);
    EXPECT_EQ(id.AxisLabelX(), c.axisX);
    ASSERT_EQ(id.ChannelLabels().size(), 2u);
    // Labels are paired with channel numbers that count from 1, so the entry at index 1 has number
    // 2.
    EXPECT_EQ(id.ChannelLabels()[1], std::make_pair(2, std::string("B")));
    EXPECT_EQ(id.HardwareVersion(), "2.0");
  }
}

TEST(InstrumentIdTest, HostileLabelCountFailsBeforeAllocating) {
  InstrumentIdFixture f = Sample();
  // The count claims 2147483647 labels while the fixture's list still has two.
  f.labelCount = 0x7FFFFFFF;
  InstrumentId id(nullptr, {});
  MemoryArrayReader reader(f.Build(66));
  EXPECT_THROW(id.Load(reader, 0, 66), Corvane::Data::ArgumentOutOfRangeException);
}

TEST(InstrumentIdTest, AccuratePrecursorRules) {
  // The rows show that the model is compared exactly, as "Standard" gives false but "Standard "
  // with a trailing space gives true. The name is case-sensitive, and the flag text counts
  // anywhere inside the flags, even with no name.
  struct Case {
    const char* name;
    const char* model;
    const char* flags;
    bool expected;
  } const cases[] = {{"Sorvel X", "", "", true},          {"ZQT Elite", "Standard", "", false},
                     {"ZQT Elite", "Standard ", "", true}, {"", "", "a high_res_precursors b", true},
                     {"", "", "", false},                  {"zqt lower", "", "", false},
                     {"Brevak 2", "", "", true}};
  for (const auto& c : cases) {
    InstrumentId id(nullptr, {});
    id.SetName(c.name);
    id.SetModel(c.model);
    id.SetFlags(c.flags);
    EXPECT_EQ(id.IsZqtSorvelFile(), c.expected) << c.name << "/" << c.model << "/" << c.flags;
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
