/*
 * Exercises shared helpers for names, record sizes, retries, comparisons and enum listing, and the
 * named mutex that keeps processes apart. The retry tests pass in a sleeper that only records the
 * waits, so they finish at once. The mutex tests work on real lock paths and fork children, since
 * being locked out by another process, or outliving one that held the lock, cannot be shown within
 * a single process. Outcomes are read from the returned mutex and from a DeviceErrors log, whose
 * warning text also carries plain progress lines.
 */
#include "container/support/Utilities.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "container/support/DeviceErrors.h"
#include "data/events/ScanFilterEnums.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

using Facade::Constants::VirtualDeviceTypes;
using namespace std::chrono_literals;

TEST(UtilitiesTest, Constants) {
  EXPECT_EQ(Utilities::OneMb, 1048576);
  EXPECT_EQ(Utilities::TwoFiftySixBytes, 256);
  EXPECT_EQ(Utilities::FiveTwelveBytes, 512);
  EXPECT_EQ(Utilities::TwoKb, 2048);
  EXPECT_TRUE(Utilities::IsRunningUnderLinux());
  EXPECT_FALSE(Utilities::IsRunningUnderAlternativePlatform());
  // The user id is not looked at, so false is expected even when the test runs as root.
  EXPECT_FALSE(Utilities::IsAdministrator());
}

TEST(UtilitiesTest, StructSizes) {
  struct Case {
    StructType type;
    std::int32_t size;
  };
  // The sizes are literals and not sizeof expressions, so a change to a struct's layout cannot
  // carry the expectation along with it.
  const Case cases[] = {
      {StructType::GenericDataItemStructType, 8},   {StructType::RawFileInfoStructType, 1856},
      {StructType::RunHeaderStructType, 7576},      {StructType::FileHeaderStructType, 1356},
      {StructType::SeqRowInfoStructType, 64},       {StructType::UvScanIndexStructType, 72},
      {StructType::InstIdInfoStructType, 8},        {StructType::AutoSamplerConfigStructType, 24},
      {StructType::AsrProfileIndexStructType, 80},  {StructType::ProfileDataPacket64Type, 28},
      {StructType::MsReactionStructType, 56},       {StructType::MsReactionStruct01Type, 24},
      {StructType::MsReactionStruct02Type, 32},     {StructType::MsReactionStruct03Type, 48},
      {StructType::HighResSpTypeStructType, 16},    {StructType::LowResSpTypeStructType, 8},
      {StructType::BufferInfoStructType, 48},       {StructType::SequenceInfoType, 100},
      {StructType::ScanEventInfoStructType, 136},   {StructType::ScanIndexStructType, 88},
      {StructType::NoiseInfoPacketStructType, 12},  {StructType::PacketHeaderStructType, 32},
      {StructType::ProfileSegmentStructType, 24},   {StructType::AuditDataStructType, 120},
      {StructType::StandardAccuracyStructType, 10}, {StructType::VirtualControllerInfoStruct, 16},
  };
  // EndOfType serves as the number of struct types, so adding a type before it without a row here
  // stops the build.
  static_assert(std::size(cases) == static_cast<std::size_t>(StructType::EndOfType));
  EXPECT_EQ(Utilities::StructSizeLookup().size(), 26u);
  for (const auto& c : cases) EXPECT_EQ(Utilities::StructSize(c.type), c.size) << static_cast<int>(c.type);
}

