#pragma once
// The plan of calls at the front of a C-function fuzz input: which functions run, on which
// device, at which scan position and with which capacity. A fixed number of plan bytes comes
// first and the raw file follows, so that mutating the plan never moves the file's bytes.
//
// Every input runs at most kMaxCalls calls, which keeps one input to a few milliseconds; what
// the fuzzer learns is carried by the plan instead of by running everything on every input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace VelmorPexton::Fuzzing {

inline constexpr std::size_t kPlanBytes = 64;
inline constexpr std::size_t kMaxCalls = 12;
inline constexpr std::size_t kBytesPerCall = 5;
static_assert(1 + kMaxCalls * kBytesPerCall <= kPlanBytes);

// Where a call's scan number lies, relative to the selected device's range.
enum class ScanPosition : std::uint8_t { BeforeFirst, First, Second, Middle, Last, AfterLast, Zero, MinusOne, FarAway };
inline constexpr int kScanPositions = 9;

// Capacities: none, one element, a few, what a caller passes for a spectrum, and a large one.
inline constexpr std::array<int, 5> kCapacities = {0, 1, 3, 64, 4096};
// The times and masses a call passes, chosen together.
inline constexpr int kValueChoices = 5;

struct PlannedCall {
  int deviceType = 0;    // 0 (MS) to 5, as select_instrument takes it
  int deviceNumber = 1;  // 1-based, up to one past the likely counts
  std::size_t function = 0;
  ScanPosition scan = ScanPosition::First;
  int capacity = 0;
  int value = 0;
};

// The calls a plan names, over `functionCount` functions. Plans shorter than kPlanBytes read
// as if padded with zeros.
inline std::vector<PlannedCall> DecodePlan(std::span<const std::uint8_t> plan, std::size_t functionCount) {
  const auto at = [&](std::size_t i) -> std::uint8_t { return i < plan.size() ? plan[i] : 0; };
  std::vector<PlannedCall> calls;
  if (functionCount == 0) return calls;
  const std::size_t count = 1 + at(0) % kMaxCalls;
  for (std::size_t c = 0; c < count; ++c) {
    const std::size_t base = 1 + c * kBytesPerCall;
    PlannedCall call;
    call.deviceType = at(base) % 6;
    call.deviceNumber = 1 + (at(base) / 6) % 3;
    call.function = (static_cast<std::size_t>(at(base + 1)) | static_cast<std::size_t>(at(base + 2)) << 8) %
                    functionCount;
    call.scan = static_cast<ScanPosition>(at(base + 3) % kScanPositions);
    call.capacity = kCapacities[at(base + 4) % kCapacities.size()];
    call.value = (at(base + 4) / kCapacities.size()) % kValueChoices;
    calls.push_back(call);
  }
  return calls;
}

// The plans the seed corpus starts from: together they call every function on every device
// type, each function at several scan positions and capacities.
inline std::vector<std::array<std::uint8_t, kPlanBytes>> SeedPlans(std::size_t functionCount) {
  std::vector<std::array<std::uint8_t, kPlanBytes>> plans;
  for (int type = 0; type < 6; ++type) {
    for (std::size_t first = 0; first < functionCount; first += kMaxCalls) {
      std::array<std::uint8_t, kPlanBytes> plan{};
      plan[0] = static_cast<std::uint8_t>(kMaxCalls - 1);
      for (std::size_t c = 0; c < kMaxCalls; ++c) {
        const std::size_t function = (first + c) % functionCount;
        const std::size_t base = 1 + c * kBytesPerCall;
        plan[base] = static_cast<std::uint8_t>(type);
        plan[base + 1] = static_cast<std::uint8_t>(function & 0xFF);
        plan[base + 2] = static_cast<std::uint8_t>(function >> 8);
        plan[base + 3] = static_cast<std::uint8_t>((function + c) % kScanPositions);
        plan[base + 4] = static_cast<std::uint8_t>((function + c) % (kCapacities.size() * kValueChoices));
      }
      plans.push_back(plan);
    }
  }
  return plans;
}

// Opening, closing and choosing a device are the harness's own steps, not planned calls.
inline bool IsHarnessStep(std::string_view name) {
  return name == "open_raw_file" || name == "close_raw_file" || name == "select_instrument";
}

// The functions a plan chooses from, in the table's order: every C function but the steps.
inline const std::vector<std::string_view>& PlannedFunctionNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> all = {
#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) #name,
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) #name,
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS
    };
    std::erase_if(all, IsHarnessStep);
    return all;
  }();
  return names;
}

}  // namespace VelmorPexton::Fuzzing
