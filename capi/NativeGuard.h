#pragma once
// The frame of every C function: find the handle's state and hold it for the whole call,
// answer an unknown handle, run the body, and turn whatever it throws (allocation failures
// included) into the function's line and fallback. Nothing leaves a C function by exception.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "capi/FileState.h"
#include "capi/NativeApiTable.h"
#include "capi/NativeLines.h"
#include "capi/TextCopy.h"
#include "container/io/MappedFileFaults.h"
#include "data/events/IScanEvent.h"
#include "data/events/IScanFilter.h"

namespace VelmorPexton::Corvane::Mirevo::NativeGuard {

// The reader of a state; fails with "No open raw file." for a file that got no reader.
Data::Interfaces::IRawDataPlus& Raw(FileState& state);
// Fails with the null-reference failure for a missing object.
template <class T>
T& Require(const std::shared_ptr<T>& object) {
  if (!object) throw NullReferenceException();
  return *object;
}
// The event that a scan-number argument names: a scan for n > 0; for n <= 0 entry
// (k / 10000, k % 10000) of the device's scan-event table with k = -n - 1.
std::shared_ptr<Data::Interfaces::IScanEvent> ResolveScanEvent(Data::Interfaces::IRawDataPlus& raw,
                                                               std::int32_t scanNumber);

// The filter's text; none gives the empty text, and a filter that cannot format itself is
// reported on standard output and named "FILTER_ERROR". `formatted`, when given, says whether
// the filter gave its text.
std::string SafeGetFilterString(const std::shared_ptr<Data::Interfaces::IScanFilter>& filter,
                                bool* formatted = nullptr);

// How a function reports a failure.
struct ErrorLine {  // "[prefix]Exception in <head>: <message>"
  std::string_view head;
  void operator()(const std::exception_ptr& e) const noexcept { NativeLines::Exception(head, e); }
};
struct ErrorLineFull {  // "[prefix]<head>: <full description>"
  std::string_view head;
  std::string_view origin;
  void operator()(const std::exception_ptr& e) const noexcept {
    try {
      NativeLines::Error(std::string(head) + ": " + NativeLines::FullDescription(e, origin));
    } catch (...) {
    }
  }
};
struct OutputLineFull {  // "<head>: <full description>" on standard output
  std::string_view head;
  std::string_view origin;
  void operator()(const std::exception_ptr& e) const noexcept {
    try {
      NativeLines::Output(std::string(head) + ": " + NativeLines::FullDescription(e, origin));
    } catch (...) {
    }
  }
};
struct OutputLine {  // "<head>: <message>" on standard output
  std::string_view head;
  void operator()(const std::exception_ptr& e) const noexcept {
    try {
      NativeLines::Output(std::string(head) + ": " + NativeLines::Message(e));
    } catch (...) {
    }
  }
};

// badHandleName null: an unknown handle answers without a line.
template <class R, class Report, class Body>
R Call(std::int32_t handle, const char* badHandleName, R badHandleResult, R failureResult, Report report,
       Body&& body) noexcept {
  std::optional<NativeApi::Held> held;
  try {
    held.emplace(handle);
  } catch (...) {
    report(std::current_exception());
    return failureResult;
  }
  FileState* const state = held->get();
  if (state == nullptr) {
    if (badHandleName != nullptr) NativeLines::BadHandle(badHandleName);
    return badHandleResult;
  }
  try {
    // A file that another process cut short fails this call and every later one, also when
    // the lost bytes read as zeros without a failure of their own.
    const std::uint64_t faults = Readers::MappedFileFaults::FaultCount();
    if (faults != 0) state->RequireWholeFile(0);
    try {
      R result = body(*state);
      state->RequireWholeFile(faults);
      return result;
    } catch (...) {
      state->RequireWholeFile(faults);
      throw;
    }
  } catch (...) {
    report(std::current_exception());
    return failureResult;
  }
}

// The functions without a failure line of their own: the plain line and the unknown-handle
// result.
template <class R, class Body>
R Plain(std::int32_t handle, const char* name, R fallback, Body&& body) noexcept {
  return Call<R>(handle, name, fallback, fallback, ErrorLine{name}, std::forward<Body>(body));
}

// An enumeration's integer value, as the C functions return it.
template <class E>
constexpr int Code(E value) noexcept {
  return static_cast<int>(value);
}

// A value of the event that a scan-number argument names; a missing event fails with the
// null-reference failure.
template <class R, class Read>
R EventValue(std::int32_t handle, const char* badHandleName, R badHandleResult, std::string_view head,
             R failureResult, std::int32_t scanNumber, Read&& read) noexcept {
  return Call<R>(handle, badHandleName, badHandleResult, failureResult, ErrorLine{head}, [&](FileState& s) -> R {
    return read(static_cast<const Data::Interfaces::IScanEvent&>(Require(ResolveScanEvent(Raw(s), scanNumber))));
  });
}

}  // namespace VelmorPexton::Corvane::Mirevo::NativeGuard
