/*
 * Checks the walk that gives centroids their charges: it renumbers the list, visits the centroids
 * from the most intense down, asks a calculator about each uncharged one up to a limit, and writes
 * an accepted charge to every isotope of the cluster. Three tests pass a lambda as the calculator,
 * which fixes the answers and records the calls; the last one runs the default calculator. The two
 * comparers are tested on their own.
 */
#include "processing/charge/ChargeAssignment.h"

#include <gtest/gtest.h>

#include <vector>

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

// Centroids at 100, 101, ... with the given intensities; their Index deliberately wrong.
std::vector<CentroidStreamPoint> Centroids(const std::vector<double>& intensities) {
  std::vector<CentroidStreamPoint> points;
  for (std::size_t i = 0; i < intensities.size(); ++i) {
    // The charge starts at 0, meaning unassigned. No centroid can have index -1, so one that is
    // not renumbered stands out.
    points.push_back({100.0 + static_cast<double>(i), intensities[i], 0.0, 0, -1});
  }
  return points;
}

// Keeps list order, so entry i can be compared with isotope index i.
std::vector<std::int32_t> ChargesOf(const std::vector<CentroidStreamPoint>& points) {
  std::vector<std::int32_t> charges;
  for (const auto& p : points) charges.push_back(p.Charge);
  return charges;
}

// The comparers return -1, 0 or 1, not a bool. Given directly to std::sort they would misbehave,
// because -1 and 1 both convert to true.
TEST(ChargeAssignmentTest, ComparersOfPositionAndIntensity) {
  const CentroidStreamPoint low{100.0, 5.0, 0.0, 0, 0};
  const CentroidStreamPoint high{200.0, 9.0, 0.0, 0, 1};
  // By position never equal: the same position sorts after.
  EXPECT_EQ(CentroidPositionComparer()(low, high), -1);
  EXPECT_EQ(CentroidPositionComparer()(high, low), 1);
  EXPECT_EQ(CentroidPositionComparer()(low, low), 1);
  // By intensity the most intense first; equal intensities compare equal.
  EXPECT_EQ(CompareIntenisities()(low, high), 1);
  EXPECT_EQ(CompareIntenisities()(high, low), -1);
  EXPECT_EQ(CompareIntenisities()(low, low), 0);
}

TEST(ChargeAssignmentTest, IndexesAreSetAndZeroDeterminationsCallNothing) {
  auto points = Centroids({5.0, 9.0, 1.0});
  int calls = 0;
  // The lambda would return a cluster that qualifies, so an unwanted call would show in the
  // charges as well as in the counter. Renumbering has to happen even with a limit of 0.
  ChargeAssignment::AssignCharges(ProfileData(), points, 0, [&](auto&&...) {
    ++calls;
    return ChargeResult{1, {0, 1}};
  });
  EXPECT_EQ(calls, 0);
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i].Index, static_cast<std::int32_t>(i));
  EXPECT_EQ(ChargesOf(points), (std::vector<std::int32_t>{0, 0, 0}));
}

// Two isotopes are enough for charges 1 and 2, while charge 3 needs three; a single isotope is too
// few even for charge 1.
TEST(ChargeAssignmentTest, ResultsNeedEnoughIsotopesForTheirCharge) {
  const struct {
    ChargeResult result;
    bool applied;
  } cases[] = {
      {{1, {0}}, false},     {{1, {0, 1}}, true},     {{2, {0, 1}}, true},
      {{3, {0, 1}}, false},  {{3, {0, 1, 2}}, true},  {{0, {}}, false},
  };
  for (const auto& c : cases) {
    auto points = Centroids({1.0, 1.0, 1.0, 1.0});
    bool first = true;
    // Only the first call returns the case's result; later calls return an empty one, which
    // changes nothing. All intensities are equal, but it does not matter which centroid comes
    // first, as the result names its isotopes by index.
    ChargeAssignment::AssignCharges(ProfileData(), points, 500, [&](auto&&...) {
      const bool was = first;
      first = false;
      return was ? c.result : ChargeResult{};
    });
    std::vector<std::int32_t> expected(4, 0);
    if (c.applied) {
      for (const auto index : c.result.Isotopes) expected[static_cast<std::size_t>(index)] = c.result.Charge;
    }
    EXPECT_EQ(ChargesOf(points), expected) << c.result.Charge << " with " << c.result.Isotopes.size();
  }
}

TEST(ChargeAssignmentTest, MostIntenseFirstSkippingChargedPeaksUpToTheLimit) {
  // Intensities put the walk in the order 3, 1, 4, 0, 2.
  const std::vector<double> intensities = {2.0, 8.0, 1.0, 9.0, 5.0};
  for (const std::int32_t limit : {1, 2, 500}) {
    auto points = Centroids(intensities);
    std::vector<std::int32_t> examined;
    ChargeAssignment::AssignCharges(ProfileData(), points, limit,
                                    [&](const ProfileData&, const std::vector<CentroidStreamPoint>& all,
                                        const CentroidPositionComparer&, const CentroidStreamPoint& peak) {
                                      // The calculator must receive the caller's own list, not a
                                      // copy. Recording the right indexes also proves that
                                      // renumbering comes before the first call, since they start
                                      // as -1.
                                      EXPECT_EQ(&all, &points);
                                      examined.push_back(peak.Index);
                                      // Peak 3 is a doubly charged cluster with peak 4.
                                      return peak.Index == 3 ? ChargeResult{2, {3, 4}} : ChargeResult{};
                                    });
    const std::vector<std::int32_t> order = {3, 1, 0, 2};  // 4 is charged by the time it comes
    // The cap at 4 keeps the limit of 500 from running past the end of the expected order.
    EXPECT_EQ(examined, std::vector<std::int32_t>(order.begin(), order.begin() + std::min<std::size_t>(limit, 4)))
        << limit;
    // Peak 3 is examined first, so its cluster is charged even with a limit of 1.
    EXPECT_EQ(ChargesOf(points), (std::vector<std::int32_t>{0, 0, 0, 2, 2})) << limit;
  }
}

TEST(ChargeAssignmentTest, TheChargeCalculatorServesTheDefaultWalk) {
  // Whatever the calculator finds, the walk runs and every centroid keeps its place.
  auto points = Centroids({1.0, 3.0, 2.0});
  ProfileData profile(3);
  profile.Masses = {100.0, 101.0, 102.0};
  profile.Intensities = {1.0, 3.0, 2.0};
  ChargeAssignment::AssignCharges(profile, points, 500);
  // The charges are left unchecked. The intensity order is 1, 2, 0, so sorting the caller's list
  // in place would show up here as moved positions.
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].Index, static_cast<std::int32_t>(i));
    EXPECT_EQ(points[i].Position, 100.0 + static_cast<double>(i));
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
