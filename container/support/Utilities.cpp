/*
 * Gathers stateless helpers used around raw files: names for maps, mutexes and temporary streams,
 * named-mutex acquisition, block reads from a memory reader, and text and codes for exceptions.
 * Acquiring a mutex derives its name, waits for it and, when access is denied, hands over to a
 * retry loop; the caller gets either a held mutex or null. Progress and failures go to an optional
 * DeviceErrors, and a null one just turns the logging off. The exception helpers supply the text
 * and the non-zero code that such a record needs.
 */
#include "container/support/Utilities.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <typeinfo>

#include "container/support/DeviceErrors.h"
#include "container/io/MemoryArrayReader.h"
#include "base/Exceptions.h"
#include "platform/Culture.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

using Facade::Constants::VirtualDeviceTypes;
using Platform::MutexWaitResult;
using Platform::NamedMutex;

// Both values have the top bit set, so as signed numbers they are negative: 0x8007000E becomes
// -2147024882. Neither is zero, which DeviceErrors would refuse.
constexpr std::int32_t kGeneralErrorCode = static_cast<std::int32_t>(0x80131500);
constexpr std::int32_t kOutOfMemoryCode = static_cast<std::int32_t>(0x8007000E);

void Information(DeviceErrors* errors, std::string_view text) {
  if (errors != nullptr) errors->AppendInformataion(text);
}

void Warning(DeviceErrors* errors, std::string_view text) {
  if (errors != nullptr) errors->AppendWarning(text);
}

// The library's own exceptions report their name themselves. For others the compiler's type name
// is demangled, and the raw name is used if that fails.
std::string TypeNameOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Data::Exception*>(&error)) return own->TypeName();
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : typeid(error).name();
  // __cxa_demangle allocates its result with malloc, so it is released with free, and only after
  // the name has been copied.
  std::free(demangled);
  return name;
}

// The leading line break separates the reports of a chain and also sets a report off from error
// text that it is appended to.
void AppendOne(std::string& out, const std::string& typeName, std::string_view message) {
  // No stack traces are kept with exceptions here; the section stays for its readers.
  out += "\n";
  out += "Exception type: " + typeName + "\n";
  out += "Message       : ";
  out += message;
  out += "\n";
  out += "Stacktrace:\n";
  out += "\n";
}

}  // namespace

// StructType values index this table, so the rows must keep the order of that enumeration. A row
// too many fails to compile, but a missing one silently leaves a zero size at the end.
const std::array<std::int32_t, static_cast<std::size_t>(StructType::EndOfType)>&
Utilities::StructSizeLookupInitializer() {
  static const std::array<std::int32_t, static_cast<std::size_t>(StructType::EndOfType)> sizes = {
      8,     // GenericDataItemStruct
      1856,  // RawFileInfoStruct
      7576,  // RunHeaderStruct
      1356,  // FileHeaderStruct
      64,    // SeqRowInfoStruct
      72,    // UvScanIndexStruct
      8,     // InstIdInfoStruct
      24,    // AutoSamplerConfigStruct
      80,    // AsrProfileIndexStruct
      28,    // ProfileDataPacket64
      56,    // MsReactionStruct
      24,    // MsReactionStruct1
      32,    // MsReactionStruct2
      48,    // MsReactionStruct3
      16,    // HighResSpTypeStruct
      8,     // LowResSpTypeStruct
      48,    // BufferInfoStruct
      100,   // SequenceInfo
      136,   // ScanEventInfoStruct
      88,    // ScanIndexStruct
      12,    // NoiseInfoPacketStruct
      32,    // PacketHeaderStruct
      24,    // ProfileSegmentStruct
      120,   // AuditDataStruct
      10,    // StandardAccuracyStruct
      16,    // VirtualControllerInfoStruct
  };
  return sizes;
}

const std::array<std::int32_t, static_cast<std::size_t>(StructType::EndOfType)>& Utilities::StructSizeLookup() {
  return StructSizeLookupInitializer();
}

bool Utilities::IsRunningUnderLinux() noexcept {
#if defined(__unix__) || defined(__unix) || defined(__APPLE__)
  return true;
#else
  return false;
#endif
}

bool Utilities::IsRunningUnderAlternativePlatform() noexcept { return false; }

std::string Utilities::RemoveSlashes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\\' && c != '/') out += c;
  }
  return out;
}

// Lower-cases the file name on every platform but leaves the object name as given: "/Data/Run.raw"
// with "_X" gives "datarun.raw_X".
std::string Utilities::MapName(std::string_view fileName, std::string_view mappedObjectName) {
  return RemoveSlashes(Platform::Culture::ToLowerInvariant(fileName) + std::string(mappedObjectName));
}

