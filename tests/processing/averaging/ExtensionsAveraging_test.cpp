// The averaging wrappers of the data layer's Extensions, with the processing layer's creator
// registered by the library's one registration call (capi/RegisterLibrary.h), as every C++ caller
// registers it; the call stands above this layer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/reader/Extensions.h"
#include "data/spectra/IScanAveragePlus.h"
#include "data/spectra/Range.h"
#include "data/spectra/Scan.h"
#include "devices/loading/RawFileAccess.h"
#include "capi/RegisterLibrary.h"
#include "processing/averaging/ScanAveragerPlus.h"
#include "processing/averaging/SpectrumAverager.h"
#include "tests/processing/averaging/AveragingFixture.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Corvane::Data {
namespace {

using Business::Range;
using Business::Scan;
using FilterEnums::MSOrderType;
using Interfaces::IRangeAccess;
using Testing::OrderFilter;

// Copies the values out of the segmented scan so that a result can be compared with a literal list
// or another scan by vector equality. It dereferences the scan, so callers assert that the result
// is not null first.
std::vector<double> Intensities(const std::shared_ptr<Scan>& scan) {
  const auto& values = scan->SegmentedScan()->Intensities();
  return std::vector<double>(values->begin(), values->end());
}

// Scans 1..6 at 0.1 n minutes with intensities n, 2n, 3n; odd scans "ms", even "ms2";
// compound names A A B A B A.
std::shared_ptr<Testing::InMemoryFile> CompoundFile(std::int32_t packetType = 24) {
  // The list gives the intensity scales in scan order, so a plain average of some scans has the
  // mean of their numbers as its first intensity, and twice and three times that after it.
  auto file = Testing::ScaledScansFile({1, 2, 3, 4, 5, 6}, packetType);
  const char* names[] = {"A", "A", "B", "A", "B", "A"};
  for (auto& scan : file->Devices[0].Scans) {
    const std::int32_t n = scan.Statistics.ScanNumber();
    // Odd scan numbers become parents. The filter text, the scan type and the event's MS order
    // below are derived from this one flag, so text filters and filter objects select the same
    // scans.
    const bool parent = n % 2 == 1;
    scan.FilterText = parent ? "ms" : "ms2";
    scan.Statistics.SetScanType(scan.FilterText);
    auto event = std::make_shared<Business::ScanEventBuilder>();
    event->SetMSOrder(parent ? MSOrderType::Ms : MSOrderType::Ms2);
    // Scan numbers start at 1 and the array at 0. Compound A therefore covers scans 1, 2, 4 and 6,
    // and B covers 3 and 5, which cuts across the odd and even split of the filters.
    event->SetName(names[n - 1]);
    scan.Event = event;
  }
  return file;
}

class ExtensionsAveragingTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The wrappers get their averager from what is
  // registered here, so the call has to come before any of them is used.
  static void SetUpTestSuite() { VelmorPexton::Corvane::Mirevo::RegisterLibrary(); }

  // GoogleTest builds a new fixture object for each test, so every test gets its own file and
  // reader and no averager state carries over between them.
  std::shared_ptr<Interfaces::IDetectorReaderPlus> reader =
      Testing::OpenLogged(CompoundFile(), std::make_shared<Testing::ReadLog>());
};

TEST_F(ExtensionsAveragingTest, CreateScanAveragerMakesANewAveragerWithTheGivenOptions) {
  auto plain = Extensions::CreateScanAverager(reader);
  // The wrapper returns an interface; the cast shows that the registered creator supplied the
  // processing layer's own class.
  ASSERT_NE(std::dynamic_pointer_cast<BackgroundSubtraction::ScanAveragerPlus>(plain), nullptr);
  EXPECT_EQ(plain->ScansCached(), 0);
  EXPECT_EQ(plain->FtOptions().MaxScansMerged(), 10);
  Interfaces::FtAverageOptions options;
  options.SetMaxScansMerged(3);
  options.SetMergeInParallel(false);
  auto tuned = Extensions::CreateScanAverager(reader, &options);
  // A second call on the same reader yields another object, so the options given to one averager
  // cannot change the other.
  EXPECT_NE(tuned, plain);
  EXPECT_EQ(tuned->FtOptions().MaxScansMerged(), 3);
  EXPECT_FALSE(tuned->FtOptions().MergeInParallel());
  EXPECT_THROW(Extensions::CreateScanAverager(nullptr), ArgumentNullException);
}

