// A raw file read through the exported C functions as a caller reads it, one planned call at
// a time: the input's first bytes are a plan (fuzz/CallPlan.h) of which functions of the
// function table run, on which device, at which scan position and with which capacity; the
// rest is the file. The harness stores a matching checksum (so that changed bytes reach the
// devices and scans), opens the file with open_raw_file, makes the planned calls and closes
// it. A bounded plan keeps every input fast, so the fuzzer explores plans and bytes together
// instead of running the whole table on each input.
//
// The arguments follow the parameters' names: the handle, scan numbers, times and masses,
// indexes, and one capacity that every buffer of the call holds exactly (a row's fixed size
// for a buffer that takes none). Strings the library allocates are given back with free.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "capi/NativeApi.h"
#include "fuzz/CallPlan.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RawFileFixtures.h"

namespace {

// What one round of calls passes.
struct Round {
  int handle = 0;
  int scan = 0;
  double time = 0.0;
  double mass = 0.0;
  int index = 0;
  int capacity = 0;
};

// The buffers of one call: each holds exactly its stated number of elements, so that a write
// past it is a finding.
class Buffers {
 public:
  Buffers() = default;
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;
  ~Buffers() {
    for (auto& [strings, count] : stringLists_) {
      for (int i = 0; i < count; ++i) std::free(strings[static_cast<std::size_t>(i)]);
    }
  }

  template <class T>
  T* Make(std::size_t count) {
    auto storage = std::make_shared<std::vector<T>>(count);
    owned_.push_back(storage);
    return count == 0 ? nullptr : storage->data();
  }
  // A caller array of library-allocated strings, freed once the call says how many it wrote.
  char** Strings(std::size_t count) {
    auto storage = std::make_shared<std::vector<char*>>(count, nullptr);
    owned_.push_back(storage);
    stringLists_.emplace_back(storage->data(), 0);
    return count == 0 ? nullptr : storage->data();
  }
  void StringsWritten(int total, int capacity) {
    for (auto& entry : stringLists_) entry.second = std::max(0, std::min(total, capacity));
  }

 private:
  std::vector<std::shared_ptr<void>> owned_;
  std::vector<std::pair<char**, int>> stringLists_;
};

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A buffer's element count: the fixed slots some outputs always have, the row's fixed size
// where the call states no capacity, otherwise the call's capacity.
std::size_t BufferSize(std::string_view name, int rowSize, bool hasCapacity, const Round& round) {
  if (name == "noise_res") return 2;  // base-peak noise and resolution
  if (!hasCapacity) return static_cast<std::size_t>(std::max(rowSize, 0));
  return static_cast<std::size_t>(std::max(round.capacity, 0));
}

// Scan lists and mass ranges that a call is given hold a few entries, whatever the call's
// capacity: a list of thousands of scans outside the file tells nothing more than a short one.
constexpr int kLargestInputList = 8;
bool IsInputCount(std::string_view name) { return name == "scan_count" || name == "mass_range_count"; }
int InputCount(const Round& round) { return std::min(round.capacity, kLargestInputList); }

bool IsCapacity(std::string_view name) {
  return name == "length" || EndsWith(name, "_size") || EndsWith(name, "_length") || EndsWith(name, "_count");
}

template <class T>
T Argument(std::string_view name, int rowSize, bool hasCapacity, const Round& round, Buffers& buffers) {
  using V = std::remove_cv_t<std::remove_pointer_t<T>>;
  if constexpr (std::is_same_v<T, char**>) {
    return buffers.Strings(BufferSize(name, rowSize, hasCapacity, round));
  } else if constexpr (std::is_pointer_v<T> && std::is_same_v<V, char>) {
    if constexpr (std::is_const_v<std::remove_pointer_t<T>>) {
      return "";  // texts given to the library (a filter): the empty one
    } else {
      return buffers.Make<char>(BufferSize(name, rowSize, hasCapacity, round));
    }
  } else if constexpr (std::is_pointer_v<T> && std::is_const_v<std::remove_pointer_t<T>>) {
    // Inputs (scan lists, mass ranges) name the scan of the round and those after it.
    const auto count = static_cast<std::size_t>(InputCount(round));
    V* values = buffers.Make<V>(count);
    for (std::size_t i = 0; values != nullptr && i < count; ++i) values[i] = static_cast<V>(round.scan + static_cast<int>(i));
    return values;
  } else if constexpr (std::is_pointer_v<T>) {
    return buffers.Make<V>(BufferSize(name, rowSize, hasCapacity, round));
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(name == "rt" ? round.time : round.mass);
  } else {
    if (name == "handle") return static_cast<T>(round.handle);
    if (name == "scan_number" || name == "start_scan" || name == "end_scan") return static_cast<T>(round.scan);
    if (IsInputCount(name)) return static_cast<T>(InputCount(round));
    if (IsCapacity(name)) return static_cast<T>(round.capacity);
    return static_cast<T>(round.index);
  }
}

// One function of the table with the names of its parameters.
struct Function {
  const char* name;
  void (*call)(const Round& round);
};

template <std::size_t N>
constexpr bool Has(const std::array<std::string_view, N>& names, bool (*test)(std::string_view)) {
  for (const auto name : names) {
    if (test(name)) return true;
  }
  return false;
}

template <class R, class... A, std::size_t N>
void Invoke(R (*function)(A...), const std::array<std::string_view, N>& names, int rowSize, bool isStringList,
            const Round& round) {
  static_assert(sizeof...(A) == N);
  const bool hasCapacity = Has(names, IsCapacity);
  Buffers buffers;
  std::size_t i = 0;
  // Braced initialisation evaluates the arguments in order, so each takes its own name.
  std::tuple<A...> arguments{Argument<A>(names[i++], rowSize, hasCapacity, round, buffers)...};
  if constexpr (std::is_void_v<R>) {
    std::apply(function, arguments);
  } else {
    const R result = std::apply(function, arguments);
    if constexpr (std::is_integral_v<R>) {
      if (isStringList) buffers.StringsWritten(static_cast<int>(result), round.capacity);
    }
  }
}

// The table's parameter names as text, from its (type, name, ...) lists.
#define VELMOR_FUZZ_NAMES(pairs) VELMOR_FUZZ_NAMES_(VELMOR_PP_STRIP pairs)
#define VELMOR_FUZZ_NAMES_(...) VELMOR_PP_CAT(VELMOR_FUZZ_NAMES_, VELMOR_PP_PAIR_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_1(t, n) #n
#define VELMOR_FUZZ_NAMES_2(t, n, ...) #n, VELMOR_FUZZ_NAMES_1(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_3(t, n, ...) #n, VELMOR_FUZZ_NAMES_2(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_4(t, n, ...) #n, VELMOR_FUZZ_NAMES_3(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_5(t, n, ...) #n, VELMOR_FUZZ_NAMES_4(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_6(t, n, ...) #n, VELMOR_FUZZ_NAMES_5(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_7(t, n, ...) #n, VELMOR_FUZZ_NAMES_6(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_8(t, n, ...) #n, VELMOR_FUZZ_NAMES_7(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_9(t, n, ...) #n, VELMOR_FUZZ_NAMES_8(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_10(t, n, ...) #n, VELMOR_FUZZ_NAMES_9(__VA_ARGS__)
#define VELMOR_FUZZ_NAMES_11(t, n, ...) #n, VELMOR_FUZZ_NAMES_10(__VA_ARGS__)

#define VELMOR_FUZZ_ROW(family, size, name, params)                                                                \
  {#name, [](const Round& round) {                                                                                 \
     Invoke(&name,                                                                                                 \
            std::array<std::string_view, VELMOR_PP_PAIR_COUNT(VELMOR_PP_STRIP params)>{VELMOR_FUZZ_NAMES(params)}, \
            size, std::string_view(#family) == "StringList", round);                                               \
   }},
#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) \
  VELMOR_FUZZ_ROW(family, size, name, params)
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) \
  VELMOR_FUZZ_ROW(family, size, name, params)

const std::vector<Function>& Functions() {
  static const std::vector<Function> functions = [] {
    std::vector<Function> all = {
#include "capi/NativeApiFunctions.def"
    };
    std::erase_if(all, [](const Function& f) { return VelmorPexton::Fuzzing::IsHarnessStep(f.name); });
    // The plan numbers the functions as the seeds do.
    const auto& names = VelmorPexton::Fuzzing::PlannedFunctionNames();
    if (names.size() != all.size()) std::abort();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (names[i] != all[i].name) std::abort();
    }
    return all;
  }();
  return functions;
}

