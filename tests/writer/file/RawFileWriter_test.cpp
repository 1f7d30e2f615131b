// The raw-file writer on its own: the stream folder it makes, the controller table it keeps,
// the name a failed file moves to and the audit trail at the end of a finished file.
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "data/records/InstrumentData.h"
#include "platform/LocalDateTime.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFile.h"
#include "writer/devices/UvDeviceWriter.h"
#include "writer/file/RawFileWriter.h"

namespace VelmorPexton::Testing {
namespace {

namespace fs = std::filesystem;
namespace LE = Corvane::Mirevo::FileIoStructs::LittleEndian;
using Corvane::Data::Business::Device;
using Corvane::Mirevo::Writers::IRawFileWriter;
using Corvane::Mirevo::Writers::RawFileWriter;
using Corvane::Mirevo::Writers::RawFileWriterAdapter;
using Corvane::Mirevo::Writers::UvDeviceWriter;
using Corvane::Mirevo::Writers::VirtualDeviceAcquireStatus;

// The local time of a "yyyyMMddHHmmss" stamp, as seconds of a day count (comparable within a
// test run).
std::int64_t StampSeconds(const std::string& stamp) {
  auto part = [&](std::size_t at, std::size_t n) { return std::stoll(stamp.substr(at, n)); };
  const Platform::LocalDateTime t{static_cast<int>(part(0, 4)), static_cast<int>(part(4, 2)),
                                  static_cast<int>(part(6, 2)), static_cast<int>(part(8, 2)),
                                  static_cast<int>(part(10, 2)), static_cast<int>(part(12, 2))};
  return *Platform::ToFileTime(t) / 10'000'000;
}

std::int64_t NowSeconds() {
  Platform::LocalDateTime now = Platform::LocalNow();
  now.Ticks = 0;
  return *Platform::ToFileTime(now) / 10'000'000;
}

TEST(RawFileWriterTest, AStreamFolderThatExistsGetsATimeStampedTwinOrIsRefused) {
  TempFolder folder;
  const std::string name = folder.Path() + "/run.raw";
  auto first = RawFileWriterAdapter::GetRawFileWriter(name, false, false);
  EXPECT_EQ(first->RawFileName(), folder.Path() + "/run/run.raw");

  // Without the time stamp the second writer is refused and leaves the first one's folder alone.
  try {
    RawFileWriterAdapter::GetRawFileWriter(name, false, false);
    ADD_FAILURE() << "a second writer of the same stream folder was made";
  } catch (const Corvane::Data::IOException& e) {
    EXPECT_STREQ(e.what(), "The file folder exists.");
  }
  EXPECT_TRUE(fs::exists(first->RawFileName()));

  // With it, each later writer waits a second and takes the first free stamped folder, never
  // one already taken.
  const std::regex stamped(std::regex_replace(folder.Path(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                           "/run_([0-9]{14})/run\\.raw");
  std::vector<std::unique_ptr<IRawFileWriter>> later;
  std::vector<std::string> stamps;
  for (int i = 0; i < 2; ++i) {
    const std::int64_t before = NowSeconds();
    later.push_back(RawFileWriterAdapter::GetRawFileWriter(name, true, false));
    std::smatch match;
    const std::string& path = later.back()->RawFileName();
    ASSERT_TRUE(std::regex_match(path, match, stamped)) << path;
    EXPECT_GT(StampSeconds(match[1]), before) << path;
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));
    stamps.push_back(match[1]);
  }
  EXPECT_NE(stamps[0], stamps[1]);

  // Without a stream folder an existing file is refused the same way, or stamped.
  auto flat = RawFileWriterAdapter::GetRawFileWriter(folder.Path() + "/flat.raw", false, true);
  EXPECT_THROW(RawFileWriterAdapter::GetRawFileWriter(folder.Path() + "/flat.raw", false, true),
               Corvane::Data::IOException);
  auto flatStamped = RawFileWriterAdapter::GetRawFileWriter(folder.Path() + "/flat.raw", true, true);
  EXPECT_TRUE(std::regex_match(flatStamped->RawFileName(), std::regex(".*/flat_[0-9]{14}\\.raw")))
      << flatStamped->RawFileName();
  for (auto* w : {first.get(), later[0].get(), later[1].get(), flat.get(), flatStamped.get()}) w->Dispose();
}

TEST(RawFileWriterTest, AWriterThatStartsRemovesNothingButTheStreamsInItsOwnFolder) {
  TempFolder folder;
  // A raw file may carry a name of the streams' form; it lies among its streams, unlocked, and
  // a second writer of its name (refused) leaves it where it is.
  const std::string name = folder.Path() + "/UV_1_run.tmp";
  auto live = RawFileWriterAdapter::GetRawFileWriter(name, false, false);
  ASSERT_EQ(live->RawFileName(), folder.Path() + "/UV_1_run/UV_1_run.tmp");
  EXPECT_THROW(RawFileWriterAdapter::GetRawFileWriter(name, false, false), Corvane::Data::IOException);
  EXPECT_TRUE(fs::exists(live->RawFileName()));
  EXPECT_TRUE(live->SaveRawFile(false)) << live->ErrorMessage();
  EXPECT_TRUE(fs::exists(live->RawFileName()));
  live->Dispose();

  // A link where the stream folder would be is not a folder the library made: nothing behind
  // it is removed, though it holds files of the streams' form that nobody holds.
  const fs::path elsewhere = fs::path(folder.Path()) / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "MS_0_INSTID.tmp") << "not a stream of this run";
  fs::create_directory_symlink(elsewhere, fs::path(folder.Path()) / "linked");
  EXPECT_THROW(RawFileWriterAdapter::GetRawFileWriter(folder.Path() + "/linked.raw", false, false),
               Corvane::Data::IOException);
  EXPECT_TRUE(fs::exists(elsewhere / "MS_0_INSTID.tmp"));
}

TEST(RawFileWriterTest, TheSixtyFifthDeviceIsRefused) {
  TempFolder folder;
  auto writer = RawFileWriterAdapter::GetRawFileWriter(folder.Path() + "/run.raw", false, false);
  ASSERT_TRUE(writer->SaveRawFile(true)) << writer->ErrorMessage();
  std::vector<std::unique_ptr<UvDeviceWriter>> devices;
  for (int i = 0; i < 64; ++i) {
    devices.push_back(std::make_unique<UvDeviceWriter>(Device::Other, -1, writer->RawFileName(), true, 1, 66));
    ASSERT_FALSE(devices.back()->HasError()) << i << ": " << devices.back()->ErrorMessage();
  }
  UvDeviceWriter extra(Device::Other, -1, writer->RawFileName(), true, 1, 66);
  EXPECT_TRUE(extra.HasError());
  EXPECT_EQ(extra.ErrorMessage(), "Exceeded the maximum number of devices (64) which can be used for writing.");
  EXPECT_EQ(extra.Status(), VirtualDeviceAcquireStatus::DeviceStatusNew);
  EXPECT_FALSE(extra.PrepareForRun(Corvane::Data::Business::InstrumentData(), 5.0, {}));
  extra.Dispose();
  // The refused device took nothing from the others: the file follows all 64.
  ASSERT_TRUE(writer->RefreshViewOfFile()) << writer->ErrorMessage();
  EXPECT_EQ(writer->GetConnectedDevices(), std::vector<Device>(64, Device::Other));
  for (auto& d : devices) d->Dispose();
  writer->Dispose();
}

TEST(RawFileWriterTest, TheNameOfAFailedFileFitsTheSystem) {
  const std::string a250(250, 'a');
  const std::string e125 = [] {
    std::string s;
    for (int i = 0; i < 125; ++i) s += "\xC3\xA9";  // é, two bytes
    return s;
  }();
  struct Case {
    const char* name;
    std::string base, extension, expected;
  } const cases[] = {
      {"short", "run", ".raw", "run_CORRUPTED.raw"},
      // 256 characters would not fit the system's 255 bytes with the extension: the postfix is
      // cut further.
      {"250 characters", a250, ".raw", a250 + "_.raw"},
      {"no extension", a250, "", a250 + "_CORR"},
      // A name with no room left gives up its own tail for the whole postfix.
      {"name already at the limit", std::string(251, 'b'), ".raw", std::string(241, 'b') + "_CORRUPTED.raw"},
      // ... cut between characters, never inside one (241 bytes would split an é).
      {"two-byte characters", "xx" + e125, ".raw", "xx" + e125.substr(0, 238) + "_CORRUPTED.raw"},
  };
  for (const auto& c : cases) {
    const std::string got = RawFileWriter::CorruptFileName(c.base, c.extension);
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_LE(got.size(), 255u) << c.name;
  }
}

// A status device that the writer follows, whose status stream goes missing before the full
// save: the save fails and the file moves aside.
void FailAFullSave(IRawFileWriter& writer) {
  ASSERT_TRUE(writer.SaveRawFile(true)) << writer.ErrorMessage();
  UvDeviceWriter status(Device::Other, -1, writer.RawFileName(), true, 1, 66);
  ASSERT_TRUE(writer.RefreshViewOfFile()) << writer.ErrorMessage();
  ASSERT_TRUE(status.PrepareForRun(Corvane::Data::Business::InstrumentData(), 5.0, {})) << status.ErrorMessage();
  ASSERT_TRUE(status.WriteErrorLog(0.5f, "Door open")) << status.ErrorMessage();
  fs::remove(status.RunHeaderRecord().ErrorLogFile);
  status.Dispose();
  EXPECT_FALSE(writer.SaveRawFile(false));
}

TEST(RawFileWriterTest, AFailedFileWithALongNameMovesAsideWithoutReplacingAnother) {
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "target taken" : "target free");
    TempFolder folder;
    const std::string path = folder.Path() + "/" + std::string(250, 'r') + ".raw";
    const std::string corrupted = folder.Path() + "/" + std::string(250, 'r') + "_.raw";
    if (taken) std::ofstream(corrupted) << "someone else's file";
    auto writer = RawFileWriterAdapter::GetRawFileWriter(path, false, true);
    FailAFullSave(*writer);
    if (taken) {
      EXPECT_TRUE(fs::exists(path));
      EXPECT_EQ(TempFile::ReadAll(corrupted), (std::vector<std::uint8_t>{'s', 'o', 'm', 'e', 'o', 'n', 'e', ' ', 'e',
                                                                        'l', 's', 'e', '\'', 's', ' ', 'f', 'i', 'l',
                                                                        'e'}));
      EXPECT_NE(writer->ErrorMessage().find("The file exists."), std::string::npos) << writer->ErrorMessage();
    } else {
      EXPECT_FALSE(fs::exists(path));
      EXPECT_TRUE(fs::exists(corrupted));
      EXPECT_EQ(writer->RawFileName(), corrupted);
    }
  }
}

