/*
 * Checks calibration levels, the replicates they hold and the curve data built from them.
 * Replicates go into levels, and levels go together with a regression into the factory, which
 * sorts the points into included and excluded ones and asks the regression for a fitted line. A
 * fake regression records that request, so the tests can check how far the line should reach
 * without any real fitting. Other tests pin down amount clamping, tolerances, NaN handling and
 * which lists are snapshots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "base/Exceptions.h"
#include "data/settings/LevelReplicates.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;

// Builds one replicate for the tests. The key and peak key together identify it within a level; an
// excluded replicate still belongs to its level but is kept out of the response bounds.
std::shared_ptr<Replicate> Rep(const std::string& key, const std::string& peakKey, double amount, double response,
                               bool excluded = false) {
  auto r = std::make_shared<Replicate>();
  r->SetKey(key), r->SetPeakKey(peakKey), r->SetAmount(amount), r->SetResponse(response);
  r->SetExcludeFromCalibration(excluded);
  return r;
}

TEST(LevelReplicatesTest, AmountsAreClampedOnlyWhenSet) {
  // The constructor with an amount raises 0 to 1e-6. A default-built level keeps 0, and copying it
  // does not clamp, so a zero amount can still occur in a level.
  EXPECT_DOUBLE_EQ(CalibrationLevel("a", 0).BaseAmount(), 1e-6);
  CalibrationLevel zero;
  const LevelReplicates copied(&zero);
  EXPECT_EQ(copied.BaseAmount(), 0.0);
}

TEST(LevelReplicatesTest, AddingReplacesSameKeysAndMergesOnlyEqualLevels) {
  LevelReplicates level;
  level.SetName("L1");
  level.SetBaseAmount(2.0);
  level.AddReplicate(Rep("A", "p", 1, 10));
  level.AddReplicate(Rep("B", "", 1, 20));
  // Same key and peak key as the first one, so it takes its place, but at the end: B moves to
  // index 0 and the new A, with response 30, is at index 1.
  level.AddReplicate(Rep("A", "p", 1, 30));
  ASSERT_EQ(level.Replicates(), 2);
  EXPECT_DOUBLE_EQ(level[1]->Response(), 30);
  EXPECT_DOUBLE_EQ(level.FindReplicateWithKey("B")->Response(), 20);
  // Both values are off by 0.00005 and still match. An amount off by 0.0002 does not, and the
  // search then returns null.
  EXPECT_DOUBLE_EQ(level.FindReplicateWithAmountAndResponse(1.00005, 29.99995)->Response(), 30);
  EXPECT_EQ(level.FindReplicateWithAmountAndResponse(1.0002, 30), nullptr);

  LevelReplicates other;
  other.SetName("L1");
  // The next double above 2.0, the smallest possible difference. Merging is refused even so,
  // because base amounts are compared exactly and not within a tolerance.
  other.SetBaseAmount(std::nextafter(2.0, 3.0));
  other.AddReplicate(Rep("C", "", 1, 5));
  EXPECT_FALSE(level.AddReplicates(&other));
  other.SetBaseAmount(2.0);
  EXPECT_TRUE(level.AddReplicates(&other));
  EXPECT_EQ(level.Replicates(), 3);
  // The cast names the overload that is meant. Null is an error here, while a level that does not
  // match just returns false.
  EXPECT_THROW(level.AddReplicates(static_cast<const LevelReplicates*>(nullptr)), Corvane::Data::ArgumentNullException);

  // The counts are added to what the variables already hold: 1 + 3 + 3 = 7 included after two
  // calls, and 1 + 0 + 0 = 1 excluded. Callers who want plain counts have to start from zero.
  std::int32_t included = 1, excluded = 1;
  level.CountReplicates(included, excluded);
  level.CountReplicates(included, excluded);
  EXPECT_EQ(included, 7);
  EXPECT_EQ(excluded, 1);
  const auto clone = level.Clone();
  // Cloning a level copies its replicates too, so the first entries are different objects.
  EXPECT_NE(clone->ReplicateCollection()[0], level.ReplicateCollection()[0]);
}

TEST(LevelReplicatesTest, ResponseBounds) {
  LevelReplicates level;
  // With nothing to compare, the bounds are the start values of the search: 0 for the high one and
  // the largest finite double for the low one. A low bound above the high one therefore means that
  // no replicate counted.
  EXPECT_EQ(level.GetResponseHighBound(), 0.0);
  EXPECT_EQ(level.GetResponseLowBound(), 1.7976931348623157e308);
  // Being excluded, the response of 50 never affects the bounds: the low one stays at its start
  // value, and the high one is later 8.
  level.AddReplicate(Rep("A", "", 1, 50, true));
  EXPECT_EQ(level.GetResponseLowBound(), 1.7976931348623157e308);
  level.AddReplicate(Rep("B", "", 1, 5));
  level.AddReplicate(Rep("C", "", 1, 8));
  EXPECT_EQ(level.GetResponseHighBound(), 8.0);
  EXPECT_EQ(level.GetResponseLowBound(), 5.0);
  // One NaN response turns both bounds into NaN, although 5 and 8 are still there. It is passed on
  // and not skipped.
  level.AddReplicate(Rep("D", "", 1, std::nan("")));
  EXPECT_TRUE(std::isnan(level.GetResponseHighBound()));
  EXPECT_TRUE(std::isnan(level.GetResponseLowBound()));
}

TEST(CalibrationCurvePointTest, EqualWithinTolerance) {
  const CalibrationCurvePoint a(1, 2, "k", "");
  CalibrationCurvePoint b = a;
  // A shift of 5e-9 counts as equal and one of 2e-8 does not. Keys get no such tolerance, as the
  // changed peak key shows.
  b.SetAmount(b.Amount() + 5e-9);
  EXPECT_TRUE(a.Equals(&b));
  b.SetAmount(1 + 2e-8);
  EXPECT_FALSE(a.Equals(&b));
  b = a;
  b.SetPeakKey("x");
  EXPECT_FALSE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
  // The static form accepts null on either side: two nulls are equal, one null is not.
  EXPECT_TRUE(CalibrationCurvePoint::AreEqual(nullptr, nullptr));
  EXPECT_FALSE(CalibrationCurvePoint::AreEqual(&a, nullptr));
  EXPECT_FALSE(CalibrationCurvePoint::AreEqual(nullptr, &a));
}

// Stands in for a real fit. It stores the number of points and the largest x value it was asked
// for and returns a single point, or nothing at all when told to give no answer.
class FakeRegression final : public IRegression {
 public:
  double maxX = 8;
  std::int32_t askedPoints = 0;
  double askedMax = 0;
  bool answer = true;
  double RSquared() const override { return 0.99; }
  std::string Equation() const override { return "Y = 2X"; }
  double MaxXValue() const override { return maxX; }
  std::optional<std::vector<std::shared_ptr<CalibrationCurvePoint>>> PreparePlotData(std::int32_t points, bool,
                                                                                     double maxValue) override {
    askedPoints = points, askedMax = maxValue;
    if (!answer) return std::nullopt;
    return std::vector<std::shared_ptr<CalibrationCurvePoint>>{std::make_shared<CalibrationCurvePoint>()};
  }
};

TEST(CalibrationCurveDataTest, FromReplicatesAsksForTheFittedLine) {
  struct Case { std::vector<double> amounts; bool internal; double maxX; std::int32_t points; double maxValue; };
  // For an external standard the line has 100 points and ends 10 percent past the larger of the
  // highest amount and the largest x: 10 * 1.1 = 11 and 8 * 1.1 = 8.8. If those are negative it
  // ends at 0. For an internal standard two points suffice and the amounts are ignored: 2 * 8 =
  // 16.
  for (const Case& c : {Case{{10, 4}, false, 8, 100, 11.0}, Case{{-3, -1}, false, -5, 100, 0.0},
                        Case{{10}, true, 8, 2, 16.0}, Case{{2}, false, 8, 100, 8.8}}) {
    auto level = std::make_shared<LevelReplicates>();
    int i = 0;
    for (double amount : c.amounts) {
      // Replicates at odd positions are excluded, so the cases with two amounts fill both point
      // lists. The index also serves as the key; equal keys would replace each other.
      level->AddReplicate(Rep(std::to_string(i), "", amount, 1, i % 2 == 1));
      ++i;
    }
    FakeRegression regression;
    regression.maxX = c.maxX;
    const CalibrationCurveData::Levels levels{level};
    const auto curve = CalibrationCurveData::FromReplicates(&regression, levels, nullptr, c.internal);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(regression.askedPoints, c.points);
    EXPECT_NEAR(regression.askedMax, c.maxValue, 1e-12);
    EXPECT_EQ(curve->Included().size() + curve->Excluded().size(), c.amounts.size());
    EXPECT_EQ(curve->Points().size(), 1u);
    EXPECT_EQ(curve->Equation(), "Y = 2X");
    const auto clone = curve->Clone();
    // The lists hold pointers, so equal lists mean that the clone shares the point objects with
    // the original.
    EXPECT_EQ(clone->Included(), curve->Included());
    EXPECT_FALSE(clone->IsInternalStandard());
  }
  EXPECT_EQ(CalibrationCurveData::FromReplicates(nullptr, CalibrationCurveData::Levels{}), nullptr);
  FakeRegression none;
  none.answer = false;
  // A regression without a line is no failure: the curve is still built, with an empty list of
  // points. Without a regression there is no curve at all.
  EXPECT_TRUE(CalibrationCurveData::FromReplicates(&none, CalibrationCurveData::Levels{})->Points().empty());
}

TEST(LevelReplicatesTest, AccessInterfacesHandOutTheLevelsOwnReplicates) {
  LevelReplicates level;
  level.SetName("L2");
  level.AddReplicate(Rep("A", "", 1, 10));
  level.AddReplicate(Rep("B", "", 1, 20, true));
  const Corvane::Data::Interfaces::ILevelReplicates& access = level;
  auto list = access.ReplicateCollection();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].get(), level[1].get());
  list.clear();  // a list of its own
  EXPECT_EQ(access.Replicates(), 2);
  EXPECT_EQ(access.Replicate(0).get(), level[0].get());
  // Two replicates allow the indexes 0 and 1. Both the index just past the end and a negative one
  // are refused with an exception.
  EXPECT_THROW(access.Replicate(2), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_THROW(access.Replicate(-1), Corvane::Data::ArgumentOutOfRangeException);

  // Through the settable interface the amount is clamped; a copy from it is not, and takes no
  // replicates.
  Corvane::Data::Interfaces::ICalibrationLevel& settable = level;
  settable.SetBaseAmount(0);
  EXPECT_DOUBLE_EQ(level.BaseAmount(), 1e-6);
  CalibrationLevel zero("Z", 5);
  zero.SetName("Z0");
  const LevelReplicates fromLevel(static_cast<const Corvane::Data::Interfaces::ICalibrationLevel*>(&zero));
  EXPECT_EQ(fromLevel.Name(), "Z0");
  EXPECT_DOUBLE_EQ(fromLevel.BaseAmount(), 5);
  // The level holds two replicates. Passed as a plain calibration level, it contributes its name
  // and amount but none of them.
  const LevelReplicates fromReplicates(static_cast<const Corvane::Data::Interfaces::ICalibrationLevel*>(&level));
  EXPECT_EQ(fromReplicates.Replicates(), 0);
  const auto clone = zero.Clone();
  EXPECT_NE(clone.get(), &zero);
  EXPECT_TRUE(clone->Equals(&zero));
}

TEST(CalibrationCurveDataTest, EveryFormOfFromReplicates) {
  // Current replicates at 2 (included) and 4 (excluded); historic at 6 (included) and 9
  // (excluded): the historic amounts raise the line's reach only where they are given.
  auto current = std::make_shared<LevelReplicates>();
  current->AddReplicate(Rep("c1", "", 2, 1));
  current->AddReplicate(Rep("c2", "", 4, 1, true));
  auto historic = std::make_shared<LevelReplicates>();
  historic->AddReplicate(Rep("h1", "", 6, 1));
  historic->AddReplicate(Rep("h2", "", 9, 1, true));
  const CalibrationCurveData::Levels levels{current}, history{historic};
  const std::vector<std::shared_ptr<LevelReplicates>> collection{current};
  // These lists hold interface pointers, not level pointers, and so reach another overload than
  // the collection above.
  const std::vector<std::shared_ptr<Corvane::Data::Interfaces::ILevelReplicates>> currentItems{current},
      historicItems{historic};
  using Form = std::function<std::shared_ptr<CalibrationCurveData>(IRegression*)>;
  // Each row calls one overload, so the same checks run on all of them. The lambdas capture the
  // local lists by reference, which is why they are stored as function objects and must not
  // outlive this test.
  struct Case {
    const char* form;
    Form call;
    bool internal, withHistory;
  } const cases[] = {
      {"levels", [&](IRegression* r) { return CalibrationCurveData::FromReplicates(r, levels); }, false, false},
      {"levels, internal", [&](IRegression* r) { return CalibrationCurveData::FromReplicates(r, levels, true); },
       true, false},
      {"current, historic",
       [&](IRegression* r) { return CalibrationCurveData::FromReplicates(r, levels, &history); }, false, true},
      {"current, historic, internal",
       [&](IRegression* r) { return CalibrationCurveData::FromReplicates(r, levels, &history, true); }, true, true},
      {"collection", [&](IRegression* r) { return CalibrationCurveData::FromReplicates(r, &collection); }, false,
       false},
      {"collections, internal",
       [&](IRegression* r) { return CalibrationCurveData::FromReplicates(r, &currentItems, &historicItems, true); },
       true, true},
      {"collections without history",
       [&](IRegression* r) { return CalibrationCurveData::FromReplicates(r, &currentItems, nullptr, false); }, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    FakeRegression regression;
    // Lower than each of the amounts, so the reach of an external line is decided by the
    // replicates and not by the regression.
    regression.maxX = 3;
    const auto curve = c.call(&regression);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->Included().size(), 1u);
    EXPECT_EQ(curve->Included()[0]->Key(), "c1");
    ASSERT_EQ(curve->Excluded().size(), 1u);
    EXPECT_DOUBLE_EQ(curve->Excluded()[0]->Amount(), 4);
    EXPECT_EQ(curve->ExternalIncluded().size(), c.withHistory ? 1u : 0u);
    EXPECT_EQ(curve->ExternalExcluded().size(), c.withHistory ? 1u : 0u);
    EXPECT_EQ(curve->IsInternalStandard(), c.internal);
    EXPECT_DOUBLE_EQ(curve->RSquared(), 0.99);
    EXPECT_EQ(regression.askedPoints, c.internal ? 2 : 100);
    // Excluded amounts count towards the reach: 4 * 1.1 = 4.4, or 9 * 1.1 = 9.9 once the historic
    // levels are given. An internal standard ignores both and ends at 2 * 3 = 6.
    EXPECT_NEAR(regression.askedMax, c.internal ? 6.0 : (c.withHistory ? 9.9 : 4.4), 1e-12);
    // Each overload returns null when there is no regression, even though the levels are valid.
    EXPECT_EQ(c.call(nullptr), nullptr);
  }
  // A missing collection is refused even without a regression; missing levels are refused
  // when points are made.
  EXPECT_THROW(
      CalibrationCurveData::FromReplicates(nullptr, static_cast<const std::vector<std::shared_ptr<LevelReplicates>>*>(nullptr)),
      Corvane::Data::ArgumentNullException);
  // The historic list is present but the current one is not, and that alone is refused. The other
  // way round, a missing history is fine, as in the last case of the table.
  EXPECT_THROW(CalibrationCurveData::FromReplicates(nullptr, nullptr, &historicItems, false),
               Corvane::Data::ArgumentNullException);
  EXPECT_THROW(CalibrationCurveData::MakePoints(nullptr, true), Corvane::Data::ArgumentNullException);
}

TEST(CalibrationCurveDataTest, NaNAmountsWinTheLineReachAndSnapshotsAreTheirOwnLists) {
  auto level = std::make_shared<LevelReplicates>();
  // The NaN comes first and the 50 after it, so the NaN has to survive a later comparison with a
  // real number. Were it skipped, the line would end at 50 * 1.1 = 55.
  level->AddReplicate(Rep("a", "", std::nan(""), 1));
  level->AddReplicate(Rep("b", "", 50, 1));
  FakeRegression regression;
  const auto curve = CalibrationCurveData::FromReplicates(&regression, CalibrationCurveData::Levels{level});
  EXPECT_TRUE(std::isnan(regression.askedMax));

  const Corvane::Data::Interfaces::ICalibrationCurveDataAccess& access = *curve;
  // The interface returns a list made at the time of the call, with the same point objects in it.
  // Clearing the list of the curve leaves this one at two entries, while a new call sees the empty
  // list.
  const auto included = access.IncludedPoints();
  ASSERT_EQ(included.size(), 2u);
  EXPECT_EQ(included[1].get(), curve->Included()[1].get());
  curve->Included().clear();
  EXPECT_EQ(included.size(), 2u);
  EXPECT_TRUE(access.IncludedPoints().empty());
  // The single point comes from the fake regression. Clearing the included points does not touch
  // the fitted line.
  EXPECT_EQ(access.FittedLinePoints().size(), 1u);
  EXPECT_TRUE(access.ExternalIncludedPoints().empty());
  EXPECT_EQ(access.Equation(), "Y = 2X");
  curve->SetPercentCv(2.5);
  curve->SetPercentRsd(1.5);
  EXPECT_DOUBLE_EQ(access.PercentCv(), 2.5);
  EXPECT_DOUBLE_EQ(curve->Clone()->PercentRsd(), 0.0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
