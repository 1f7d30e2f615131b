#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/ByteArrayBufferPool.h"
#include "container/io/MemoryArrayReader.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/ISimpleScanPlus.h"
#include "data/spectra/SimpleScanHeader.h"
#include "devices/access/chromatograms/FastScanFromMsData.h"
#include "devices/access/chromatograms/NoDataScanFromRawData.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/ms/MassSpecDevice.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Readers::FastScanFromMsData;
using Readers::NoDataScanFromRawData;
namespace DB = Corvane::Data::Business;
namespace DI = Corvane::Data::Interfaces;
using Headers = std::vector<FastScanFromMsData::HeaderPtr>;

// The device's index records of scans first..last, as the generator's scan list holds them.
Headers HeadersOf(DataModel::MassSpecDevice& ms, std::int32_t first, std::int32_t last) {
  Headers headers;
  for (std::int32_t n = first; n <= last; ++n) {
    headers.push_back(std::make_shared<DataModel::MassSpecDevice::ScanIndex>(*ms.GetMsScanIndex(n)));
  }
  return headers;
}

std::vector<double> Values(const Corvane::Data::SharedArray<double>& array) {
  return array ? *array : std::vector<double>{};
}

// Same header, same event (by its scan-type index and text), same data.
void ExpectSameScan(const DB::SimpleScanWithHeader& want, const DB::SimpleScanWithHeader& got) {
  EXPECT_EQ(got.Header(), want.Header());
  ASSERT_EQ(static_cast<bool>(got.Scan()), static_cast<bool>(want.Scan()));
  if (!want.Scan()) return;
  const auto& w = *want.Scan();
  const auto& g = *got.Scan();
  ASSERT_TRUE(g.ScanEvent());
  EXPECT_EQ(g.ScanEvent()->ScanTypeIndex(), w.ScanEvent()->ScanTypeIndex());
  EXPECT_EQ(g.ScanEvent()->ScanEvent()->ToString(), w.ScanEvent()->ScanEvent()->ToString());
  ASSERT_TRUE(g.Data());
  EXPECT_EQ(Values(g.Data()->Masses()), Values(w.Data()->Masses()));
  EXPECT_EQ(Values(g.Data()->Intensities()), Values(w.Data()->Intensities()));
}

// A reader that reads each batch in one piece, as a device over a reader that prefers large
// reads would ask it to.
class BufferingReader : public FastScanFromMsData {
 public:
  using FastScanFromMsData::FastScanFromMsData;

 protected:
  bool ShouldBuffer() const override { return true; }
};

TEST(FastScanFromMsDataTest, RangesOfAtLeastThreeScansAboutTwentyPerBatch) {
  EXPECT_EQ(FastScanFromMsData::RangeSize(50), 3);
  EXPECT_EQ(FastScanFromMsData::RangeSize(200), 10);
  EXPECT_EQ(FastScanFromMsData::RangeSize(1), 3);
  EXPECT_EQ(FastScanFromMsData::RangeSize(1000), 50);
  const auto fifty = FastScanFromMsData::Ranges(50);
  ASSERT_EQ(fifty.size(), 17u);
  for (std::size_t k = 0; k + 1 < fifty.size(); ++k) {
    EXPECT_EQ(fifty[k].first, static_cast<std::int32_t>(3 * k));
    EXPECT_EQ(fifty[k].second - fifty[k].first, 3);
  }
  EXPECT_EQ(fifty.back(), (std::pair<std::int32_t, std::int32_t>{48, 50}));
  const auto twoHundred = FastScanFromMsData::Ranges(200);
  ASSERT_EQ(twoHundred.size(), 20u);
  for (const auto& [begin, end] : twoHundred) EXPECT_EQ(end - begin, 10);
  EXPECT_EQ(twoHundred.back().second, 200);
  EXPECT_TRUE(FastScanFromMsData::Ranges(0).empty());
}

