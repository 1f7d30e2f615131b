// Reading a raw file while another process acquires it: the reader opens the file in
// acquisition, refreshes to see each scan the writer publishes, keeps what it has when the
// writer dies or announces more than it wrote, and reads the finished file afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/Exceptions.h"
#include "data/spectra/CentroidStream.h"
#include "data/reader/Device.h"
#include "devices/access/ThreadManager.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/AcquisitionWriter.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::RawFileAccess;

// A writer process driven step by step: it runs one step when told and reports when done,
// so that the reader checks exactly what has been published.
class WriterProcess {
 public:
  // `steps[i]` runs on the i-th Step(); the child then waits for the next or for its end.
  WriterProcess(AcquisitionWriter& writer, std::vector<std::function<void(AcquisitionWriter&)>> steps) {
    if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild_[1]);
      ::close(toParent_[0]);
      int code = 0;
      try {
        for (auto& step : steps) {
          char go = 0;
          if (::read(toChild_[0], &go, 1) != 1) break;
          step(writer);
          const char done = 1;
          if (::write(toParent_[1], &done, 1) != 1) break;
        }
        char end = 0;
        [[maybe_unused]] const auto ignored = ::read(toChild_[0], &end, 1);
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    ::close(toChild_[0]);
    ::close(toParent_[1]);
  }
  ~WriterProcess() {
    ::close(toChild_[1]);
    ::close(toParent_[0]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  // Runs the next step in the writer; false when the writer did not report it done.
  bool Step() {
    const char go = 1;
    if (::write(toChild_[1], &go, 1) != 1) return false;
    char done = 0;
    return ::read(toParent_[0], &done, 1) == 1;
  }
  // Kills the writer where it stands.
  void Kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_[2]{-1, -1};
  int toParent_[2]{-1, -1};
};

class AcquisitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_);
    // Scans 1..4 with the centroids of the three-scan device, continued.
    fixture_ = MsRawFileFixture::ThreeScans();
    auto fourth = fixture_.scans.back();
    fourth.startTime = 0.4;
    fourth.packet.Centroids = {{{153.0, 1000.0f}, {253.0, 2000.0f}}};
    fixture_.scans.push_back(fourth);
  }
  void TearDown() override {
    AcquisitionWriter(path_, folder_, fixture_).RemoveSharedMemory();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::remove(path_, ignored);
  }

  std::shared_ptr<RawFileAccess> Open() const {
    auto reader = RawFileAccess::Create(path_);
    reader->SelectInstrument(Device::MS, 1);
    return reader;
  }
  // The reader shows scans 1..count with the values the writer stored.
  void ExpectScans(RawFileAccess& reader, std::int32_t count) const {
    const auto header = reader.RunHeaderEx();
    ASSERT_EQ(header->SpectraCount(), count);
    for (std::int32_t scan = 1; scan <= count; ++scan) {
      const auto& stored = fixture_.scans[static_cast<std::size_t>(scan - 1)];
      EXPECT_DOUBLE_EQ(reader.RetentionTimeFromScanNumber(scan), stored.startTime) << scan;
      const auto centroids = reader.GetCentroidStream(scan, false);
      ASSERT_EQ(centroids->Length(), 2) << scan;
      EXPECT_DOUBLE_EQ((*centroids->Masses())[1], stored.packet.Centroids[0][1].Mass) << scan;
      EXPECT_DOUBLE_EQ((*centroids->Intensities())[1], stored.packet.Centroids[0][1].Intensity) << scan;
    }
    EXPECT_THROW(reader.RetentionTimeFromScanNumber(count + 1), Corvane::Data::Exception);
  }
  // The UV detector shows scans 1..count; the reader is left on the MS device.
  static void ExpectUvScans(RawFileAccess& reader, std::int32_t count) {
    reader.SelectInstrument(Device::UV, 1);
    EXPECT_EQ(reader.RunHeaderEx()->SpectraCount(), count);
    for (std::int32_t scan = 1; scan <= count; ++scan) {
      EXPECT_DOUBLE_EQ(reader.RetentionTimeFromScanNumber(scan), 0.05 * (scan - 1)) << scan;
    }
    EXPECT_THROW(reader.RetentionTimeFromScanNumber(count + 1), Corvane::Data::Exception);
    reader.SelectInstrument(Device::MS, 1);
  }

  std::string folder_ = TempFile::MissingPath("-streams");
  std::string path_ = TempFile::MissingPath(".raw");
  MsRawFileFixture fixture_;
};

