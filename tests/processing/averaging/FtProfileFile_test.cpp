// Averaging FT profile scans read from a raw file that the test writes byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "data/spectra/Scan.h"
#include "devices/loading/RawFileAccess.h"
#include "data/spectra/MassOptions.h"
#include "processing/averaging/ScanAveragerPlus.h"
#include "processing/averaging/ScanFromFileCreator.h"
#include "processing/averaging/SpectrumAverager.h"
#include "tests/support/FtProfileRawFile.h"
#include "tests/support/FtProfileScansRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

namespace DB = Corvane::Data::Business;
using Corvane::BackgroundSubtraction::SpectrumAverager;

TEST(FtProfileFileTest, AveragesTheScansOfAFile) {
  const TempFile file(FtProfileRawFile().Build());
  auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(file.Path());
  ASSERT_TRUE(reader->IsOpen());
  reader->SelectInstrument(DB::Device::MS, 1);
  const auto firstScan = DB::Scan::FromFile(reader, 1);
  ASSERT_TRUE(firstScan);
  ASSERT_EQ(firstScan->ScanStatistics()->PacketType() & 0xFFFF, 21);
  std::vector<std::shared_ptr<DB::ScanStatistics>> statistics;
  std::vector<std::shared_ptr<DB::SegmentedScan>> stored;
  for (std::int32_t n = 1; n <= 3; ++n) {
    statistics.push_back(reader->GetScanStatsForScanNumber(n));
    stored.push_back(reader->GetSegmentedScanFromScanNumber(n));
    ASSERT_GT(stored.back()->PositionCount(), 5) << n;
  }

  const auto result = SpectrumAverager().GetAverage(reader, &statistics, firstScan, 500, nullptr);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ScansCombined(), 3);
  const auto& positions = *result->SegmentedScan()->Positions();
  const auto& intensities = *result->SegmentedScan()->Intensities();

  // By hand: every sample of the result lies on a point of each scan that reaches it, so it
  // holds the sum over the scans of that point's intensity / 3 - unless the point is the scan's
  // last or starts a stretch of two zeros.
  std::size_t checked = 0;
  for (std::size_t b = 0; b < positions.size(); ++b) {
    double expected = 0.0;
    for (const auto& scan : stored) {
      const auto& P = *scan->Positions();
      const auto& I = *scan->Intensities();
      for (std::size_t k = 0; k + 1 < P.size(); ++k) {
        if (P[k] == positions[b] && !(I[k] == 0.0 && I[k + 1] == 0.0)) expected += I[k] / 3.0;
      }
    }
    EXPECT_DOUBLE_EQ(intensities[b], expected) << positions[b];
    checked += expected > 0.0 ? 1 : 0;
  }
  EXPECT_GE(checked, 10u);
  // Two of them spelled out (a scan's intensities start at its sample `start`): sample 22 holds
  // scan 1's top, scan 2's first point and scan 3's fifth; sample 19 scan 3 alone.
  const auto at = [&](double frequency) {
    for (std::size_t b = 0; b < positions.size(); ++b) {
      if (positions[b] == 1e6 / frequency) return intensities[b];
    }
    return -1.0;
  };
  EXPECT_DOUBLE_EQ(at(1e4 - 22.0), 10.0 / 3 + 2.0 / 3 + 5.0 / 3);
  EXPECT_DOUBLE_EQ(at(1e4 - 19.0), 6.0 / 3);

  // The stored noise tables, equal in every scan, average to baseline b and noise
  // b + (n - b) / sqrt(3); each centroid reads the line through them.
  ASSERT_TRUE(result->HasNoiseTable());
  const auto& table = *result->RawFileNoise();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_FLOAT_EQ(table[0].Baseline(), 1.0f);
  EXPECT_FLOAT_EQ(table[0].Noise(), 1.0f + 9.0f / std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(table[1].Noise(), 3.0f + 27.0f / std::sqrt(3.0f));
  const auto& stream = *result->CentroidScan();
  ASSERT_GE(stream.Length(), 2);
  for (std::int32_t i = 0; i < stream.Length(); ++i) {
    const double mass = (*stream.Masses())[static_cast<std::size_t>(i)];
    const double t = std::clamp((mass - table[0].Mass()) / (table[1].Mass() - table[0].Mass()), 0.0, 1.0);
    EXPECT_NEAR((*stream.Baselines())[static_cast<std::size_t>(i)], 1.0 + 2.0 * t, 1e-5) << mass;
  }
  EXPECT_EQ(stream.CoefficientsCount(), 4);
  EXPECT_EQ((*stream.Coefficients())[2], 1e6);
}