TEST(UtilitiesTest, NameBuilders) {
  EXPECT_EQ(Utilities::RemoveSlashes("C:\\Data/Run\\a.raw"), "C:DataRuna.raw");
  // MapName lower-cases the file part but leaves the case of the tag alone, and it strips slashes
  // from both.
  EXPECT_EQ(Utilities::MapName("C:\\Data/RUN.Raw", "QRDL_RAWFILEINFO"), "c:datarun.rawQRDL_RAWFILEINFO");
  EXPECT_EQ(Utilities::MapName("/x/y", "A/B"), "xyAB");
  // Unlike MapName, this one keeps the case of the path, so names that differ only in case stay
  // different.
  EXPECT_EQ(Utilities::GetFileMapName("/Data/Run.RAW"), "DataRun.RAW");
  EXPECT_EQ(Utilities::GetFileMapName("/Data/Run.RAW", true), "DataRun.RAWEMBEDDED");
  // On this platform the name comes back unchanged, slashes included, with or without the flag.
  EXPECT_EQ(Utilities::CorrectNameForEnvironment("/Data/Run.RAW"), "/Data/Run.RAW");
  EXPECT_EQ(Utilities::CorrectNameForEnvironment("/Data/Run.RAW", true), "/Data/Run.RAW");

  struct Case {
    VirtualDeviceTypes type;
    std::int32_t index;
    const char* fileMap;
    const char* temp;
  };
  // The two builders treat some types differently. A status device is MS in the map name but OTR
  // in the temp name, and NoDevice or an unknown code is MS in one and UKW in the other.
  const Case cases[] = {
      {VirtualDeviceTypes::MsDevice, 0, "f_MS_0_", "MS_0_"},
      {VirtualDeviceTypes::MsAnalogDevice, 1, "f_MSA_1_", "MSA_1_"},
      {VirtualDeviceTypes::AnalogDevice, 2, "f_AD_2_", "AD_2_"},
      {VirtualDeviceTypes::PdaDevice, 3, "f_PDA_3_", "PDA_3_"},
      {VirtualDeviceTypes::UvDevice, 1, "f_UV_1_", "UV_1_"},
      {VirtualDeviceTypes::StatusDevice, 2, "f_MS_2_", "OTR_2_"},
      {VirtualDeviceTypes::NoDevice, 0, "f_MS_0_", "UKW_0_"},
      {static_cast<VirtualDeviceTypes>(42), 12, "f_MS_12_", "UKW_12_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utilities::BuildUniqueVirtualDeviceFileMapName(c.type, c.index, "f"), c.fileMap);
    EXPECT_EQ(Utilities::BuildUniqueVirtualDeviceStreamTempFileName(c.type, c.index), c.temp);
  }
}

TEST(UtilitiesTest, RetryMethodCallsAtMostRetriesPlusOne) {
  int calls = 0;
  std::vector<std::chrono::milliseconds> waits;
  const Utilities::Sleeper sleep = [&](std::chrono::milliseconds ms) { waits.push_back(ms); };
  // Five retries follow the first call, which makes six calls with five waits between them. The
  // last failure is passed on without a further wait.
  EXPECT_THROW(Utilities::RetryMethod([&]() -> int { ++calls; throw std::runtime_error("always"); }, 5, 7, sleep),
               std::runtime_error);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(5, 7ms));

  calls = 0;
  waits.clear();
  const int value = Utilities::RetryMethod(
      [&] {
        // Calls 1 and 2 fail and call 3 succeeds, so there are two waits and the remaining retries
        // are not used.
        if (++calls < 3) throw std::runtime_error("not yet");
        return 42;
      },
      5, 1, sleep);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(waits.size(), 2u);

  calls = 0;
  // A negative retry count acts like zero: the method still runs once and its exception still
  // reaches the caller.
  EXPECT_THROW(Utilities::RetryMethod([&]() -> int { ++calls; throw std::runtime_error("x"); }, -3, 1, sleep),
               std::runtime_error);
  EXPECT_EQ(calls, 1);

  const std::vector<std::string> args = {"a", "b"};
  // This overload hands the arguments on to the method. No sleeper is passed, and none is needed
  // since the first call succeeds.
  EXPECT_EQ(Utilities::RetryMethod([](const std::vector<std::string>& a) { return a.size(); }, args, 0, 1), 2u);
}

