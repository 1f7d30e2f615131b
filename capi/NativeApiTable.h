#pragma once
// The table of open files behind the C functions: integer handles to shared file states.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "capi/FileState.h"
#include "data/reader/IRawDataPlus.h"

namespace VelmorPexton::Corvane::Mirevo {

class NativeApi {
 public:
  // Makes the reader of a path (memory-mapped). A blank path fails with the loader's
  // "File path is empty or null!"; a file that cannot be read gives a reader that reports
  // it. A null reader fails the open (-1, no line).
  using ReaderFactory = std::function<std::shared_ptr<Data::Interfaces::IRawDataPlus>(const std::string& path)>;

  NativeApi() = delete;

  // Opens a file and gives its new handle; -1 when opening fails. Failures other than a
  // missing path are reported on standard error.
  static std::int32_t Open(const char* path);
  // The state of an open handle; null for an unknown or closed one. The caller holds the
  // state for the duration of its call.
  static std::shared_ptr<FileState> Find(std::int32_t handle);
  // Removes the handle; true when it was open. A call still running on it keeps its state
  // until it returns; the last of them lets the state go.
  static bool Close(std::int32_t handle);

  // The state of an open handle, held for one call. A thread that calls on the same handle
  // again holds it without taking the table's lock or touching the state's reference count:
  // it announces the state in a slot of its own and checks that no handle was closed since it
  // last looked; a close that finds a state announced leaves it to that call to let it go.
  class Held {
   public:
    explicit Held(std::int32_t handle);
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    FileState* get() const noexcept { return state_; }
    explicit operator bool() const noexcept { return state_ != nullptr; }
    FileState& operator*() const noexcept { return *state_; }

   private:
    FileState* state_ = nullptr;
    // Set when the state is held through the table's reference (a first call, a nested one).
    std::shared_ptr<FileState> owned_;
    bool announced_ = false;
  };

  // The factory that Open uses; tests install their own. An empty factory restores the
  // default. Returns the factory it replaced.
  static ReaderFactory SetReaderFactory(ReaderFactory factory);
  static std::shared_ptr<Data::Interfaces::IRawDataPlus> DefaultReader(const std::string& path);
};

}  // namespace VelmorPexton::Corvane::Mirevo