// get_averaged_spectrum takes only the preferred points of an average; of FT profile scans
// they are computed without the rest of the scan. They must be the whole average's, bit for
// bit, for every list and option, also when one thread's axis room is reused from a longer or
// a shorter axis before.
TEST(FtProfileFileTest, ThePreferredPointsAloneAreThoseOfTheWholeAverage) {
  const TempFile three(FtProfileRawFile().Build());
  const TempFile many(FtProfileScansRawFile(6, 40).Build());
  struct Case {
    const TempFile& file;
    std::vector<std::int32_t> scans;
  };
  const Case cases[] = {{many, {1, 2, 3, 4, 5, 6}},
                        {three, {1, 2, 3}},
                        {three, {2, 2, 3}},
                        {three, {3, 1}},
                        {many, {5, 2}},
                        {many, {4}},
                        {three, {1}}};
  std::vector<Corvane::Data::Interfaces::FtAverageOptions> options(5);
  options[1].SetMergeInParallel(false);
  options[2].SetUseNoiseTableWhenAvailable(false);
  options[3].SetMaxChargeDeterminations(0);
  options[4].SetMaxChargeDeterminations(3);
  for (const Case& c : cases) {
    auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(c.file.Path());
    reader->SelectInstrument(DB::Device::MS, 1);
    for (std::size_t o = 0; o < options.size(); ++o) {
      SCOPED_TRACE(testing::Message() << c.scans.size() << " scans from " << c.scans.front() << ", options " << o);
      const auto tolerance = std::make_shared<DB::MassOptions>(10.0, Corvane::Data::ToleranceUnits::ppm, 1);
      auto whole = Corvane::BackgroundSubtraction::ScanAveragerPlus::FromFile(reader);
      whole->SetFtOptions(options[o]);
      const auto average = whole->AverageScans(c.scans, tolerance, false);
      ASSERT_TRUE(average && average->PreferredMasses());
      auto alone = Corvane::BackgroundSubtraction::ScanAveragerPlus::FromFile(reader);
      alone->SetFtOptions(options[o]);
      std::vector<double> masses{-1.0}, intensities{-1.0};
      ASSERT_TRUE(alone->AverageScansPreferred(c.scans, tolerance, false, masses, intensities));
      EXPECT_EQ(masses, *average->PreferredMasses());
      EXPECT_EQ(intensities, *average->PreferredIntensities());
      EXPECT_FALSE(masses.empty());
    }
  }
}

// Reads scans from the file; before read number `at` (counted from 0) it runs `meanwhile` on
// the same thread, as a thread that waits for a scan read by running other work would.
class InterruptedScanCreator : public Corvane::Data::Interfaces::IScanCreator {
 public:
  InterruptedScanCreator(std::shared_ptr<Corvane::Data::Interfaces::IDetectorReaderBase> reader, int at,
                         std::function<void()> meanwhile)
      : inner_(std::move(reader)), at_(at), meanwhile_(std::move(meanwhile)) {}
  std::shared_ptr<DB::SegmentedScan> CreateSegmentedScan(std::int32_t index) override {
    if (reads_++ == at_ && meanwhile_) std::exchange(meanwhile_, nullptr)();
    return inner_.CreateSegmentedScan(index);
  }
  std::shared_ptr<DB::CentroidStream> CreateCentroidStream(std::int32_t index) override {
    return inner_.CreateCentroidStream(index);
  }
  void Initialize(const std::vector<std::int32_t>& scanNumbers, std::int32_t cacheLimit) override {
    inner_.Initialize(scanNumbers, cacheLimit);
  }

 private:
  Corvane::BackgroundSubtraction::ScanFromFileCreator inner_;
  int reads_ = 0;
  int at_;
  std::function<void()> meanwhile_;
};