TEST(UtilitiesTest, SmallHelpers) {
  EXPECT_EQ(Utilities::CompareDoubles(1.0, 1.0), 0);
  // With a tolerance of 0.1 a gap of 0.05 counts as equal. Without that argument even the next
  // representable double after 1.0 counts as different, as the last comparison shows.
  EXPECT_EQ(Utilities::CompareDoubles(1.0, 1.05, 0.1), 0);
  EXPECT_EQ(Utilities::CompareDoubles(2.0, 1.0), 1);
  EXPECT_EQ(Utilities::CompareDoubles(1.0, 2.0), -1);
  // NaN is neither equal to nor greater than a number and ends up as -1, so -1 alone does not
  // prove that the first value is smaller.
  EXPECT_EQ(Utilities::CompareDoubles(std::nan(""), 1.0), -1);
  EXPECT_EQ(Utilities::CompareDoubles(1.0, std::nextafter(1.0, 2.0)), -1);

  // The first argument fills the low 16 bits and the second the high 16: 2 * 65536 + 1 =
  // 0x00020001.
  EXPECT_EQ(Utilities::MakeLong(1, 2), 0x00020001);
  // Each half has to be cut to 16 bits, or the sign bits of -1 would spill into the other half.
  EXPECT_EQ(Utilities::MakeLong(-1, 0), 0x0000FFFF);
  EXPECT_EQ(Utilities::MakeLong(0, -1), static_cast<std::int32_t>(0xFFFF0000u));

  const std::vector<int> none;
  const std::vector<int> one = {1};
  EXPECT_FALSE(Utilities::IsAny(none));
  EXPECT_TRUE(Utilities::IsAny(one));
  // A null pointer counts as an empty collection. The cast gives the bare null a type, from which
  // the element type can be deduced.
  EXPECT_FALSE(Utilities::IsAny(static_cast<const std::vector<int>*>(nullptr)));
  EXPECT_TRUE(Utilities::IsAny(&one));
}

TEST(UtilitiesTest, ValidateFileName) {
  const char* tmp = std::getenv("VELMOR_TEST_TMP");
  const std::filesystem::path dir = tmp != nullptr ? tmp : "/tmp";
  std::filesystem::create_directories(dir);
  // The process id keeps test runs that share the folder from using the same file.
  const std::filesystem::path file = dir / ("validate-" + std::to_string(getpid()) + ".raw");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // checked.
  std::ofstream(file) << "x";
  // Starts with leftover text to show that a successful check clears the message.
  std::string errors = "stale";
  EXPECT_TRUE(Utilities::ValidateFileName(file.string(), errors));
  EXPECT_EQ(errors, "");
  // Names made only of white space are treated like an empty one and never reported as a file that
  // doesn't exist.
  for (const char* blank : {"", "   ", "\t"}) {
    EXPECT_FALSE(Utilities::ValidateFileName(blank, errors));
    EXPECT_EQ(errors, "File path is empty or null!");
  }
  EXPECT_FALSE(Utilities::ValidateFileName("/no/such/file.raw", errors));
  EXPECT_EQ(errors, "File doesn't exist: /no/such/file.raw");
  EXPECT_FALSE(Utilities::ValidateFileName(dir.string(), errors));  // a folder is not a file
  std::filesystem::remove(file);
}

