/*
 * Tests a creator that reads windows of scans in parallel through accessors taken from a thread
 * manager. Initialize sets the scan list and reads the first window; a later segmented-scan
 * request is answered from that window, or replaces it with one starting at the requested
 * position. Centroid streams bypass the window and are read on each request. Most tests observe
 * this through a log shared with the manager, which records scan numbers, reference flags and the
 * number of accessors. The last two run against the library's own thread manager and a generated
 * raw file.
 */
#include "processing/averaging/ScanFromThreadedFileCreator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "base/Exceptions.h"
#include "devices/access/threads/ThreadManager.h"
#include "devices/loading/RawFileAccess.h"
#include "data/spectra/LabelPeak.h"
#include "tests/processing/averaging/AveragingFixture.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

using Data::Business::Device;
using Data::Business::InstrumentSelection;
using Testing::LoggingThreadManager;
using Testing::ReadLog;

// Both ends are included: Numbers(4, 23) gives 20 values. The size is cast to unsigned, so last
// must not be below first - 1.
std::vector<std::int32_t> Numbers(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(last - first + 1));
  std::iota(numbers.begin(), numbers.end(), first);
  return numbers;
}

// Parallel workers log their reads in no fixed order, so tests sort before comparing. Duplicates
// survive the sort, which lets an equality check also catch a scan read twice.
std::vector<std::int32_t> Sorted(std::vector<std::int32_t> values) {
  std::sort(values.begin(), values.end());
  return values;
}

// Bundles a creator with its logging manager. The test and the manager share one log, so reads
// made on worker threads can be inspected from the test.
struct Threaded {
  std::shared_ptr<ReadLog> log = std::make_shared<ReadLog>();
  std::shared_ptr<LoggingThreadManager> manager;
  std::unique_ptr<ScanFromThreadedFileCreator> creator;

  explicit Threaded(std::int32_t scanCount, bool includeReferencePeaks = false) {
    std::vector<double> scales(static_cast<std::size_t>(scanCount));
    // Scales run 1, 2, 3 and so on, so a scan's first intensity equals its scan number and
    // identifies the scan that was returned.
    std::iota(scales.begin(), scales.end(), 1.0);
    manager = std::make_shared<LoggingThreadManager>(Testing::ScaledScansFile(scales, 24), log);
    creator = std::make_unique<ScanFromThreadedFileCreator>(manager, InstrumentSelection(1, Device::MS),
                                                            includeReferencePeaks);
  }
};

TEST(ScanFromThreadedFileCreatorTest, InitializeReadsTheFirstWindowOnceThroughAnAccessorPerScan) {
  Threaded t(30, true);
  EXPECT_EQ(t.creator->CacheLimit(), ScanFromThreadedFileCreator::DefaultCacheLimit);
  EXPECT_EQ(t.log->accessors, 0);  // none before the first read
  // List positions, not scan numbers, address the scans: the list runs backwards.
  std::vector<std::int32_t> scans = Numbers(1, 30);
  std::reverse(scans.begin(), scans.end());
  // With the list running 30 down to 1, a window of 20 covers positions 0 to 19, which are scans
  // 30 down to 11.
  t.creator->Initialize(scans, 20);
  EXPECT_EQ(Sorted(t.log->Reads()), Numbers(11, 30));
  EXPECT_EQ(t.log->accessors, 20);
  // Every read ran on the required device with the reference-peak flag set.
  EXPECT_TRUE(std::all_of(t.log->referenceFlags.begin(), t.log->referenceFlags.end(), [](bool f) { return f; }));

  // Emptied so that any read made by the requests below would show up.
  t.log->Clear();
  // Both edges of the window and one position inside it; position 7, for example, holds scan 23.
  for (std::int32_t index : {0, 7, 19}) {
    auto scan = t.creator->CreateSegmentedScan(index);
    ASSERT_NE(scan, nullptr);
    EXPECT_DOUBLE_EQ((*scan->Intensities())[0], static_cast<double>(30 - index));
  }
  EXPECT_TRUE(t.log->Reads().empty());
}

