/*
 * Supports raw-file writers in three ways: it runs their work under a mutex with failures gathered
 * in a DeviceErrors, turns values into little-endian bytes, and picks or releases files on disk.
 * The guarded runners turn an exception into an error entry and a default result, whereas the
 * conversion, stream and naming helpers throw, so they suit being called inside guarded work. Text
 * and integers reach a stream through one checked write. The class keeps no state between calls
 * apart from a constant default sleeper; counts and errors live in the objects passed in.
 */
#include "container/io/WriterHelper.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/TempFileHelper.h"
#include "container/shared/BufferInfo.h"
#include "platform/Culture.h"
#include "platform/LocalDateTime.h"
#include "platform/TextEncoding.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

namespace LE = FileIoStructs::LittleEndian;

void WriterHelper::RecordException(const std::exception& error, DeviceErrors& errors) {
  errors.UpdateError(Utilities::ToMessageAndCompleteStacktrace(error), Utilities::ExceptionResultCode(error));
}

// Something thrown that is no std::exception offers neither text nor code, so a fixed message and
// -1 stand in.
void WriterHelper::RecordUnknownException(DeviceErrors& errors) {
  errors.UpdateError(std::string("An unknown failure stopped the work."), -1);
}

// Runs after the catch blocks of the mutex-creating CritSec, so success and failure both pass
// through it. It must not throw, or the result already computed would be lost. The caller's
// pointer is empty afterwards.
void WriterHelper::ReleaseHeld(Utilities::Mutex& mutex) noexcept {
  if (!mutex) return;
  try {
    if (mutex->IsHeldByCurrentThread()) mutex->Release();
    mutex->Close();
  } catch (...) {
    // The kernel releases the lock with its file in any case.
  }
  mutex.reset();
}

// Unlike the form that takes a name, this one neither creates nor closes the mutex: it stays
// usable by the caller for the next call.
bool WriterHelper::CritSec(const std::function<bool(DeviceErrors&)>& method, DeviceErrors& errors,
                           const Utilities::Mutex& mutex) {
  bool held = false;
  bool result = false;
  bool failed = false;
  try {
    if (mutex) {
      // Any outcome other than TimedOut counts as obtained.
      held = mutex->Wait(std::chrono::milliseconds(5000)) != Platform::MutexWaitResult::TimedOut;
    }
    if (held) {
      result = method(errors);
    }
  } catch (const std::exception& error) {
    RecordException(error, errors);
    failed = true;
    result = false;
  } catch (...) {
    RecordUnknownException(errors);
    failed = true;
    result = false;
  }
  // An earlier entry in `errors` must not hide why this work did not run.
  if (!held && !failed) {
    // Reached for an absent mutex or a wait that ran out. If Wait itself threw, the entry made in
    // the catch block stands instead.
    errors.UpdateError(std::string("Cannot get the mutex in time."), -1);
  }
  if (held) {
    try {
      // `method` may have released the mutex already, hence the ownership check. A failure to
      // release is swallowed so that the result of `method` still reaches the caller.
      if (mutex->IsHeldByCurrentThread()) mutex->Release();
    } catch (...) {
    }
  }
  return result;
}

// Takes no mutex: for work that needs no exclusion or already runs under one. Entries that
// `method` adds itself stay in `error`, whatever it returns.
bool WriterHelper::TryCatch(const std::function<bool(DeviceErrors&)>& method, DeviceErrors& error) {
  try {
    return method(error);
  } catch (const std::exception& failure) {
    error.UpdateError(failure);
  } catch (...) {
    RecordUnknownException(error);
  }
  return false;
}

void WriterHelper::ThrowBlockTooSmall(std::int32_t size, std::size_t needed) {
  throw Data::ArgumentOutOfRangeException(
      "size", fmt::format("A block of {} bytes cannot hold a record of {} bytes.", size, needed));
}

