// Reading a raw file while another process acquires it: the reader opens the file in
// acquisition, refreshes to see each scan the writer publishes, keeps what it has when the
// writer dies or announces more than it wrote, and reads the finished file afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/Exceptions.h"
#include "data/spectra/CentroidStream.h"
#include "data/reader/Device.h"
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

  std::string folder_ = TempFile::MissingPath("-streams");
  std::string path_ = TempFile::MissingPath(".raw");
  MsRawFileFixture fixture_;
};

TEST_F(AcquisitionTest, RefreshShowsEveryPublishedScanAndTheFinishedFileReadsTheSame) {
  AcquisitionWriter writer(path_, folder_, fixture_);
  auto publish = [](AcquisitionWriter& w) { w.AddScan(); };
  WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(); }, publish, publish,
                                 [](AcquisitionWriter& w) { w.AddScan(), w.AddScan(); },
                                 [](AcquisitionWriter& w) { w.Finish(); }});
  ASSERT_TRUE(process.Step());

  auto reader = Open();
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  EXPECT_TRUE(reader->InAcquisition());
  ExpectScans(*reader, 0);
  // Nothing new yet: the refresh succeeds and shows the same.
  EXPECT_TRUE(reader->RefreshViewOfFile());
  ExpectScans(*reader, 0);

  for (const std::int32_t published : {1, 2, 4}) {
    ASSERT_TRUE(process.Step());
    EXPECT_TRUE(reader->RefreshViewOfFile());
    reader->SelectInstrument(Device::MS, 1);
    ExpectScans(*reader, published);
  }

  ASSERT_TRUE(process.Step());
  // The writer is done: there is nothing to follow any more, and what was read stays.
  EXPECT_FALSE(reader->RefreshViewOfFile());
  ExpectScans(*reader, 4);
  reader->Dispose();

  auto finished = Open();
  ASSERT_FALSE(finished->IsError()) << finished->FileError()->ErrorMessage();
  EXPECT_FALSE(finished->InAcquisition());
  ExpectScans(*finished, 4);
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
  AcquisitionWriter writer(path_, folder_, fixture_);
  WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(), w.AddScan(); },
                                 [](AcquisitionWriter& w) { w.AddScan(); }});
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
}

}  // namespace
}  // namespace VelmorPexton::Testing