TEST(ScanFromThreadedFileCreatorTest, AMissDropsTheWindowAndReadsTheOneStartingThere) {
  Threaded t(30);
  t.creator->Initialize(Numbers(1, 30), 20);
  t.log->Clear();
  // Position 25 lies beyond the first window of 0 to 19. The new window would run to position 44
  // but stops at the last entry, 29, which is scan 30.
  auto late = t.creator->CreateSegmentedScan(25);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(Sorted(t.log->Reads()), Numbers(26, 30));  // up to the end of the list
  t.log->Clear();
  // Index 3 was in the first window, which the miss dropped.
  t.creator->CreateSegmentedScan(3);
  // A full window again: positions 3 to 22, which are scans 4 to 23.
  EXPECT_EQ(Sorted(t.log->Reads()), Numbers(4, 23));
}

TEST(ScanFromThreadedFileCreatorTest, LongWindowsAreReadInChunksEachScanOnce) {
  Threaded t(700);
  t.creator->Initialize(Numbers(1, 700), 650);
  // Equality of the sorted lists shows that no scan is skipped or read twice where one chunk meets
  // the next.
  EXPECT_EQ(Sorted(t.log->Reads()), Numbers(1, 650));
  EXPECT_NE(t.creator->CreateSegmentedScan(649), nullptr);
  // Position 649 is the last one in the window, so the request above added no read.
  EXPECT_EQ(t.log->Reads().size(), 650u);
}

TEST(ScanFromThreadedFileCreatorTest, WithoutACacheEveryRequestReadsThroughAnAccessorOfItsOwn) {
  Threaded t(5, true);
  t.creator->Initialize(Numbers(1, 5), 0);
  // With a limit of 0, Initialize only takes the list and reads nothing ahead.
  EXPECT_TRUE(t.log->Reads().empty());
  t.creator->CreateSegmentedScan(2);
  t.creator->CreateSegmentedScan(2);
  // Compared unsorted, because these requests run one after the other. Position 2 is scan 3, read
  // again for the second request.
  EXPECT_EQ(t.log->Reads(), (std::vector<std::int32_t>{3, 3}));
  EXPECT_EQ(t.log->referenceFlags, (std::vector<bool>{true, true}));
  EXPECT_EQ(t.log->accessors, 2);
}

TEST(ScanFromThreadedFileCreatorTest, CentroidStreamsAreReadAnewWithoutReferencePeaks) {
  auto log = std::make_shared<ReadLog>();
  auto file = Testing::ScaledScansFile({1, 2}, 24);
  auto stream = std::make_shared<Data::Business::CentroidStream>();
  Data::Business::LabelPeak sample;
  sample.SetMass(150.0);
  sample.SetIntensity(9.0);
  Data::Business::LabelPeak reference = sample;
  reference.SetMass(160.0);
  reference.SetFlag(Data::PeakOptions::Reference);
  const std::vector<Data::Business::LabelPeak> peaks{sample, reference};
  stream->SetLabelPeaks(peaks);
  // Scans[1] is scan 2, which the list below places at position 1.
  file->Devices[0].Scans[1].Centroids = stream;
  auto manager = std::make_shared<LoggingThreadManager>(file, log);
  // Reference peaks are requested here, yet the stream must still come back without the flagged
  // peak at 160. The flag affects segmented scans only.
  ScanFromThreadedFileCreator creator(manager, InstrumentSelection(1, Device::MS), true);
  creator.Initialize({1, 2}, 20);
  // Taken after Initialize, whose read-ahead uses accessors of its own. Each of the two stream
  // requests must then add exactly one.
  const int before = log->accessors;
  auto centroids = creator.CreateCentroidStream(1);
  ASSERT_NE(centroids, nullptr);
  ASSERT_EQ(centroids->Length(), 1);
  EXPECT_DOUBLE_EQ((*centroids->Masses())[0], 150.0);
  creator.CreateCentroidStream(1);
  EXPECT_EQ(log->accessors, before + 2);
}

TEST(ScanFromThreadedFileCreatorTest, IndexesOutsideTheListFailNamingTheIndex) {
  Threaded t(3);
  t.creator->Initialize(Numbers(1, 3), 20);
  for (std::int32_t index : {-1, 3, 1000}) {
    SCOPED_TRACE(index);
    // The unary plus turns each captureless lambda into a plain function pointer. Both then have
    // the same type, which the braced list needs.
    for (auto call : {+[](ScanFromThreadedFileCreator& c, std::int32_t i) { c.CreateSegmentedScan(i); },
                      +[](ScanFromThreadedFileCreator& c, std::int32_t i) { c.CreateCentroidStream(i); }}) {
      try {
        call(*t.creator, index);
        ADD_FAILURE() << "no failure";
      } catch (const Data::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "index");
      }
    }
  }
}