#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS

// The scan number a planned position names on the selected device; none where it does not
// fit the C functions' int.
bool ScanAt(VelmorPexton::Fuzzing::ScanPosition position, std::int64_t first, std::int64_t last, int& scan) {
  using VelmorPexton::Fuzzing::ScanPosition;
  std::int64_t value = 0;
  switch (position) {
    case ScanPosition::BeforeFirst: value = first - 1; break;
    case ScanPosition::First: value = first; break;
    case ScanPosition::Second: value = first + 1; break;
    case ScanPosition::Middle: value = (first + last) / 2; break;
    case ScanPosition::Last: value = last; break;
    case ScanPosition::AfterLast: value = last + 1; break;
    case ScanPosition::Zero: value = 0; break;
    case ScanPosition::MinusOne: value = -1; break;
    case ScanPosition::FarAway: value = -10002; break;
  }
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
  scan = static_cast<int>(value);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The functions' lines of every failed call would drown the fuzzer's own output; they stay
  // for triage under VELMOR_FUZZ_VERBOSE. The sanitizers and the fuzzer write elsewhere.
  if (!VelmorPexton::Fuzzing::Verbose()) {
    if (std::FILE* sink = std::fopen("/dev/null", "w")) {
      stderr = sink;
      stdout = sink;
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace VelmorPexton::Fuzzing;
  if (size < kPlanBytes) return 0;
  const std::vector<PlannedCall> plan = DecodePlan({data, kPlanBytes}, Functions().size());
  std::vector<std::uint8_t> bytes(data + kPlanBytes, data + size);
  if (bytes.size() >= 1356) VelmorPexton::Testing::StoreFileChecksum(bytes);
  const std::string path = ScratchFile(bytes);
  const int handle = open_raw_file(path.c_str());
  if (handle < 0) return 0;
  const double times[kValueChoices] = {0.0, 0.3, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e9};
  const double masses[kValueChoices] = {0.0, 445.12, -1.0, 520.305, 1e300};
  int type = -1;
  int number = -1;
  for (const PlannedCall& call : plan) {
    // A device that the file lacks leaves the selection as it was, as for a caller.
    if (call.deviceType != type || call.deviceNumber != number) {
      type = call.deviceType;
      number = call.deviceNumber;
      select_instrument(handle, type, number);
    }
    Round round;
    round.handle = handle;
    if (!ScanAt(call.scan, get_first_scan(handle), get_last_scan(handle), round.scan)) continue;
    round.capacity = call.capacity;
    round.index = call.value % 3 - 1;
    round.time = times[call.value];
    round.mass = masses[call.value];
    Functions()[call.function].call(round);
  }
  close_raw_file(handle);
  return 0;
}