TEST(UtilitiesTest, GetEnumValuesInValueOrderWithSuffix) {
  using ScanTypes = Facade::Constants::ScanFilterEnums::ScanTypes;
  std::vector<std::string> descriptions;
  // The first template argument is the element type of the result and the second is the enum to
  // list. The suffix is added to the description, not to the value.
  const auto values = Utilities::GetEnumValues<ScanTypes, ScanTypes>(descriptions, "|");
  ASSERT_EQ(values.size(), descriptions.size());
  ASSERT_FALSE(values.empty());
  // -1 is stored as the largest unsigned value, so it comes last.
  EXPECT_EQ(values.front(), ScanTypes::Full);
  EXPECT_EQ(values.back(), ScanTypes::NotSpecified);
  EXPECT_EQ(descriptions.back(), "NotSpecified|");
  // Using the enum value as an index relies on the values up to Any having no gaps. The
  // description need not equal the enumerator's name, as here.
  EXPECT_EQ(descriptions[static_cast<std::size_t>(ScanTypes::Any)], "AnyScanType|");
  // Asking for signed numbers changes the values but not the order, so -1 is still the last one.
  const auto numbers = Utilities::GetEnumValues<std::int32_t, ScanTypes>(descriptions);
  EXPECT_EQ(numbers.back(), -1);
  EXPECT_EQ(descriptions.back(), "NotSpecified");
}

// Names the test's mutex and removes its lock file at the end.
struct TestMutexName {
  // The process id together with a clock reading gives each instance its own name, so tests
  // running side by side don't wait for each other's mutex.
  TestMutexName()
      : file("/data/Run-" + std::to_string(getpid()) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".raw"),
        mutexName("Global\\CBaseIO_" + Utilities::RemoveSlashes(file)) {}
  ~TestMutexName() {
    // Errors go into ec because a destructor should not throw. remove_all also clears the
    // directory that some tests put in place of the lock file.
    std::error_code ec;
    std::filesystem::remove_all(Platform::NamedMutex::LockFilePath(mutexName), ec);
  }
  // Has to stay ahead of mutexName: members are initialised in declaration order, and mutexName is
  // built from this one.
  std::string file;
  std::string mutexName;
};

