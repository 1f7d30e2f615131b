// A stand-in for VelmorNativeReader made from the same function table: every C function exists,
// records how it was called and answers what the test scripted for it. The Python wrappers are
// tested against it, so that their conversions are checked before the real functions exist.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

// C linkage keeps the plain names by which ctypes looks functions up, and default visibility
// exports them even in a build that hides symbols.
#define SCRIPTED_EXPORT extern "C" __attribute__((visibility("default")))

// A weak symbol: without the address sanitizer its address is null and the library still loads.
// scripted_live_strings tests for that before calling it.
extern "C" int __asan_address_is_poisoned(void const volatile* address) __attribute__((weak));

namespace {

// What one function shall answer. An entry made by a mere lookup is empty, so an unscripted
// function writes nothing and returns 0.
struct Script {
  bool hasResult = false;
  double result = 0;
  std::string bytes;
  // The index says which output buffer a list fills: 0 for the first and 1 for the intensities
  // that go with it. FakeCentroid also uses 2, 3 and 5, and takes its integer charges from the
  // list below.
  std::vector<double> arrays[6];
  std::vector<int> charges;
  std::vector<std::string> strings;
  // Parallel to strings: a true entry marks a slot that is left untouched.
  std::vector<bool> nullStrings;
};

// What the latest call of one function passed in. Only count covers earlier calls too.
struct Call {
  int count = 0;
  std::vector<double> numbers;  // the int and double arguments, in order
  std::string text;
  bool hadText = false;
  std::vector<double> lists[3];  // range starts, range ends, scan numbers
  // Keeps this value when the function called does not record a buffer size.
  int capacity = -12345;
};

std::map<std::string, Script> g_scripts;
std::map<std::string, Call> g_calls;
// Addresses only. The strings belong to the caller that received them, and nothing in this library
// frees them.
std::vector<char*> g_allocated;

// Starts the record of a call. All but the count is cleared, so arguments of an earlier call
// cannot pass for those of this one.
Call& Begin(const char* name) {
  Call& call = g_calls[name];
  int count = call.count + 1;
  call = Call{};
  call.count = count;
  return call;
}

void Record(Call& call, int value) { call.numbers.push_back(value); }
void Record(Call& call, double value) { call.numbers.push_back(value); }
// The text is copied, since the caller's buffer may be gone by the time the test asks for it. Null
// is stored as empty text.
void Record(Call& call, const char* value) {
  call.hadText = value != nullptr;
  call.text = value != nullptr ? value : "";
}

template <class R>
R Result(const Script& script, int fallback) {
  if constexpr (std::is_void_v<R>) {
    (void)script;
    (void)fallback;
  } else {
    // A scripted result replaces the natural count but not the data. With three values scripted, a
    // capacity of 2 and a result of -1, two values are written and -1 is returned.
    return static_cast<R>(script.hasResult ? script.result : fallback);
  }
}

template <class T>
int Fill(T* out, const std::vector<T>& from, int capacity) {
  // Never more than the caller has room for: five values with a capacity of 3 give 3, and a
  // negative capacity gives 0.
  int n = std::min(static_cast<int>(from.size()), std::max(capacity, 0));
  // A null buffer is skipped, but the count is still returned.
  if (out != nullptr) std::copy(from.begin(), from.begin() + n, out);
  return n;
}

// Numbers only: the scalar families and open_raw_file.
template <class R, class... A>
R FakeScalar(const char* name, int, A... args) {
  // Begin must come before the recording, because it clears the previous arguments.
  Call& call = Begin(name);
  (Record(call, args), ...);
  return Result<R>(g_scripts[name], 0);
}

// Leading numbers, then a byte buffer and its size.
template <class R, class... A>
R FakeText(const char* name, int, A... args) {
  Call& call = Begin(name);
  char* buffer = nullptr;
  // The output buffer has to be picked out by type. Passed to Record, a char* would convert to
  // const char* and be read as input text.
  auto take = [&](auto value) {
    if constexpr (std::is_same_v<decltype(value), char*>) {
      buffer = value;
    } else {
      Record(call, value);
    }
  };
  (take(args), ...);
  // The size is the last argument and was recorded with the numbers, so it is moved from there to
  // capacity. The function must therefore have at least one numeric argument.
  call.capacity = static_cast<int>(call.numbers.back());
  call.numbers.pop_back();
  const Script& script = g_scripts[name];
  // No terminating zero is added: the bytes "abcd" with a capacity of 3 give "abc" and a result of
  // 3.
  int n = std::min(static_cast<int>(script.bytes.size()), std::max(call.capacity, 0));
  std::memcpy(buffer, script.bytes.data(), static_cast<std::size_t>(n));
  return Result<R>(script, n);
}

// Leading numbers, then the string slots and their count.
template <class R, class... A>
R FakeStringList(const char* name, int, A... args) {
  Call& call = Begin(name);
  char** slots = nullptr;
  auto take = [&](auto value) {
    if constexpr (std::is_same_v<decltype(value), char**>) {
      slots = value;
    } else {
      Record(call, value);
    }
  };
  (take(args), ...);
  call.capacity = static_cast<int>(call.numbers.back());
  call.numbers.pop_back();
  const Script& script = g_scripts[name];
  int n = std::min(static_cast<int>(script.strings.size()), call.capacity);
  for (int i = 0; i < n; ++i) {
    // The slot keeps whatever the caller had put in it.
    if (script.nullStrings[static_cast<std::size_t>(i)]) continue;
    // Each string is allocated separately with malloc and handed over, so the caller has to free
    // every one.
    char* copy = static_cast<char*>(std::malloc(script.strings[static_cast<std::size_t>(i)].size() + 1));
    std::strcpy(copy, script.strings[static_cast<std::size_t>(i)].c_str());
    g_allocated.push_back(copy);
    slots[i] = copy;
  }
  // The count of all scripted strings, even if fewer fit: three strings and two slots fill two and
  // return 3.
  return Result<R>(script, static_cast<int>(script.strings.size()));
}

// The macro below pastes the family name onto Fake, so each family needs a function of its own.
// This one and the next four all behave like FakeText.
template <class R, class... A>
R FakeTextOrEmpty(const char* name, int size, A... args) { return FakeText<R>(name, size, args...); }
template <class R, class... A>
R FakeScanType(const char* name, int size, A... args) { return FakeText<R>(name, size, args...); }
template <class R, class... A>
R FakeDetailText(const char* name, int size, A... args) { return FakeText<R>(name, size, args...); }
template <class R, class... A>
R FakeJoined(const char* name, int size, A... args) { return FakeText<R>(name, size, args...); }
template <class R, class... A>
R FakeUserText(const char* name, int size, A... args) { return FakeText<R>(name, size, args...); }
// These three families record numbers and text and write no output, so FakeScalar serves them. The
// last argument of FakeIgnoredLast is recorded too.
template <class R, class... A>
R FakeBool(const char* name, int size, A... args) { return FakeScalar<R>(name, size, args...); }
template <class R, class... A>
R FakeIgnoredLast(const char* name, int size, A... args) { return FakeScalar<R>(name, size, args...); }
template <class R, class... A>
R FakeOpen(const char* name, int size, A... args) { return FakeScalar<R>(name, size, args...); }

template <class R>
R FakeScanStats(const char* name, int, int handle, int scan, double* data) {
  Call& call = Begin(name);
  Record(call, handle);
  Record(call, scan);
  const Script& script = g_scripts[name];
  // This function has no size argument, so the limit is fixed at 20 values and capacity stays
  // unset.
  return Result<R>(script, Fill(data, script.arrays[0], 20));
}

template <class R>
R FakeMs2Masses(const char* name, int, int handle, double* buffer, int maxSize) {
  Call& call = Begin(name);
  Record(call, handle);
  call.capacity = maxSize;
  const Script& script = g_scripts[name];
  return Result<R>(script, Fill(buffer, script.arrays[0], maxSize));
}

template <class R>
R FakeDetailArray(const char* name, int, int handle, int scan, int order, int detail, double* buffer, int length) {
  Call& call = Begin(name);
  // The numbers are recorded in the order of the parameters, and the buffer length is kept apart
  // from them.
  for (int v : {handle, scan, order, detail}) Record(call, v);
  call.capacity = length;
  const Script& script = g_scripts[name];
  return Result<R>(script, Fill(buffer, script.arrays[0], length));
}

template <class R>
R FakeSpectrum(const char* name, int, int handle, int scan, double* masses, double* intensities, int cap) {
  Call& call = Begin(name);
  Record(call, handle);
  Record(call, scan);
  call.capacity = cap;
  const Script& script = g_scripts[name];
  // Both lists are cut to the same capacity, but the returned count follows the masses. Scripts of
  // unequal length leave the intensities shorter or longer than that count.
  Fill(intensities, script.arrays[1], cap);
  return Result<R>(script, Fill(masses, script.arrays[0], cap));
}

template <class R>
R FakeCentroid(const char* name, int, int handle, int scan, double* masses, double* intensities,
               double* baselines, double* noises, int* charges, double* noiseRes, int cap) {
  Call& call = Begin(name);
  Record(call, handle);
  Record(call, scan);
  call.capacity = cap;
  const Script& script = g_scripts[name];
  int n = Fill(masses, script.arrays[0], cap);
  Fill(intensities, script.arrays[1], cap);
  Fill(baselines, script.arrays[2], cap);
  Fill(noises, script.arrays[3], cap);
  Fill(charges, script.charges, cap);
  // This buffer takes up to two values whatever the capacity is, and does not affect the count.
  Fill(noiseRes, script.arrays[5], 2);
  return Result<R>(script, n);
}

template <class R>
R FakeChromatogram(const char* name, int, int handle, int trace, const char* filter, const double* starts,
                   const double* ends, int count, int startScan, int endScan, double* times, double* intensities,
                   int cap) {
  Call& call = Begin(name);
  // The filter text and the ranges are stored separately, so count follows directly after trace
  // among the numbers.
  for (int v : {handle, trace, count, startScan, endScan}) Record(call, v);
  Record(call, filter);
  // The ranges are copied while the caller's arrays exist. A count of zero or less gives an empty
  // list.
  call.lists[0].assign(starts, starts + std::max(count, 0));
  call.lists[1].assign(ends, ends + std::max(count, 0));
  call.capacity = cap;
  const Script& script = g_scripts[name];
  Fill(intensities, script.arrays[1], cap);
  return Result<R>(script, Fill(times, script.arrays[0], cap));
}

template <class R>
R FakeAveraged(const char* name, int, int handle, const int* scans, int count, double* masses,
               double* intensities, int cap) {
  Call& call = Begin(name);
  Record(call, handle);
  Record(call, count);
  // The scan numbers become doubles, so that scripted_list can return every list in the same way.
  call.lists[2].assign(scans, scans + std::max(count, 0));
  call.capacity = cap;
  const Script& script = g_scripts[name];
  Fill(intensities, script.arrays[1], cap);
  return Result<R>(script, Fill(masses, script.arrays[0], cap));
}

}  // namespace

// Each entry of the function table becomes one exported function that forwards to the fake of its
// family. The C name in quotes is the key for scripts and calls, so tests must use exactly that
// name.
#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) \
  SCRIPTED_EXPORT ret name(VELMOR_PP_DECL(params)) { return Fake##family<ret>(#name, size, VELMOR_PP_NAMES(params)); }
// The separate Python name is dropped, so these functions too are scripted under their C name.
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) \
  VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams)
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS

// The script, set and read by the tests through ctypes.
SCRIPTED_EXPORT void scripted_reset() {
  // The addresses of strings handed out are kept. scripted_forget_strings clears those.
  g_scripts.clear();
  g_calls.clear();
}
SCRIPTED_EXPORT void scripted_result(const char* name, double value) {
  // The flag is needed because 0 is a possible scripted result and would otherwise look like none.
  g_scripts[name].hasResult = true;
  g_scripts[name].result = value;
}
SCRIPTED_EXPORT void scripted_bytes(const char* name, const char* bytes, int length) {
  // The length is given explicitly, so the bytes may contain zeros.
  g_scripts[name].bytes.assign(bytes, static_cast<std::size_t>(length));
}
SCRIPTED_EXPORT void scripted_doubles(const char* name, int which, const double* values, int count) {
  // Replaces the earlier list. The index must be from 0 to 5.
  g_scripts[name].arrays[which].assign(values, values + count);
}
SCRIPTED_EXPORT void scripted_ints(const char* name, const int* values, int count) {
  g_scripts[name].charges.assign(values, values + count);
}
// A null text scripts an empty slot.
SCRIPTED_EXPORT void scripted_string(const char* name, const char* text) {
  // Each call appends one slot, unlike the other setters, which replace. Both lists grow together
  // so that their indexes keep matching.
  g_scripts[name].strings.push_back(text != nullptr ? text : "");
  g_scripts[name].nullStrings.push_back(text == nullptr);
}
// A name that was never called gives 0.
SCRIPTED_EXPORT int scripted_calls(const char* name) { return g_calls[name].count; }
SCRIPTED_EXPORT int scripted_number_count(const char* name) { return static_cast<int>(g_calls[name].numbers.size()); }
SCRIPTED_EXPORT double scripted_number(const char* name, int i) {
  // The index must be below scripted_number_count. Integers come back as doubles.
  return g_calls[name].numbers.at(static_cast<std::size_t>(i));
}
SCRIPTED_EXPORT int scripted_capacity(const char* name) { return g_calls[name].capacity; }
// The pointer leads into the record, so it holds only until the next call of that function or a
// reset.
SCRIPTED_EXPORT const char* scripted_text(const char* name) { return g_calls[name].text.c_str(); }
SCRIPTED_EXPORT int scripted_list_size(const char* name, int which) {
  return static_cast<int>(g_calls[name].lists[which].size());
}
SCRIPTED_EXPORT double scripted_list(const char* name, int which, int i) {
  return g_calls[name].lists[which].at(static_cast<std::size_t>(i));
}
// Strings handed out and not yet released; -1 where the allocator cannot tell (no sanitizer).
SCRIPTED_EXPORT int scripted_live_strings() {
  if (__asan_address_is_poisoned == nullptr) return -1;
  int live = 0;
  // The sanitizer marks freed memory as poisoned, so an address that is not poisoned counts as
  // still held by the caller.
  for (char* text : g_allocated) live += __asan_address_is_poisoned(text) ? 0 : 1;
  return live;
}
SCRIPTED_EXPORT int scripted_allocated_strings() { return static_cast<int>(g_allocated.size()); }
// Frees nothing. It only starts the counting anew, so that addresses from earlier tests do not
// count in the next one.
SCRIPTED_EXPORT void scripted_forget_strings() { g_allocated.clear(); }
