// The Python face of VelmorNativeReader: importing the module registers its functions and
// loads nothing; the reader library is found and loaded by the first call that needs it, and
// each function is looked up by name until a look-up succeeds (the library is never unloaded,
// so a found address stays good), so a library that lacks a function still serves all the
// others.
//
// The functions, their C types and their wrapper families come from the one function table;
// each family below is one template that every function of the family instantiates.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <initializer_list>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Faults: an internal failure of a wrapper (an impossible allocation, a capacity that cannot be
// reserved). They leave the body as C++ exceptions and reach Python as the fault exception.

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

PyObject* g_faultType = nullptr;

PyObject* FaultType() {
  if (g_faultType == nullptr) {
    g_faultType = PyErr_NewExceptionWithDoc(
        "native_pexton_py_backend.NativeFault",
        "A fault inside the native module. It derives from BaseException only, so that an "
        "'except Exception' clause does not swallow it.",
        PyExc_BaseException, nullptr);
  }
  return g_faultType;
}

void RaiseFault(const char* place, const char* text) {
  char thread[64] = "<unnamed>";
  pthread_getname_np(pthread_self(), thread, sizeof thread);
  std::fprintf(stderr, "native_pexton_py_backend: thread '%s' faulted in %s: %s\n", thread, place,
               text);
  std::fflush(stderr);
  PyObject* type = FaultType();
  if (type != nullptr) {
    PyErr_SetString(type, text);
  }
}

// n zero-filled elements from calloc, whose fresh pages stay untouched until the C function
// writes them: a caller's generous capacity costs address space, not memory, and only an
// allocation the system refuses fails. A negative count cannot be reserved.
template <class T>
class ZeroFilled {
 public:
  explicit ZeroFilled(int n) : size_(n < 0 ? 0 : static_cast<std::size_t>(n)) {
    if (n < 0) {
      throw Fault("capacity overflow");
    }
    if (size_ > 0) {
      data_.reset(static_cast<T*>(std::calloc(size_, sizeof(T))));
      if (data_ == nullptr) {
        throw Fault("cannot allocate the result buffers");
      }
    }
  }
  T* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) const { return data_.get()[i]; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::size_t size_;
  std::unique_ptr<T, Free> data_;
};

// The zero-filled result buffers of one call: parts of `count` elements each, in one region.
// A generous capacity (the million points a caller passes to be sure) is one mapping per
// thread, kept between calls: the kernel hands its pages out zeroed when a call first writes
// them, and after each call the module zeroes again what the call may have written. A function
// of the library writes no element at or past the count it returns, so that is the part
// zeroed; a failure may have written any, so after one the mapping goes. Only the written
// pages are ever touched, and no call costs a system call once the mapping exists. A small
// region, a nested call on the same thread, or one too large to keep takes memory of its own.
class ZeroedRegion {
 public:
  ZeroedRegion(std::size_t count, std::initializer_list<std::size_t> elementSizes) : count_(count) {
    for (std::size_t size : elementSizes) elementSizes_[parts_++] = size;
    // Parts start on pages in a mapping, else on the allocator's own alignment.
    bytes_ = Layout(alignof(std::max_align_t));
    if (bytes_ >= kMappedFrom) bytes_ = Layout(PageSize());
    if (bytes_ == 0) return;
    Slot& slot = ThreadSlot();
    if (bytes_ >= kMappedFrom && bytes_ <= kKeptUpTo && !slot.busy) {
      if (slot.size < bytes_) {
        slot.Release();
        slot.base = Map(bytes_);
        slot.size = bytes_;
      }
      slot.busy = true;
      base_ = slot.base;
      kept_ = true;
    } else if (bytes_ >= kMappedFrom) {
      base_ = Map(bytes_);
    } else {
      base_ = static_cast<char*>(std::calloc(bytes_, 1));
      if (base_ == nullptr) throw Fault("cannot allocate the result buffers");
    }
  }
  ZeroedRegion(const ZeroedRegion&) = delete;
  ZeroedRegion& operator=(const ZeroedRegion&) = delete;
  ~ZeroedRegion() {
    if (base_ == nullptr) return;
    if (kept_) {
      Slot& slot = ThreadSlot();
      slot.busy = false;
      if (written_ < 0) {
        slot.Release();
        return;
      }
      const std::size_t page = PageSize();
      for (std::size_t i = 0; i < parts_; ++i) {
        char* part = base_ + offsets_[i];
        const std::size_t bytes = std::min(static_cast<std::size_t>(written_), count_) * elementSizes_[i];
        // Many written pages go back to the kernel, which zeroes them when next written;
        // a few are cleared in place.
        if (bytes < kReturnedFrom) {
          std::memset(part, 0, bytes);
        } else if (::madvise(part, (bytes + page - 1) / page * page, MADV_DONTNEED) != 0) {
          slot.Release();
          return;
        }
      }
    } else if (bytes_ >= kMappedFrom) {
      ::munmap(base_, bytes_);
    } else {
      std::free(base_);
    }
  }
  template <class T>
  T* Part(std::size_t index) const {
    return base_ == nullptr ? nullptr : reinterpret_cast<T*>(base_ + offsets_[index]);
  }
  // What the call returned: a count of elements written to each part, or a negative failure.
  void Returned(int result) { written_ = result; }

