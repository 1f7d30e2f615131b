// The plans at the front of the C-function fuzz inputs: the seeds that CI starts from reach
// every function of the table on every device type, and any bytes decode to calls the
// harness can make.
#include "fuzz/CallPlan.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

using namespace VelmorPexton::Fuzzing;

TEST(CallPlanTest, TheSeedPlansCallEveryFunctionOnEveryDeviceType) {
  const auto& names = PlannedFunctionNames();
  // Guards against an empty or shrunken table, with which the loops below would pass while
  // checking little or nothing.
  ASSERT_GT(names.size(), 150u);
  std::set<std::pair<int, std::size_t>> called;
  for (const auto& plan : SeedPlans(names.size())) {
    // Calls are gathered over all seed plans together, so no single plan has to reach every
    // function.
    for (const PlannedCall& call : DecodePlan(plan, names.size())) called.emplace(call.deviceType, call.function);
  }
  for (int type = 0; type < 6; ++type) {
    for (std::size_t f = 0; f < names.size(); ++f) {
      EXPECT_TRUE(called.count({type, f})) << names[f] << " is never called on device type " << type;
    }
  }
}

TEST(CallPlanTest, TheHarnessStepsAreNotPlanned) {
  for (const std::string_view name : PlannedFunctionNames()) EXPECT_FALSE(IsHarnessStep(name)) << name;
  // These names must be recognised as steps; otherwise the loop above would pass even if
  // IsHarnessStep always returned false.
  for (const char* step : {"open_raw_file", "close_raw_file", "select_instrument"}) EXPECT_TRUE(IsHarnessStep(step));
}

TEST(CallPlanTest, AnyBytesDecodeToABoundedPlanOfCallsThatExist) {
  // A fixed seed, so a failing round can be repeated with the same bytes.
  std::mt19937 random(7);
  // Inputs that are empty or shorter than a full plan must still decode to at least one call.
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{9}, kPlanBytes}) {
    for (int round = 0; round < 200; ++round) {
      std::vector<std::uint8_t> bytes(length);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      const auto plan = DecodePlan(bytes, 7);
      ASSERT_GE(plan.size(), 1u);
      ASSERT_LE(plan.size(), kMaxCalls);
      for (const PlannedCall& call : plan) {
        // The table size given to DecodePlan is 7, so valid function indexes are 0 to 6.
        EXPECT_LT(call.function, 7u);
        EXPECT_GE(call.deviceType, 0);
        EXPECT_LE(call.deviceType, 5);
        EXPECT_GE(call.deviceNumber, 1);
        EXPECT_LT(static_cast<int>(call.scan), kScanPositions);
        EXPECT_LT(call.value, kValueChoices);
      }
    }
  }
  // With no functions there is no valid index, so this is the one case where the plan must be
  // empty, however many bytes there are.
  EXPECT_TRUE(DecodePlan(std::vector<std::uint8_t>(kPlanBytes, 0xFF), 0).empty());
}

}  // namespace