TEST_F(AcquisitionTest, RefreshShowsEveryPublishedScanAndTheFinishedFileReadsTheSame) {
  AcquisitionWriter writer(path_, folder_, fixture_);
  auto publish = [](AcquisitionWriter& w) { w.AddScan(), w.AddUvScan(), w.AddUvScan(); };
  WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(); }, publish, publish,
                                 [](AcquisitionWriter& w) { w.AddScan(), w.AddScan(), w.AddUvScan(); },
                                 [](AcquisitionWriter& w) { w.Finish(); }});
  ASSERT_TRUE(process.Step());

  auto reader = Open();
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  EXPECT_TRUE(reader->InAcquisition());
  EXPECT_EQ(reader->InstrumentCount(), 2);
  ExpectScans(*reader, 0);
  ExpectUvScans(*reader, 0);
  // Nothing new yet: the refresh succeeds and shows the same.
  EXPECT_TRUE(reader->RefreshViewOfFile());
  ExpectScans(*reader, 0);

  const std::pair<std::int32_t, std::int32_t> published[] = {{1, 2}, {2, 4}, {4, 5}};
  for (const auto& [ms, uv] : published) {
    ASSERT_TRUE(process.Step());
    EXPECT_TRUE(reader->RefreshViewOfFile());
    reader->SelectInstrument(Device::MS, 1);
    ExpectScans(*reader, ms);
    ExpectUvScans(*reader, uv);
  }

  ASSERT_TRUE(process.Step());
  // The writer is done: there is nothing to follow any more, and what was read stays.
  EXPECT_FALSE(reader->RefreshViewOfFile());
  ExpectScans(*reader, 4);
  ExpectUvScans(*reader, 5);
  reader->Dispose();

  auto finished = Open();
  ASSERT_FALSE(finished->IsError()) << finished->FileError()->ErrorMessage();
  EXPECT_FALSE(finished->InAcquisition());
  EXPECT_EQ(finished->InstrumentCount(), 2);
  ExpectScans(*finished, 4);
  ExpectUvScans(*finished, 5);
}

TEST_F(AcquisitionTest, AScanAnnouncedBeforeItsRecordIsNotShownUntilItIsWritten) {
  AcquisitionWriter writer(path_, folder_, fixture_);
  WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(), w.AddScan(); },
                                 [](AcquisitionWriter& w) { w.AnnounceUnwrittenScan(); },
                                 [](AcquisitionWriter& w) { w.AddScan(); }});
  ASSERT_TRUE(process.Step());
  auto reader = Open();
  ExpectScans(*reader, 1);

  ASSERT_TRUE(process.Step());
  EXPECT_FALSE(reader->RefreshViewOfFile());
  reader->SelectInstrument(Device::MS, 1);
  ExpectScans(*reader, 1);

  ASSERT_TRUE(process.Step());
  EXPECT_TRUE(reader->RefreshViewOfFile());
  reader->SelectInstrument(Device::MS, 1);
  ExpectScans(*reader, 2);
}

