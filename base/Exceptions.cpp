/*
 * Builds the exception objects of the library and sorts caught failures into those that must
 * travel on and those a caller may absorb. Construction runs through one protected Exception
 * constructor that stores message, result code and inner exception. The argument exceptions are
 * written out by hand because they also carry a parameter name, while the remaining types come
 * from a macro. A derived type lets its base store a code first and then overwrites it, so the
 * most derived constructor decides what HResult() returns. RethrowResourceFailure stands apart
 * from this: it works on whatever exception is currently being handled.
 */
#include "base/Exceptions.h"

#include <new>
#include <system_error>
#include <utility>

namespace VelmorPexton::Corvane::Data {
namespace {
// Result codes of the general runtime failures (as the peers of this library know them).
constexpr std::int32_t kGeneralCode = static_cast<std::int32_t>(0x80131500);
// Each literal here exceeds the int32 maximum, hence the cast; the result is the negative value
// with the same bits. For example, 0x80070057 is 2147942487 unsigned and becomes 2147942487 -
// 4294967296 = -2147024809.
constexpr std::int32_t kArgumentCode = static_cast<std::int32_t>(0x80070057);
constexpr std::int32_t kPointerCode = static_cast<std::int32_t>(0x80004003);
constexpr std::int32_t kOutOfRangeCode = static_cast<std::int32_t>(0x80131502);
constexpr std::int32_t kApplicationCode = static_cast<std::int32_t>(0x80131600);
constexpr std::int32_t kInvalidOperationCode = static_cast<std::int32_t>(0x80131509);
constexpr std::int32_t kNotImplementedCode = static_cast<std::int32_t>(0x80004001);
constexpr std::int32_t kNotSupportedCode = static_cast<std::int32_t>(0x80131515);
constexpr std::int32_t kFormatCode = static_cast<std::int32_t>(0x80131537);
constexpr std::int32_t kIndexCode = static_cast<std::int32_t>(0x80131508);
constexpr std::int32_t kOverflowCode = static_cast<std::int32_t>(0x80131516);
constexpr std::int32_t kInvalidCastCode = static_cast<std::int32_t>(0x80004002);
constexpr std::int32_t kTargetInvocationCode = static_cast<std::int32_t>(0x80131604);
constexpr std::int32_t kTimeoutCode = static_cast<std::int32_t>(0x80131505);
constexpr std::int32_t kIoCode = static_cast<std::int32_t>(0x80131620);
constexpr std::int32_t kEndOfStreamCode = static_cast<std::int32_t>(0x80070026);
constexpr std::int32_t kFileNotFoundCode = static_cast<std::int32_t>(0x80070002);
constexpr std::int32_t kAccessCode = static_cast<std::int32_t>(0x80070005);
constexpr std::int32_t kKeyNotFoundCode = static_cast<std::int32_t>(0x80131577);
constexpr std::int32_t kDisposedCode = static_cast<std::int32_t>(0x80131622);
constexpr std::int32_t kAbandonedMutexCode = static_cast<std::int32_t>(0x8013152D);
constexpr std::int32_t kWaitHandleCode = static_cast<std::int32_t>(0x80131520);
constexpr std::int32_t kSynchronizationLockCode = static_cast<std::int32_t>(0x80131518);
}  // namespace

// Delegates in steps: the default text goes to the message constructor, which adds kGeneralCode
// and a null inner exception.
Exception::Exception() : Exception("Exception of type 'System.Exception' was thrown.") {}
Exception::Exception(std::string message) : Exception(std::move(message), kGeneralCode, nullptr) {}
Exception::Exception(std::string message, std::exception_ptr inner)
    : Exception(std::move(message), kGeneralCode, std::move(inner)) {}
// Callers outside the hierarchy cannot reach this overload because it is protected; they change a
// code afterwards through SetHResult.
Exception::Exception(std::string message, std::int32_t hresult, std::exception_ptr inner)
    : message_(std::move(message)), hresult_(hresult), inner_(std::move(inner)) {}
// Defined here rather than in the header: as the only virtual member that is not inline, it lets
// ABIs with a key-function rule emit the class's vtable in this one translation unit.
Exception::~Exception() = default;

ArgumentException::ArgumentException() : ArgumentException("Value does not fall within the expected range.") {}
// paramName_ stays empty here, so an empty ParamName() means that no parameter was named.
ArgumentException::ArgumentException(std::string message)
    : Exception(std::move(message), kArgumentCode, nullptr) {}
ArgumentException::ArgumentException(std::string message, std::string paramName)
    : Exception(std::move(message), kArgumentCode, nullptr), paramName_(std::move(paramName)) {}
ArgumentException::ArgumentException(std::string message, std::exception_ptr inner)
    : Exception(std::move(message), kArgumentCode, std::move(inner)) {}
ArgumentException::ArgumentException(std::string message, std::string paramName, std::exception_ptr inner)
    : Exception(std::move(message), kArgumentCode, std::move(inner)), paramName_(std::move(paramName)) {}

ArgumentNullException::ArgumentNullException() : ArgumentException("Value cannot be null.") {
  // The base constructor has already stored kArgumentCode; this body runs after it, so the more
  // specific code wins. Without the call the object would report the base's code.
  SetHResult(kPointerCode);
}
// A single string is the parameter name here, whereas for ArgumentException it is the message.
ArgumentNullException::ArgumentNullException(std::string paramName)
    : ArgumentException("Value cannot be null.", std::move(paramName)) {
  SetHResult(kPointerCode);
}
// Takes the name first and the message second, the reverse of ArgumentException, so the two are
// swapped on the way to the base. Both are strings, so the compiler would accept a mix-up.
ArgumentNullException::ArgumentNullException(std::string paramName, std::string message)
    : ArgumentException(std::move(message), std::move(paramName)) {
  SetHResult(kPointerCode);
}

ArgumentOutOfRangeException::ArgumentOutOfRangeException()
    : ArgumentException("Specified argument was out of the range of valid values.") {
  SetHResult(kOutOfRangeCode);
}
// As with ArgumentNullException, a lone string names the parameter and the message is the standard
// one.
ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName)
    : ArgumentException("Specified argument was out of the range of valid values.", std::move(paramName)) {
  SetHResult(kOutOfRangeCode);
}
ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string paramName, std::string message)
    : ArgumentException(std::move(message), std::move(paramName)) {
  SetHResult(kOutOfRangeCode);
}