TEST_F(ExtensionsAveragingTest, EachWrapperAveragesWhatItSelects) {
  // Scans 2 and 6 have the mean scale 4, hence the {4, 8, 12} expected of the statistics case.
  const std::vector<std::shared_ptr<Business::ScanStatistics>> stats{reader->GetScanStatsForScanNumber(2),
                                                                     reader->GetScanStatsForScanNumber(6)};
  // The bounds lie between scan times, so rounding of 0.3 or 0.5 cannot move a scan in or out. The
  // "ms" filter then leaves scans 3 and 5, with mean 4; less scan 1 that gives {3, 6, 9}.
  const Range fore(0.28, 0.52);  // scans 3..5
  const std::vector<std::shared_ptr<IRangeAccess>> back{std::make_shared<Range>(0.08, 0.12)};  // scan 1
  // Averaging a list of one scan yields that scan's own intensities, which makes it a simple way
  // to get operands for SubtractScans: 5 - 2 = 3 at the first position.
  auto scan = [&](std::int32_t n) { return Extensions::AverageScans(reader, std::vector<std::int32_t>{n}); };
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Scan>()> call;
    // For the subtractions this counts the foreground scans alone: two foreground scans less one
    // background scan still give 2.
    std::int32_t combined;
    std::vector<double> intensities;
  };
  // Each expected list is the mean scale times 1, 2, 3. Compound A over scans 1 to 6 takes 1, 2, 4
  // and 6, so 13 / 4 = 3.25 and the list is {3.25, 6.5, 9.75}.
  const Case cases[] = {
      {"time range, text", [&] { return Extensions::AverageScansInTimeRange(reader, 0.0, 0.62, "ms"); }, 3, {3, 6, 9}},
      {"time range, filter",
       [&] { return Extensions::AverageScansInTimeRange(reader, 0.0, 0.62, OrderFilter("ms2", MSOrderType::Ms2)); },
       3, {4, 8, 12}},
      {"scan range, text", [&] { return Extensions::AverageScansInScanRange(reader, 1, 4, "ms"); }, 2, {2, 4, 6}},
      {"scan range, filter",
       [&] { return Extensions::AverageScansInScanRange(reader, 1, 4, OrderFilter("ms2", MSOrderType::Ms2)); }, 2,
       {3, 6, 9}},
      {"scan numbers", [&] { return Extensions::AverageScans(reader, std::vector<std::int32_t>{1, 2, 3}); }, 3,
       {2, 4, 6}},
      {"statistics", [&] { return Extensions::AverageScans(reader, &stats); }, 2, {4, 8, 12}},
      {"compound, scan range", [&] { return Extensions::AverageCompoundScansInScanRange(reader, 1, 6, "A"); }, 4,
       {3.25, 6.5, 9.75}},
      {"compound, time range", [&] { return Extensions::AverageCompoundScansInTimeRange(reader, 0.18, 0.42, "A"); }, 2,
       {3, 6, 9}},
      {"subtract lists",
       [&] {
         // The foreground mean is (4 + 6) / 2 = 5, and taking away scan 1 leaves 4. The lists are
         // passed by address because this overload accepts null and reports it by parameter name.
         const std::vector<std::int32_t> fg{4, 6}, bg{1};
         return Extensions::AverageAndSubtractScans(reader, &fg, &bg);
       },
       2, {4, 8, 12}},
      {"subtract time ranges, filter",
       [&] { return Extensions::AverageAndSubtractScans(reader, fore, &back, OrderFilter("ms", MSOrderType::Ms)); }, 2,
       {3, 6, 9}},
      {"subtract time ranges, text",
       [&] { return Extensions::AverageAndSubtractScans(reader, fore, &back, std::string("ms")); }, 2, {3, 6, 9}},
      {"subtract compound", [&] {
         // The range holds scans 2, 3 and 4, of which 2 and 4 belong to A. Their mean 3 less scan
         // 1, also of A, leaves 2.
         return Extensions::AverageAndSubtractScansForCompound(reader, Range(0.18, 0.42), &back, "A");
       }, 2, {2, 4, 6}},
      {"subtract scans", [&] { return Extensions::SubtractScans(reader, scan(5), scan(2)); }, 1, {3, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = c.call();
    // A null result ends the test here, before the dereferences below; the trace tells which case
    // it was.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ScansCombined(), c.combined);
    // Compared exactly: the expected values are whole numbers or quarters, which a double holds
    // without rounding.
    EXPECT_EQ(Intensities(result), c.intensities);
  }
  // The compound wrappers ask for merged segments themselves. A plain list average does so when
  // its last argument is true, as the two checks after these show.
  EXPECT_TRUE(Extensions::AverageCompoundScansInScanRange(reader, 1, 6, "A")->AlwaysMergeSegments());
  EXPECT_TRUE(Extensions::AverageAndSubtractScansForCompound(reader, Range(0.18, 0.42), &back, "A")
                  ->AlwaysMergeSegments());
  EXPECT_FALSE(Extensions::AverageScans(reader, std::vector<std::int32_t>{1, 2})->AlwaysMergeSegments());
  EXPECT_TRUE(Extensions::AverageScans(reader, std::vector<std::int32_t>{1, 2}, nullptr, nullptr, true)
                  ->AlwaysMergeSegments());
}

TEST_F(ExtensionsAveragingTest, TheCompoundSubtractionMergesTheForegroundSegmentsAlsoForProfiles) {
  // A profile average does not take the always-merge flag itself; the foreground is marked
  // before the subtraction.
  std::shared_ptr<Interfaces::IDetectorReaderPlus> profiles =
      Testing::OpenLogged(CompoundFile(0), std::make_shared<Testing::ReadLog>());
  const std::vector<std::shared_ptr<IRangeAccess>> back{std::make_shared<Range>(0.08, 0.12)};
  // This is the reference for the check below: the compound average of these scans leaves the flag
  // unset, so the flag on the difference has to come from the subtraction wrapper.
  EXPECT_FALSE(Extensions::AverageCompoundScansInScanRange(profiles, 1, 6, "A")->AlwaysMergeSegments());
  auto result = Extensions::AverageAndSubtractScansForCompound(profiles, Range(0.18, 0.42), &back, "A");
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->AlwaysMergeSegments());
}