TEST_F(AcquisitionTest, AWriterKilledMidRunLeavesTheReaderWithWhatWasPublished) {
  for (const bool holdingMutex : {true, false}) {
    SCOPED_TRACE(holdingMutex ? "killed while writing, holding the file's mutex" : "killed between scans");
    AcquisitionWriter writer(path_, folder_, fixture_);
    WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(), w.AddScan(); },
                                   [holdingMutex](AcquisitionWriter& w) {
                                     w.AddScan();
                                     if (holdingMutex) w.HoldFileMutex();
                                   }});
    ASSERT_TRUE(process.Step());
    auto reader = Open();
    ASSERT_TRUE(process.Step());
    process.Kill();

    // Nothing waits on the dead writer: the refresh returns with the scans it published.
    reader->RefreshViewOfFile();
    reader->SelectInstrument(Device::MS, 1);
    ExpectScans(*reader, 2);
    reader->RefreshViewOfFile();
    ExpectScans(*reader, 2);
    if (!holdingMutex) {
      // The reader still holds what the writer published, so a second reader follows it too.
      auto second = Open();
      EXPECT_FALSE(second->IsError()) << second->FileError()->ErrorMessage();
      EXPECT_TRUE(second->InAcquisition());
      ExpectScans(*second, 2);
      second->Dispose();
    }
    reader->Dispose();

    // Opened again once nobody holds what the writer published (its names were left behind),
    // the file is one its writer never completed.
    auto reopened = RawFileAccess::Create(path_);
    EXPECT_TRUE(reopened->IsError());
    EXPECT_NE(reopened->FileError()->ErrorMessage().find(
                  "The file was being created by someone (who failed to release a mutex lock for writing the file) "
                  "and was never completed."),
              std::string::npos)
        << reopened->FileError()->ErrorMessage();
    EXPECT_EQ(reopened->InstrumentCount(), 0);
    reopened->Dispose();
    TearDown();
    SetUp();
  }
}

TEST_F(AcquisitionTest, SixteenThreadAccessorsReadWhileTheFileGrows) {
  constexpr std::int32_t kScans = 40;
  constexpr std::int32_t kPerStep = 5;
  const auto pattern = fixture_.scans[0];
  fixture_.scans.clear();
  for (std::int32_t i = 1; i <= kScans; ++i) {
    auto scan = pattern;
    scan.startTime = 0.1 * i;
    scan.packet.Centroids = {{{149.0 + i, 1000.0f}, {249.0 + i, 10.0f * static_cast<float>(i)}}};
    fixture_.scans.push_back(scan);
  }
  AcquisitionWriter writer(path_, folder_, fixture_);
  std::vector<std::function<void(AcquisitionWriter&)>> steps = {[](AcquisitionWriter& w) { w.Start(); }};
  for (std::int32_t k = 0; k < kScans / kPerStep; ++k) {
    steps.push_back([](AcquisitionWriter& w) {
      for (std::int32_t i = 0; i < kPerStep; ++i) w.AddScan();
    });
  }
  WriterProcess process(writer, steps);
  ASSERT_TRUE(process.Step());

  Corvane::Mirevo::Readers::ThreadManager manager(path_, false, nullptr);
  std::atomic<bool> writing{true};
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&] {
      try {
        const auto accessor = manager.CreateThreadAccessor();
        accessor->SelectInstrument(Device::MS, 1);
        std::int32_t seen = 0;
        auto readAll = [&] {
          accessor->RefreshViewOfFile();
          const std::int32_t count = accessor->RunHeaderEx()->SpectraCount();
          // A refresh never takes scans away.
          if (count < seen || count > kScans) ++faults;
          seen = count;
          for (std::int32_t scan = 1; scan <= count; ++scan) {
            const auto centroids = accessor->GetCentroidStream(scan, false);
            if (accessor->RetentionTimeFromScanNumber(scan) != 0.1 * scan || centroids->Length() != 2 ||
                (*centroids->Intensities())[1] != 10.0f * static_cast<float>(scan)) {
              ++faults;
            }
          }
        };
        while (writing.load()) readAll();
        readAll();
        if (seen != kScans) ++faults;
      } catch (const std::exception&) {
        ++faults;
      }
    });
  }
  bool stepped = true;
  for (std::size_t k = 1; k < steps.size() && stepped; ++k) stepped = process.Step();
  EXPECT_TRUE(stepped);
  writing = false;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(faults.load(), 0);
  manager.Dispose();
}

}  // namespace
}  // namespace VelmorPexton::Testing