 private:
  static constexpr std::size_t kMappedFrom = std::size_t{64} << 10;
  static constexpr std::size_t kKeptUpTo = std::size_t{1} << 30;
  static constexpr std::size_t kReturnedFrom = std::size_t{256} << 10;
  struct Slot {
    char* base = nullptr;
    std::size_t size = 0;
    bool busy = false;
    void Release() {
      if (base != nullptr) ::munmap(base, size);
      base = nullptr;
      size = 0;
    }
    ~Slot() { Release(); }
  };
  static Slot& ThreadSlot() {
    thread_local Slot slot;
    return slot;
  }
  static std::size_t PageSize() {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
  }
  static char* Map(std::size_t bytes) {
    void* base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) throw Fault("cannot allocate the result buffers");
    // A huge page would be zeroed whole on the first write of a few points.
    ::madvise(base, bytes, MADV_NOHUGEPAGE);
    return static_cast<char*>(base);
  }
  std::size_t Layout(std::size_t alignment) {
    // A capacity is below 2^31 and an element at most 8 bytes: no sum here overflows.
    std::size_t total = 0;
    for (std::size_t i = 0; i < parts_; ++i) {
      offsets_[i] = total;
      const std::size_t size = count_ * elementSizes_[i];
      total += (size + alignment - 1) / alignment * alignment;
    }
    return total;
  }
  std::size_t count_;
  std::size_t elementSizes_[8] = {};
  std::size_t offsets_[8] = {};
  std::size_t parts_ = 0;
  char* base_ = nullptr;
  std::size_t bytes_ = 0;
  bool kept_ = false;
  long long written_ = -1;
};

// The element count of a capacity; a negative one cannot be reserved.
std::size_t Capacity(int n) {
  if (n < 0) throw Fault("capacity overflow");
  return static_cast<std::size_t>(n);
}

// A counted view of one part of a region, read like a ZeroFilled buffer.
template <class T>
struct ZeroedPart {
  T* pointer;
  std::size_t count;
  T* data() const { return pointer; }
  std::size_t size() const { return count; }
  T& operator[](std::size_t i) const { return pointer[i]; }
};

// ---------------------------------------------------------------------------------------------
// The reader library: one process-wide slot, filled once and never emptied or closed.

constexpr const char* kDefaultLibrary = "VelmorNativeReader.so";
std::atomic<void*> g_library{nullptr};