// A stream reports failure by its state unless told to throw, so the state is tested after the
// write. A stream that had already failed throws here too. Success does not mean flushed.
void WriterHelper::WriteBytes(std::ostream& writer, std::span<const std::uint8_t> bytes) {
  writer.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!writer) {
    throw Data::IOException("Cannot write to the stream.");
  }
}

void WriterHelper::WriteInt(std::ostream& writer, std::int32_t value) {
  std::uint8_t bytes[4];
  LE::Store(bytes, value);
  WriteBytes(writer, bytes);
}

// Wide "AB" becomes 8 bytes, 02 00 00 00 41 00 42 00; narrow it takes 6, with the same count of 2.
void WriterHelper::StringWrite(std::ostream& writer, std::string_view text, bool isWideChar) {
  if (Platform::IsBlank(text)) {
    WriteInt(writer, 0);
    return;
  }
  const std::u16string units = Platform::Utf8ToUtf16(text);
  // The count and the text go out as one write, so that a failure leaves no count behind.
  std::vector<std::uint8_t> bytes(4 + units.size() * (isWideChar ? 2 : 1));
  LE::Store(bytes.data(), static_cast<std::int32_t>(units.size()));
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (isWideChar) {
      LE::Store(bytes.data() + 4 + 2 * i, static_cast<std::uint16_t>(units[i]));
    } else {
      bytes[4 + i] = units[i] < 0x80 ? static_cast<std::uint8_t>(units[i]) : static_cast<std::uint8_t>('?');
    }
  }
  WriteBytes(writer, bytes);
}

std::vector<std::int32_t> WriterHelper::ToIntArray(const std::vector<double>* values) {
  if (values == nullptr) throw Data::ArgumentException("Null argumentDouble array to Int array");
  std::vector<std::int32_t> out;
  out.reserve(values->size());
  for (const double v : *values) {
    // Truncating before the range test lets 2147483647.9 pass as 2147483647. NaN fails both
    // comparisons, and the cast runs only for values that fit, since converting any other double
    // to an integer is undefined in C++.
    const double t = std::trunc(v);
    const bool fits = t >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
                      t <= static_cast<double>(std::numeric_limits<std::int32_t>::max());
    out.push_back(fits ? static_cast<std::int32_t>(t) : std::numeric_limits<std::int32_t>::min());
  }
  return out;
}

std::vector<std::uint8_t> WriterHelper::ToByteArray(const std::vector<std::int32_t>* values) {
  if (values == nullptr) throw Data::ArgumentException("Null argumentInteger array to byte array");
  std::vector<std::uint8_t> out(values->size() * 4);
  // Element i starts at byte 4 * i, so three values fill 12 bytes and an empty array gives an
  // empty block.
  for (std::size_t i = 0; i < values->size(); ++i) LE::Store(out.data() + 4 * i, (*values)[i]);
  return out;
}

std::vector<std::uint8_t> WriterHelper::ToByteArray(const std::vector<double>* values) {
  if (values == nullptr) throw Data::ArgumentException("Null argumentDouble array to byte array");
  std::vector<std::uint8_t> out(values->size() * 8);
  for (std::size_t i = 0; i < values->size(); ++i) LE::Store(out.data() + 8 * i, (*values)[i]);
  return out;
}

// Hands back the pointer it was given, null included, so the call can wrap an expression that
// yields a block.
std::shared_ptr<BufferInfo> WriterHelper::UpdateErrors(const std::shared_ptr<BufferInfo>& bufferInfo,
                                                       DeviceErrors& errors) {
  if (!bufferInfo) return nullptr;
  if (bufferInfo->HasError()) errors.UpdateError(bufferInfo->ErrorMessage(), bufferInfo->ErrorCode());
  return bufferInfo;
}

void WriterHelper::DisposeBufferInfo(const std::shared_ptr<BufferInfo>& bufferInfo) {
  if (bufferInfo) bufferInfo->Dispose();
}

