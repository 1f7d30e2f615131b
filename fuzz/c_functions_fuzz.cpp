// A whole raw file read through the exported C functions as a caller reads it: the harness
// stores a matching checksum (so that changed bytes reach the devices and scans), opens the
// file with open_raw_file, and for every device of the file calls every function of the
// function table, for scans inside and outside the device's range and with caller
// buffers of exactly the size the call states; then it closes the file. The calls are made
// from the table itself, so a function joins as soon as its row is added.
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
  } else if constexpr (std::is_pointer_v<T>) {
    V* values = buffers.Make<V>(BufferSize(name, rowSize, hasCapacity, round));
    // Inputs (scan lists, mass ranges) name the scan of the round.
    if constexpr (std::is_const_v<std::remove_pointer_t<T>>) {
      for (std::size_t i = 0; values != nullptr && i < BufferSize(name, rowSize, hasCapacity, round); ++i) {
        values[i] = static_cast<V>(round.scan + static_cast<int>(i));
      }
    }
    return values;
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(name == "rt" ? round.time : round.mass);
  } else {
    if (name == "handle") return static_cast<T>(round.handle);
    if (name == "scan_number" || name == "start_scan" || name == "end_scan") return static_cast<T>(round.scan);
    if (IsCapacity(name)) return static_cast<T>(round.capacity);
    return static_cast<T>(round.index);
  }
}

// One function of the table with the names of its parameters.
struct Function {
  const char* name;
  bool takesScan;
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
  {#name,                                                                                                          \
   Has(std::array<std::string_view, VELMOR_PP_PAIR_COUNT(VELMOR_PP_STRIP params)>{VELMOR_FUZZ_NAMES(params)},      \
       [](std::string_view n) { return n == "scan_number"; }),                                                     \
   [](const Round& round) {                                                                                        \
     Invoke(&name,                                                                                                 \
            std::array<std::string_view, VELMOR_PP_PAIR_COUNT(VELMOR_PP_STRIP params)>{VELMOR_FUZZ_NAMES(params)}, \
            size, std::string_view(#family) == "StringList", round);                                               \
   }},
#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) \
  VELMOR_FUZZ_ROW(family, size, name, params)
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) \
  VELMOR_FUZZ_ROW(family, size, name, params)

// Opening, closing and choosing a device are the harness's own steps.
bool IsStep(std::string_view name) {
  return name == "open_raw_file" || name == "close_raw_file" || name == "select_instrument";
}

const std::vector<Function>& Functions() {
  static const std::vector<Function> functions = [] {
    std::vector<Function> all = {
#include "capi/NativeApiFunctions.def"
    };
    std::erase_if(all, [](const Function& f) { return IsStep(f.name); });
    return all;
  }();
  return functions;
}

#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS

// Capacities: none, one element, a few, and the row sizes a caller passes.
constexpr int kCapacities[] = {0, 1, 3, 64};

void CallAll(int handle, bool scansToo, int scan, int round) {
  Round r;
  r.handle = handle;
  r.scan = scan;
  r.capacity = kCapacities[round % 4];
  r.index = round % 3 - 1;
  const double times[] = {0.0, 0.3, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e9};
  const double masses[] = {0.0, 445.12, -1.0, 520.305, 1e300};
  r.time = times[round % 5];
  r.mass = masses[round % 5];
  for (const Function& f : Functions()) {
    if (f.takesScan == scansToo) f.call(r);
  }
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
  std::vector<std::uint8_t> bytes(data, data + size);
  if (bytes.size() >= 1356) VelmorPexton::Testing::StoreFileChecksum(bytes);
  const std::string path = VelmorPexton::Fuzzing::ScratchFile(bytes);
  const int handle = open_raw_file(path.c_str());
  if (handle < 0) return 0;
  // Every device of every type, and one number past each type's count.
  for (int type = 0; type <= 5; ++type) {
    const int count = get_instrument_count_of_type(handle, type);
    for (int number = 1; number <= std::min(count, 4) + 1; ++number) {
      select_instrument(handle, type, number);
      CallAll(handle, false, 0, number);
      const std::int64_t first = get_first_scan(handle);
      const std::int64_t last = get_last_scan(handle);
      const std::int64_t scans[] = {first - 1, first, first + 1, (first + last) / 2, last, last + 1, 0, -1, -10002};
      int round = 0;
      for (const std::int64_t scan : scans) {
        if (scan < std::numeric_limits<int>::min() || scan > std::numeric_limits<int>::max()) continue;
        CallAll(handle, true, static_cast<int>(scan), round++);
      }
    }
  }
  close_raw_file(handle);
  return 0;
}