bool Exists(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    return false;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The loader searches its own path list for a name without a slash, not the current directory
// whose file was just checked; open the checked file itself.
std::string AsChecked(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

PyObject* LoaderText() {
  const char* text = dlerror();
  if (text == nullptr || *text == '\0') {
    return PyUnicode_FromString("dlopen failed, but system did not report the error");
  }
  return PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "replace");
}

void RaiseLoadError(const char* prefix, const std::string& path) {
  PyObject* text = LoaderText();
  if (text == nullptr) {
    return;
  }
  PyObject* shown = PyUnicode_DecodeUTF8(path.data(), static_cast<Py_ssize_t>(path.size()), "replace");
  if (shown != nullptr) {
    PyErr_Format(PyExc_RuntimeError, "%s%U: %U", prefix, shown, text);
    Py_DECREF(shown);
  }
  Py_DECREF(text);
}

void* Store(void* handle) {
  void* expected = nullptr;
  if (g_library.compare_exchange_strong(expected, handle)) {
    return handle;
  }
  dlclose(handle);
  return expected;
}

void* OpenLibrary(const std::string& path) {
  dlerror();
  return dlopen(AsChecked(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

bool ValidUtf8(const char* text) {
  PyObject* decoded = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "strict");
  if (decoded == nullptr) {
    PyErr_Clear();
    return false;
  }
  Py_DECREF(decoded);
  return true;
}

void* Library() {
  if (void* loaded = g_library.load()) {
    return loaded;
  }
  const char* override = std::getenv("VELMOR_NATIVE_LIB");
  if (override != nullptr && ValidUtf8(override) && Exists(override)) {
    void* handle = OpenLibrary(override);
    if (handle == nullptr) {
      RaiseLoadError("Failed to load override dylib ", override);
      return nullptr;
    }
    return Store(handle);
  }
  if (Exists(kDefaultLibrary)) {
    void* handle = OpenLibrary(kDefaultLibrary);
    if (handle == nullptr) {
      RaiseLoadError("Failed to load dylib ", kDefaultLibrary);
      return nullptr;
    }
    return Store(handle);
  }
  PyErr_SetString(PyExc_RuntimeError, "Dylib not found and VELMOR_NATIVE_LIB not set.");
  return nullptr;
}

void* Symbol(void* library, const char* name) {
  dlerror();
  void* address = dlsym(library, name);
  if (address != nullptr) {
    return address;
  }
  const char* text = dlerror();
  if (text != nullptr && *text != '\0') {
    PyObject* decoded = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "replace");
    if (decoded != nullptr) {
      PyErr_Format(PyExc_RuntimeError, "get function %s: %U", name, decoded);
      Py_DECREF(decoded);
    }
  } else {
    PyErr_Format(PyExc_RuntimeError, "get function %s: the symbol has a null address", name);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Argument binding and conversion.

struct Params {
  const char* name;                // the function's name
  std::vector<std::string> names;  // its parameters, in order
};

// "(a, b, c)" to its names.
std::vector<std::string> ParseParams(const char* signature) {
  std::vector<std::string> names;
  std::string_view text(signature);
  text.remove_prefix(1);
  text.remove_suffix(1);
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    names.emplace_back(item);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return names;
}

// Binds the positional and keyword arguments to the parameters; all are required.
bool Bind(const Params& p, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject** out) {
  const Py_ssize_t count = static_cast<Py_ssize_t>(p.names.size());
  for (Py_ssize_t i = 0; i < count; ++i) out[i] = nullptr;
  if (nargs > count) {
    PyErr_Format(PyExc_TypeError, "%s() takes %zd positional arguments but %zd %s given", p.name, count,
                 nargs, nargs == 1 ? "was" : "were");
    return false;
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) out[i] = args[i];
  const Py_ssize_t nkw = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* key = PyTuple_GET_ITEM(kwnames, k);
    Py_ssize_t index = -1;
    for (Py_ssize_t i = 0; i < count; ++i) {
      if (PyUnicode_CompareWithASCIIString(key, p.names[static_cast<std::size_t>(i)].c_str()) == 0) {
        index = i;
        break;
      }
    }
    if (index < 0) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", p.name, key);
      return false;
    }
    if (out[index] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", p.name,
                   p.names[static_cast<std::size_t>(index)].c_str());
      return false;
    }
    out[index] = args[nargs + k];
  }
  std::vector<std::string> missing;
  for (Py_ssize_t i = 0; i < count; ++i) {
    if (out[i] == nullptr) missing.push_back("'" + p.names[static_cast<std::size_t>(i)] + "'");
  }
  if (!missing.empty()) {
    std::string list;
    for (std::size_t i = 0; i < missing.size(); ++i) {
      if (i > 0) list += missing.size() == 2 ? " and " : (i + 1 == missing.size() ? ", and " : ", ");
      list += missing[i];
    }
    PyErr_Format(PyExc_TypeError, "%s() missing %zu required positional %s: %s", p.name, missing.size(),
                 missing.size() == 1 ? "argument" : "arguments", list.c_str());
    return false;
  }
  return true;
}

// A TypeError of a conversion names the argument; other errors pass unchanged.
void NameArgument(const std::string& name) {
  if (!PyErr_Occurred()) return;
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  if (type != PyExc_TypeError) {
    PyErr_Restore(type, value, traceback);
    return;
  }
  PyErr_NormalizeException(&type, &value, &traceback);
  PyObject* message = value != nullptr ? PyObject_Str(value) : nullptr;
  PyObject* cause = value != nullptr ? PyException_GetCause(value) : nullptr;
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  if (message == nullptr) {
    Py_XDECREF(value);
    Py_XDECREF(cause);
    return;
  }
  PyObject* text = PyUnicode_FromFormat("argument '%s': %U", name.c_str(), message);
  Py_DECREF(message);
  Py_XDECREF(value);
  if (text == nullptr) {
    Py_XDECREF(cause);
    return;
  }
  PyObject* error = PyObject_CallOneArg(PyExc_TypeError, text);
  Py_DECREF(text);
  if (error == nullptr) {
    Py_XDECREF(cause);
    return;
  }
  if (cause != nullptr) PyException_SetCause(error, cause);  // steals cause
  PyErr_SetObject(PyExc_TypeError, error);
  Py_DECREF(error);
}

void CastError(PyObject* object, const char* target) {
  PyObject* qualname = PyType_GetQualName(Py_TYPE(object));
  if (qualname == nullptr) return;
  PyErr_Format(PyExc_TypeError, "'%U' object cannot be cast as '%s'", qualname, target);
  Py_DECREF(qualname);
}

bool ToInt(PyObject* object, const std::string& name, int& out) {
  long value = PyLong_AsLong(object);
  if (value == -1 && PyErr_Occurred()) {
    NameArgument(name);
    return false;
  }
  if (value < INT_MIN || value > INT_MAX) {
    PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool ToReal(PyObject* object, const std::string& name, double& out) {
  if (PyFloat_CheckExact(object)) {
    out = PyFloat_AS_DOUBLE(object);
    return true;
  }
  double value = PyFloat_AsDouble(object);
  if (value == -1.0 && PyErr_Occurred()) {
    NameArgument(name);
    return false;
  }
  out = value;
  return true;
}

bool ToText(PyObject* object, const std::string& name, std::string& out) {
  if (!PyUnicode_Check(object)) {
    CastError(object, "str");
    NameArgument(name);
    return false;
  }
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(object, &size);
  if (bytes == nullptr) {
    NameArgument(name);
    return false;
  }
  out.assign(bytes, static_cast<std::size_t>(size));
  return true;
}

template <class T>
bool ToList(PyObject* object, const std::string& name, std::vector<T>& out) {
  if (PyUnicode_Check(object)) {
    PyErr_SetString(PyExc_TypeError, "a str cannot be taken as a list of numbers");
    NameArgument(name);
    return false;
  }
  if (!PySequence_Check(object)) {
    CastError(object, "Sequence");
    NameArgument(name);
    return false;
  }
  PyObject* iterator = PyObject_GetIter(object);
  if (iterator == nullptr) {
    NameArgument(name);
    return false;
  }
  bool ok = true;
  while (PyObject* item = PyIter_Next(iterator)) {
    T value{};
    if constexpr (std::is_same_v<T, int>) {
      ok = ToInt(item, name, value);
    } else {
      ok = ToReal(item, name, value);
    }
    Py_DECREF(item);
    if (!ok) break;
    out.push_back(value);
  }
  Py_DECREF(iterator);
  if (ok && PyErr_Occurred()) {
    NameArgument(name);
    ok = false;
  }
  return ok;
}

template <class T>
bool Convert(PyObject* object, const std::string& name, T& out) {
  if constexpr (std::is_same_v<T, int>) {
    return ToInt(object, name, out);
  } else {
    static_assert(std::is_same_v<T, double>);
    return ToReal(object, name, out);
  }
}

// ---------------------------------------------------------------------------------------------
// Results.

PyObject* FromC(int value) { return PyLong_FromLong(value); }
PyObject* FromC(long long value) { return PyLong_FromLongLong(value); }
PyObject* FromC(double value) { return PyFloat_FromDouble(value); }

PyObject* Failed(const char* cname) {
  PyErr_Format(PyExc_RuntimeError, "%s failed", cname);
  return nullptr;
}

// The bytes before the first NUL (the whole buffer without one), UTF-8 with replacement.
PyObject* DecodeUntilNul(const ZeroFilled<char>& buffer) {
  std::size_t length = strnlen(buffer.data(), buffer.size());
  return PyUnicode_DecodeUTF8(buffer.data(), static_cast<Py_ssize_t>(length), "replace");
}

// The first `length` bytes, never past the buffer.
PyObject* DecodeCounted(const ZeroFilled<char>& buffer, int length) {
  std::size_t n = std::min(static_cast<std::size_t>(length), buffer.size());
  return PyUnicode_DecodeUTF8(buffer.data(), static_cast<Py_ssize_t>(n), "replace");
}

template <class Buffer>
PyObject* ListOf(const Buffer& values, int result) {
  std::size_t n = std::min(static_cast<std::size_t>(std::max(result, 0)), values.size());
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(n));
  if (list == nullptr) return nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    PyObject* item = FromC(values[i]);
    if (item == nullptr) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
  }
  return list;
}

// Splits at every separator, left to right, keeping empty pieces.
PyObject* SplitText(PyObject* text, const char* separator) {
  if (text == nullptr) return nullptr;
  PyObject* sep = PyUnicode_FromString(separator);
  if (sep == nullptr) {
    Py_DECREF(text);
    return nullptr;
  }
  PyObject* list = PyUnicode_Split(text, sep, -1);
  Py_DECREF(sep);
  Py_DECREF(text);
  return list;
}

// ---------------------------------------------------------------------------------------------
// The C signature of a table row, and the conversion of its leading (non-buffer) parameters.

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
};

