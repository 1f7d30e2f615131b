#pragma once
// The toolbox of the raw-file layer: names of shared maps, temporary stream files and named
// mutexes, the named-mutex protocol of a raw file, bounded retries, the stored sizes of
// records, enumeration value lists, full exception texts and small helpers.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"
#include "container/io/PackedRecord.h"
#include "container/io/StructType.h"
#include "container/file/VirtualDeviceTypes.h"
#include "data/core/EnumMembers.h"
#include "platform/NamedMutex.h"

namespace VelmorPexton::Corvane::Mirevo {

class DeviceErrors;

class Utilities {
 public:
  static constexpr std::int32_t OneMb = 1048576;
  static constexpr std::int32_t TwoFiftySixBytes = 256;
  static constexpr std::int32_t FiveTwelveBytes = 512;
  static constexpr std::int32_t TwoKb = 2048;

  using Mutex = std::shared_ptr<Platform::NamedMutex>;
  using Sleeper = std::function<void(std::chrono::milliseconds)>;

  // Stored size of each record kind, indexed by StructType.
  static const std::array<std::int32_t, static_cast<std::size_t>(StructType::EndOfType)>& StructSizeLookup();
  static const std::array<std::int32_t, static_cast<std::size_t>(StructType::EndOfType)>& StructSizeLookupInitializer();
  static std::int32_t StructSize(StructType type) { return StructSizeLookup()[static_cast<std::size_t>(type)]; }

  static bool IsRunningUnderLinux() noexcept;
  // Set only on an alternative hosting platform; never on Linux builds.
  static bool IsRunningUnderAlternativePlatform() noexcept;

  // Names.
  static std::string RemoveSlashes(std::string_view text);
  static std::string MapName(std::string_view fileName, std::string_view mappedObjectName);
  static std::string GetFileMapName(std::string_view fileName, bool embeddedFile = false);
  static std::string BuildUniqueVirtualDeviceFileMapName(Facade::Constants::VirtualDeviceTypes type,
                                                         std::int32_t registeredIndex, std::string_view fileMapName);
  static std::string BuildUniqueVirtualDeviceStreamTempFileName(Facade::Constants::VirtualDeviceTypes type,
                                                                std::int32_t registeredIndex);
  static std::string CorrectNameForEnvironment(std::string_view name);
  static std::string CorrectNameForEnvironment(std::string_view name, bool ignorePlatformAndKeepCase);

  // Mutexes.
  static Mutex CreateNoNameMutex();
  // The raw file's named mutex, held by the calling thread, or none; never throws: the
  // reason for none and the progress lines go to `errors` when one is given. The wait has
  // no time limit.
  // `abandoned`, when given, tells whether the previous holder died holding the mutex.
  // `markHold` false takes a hold whose holder changes nothing under it (a reader waiting out
  // a writer), so that its death need not be told to the next holder (NamedMutex::WaitUnmarked).
  static Mutex CreateNamedMutexAndWait(std::string_view fileName, bool useGlobalNamespace = true,
                                       DeviceErrors* errors = nullptr, bool* abandoned = nullptr,
                                       bool markHold = true);
  // Opens the mutex again, up to 26 times `pause` apart, after access to it was denied.
  static Mutex RetryOpenMutex(std::string_view mutexName, bool& granted, DeviceErrors* errors,
                              std::chrono::milliseconds pause = std::chrono::milliseconds(200));
  // When set: waits for the mutex, releases it once, closes it and clears the reference.
  static void ReleaseMutex(Mutex& mutex);

  // Calls `function` until it returns without throwing, at most numberOfRetries + 1 times,
  // waiting between calls; the last failure passes on.
  template <typename F>
  static auto RetryMethod(F&& function, std::int32_t numberOfRetries, std::int32_t millisecondsToWait,
                          const Sleeper& sleep = DefaultSleep()) -> decltype(function()) {
    std::int32_t left = std::max<std::int32_t>(numberOfRetries, 0);
    for (;;) {
      try {
        return function();
      } catch (...) {
        if (left <= 0) throw;
      }
      sleep(std::chrono::milliseconds(std::max<std::int32_t>(millisecondsToWait, 0)));
      --left;
    }
  }
  template <typename F>
  static auto RetryMethod(F&& function, const std::vector<std::string>& arguments, std::int32_t numberOfRetries,
                          std::int32_t millisecondsToWait, const Sleeper& sleep = DefaultSleep())
      -> decltype(function(arguments)) {
    return RetryMethod([&] { return function(arguments); }, numberOfRetries, millisecondsToWait, sleep);
  }