// Defines the three constructors that VELMOR_DECLARE_EXCEPTION declares. Base must be the direct
// base given there and must accept a message alone and a message with an inner exception. Codes
// are overwritten level by level: an EndOfStreamException holds kGeneralCode, then kIoCode, and
// finally kEndOfStreamCode.
#define VELMOR_DEFINE_EXCEPTION(Name, Base, DefaultText, Code)                                   \
  Name::Name() : Name(DefaultText) {}                                                           \
  Name::Name(std::string message) : Base(std::move(message)) { SetHResult(Code); }              \
  Name::Name(std::string message, std::exception_ptr inner) : Base(std::move(message), std::move(inner)) { \
    SetHResult(Code);                                                                           \
  }

// A new type needs a line here and a matching declaration in the header. The expansion ends in a
// function body, so no semicolon follows.
VELMOR_DEFINE_EXCEPTION(ApplicationException, Exception, "Error in the application.", kApplicationCode)
VELMOR_DEFINE_EXCEPTION(InvalidOperationException, Exception,
                        "Operation is not valid due to the current state of the object.", kInvalidOperationCode)
VELMOR_DEFINE_EXCEPTION(ObjectDisposedException, InvalidOperationException,
                        "Cannot access a disposed object.", kDisposedCode)
VELMOR_DEFINE_EXCEPTION(NotImplementedException, Exception, "The method or operation is not implemented.",
                        kNotImplementedCode)
VELMOR_DEFINE_EXCEPTION(NotSupportedException, Exception, "Specified method is not supported.", kNotSupportedCode)
VELMOR_DEFINE_EXCEPTION(FormatException, Exception, "One of the identified items was in an invalid format.",
                        kFormatCode)
VELMOR_DEFINE_EXCEPTION(IndexOutOfRangeException, Exception, "Index was outside the bounds of the array.",
                        kIndexCode)
VELMOR_DEFINE_EXCEPTION(OverflowException, Exception, "Arithmetic operation resulted in an overflow.",
                        kOverflowCode)
VELMOR_DEFINE_EXCEPTION(InvalidCastException, Exception, "Specified cast is not valid.", kInvalidCastCode)
VELMOR_DEFINE_EXCEPTION(TargetInvocationException, Exception,
                        "Exception has been thrown by the target of an invocation.", kTargetInvocationCode)
VELMOR_DEFINE_EXCEPTION(TimeoutException, Exception, "The operation has timed out.", kTimeoutCode)
VELMOR_DEFINE_EXCEPTION(IOException, Exception, "I/O error occurred.", kIoCode)
VELMOR_DEFINE_EXCEPTION(EndOfStreamException, IOException, "Unable to read beyond the end of the stream.",
                        kEndOfStreamCode)
VELMOR_DEFINE_EXCEPTION(FileNotFoundException, IOException, "Unable to find the specified file.", kFileNotFoundCode)
VELMOR_DEFINE_EXCEPTION(UnauthorizedAccessException, Exception, "Attempted to perform an unauthorized operation.",
                        kAccessCode)
VELMOR_DEFINE_EXCEPTION(AbandonedMutexException, Exception, "The wait completed due to an abandoned mutex.",
                        kAbandonedMutexCode)
VELMOR_DEFINE_EXCEPTION(WaitHandleCannotBeOpenedException, Exception,
                        "No handle of the given name exists.", kWaitHandleCode)
VELMOR_DEFINE_EXCEPTION(SynchronizationLockException, Exception,
                        "Object synchronization method was called from an unsynchronized block of code.",
                        kSynchronizationLockCode)
VELMOR_DEFINE_EXCEPTION(KeyNotFoundException, Exception, "The given key was not present in the dictionary.",
                        kKeyNotFoundCode)

void RethrowResourceFailure() {
  try {
    // Rethrows the exception being handled so that the clauses below can sort it by type. With no
    // exception in flight a bare throw calls std::terminate, so this may run only inside a catch
    // block.
    throw;
  } catch (const std::bad_alloc&) {
    // Leaves the function with the original exception object, derived types included. Anything
    // that reaches the catch-all, such as this library's own IOException, is absorbed, and the
    // function returns normally so that the calling handler can go on to its empty result.
    throw;
  } catch (const std::system_error&) {
    // Threads, descriptors and mappings the system refused.
    throw;
  } catch (...) {
  }
}

}  // namespace VelmorPexton::Corvane::Data
