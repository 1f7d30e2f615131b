#pragma once
// The lines the C functions write, and the texts they make of a failure.
#include <exception>
#include <string>
#include <string_view>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo {

// A member of a missing object was needed: a missing scan event, reaction, filter or record.
class NullReferenceException : public Data::Exception {
 public:
  NullReferenceException();
  const char* TypeName() const noexcept override { return "System.NullReferenceException"; }
};

namespace NativeLines {

inline constexpr std::string_view kPrefix = "[native-pexton-py] ";

// One whole line to standard error: the prefix, the text and a newline, in one write.
void Error(std::string_view text) noexcept;
// One whole line to standard output, without the prefix, flushed at once.
void Output(std::string_view text) noexcept;
// "[native-pexton-py] Error in <name>: RawFile handle is invalid or null."
void BadHandle(std::string_view name) noexcept;
// "[native-pexton-py] Exception in <head>: <message>", head holding the name and any middle.
void Exception(std::string_view head, const std::exception_ptr& failure) noexcept;

// The failure's message.
std::string Message(const std::exception_ptr& failure);
// The failure's kind, message and origin (the C function it ended), with its inner failures.
std::string FullDescription(const std::exception_ptr& failure, std::string_view origin);
// True for the null-reference kind of failure.
bool IsNullReference(const std::exception_ptr& failure) noexcept;

}  // namespace NativeLines
}  // namespace VelmorPexton::Corvane::Mirevo
