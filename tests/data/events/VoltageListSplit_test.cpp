/*
 * Checks how one flat list of voltages is shared out between source fragmentation and compensation
 * voltage. A table gives both filter settings, their types and the list length;
 * VoltageListSplit::Of turns them into two parts, each with a start, a count and a per-range flag.
 * The loop compares both parts, then asks IndexOf for each position a part claims and checks that
 * it stays inside the list.
 */
#include "data/events/VoltageListSplit.h"

#include <gtest/gtest.h>

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using FilterEnums::CompensationVoltageType;
using FilterEnums::SourceFragmentationValueType;
using FilterEnums::TriState;

TEST(VoltageListSplitTest, SourceFragmentationFirstThenTheCompensationVoltage) {
  struct Part {
    std::size_t start, count;
    bool perRange;
  };
  struct Case {
    const char* what;
    TriState sf;
    SourceFragmentationValueType sfType;
    TriState cv;
    CompensationVoltageType cvType;
    std::size_t length;
    // The start is checked even when the count is 0: with both types per range and length 2, the
    // second part is {2, 0}, just past the first one's values.
    Part sfPart, cvPart;
    // True where a fixed count does not fit a non-empty list, as a ramp in a list of 1. An empty
    // list leaves it false.
    bool dropped;
  };
  using SF = SourceFragmentationValueType;
  using CV = CompensationVoltageType;
  constexpr auto On = TriState::On, Off = TriState::Off, Any = TriState::Any;
  // A per-range sid takes what the cv leaves: length 4 less 2 for a cv ramp gives 2, and length 1
  // less 2 gives 0 rather than a wrapped unsigned count.
  const Case cases[] = {
      {"single and single", On, SF::SingleValue, On, CV::SingleValue, 2, {0, 1, false}, {1, 1, false}, false},
      {"ramp and single", On, SF::Ramp, On, CV::SingleValue, 3, {0, 2, false}, {2, 1, false}, false},
      {"per-range sid leaves the last to cv", On, SF::SIM, On, CV::SingleValue, 3, {0, 2, true}, {2, 1, false},
       false},
      {"per-range sid before a cv ramp", On, SF::SIM, On, CV::Ramp, 4, {0, 2, true}, {2, 2, false}, false},
      {"per-range cv after a single sid", On, SF::SingleValue, On, CV::SIM, 3, {0, 1, false}, {1, 2, true}, false},
      {"both per range: the ranges' voltages are sid's", On, SF::SIM, On, CV::SIM, 2, {0, 2, true}, {2, 0, false},
       false},
      {"sid off owns nothing", Off, SF::SingleValue, On, CV::SingleValue, 1, {0, 0, false}, {0, 1, false}, false},
      {"sid any owns nothing", Any, SF::Ramp, On, CV::SIM, 2, {0, 0, false}, {0, 2, true}, false},
      {"cv off owns nothing", On, SF::SingleValue, Off, CV::SingleValue, 2, {0, 1, false}, {1, 0, false}, false},
      {"too short for both: sid gives way", On, SF::SingleValue, On, CV::SingleValue, 1, {0, 0, false},
       {0, 1, false}, true},
      {"too short for a ramp alone", On, SF::Ramp, Any, CV::Any, 1, {0, 0, false}, {0, 0, false}, true},
      {"too short before per-range cv", On, SF::Ramp, On, CV::SIM, 1, {0, 0, false}, {0, 1, true}, true},
      {"per-range sid with a list too short for the cv ramp", On, SF::SIM, On, CV::Ramp, 1, {0, 0, true},
       {0, 2, false}, false},
      {"empty list", On, SF::SingleValue, On, CV::SIM, 0, {0, 0, false}, {0, 0, true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto s = VoltageListSplit::Of(c.sf, c.sfType, c.cv, c.cvType, c.length);
    EXPECT_EQ(s.SourceFragmentation.Start, c.sfPart.start);
    EXPECT_EQ(s.SourceFragmentation.Count, c.sfPart.count);
    EXPECT_EQ(s.SourceFragmentation.PerRange, c.sfPart.perRange);
    EXPECT_EQ(s.CompensationVoltage.Start, c.cvPart.start);
    EXPECT_EQ(s.CompensationVoltage.Count, c.cvPart.count);
    EXPECT_EQ(s.CompensationVoltage.PerRange, c.cvPart.perRange);
    EXPECT_EQ(s.SourceFragmentationDropped, c.dropped);
    // No value is read from past the list.
    for (const auto* part : {&s.SourceFragmentation, &s.CompensationVoltage}) {
      // A count of 0 skips the body, so the empty list never needs an index below 0.
      for (std::size_t i = 0; i < part->Count; ++i) EXPECT_LT(s.IndexOf(*part, i), c.length);
    }
  }
  // A ramp the list holds one value of reads that value twice.
  const auto ramp = VoltageListSplit::Of(On, SF::SIM, On, CV::Ramp, 1);
  EXPECT_EQ(ramp.IndexOf(ramp.CompensationVoltage, 1), 0u);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