template <class Args, class Seq>
struct LeadingTuple;
template <class Args, std::size_t... I>
struct LeadingTuple<Args, std::index_sequence<I...>> {
  using Type = std::tuple<std::tuple_element_t<I, Args>...>;
};

// The first K C parameters of a row: those that come from Python arguments.
template <class Row, std::size_t K>
using Leading = typename LeadingTuple<typename Signature<typename Row::CType>::Args, std::make_index_sequence<K>>::Type;

template <class Tuple, std::size_t... I>
bool ConvertEach(const Params& p, PyObject* const* bound, Tuple& values, std::index_sequence<I...>) {
  return (Convert(bound[I], p.names[I], std::get<I>(values)) && ...);
}

template <class Row, std::size_t K>
bool ConvertFirst(const Params& p, PyObject* const* bound, Leading<Row, K>& values) {
  return ConvertEach(p, bound, values, std::make_index_sequence<K>{});
}

// Calls the C function with the converted leading values followed by the buffers.
template <class Fn, class Tuple, class... Extra>
auto Invoke(Fn fn, const Tuple& values, Extra... extra) {
  return std::apply([&](auto... v) { return fn(v..., extra...); }, values);
}

// The C function of a row, loading the library first when needed; null with the exception set
// when either step fails.
template <class Row>
typename Row::CType LibraryFunction() {
  // The library stays loaded once it is, so an address found is kept; a failed look-up is
  // tried again (and reported again) by the next call.
  static std::atomic<typename Row::CType> found{nullptr};
  if (auto fn = found.load(std::memory_order_acquire)) return fn;
  void* library = Library();
  if (library == nullptr) return nullptr;
  auto fn = reinterpret_cast<typename Row::CType>(Symbol(library, Row::cname));
  if (fn != nullptr) found.store(fn, std::memory_order_release);
  return fn;
}

// ---------------------------------------------------------------------------------------------
// The families. Each Run receives the bound arguments and returns the result or null with an
// exception set.

template <class Row>
constexpr std::size_t kCArity = std::tuple_size_v<typename Signature<typename Row::CType>::Args>;

// The prologue of the families whose first K C parameters come from the Python arguments in
// order: those arguments converted into `values`, then the C function found. Null, with the
// exception set, when either fails (a conversion failure is reported before any loading).
template <class Row, std::size_t K>
typename Row::CType ConvertAndFind(const Params& p, PyObject* const* bound, Leading<Row, K>& values) {
  if (!ConvertFirst<Row, K>(p, bound, values)) return nullptr;
  return LibraryFunction<Row>();
}