TEST(FastScanFromMsDataTest, ReaderGivesEachScansEventAndPeaks) {
  const ExampleRawFile example(24);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  const FastScanFromMsData scans(ms, nullptr, false, std::make_shared<ByteArrayBufferPool>());
  for (const auto& stored : example.Scans()) {
    SCOPED_TRACE(stored.number);
    const auto header = HeadersOf(*ms, stored.number, stored.number).front();
    const auto result = scans.Reader(header);
    EXPECT_EQ(result.Header(), header);
    ASSERT_TRUE(result.Scan());
    const auto& helper = result.Scan()->ScanEvent();
    ASSERT_TRUE(helper);
    // The event's place in the event table, and its filter text.
    // The event's own place in the event table (the device takes these scans' events from
    // the trailer, whose events have none).
    EXPECT_EQ(helper->ScanTypeIndex(), ms->GetScanEvent(stored.number)->ScanTypeLocation());
    EXPECT_EQ(helper->ScanEvent()->ToString(), reader->GetScanEventStringForScanNumber(stored.number));
    const auto masses = Values(result.Scan()->Data()->Masses());
    const auto intensities = Values(result.Scan()->Data()->Intensities());
    ASSERT_EQ(masses.size(), intensities.size());
    if (stored.centroid) {
      // The centroids, as the centroid stream has them.
      const auto stream = reader->GetCentroidStream(stored.number, false);
      EXPECT_EQ(masses, Values(stream->Masses()));
      EXPECT_EQ(intensities, Values(stream->Intensities()));
      EXPECT_EQ(intensities, stored.intensities);
    } else {
      // The profile's non-zero points are the stored ones.
      std::vector<double> peakMasses, peakIntensities;
      for (std::size_t i = 0; i < masses.size(); ++i) {
        if (intensities[i] != 0.0) {
          peakMasses.push_back(masses[i]);
          peakIntensities.push_back(intensities[i]);
        }
      }
      EXPECT_EQ(peakIntensities, stored.intensities);
      ASSERT_EQ(peakMasses.size(), stored.masses.size());
      for (std::size_t i = 0; i < peakMasses.size(); ++i) EXPECT_NEAR(peakMasses[i], stored.masses[i], 1e-6);
    }
  }
}

TEST(FastScanFromMsDataTest, ParallelReaderEqualsTheSequentialReaderOverManyScans) {
  const ExampleRawFile example(240);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  const auto pool = std::make_shared<ByteArrayBufferPool>();
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    FastScanFromMsData scans(ms, nullptr, false, pool);
    scans.SetExtendedData(extended);
    BufferingReader buffered(ms, nullptr, false, pool);
    buffered.SetExtendedData(extended);
    for (const auto& [first, last] : {std::pair{1, 240}, std::pair{7, 56}, std::pair{100, 101}, std::pair{5, 5}}) {
      SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
      const Headers headers = HeadersOf(*ms, first, last);
      const auto parallel = scans.ParallelReader(headers);
      const auto fromBatch = buffered.ParallelReader(headers);
      ASSERT_EQ(parallel.size(), headers.size());
      ASSERT_EQ(fromBatch.size(), headers.size());
      for (std::size_t i = 0; i < headers.size(); ++i) {
        const auto sequential = scans.Reader(headers[i]);
        ASSERT_NO_FATAL_FAILURE(ExpectSameScan(sequential, parallel[i])) << i;
        ASSERT_NO_FATAL_FAILURE(ExpectSameScan(sequential, fromBatch[i])) << i;
        EXPECT_FALSE(Values(sequential.Scan()->Data()->Masses()).empty());
      }
    }
  }
}