TEST(RawFileWriterTest, TheAuditTrailEndsTheFinishedFile) {
  TempFolder folder;
  auto writer = RawFileWriterAdapter::GetRawFileWriter(folder.Path() + "/run.raw", false, true);
  const Platform::LocalDateTime first{2025, 3, 4, 10, 11, 12};
  const Platform::LocalDateTime second{2025, 3, 4, 10, 15, 0};
  ASSERT_TRUE(writer->AddAuditEntry(first, 7, "Sample name corrected"));
  ASSERT_TRUE(writer->AddAuditEntry(second, -1, ""));
  ASSERT_TRUE(writer->SaveRawFile(false)) << writer->ErrorMessage();
  const std::string path = writer->RawFileName();
  writer->Dispose();

  const auto bytes = TempFile::ReadAll(path);
  const std::u16string comment = u"Sample name corrected";
  const std::size_t trail = 4 + 2 * (120 + 4) + 2 * comment.size();
  ASSERT_GT(bytes.size(), trail);
  const std::uint8_t* at = bytes.data() + bytes.size() - trail;
  EXPECT_EQ(LE::Load<std::int32_t>(at), 2);
  at += 4;
  EXPECT_EQ(LE::Load<std::int64_t>(at), *Platform::ToFileTime(first));
  // The stamp carries only the time; the bytes up to what changed stay zero.
  EXPECT_EQ(std::vector<std::uint8_t>(at + 8, at + 112), std::vector<std::uint8_t>(104, 0));
  EXPECT_EQ(LE::Load<std::int64_t>(at + 112), 7);
  EXPECT_EQ(LE::Load<std::int32_t>(at + 120), static_cast<std::int32_t>(comment.size()));
  EXPECT_EQ(Platform::Utf16LeToUtf8(at + 124, comment.size()), "Sample name corrected");
  at += 124 + 2 * comment.size();
  EXPECT_EQ(LE::Load<std::int64_t>(at), *Platform::ToFileTime(second));
  EXPECT_EQ(LE::Load<std::int64_t>(at + 112), -1);
  EXPECT_EQ(LE::Load<std::int32_t>(at + 120), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