  // Records whose stored size depends on the file revision: the size in `sizes` for this
  // revision is read at startPos into a zero-filled block of the current size, which is then
  // decoded as the current layout (fields an older layout lacks read as zero); startPos
  // advances by the stored size. When the file is older than every row nothing is read and
  // the record is all zero.
  template <FileIoStructs::PackedRecord T>
  static T ReadStructure(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& startPos,
                         std::int32_t fileRevision, const FileIoStructs::MarshalledSizes& sizes) {
    std::optional<T> record = ReadStructureOrNone<T>(viewer, startPos, fileRevision, sizes);
    if (record) return std::move(*record);
    const std::vector<std::uint8_t> zeros(T::kSize, 0);
    return FileIoStructs::DecodeRecord<T>(zeros);
  }
  // The same, giving none when the file is older than every row.
  template <FileIoStructs::PackedRecord T>
  static std::optional<T> ReadStructureOrNone(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& startPos,
                                              std::int32_t fileRevision, const FileIoStructs::MarshalledSizes& sizes) {
    const auto objectSize = std::max<std::int32_t>(sizes.CurrentSize(), static_cast<std::int32_t>(T::kSize));
    const auto bytes = LoadBytesFromFile(viewer, fileRevision, startPos, objectSize, sizes);
    if (!bytes) return std::nullopt;
    return FileIoStructs::DecodeRecord<T>(*bytes);
  }

  // Reads `bufferSize` bytes at startPos (fewer at the end of the data) into an in-memory
  // reader, runs `load` on it at offset 0 and returns startPos plus the bytes `load` reports
  // as consumed: many small fields parsed from one bulk read.
  static std::int64_t LoadDataFromInternalMemoryArrayReader(
      const std::function<std::int64_t(const Facade::Interfaces::IMemoryReader&, std::int64_t)>& load,
      const Facade::Interfaces::IMemoryReader& reader, std::int64_t startPos, std::int32_t bufferSize);

  // Every value of the enumeration in value order (by unsigned value, as stored), converted
  // to T; `descriptions` receives, in the same positions, each value's description followed
  // by preFix, or the empty text for a value without description.
  template <typename T, Data::ListedEnum E>
  static std::vector<T> GetEnumValues(std::vector<std::string>& descriptions, std::string_view preFix = {}) {
    using U = std::make_unsigned_t<std::underlying_type_t<E>>;
    const auto members = Data::EnumMembers<E>();
    std::vector<const Data::EnumMember<E>*> ordered;
    ordered.reserve(members.size());
    for (const auto& member : members) ordered.push_back(&member);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
      return static_cast<U>(a->Value) < static_cast<U>(b->Value);
    });
    std::vector<T> values;
    descriptions.clear();
    for (const auto* member : ordered) {
      values.push_back(static_cast<T>(static_cast<std::int32_t>(member->Value)));
      descriptions.push_back(member->Description ? std::string(*member->Description) + std::string(preFix)
                                                 : std::string());
    }
    return values;
  }

  // The sequence exists and has at least one element.
  template <typename Range>
  static bool IsAny(const Range* sequence) {
    return sequence != nullptr && std::begin(*sequence) != std::end(*sequence);
  }
  template <typename Range>
  static bool IsAny(const Range& sequence) {
    return std::begin(sequence) != std::end(sequence);
  }

  // 0 when |a - b| is below the tolerance, else the sign of a - b (-1 also for NaN).
  static std::int32_t CompareDoubles(double a, double b,
                                     double tolerance = std::numeric_limits<double>::denorm_min()) noexcept;
  static std::int32_t MakeLong(std::int16_t lowPart, std::int16_t highPart) noexcept;
  // A non-blank name of an existing file; otherwise false with the reason in `errors`.
  static bool ValidateFileName(std::string_view fileName, std::string& errors);
  static bool IsAdministrator() noexcept;

  // Errors.
  // For the exception and each inner exception: its type, message and stack trace.
  static std::string ToMessageAndCompleteStacktrace(const std::exception& error);
  static std::string ToMessageAndCompleteStacktrace(const std::exception_ptr& error);
  // The non-zero result code that identifies the kind of failure.
  static std::int32_t ExceptionResultCode(const std::exception& error) noexcept;
  // Records the error unless `errors` is none or already holds one (the first error wins).
  static void UpdateErrors(DeviceErrors* errors, const std::string& text, std::int32_t code = -1);

 private:
  static const Sleeper& DefaultSleep();
  // The stored bytes of a versioned record in a zero-filled block of sizeOfObject bytes, or
  // none (nothing read, startPos unchanged) when the file is older than every row.
  static std::optional<std::vector<std::uint8_t>> LoadBytesFromFile(const Facade::Interfaces::IMemoryReader& viewer,
                                                                    std::int32_t fileRevision, std::int64_t& startPos,
                                                                    std::int32_t sizeOfObject,
                                                                    const FileIoStructs::MarshalledSizes& sizes);
};

}  // namespace VelmorPexton::Corvane::Mirevo