TEST(FastScanFromMsDataTest, ScansDecodeFromTheBytesOfTheirBatch) {
  const ExampleRawFile example(40);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  ByteArrayBufferPool pool;
  const FastScanFromMsData scans(ms, nullptr, false, nullptr);
  const Headers headers = HeadersOf(*ms, 3, 38);
  const auto first = std::dynamic_pointer_cast<const DataModel::MassSpecDevice::ScanIndex>(headers.front());
  const auto last = std::dynamic_pointer_cast<const DataModel::MassSpecDevice::ScanIndex>(headers.back());
  const auto batch = ms->CreateRentableSubRangeReader(*first, *last, &pool);
  ASSERT_TRUE(batch);
  // The batch holds only the packets of scans 3 to 38, at their places in the packet view.
  EXPECT_EQ(batch->InitialOffset(), first->DataOffset());
  for (const auto& header : headers) ExpectSameScan(scans.Reader(header), scans.Reader(header, batch));
  ms->ReleaseSubRangeReader(batch, &pool);
  // A scan outside the batch cannot be read from it and comes with empty data.
  const auto outside = scans.Reader(HeadersOf(*ms, 40, 40).front(), ms->CreateRentableSubRangeReader(3, 4, nullptr));
  EXPECT_TRUE(Values(outside.Scan()->Data()->Masses()).empty());
  EXPECT_FALSE(Values(scans.Reader(HeadersOf(*ms, 40, 40).front()).Scan()->Data()->Masses()).empty());
}

TEST(FastScanFromMsDataTest, ReaderOnEightThreadsAgreesWithOneThread) {
  // What ParallelReader's tasks do, on plain threads (which a thread sanitizer follows
  // without instrumenting the task library): one reader, one device, every scan per thread.
  const ExampleRawFile example(48);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  const auto filter = reader->GetFilterFromString("ms2");
  const auto helper = std::make_shared<DB::ScanFilterHelper>(filter, false, 2);
  for (const bool filtered : {false, true}) {
    SCOPED_TRACE(filtered);
    const FastScanFromMsData scans(ms, filtered ? helper : nullptr, false, nullptr);
    const Headers headers = HeadersOf(*ms, 1, 48);
    std::vector<std::vector<DB::SimpleScanWithHeader>> perThread(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < perThread.size(); ++t) {
      threads.emplace_back([&, t] {
        for (const auto& header : headers) perThread[t].push_back(scans.Reader(header));
      });
    }
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < headers.size(); ++i) {
      const auto alone = scans.Reader(headers[i]);
      for (const auto& results : perThread) ASSERT_NO_FATAL_FAILURE(ExpectSameScan(alone, results[i])) << i;
    }
  }
}

TEST(FastScanFromMsDataTest, AMappedFileAsksForNoBatchReads) {
  // A memory-mapped file reads small pieces as well as large ones: no batch is read in one
  // piece and the generator reads no scans ahead.
  const ExampleRawFile example(8);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  ASSERT_TRUE(ms);
  EXPECT_FALSE(ms->ShouldBuffer());
}

TEST(FastScanFromMsDataTest, EmptyBatchGivesNoScans) {
  const ExampleRawFile example(8);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  EXPECT_TRUE(BufferingReader(MsOf(reader), nullptr, false, nullptr).ParallelReader({}).empty());
}

TEST(FastScanFromMsDataTest, ScansThatFailTheCommonFilterKeepOnlyTheirHeader) {
  const ExampleRawFile example(12);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  const auto filter = reader->GetFilterFromString("ms2");
  ASSERT_TRUE(filter);
  const auto helper = std::make_shared<DB::ScanFilterHelper>(filter, false, 2);
  const FastScanFromMsData scans(ms, helper, false, nullptr);
  const Headers headers = HeadersOf(*ms, 1, 12);
  const auto results = scans.ParallelReader(headers);
  for (const auto& stored : example.Scans()) {
    SCOPED_TRACE(stored.number);
    const auto& result = results[static_cast<std::size_t>(stored.number - 1)];
    EXPECT_EQ(result.Header(), headers[static_cast<std::size_t>(stored.number - 1)]);
    if (stored.order == 2) {
      ASSERT_TRUE(result.Scan());
      EXPECT_EQ(Values(result.Scan()->Data()->Intensities()), stored.intensities);
    } else {
      EXPECT_FALSE(result.Scan());
    }
  }
}

// Three scans: the first reads, the second has a packet type without a decoder, the third
// names a trailer position that holds no event.
MsRawFileFixture DamagedScans() {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.scans[1].packetType = 7;
  f.scans[2].scanTypeIndex = -1;
  f.scans[2].trailerOffset = 4;
  return f;
}