// An average that this thread starts while another of its averages is under way (the thread
// picked it up while waiting) leaves the first one's common axis alone: both give what they
// give on their own.
TEST(FtProfileFileTest, AnAverageStartedDuringAnotherOnTheSameThreadLeavesItsAxisAlone) {
  const TempFile file(FtProfileScansRawFile(6, 40).Build());
  auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(file.Path());
  reader->SelectInstrument(DB::Device::MS, 1);
  const auto statsOf = [&](const std::vector<std::int32_t>& scans) {
    std::vector<std::shared_ptr<DB::ScanStatistics>> list;
    for (const std::int32_t scan : scans) list.push_back(reader->GetScanStatsForScanNumber(scan));
    return list;
  };
  const auto outerStats = statsOf({1, 2, 3});
  const auto innerStats = statsOf({4, 5, 6});
  const auto outerFirst = DB::Scan::FromFile(reader, 1);
  const auto innerFirst = DB::Scan::FromFile(reader, 4);
  for (const bool parallel : {true, false}) {
    SCOPED_TRACE(parallel ? "merged in parallel" : "merged serially");
    Corvane::Data::Interfaces::FtAverageOptions options;
    options.SetMergeInParallel(parallel);
    const SpectrumAverager averager(options);
    std::vector<double> wantOuter, wantOuterIntensities, wantInner, wantInnerIntensities;
    ASSERT_TRUE(averager.GetAverageCentroids(reader, &outerStats, outerFirst, 500, nullptr, wantOuter,
                                             wantOuterIntensities));
    ASSERT_TRUE(averager.GetAverageCentroids(reader, &innerStats, innerFirst, 500, nullptr, wantInner,
                                             wantInnerIntensities));
    ASSERT_FALSE(wantOuter.empty());
    ASSERT_NE(wantOuterIntensities, wantInnerIntensities);

    // Every read of the outer average: while its axis is laid out, and while it is summed.
    for (int at = 0; at < 6; ++at) {
      SCOPED_TRACE(testing::Message() << "during read " << at);
      std::vector<double> inner, innerIntensities, outer, outerIntensities;
      bool innerDone = false;
      auto creator = std::make_shared<InterruptedScanCreator>(reader, at, [&] {
        innerDone =
            averager.GetAverageCentroids(reader, &innerStats, innerFirst, 500, nullptr, inner, innerIntensities);
      });
      ASSERT_TRUE(
          averager.GetAverageCentroids(reader, &outerStats, outerFirst, 500, creator, outer, outerIntensities));
      ASSERT_TRUE(innerDone);
      EXPECT_EQ(inner, wantInner);
      EXPECT_EQ(innerIntensities, wantInnerIntensities);
      EXPECT_EQ(outer, wantOuter);
      EXPECT_EQ(outerIntensities, wantOuterIntensities);
    }
  }
}

// A thread keeps the masses of its last common axis for the next average over the same grid;
// averages of other scans in between, in any order, give what a thread without a kept axis
// gives them.
TEST(FtProfileFileTest, AveragesInTurnOnOneThreadAreThoseOfAFreshThread) {
  const TempFile file(FtProfileScansRawFile(6, 40).Build());
  auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(file.Path());
  reader->SelectInstrument(DB::Device::MS, 1);
  struct Average {
    std::vector<double> masses, intensities;
    bool operator==(const Average&) const = default;
  };
  const std::vector<std::vector<std::int32_t>> lists = {{1, 2, 3}, {4, 5, 6}, {2, 6}, {1, 2, 3, 4, 5, 6}};
  const SpectrumAverager averager{Corvane::Data::Interfaces::FtAverageOptions()};
  const auto average = [&](const std::vector<std::int32_t>& scans) {
    std::vector<std::shared_ptr<DB::ScanStatistics>> stats;
    for (const std::int32_t scan : scans) stats.push_back(reader->GetScanStatsForScanNumber(scan));
    Average a;
    EXPECT_TRUE(averager.GetAverageCentroids(reader, &stats, DB::Scan::FromFile(reader, scans.front()), 500, nullptr,
                                             a.masses, a.intensities));
    return a;
  };
  std::vector<Average> fresh;
  for (const auto& list : lists) {
    std::thread([&] { fresh.push_back(average(list)); }).join();
    ASSERT_FALSE(fresh.back().masses.empty());
  }
  for (const std::size_t k : {0, 1, 0, 0, 2, 3, 1, 3, 2}) {
    EXPECT_TRUE(average(lists[k]) == fresh[k]) << "list " << k;
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