const WriterHelper::Sleeper& WriterHelper::DefaultSleep() {
  // Built on first use and kept until the program ends, so the reference used as a default
  // argument stays valid.
  static const Sleeper sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
  return sleep;
}

std::string WriterHelper::GetTimeStampFileName(const std::string& filePath, const Sleeper& sleep) {
  namespace fs = std::filesystem;
  const fs::path path(filePath);
  const std::string folder = path.parent_path().string();
  const std::string stem = path.stem().string();
  const std::string extension = path.extension().string();
  // Tested before the disk is consulted: a bare "run.raw" is refused for lack of a folder even if
  // it exists, and "/data/.raw" because a leading dot starts the name, not an extension.
  if (folder.empty() || stem.empty() || extension.empty()) {
    throw Data::FileNotFoundException(fmt::format("The file or path can not be found for file: {0}", filePath));
  }
  std::string current = filePath;
  std::error_code error;
  while (fs::exists(current, error)) {
    // The stamp resolves whole seconds, so without the pause the next round could build the same
    // taken name again.
    sleep(std::chrono::milliseconds(1000));
    const Platform::LocalDateTime now = Platform::LocalNow();
    const std::string stamp = fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}", now.Year, now.Month, now.Day, now.Hour,
                                          now.Minute, now.Second);
    // Built from the original stem each round, so stamps do not pile up. The fields are
    // zero-padded, month 3 giving 03, which keeps the stamp at 14 digits.
    current = (fs::path(folder) / fmt::format("{0}_{1}{2}", stem, stamp, extension)).string();
  }
  return current;
}

std::shared_ptr<BufferInfo> WriterHelper::DeleteTempFileOnlyIfNoReference(const std::shared_ptr<BufferInfo>& bufferInfo,
                                                                          const std::string& tempFileName,
                                                                          bool deletePermitted) {
  if (bufferInfo) {
    // This party's own count must go before the test, or it would keep the file alive itself. Call
    // this once per party, as each call drops a count.
    bufferInfo->DecrementReferenceCount();
    if (bufferInfo->HasReference()) return bufferInfo;
  }
  // DeleteTempFile checks folder, name and extension itself and leaves other files alone.
  if (deletePermitted) TempFileHelper::DeleteTempFile(tempFileName, ".tmp");
  return bufferInfo;
}

bool WriterHelper::IsWrittenGenericHeaderDone(const std::vector<std::int32_t>* writtenFlags) {
  // Without this test an empty list would fall through the loop and count as done.
  if (writtenFlags == nullptr || writtenFlags->empty()) return false;
  for (const std::int32_t flag : *writtenFlags) {
    if (flag == 0) return false;
  }
  return true;
}

bool WriterHelper::HasNoScan(const Data::Interfaces::ISegmentedScanAccess* segmentedScan) {
  if (segmentedScan == nullptr || segmentedScan->SegmentCount() <= 0) return true;
  // Summed in 64 bits: two lengths of 2000000000 would overflow an int32.
  std::int64_t total = 0;
  try {
    for (const std::int32_t length : segmentedScan->SegmentLengths()) total += length;
  } catch (const Data::ArgumentNullException&) {
    return true;  // segments without a size table hold no points
  }
  return total <= 0;
}

void WriterHelper::ValidateName(std::string_view name, const std::string& message) {
  if (Platform::IsBlank(name)) throw Data::ArgumentNullException("name", message);
}

std::string WriterHelper::ValidInstrumentMethodFileExtension(std::string_view fileName) {
  const std::string upper = Platform::Culture::ToUpperInvariant(fileName);
  // The size test keeps the unsigned subtraction from wrapping on short names. Only the comparison
  // uses the upper-case copy: "run.Meth" is returned unchanged, while "run.raw" becomes
  // "run.raw.meth".
  if (upper.size() >= 5 && upper.compare(upper.size() - 5, 5, ".METH") == 0) return std::string(fileName);
  return std::string(fileName) + ".meth";
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