// The families whose C function fills one zero-filled buffer of the row's fixed size, passed
// behind the leading parameters (followed by that size when `kSized`): `finish` turns the
// buffer and the C result into the Python value.
template <class Row, class T, bool kSized, class Finish>
PyObject* FixedBufferCall(const Params& p, PyObject* const* bound, Finish finish) {
  constexpr std::size_t K = kCArity<Row> - (kSized ? 2 : 1);
  Leading<Row, K> values;
  auto fn = ConvertAndFind<Row, K>(p, bound, values);
  if (fn == nullptr) return nullptr;
  ZeroFilled<T> buffer(Row::size);
  int result = 0;
  if constexpr (kSized) {
    result = Invoke(fn, values, buffer.data(), Row::size);
  } else {
    result = Invoke(fn, values, buffer.data());
  }
  return finish(buffer, result);
}

template <class Row>
struct FamilyScalar {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    Leading<Row, kCArity<Row>> values;
    auto fn = ConvertAndFind<Row, kCArity<Row>>(p, bound, values);
    if (fn == nullptr) return nullptr;
    using R = typename Signature<typename Row::CType>::Ret;
    if constexpr (std::is_void_v<R>) {
      Invoke(fn, values);
      Py_RETURN_NONE;
    } else {
      return FromC(Invoke(fn, values));
    }
  }
};

template <class Row>
struct FamilyBool {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    Leading<Row, kCArity<Row>> values;
    auto fn = ConvertAndFind<Row, kCArity<Row>>(p, bound, values);
    if (fn == nullptr) return nullptr;
    return PyBool_FromLong(Invoke(fn, values) != 0);
  }
};

// A scalar whose last Python parameter (a real) the C function does not take: it is converted
// like the others, so that a wrong type is still refused, and then dropped.
template <class Row>
struct FamilyIgnoredLast {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    Leading<Row, kCArity<Row>> values;
    if (!ConvertFirst<Row, kCArity<Row>>(p, bound, values)) return nullptr;
    double ignored = 0.0;
    if (!ToReal(bound[kCArity<Row>], p.names[kCArity<Row>], ignored)) return nullptr;
    auto fn = LibraryFunction<Row>();
    if (fn == nullptr) return nullptr;
    return FromC(Invoke(fn, values));
  }
};

template <class Row>
struct FamilyOpen {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    std::string path;
    if (!ToText(bound[0], p.names[0], path)) return nullptr;
    auto fn = LibraryFunction<Row>();
    if (fn == nullptr) return nullptr;
    if (path.find('\0') != std::string::npos) {
      PyErr_SetString(PyExc_ValueError, "nul byte in path");
      return nullptr;
    }
    return FromC(fn(path.c_str()));
  }
};

// Text into a fixed buffer (the last two C parameters); `Negative` says what a negative result
// gives, and `Decode` how the buffer becomes the result.
template <class Row, class Policy>
struct TextBuffer {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    return FixedBufferCall<Row, char, true>(p, bound, [](const ZeroFilled<char>& buffer, int result) {
      if (result < 0) return Policy::Negative(Row::cname);
      return Policy::Decode(buffer, result);
    });
  }
};

struct RaiseOnNegative {
  static PyObject* Negative(const char* cname) { return Failed(cname); }
};
struct TextPolicy : RaiseOnNegative {
  static PyObject* Decode(const ZeroFilled<char>& b, int) { return DecodeUntilNul(b); }
};
struct TextOrEmptyPolicy {
  static PyObject* Negative(const char*) { return PyUnicode_FromString(""); }
  static PyObject* Decode(const ZeroFilled<char>& b, int) { return DecodeUntilNul(b); }
};
struct ScanTypePolicy : RaiseOnNegative {
  static PyObject* Decode(const ZeroFilled<char>& b, int result) {
    if (result == 0) Py_RETURN_NONE;
    return DecodeCounted(b, result);
  }
};
struct DetailTextPolicy {
  static PyObject* Negative(const char*) { Py_RETURN_NONE; }
  static PyObject* Decode(const ZeroFilled<char>& b, int result) { return DecodeCounted(b, result); }
};
struct JoinedPolicy : RaiseOnNegative {
  static PyObject* Decode(const ZeroFilled<char>& b, int) { return SplitText(DecodeUntilNul(b), "|"); }
};
struct UserTextPolicy {
  static PyObject* Negative(const char*) { return PyList_New(0); }
  static PyObject* Decode(const ZeroFilled<char>& b, int) {
    if (b.size() == 0 || b[0] == '\0') return PyList_New(0);
    return SplitText(DecodeUntilNul(b), "###|###");
  }
};

template <class Row> struct FamilyText : TextBuffer<Row, TextPolicy> {};
template <class Row> struct FamilyTextOrEmpty : TextBuffer<Row, TextOrEmptyPolicy> {};
template <class Row> struct FamilyScanType : TextBuffer<Row, ScanTypePolicy> {};
template <class Row> struct FamilyDetailText : TextBuffer<Row, DetailTextPolicy> {};
template <class Row> struct FamilyJoined : TextBuffer<Row, JoinedPolicy> {};
template <class Row> struct FamilyUserText : TextBuffer<Row, UserTextPolicy> {};