TEST(ScanFromThreadedFileCreatorTest, ADisposedManagerFailsTheReadsCleanly) {
  Threaded t(3);
  t.manager->Dispose();
  EXPECT_THROW(t.creator->Initialize(Numbers(1, 3), 20), Data::ObjectDisposedException);
  // Position 0 still reports the disposed manager and not a bad index, although Initialize failed
  // while reading its window.
  EXPECT_THROW(t.creator->CreateCentroidStream(0), Data::ObjectDisposedException);
  EXPECT_THROW(ScanFromThreadedFileCreator(nullptr, InstrumentSelection(1, Device::MS), false),
               Data::ArgumentNullException);
  // Made after the disposal.
  ScanFromThreadedFileCreator late(t.manager, InstrumentSelection(1, Device::MS), false);
  // A limit of 0 keeps Initialize from reading, so the disposal first shows at the request below.
  late.Initialize(Numbers(1, 3), 0);
  EXPECT_THROW(late.CreateSegmentedScan(0), Data::ObjectDisposedException);
}

TEST(ScanFromThreadedFileCreatorTest, ReadsAGeneratedFileThroughTheLibrarysThreadManager) {
  // Declared first so that it is destroyed last, after the manager and the accessors that read
  // from it.
  const Testing::TempFile file(Testing::MsRawFileFixture::ThreeScans().Build());
  auto manager = std::make_shared<Mirevo::Readers::ThreadManager>(file.Path(), false, nullptr);
  ScanFromThreadedFileCreator creator(manager, InstrumentSelection(1, Device::MS), false);
  creator.Initialize({3, 1, 2}, 20);
  // A separate accessor, used without the creator, supplies the expected values. It has to select
  // the MS device itself before reading.
  auto direct = Mirevo::Readers::RawFileAccess::Create(file.Path());
  direct->SelectInstrument(Device::MS, 1);
  for (std::int32_t index = 0; index < 3; ++index) {
    // Repeats the list given to Initialize to map a position to its scan number; position 0 is
    // scan 3.
    const std::int32_t scan = std::vector<std::int32_t>{3, 1, 2}[static_cast<std::size_t>(index)];
    SCOPED_TRACE(scan);
    auto segments = creator.CreateSegmentedScan(index);
    ASSERT_NE(segments, nullptr);
    auto expected = direct->GetSegmentedScanFromScanNumber(scan);
    EXPECT_EQ(*segments->Positions(), *expected->Positions());
    EXPECT_EQ(*segments->Intensities(), *expected->Intensities());
    auto centroids = creator.CreateCentroidStream(index);
    ASSERT_NE(centroids, nullptr);
    EXPECT_EQ(*centroids->Masses(), *direct->GetCentroidStream(scan, false)->Masses());
  }
  manager->Dispose();
}

TEST(ScanFromThreadedFileCreatorTest, TheLibrarysManagerDisposedUnderACreatorFailsItsReadsCleanly) {
  const Testing::TempFile file(Testing::MsRawFileFixture::ThreeScans().Build());
  auto manager = std::make_shared<Mirevo::Readers::ThreadManager>(file.Path(), false, nullptr);
  // Without a cache every read takes an accessor of the manager.
  ScanFromThreadedFileCreator uncached(manager, InstrumentSelection(1, Device::MS), false);
  uncached.Initialize({1, 2, 3}, 0);
  ASSERT_NE(uncached.CreateSegmentedScan(0), nullptr);
  ScanFromThreadedFileCreator cached(manager, InstrumentSelection(1, Device::MS), false);
  // A window of one scan holds position 0 only, so position 2 is a miss later on.
  cached.Initialize({1, 2, 3}, 1);
  const auto kept = cached.CreateSegmentedScan(0);
  ASSERT_NE(kept, nullptr);
  manager->Dispose();
  EXPECT_THROW(uncached.CreateSegmentedScan(1), Data::ObjectDisposedException);
  // A scan read before the disposal is the creator's own copy and stays readable.
  EXPECT_EQ(cached.CreateSegmentedScan(0), kept);
  EXPECT_FALSE(kept->Intensities()->empty());
  // A miss reads ahead in parallel: the workers' failure reaches the caller.
  EXPECT_THROW(cached.CreateSegmentedScan(2), Data::ObjectDisposedException);
  // Position 0 was served from the window above, but only as a segmented scan. Its centroid stream
  // needs a new read, which fails.
  EXPECT_THROW(cached.CreateCentroidStream(0), Data::ObjectDisposedException);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