TEST_F(ExtensionsAveragingTest, MissingArgumentsAreNamed) {
  const std::vector<std::int32_t> scans{1};
  const Range fore(0.0, 1.0);
  const std::vector<std::shared_ptr<IRangeAccess>> back{std::make_shared<Range>(0.0, 1.0)};
  // A real foreground scan, so that the SubtractScans case with a null background gets past the
  // foreground check.
  const auto some = Extensions::AverageScans(reader, scans);
  auto filter = OrderFilter("ms", MSOrderType::Ms);
  struct Case {
    const char* parameter;
    std::function<void()> call;
  };
  // Where both operands are null, the foreground is the one named. The background cases therefore
  // pass a valid foreground to reach the later check.
  const Case cases[] = {
      {"foregroundScans", [&] { Extensions::AverageAndSubtractScans(reader, nullptr, nullptr); }},
      {"backgroundScans", [&] { Extensions::AverageAndSubtractScans(reader, &scans, nullptr); }},
      {"scans",
       [&] {
         // The cast gives the null a type, which selects the overload that takes scan statistics.
         Extensions::AverageScans(reader,
                                  static_cast<const std::vector<std::shared_ptr<Business::ScanStatistics>>*>(nullptr));
       }},
      {"backgroundTimeRanges", [&] { Extensions::AverageAndSubtractScans(reader, fore, nullptr, filter); }},
      {"backgroundTimeRanges", [&] { Extensions::AverageAndSubtractScans(reader, fore, nullptr, std::string("ms")); }},
      {"backgroundTimeRanges", [&] { Extensions::AverageAndSubtractScansForCompound(reader, fore, nullptr, "A"); }},
      // No scan of the compound in the foreground range: the subtraction names its missing operand.
      {"currentScan", [&] { Extensions::AverageAndSubtractScansForCompound(reader, fore, &back, "Z"); }},
      {"foreground", [&] { Extensions::SubtractScans(reader, nullptr, nullptr); }},
      {"background", [&] { Extensions::SubtractScans(reader, some, nullptr); }},
      {"filter", [&] { Extensions::AverageAndSubtractScans(reader, fore, &back, std::string("bogus")); }},
      {"filter",
       [&] { Extensions::AverageScansInTimeRange(reader, 0.0, 1.0, std::shared_ptr<Interfaces::IScanFilter>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    try {
      c.call();
      // Reached when the call returns normally. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "no failure";
    } catch (const ArgumentException& e) {
      // Catching the base class by reference also takes its derived exceptions, so the cases are
      // told apart by parameter name and not by exception type.
      EXPECT_EQ(e.ParamName(), c.parameter);
    }
  }
  // Kept apart from the table because it checks the message text, which has to repeat the rejected
  // filter, and not the parameter name.
  try {
    Extensions::AverageScansInScanRange(reader, 1, 2, "bogus");
    ADD_FAILURE() << "no failure";
  } catch (const ArgumentException& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid filter format: bogus");
  }
}

TEST_F(ExtensionsAveragingTest, AveragesAGeneratedFileEndToEnd) {
  // Three FT-centroid scans with TICs 2000, 2500 and 3000 and one scan event.
  const Testing::TempFile file(Testing::MsRawFileFixture::ThreeScans().Build());
  std::shared_ptr<Interfaces::IRawDataPlus> raw = Mirevo::Readers::RawFileAccess::Create(file.Path());
  ASSERT_TRUE(raw->IsOpen());
  // The instrument is selected before any scan is read, since the scan numbers used below are
  // those of the first MS device.
  raw->SelectInstrument(Business::Device::MS, 1);
  // The filter text is taken from scan 1 and not written out here. As the three scans share one
  // event, it matches all of them.
  const std::string filter = raw->GetFilterForScanNumber(1)->ToString();

  auto listed = Extensions::AverageScans(raw, std::vector<std::int32_t>{1, 2, 3});
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->ScansCombined(), 3);
  // The scans outside the run are left out of the scan range.
  auto ranged = Extensions::AverageScansInScanRange(raw, -3, 9, filter);
  ASSERT_NE(ranged, nullptr);
  EXPECT_EQ(ranged->ScansCombined(), 3);
  EXPECT_EQ(Extensions::AverageScansInTimeRange(raw, 0.0, 0.14, filter)->ScansCombined(), 1);
  // The merged centroids hold the mean of each peak: 149 + i at 1000, 249 + i at 500 i.
  ASSERT_TRUE(listed->HasCentroidStream());
  // The total does not depend on the order of the peaks or on which of them were merged: (3000 +
  // 3000) / 3 = 2000. The tolerance covers the rounding of the thirds.
  double sum = 0.0;
  for (double v : *listed->CentroidScan()->Intensities()) sum += v;
  EXPECT_NEAR(sum, (3 * 1000.0 + 500.0 * (1 + 2 + 3)) / 3, 1e-6);
}

// Three FT-profile scans of one profile segment each (the three FT-centroid scans' events and
// times, a calibration that puts the grid near mass 100).
Testing::MsRawFileFixture FtProfileScans() {
  auto fixture = Testing::MsRawFileFixture::ThreeScans();
  // The stored event is replaced before the scans are changed, and its four calibrators are added
  // in order. With 1e6 as the third, a frequency of 1e4 maps to mass 1e6 / 1e4 = 100.
  fixture.segments[0][0] = Testing::StoredScanEventBuilder(66);
  for (double c : {0.0, 0.0, 1e6, 0.0}) fixture.segments[0][0].Calibrator(c);
  for (std::size_t i = 0; i < fixture.scans.size(); ++i) {
    auto& scan = fixture.scans[i];
    scan.packetType = 21;
    scan.packet.Ranges = {{0, 1000}};
    scan.packet.Centroids = {{}};
    // Scales 1, 2 and 3 make the scans differ in height while sharing one grid, so their samples
    // line up when averaged.
    const auto scale = static_cast<float>(i + 1);
    // Two separate stretches of samples: three values from sample 10, with the top in the middle,
    // and a single one at sample 40. For scan 3 they are 3, 6, 3 and 3.
    Testing::AdvancedPacketSpec::ProfileSegment segment{
        1e4, -1.0, 60, {{10, {scale, 2 * scale, scale}}, {40, {scale}}}};
    scan.packet.Profile = {segment};
  }
  return fixture;
}

TEST_F(ExtensionsAveragingTest, AListStartingWithAnFtProfileGoesWholeToTheSpectrumAverager) {
  const Testing::TempFile file(FtProfileScans().Build());
  std::shared_ptr<Interfaces::IRawDataPlus> raw = Mirevo::Readers::RawFileAccess::Create(file.Path());
  ASSERT_TRUE(raw->IsOpen());
  raw->SelectInstrument(Business::Device::MS, 1);
  auto first = Business::Scan::FromFile(raw, 1);
  ASSERT_NE(first, nullptr);
  // Guards the premise of the test: the low 16 bits of the packet type have to be 21, or the list
  // would not start with an FT profile.
  ASSERT_EQ(first->ScanStatistics()->PacketType() & 0xFFFF, 21);

  auto averaged = Extensions::AverageScans(raw, std::vector<std::int32_t>{1, 2, 3});
  ASSERT_NE(averaged, nullptr);
  // What the spectrum averager makes of the list is the result: not divided again.
  std::vector<std::shared_ptr<Business::ScanStatistics>> stats;
  for (std::int32_t n : {1, 2, 3}) stats.push_back(raw->GetScanStatsForScanNumber(n));
  const BackgroundSubtraction::SpectrumAverager direct{Interfaces::FtAverageOptions()};
  // The direct call gets the same scans, first scan, default options and cache limit as the
  // wrapper, so exact equality can be asked for. At the top sample the mean is (2 + 4 + 6) / 3 =
  // 4; a second division would leave 4 / 3.
  auto expected = direct.GetAverage(raw, &stats, first, BackgroundSubtraction::ScanAveragerPlus::DefaultCacheLimit,
                                    nullptr);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(averaged->ScansCombined(), 3);
  EXPECT_EQ(expected->ScansCombined(), 3);
  // Without this check, two empty results would pass the comparison that follows.
  EXPECT_FALSE(Intensities(averaged).empty());
  EXPECT_EQ(Intensities(averaged), Intensities(expected));

  // FT profiles are subtracted by the spectrum averager the subtraction hands them to.
  const std::vector<std::int32_t> fore{3}, back{1};
  // Scan 3 is three times as high as scan 1 on the same grid, so the difference has intensities
  // left to find.
  auto difference = Extensions::AverageAndSubtractScans(raw, &fore, &back);
  ASSERT_NE(difference, nullptr);
  EXPECT_FALSE(Intensities(difference).empty());
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