// Unlike MapName, this keeps the case on Unix-like systems: "/Data/Run.raw" as an embedded file
// gives "DataRun.rawEMBEDDED".
std::string Utilities::GetFileMapName(std::string_view fileName, bool embeddedFile) {
  std::string name = RemoveSlashes(CorrectNameForEnvironment(fileName));
  if (embeddedFile) name += "EMBEDDED";
  return name;
}

std::string Utilities::BuildUniqueVirtualDeviceFileMapName(VirtualDeviceTypes type, std::int32_t registeredIndex,
                                                           std::string_view fileMapName) {
  // Types without a case below keep this part. UvDevice with index 2 and the map name "run" gives
  // "run_UV_2_".
  const char* part = "_MS_{0}_";
  switch (type) {
    case VirtualDeviceTypes::MsAnalogDevice: part = "_MSA_{0}_"; break;
    case VirtualDeviceTypes::AnalogDevice: part = "_AD_{0}_"; break;
    case VirtualDeviceTypes::PdaDevice: part = "_PDA_{0}_"; break;
    case VirtualDeviceTypes::UvDevice: part = "_UV_{0}_"; break;
    default: break;
  }
  // The format text is chosen at run time, so fmt::runtime is needed to get past the compile-time
  // format check.
  return std::string(fileMapName) + fmt::format(fmt::runtime(part), registeredIndex);
}

std::string Utilities::BuildUniqueVirtualDeviceStreamTempFileName(VirtualDeviceTypes type,
                                                                  std::int32_t registeredIndex) {
  // Stays only for a type that no case names; StatusDevice has its own prefix. PdaDevice with
  // index 1 gives "PDA_1_".
  const char* prefix = "UKW_";
  switch (type) {
    case VirtualDeviceTypes::MsDevice: prefix = "MS_"; break;
    case VirtualDeviceTypes::MsAnalogDevice: prefix = "MSA_"; break;
    case VirtualDeviceTypes::AnalogDevice: prefix = "AD_"; break;
    case VirtualDeviceTypes::PdaDevice: prefix = "PDA_"; break;
    case VirtualDeviceTypes::UvDevice: prefix = "UV_"; break;
    case VirtualDeviceTypes::StatusDevice: prefix = "OTR_"; break;
    default: break;
  }
  return fmt::format("{}{}_", prefix, registeredIndex);
}

// Where names are lower-cased, spellings of a file that differ only in case lead to the same map
// or mutex name.
std::string Utilities::CorrectNameForEnvironment(std::string_view name) {
  if (IsRunningUnderLinux() || IsRunningUnderAlternativePlatform()) return std::string(name);
  return Platform::Culture::ToLowerInvariant(name);
}

std::string Utilities::CorrectNameForEnvironment(std::string_view name, bool ignorePlatformAndKeepCase) {
  return ignorePlatformAndKeepCase ? std::string(name) : CorrectNameForEnvironment(name);
}

Utilities::Mutex Utilities::CreateNoNameMutex() { return NamedMutex::CreateUnnamed(); }

// Returns a mutex that the caller holds and must release, or null. A denied access leads to
// RetryOpenMutex; other standard exceptions are recorded and end in null. Anything opened but not
// obtained is closed before returning.
Utilities::Mutex Utilities::CreateNamedMutexAndWait(std::string_view fileName, bool useGlobalNamespace,
                                                    DeviceErrors* errors, bool* abandoned, bool markHold) {
  Mutex mutex;
  bool held = false;
  // Set first, so that the caller reads a definite value on every way out.
  if (abandoned != nullptr) *abandoned = false;
  try {
    Information(errors, "Start CreateNamedMutexAndWait");
    std::string mutexName = RemoveSlashes(CorrectNameForEnvironment(fileName));
    // The prefix goes on after RemoveSlashes, which would otherwise strip the backslash that
    // belongs to it.
    if (useGlobalNamespace) mutexName = fmt::format("{0}_{1}", "Global\\CBaseIO", mutexName);
    Information(errors, "CreateNamedMutexAndWait: mutex name " + mutexName);
    try {
      mutex = NamedMutex::OpenOrCreate(mutexName);
      const MutexWaitResult result = markHold ? mutex->Wait() : mutex->WaitUnmarked();
      // An abandoned mutex counts as held, since the wait did hand over ownership.
      held = result != MutexWaitResult::TimedOut;
      if (result == MutexWaitResult::Abandoned) {
        if (abandoned != nullptr) *abandoned = true;
        // The previous holder died while holding it. The mutex is ours now; the caller decides
        // what that says of the file, so this is noted rather than recorded as an error.
        const Data::AbandonedMutexException abandonedMutex;
        Warning(errors, "CreateNamedMutexAndWait: it's okay to accept it, " + abandonedMutex.Message());
      } else if (!held && errors != nullptr && !errors->HasError()) {
        errors->UpdateError("CreateNamedMutexAndWait: Not able to obtain the mutex.", -1);
      }
    } catch (const Data::UnauthorizedAccessException& denied) {
      Warning(errors,
              "CreateNamedMutexAndWait: The named mutex exists and has access control security, but the user does "
              "not have right.");
      Warning(errors, ToMessageAndCompleteStacktrace(denied));
      mutex.reset();
      // RetryOpenMutex reports through held, so the clean-up below acts on the outcome of the
      // retry.
      mutex = RetryOpenMutex(mutexName, held, errors);
    } catch (const std::exception& error) {
      UpdateErrors(errors, ToMessageAndCompleteStacktrace(error), ExceptionResultCode(error));
    }
    if (!held && mutex) {
      mutex->Close();
      mutex.reset();
      Information(errors, "CreateNamedMutexAndWait: release mutex due to fail to grant access to mutex");
    }
    Information(errors, "End CreateNamedMutexAndWait");
  } catch (const std::exception& error) {
    // Out of memory while logging, or the like: never outward.
    try {
      // If the mutex was already obtained, it must be released before the handle is dropped, or
      // others would go on waiting for it.
      if (mutex && held) mutex->Release();
    } catch (...) {
    }
    mutex.reset();
    held = false;
    // Recording the error allocates memory and may fail too; that second failure is swallowed.
    try {
      UpdateErrors(errors, ToMessageAndCompleteStacktrace(error), ExceptionResultCode(error));
    } catch (...) {
    }
  }
  return held ? mutex : nullptr;
}

// Tries to open and obtain the mutex until it succeeds or the tries run out, pausing after each
// failure. Failures are logged as information lines, so they leave the error code as it was.
Utilities::Mutex Utilities::RetryOpenMutex(std::string_view mutexName, bool& granted, DeviceErrors* errors,
                                           std::chrono::milliseconds pause) {
  Information(errors, "Enter: RetryOpenMutex()");
  granted = false;
  // The loop tests the counter before lowering it, so there are up to 26 tries, logged as 0 to 25.
  std::int32_t counter = 25;
  Mutex mutex;
  do {
    Information(errors, fmt::format("RetryOpenMutex: num retries: {}", 25 - counter));
    try {
      mutex = NamedMutex::OpenOrCreate(mutexName);
      const MutexWaitResult result = mutex->Wait();
      granted = result != MutexWaitResult::TimedOut;
      if (result == MutexWaitResult::Abandoned) {
        const Data::AbandonedMutexException abandoned;
        Warning(errors, "RetryOpenMutex: it's okay to accept it, " + abandoned.Message());
      }
      Information(errors, granted ? "RetryOpenMutex() : We got access to mutex."
                                  : "RetryOpenMutex() : Not able to obtain the mutex.");
    } catch (const Data::UnauthorizedAccessException& denied) {
      Information(errors, ToMessageAndCompleteStacktrace(denied));
    } catch (const Data::WaitHandleCannotBeOpenedException& notOpened) {
      Information(errors, "RetryOpenMutex: It fails to open a mutex again, " + notOpened.Message());
    } catch (const std::exception& error) {
      Information(errors, ToMessageAndCompleteStacktrace(error));
    }
    // Each failed try closes its handle, so the next one starts from a fresh open.
    if (!granted && mutex) {
      mutex->Close();
      mutex.reset();
      Information(errors, "RetryOpenMutex: release mutex due to fail to grant access to mutex");
    }
    if (granted) break;
    std::this_thread::sleep_for(pause);
  } while (counter-- > 0);
  Information(errors, "Exit: RetryOpenMutex()");
  return granted ? mutex : nullptr;
}

void Utilities::ReleaseMutex(Mutex& mutex) {
  if (!mutex) return;
  mutex->Wait();
  mutex->Release();
  mutex->Close();
  // Empties the caller's handle, so a second call with it returns at once.
  mutex.reset();
}

const Utilities::Sleeper& Utilities::DefaultSleep() {
  static const Sleeper sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
  return sleep;
}

// Reads a record in the size its file revision used and fits it to the current object size. With
// 40 stored bytes and a 64-byte object, 40 are copied, 24 stay zero and startPos moves by 40.
std::optional<std::vector<std::uint8_t>> Utilities::LoadBytesFromFile(const Facade::Interfaces::IMemoryReader& viewer,
                                                                     std::int32_t fileRevision, std::int64_t& startPos,
                                                                     std::int32_t sizeOfObject,
                                                                     const FileIoStructs::MarshalledSizes& sizes) {
  const std::optional<std::int32_t> stored = sizes.SizeFor(fileRevision);
  // No size is known for this revision: nothing is read and startPos stays.
  if (!stored) return std::nullopt;
  // Bounds are checked by the reader before anything is copied.
  const std::vector<std::uint8_t> read = viewer.ReadBytes(startPos, *stored);
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::max<std::int32_t>(sizeOfObject, 0)), 0);
  // A stored layout larger than the object keeps only the object's bytes.
  std::copy_n(read.begin(), std::min(read.size(), block.size()), block.begin());
  // Moves by the stored size, not the object's, so that the next record is found. A read that
  // throws leaves the position unchanged.
  startPos += *stored;
  return block;
}

// Reads the block in one go and lets load work on that copy from offset 0. The count it returns is
// added to the original position: a start of 1000 and 48 bytes consumed give 1048, whatever the
// buffer size.
std::int64_t Utilities::LoadDataFromInternalMemoryArrayReader(
    const std::function<std::int64_t(const Facade::Interfaces::IMemoryReader&, std::int64_t)>& load,
    const Facade::Interfaces::IMemoryReader& reader, std::int64_t startPos, std::int32_t bufferSize) {
  const Readers::MemoryArrayReader block(reader.SafeReadLargeData(startPos, bufferSize));
  return startPos + load(block, 0);
}

std::int32_t Utilities::CompareDoubles(double a, double b, double tolerance) noexcept {
  const double difference = a - b;
  // The limit itself is outside the tolerance: 1.0 against 1.25 with a tolerance of 0.25 gives -1,
  // not 0.
  if (std::fabs(difference) < tolerance) return 0;
  return difference > 0 ? 1 : -1;
}

std::int32_t Utilities::MakeLong(std::int16_t lowPart, std::int16_t highPart) noexcept {
  // Going through uint16_t stops a negative low part from spreading its sign over the high half:
  // low -1 and high 1 give 0x0001FFFF, which is 131071.
  const std::uint32_t bits =
      (static_cast<std::uint32_t>(static_cast<std::uint16_t>(highPart)) << 16) | static_cast<std::uint16_t>(lowPart);
  return static_cast<std::int32_t>(bits);
}

bool Utilities::ValidateFileName(std::string_view fileName, std::string& errors) {
  errors.clear();
  if (Platform::IsBlank(fileName)) {
    errors = "File path is empty or null!";
    return false;
  }
  std::error_code ec;
  // The error_code form reports a failed look-up as false instead of throwing. A directory is
  // refused as well, with the same message as a missing file.
  if (std::filesystem::is_regular_file(std::filesystem::path(std::string(fileName)), ec)) return true;
  errors = "File doesn't exist: " + std::string(fileName);
  return false;
}

// With this constant answer, SharedMemHelper chooses the modes that are not global.
bool Utilities::IsAdministrator() noexcept { return false; }

// Writes the outer exception first and then its inner ones, from the outside in.
std::string Utilities::ToMessageAndCompleteStacktrace(const std::exception& error) {
  std::string out;
  AppendOne(out, TypeNameOf(error), error.what());
  const auto* own = dynamic_cast<const Data::Exception*>(&error);
  std::exception_ptr inner = own != nullptr ? own->InnerException() : nullptr;
  // A chain is finite, but a bound keeps a cyclic one from looping.
  for (int depth = 0; inner && depth < 64; ++depth) {
    try {
      // Rethrowing is the way to reach the object behind an exception_ptr; the handler keeps it
      // alive while inner is replaced.
      std::rethrow_exception(inner);
    } catch (const std::exception& next) {
      AppendOne(out, TypeNameOf(next), next.what());
      const auto* nextOwn = dynamic_cast<const Data::Exception*>(&next);
      inner = nextOwn != nullptr ? nextOwn->InnerException() : nullptr;
    } catch (...) {
      // An exception of a foreign type has no inner exception to ask for, so the chain ends here.
      AppendOne(out, "unknown", "");
      inner = nullptr;
    }
  }
  return out;
}

std::string Utilities::ToMessageAndCompleteStacktrace(const std::exception_ptr& error) {
  if (!error) return std::string();
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return ToMessageAndCompleteStacktrace(e);
  } catch (...) {
    std::string out;
    AppendOne(out, "unknown", "");
    return out;
  }
}

// Never returns 0: an own exception without a code gives -1, and the other two results are
// non-zero constants.
std::int32_t Utilities::ExceptionResultCode(const std::exception& error) noexcept {
  if (const auto* own = dynamic_cast<const Data::Exception*>(&error)) {
    return own->HResult() != 0 ? own->HResult() : -1;
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return kOutOfMemoryCode;
  return kGeneralErrorCode;
}

void Utilities::UpdateErrors(DeviceErrors* errors, const std::string& text, std::int32_t code) {
  // The first error wins, and ErrorCode also counts a text stored without a code. A code of 0
  // becomes -1 because UpdateError would throw on it.
  if (errors != nullptr && errors->ErrorCode() == 0) errors->UpdateError(text, code == 0 ? -1 : code);
}

}  // namespace VelmorPexton::Corvane::Mirevo
