#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/Exceptions.h"
#include "data/settings/LevelReplicates.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;

std::shared_ptr<Replicate> Rep(const std::string& key, const std::string& peakKey, double amount, double response,
                               bool excluded = false) {
  auto r = std::make_shared<Replicate>();
  r->SetKey(key), r->SetPeakKey(peakKey), r->SetAmount(amount), r->SetResponse(response);
  r->SetExcludeFromCalibration(excluded);
  return r;
}

TEST(LevelReplicatesTest, AmountsAreClampedOnlyWhenSet) {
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
  level.AddReplicate(Rep("A", "p", 1, 30));
  ASSERT_EQ(level.Replicates(), 2);
  EXPECT_DOUBLE_EQ(level[1]->Response(), 30);
  EXPECT_DOUBLE_EQ(level.FindReplicateWithKey("B")->Response(), 20);
  EXPECT_DOUBLE_EQ(level.FindReplicateWithAmountAndResponse(1.00005, 29.99995)->Response(), 30);
  EXPECT_EQ(level.FindReplicateWithAmountAndResponse(1.0002, 30), nullptr);

  LevelReplicates other;
  other.SetName("L1");
  other.SetBaseAmount(std::nextafter(2.0, 3.0));
  other.AddReplicate(Rep("C", "", 1, 5));
  EXPECT_FALSE(level.AddReplicates(&other));
  other.SetBaseAmount(2.0);
  EXPECT_TRUE(level.AddReplicates(&other));
  EXPECT_EQ(level.Replicates(), 3);
  EXPECT_THROW(level.AddReplicates(static_cast<const LevelReplicates*>(nullptr)), Corvane::Data::ArgumentNullException);

  std::int32_t included = 1, excluded = 1;
  level.CountReplicates(included, excluded);
  level.CountReplicates(included, excluded);
  EXPECT_EQ(included, 7);
  EXPECT_EQ(excluded, 1);
  const auto clone = level.Clone();
  EXPECT_NE(clone->ReplicateCollection()[0], level.ReplicateCollection()[0]);
}

TEST(LevelReplicatesTest, ResponseBounds) {
  LevelReplicates level;
  EXPECT_EQ(level.GetResponseHighBound(), 0.0);
  EXPECT_EQ(level.GetResponseLowBound(), 1.7976931348623157e308);
  level.AddReplicate(Rep("A", "", 1, 50, true));
  EXPECT_EQ(level.GetResponseLowBound(), 1.7976931348623157e308);
  level.AddReplicate(Rep("B", "", 1, 5));
  level.AddReplicate(Rep("C", "", 1, 8));
  EXPECT_EQ(level.GetResponseHighBound(), 8.0);
  EXPECT_EQ(level.GetResponseLowBound(), 5.0);
  level.AddReplicate(Rep("D", "", 1, std::nan("")));
  EXPECT_TRUE(std::isnan(level.GetResponseHighBound()));
  EXPECT_TRUE(std::isnan(level.GetResponseLowBound()));
}

TEST(CalibrationCurvePointTest, EqualWithinTolerance) {
  CalibrationCurvePoint a;
  a.Amount = 1, a.Response = 2, a.Key = "k";
  CalibrationCurvePoint b = a;
  b.Amount += 5e-9;
  EXPECT_TRUE(a.Equals(&b));
  b.Amount = 1 + 2e-8;
  EXPECT_FALSE(a.Equals(&b));
  b = a;
  b.PeakKey = "x";
  EXPECT_FALSE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
}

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
  for (const Case& c : {Case{{10, 4}, false, 8, 100, 11.0}, Case{{-3, -1}, false, -5, 100, 0.0},
                        Case{{10}, true, 8, 2, 16.0}, Case{{2}, false, 8, 100, 8.8}}) {
    auto level = std::make_shared<LevelReplicates>();
    int i = 0;
    for (double amount : c.amounts) {
      level->AddReplicate(Rep(std::to_string(i), "", amount, 1, i % 2 == 1));
      ++i;
    }
    FakeRegression regression;
    regression.maxX = c.maxX;
    const auto curve = CalibrationCurveData::FromReplicates(&regression, {level}, nullptr, c.internal);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(regression.askedPoints, c.points);
    EXPECT_NEAR(regression.askedMax, c.maxValue, 1e-12);
    EXPECT_EQ(curve->Included.size() + curve->Excluded.size(), c.amounts.size());
    EXPECT_EQ(curve->FittedLine.size(), 1u);
    EXPECT_EQ(curve->Equation, "Y = 2X");
    const auto clone = curve->Clone();
    EXPECT_EQ(clone->Included, curve->Included);
    EXPECT_FALSE(clone->IsInternalStandard);
  }
  EXPECT_EQ(CalibrationCurveData::FromReplicates(nullptr, {}), nullptr);
  FakeRegression none;
  none.answer = false;
  EXPECT_TRUE(CalibrationCurveData::FromReplicates(&none, {})->FittedLine.empty());
}

}  // namespace
}  // namespace VelmorPexton::Testing