TEST(FastScanFromMsDataTest, AScanThatFailsToReadComesWithEmptyData) {
  const TempFile file(DamagedScans().Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  const FastScanFromMsData scans(ms, nullptr, false, nullptr);
  const Headers headers = HeadersOf(*ms, 1, 3);
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel);
    std::vector<DB::SimpleScanWithHeader> results;
    if (parallel) {
      results = scans.ParallelReader(headers);
    } else {
      for (const auto& header : headers) results.push_back(scans.Reader(header));
    }
    ASSERT_EQ(results.size(), 3u);
    // The undamaged neighbour reads in full.
    EXPECT_EQ(Values(results[0].Scan()->Data()->Masses()), (std::vector<double>{150.0, 250.0}));
    // Its event was found, its packet cannot be decoded: the event with empty data.
    ASSERT_TRUE(results[1].Scan());
    EXPECT_EQ(results[1].Scan()->ScanEvent()->ScanTypeIndex(), 0);
    ASSERT_TRUE(results[1].Scan()->Data());
    EXPECT_TRUE(Values(results[1].Scan()->Data()->Masses()).empty());
    EXPECT_TRUE(Values(results[1].Scan()->Data()->Intensities()).empty());
    // No event: a default event that is no scan's, and empty data.
    ASSERT_TRUE(results[2].Scan());
    EXPECT_EQ(results[2].Scan()->ScanEvent()->ScanTypeIndex(), -1);
    ASSERT_TRUE(results[2].Scan()->ScanEvent()->ScanEvent());
    EXPECT_TRUE(Values(results[2].Scan()->Data()->Masses()).empty());
    EXPECT_EQ(results[2].Header(), headers[2]);
  }
  // A batch whose first packet cannot be sized is read scan by scan, with the same results.
  const BufferingReader buffered(ms, nullptr, false, nullptr);
  const Headers damagedFirst = HeadersOf(*ms, 2, 3);
  const auto fromBatch = buffered.ParallelReader(damagedFirst);
  ASSERT_EQ(fromBatch.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) ExpectSameScan(scans.Reader(damagedFirst[i]), fromBatch[i]);
  // A header that is not an index record names no packet: empty data, default event.
  const auto plain = scans.Reader(std::make_shared<DB::SimpleScanHeader>(0.1, 1));
  EXPECT_EQ(plain.Scan()->ScanEvent()->ScanTypeIndex(), -1);
  EXPECT_TRUE(Values(plain.Scan()->Data()->Masses()).empty());
}

// A batch reader from outside the library whose every read fails with a standard error,
// not one of the library's own.
class FailingBatchReader : public Readers::MemoryArrayReader {
 public:
  FailingBatchReader() : MemoryArrayReader(std::vector<std::uint8_t>(1u << 16, 0)) {}
  std::int64_t BytesAvailable(std::int64_t) const override { throw std::runtime_error("batch reader failed"); }
  void CopyBytes(std::int64_t, std::span<std::byte>) const override { throw std::runtime_error("batch reader failed"); }
  const std::uint8_t* DirectBytes(std::int64_t, std::uint64_t) const noexcept override { return nullptr; }
};

TEST(FastScanFromMsDataTest, AnyFailureOfAScansReadGivesEmptyData) {
  // Linear-trap profile and FT centroid scans, read as simplified packets from the batch
  // reader: whatever fails, the scan keeps its event and comes with empty data.
  const ExampleRawFile example(6);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  const auto failing = std::make_shared<FailingBatchReader>();
  for (const bool extended : {false, true}) {
    FastScanFromMsData scans(ms, nullptr, false, nullptr);
    scans.SetExtendedData(extended);
    for (const auto& stored : example.Scans()) {
      SCOPED_TRACE(stored.number);
      const auto header = HeadersOf(*ms, stored.number, stored.number).front();
      DB::SimpleScanWithHeader result;
      ASSERT_NO_THROW(result = scans.Reader(header, failing));
      EXPECT_EQ(result.Header(), header);
      ASSERT_TRUE(result.Scan());
      EXPECT_EQ(result.Scan()->ScanEvent()->ScanEvent()->ToString(),
                reader->GetScanEventStringForScanNumber(stored.number));
      ASSERT_TRUE(result.Scan()->Data());
      EXPECT_TRUE(Values(result.Scan()->Data()->Masses()).empty());
      EXPECT_TRUE(Values(result.Scan()->Data()->Intensities()).empty());
    }
  }
}

