#pragma once
// The library's exception hierarchy. Every exception carries its exact message (what()),
// a 32-bit result code and an optional inner exception, so that error lines and the error
// accumulator can report the full chain.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace VelmorPexton::Corvane::Data {

class Exception : public std::exception {
 public:
  Exception();
  explicit Exception(std::string message);
  Exception(std::string message, std::exception_ptr inner);
  ~Exception() override;

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  // Non-zero result code identifying the kind of failure.
  std::int32_t HResult() const noexcept { return hresult_; }
  void SetHResult(std::int32_t code) noexcept { hresult_ = code; }
  const std::exception_ptr& InnerException() const noexcept { return inner_; }
  // Full type name, used by diagnostics ("Exception type: ...").
  virtual const char* TypeName() const noexcept { return "System.Exception"; }

 protected:
  Exception(std::string message, std::int32_t hresult, std::exception_ptr inner);

 private:
  std::string message_;
  std::int32_t hresult_;
  std::exception_ptr inner_;
};

class SystemException : public Exception {
 public:
  using Exception::Exception;
  const char* TypeName() const noexcept override { return "System.SystemException"; }
};

class ArgumentException : public Exception {
 public:
  ArgumentException();
  explicit ArgumentException(std::string message);
  ArgumentException(std::string message, std::string paramName);
  ArgumentException(std::string message, std::exception_ptr inner);
  ArgumentException(std::string message, std::string paramName, std::exception_ptr inner);
  const std::string& ParamName() const noexcept { return paramName_; }
  const char* TypeName() const noexcept override { return "System.ArgumentException"; }

 private:
  std::string paramName_;
};

class ArgumentNullException : public ArgumentException {
 public:
  ArgumentNullException();
  // The parameter name, with the standard message "Value cannot be null.".
  explicit ArgumentNullException(std::string paramName);
  ArgumentNullException(std::string paramName, std::string message);
  const char* TypeName() const noexcept override { return "System.ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException();
  // The parameter name, with the standard message
  // "Specified argument was out of the range of valid values.".
  explicit ArgumentOutOfRangeException(std::string paramName);
  ArgumentOutOfRangeException(std::string paramName, std::string message);
  const char* TypeName() const noexcept override { return "System.ArgumentOutOfRangeException"; }
};

#define VELMOR_DECLARE_EXCEPTION(Name, Base, FullName)                         \
  class Name : public Base {                                                  \
   public:                                                                    \
    Name();                                                                   \
    explicit Name(std::string message);                                       \
    Name(std::string message, std::exception_ptr inner);                      \
    const char* TypeName() const noexcept override { return FullName; }       \
  };

VELMOR_DECLARE_EXCEPTION(ApplicationException, Exception, "System.ApplicationException")
VELMOR_DECLARE_EXCEPTION(InvalidOperationException, Exception, "System.InvalidOperationException")
VELMOR_DECLARE_EXCEPTION(ObjectDisposedException, InvalidOperationException, "System.ObjectDisposedException")
VELMOR_DECLARE_EXCEPTION(NotImplementedException, Exception, "System.NotImplementedException")
VELMOR_DECLARE_EXCEPTION(NotSupportedException, Exception, "System.NotSupportedException")
VELMOR_DECLARE_EXCEPTION(FormatException, Exception, "System.FormatException")
VELMOR_DECLARE_EXCEPTION(IndexOutOfRangeException, Exception, "System.IndexOutOfRangeException")
VELMOR_DECLARE_EXCEPTION(OverflowException, Exception, "System.OverflowException")
VELMOR_DECLARE_EXCEPTION(InvalidCastException, Exception, "System.InvalidCastException")
// A function called through a name binding failed; the inner failure is the function's own.
VELMOR_DECLARE_EXCEPTION(TargetInvocationException, Exception, "System.Reflection.TargetInvocationException")
VELMOR_DECLARE_EXCEPTION(TimeoutException, Exception, "System.TimeoutException")
VELMOR_DECLARE_EXCEPTION(IOException, Exception, "System.IO.IOException")
VELMOR_DECLARE_EXCEPTION(EndOfStreamException, IOException, "System.IO.EndOfStreamException")
VELMOR_DECLARE_EXCEPTION(FileNotFoundException, IOException, "System.IO.FileNotFoundException")
VELMOR_DECLARE_EXCEPTION(UnauthorizedAccessException, Exception, "System.UnauthorizedAccessException")
// Named cross-process mutexes: the previous holder died holding it (the waiter now holds it),
// the name belongs to something that is not a mutex, a release by a thread that does not
// hold it.
VELMOR_DECLARE_EXCEPTION(AbandonedMutexException, Exception, "System.Threading.AbandonedMutexException")
VELMOR_DECLARE_EXCEPTION(WaitHandleCannotBeOpenedException, Exception,
                         "System.Threading.WaitHandleCannotBeOpenedException")
VELMOR_DECLARE_EXCEPTION(SynchronizationLockException, Exception, "System.Threading.SynchronizationLockException")
VELMOR_DECLARE_EXCEPTION(KeyNotFoundException, Exception, "System.Collections.Generic.KeyNotFoundException")

// Called inside a handler that turns a failure into an empty result: lets the failures of the
// process's resources (memory, mappings, threads) go on to the caller, so that they are
// reported instead of reading as missing data.
void RethrowResourceFailure();

}  // namespace VelmorPexton::Corvane::Data
