/*
 * Turns failures into short texts and writes them as lines to the process's standard streams.
 * Describe rethrows a stored failure to learn its kind; Message and FullDescription build on it,
 * and Exception sends the result through Error to WriteWhole. The writers are noexcept: when
 * building a text fails, BadHandle and Exception drop the line rather than let a second failure
 * out.
 */
#include "capi/NativeLines.h"

#include <cstdio>
#include <cstring>
#include <new>

#include <fmt/format.h>

namespace VelmorPexton::Corvane::Mirevo {

NullReferenceException::NullReferenceException()
    : Data::Exception("Object reference not set to an instance of an object.") {}

namespace NativeLines {
namespace {

void WriteWhole(std::FILE* stream, std::string_view prefix, std::string_view text) noexcept {
  try {
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stream);
  } catch (...) {
    // No memory for the line: write it in pieces under the stream's lock.
    flockfile(stream);
    std::fwrite(prefix.data(), 1, prefix.size(), stream);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    funlockfile(stream);
  }
  std::fflush(stream);
}

struct Described {
  std::string type;
  std::string message;
  std::exception_ptr inner;
};

// The failure must not be null, since rethrowing a null pointer is undefined; both callers test
// for that first. The handlers run from special to general: std::bad_alloc derives from
// std::exception and would lose its own type text if the order were swapped.
Described Describe(const std::exception_ptr& failure) {
  Described d;
  try {
    std::rethrow_exception(failure);
  } catch (const Data::Exception& e) {
    d = {e.TypeName(), e.Message(), e.InnerException()};
  } catch (const std::bad_alloc&) {
    d = {"System.OutOfMemoryException", "Insufficient memory to continue the execution of the program.", nullptr};
  } catch (const std::exception& e) {
    d = {"System.Exception", e.what(), nullptr};
  } catch (...) {
    d = {"System.Exception", "An unknown failure occurred.", nullptr};
  }
  return d;
}

}  // namespace

void Error(std::string_view text) noexcept { WriteWhole(stderr, kPrefix, text); }

void Output(std::string_view text) noexcept { WriteWhole(stdout, {}, text); }

void BadHandle(std::string_view name) noexcept {
  try {
    Error(fmt::format("Error in {}: RawFile handle is invalid or null.", name));
  } catch (...) {
  }
}

void Exception(std::string_view head, const std::exception_ptr& failure) noexcept {
  try {
    Error(fmt::format("Exception in {}: {}", head, Message(failure)));
  } catch (...) {
  }
}

std::string Message(const std::exception_ptr& failure) {
  if (!failure) return std::string();
  return Describe(failure).message;
}

std::string FullDescription(const std::exception_ptr& failure, std::string_view origin) {
  if (!failure) return std::string();
  Described d = Describe(failure);
  std::string text = fmt::format("{}: {}", d.type, d.message);
  // Inner failures follow their outer one, as far as they go.
  for (int depth = 0; d.inner && depth < 16; ++depth) {
    // With the limit of 16, the text holds at most 17 descriptions, the outer one included, so a
    // very long chain still ends.
    d = Describe(d.inner);
    text += fmt::format(" ---> {}: {}", d.type, d.message);
  }
  text += fmt::format(" (in {})", origin);
  return text;
}

bool IsNullReference(const std::exception_ptr& failure) noexcept {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const Data::Exception& e) {
    // Compares the characters, not the pointers, so a Data::Exception that reports this type name
    // counts whatever its class.
    return std::strcmp(e.TypeName(), "System.NullReferenceException") == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace NativeLines
}  // namespace VelmorPexton::Corvane::Mirevo