// Strings the library allocated into the slots. Every non-null slot is released exactly once,
// whatever the result was and wherever building the list stops.
template <class Row>
struct FamilyStringList {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    return FixedBufferCall<Row, char*, true>(p, bound, Collect);
  }
  static PyObject* Collect(const ZeroFilled<char*>& slots, int result) {
    PyObject* list = result < 0 ? nullptr : PyList_New(0);
    const std::size_t n = result < 0 ? 0 : std::min(static_cast<std::size_t>(result), slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
      char* text = slots[i];
      if (text == nullptr) continue;
      if (list != nullptr && i < n) {
        PyObject* item = PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(std::strlen(text)), "replace");
        if (item == nullptr || PyList_Append(list, item) < 0) Py_CLEAR(list);
        Py_XDECREF(item);
      }
      std::free(text);
      slots[i] = nullptr;
    }
    if (result < 0) return Failed(Row::cname);
    return list;
  }
};

template <class Row>
struct FamilyScanStats {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    return FixedBufferCall<Row, double, false>(p, bound, [](const ZeroFilled<double>& data, int result) {
      if (result < 0) return Failed(Row::cname);
      return ListOf(data, Row::size);
    });
  }
};

template <class Row>
struct FamilyMs2Masses {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    int handle = 0, maxSize = 0;
    if (!ToInt(bound[0], p.names[0], handle) || !ToInt(bound[1], p.names[1], maxSize)) return nullptr;
    ZeroFilled<double> buffer(maxSize);
    auto fn = LibraryFunction<Row>();
    if (fn == nullptr) return nullptr;
    int result = fn(handle, buffer.data(), maxSize);
    if (result < 0) return Failed(Row::cname);
    return ListOf(buffer, result);
  }
};

template <class Row>
struct FamilyDetailArray {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    return FixedBufferCall<Row, double, true>(p, bound, [](const ZeroFilled<double>& buffer, int result) {
      if (result < 0) Py_RETURN_NONE;
      return ListOf(buffer, result);
    });
  }
};

PyObject* Pair(PyObject* first, PyObject* second) {
  if (first == nullptr || second == nullptr) {
    Py_XDECREF(first);
    Py_XDECREF(second);
    return nullptr;
  }
  PyObject* tuple = PyTuple_Pack(2, first, second);
  Py_DECREF(first);
  Py_DECREF(second);
  return tuple;
}

// The (handle, scan_number, max_length) arguments of the spectrum families.
bool ToScanRequest(const Params& p, PyObject* const* bound, int& handle, int& scan, int& maxLength) {
  return ToInt(bound[0], p.names[0], handle) && ToInt(bound[1], p.names[1], scan) &&
         ToInt(bound[2], p.names[2], maxLength);
}

template <class Row>
struct FamilySpectrum {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    int handle = 0, scan = 0, maxLength = 0;
    if (!ToScanRequest(p, bound, handle, scan, maxLength)) return nullptr;
    const std::size_t n = Capacity(maxLength);
    ZeroedRegion region(n, {sizeof(double), sizeof(double)});
    const ZeroedPart<double> masses{region.Part<double>(0), n};
    const ZeroedPart<double> intensities{region.Part<double>(1), n};
    auto fn = LibraryFunction<Row>();
    if (fn == nullptr) return nullptr;
    int result = fn(handle, scan, masses.data(), intensities.data(), maxLength);
    region.Returned(result);
    if (result < 0) return Failed(Row::cname);
    return Pair(ListOf(masses, result), ListOf(intensities, result));
  }
};

template <class Row>
struct FamilyCentroid {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    int handle = 0, scan = 0, maxLength = 0;
    if (!ToScanRequest(p, bound, handle, scan, maxLength)) return nullptr;
    const std::size_t n = Capacity(maxLength);
    ZeroedRegion region(n, {sizeof(double), sizeof(double), sizeof(double), sizeof(double), sizeof(int)});
    const ZeroedPart<double> masses{region.Part<double>(0), n};
    const ZeroedPart<double> intensities{region.Part<double>(1), n};
    const ZeroedPart<double> baselines{region.Part<double>(2), n};
    const ZeroedPart<double> noises{region.Part<double>(3), n};
    const ZeroedPart<int> charges{region.Part<int>(4), n};
    double noiseRes[2] = {0.0, 0.0};
    auto fn = LibraryFunction<Row>();
    if (fn == nullptr) return nullptr;
    int result = fn(handle, scan, masses.data(), intensities.data(), baselines.data(), noises.data(),
                    charges.data(), noiseRes, maxLength);
    region.Returned(result);
    if (result < 0) return Failed(Row::cname);
    PyObject* parts[7] = {ListOf(masses, result), ListOf(intensities, result), ListOf(baselines, result),
                          ListOf(noises, result),  ListOf(charges, result),     PyFloat_FromDouble(noiseRes[0]),
                          PyFloat_FromDouble(noiseRes[1])};
    PyObject* tuple = nullptr;
    bool complete = true;
    for (PyObject* part : parts) complete = complete && part != nullptr;
    if (complete) tuple = PyTuple_Pack(7, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]);
    for (PyObject* part : parts) Py_XDECREF(part);
    return tuple;
  }
};