TEST(UtilitiesMutexTest, CreateNamedMutexAndWaitLogsAndHolds) {
  const TestMutexName name;
  DeviceErrors errors;
  // Passing true asks for the global name, with its fixed prefix. The call with false further down
  // yields just the path without slashes.
  auto mutex = Utilities::CreateNamedMutexAndWait(name.file, true, &errors);
  ASSERT_TRUE(mutex);
  EXPECT_TRUE(mutex->IsHeldByCurrentThread());
  EXPECT_EQ(mutex->Name(), name.mutexName);
  EXPECT_FALSE(errors.HasError());
  EXPECT_EQ(errors.WarningMessage(), "Information: Start CreateNamedMutexAndWait\n"
                                     "Information: CreateNamedMutexAndWait: mutex name " +
                                         name.mutexName +
                                         "\n"
                                         "Information: End CreateNamedMutexAndWait\n");
  // Another process cannot take it meanwhile.
  const pid_t child = fork();
  if (child == 0) {
    auto other = Platform::NamedMutex::OpenOrCreate(name.mutexName);
    // The verdict travels in the exit code, 0 when the wait timed out. _exit skips the
    // destructors, so the child does not remove the lock file that the parent still uses.
    _exit(other->Wait(50ms) == Platform::MutexWaitResult::TimedOut ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Releases the mutex and also empties the caller's pointer, which is what makes a second call
  // harmless.
  Utilities::ReleaseMutex(mutex);
  EXPECT_FALSE(mutex);
  Utilities::ReleaseMutex(mutex);  // nothing to do

  auto local = Utilities::CreateNamedMutexAndWait(name.file, false, nullptr);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->Name(), Utilities::RemoveSlashes(name.file));
  local->Release();
}

TEST(UtilitiesMutexTest, KilledHolderIsAcceptedWithAWarning) {
  const TestMutexName name;
  // The pipe tells the parent when the child owns the mutex. Without it the kill could come too
  // early, and the parent would find a mutex that was never held.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    auto held = Utilities::CreateNamedMutexAndWait(name.file);
    const char byte = held ? 1 : 0;
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    // Keeps the child alive as the owner until it is killed, so the mutex is never released in the
    // normal way.
    for (;;) pause();
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  close(ready[0]);
  close(ready[1]);
  // SIGKILL cannot be handled, so the child has no chance to release. Waiting for it makes sure it
  // is gone before the parent asks for the mutex.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);

  DeviceErrors errors;
  auto mutex = Utilities::CreateNamedMutexAndWait(name.file, true, &errors);
  ASSERT_TRUE(mutex);
  EXPECT_FALSE(errors.HasError());
  EXPECT_TRUE(errors.HasWarning());
  EXPECT_NE(errors.WarningMessage().find("Warning: CreateNamedMutexAndWait: it's okay to accept it, The wait "
                                         "completed due to an abandoned mutex.\n"),
            std::string::npos);
  mutex->Release();
}

TEST(UtilitiesMutexTest, NameTakenByAnotherObjectGivesNoMutexAndAnError) {
  const TestMutexName name;
  // A directory at the lock path cannot be opened as a lock file, which plays the part of a name
  // already used by another kind of object.
  ASSERT_EQ(mkdir(Platform::NamedMutex::LockFilePath(name.mutexName).c_str(), 0700), 0);
  DeviceErrors errors;
  auto mutex = Utilities::CreateNamedMutexAndWait(name.file, true, &errors);
  EXPECT_FALSE(mutex);
  EXPECT_TRUE(errors.HasError());
  EXPECT_NE(errors.ErrorMessage().find("System.Threading.WaitHandleCannotBeOpenedException"), std::string::npos);
  // The closing progress line is written on the failure path as well.
  EXPECT_NE(errors.WarningMessage().find("Information: End CreateNamedMutexAndWait\n"), std::string::npos);

  // An error already recorded stays: the first error wins.
  DeviceErrors earlier;
  earlier.UpdateError("earlier", 3);
  EXPECT_FALSE(Utilities::CreateNamedMutexAndWait(name.file, true, &earlier));
  EXPECT_EQ(earlier.ErrorMessage(), "earlier");
}

TEST(UtilitiesMutexTest, RetryOpenMutexGivesUpAfterTwentySixAttempts) {
  const TestMutexName name;
  ASSERT_EQ(mkdir(Platform::NamedMutex::LockFilePath(name.mutexName).c_str(), 0700), 0);
  DeviceErrors errors;
  // Starts as true so that the false expected below must have been written by the call.
  bool granted = true;
  // The zero wait lets all the attempts run without delay.
  auto mutex = Utilities::RetryOpenMutex(name.mutexName, granted, &errors, 0ms);
  EXPECT_FALSE(mutex);
  EXPECT_FALSE(granted);
  // Giving up is only logged, not recorded as an error, so a caller has to look at the returned
  // mutex or at granted.
  EXPECT_FALSE(errors.HasError());
  const std::string log = errors.WarningMessage();
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(log.rfind("Information: Enter: RetryOpenMutex()\n", 0), 0u);
  EXPECT_NE(log.find("RetryOpenMutex: num retries: 25\n"), std::string::npos);
  EXPECT_EQ(log.find("RetryOpenMutex: num retries: 26"), std::string::npos);
  std::size_t attempts = 0;
  // Counts the matches by resuming one character after each hit. The first attempt and 25 retries
  // make 26.
  for (std::size_t at = log.find("It fails to open a mutex again, "); at != std::string::npos;
       at = log.find("It fails to open a mutex again, ", at + 1)) {
    ++attempts;
  }
  EXPECT_EQ(attempts, 26u);
  EXPECT_NE(log.find("Information: Exit: RetryOpenMutex()\n"), std::string::npos);

  // With the directory gone the same name can be opened, which shows that the earlier failures
  // left nothing behind. A null log is accepted too.
  std::filesystem::remove(Platform::NamedMutex::LockFilePath(name.mutexName));
  mutex = Utilities::RetryOpenMutex(name.mutexName, granted, nullptr, 0ms);
  ASSERT_TRUE(mutex);
  EXPECT_TRUE(granted);
  mutex->Release();
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo
