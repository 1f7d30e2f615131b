#pragma once
// What the writers of raw files and of the shared blocks of a file in acquisition need again
// and again: work under the raw file's cross-process mutex, exceptions turned into error
// entries, records and numeric arrays as bytes, stored strings, free time-stamped names and
// the release of temporary backing files nobody refers to any more.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "container/io/PackedRecord.h"
#include "container/support/DeviceErrors.h"
#include "container/support/Utilities.h"
#include "data/spectra/ISegmentedScanAccess.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class BufferInfo;

class WriterHelper {
 public:
  using Sleeper = std::function<void(std::chrono::milliseconds)>;

  // Runs `method` while this thread holds the raw file's named mutex; the default of T when
  // the mutex is not obtained or `method` throws (the reason goes to `errors`).
  template <typename T>
  static T CritSec(const std::function<T(DeviceErrors&)>& method, DeviceErrors& errors, std::string_view mutexName,
                   bool useGlobalNamespace) {
    T result{};
    Utilities::Mutex mutex;
    try {
      mutex = Utilities::CreateNamedMutexAndWait(mutexName, useGlobalNamespace, &errors);
      if (mutex) {
        result = method(errors);
      }
    } catch (const std::exception& error) {
      RecordException(error, errors);
      result = T{};
    } catch (...) {
      RecordUnknownException(errors);
      result = T{};
    }
    ReleaseHeld(mutex);
    return result;
  }
  // Runs `method` once this thread holds `mutex` (waiting at most 5000 ms); false, with
  // "Cannot get the mutex in time." and code -1, when it is absent or the wait runs out.
  static bool CritSec(const std::function<bool(DeviceErrors&)>& method, DeviceErrors& errors,
                      const Utilities::Mutex& mutex);
  // `method`'s result; an exception becomes an error entry and gives false.
  static bool TryCatch(const std::function<bool(DeviceErrors&)>& method, DeviceErrors& error);

  // The packed bytes of a record at the start of a zero-filled block of `size` bytes, which
  // must hold the record.
  template <FileIoStructs::EncodablePackedRecord T>
  static std::vector<std::uint8_t> StructToByteArray(const T& objStruct, std::int32_t size) {
    if (size < 0 || static_cast<std::size_t>(size) < T::kSize) {
      ThrowBlockTooSmall(size, T::kSize);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
    objStruct.Encode(bytes.data());
    return bytes;
  }

  // A stored string: int32 count of UTF-16 units, then the units (UTF-16LE) or, without
  // `isWideChar`, one 7-bit byte per unit ("?" for any other); a missing, empty or blank
  // text is written as count 0 alone.
  static void StringWrite(std::ostream& writer, std::string_view text, bool isWideChar = true);
  static void WriteInt(std::ostream& writer, std::int32_t value);
  static void WriteBytes(std::ostream& writer, std::span<const std::uint8_t> bytes);

  // Each value truncated toward zero; outside the int32 range, or NaN, -2147483648. A missing
  // array is an argument error.
  static std::vector<std::int32_t> ToIntArray(const std::vector<double>* values);
  static std::vector<std::uint8_t> ToByteArray(const std::vector<std::int32_t>* values);
  static std::vector<std::uint8_t> ToByteArray(const std::vector<double>* values);

  // Records the exception in `errors` and gives it back, so that a caller records and throws
  // in one statement.
  template <typename E>
    requires std::is_base_of_v<std::exception, E>
  static const E& UpdateErrorsException(const E& value, DeviceErrors& errors) {
    RecordException(value, errors);
    return value;
  }
  // Copies the shared block's error, when it has one, into `errors`.
  static std::shared_ptr<BufferInfo> UpdateErrors(const std::shared_ptr<BufferInfo>& bufferInfo, DeviceErrors& errors);
  static void DisposeBufferInfo(const std::shared_ptr<BufferInfo>& bufferInfo);

  // `filePath` when no file of that name exists; otherwise, after waiting a second, the
  // folder, the name, "_", the local time as yyyyMMddHHmmss and the extension, again until
  // the name is free. A path without folder, name or extension is a file-not-found error.
  static std::string GetTimeStampFileName(const std::string& filePath, const Sleeper& sleep = DefaultSleep());
  // Drops this party's count in the shared block and, when nobody counts any more (or there
  // is no block) and deletion is permitted, deletes the library's temporary file.
  static std::shared_ptr<BufferInfo> DeleteTempFileOnlyIfNoReference(const std::shared_ptr<BufferInfo>& bufferInfo,
                                                                     const std::string& tempFileName,
                                                                     bool deletePermitted = true);
  // Whether there are flags and every one is set.
  static bool IsWrittenGenericHeaderDone(const std::vector<std::int32_t>* writtenFlags);
  // Whether a scan holds no points: missing, no segments, or segment sizes adding up to 0 or less.
  static bool HasNoScan(const Data::Interfaces::ISegmentedScanAccess* segmentedScan);
  // A missing, empty or blank name is an argument-null error naming "name" with `message`.
  static void ValidateName(std::string_view name, const std::string& message);
  // The name as it is when it ends in ".METH" (any case), else with ".meth" added.
  static std::string ValidInstrumentMethodFileExtension(std::string_view fileName);

 private:
  static void RecordException(const std::exception& error, DeviceErrors& errors);
  static void RecordUnknownException(DeviceErrors& errors);
  static void ReleaseHeld(Utilities::Mutex& mutex) noexcept;
  [[noreturn]] static void ThrowBlockTooSmall(std::int32_t size, std::size_t needed);
  static const Sleeper& DefaultSleep();
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