template <class Row>
struct FamilyChromatogram {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    int handle = 0, traceType = 0, startScan = 0, endScan = 0, maxLength = 0;
    std::string filter;
    std::vector<double> starts, ends;
    if (!ToInt(bound[0], p.names[0], handle) || !ToInt(bound[1], p.names[1], traceType) ||
        !ToText(bound[2], p.names[2], filter) || !ToList(bound[3], p.names[3], starts) ||
        !ToList(bound[4], p.names[4], ends) || !ToInt(bound[5], p.names[5], startScan) ||
        !ToInt(bound[6], p.names[6], endScan) || !ToInt(bound[7], p.names[7], maxLength))
      return nullptr;
    // The library reads as many end values as there are start values.
    if (ends.size() < starts.size()) {
      PyErr_Format(PyExc_ValueError,
                   "mass_ranges_end has %zu values but mass_ranges_start has %zu; every range needs both ends",
                   ends.size(), starts.size());
      return nullptr;
    }
    if (starts.size() > static_cast<std::size_t>(INT_MAX)) throw Fault("too many mass ranges");
    ZeroFilled<double> times(maxLength);
    ZeroFilled<double> intensities(maxLength);
    if (filter.find('\0') != std::string::npos) throw Fault("nul byte in filter");
    auto fn = LibraryFunction<Row>();
    if (fn == nullptr) return nullptr;
    int result = fn(handle, traceType, filter.c_str(), starts.data(), ends.data(), static_cast<int>(starts.size()),
                    startScan, endScan, times.data(), intensities.data(), maxLength);
    if (result < 0) return Failed(Row::cname);
    return Pair(ListOf(times, result), ListOf(intensities, result));
  }
};

template <class Row>
struct FamilyAveraged {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    int handle = 0, maxLength = 0;
    std::vector<int> scans;
    if (!ToInt(bound[0], p.names[0], handle) || !ToList(bound[1], p.names[1], scans) ||
        !ToInt(bound[2], p.names[2], maxLength))
      return nullptr;
    if (scans.size() > static_cast<std::size_t>(INT_MAX)) throw Fault("too many scan numbers");
    ZeroFilled<double> masses(maxLength);
    ZeroFilled<double> intensities(maxLength);
    auto fn = LibraryFunction<Row>();
    if (fn == nullptr) return nullptr;
    int result = fn(handle, scans.data(), static_cast<int>(scans.size()), masses.data(), intensities.data(),
                    maxLength);
    if (result < 0) return Failed(Row::cname);
    return Pair(ListOf(masses, result), ListOf(intensities, result));
  }
};

template <class Row>
struct FamilySetDylibPath {
  static PyObject* Run(const Params& p, PyObject* const* bound) {
    std::string path;
    if (!ToText(bound[0], p.names[0], path)) return nullptr;
    if (g_library.load() != nullptr) Py_RETURN_NONE;
    if (!Exists(path)) {
      PyObject* shown = PyUnicode_DecodeUTF8(path.data(), static_cast<Py_ssize_t>(path.size()), "replace");
      if (shown == nullptr) return nullptr;
      PyErr_Format(PyExc_RuntimeError, "Dylib not found at: %U", shown);
      Py_DECREF(shown);
      return nullptr;
    }
    void* handle = OpenLibrary(path);
    if (handle == nullptr) {
      RaiseLoadError("Failed to load dylib ", path);
      return nullptr;
    }
    Store(handle);
    Py_RETURN_NONE;
  }
};

// ---------------------------------------------------------------------------------------------
// The rows of the table.

enum RowIndex : int {
#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) kRow_##name,
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) kRow_##pyname,
#define VELMOR_PY_FUNCTION(family, pyname, pyparams) kRow_##pyname,
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS
#undef VELMOR_PY_FUNCTION
  kRowCount
};
static_assert(kRowCount == 187, "the module offers 187 functions");

Params g_params[kRowCount];

using NoC = int (*)();

#define VELMOR_ROW(family_, size_, ctype, cname_, pyname_, pyparams_)     \
  struct Row_##pyname_ {                                                  \
    using CType = ctype;                                                  \
    static constexpr const char* cname = cname_;                          \
    static constexpr int size = size_;                                    \
    static constexpr int index = kRow_##pyname_;                          \
    static PyObject* Body(PyObject* const* bound) {                       \
      return Family##family_<Row_##pyname_>::Run(g_params[index], bound); \
    }                                                                     \
  };

