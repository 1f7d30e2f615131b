// The thread manager over generated files: each thread gets a reader of its own that keeps its
// own device, many threads read one finished file at once, a file that failed to load is still
// served, and disposal ends the hand-out. The factory test binds the opener through the library's
// one registration call (capi/RegisterLibrary.h), as every C++ caller does; it stands above this
// layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "data/files/MirevoFactory.h"
#include "data/reader/Device.h"
#include "devices/access/MirevoAdapter.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/access/threads/ThreadManager.h"
#include "capi/RegisterLibrary.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

namespace DI = Corvane::Data::Interfaces;
using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::MemoryMappedRawFileManager;
using Corvane::Mirevo::Readers::MirevoAdapter;
using Corvane::Mirevo::Readers::RawFileAccessBase;
using Corvane::Mirevo::Readers::ThreadManager;

class ThreadManagerTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kMsScans = 24;
  ExampleRawFile example_{kMsScans};
  TempFile file_{example_.Build()};

  // The start time of a UV scan as the builder writes it.
  static double UvTime(std::int32_t scan) { return 0.05 * (scan - 1); }
  double MsTime(std::int32_t scan) const { return example_.Scans()[static_cast<std::size_t>(scan - 1)].time; }
};

TEST_F(ThreadManagerTest, EachReaderOfAFinishedFileKeepsItsOwnDevice) {
  // The ".raw" the manager appends to a name without it.
  const std::string withoutExtension = file_.Path().substr(0, file_.Path().size() - 4);
  ThreadManager manager(withoutExtension, false, nullptr);
  const auto ms = manager.CreateThreadAccessor();
  const auto uv = manager.CreateThreadAccessor();
  ASSERT_TRUE(ms && uv);
  EXPECT_NE(ms, uv);
  // Lockless: readers of their own over the shared loader.
  EXPECT_TRUE(std::dynamic_pointer_cast<RawFileAccessBase>(ms));
  ASSERT_TRUE(ms->IsOpen());
  EXPECT_FALSE(ms->IsError()) << ms->FileError()->ErrorMessage();
  EXPECT_EQ(ms->SelectedInstrument().InstrumentIndex(), -1);

  uv->SelectInstrument(Device::UV, 1);
  ms->SelectInstrument(Device::MS, 1);
  EXPECT_EQ(uv->SelectedInstrument().DeviceType(), Device::UV);
  EXPECT_EQ(ms->RunHeader()->LastSpectrum(), kMsScans);
  EXPECT_EQ(uv->RunHeader()->LastSpectrum(), ExampleRawFile::kUvScans);
  EXPECT_DOUBLE_EQ(uv->RetentionTimeFromScanNumber(4), UvTime(4));
  EXPECT_DOUBLE_EQ(ms->RetentionTimeFromScanNumber(4), MsTime(4));
  manager.Dispose();
}

TEST_F(ThreadManagerTest, ManyThreadsReadOneFinishedFileAtOnceEachThroughItsOwnReader) {
  ThreadManager manager(file_.Path(), false, nullptr);
  // The spectra as one reader reads them alone.
  std::vector<std::vector<double>> expected;
  {
    const auto reader = manager.CreateThreadAccessor();
    reader->SelectInstrument(Device::MS, 1);
    for (std::int32_t scan = 1; scan <= kMsScans; ++scan) {
      expected.push_back(*reader->GetSegmentedScanFromScanNumber(scan, nullptr)->Intensities());
    }
    reader->Dispose();
  }
  // Half the threads read the mass spectrometer, half the UV detector, one new reader per
  // read as a scan prefetch makes them; each thread keeps its first failure.
  constexpr int kThreads = 8;
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      try {
        for (int round = 0; round < 3; ++round) {
          for (std::int32_t scan = 1; scan <= kMsScans; ++scan) {
            const auto reader = manager.CreateThreadAccessor();
            if (t % 2 == 0) {
              reader->SelectInstrument(Device::MS, 1);
              const auto read = reader->GetSegmentedScanFromScanNumber(scan, nullptr);
              if (*read->Intensities() != expected[static_cast<std::size_t>(scan - 1)]) {
                failures[t] = "MS scan " + std::to_string(scan) + " differs";
                return;
              }
            } else if (scan <= ExampleRawFile::kUvScans) {
              reader->SelectInstrument(Device::UV, 1);
              if (reader->RetentionTimeFromScanNumber(scan) != UvTime(scan)) {
                failures[t] = "UV scan " + std::to_string(scan) + " has another time";
                return;
              }
            }
            reader->Dispose();
          }
        }
      } catch (const std::exception& e) {
        failures[t] = e.what();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
  manager.Dispose();
}

TEST_F(ThreadManagerTest, AFileThatFailedToLoadIsServedAndReportsItsError) {
  const TempFile damaged(example_.Build(false));
  ThreadManager manager(damaged.Path(), false, nullptr);
  const auto reader = manager.CreateThreadAccessor();
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->IsError());
  EXPECT_THROW(reader->SelectInstrument(Device::MS, 1), Corvane::Data::Exception);
  manager.Dispose();
}

TEST_F(ThreadManagerTest, DisposalEndsTheHandOutOnceAndForAll) {
  ThreadManager manager(file_.Path(), false, nullptr);
  const auto reader = manager.CreateThreadAccessor();
  ASSERT_TRUE(reader);
  reader->SelectInstrument(Device::UV, 1);
  manager.Dispose();
  // The loader is closed under the reader that still holds a use of it: its devices are gone.
  EXPECT_THROW(reader->SelectInstrument(Device::MS, 1), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_EQ(manager.CreateThreadAccessor(), nullptr);
  manager.Dispose();  // nothing left to release
  EXPECT_EQ(manager.CreateThreadAccessor(), nullptr);
}

TEST(ThreadManagerOpenTest, ABlankPathFailsBeforeAnythingIsOpened) {
  for (const std::string path : {"", "   ", "\t"}) {
    try {
      ThreadManager manager(path, false, nullptr);
      ADD_FAILURE() << "'" << path << "' opened";
    } catch (const Corvane::Data::ArgumentException& e) {
      EXPECT_STREQ(e.what(), "File path is empty or null!");
    }
  }
}

TEST_F(ThreadManagerTest, TheFactoriesAndTheBoundFactoryMakeManagersOverTheFile) {
  VelmorPexton::Corvane::Mirevo::RegisterLibrary();
  const auto viewManager = MemoryMappedRawFileManager::Instance();
  const std::vector<std::shared_ptr<DI::IRawFileThreadManager>> managers = {
      MirevoAdapter::ThreadedFileFactory(file_.Path()),
      MirevoAdapter::RandomAccessThreadedFileFactory(file_.Path(), viewManager),
      MirevoAdapter::DelegatedRandomAccessThreadedFileFactory(file_.Path(), viewManager),
      Corvane::Data::Business::MirevoFactory::CreateThreadManager(file_.Path()),
  };
  for (std::size_t i = 0; i < managers.size(); ++i) {
    ASSERT_TRUE(managers[i]) << i;
    const auto reader = managers[i]->CreateThreadAccessor();
    ASSERT_TRUE(reader) << i;
    EXPECT_FALSE(reader->IsError()) << i << ": " << reader->FileError()->ErrorMessage();
    reader->SelectInstrument(Device::UV, 1);
    EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(3), UvTime(3)) << i;
    managers[i]->Dispose();
  }
  // Random access needs the view manager.
  EXPECT_THROW(MirevoAdapter::RandomAccessThreadedFileFactory(file_.Path(), nullptr),
               Corvane::Data::ArgumentNullException);
}

}  // namespace
}  // namespace VelmorPexton::Testing
