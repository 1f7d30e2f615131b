/*
 * Checks the writer helpers: stored string and array bytes, small validations, time-stamped file
 * names, actions run under a mutex, position-advancing writes and reference-based deletion of temp
 * files. Conversions are compared with exact expected bytes, while failures inside guarded actions
 * are read back from a DeviceErrors object instead of being caught. The last test depends on its
 * order of calls: it registers a folder, creates a file, opens two buffers on the same names and
 * then drops them one after the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayAccessor.h"
#include "container/io/TempFileHelper.h"
#include "container/io/WriterExtensionMethods.h"
#include "container/io/WriterHelper.h"
#include "container/shared/BufferInfo.h"
#include "data/spectra/SegmentedScan.h"
#include "platform/Guid.h"
#include "platform/NamedMutex.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::DeviceErrors;
using Corvane::Mirevo::Readers::MemoryArrayAccessor;
using Corvane::Mirevo::Readers::WriterExtensionMethods;
using Corvane::Mirevo::Writers::BufferInfo;
using Corvane::Mirevo::Writers::TempFileHelper;
using Corvane::Mirevo::Writers::WriterHelper;
namespace fs = std::filesystem;

// Collects what StringWrite puts on a stream. Turning each char into an unsigned byte lets values
// such as 0xE9 compare equal to the expected ones.
std::vector<std::uint8_t> Written(std::string_view text, bool wide) {
  std::ostringstream out;
  WriterHelper::StringWrite(out, text, wide);
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

TEST(WriterHelperTest, StoredStringsCountUnitsAndDropBlankTexts) {
  struct Case {
    std::string_view Text;
    bool Wide;
    std::vector<std::uint8_t> Bytes;
  };
  // Each text follows a 4-byte little-endian count of units, not of UTF-8 bytes. In the fourth
  // case the accented letter is one UTF-16 unit (E9 00) and the emoji a surrogate pair (D83D
  // DE00), so the count is 3. In the narrow form the same letter becomes a single '?', giving a
  // count of 2 for 3 input bytes. Three spaces are stored as a count of 0 with no text.
  const Case cases[] = {
      {"   ", true, {0, 0, 0, 0}},
      {"", false, {0, 0, 0, 0}},
      {"AB", true, {2, 0, 0, 0, 'A', 0, 'B', 0}},
      {"\xC3\xA9\xF0\x9F\x98\x80", true, {3, 0, 0, 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE}},
      {"A\xC3\xA9", false, {2, 0, 0, 0, 'A', '?'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.Text, c.Wide), c.Bytes) << c.Text;
}

TEST(WriterHelperTest, ArraysConvertAndMissingArraysAreRefused) {
  // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Values out of range in either
  // direction, and NaN, give INT32_MIN. 2147483647.5 still fits once cut and gives INT32_MAX;
  // -2147483648.9 is cut to exactly INT32_MIN.
  const std::vector<double> doubles{2.9, -2.9, 3e10, -3e10, std::nan(""), 2147483647.5, -2147483648.9};
  EXPECT_EQ(WriterHelper::ToIntArray(&doubles),
            (std::vector<std::int32_t>{2, -2, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN}));
  const std::vector<std::int32_t> ints{1, -1};
  EXPECT_EQ(WriterHelper::ToByteArray(&ints), (std::vector<std::uint8_t>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  // 1.0 is 0x3FF0000000000000 as a 64-bit float, so in little-endian order F0 3F come last.
  const std::vector<double> one{1.0};
  EXPECT_EQ(WriterHelper::ToByteArray(&one), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  // The calls are wrapped in lambdas so that each one throws inside the try block below. The casts
  // pick the overload, which a bare nullptr could not do.
  const std::pair<std::function<void()>, const char*> refusals[] = {
      {[] { WriterHelper::ToIntArray(nullptr); }, "Null argumentDouble array to Int array"},
      {[] { WriterHelper::ToByteArray(static_cast<const std::vector<std::int32_t>*>(nullptr)); },
       "Null argumentInteger array to byte array"},
      {[] { WriterHelper::ToByteArray(static_cast<const std::vector<double>*>(nullptr)); },
       "Null argumentDouble array to byte array"},
  };
  for (const auto& [call, text] : refusals) {
    try {
      call();
      ADD_FAILURE() << text;
    } catch (const Corvane::Data::ArgumentException& e) {
      EXPECT_STREQ(e.what(), text);
    }
  }
}

TEST(WriterHelperTest, SmallChecks) {
  // An existing extension is recognised in any of the cases shown and keeps its spelling. The last
  // name has no dot, so "meth" is taken as a plain name and gets the extension added.
  const std::pair<const char*, const char*> names[] = {
      {"a.Meth", "a.Meth"}, {"a.METH", "a.METH"}, {"a.txt", "a.txt.meth"}, {"", ".meth"}, {"meth", "meth.meth"}};
  for (const auto& [in, out] : names) EXPECT_EQ(WriterHelper::ValidInstrumentMethodFileExtension(in), out) << in;

  // The header counts as done only when there is at least one entry and none is zero: {1, 1, 0}
  // fails on its last entry, while the 2 in {1, 2} counts as written.
  const std::vector<std::int32_t> none, partly{1, 1, 0}, all{1, 2};
  EXPECT_FALSE(WriterHelper::IsWrittenGenericHeaderDone(nullptr));
  EXPECT_FALSE(WriterHelper::IsWrittenGenericHeaderDone(&none));
  EXPECT_FALSE(WriterHelper::IsWrittenGenericHeaderDone(&partly));
  EXPECT_TRUE(WriterHelper::IsWrittenGenericHeaderDone(&all));

  using Corvane::Data::MakeSharedArray;
  // Has a segment count but no sizes, which must count as no scan without the missing array being
  // read.
  Corvane::Data::Business::SegmentedScan noSizes;
  noSizes.SetSegmentCount(2);
  Corvane::Data::Business::SegmentedScan emptySegments;
  emptySegments.SetSegmentSizes(MakeSharedArray<std::int32_t>({0, 0}));
  // Sizes 3 and -4 add up to -1, so this counts as no scan although one segment is positive; {0,
  // 1} below adds up to 1 and is a scan.
  Corvane::Data::Business::SegmentedScan negative;
  negative.SetSegmentSizes(MakeSharedArray<std::int32_t>({3, -4}));
  Corvane::Data::Business::SegmentedScan onePoint;
  onePoint.SetSegmentSizes(MakeSharedArray<std::int32_t>({0, 1}));
  EXPECT_TRUE(WriterHelper::HasNoScan(nullptr));
  EXPECT_TRUE(WriterHelper::HasNoScan(&noSizes));
  EXPECT_TRUE(WriterHelper::HasNoScan(&emptySegments));
  EXPECT_TRUE(WriterHelper::HasNoScan(&negative));
  EXPECT_FALSE(WriterHelper::HasNoScan(&onePoint));

  EXPECT_NO_THROW(WriterHelper::ValidateName("raw", "no name"));
  try {
    // Text made only of white space is refused like an empty name, and the caller's message must
    // be part of the exception text.
    WriterHelper::ValidateName(" \t", "A name is needed.");
    ADD_FAILURE();
  } catch (const Corvane::Data::ArgumentNullException& e) {
    EXPECT_NE(std::string(e.what()).find("A name is needed."), std::string::npos) << e.what();
  }
}

TEST(WriterHelperTest, TimeStampedNamesWaitOnlyForTakenNames) {
  int waits = 0;
  // Stands in for the real pause, so the test runs without delay and can count how often, and for
  // how long, the helper asks to wait.
  const WriterHelper::Sleeper count = [&](std::chrono::milliseconds pause) {
    EXPECT_EQ(pause.count(), 1000);
    ++waits;
  };
  const std::string missing = TempFile::MissingPath(".raw");
  EXPECT_EQ(WriterHelper::GetTimeStampFileName(missing, count), missing);
  EXPECT_EQ(waits, 0);

  // This file exists, so its name is taken: one pause is asked for, then a new name in the same
  // folder is returned.
  TempFile taken({1}, ".raw");
  const std::string next = WriterHelper::GetTimeStampFileName(taken.Path(), count);
  EXPECT_EQ(waits, 1);
  const fs::path path(taken.Path());
  EXPECT_EQ(fs::path(next).parent_path(), path.parent_path());
  // The stem is followed by an underscore and fourteen digits beginning with 20, and the extension
  // is kept.
  EXPECT_TRUE(std::regex_match(fs::path(next).filename().string(),
                               std::regex(path.stem().string() + "_20[0-9]{12}\\.raw")))
      << next;

  // The first name has no folder, the second no extension and the third neither; all are refused
  // with the input at the end of the message.
  for (const char* bad : {"name.raw", "/folder/noextension", ""}) {
    try {
      WriterHelper::GetTimeStampFileName(bad, count);
      ADD_FAILURE() << bad;
    } catch (const Corvane::Data::FileNotFoundException& e) {
      EXPECT_EQ(std::string(e.what()), std::string("The file or path can not be found for file: ") + bad);
    }
  }
}

TEST(WriterHelperTest, CriticalSectionsRunOnlyUnderTheMutex) {
  DeviceErrors absent;
  bool ran = false;
  // The action assigns and returns in one expression, so ran staying false proves that it was not
  // called without a mutex.
  EXPECT_FALSE(WriterHelper::CritSec([&](DeviceErrors&) { return ran = true; }, absent, nullptr));
  EXPECT_FALSE(ran);
  EXPECT_EQ(absent.ErrorMessage(), "Cannot get the mutex in time.");
  EXPECT_EQ(absent.ErrorCode(), -1);
  // An error recorded before does not stand in for the mutex that was not obtained.
  DeviceErrors earlier;
  earlier.UpdateError(std::string("an earlier failure"), 5);
  EXPECT_FALSE(WriterHelper::CritSec([&](DeviceErrors&) { return ran = true; }, earlier, nullptr));
  EXPECT_FALSE(ran);
  EXPECT_EQ(earlier.ErrorMessage(), "Cannot get the mutex in time.");
  EXPECT_EQ(earlier.ErrorCode(), -1);

  // A fresh GUID in the name keeps this mutex apart from any that another test or process holds.
  const auto mutex = Platform::NamedMutex::OpenOrCreate("writer-helper-" + Platform::Guid::NewGuid().ToStringN());
  DeviceErrors fine;
  // The action reports whether its own thread holds the mutex, so a true result means it was taken
  // before the call; the next line checks that it was released afterwards.
  EXPECT_TRUE(WriterHelper::CritSec([&](DeviceErrors&) { return mutex->IsHeldByCurrentThread(); }, fine, mutex));
  EXPECT_FALSE(mutex->IsHeldByCurrentThread());
  EXPECT_FALSE(fine.HasError());

  DeviceErrors failed;
  // An exception in the action comes back as false plus its text in the errors object, and the
  // mutex must still be released. The lambda needs its explicit return type, since a body that
  // only throws would be deduced as void.
  EXPECT_FALSE(WriterHelper::CritSec(
      [](DeviceErrors&) -> bool { throw Corvane::Data::InvalidOperationException("stream closed"); }, failed, mutex));
  EXPECT_FALSE(mutex->IsHeldByCurrentThread());
  EXPECT_NE(failed.ErrorMessage().find("stream closed"), std::string::npos);

  const std::string named = "writer-helper-named-" + Platform::Guid::NewGuid().ToStringN();
  DeviceErrors namedErrors;
  // This form takes a mutex name and passes the action's own value through, here 7. When the
  // action throws, the result is 0, the default value of the type.
  EXPECT_EQ(WriterHelper::CritSec<std::int32_t>([](DeviceErrors&) { return 7; }, namedErrors, named, false), 7);
  EXPECT_EQ(WriterHelper::CritSec<std::int32_t>(
                [](DeviceErrors&) -> std::int32_t { throw Corvane::Data::IOException("disk gone"); }, namedErrors,
                named, false),
            0);
  EXPECT_NE(namedErrors.ErrorMessage().find("disk gone"), std::string::npos);

  DeviceErrors caught;
  EXPECT_FALSE(WriterHelper::TryCatch([](DeviceErrors&) -> bool { throw Corvane::Data::FormatException("bad"); },
                                      caught));
  EXPECT_NE(caught.ErrorMessage().find("bad"), std::string::npos);
  // The errors object still carries the failure from the call above, yet the result is true: it
  // follows the action, not earlier errors.
  EXPECT_TRUE(WriterHelper::TryCatch([](DeviceErrors&) { return true; }, caught));
}

TEST(WriterExtensionMethodsTest, WritesAdvanceThePositionOnlyWhenTheyLand) {
  // Sixteen bytes hold 4 + 2 + 1 + 0 = 7 bytes and then a double up to 15, which leaves one byte.
  // The final 2-byte write does not fit, so it must throw and leave the position at 15.
  MemoryArrayAccessor bytes(std::vector<std::uint8_t>(16, 0));
  std::int64_t at = 0;
  WriterExtensionMethods::WriteFloat(bytes, 1.0f, at);
  WriterExtensionMethods::WriteShort(bytes, -2, at);
  WriterExtensionMethods::WriteByte(bytes, 7, at);
  WriterExtensionMethods::WriteBytes(bytes, {}, at);
  EXPECT_EQ(at, 7);
  WriterExtensionMethods::WriteDouble(bytes, 2.0, at);
  EXPECT_EQ(at, 15);
  EXPECT_EQ(bytes.ReadFloat(0), 1.0f);
  EXPECT_EQ(bytes.ReadShort(4), -2);
  EXPECT_EQ(bytes.ReadByte(6), 7);
  EXPECT_EQ(bytes.ReadDouble(7), 2.0);
  EXPECT_ANY_THROW(WriterExtensionMethods::WriteShort(bytes, 1, at));
  EXPECT_EQ(at, 15);
}

TEST(WriterHelperTest, TemporaryFilesGoWithTheirLastReference) {
  const fs::path folder = fs::path(TempFile::MissingPath("")) += "-streams";
  fs::create_directories(folder);
  const std::string raw = (folder / "run.raw").string();
  TempFileHelper::SetStreamDataFolder(raw, folder.string());
  std::unique_ptr<std::ofstream> writer;
  std::string path;
  ASSERT_TRUE(TempFileHelper::CreateTempFile(raw, writer, path, "MS_0_SPECTRUM", true, false));
  // Closes the stream first, so that only the buffer references decide when the file goes.
  writer.reset();

  const std::string file = "acquiring-" + Platform::Guid::NewGuid().ToStringN() + ".raw_MS_0_";
  // Both buffers use the same file and stream names but different ids, so the references have to
  // be counted by name.
  auto owner = std::make_shared<BufferInfo>(Platform::Guid::NewGuid(), file, "PEAKDATA", true, 8);
  auto reader = std::make_shared<BufferInfo>(Platform::Guid::NewGuid(), file, "PEAKDATA", false);
  // One party still counts itself: the file stays.
  EXPECT_EQ(WriterHelper::DeleteTempFileOnlyIfNoReference(reader, path), reader);
  EXPECT_TRUE(fs::exists(path));
  // With false as the last argument the file stays. The following call has no buffer at all, so
  // nothing holds the file back and it is deleted.
  WriterHelper::DeleteTempFileOnlyIfNoReference(owner, path, false);
  EXPECT_TRUE(fs::exists(path));
  WriterHelper::DeleteTempFileOnlyIfNoReference(nullptr, path);
  EXPECT_FALSE(fs::exists(path));

  DeviceErrors errors;
  // UpdateErrors returns the buffer it was given, null included, so a call can be wrapped around
  // an expression. A buffer without an error leaves the errors object untouched.
  EXPECT_EQ(WriterHelper::UpdateErrors(owner, errors), owner);
  EXPECT_FALSE(errors.HasError());
  // Nothing in this test created a buffer under this name; whatever message the failed opening
  // leaves must be copied to the errors object.
  auto missing = std::make_shared<BufferInfo>(Platform::Guid::NewGuid(), file, "ERROR_LOG", false);
  WriterHelper::UpdateErrors(missing, errors);
  EXPECT_EQ(errors.ErrorMessage(), missing->ErrorMessage());
  EXPECT_EQ(WriterHelper::UpdateErrors(nullptr, errors), nullptr);
  WriterHelper::DisposeBufferInfo(owner);
  WriterHelper::DisposeBufferInfo(nullptr);
  // The shared pointer still keeps the object alive after disposal, but it can no longer refresh.
  EXPECT_FALSE(owner->Refresh());
  TempFileHelper::RemoveStreamDataFolder(raw);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace VelmorPexton::Testing