#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) \
  VELMOR_ROW(family, size, ret (*)(VELMOR_PP_TYPES(params)), #name, name, pyparams)
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) \
  VELMOR_ROW(family, size, ret (*)(VELMOR_PP_TYPES(params)), #name, pyname, pyparams)
#define VELMOR_PY_FUNCTION(family, pyname, pyparams) VELMOR_ROW(family, 0, NoC, "", pyname, pyparams)
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS
#undef VELMOR_PY_FUNCTION
#undef VELMOR_ROW

// The common entry: bind, run the body, and turn an escaping C++ failure into the fault.
template <class Row>
PyObject* Entry(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const Params& p = g_params[Row::index];
  try {
    // Every function takes a few parameters; the arguments are bound on the stack.
    PyObject* onStack[16];
    std::vector<PyObject*> onHeap;
    PyObject** bound = onStack;
    if (p.names.size() > std::size(onStack)) {
      onHeap.resize(p.names.size());
      bound = onHeap.data();
    }
    if (!Bind(p, args, nargs, kwnames, bound)) return nullptr;
    return Row::Body(bound);
  } catch (const std::exception& e) {
    RaiseFault(p.name, e.what());
  } catch (...) {
    RaiseFault(p.name, "a fault in the native code of native_pexton_py_backend");
  }
  return nullptr;
}

constexpr const char* kScanModeDoc =
    "get_scan_filter_scan_mode(handle, scan_number)\n--\n\n"
    "native_pexton_py_backend is the low-level bridge to the reader library for raw files.";

#define VELMOR_METHOD(pyname, pyparams)                                                          \
  {#pyname, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(Entry<Row_##pyname>)),   \
   METH_FASTCALL | METH_KEYWORDS,                                                                \
   std::string_view(#pyname) == "get_scan_filter_scan_mode" ? kScanModeDoc : #pyname pyparams "\n--\n\n"},
PyMethodDef g_methods[kRowCount] = {
#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) VELMOR_METHOD(name, pyparams)
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) VELMOR_METHOD(pyname, pyparams)
#define VELMOR_PY_FUNCTION(family, pyname, pyparams) VELMOR_METHOD(pyname, pyparams)
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS
#undef VELMOR_PY_FUNCTION
};
#undef VELMOR_METHOD

const char* const g_signatures[kRowCount] = {
#define VELMOR_C_FUNCTION(family, size, ret, name, params, pyparams) pyparams,
#define VELMOR_C_FUNCTION_AS(family, size, ret, name, pyname, params, pyparams) pyparams,
#define VELMOR_PY_FUNCTION(family, pyname, pyparams) pyparams,
#include "capi/NativeApiFunctions.def"
#undef VELMOR_C_FUNCTION
#undef VELMOR_C_FUNCTION_AS
#undef VELMOR_PY_FUNCTION
};

// ---------------------------------------------------------------------------------------------
// The module.

struct ModuleDefinition {
  PyModuleDef def;
  std::atomic<int64_t> interpreter{-1};
  PyObject* module = nullptr;
  std::once_flag once;
};

ModuleDefinition g_definition = {
    {PyModuleDef_HEAD_INIT, "native_pexton_py_backend", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr}};

int Register(PyObject* module) {
  PyObject* moduleName = PyModule_GetNameObject(module);
  if (moduleName == nullptr) return -1;
  int status = 0;
  for (int i = 0; i < kRowCount && status == 0; ++i) {
    g_params[i].name = g_methods[i].ml_name;
    g_params[i].names = ParseParams(g_signatures[i]);
    PyObject* function = PyCMethod_New(&g_methods[i], module, moduleName, nullptr);
    PyObject* name = function != nullptr ? PyObject_GetAttrString(function, "__name__") : nullptr;
    PyObject* all = nullptr;
    if (name != nullptr) {
      all = PyObject_GetAttrString(module, "__all__");
      if (all == nullptr && PyErr_ExceptionMatches(PyExc_AttributeError)) {
        PyErr_Clear();
        all = PyList_New(0);
        if (all != nullptr && PyObject_SetAttrString(module, "__all__", all) < 0) Py_CLEAR(all);
      }
    }
    if (all == nullptr || PyList_Append(all, name) < 0 || PyObject_SetAttr(module, name, function) < 0) {
      status = -1;
    }
    Py_XDECREF(all);
    Py_XDECREF(name);
    Py_XDECREF(function);
  }
  Py_DECREF(moduleName);
  return status;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) PyObject* PyInit_native_pexton_py_backend() {
  int64_t id = PyInterpreterState_GetID(PyInterpreterState_Get());
  if (id == -1) return nullptr;
  int64_t expected = -1;
  if (!g_definition.interpreter.compare_exchange_strong(expected, id) && expected != id) {
    PyErr_SetString(PyExc_ImportError,
                    "native_pexton_py_backend does not support sub-interpreters: it is already "
                    "loaded in another interpreter of this process");
    return nullptr;
  }
  if (g_definition.module == nullptr) {
    // A failed attempt leaves the cell empty, so that a later import tries again.
    bool failed = false;
    try {
      std::call_once(g_definition.once, [&] {
        PyObject* module = PyModule_Create2(&g_definition.def, 1013);
        if (module == nullptr) {
          failed = true;
          throw std::runtime_error("module creation failed");
        }
#ifdef Py_GIL_DISABLED
        if (PyUnstable_Module_SetGIL(module, Py_MOD_GIL_USED) < 0) {
          Py_DECREF(module);
          failed = true;
          throw std::runtime_error("module creation failed");
        }
#endif
        if (Register(module) < 0) {
          Py_DECREF(module);
          failed = true;
          throw std::runtime_error("module registration failed");
        }
        g_definition.module = module;
      });
    } catch (const std::exception&) {
      if (!failed) PyErr_SetString(PyExc_ImportError, "native_pexton_py_backend could not be initialised");
      return nullptr;
    }
  }
  Py_INCREF(g_definition.module);
  return g_definition.module;
}