TEST(FastScanFromMsDataTest, FtProfileScansGiveTheirCentroidsWithChargesWhenAsked) {
  // Scan 2 is an FT profile scan (type 21): its centroids are read as label peaks.
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  StoredScanEventBuilder event(66);
  event.Calibrator(0).Calibrator(0).Calibrator(1e6).Calibrator(0);
  f.segments = {{event}};
  auto& profile = f.scans[1];
  profile.packetType = 21;
  profile.packet.Ranges = {{0, 1000}, {0, 1000}};
  profile.packet.Centroids = {{{100.05, 4}, {120.5, 8}}, {}};
  profile.packet.DefaultFeatureWord = 0x02000000;
  profile.packet.Profile = {{1e4, -1.0, 40, {{3, {1, 2, 3}}, {20, {4, 5}}}}, {1e4, -2.0, 10, {{1, {6}}}}};
  const TempFile file(f.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  FastScanFromMsData scans(ms, nullptr, false, nullptr);
  const auto header = HeadersOf(*ms, 2, 2).front();
  const auto stream = reader->GetCentroidStream(2, false);
  ASSERT_EQ(Values(stream->Masses()).size(), 2u);
  const auto plain = scans.Reader(header);
  EXPECT_EQ(Values(plain.Scan()->Data()->Masses()), Values(stream->Masses()));
  EXPECT_EQ(Values(plain.Scan()->Data()->Intensities()), Values(stream->Intensities()));
  EXPECT_FALSE(std::dynamic_pointer_cast<DI::ISimpleScanPlus>(plain.Scan()->Data()));
  scans.SetExtendedData(true);
  const auto extended = scans.Reader(header);
  EXPECT_EQ(Values(extended.Scan()->Data()->Masses()), Values(stream->Masses()));
  const auto plus = std::dynamic_pointer_cast<DI::ISimpleScanPlus>(extended.Scan()->Data());
  ASSERT_TRUE(plus);
  ASSERT_TRUE(plus->Charge());
  EXPECT_EQ(*plus->Charge(), (std::vector<std::int32_t>{2, 2}));
}

TEST(NoDataScanFromRawDataTest, EventsWithoutData) {
  const ExampleRawFile example(8);
  const TempFile file(example.Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  const NoDataScanFromRawData scans(ms);
  for (const auto& stored : example.Scans()) {
    SCOPED_TRACE(stored.number);
    const auto header = HeadersOf(*ms, stored.number, stored.number).front();
    const auto result = scans.Reader(header);
    EXPECT_EQ(result.Header(), header);
    ASSERT_TRUE(result.Scan());
    EXPECT_FALSE(result.Scan()->Data());
    EXPECT_EQ(result.Scan()->ScanEvent()->ScanTypeIndex(), ms->GetScanEvent(stored.number)->ScanTypeLocation());
    EXPECT_EQ(result.Scan()->ScanEvent()->ScanEvent()->ToString(),
              reader->GetScanEventStringForScanNumber(stored.number));
    // A plain header names no index record, so there is no event to find, even for a scan
    // of the device.
    EXPECT_THROW(scans.Reader(std::make_shared<DB::SimpleScanHeader>(stored.time, stored.number)),
                 Corvane::Data::ArgumentException);
  }
  EXPECT_THROW(scans.Reader(nullptr), Corvane::Data::ArgumentNullException);
}

TEST(NoDataScanFromRawDataTest, AScanWithoutAnEventFails) {
  const TempFile file(DamagedScans().Build());
  auto reader = OpenMs(file);
  const auto ms = MsOf(reader);
  const NoDataScanFromRawData scans(ms);
  EXPECT_NO_THROW(scans.Reader(HeadersOf(*ms, 1, 1).front()));
  EXPECT_THROW(scans.Reader(HeadersOf(*ms, 3, 3).front()), Corvane::Data::Exception);
}

}  // namespace
}  // namespace VelmorPexton::Testing
