/*
 * Checks averaging and subtraction of scans read through a logging in-memory reader, whose log
 * shows which scans were fetched and in what order. A list, time range or scan range, with or
 * without a filter, yields a selection; one scan of it becomes the seed, the others are merged
 * into it, and the sum is divided by a scan count. The scaled fixture scans hold 1, 2 and 3 times
 * their factor, so expected values follow from the factors. ScanStatsList reflects the latest
 * selection and has to be read before the next average.
 */
#include "processing/averaging/ScanAverager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Scan.h"
#include "processing/averaging/ScanAveragerPlus.h"
#include "processing/averaging/SpectrumAverager.h"
#include "tests/processing/averaging/AveragingFixture.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

using Data::Business::MassOptions;
using Data::Business::Scan;
using Testing::OpenLogged;
using Testing::ReadLog;
using Testing::ScaledScansFile;

// The packet type decides the averaging rules. Centroid scans seed on the highest TIC and divide
// by the scans actually merged; profile scans have their own choice of seed and divide by the
// number of scans given.
constexpr std::int32_t kLowResolutionCentroid = 24;
constexpr std::int32_t kProfile = 0;

// A scan without an intensity array gives an empty vector, so a comparison fails with a readable
// message instead of dereferencing null.
std::vector<double> Intensities(const Scan& scan) {
  const auto& values = scan.SegmentedScan()->Intensities();
  return values ? std::vector<double>(values->begin(), values->end()) : std::vector<double>{};
}

// Members are initialized in declaration order. The reader needs the log and the averager needs
// the reader, so reordering these fields would hand on a pointer that is not yet set.
struct Averaging {
  std::shared_ptr<ReadLog> log = std::make_shared<ReadLog>();
  std::shared_ptr<Testing::LoggingReader> reader;
  std::shared_ptr<ScanAveragerPlus> averager;

  explicit Averaging(std::shared_ptr<Testing::InMemoryFile> file)
      : reader(OpenLogged(std::move(file), log)), averager(ScanAveragerPlus::FromFile(reader)) {}
};

TEST(ScanAveragerTest, CentroidSeedIsTheEarliestHighestTicAndTheOthersJoinNearestFirst) {
  // Scans 3 and 4 share the highest TIC: scan 3 is the seed, then 2 and 4, then 1 (read
  // first already) and 5, then 6.
  Averaging a(ScaledScansFile({1, 2, 5, 5, 1, 1}, kLowResolutionCentroid));
  auto options = std::make_shared<MassOptions>(0.2, Data::ToleranceUnits::amu, 2);
  auto result = a.averager->AverageScans(std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}, options, true);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(a.log->Reads(), (std::vector<std::int32_t>{1, 3, 2, 4, 5, 6}));
  EXPECT_EQ(result->ScansCombined(), 6);
  EXPECT_EQ(result->ScanStatistics()->ScanNumber(), 3);
  // The factors add up to 15 and six scans were merged, so the first intensity is 15 / 6 = 2.5.
  EXPECT_EQ(Intensities(*result), (std::vector<double>{2.5, 5.0, 7.5}));
  // The last argument of AverageScans comes back as the always-merge flag, and the options come
  // back as the result's tolerance.
  EXPECT_TRUE(result->AlwaysMergeSegments());
  EXPECT_TRUE(result->IsUserTolerance());
  EXPECT_DOUBLE_EQ(result->MassResolution(), 0.2);
  EXPECT_EQ(result->ToleranceUnit(), Data::ToleranceMode::Amu);
}

// A seed is needed even when no TIC is above zero. A search that starts at zero and accepts only
// larger values would find none.
TEST(ScanAveragerTest, AllZeroTicsSeedOnTheFirstScan) {
  Averaging a(ScaledScansFile({0, 0, 0}, kLowResolutionCentroid));
  auto result = a.averager->AverageScans(std::vector<std::int32_t>{1, 2, 3}, nullptr, false);
  EXPECT_EQ(a.log->Reads(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(result->ScanStatistics()->ScanNumber(), 1);
  EXPECT_EQ(result->ScansCombined(), 3);
}

TEST(ScanAveragerTest, AnUnmergeableScanIsSkippedAndNotCounted) {
  auto file = ScaledScansFile({1, 1, 4, 1}, kLowResolutionCentroid);
  Testing::SplitScan(*file, 2);
  Averaging a(file);
  auto result = a.averager->AverageScans(std::vector<std::int32_t>{1, 2, 3, 4}, nullptr, false);
  EXPECT_EQ(result->ScansCombined(), 3);
  // Scan 2 adds nothing, so the first value is (1 + 4 + 1) / 3 = 2. Counting the skipped scan
  // would give 6 / 4 = 1.5.
  EXPECT_EQ(Intensities(*result), (std::vector<double>{2.0, 4.0, 6.0}));
}

TEST(ScanAveragerTest, ProfileScansSeedOnTheLastAndCountEveryScan) {
  // Scan 2 cannot be merged, but a profile average divides by every scan it was given.
  auto file = ScaledScansFile({1, 9, 3}, kProfile);
  Testing::SplitScan(*file, 2);
  Averaging a(file);
  auto result = a.averager->AverageScans(std::vector<std::int32_t>{1, 2, 3}, nullptr, false);
  // Scan 1 is read first, then the seed, then the rest. Scan 2 has by far the highest TIC, yet the
  // last scan is the seed.
  EXPECT_EQ(a.log->Reads(), (std::vector<std::int32_t>{1, 3, 2}));
  EXPECT_EQ(result->ScanStatistics()->ScanNumber(), 3);
  EXPECT_EQ(result->ScansCombined(), 3);
  const auto values = Intensities(*result);
  ASSERT_EQ(values.size(), 3u);
  // The sum 1 + 3 lacks scan 2, but the divisor still counts it. The third point is (3 + 9) / 3 =
  // 4.
  EXPECT_DOUBLE_EQ(values[0], 4.0 / 3);
  EXPECT_DOUBLE_EQ(values[2], 4.0);
}

// The "d" in the event text brings back the highest-TIC rule for profiles, so scan 2 with factor 9
// becomes the seed instead of the last scan.
TEST(ScanAveragerTest, DataDependentProfileScansSeedOnTheHighestTic) {
  Averaging a(ScaledScansFile({1, 9, 3}, kProfile, "d ms"));
  auto result = a.averager->AverageScans(std::vector<std::int32_t>{1, 2, 3}, nullptr, false);
  EXPECT_EQ(a.log->Reads(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(result->ScanStatistics()->ScanNumber(), 2);
}

// Scan 2 has factor 4 and returns as 4, 8, 12. An empty selection is reported as null, so a caller
// has to check the result before using it.
TEST(ScanAveragerTest, OneScanComesBackUndividedAndNoScanGivesNull) {
  Averaging a(ScaledScansFile({2, 4}, kLowResolutionCentroid));
  auto one = a.averager->AverageScans(std::vector<std::int32_t>{2}, nullptr, false);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->ScansCombined(), 1);
  EXPECT_EQ(Intensities(*one), (std::vector<double>{4.0, 8.0, 12.0}));
  EXPECT_EQ(a.averager->AverageScans(std::vector<std::int32_t>{}, nullptr, false), nullptr);
  EXPECT_EQ(a.averager->AverageSpectra({}), nullptr);
  // A filter that selects nothing is no scan, not an error.
  EXPECT_EQ(a.averager->AverageScansInScanRange(1, 2, std::string("ms2"), nullptr), nullptr);
}

// Scan 7 is not in this two-scan file. The call throws rather than returning an average of scan 1
// alone, which would hide the gap.
TEST(ScanAveragerTest, AScanThatCannotBeReadFailsTheAverage) {
  Averaging a(ScaledScansFile({1, 1}, kLowResolutionCentroid));
  // The in-memory reader answers an unknown scan with empty statistics (scan number 0).
  EXPECT_THROW(a.averager->AverageScans(std::vector<std::int32_t>{1, 7}, nullptr, false), Data::Exception);
}

TEST(ScanAveragerTest, SelectionByTimeRangeScanRangeAndFilter) {
  // Odd scans "ms", even scans "ms2" (scans 1..6 at 0.1 n minutes).
  auto file = Testing::AlternatingFile(6);
  for (auto& scan : file->Devices[0].Scans) scan.Statistics.SetPacketType(kLowResolutionCentroid);
  Averaging a(file);
  using Data::FilterEnums::MSOrderType;
  // The lambda delays the call until the loop runs it, so ScanStatsList still belongs to that case
  // when it is compared.
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Scan>()> average;
    std::vector<std::int32_t> selected;
  };
  // Scan n lies at 0.1 * n minutes, so 0.19 to 0.52 covers scans 2 to 5 and "ms" leaves 3 and 5.
  // The range -5 to 40 is cut to the scans that exist, and an empty filter text selects them all.
  const Case cases[] = {
      {"time range, text",
       [&] { return a.averager->AverageScansInTimeRange(0.19, 0.52, std::string("ms"), nullptr); },
       {3, 5}},
      {"time range, filter object",
       [&] {
         // Times up to 0.41 take in scans 1 to 4, of which the order filter leaves 2 and 4.
         return a.averager->AverageScansInTimeRange(0.0, 0.41, Testing::OrderFilter("ms2", MSOrderType::Ms2), nullptr);
       },
       {2, 4}},
      {"scan range beyond the run",
       [&] { return a.averager->AverageScansInScanRange(-5, 40, std::string(""), nullptr); },
       {1, 2, 3, 4, 5, 6}},
      {"scan range, filter object",
       [&] { return a.averager->AverageScansInScanRange(2, 6, Testing::OrderFilter("ms", MSOrderType::Ms), nullptr); },
       {3, 5}},
      {"run-header tolerance, time range", [&] { return a.averager->GetAverageScanInTimeRange(0.0, 0.3, "ms2"); }, {2}},
      {"run-header tolerance, scan range", [&] { return a.averager->GetAverageScanInScanRange(1, 4, "ms"); }, {1, 3}},
      {"given tolerance, scan range",
       [&] { return a.averager->GetAverageScanInScanRange(1, 6, "", 5.0, Data::ToleranceMode::Ppm); },
       {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = c.average();
    ASSERT_NE(result, nullptr);
    std::vector<std::int32_t> selected;
    for (const auto& stats : a.averager->ScanStatsList()) selected.push_back(stats->ScanNumber());
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(result->ScansCombined(), static_cast<std::int32_t>(c.selected.size()));
    // Only the scan-number list passes on an always-merge flag.
    EXPECT_FALSE(result->AlwaysMergeSegments());
  }
}

TEST(ScanAveragerTest, TheRunHeaderGivesTheToleranceWhenNoneIsGiven) {
  auto file = ScaledScansFile({1, 2}, kLowResolutionCentroid);
  file->Devices[0].MassResolution = 7.0;
  file->Devices[0].ToleranceUnit = Data::ToleranceUnits::ppm;
  Averaging a(file);
  // A braced list is evaluated from left to right, and the last two calls rely on it: they average
  // the ScanStatsList that the calls before them left behind. Keep them after a call that makes a
  // selection.
  for (auto result : {a.averager->AverageScans(std::vector<std::int32_t>{1, 2}, nullptr, false),
                      a.averager->GetAverageScanInScanRange(1, 2, "ms"),
                      a.averager->AverageSpectra(a.averager->ScanStatsList()),
                      a.averager->AverageScans(a.averager->ScanStatsList(), nullptr)}) {
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->AlwaysMergeSegments());
    EXPECT_DOUBLE_EQ(result->MassResolution(), 7.0);
    EXPECT_EQ(result->ToleranceUnit(), Data::ToleranceMode::Ppm);
    EXPECT_TRUE(result->IsUserTolerance());
  }
  // A tolerance given in the call wins over the run header's 7 ppm.
  auto given = a.averager->GetAverageScanInScanRange(1, 2, "ms", 3.0, Data::ToleranceMode::Mmu);
  EXPECT_DOUBLE_EQ(given->MassResolution(), 3.0);
  EXPECT_EQ(given->ToleranceUnit(), Data::ToleranceMode::Mmu);
}

TEST(ScanAveragerTest, TheScanRangeFilterMatchesPrecursorsAtThePrecisionOfTheOptions) {
  // Accurate precursors: the precursor tolerance is half a unit of the precision, so the
  // filter's 400.12 takes the scans' 400.16 at precision 1 but not at precision 4.
  using Data::Business::MsReaction;
  using Data::Business::MsStage;
  using Data::FilterEnums::MSOrderType;
  // The scans and the filter get their stages from the same helper, so they differ in the
  // precursor mass and nothing else.
  auto stage = [](double mass) {
    auto reaction = std::make_shared<MsReaction>();
    reaction->SetPrecursorMass(mass);
    return std::make_shared<MsStage>(std::vector<std::shared_ptr<Data::Business::IReaction>>{reaction});
  };
  auto file = ScaledScansFile({1, 2}, kLowResolutionCentroid, "ms2");
  // The flag marks the precursors as accurate, and the header precision of 4 set after it is the
  // fallback used by the last call of this test.
  file->Devices[0].Instrument->SetFlags("high_res_precursors");
  file->Devices[0].FilterMassPrecision = 4;
  for (auto& scan : file->Devices[0].Scans) {
    std::dynamic_pointer_cast<Data::Business::ScanEventBuilder>(scan.Event)->AddMsStage(stage(400.16));
  }
  Averaging a(file);
  auto filter = Testing::OrderFilter("ms2 400.12", MSOrderType::Ms2);
  filter->Event().AddMsStage(stage(400.12));
  // The masses differ by 0.04. Precision 1 allows 0.05, so both scans match; precision 4 allows
  // 0.00005, so neither does and the result is null. The 0.5 amu in the options has no influence
  // on this match.
  auto coarse = a.averager->AverageScansInScanRange(1, 2, filter,
                                                    std::make_shared<MassOptions>(0.5, Data::ToleranceUnits::amu, 1));
  ASSERT_NE(coarse, nullptr);
  EXPECT_EQ(coarse->ScansCombined(), 2);
  EXPECT_EQ(a.averager->AverageScansInScanRange(1, 2, filter,
                                                std::make_shared<MassOptions>(0.5, Data::ToleranceUnits::amu, 4)),
            nullptr);
  // Without options the run header's precision (4) applies.
  EXPECT_EQ(a.averager->AverageScansInScanRange(1, 2, filter, nullptr), nullptr);
}

TEST(ScanAveragerTest, UnknownFiltersFailNamingTheFilter) {
  Averaging a(ScaledScansFile({1, 2}, kLowResolutionCentroid));
  // Both the message and the parameter name are pinned, for text filters given with scan ranges
  // and time ranges alike. An exception of another type is not caught here and fails the test.
  auto expectInvalid = [](const std::function<void()>& call) {
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const Data::ArgumentException& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid filter format: bogus");
      EXPECT_EQ(e.ParamName(), "filter");
    }
  };
  expectInvalid([&] { a.averager->AverageScansInScanRange(1, 2, std::string("bogus"), nullptr); });
  expectInvalid([&] { a.averager->AverageScansInTimeRange(0.0, 1.0, std::string("bogus"), nullptr); });
  expectInvalid([&] { a.averager->GetAverageScanInScanRange(1, 2, "bogus"); });
  // The typed null pointer picks the filter-object overload; a bare nullptr could also convert to
  // a string.
  EXPECT_THROW(a.averager->AverageScansInScanRange(1, 2, std::shared_ptr<Data::Interfaces::IScanFilter>(), nullptr),
               Data::ArgumentNullException);
}

TEST(ScanAveragerTest, ScansCachedKeepsReadScansForTheNextAverage) {
  Averaging a(ScaledScansFile({1, 2, 3}, kLowResolutionCentroid));
  EXPECT_EQ(a.averager->CacheLimit(), ScanAveragerPlus::DefaultCacheLimit);
  const std::vector<std::int32_t> scans{1, 2, 3};
  // Without a cache two averages of three scans cost 3 + 3 reads.
  a.averager->AverageScans(scans, nullptr, false);
  a.averager->AverageScans(scans, nullptr, false);
  EXPECT_EQ(a.log->Reads().size(), 6u);  // the own reader keeps nothing at first

  // A limit equal to the number of scans lets the second average run entirely from the cache, so
  // three reads serve both.
  a.averager->SetScansCached(3);
  EXPECT_EQ(a.averager->ScansCached(), 3);
  EXPECT_EQ(a.averager->CacheLimit(), 3);
  a.log->Clear();
  auto first = a.averager->AverageScans(scans, nullptr, false);
  auto second = a.averager->AverageScans(scans, nullptr, false);
  EXPECT_EQ(a.log->Reads().size(), 3u);
  // Equal results show that averaging leaves the cached scans unchanged. Merging into a cached
  // seed in place would alter the second answer.
  EXPECT_EQ(Intensities(*first), Intensities(*second));
}

TEST(ScanAveragerTest, SubtractScansWithAndWithoutOptions) {
  Averaging a(ScaledScansFile({5, 2}, kLowResolutionCentroid));
  // An average of one scan is not divided, so this gives the scan's intensities as stored in the
  // file.
  auto read = [&](std::int32_t n) { return a.averager->AverageScans(std::vector<std::int32_t>{n}, nullptr, false); };

  Data::Interfaces::FtAverageOptions ftOptions;
  ftOptions.SetMaxScansMerged(4);
  a.averager->SetFtOptions(ftOptions);
  auto plain = read(1);
  // Averaging sets this flag. It is cleared first so that the check below can tell whether
  // subtracting without options touches it.
  plain->SetIsUserTolerance(false);
  auto difference = a.averager->SubtractScans(plain, read(2), nullptr);
  ASSERT_NE(difference, nullptr);
  // The factors are 5 and 2, so the difference is 3 times 1, 2 and 3.
  EXPECT_EQ(Intensities(*difference), (std::vector<double>{3.0, 6.0, 9.0}));
  // FT profiles are subtracted with this averager's FT options.
  auto subtractor = std::dynamic_pointer_cast<SpectrumAverager>(plain->SubtractionPointer());
  ASSERT_NE(subtractor, nullptr);
  EXPECT_EQ(subtractor->FtOptions().MaxScansMerged(), 4);
  EXPECT_FALSE(plain->IsUserTolerance());

  auto foreground = read(1);
  foreground->SetIsUserTolerance(false);
  // Given options are written into the foreground scan itself, so a caller finds its own scan
  // changed after the call.
  a.averager->SubtractScans(foreground, read(2), std::make_shared<MassOptions>(12.0, Data::ToleranceUnits::ppm, 3));
  EXPECT_TRUE(foreground->IsUserTolerance());
  EXPECT_DOUBLE_EQ(foreground->MassResolution(), 12.0);
  EXPECT_EQ(foreground->ToleranceUnit(), Data::ToleranceMode::Ppm);

  EXPECT_THROW(a.averager->SubtractScans(read(1), nullptr, nullptr), Data::ArgumentNullException);
  EXPECT_THROW(a.averager->SubtractScans(nullptr, read(1), nullptr), Data::ArgumentNullException);
}

TEST(ScanAveragerTest, AReaderWithoutFiltersMatchesScanTypeTextsAndNeedsAGivenTolerance) {
  auto file = Testing::AlternatingFile(6);
  for (auto& scan : file->Devices[0].Scans) scan.Statistics.SetPacketType(kLowResolutionCentroid);
  // The wrapper hides the filter support of the reader inside it. RawDataReaderPlus is therefore
  // null, and the selection has to compare texts.
  auto reader = std::make_shared<Testing::RawDataOnlyReader>(Testing::OpenMs(file));
  auto averager = ScanAverager::FromFile(reader, 20);
  EXPECT_EQ(averager->RawDataReaderPlus(), nullptr);
  auto result = averager->GetAverageScanInScanRange(1, 6, "ms2", 1.0, Data::ToleranceMode::Amu);
  ASSERT_NE(result, nullptr);
  std::vector<std::int32_t> selected;
  for (const auto& stats : averager->ScanStatsList()) selected.push_back(stats->ScanNumber());
  EXPECT_EQ(selected, (std::vector<std::int32_t>{2, 4, 6}));
  EXPECT_EQ(result->ScansCombined(), 3);
  // Only scan 1, at 0.1 minutes, lies in this range.
  EXPECT_EQ(averager->GetAverageScanInTimeRange(0.0, 0.15, "ms", 1.0, Data::ToleranceMode::Amu)->ScansCombined(), 1);
  // Precursor masses match exactly, at the written decimals.
  file->Devices[0].Scans[1].FilterText = "ms2 400.12@cid35.00";
  file->Devices[0].Scans[3].FilterText = "ms2 400.16@cid35.00";
  // Scans[1] and Scans[3] are scans 2 and 4. A gap of 0.04 is enough to keep scan 4 out, with no
  // tolerance from a precision, and the plain "ms2" of scan 6 does not match the longer filter
  // either.
  averager->GetAverageScanInScanRange(1, 6, "ms2 400.12@cid35.00", 1.0, Data::ToleranceMode::Amu);
  selected.clear();
  for (const auto& stats : averager->ScanStatsList()) selected.push_back(stats->ScanNumber());
  EXPECT_EQ(selected, (std::vector<std::int32_t>{2}));
  // The run header's tolerance is out of reach.
  EXPECT_THROW(averager->GetAverageScanInScanRange(1, 6, "ms2"), Data::NotSupportedException);
  // AverageSpectra takes no tolerance argument, so it depends on the run header too and fails in
  // the same way.
  EXPECT_THROW(averager->AverageSpectra(averager->ScanStatsList()), Data::NotSupportedException);
}

// Both factories keep the cache limit they are given, while the ScanAveragerPlus ones can be
// called without a limit and then use a default.
TEST(ScanAveragerTest, CreationAndUnitConversion) {
  auto reader = Testing::OpenMs(ScaledScansFile({1}, kLowResolutionCentroid));
  auto fromFile = ScanAverager::FromFile(reader, 20);
  auto fromDetector = ScanAverager::FromDetector(reader, 30);
  EXPECT_EQ(fromFile->CacheLimit(), 20);
  EXPECT_EQ(fromDetector->CacheLimit(), 30);
  EXPECT_EQ(fromFile->RawDataReaderPlus(), reader);
  EXPECT_EQ(fromFile->ScanCreator(), nullptr);
  EXPECT_EQ(fromFile->FtOptions().MaxScansMerged(), 10);
  EXPECT_THROW(ScanAverager::FromFile(nullptr, 1), Data::ArgumentNullException);
  EXPECT_THROW(ScanAveragerPlus::FromFile(nullptr), Data::ArgumentNullException);
  EXPECT_EQ(ScanAveragerPlus::FromDetector(reader)->CacheLimit(), 500);

  EXPECT_EQ(ScanAverager::ConvertUnits(Data::ToleranceUnits::mmu), Data::ToleranceMode::Mmu);
  EXPECT_EQ(ScanAverager::ConvertUnits(Data::ToleranceUnits::ppm), Data::ToleranceMode::Ppm);
  EXPECT_EQ(ScanAverager::ConvertUnits(Data::ToleranceUnits::amu), Data::ToleranceMode::Amu);
  // A unit outside the enumeration maps to None instead of throwing, so a caller has to be ready
  // for None.
  EXPECT_EQ(ScanAverager::ConvertUnits(static_cast<Data::ToleranceUnits>(9)), Data::ToleranceMode::None);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
