// Averaging FT profile scans read from a raw file that the test writes byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/spectra/Scan.h"
#include "devices/loading/RawFileAccess.h"
#include "data/spectra/MassOptions.h"
#include "processing/averaging/ScanAveragerPlus.h"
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

}  // namespace
}  // namespace VelmorPexton::Testing
