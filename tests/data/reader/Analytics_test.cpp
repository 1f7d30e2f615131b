/*
 * Tests Analytics on files built in memory. The static functions, which sort values into bands and
 * find averages and modes, are given plain vectors; the others read scan times, durations, trailer
 * values and the status log through a reader. The usual path is to build a file with a helper such
 * as TimedFile, wrap it with Open, set a filter or compound names, and compare the returned
 * series. The reader sees the same file object the test holds, so several tests change the file
 * after opening it and expect the next call to notice.
 */
#include "data/reader/Analytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/ScanEventBuilder.h"
#include "data/records/HeaderItem.h"
#include "tests/data/reader/DetectorOnlyReader.h"
#include "tests/data/reader/ReaderExtensionsFixture.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using Testing::InMemoryFile;
using Testing::InMemoryRawData;
using Testing::InMemoryStatusRecord;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Turns an expected ArgumentException into its message and parameter name, so both can be compared
// in one check. A call that succeeds gives "no failure"; an exception of an unrelated type passes
// through and fails the test.
template <typename F>
std::pair<std::string, std::string> ArgumentFailure(F call) {
  try {
    call();
  } catch (const ArgumentException& e) {
    return {e.what(), e.ParamName()};
  }
  return {"no failure", ""};
}

// A null array reads as an empty list, so a test that cares about the difference must compare the
// pointer itself.
std::vector<double> Values(const SharedArray<double>& values) { return values ? *values : std::vector<double>{}; }
std::vector<double> Values(std::span<const double> values) { return {values.begin(), values.end()}; }

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& label) {
  // The loop indexes both lists, so it must not run on different sizes. The assertion leaves only
  // this helper; the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size()) << label;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << label << " #" << i;
}

// An MS device with scans numbered from `first` at the given times (minutes); odd positions
// are "ms", even ones "ms2" when `alternate`, else all "ms".
std::shared_ptr<InMemoryFile> TimedFile(const std::vector<double>& times, std::int32_t first = 1,
                                        bool alternate = false) {
  auto file = std::make_shared<InMemoryFile>();
  Testing::InstallOrderParser(*file);
  auto& ms = file->Devices.emplace_back();
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Positions are counted from 1 in the description above but from 0 here, so with first = 1 the
    // parents are scans 1, 3, 5.
    const bool parent = !alternate || i % 2 == 0;
    ms.AddScan(first + static_cast<std::int32_t>(i), times[i], {100.0}, {1.0 + i}, parent ? "ms" : "ms2");
  }
  return file;
}

std::shared_ptr<HeaderItem> Item(std::string label, GenericDataTypes type) {
  return std::make_shared<HeaderItem>(std::move(label), type, 2);
}

Analytics Open(const std::shared_ptr<InMemoryFile>& file) { return Analytics(Testing::OpenMs(file)); }

// Banding

TEST(AnalyticsBandingTest, DoubleBandsFollowTheDataRange) {
  struct Case {
    const char* name;
    std::vector<double> data;
    std::int32_t bands;
    double width;
    std::vector<double> centres;
    std::vector<double> counts;
    bool banded;
  };
  // In the first case the width is (4 - 1) / 3 = 1 and the edges are 1, 2, 3, 4. The value 4 lies
  // on the top edge and joins 3 in the last band, giving counts 1, 1, 2. With the extremes,
  // maximum minus minimum would be 2e308, beyond what a double can hold, yet the width must come
  // out as 1e308.
  const Case cases[] = {
      {"range split in three", {1, 2, 3, 4}, 3, 1.0, {1.5, 2.5, 3.5}, {1, 1, 2}, true},
      {"all equal: one band per value", {5, 5, 5}, 4, 1.0, {5}, {3}, false},
      {"single value", {7}, 3, 1.0, {7}, {1}, false},
      {"maximum falls into the last band", {0, 10}, 5, 2.0, {1, 3, 5, 7, 9}, {1, 0, 0, 0, 1}, true},
      {"NaN and infinities have no band", {1, kNaN, 3, kInf, -kInf}, 2, 1.0, {1.5, 2.5}, {1, 1}, true},
      {"extremes do not overflow", {-1e308, 1e308}, 2, 1e308, {-0.5e308, 0.5e308}, {1, 1}, true},
  };
  for (const auto& c : cases) {
    const BandedData result = Analytics::GetBandedData(&c.data, c.bands);
    // The number of bands is that of the centres returned, not the number asked for: three equal
    // values with 4 requested give a single band.
    EXPECT_EQ(result.Bands(), static_cast<std::int32_t>(c.centres.size())) << c.name;
    EXPECT_DOUBLE_EQ(result.BandWidth(), c.width) << c.name;
    EXPECT_EQ(Values(result.BandCenters()), c.centres) << c.name;
    EXPECT_EQ(Values(result.BandData()), c.counts) << c.name;
    EXPECT_EQ(result.Banded(), c.banded) << c.name;
  }
}

TEST(AnalyticsBandingTest, NoValuesGiveADefaultHistogram) {
  // Values that are all NaN or infinite count as no values, just like an empty list.
  for (const std::vector<double>& data : {std::vector<double>{}, std::vector<double>{kNaN, kInf}}) {
    const BandedData result = Analytics::GetBandedData(&data, 3);
    EXPECT_EQ(result.Bands(), 0);
    // The arrays are null here, not empty, so callers have to check them before reading.
    EXPECT_EQ(result.BandCenters(), nullptr);
    EXPECT_EQ(result.BandData(), nullptr);
    EXPECT_DOUBLE_EQ(Analytics::Mode(&data, 3), 0.0);
  }
  const std::vector<std::int32_t> none;
  EXPECT_EQ(Analytics::GetBandedData(&none, 3).Bands(), 0);
}

TEST(AnalyticsBandingTest, IntegerBandsAreOnePerValueUntilTheRangeIsTooWide) {
  // The values run from 2 to 4, so there are bands for 2, 3 and 4, and the unused 3 keeps its
  // place with a count of 0.
  const std::vector<std::int32_t> small{2, 4, 4};
  const BandedData perValue = Analytics::GetBandedData(&small, 3);
  EXPECT_EQ(Values(perValue.BandCenters()), (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(Values(perValue.BandData()), (std::vector<double>{1, 0, 2}));
  EXPECT_DOUBLE_EQ(perValue.BandWidth(), 1.0);
  EXPECT_FALSE(perValue.Banded());

  const std::vector<std::int32_t> wide{0, 10, 20, 30};
  // The last argument limits the one-per-value form. The range 0 to 30 exceeds 10, so it is cut
  // into 3 bands of width 10; 30 lies on the top edge and joins 20 in the last one.
  const BandedData byWidth = Analytics::GetBandedData(&wide, 3, 10);
  EXPECT_TRUE(byWidth.Banded());
  EXPECT_EQ(Values(byWidth.BandData()), (std::vector<double>{1, 1, 2}));
  EXPECT_EQ(ArgumentFailure([&] { Analytics::GetBandedData(&wide, 0, 10); }),
            (std::pair<std::string, std::string>{"Number of bands must be > 0", "defaultBands"}));
  // defaultBands is only needed when the range is too wide.
  EXPECT_EQ(Analytics::GetBandedData(&small, 0).Bands(), 3);

  // The distance between these two is 4294967295, which does not fit in 32 signed bits, so the
  // range has to be worked out in a wider type.
  const std::vector<std::int32_t> extremes{std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()};
  EXPECT_EQ(Values(Analytics::GetBandedData(&extremes, 2).BandData()), (std::vector<double>{1, 1}));
}

TEST(AnalyticsBandingTest, ArgumentsAreChecked) {
  const std::vector<double> data{1, 2};
  using Failure = std::pair<std::string, std::string>;
  const Failure bandsFailure{"Bands must be > 0", "bands"};
  EXPECT_EQ(ArgumentFailure([&] { Analytics::GetBandedData(&data, 0); }), bandsFailure);
  EXPECT_EQ(ArgumentFailure([&] { Analytics::Mode(&data, -1); }), bandsFailure);
  // The cast chooses the overload: a bare nullptr would fit the double and the integer vector
  // equally well and would not compile.
  EXPECT_EQ(ArgumentFailure([&] { Analytics::GetBandedData(static_cast<const std::vector<double>*>(nullptr), 2); })
                .second,
            "data");
  EXPECT_EQ(ArgumentFailure([&] { Analytics::Mode(nullptr, 2); }).second, "data");
  EXPECT_EQ(
      ArgumentFailure([&] { Analytics::GetBandedData(static_cast<const std::vector<std::int32_t>*>(nullptr), 2); })
          .second,
      "data");
}

TEST(AnalyticsBandingTest, BandRangeSpansTheBand) {
  const std::vector<double> data{1, 2, 3, 4};
  const BandedData result = Analytics::GetBandedData(&data, 3);
  // Band 1 has its centre at 2.5 and a width of 1, so it reaches from 2 to 3.
  EXPECT_DOUBLE_EQ(result.BandRange(1).Low(), 2.0);
  EXPECT_DOUBLE_EQ(result.BandRange(1).High(), 3.0);
  EXPECT_THROW(result.BandRange(3), ArgumentOutOfRangeException);
  // A default histogram has no bands, so even index 0 is out of range.
  EXPECT_THROW(BandedData().BandRange(0), ArgumentOutOfRangeException);
}

TEST(AnalyticsStatisticsTest, AverageModeAndLargeNumerics) {
  const std::vector<double> empty;
  const std::vector<double> withNaN{1, kNaN, 3};
  EXPECT_DOUBLE_EQ(Analytics::Average(nullptr), 0.0);
  EXPECT_DOUBLE_EQ(Analytics::Average(&empty), 0.0);
  // NaN is left out of the sum and of the count: (1 + 3) / 2 = 2, not 4 / 3.
  EXPECT_DOUBLE_EQ(Analytics::Average(&withNaN), 2.0);
  const std::vector<double> allNaN{kNaN};
  EXPECT_DOUBLE_EQ(Analytics::Average(&allNaN), 0.0);

  const std::vector<double> tie{1, 1, 3, 3};
  // Two bands of width 1 start at 1 and hold two values each, so the counts alone do not decide.
  EXPECT_DOUBLE_EQ(Analytics::Mode(&tie, 2), 1.5);  // the lower of two fullest bands
  const std::vector<double> skewed{1, 3, 3};
  // The counts are 1 and 2, so the answer is the centre of the upper band, not the value 3 itself.
  EXPECT_DOUBLE_EQ(Analytics::Mode(&skewed, 2), 2.5);

  // LONG values are stored as std::int32_t in these tests and count as small, which matches the
  // int32 codes returned by the small-trend functions. Those functions give 0 for a large type
  // such as DOUBLE.
  const std::map<GenericDataTypes, bool> large{{GenericDataTypes::LONG, false},   {GenericDataTypes::ULONG, true},
                                               {GenericDataTypes::FLOAT, true},   {GenericDataTypes::DOUBLE, true},
                                               {GenericDataTypes::CHAR_STRING, false}};
  for (const auto& [type, expected] : large) EXPECT_EQ(Analytics::IsLargeNumeric(type), expected);
}

// Construction

TEST(AnalyticsTest, NewAnalyticsCoverEveryScanOfTheWholeFile) {
  Analytics analytics = Open(TimedFile({0.0}));
  EXPECT_EQ(analytics.Filter(), "");
  EXPECT_TRUE(analytics.CompoundNames().empty());
  EXPECT_EQ(analytics.MaxTextCategories(), 10);
  EXPECT_EQ(Analytics::ElapsedKey, "Elapsed Scan Time (sec):");
  EXPECT_THROW(Analytics(nullptr), ArgumentNullException);
}

// Scan times

TEST(AnalyticsScanTimesTest, DeltaTimesOverTheFilteredScans) {
  struct Case {
    const char* name;
    std::vector<double> times;
    bool alternate;
    std::string filter;
    // Scan number and time of each scan that passes the filter, including scans whose time is NaN.
    std::vector<std::pair<std::int32_t, double>> scanTimes;
    std::vector<double> deltas;
    double average;
  };
  // In the alternating case "ms" keeps scans 1, 3 and 5, so the differences are 0.3 - 0.0 and 0.7
  // - 0.3, with an average of 0.35. A NaN in the middle spoils the difference on each side of it;
  // the other two, 0.1 and 0.2, still average 0.15.
  const Case cases[] = {
      {"no scans", {}, false, "", {}, {}, 0.0},
      {"a single scan", {0.5}, false, "", {{1, 0.5}}, {}, 0.0},
      {"every scan", {0.0, 0.1, 0.3}, false, "", {{1, 0.0}, {2, 0.1}, {3, 0.3}}, {0.1, 0.2}, 0.15},
      {"every other scan", {0.0, 0.1, 0.3, 0.4, 0.7}, true, "ms", {{1, 0.0}, {3, 0.3}, {5, 0.7}}, {0.3, 0.4}, 0.35},
      {"a filter matching nothing", {0.0, 0.1}, false, "ms2", {}, {}, 0.0},
      {"a NaN time drops its two deltas", {0.0, 0.1, kNaN, 0.4, 0.6}, false, "",
       {{1, 0.0}, {2, 0.1}, {3, kNaN}, {4, 0.4}, {5, 0.6}}, {0.1, 0.2}, 0.15},
  };
  for (const auto& c : cases) {
    Analytics analytics = Open(TimedFile(c.times, 1, c.alternate));
    analytics.SetFilter(c.filter);
    const auto pairs = analytics.FilteredScanTimes();
    ASSERT_EQ(pairs.size(), c.scanTimes.size()) << c.name;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].first, c.scanTimes[i].first) << c.name;
      // NaN is not equal to itself, so an ordinary comparison would fail even when the result is
      // right.
      if (std::isnan(c.scanTimes[i].second)) {
        EXPECT_TRUE(std::isnan(pairs[i].second)) << c.name;
      } else {
        EXPECT_DOUBLE_EQ(pairs[i].second, c.scanTimes[i].second) << c.name;
      }
    }
    ExpectNear(analytics.DeltaTimes(), c.deltas, c.name);
    EXPECT_NEAR(analytics.AverageDeltaTime(), c.average, 1e-12) << c.name;
  }
}

TEST(AnalyticsScanTimesTest, CompoundNamesRestrictTheScanTimes) {
  auto file = Testing::AlternatingFile(4, {{1, "caffeine"}, {2, "caffeine"}, {3, "taurine"}, {4, "caffeine"}});
  Analytics analytics = Open(file);
  analytics.SetCompoundNames({"caffeine"});
  const auto pairs = analytics.FilteredScanTimes();
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[2].first, 4);
  // Scan 3 belongs to another compound, so the second difference runs from scan 2 straight to scan
  // 4 and is 0.2.
  ExpectNear(analytics.DeltaTimes(), {0.1, 0.2}, "caffeine");
}

TEST(AnalyticsScanTimesTest, DurationsWithoutTheInstrumentsFigureRunToTheNextScan) {
  struct Case {
    const char* name;
    std::vector<double> times;
    std::int32_t first;
    std::string filter;
    std::vector<double> seconds;
  };
  // Times are in minutes and durations in seconds: 0.1 gives 6 and 0.2 gives 12. The last scan has
  // no successor and repeats the duration before it. Numbering from 11 must change nothing, which
  // would show up if scan numbers were used as positions. Around a NaN neither difference can be
  // used, so the first 6 is carried to the end.
  const Case cases[] = {
      {"scans from 1", {0.0, 0.1, 0.3}, 1, "", {6, 12, 12}},
      {"scans from 11", {0.0, 0.1, 0.3}, 11, "", {6, 12, 12}},
      {"a single scan lasts the default minute", {2.0}, 1, "", {60}},
      {"a NaN time reuses the previous duration", {0.0, 0.1, kNaN, 0.5}, 1, "", {6, 6, 6, 6}},
      {"no scans", {}, 1, "", {}},
  };
  for (const auto& c : cases) {
    Analytics analytics = Open(TimedFile(c.times, c.first));
    analytics.SetFilter(c.filter);
    ExpectNear(analytics.ScanDurations(), c.seconds, c.name);
  }
  // Filtered scans still run to the next scan of the device, whatever its filter.
  Analytics alternating = Open(TimedFile({0.0, 0.1, 0.3, 0.6}, 1, true));
  alternating.SetFilter("ms");
  // Scan 1 runs to scan 2 at 0.1, which is 6 seconds, and scan 3 from 0.3 to scan 4 at 0.6, which
  // is 18. Measured between "ms" scans, the first would have been 18 as well.
  ExpectNear(alternating.ScanDurations(), {6, 18}, "ms scans");
}

TEST(AnalyticsScanTimesTest, DurationsComeFromTheLastNumericElapsedTimeItem) {
  auto file = TimedFile({0.0, 0.1, 0.2}, 1, true);
  auto& ms = file->Devices[0];
  const std::string key(Analytics::ElapsedKey);
  // The elapsed-time label appears three times with different types, and the unrelated item
  // between them shows that the choice goes by label, not by position.
  ms.TrailerExtraHeader = {Item(key, GenericDataTypes::DOUBLE), Item("Ion time", GenericDataTypes::FLOAT),
                           Item(key, GenericDataTypes::LONG), Item(key, GenericDataTypes::CHAR_STRING)};
  const DynamicValue whole[] = {std::int32_t{2}, DynamicValue{}, std::int32_t{4}};
  for (std::size_t i = 0; i < ms.Scans.size(); ++i) {
    // The first column holds 0.5, 1 and 1.5, so reading the wrong numeric item would give visibly
    // different durations.
    ms.Scans[i].TrailerExtra = {0.5 * static_cast<double>(i + 1), 1.0f, whole[i], std::string("n/a")};
  }
  Analytics analytics = Open(file);
  // The text item does not count; of the two numeric ones the later is taken, integers as
  // they are, and a scan that stores nothing lasts 0.
  ExpectNear(analytics.ScanDurations(), {2, 0, 4}, "all scans");
  analytics.SetFilter("ms");
  ExpectNear(analytics.ScanDurations(), {2, 4}, "ms scans");
  const BandedData bands = analytics.GetScanDurationBands(2);
  // The bands are in milliseconds: durations of 2 and 4 seconds become 2000 and 4000, and two
  // bands of width 1000 have their centres at 2500 and 3500.
  EXPECT_EQ(Values(bands.BandCenters()), (std::vector<double>{2500, 3500}));
  EXPECT_EQ(Values(bands.BandData()), (std::vector<double>{1, 1}));
  EXPECT_EQ(ArgumentFailure([&] { analytics.GetScanDurationBands(0); }),
            (std::pair<std::string, std::string>{"Bands must be > 0", "bands"}));
}

TEST(AnalyticsScanTimesTest, AWholeFileReaderTurnsToItsFirstMassSpectrometer) {
  auto file = std::make_shared<InMemoryFile>();
  Testing::InstallOrderParser(*file);
  auto& uv = file->Devices.emplace_back();
  uv.Type = Device::UV;
  uv.AddScan(1, 0.05, {250.0}, {5.0});
  auto& ms = file->Devices.emplace_back();
  ms.AddScan(1, 0.0, {100.0}, {1.0}, "ms");
  ms.AddScan(2, 0.1, {100.0}, {1.0}, "ms");
  auto reader = InMemoryRawData::Open(file);
  // The detector is selected on purpose. It has one scan and the mass spectrometer two, so the
  // size checked below tells which device was read.
  reader->SelectInstrument(Device::UV, 1);
  Analytics analytics(reader);
  const auto pairs = analytics.FilteredScanTimes();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_DOUBLE_EQ(pairs[1].second, 0.1);
  ExpectNear(analytics.ScanDurations(), {6, 6}, "durations");
}

// A file with a UV detector only; its status log still reads.
std::shared_ptr<InMemoryRawData> UvOnly() {
  auto file = std::make_shared<InMemoryFile>();
  Testing::InstallOrderParser(*file);
  auto& uv = file->Devices.emplace_back();
  uv.Type = Device::UV;
  uv.AddScan(1, 0.1, {250.0}, {5.0});
  uv.AddScan(2, 0.2, {250.0}, {6.0});
  // The detector gets trailer items and values of its own, so the empty trailer results in the
  // test below come from the kind of device and not from a lack of data.
  uv.TrailerExtraHeader = {Item("Temp", GenericDataTypes::DOUBLE)};
  uv.Scans[0].TrailerExtra = {1.0};
  uv.Scans[1].TrailerExtra = {2.0};
  uv.StatusLogHeader = {Item("Lamp", GenericDataTypes::DOUBLE)};
  uv.StatusLog = {InMemoryStatusRecord{0.1f, {3.0}}, InMemoryStatusRecord{0.2f, {4.0}}};
  auto reader = InMemoryRawData::Open(file);
  reader->SelectInstrument(Device::UV, 1);
  return reader;
}

TEST(AnalyticsScanTimesTest, ADeviceThatIsNoMassSpectrometerGivesEmptyResults) {
  Analytics analytics(UvOnly());
  EXPECT_TRUE(analytics.FilteredScanTimes().empty());
  EXPECT_TRUE(analytics.DeltaTimes().empty());
  EXPECT_EQ(analytics.AverageDeltaTime(), 0.0);
  EXPECT_TRUE(analytics.ScanDurations().empty());
  const BandedData bands = analytics.GetScanDurationBands(3);
  EXPECT_EQ(bands.Bands(), 0);
  EXPECT_EQ(bands.BandData(), nullptr);
  EXPECT_TRUE(analytics.TrailerValueTrendFromKey(0, DataFilter::AllData).empty());
  const auto signal = analytics.TrailerValueSignalFromKey(0, DataFilter::AllData);
  // The signal is an object of length 0, not a null pointer, so callers can use it without a
  // check.
  ASSERT_NE(signal, nullptr);
  EXPECT_EQ(signal->Length(), 0);
  EXPECT_TRUE(analytics.SmallTrailerValueTrendFromKey(0, DataFilter::AllData).first.empty());
  // The status log is not a mass-spectrometer matter.
  EXPECT_EQ(analytics.StatusValueTrendFromKey(0, DataFilter::AllData), (std::vector<double>{3.0, 4.0}));
}

// Trends

// Four MS scans with a trailer of a double, a flag, a text and a repeated label.
std::shared_ptr<InMemoryFile> TrailerFile() {
  auto file = TimedFile({0.1, 0.2, 0.3, 0.4}, 1, true);
  auto& ms = file->Devices[0];
  ms.TrailerExtraHeader = {Item("Temp", GenericDataTypes::DOUBLE), Item("Spray", GenericDataTypes::ONOFF),
                           Item("State", GenericDataTypes::CHAR_STRING), Item("Temp", GenericDataTypes::SHORT)};
  ms.Scans[0].TrailerExtra = {-1.0, true, std::string("Ready"), std::int16_t{7}};
  ms.Scans[1].TrailerExtra = {0.0, false, std::string("Load"), std::int16_t{8}};
  ms.Scans[2].TrailerExtra = {kNaN, true, std::string("Ready"), std::int16_t{9}};
  // The last scan stores nothing for the repeated label, which is a different gap from the NaN
  // stored in scan 3.
  ms.Scans[3].TrailerExtra = {2.5, true, std::string("Error"), DynamicValue{}};
  return file;
}

TEST(AnalyticsTrendTest, TrailerTrendsKeepTheValuesTheModeAllows) {
  struct Case {
    const char* name;
    std::int32_t key;
    DataFilter mode;
    std::string filter;
    std::vector<double> trend;
  };
  // The values under key 0 are -1, 0, NaN and 2.5, and each mode removes from the front of that
  // range while NaN goes in all of them. For the texts, Ready gets code 1, Load 2 and Error 3, and
  // the second Ready reuses 1. The filter "ms" leaves scans 1 and 3, hence 7 and 9.
  const Case cases[] = {
      {"all values, NaN left out", 0, DataFilter::AllData, "", {-1.0, 0.0, 2.5}},
      {"positive only", 0, DataFilter::PositiveOnly, "", {2.5}},
      {"positive and zero", 0, DataFilter::PositiveAndZero, "", {0.0, 2.5}},
      {"flags as 1 and 0", 1, DataFilter::AllData, "", {1, 0, 1, 1}},
      {"texts as category codes", 2, DataFilter::AllData, "", {1, 2, 1, 3}},
      {"a repeated label is read by position; nothing stored is left out", 3, DataFilter::AllData, "", {7, 8, 9}},
      {"filtered scans", 3, DataFilter::AllData, "ms", {7, 9}},
  };
  for (const auto& c : cases) {
    Analytics analytics = Open(TrailerFile());
    analytics.SetFilter(c.filter);
    EXPECT_EQ(analytics.TrailerValueTrendFromKey(c.key, c.mode), c.trend) << c.name;
  }
}

TEST(AnalyticsTrendTest, TrailerSignalPairsScanTimesWithValues) {
  Analytics analytics = Open(TrailerFile());
  const auto signal = analytics.TrailerValueSignalFromKey(0, DataFilter::PositiveAndZero);
  ASSERT_NE(signal, nullptr);
  // Scans 1 and 3 hold -1 and NaN and are dropped together with their times, so times and values
  // stay paired.
  ExpectNear(Values(signal->Times()), {0.2, 0.4}, "times");
  EXPECT_EQ(Values(signal->Intensities()), (std::vector<double>{0.0, 2.5}));
}

TEST(AnalyticsTrendTest, KeyOutsideTheHeaderAndMismatchedValuesFail) {
  auto file = TrailerFile();
  file->Devices[0].StatusLogHeader = {Item("Vacuum", GenericDataTypes::FLOAT), Item("Pump", GenericDataTypes::FLOAT)};
  file->Devices[0].StatusLog = {InMemoryStatusRecord{0.1f, {1.0f}}};  // no value for "Pump"
  Analytics analytics = Open(file);
  std::int32_t start = 0;
  // One below the first index and one past the last of the four trailer items; the status header
  // has two items, so both keys are outside it as well.
  for (std::int32_t key : {-1, 4}) {
    EXPECT_EQ(ArgumentFailure([&] { analytics.TrailerValueTrendFromKey(key, DataFilter::AllData); }).second,
              "indexOfKey");
    EXPECT_EQ(ArgumentFailure([&] { analytics.SmallTrailerValueTrendFromKey(key, DataFilter::AllData); }).second,
              "indexOfKey");
    EXPECT_EQ(ArgumentFailure([&] { analytics.StatusValueSignalFromKey(key, DataFilter::AllData, start); }).second,
              "indexOfKey");
  }
  // Index 2 is the first past the two status items. It is refused as an argument, while a key
  // inside the header whose value is absent from the record fails with a different exception.
  EXPECT_THROW(analytics.StatusValueTrendFromKey(2, DataFilter::AllData), ArgumentOutOfRangeException);
  // A record that holds no value for the field.
  EXPECT_THROW(analytics.StatusValueTrendFromKey(1, DataFilter::AllData), IndexOutOfRangeException);
  // A value whose type is not the item's.
  file->Devices[0].Scans[1].TrailerExtra[0] = 1.5f;
  EXPECT_THROW(analytics.TrailerValueTrendFromKey(0, DataFilter::AllData), InvalidCastException);
}

TEST(AnalyticsTrendTest, StatusTrendsContinueWhereTheLastCallEnded) {
  auto file = TimedFile({0.1});
  auto& ms = file->Devices[0];
  ms.StatusLogHeader = {Item("Vacuum", GenericDataTypes::FLOAT)};
  Analytics analytics = Open(file);

  std::int32_t start = 0;
  // The start argument is read and written: it says which record comes first and is left at the
  // position after the last one read. With an empty log it stays at 0.
  EXPECT_TRUE(analytics.StatusValueTrendFromKey(0, DataFilter::AllData, start).empty());
  EXPECT_EQ(start, 0);

  ms.StatusLog = {InMemoryStatusRecord{0.1f, {1.0f}}, InMemoryStatusRecord{0.2f, {-2.0f}}};
  EXPECT_EQ(analytics.StatusValueTrendFromKey(0, DataFilter::AllData, start), (std::vector<double>{1.0, -2.0}));
  EXPECT_EQ(start, 2);
  ms.StatusLog.push_back(InMemoryStatusRecord{0.3f, {3.0f}});
  // Reading begins at record 2, so the two earlier values are not returned again; the 3 is the one
  // new record.
  EXPECT_EQ(analytics.StatusValueTrendFromKey(0, DataFilter::PositiveOnly, start), (std::vector<double>{3.0}));
  EXPECT_EQ(start, 3);
  EXPECT_TRUE(analytics.StatusValueTrendFromKey(0, DataFilter::AllData, start).empty());
  // Records are read in time order.
  ms.StatusLog.insert(ms.StatusLog.begin(), InMemoryStatusRecord{0.25f, {9.0f}});
  EXPECT_EQ(analytics.StatusValueTrendFromKey(0, DataFilter::AllData), (std::vector<double>{1.0, -2.0, 9.0, 3.0}));
}

TEST(AnalyticsTrendTest, StatusSignalRepairsStandingAndRestartingClocks) {
  struct Case {
    const char* name;
    std::vector<float> times;
    // Index of the first record to read, so a case can skip the beginning of the log.
    std::int32_t start;
    std::vector<double> signalTimes;
  };
  // Three records at 0 followed by 3 are spaced evenly over the gap, giving 0, 1, 2, 3. Elsewhere
  // a repeated time is moved 0.000001 past the point before it, so three records at 1 become 1,
  // 1.000001 and 1.000002. When the time goes back from 5 to 4, the points collected so far are
  // thrown away.
  const Case cases[] = {
      {"a leading standing clock is spread out", {0, 0, 0, 3}, 0, {0, 1, 2, 3}},
      {"a restart keeps only the new run", {5, 4}, 0, {4}},
      {"a restart starts the clock again from its own time", {5, 4, 4, 6}, 0, {4, 4.000001, 6}},
      {"a later standing clock is nudged", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 1, 1, 2}, 5, {1, 1.000001, 2}},
      {"duplicates after the first later time are only nudged", {0, 1, 1, 1}, 0, {0, 1, 1.000001, 1.000002}},
      {"a NaN time has no point", {0, std::numeric_limits<float>::quiet_NaN(), 2}, 0, {0, 2}},
  };
  for (const auto& c : cases) {
    // The in-memory reader reads the log in time order: the cases with a restart and a NaN
    // time are read as stored.
    auto file = TimedFile({0.1});
    auto& ms = file->Devices[0];
    ms.StatusLogHeader = {Item("Vacuum", GenericDataTypes::DOUBLE)};
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      // The stored value is the record's own index; these tests look at the times and use the
      // values just for their number.
      ms.StatusLog.push_back(InMemoryStatusRecord{c.times[i], {static_cast<double>(i)}});
    }
    // Makes the sorted access return records as stored. Sorting would turn 5, 4 into 4, 5, and the
    // restart would be gone before Analytics saw it.
    class StoredOrder : public InMemoryRawData {
     public:
      using InMemoryRawData::InMemoryRawData;
      std::shared_ptr<Interfaces::IStatusLogEntry> GetSortedStatusLogEntry(std::int32_t index) override {
        return GetStatusLogEntry(index);
      }
    };
    auto reader = std::make_shared<StoredOrder>(file);
    // This reader is made directly instead of through OpenMs, so the device has to be selected
    // here.
    reader->SelectInstrument(Device::MS, 1);
    Analytics analytics(reader);
    std::int32_t start = c.start;
    const auto signal = analytics.StatusValueSignalFromKey(0, DataFilter::AllData, start);
    ASSERT_NE(signal, nullptr) << c.name;
    // The tolerance of 1e-9 is far below the shift of 0.000001, so a missing shift is noticed. It
    // is also tighter than the error of 0.1f, but the fractional times lie before the start and
    // are not compared.
    ExpectNear(Values(signal->Times()), c.signalTimes, c.name);
    EXPECT_EQ(signal->Length(), static_cast<std::int32_t>(Values(signal->Intensities()).size())) << c.name;
    // The position counts records read, not points kept: 5, 4 yields one point but moves it to 2.
    EXPECT_EQ(start, static_cast<std::int32_t>(c.times.size())) << c.name;
  }
}

TEST(AnalyticsTrendTest, SmallTrendsNameTheirCategories) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    GenericDataTypes type;
    std::vector<DynamicValue> values;
    std::int32_t maxTextCategories;
    DataFilter mode;
    // The position of each name is its code, so a code can be looked up directly. The list is
    // empty for numbers and for an item without a type.
    std::vector<std::int32_t> codes;
    Names names;
  };
  // Five different texts. With a limit of 3 the first three get codes 0 to 2, and Standby and
  // Purge share code 3.
  const std::vector<DynamicValue> states{std::string("Off"), std::string("On"), std::string("Error"),
                                         std::string("Standby"), std::string("Purge")};
  // Text lists end with Other even when no value needs it, so five texts within the limit give six
  // names. Ready takes code 1 although 0 is free, which leaves an empty name at 0, and Load
  // follows with 2. Flags ignore the mode: false still gives 0 under PositiveOnly. For small
  // numbers the mode does apply, dropping -1, and the record with no value is skipped.
  const Case cases[] = {
      {"texts beyond the limit are Other", GenericDataTypes::CHAR_STRING, states, 3, DataFilter::AllData,
       {0, 1, 2, 3, 3}, {"Off", "On", "Error", "Other"}},
      {"a limit below 3 counts as 3", GenericDataTypes::WCHAR_STRING, states, 0, DataFilter::AllData,
       {0, 1, 2, 3, 3}, {"Off", "On", "Error", "Other"}},
      {"within the limit", GenericDataTypes::CHAR_STRING, states, 10, DataFilter::AllData,
       {0, 1, 2, 3, 4}, {"Off", "On", "Error", "Standby", "Purge", "Other"}},
      {"a preferred code already taken", GenericDataTypes::CHAR_STRING,
       {std::string("Ready"), std::string("Load"), std::string("Ready")}, 10, DataFilter::PositiveOnly,
       {1, 2, 1}, {"", "Ready", "Load", "Other"}},
      {"flags have fixed names", GenericDataTypes::ONOFF, {false, true, true}, 10, DataFilter::PositiveOnly,
       {0, 1, 1}, {"Off", "On"}},
      {"yes and no", GenericDataTypes::YESNO, {true}, 10, DataFilter::AllData, {1}, {"No", "Yes"}},
      {"small numbers keep the mode", GenericDataTypes::LONG,
       {std::int32_t{-1}, std::int32_t{0}, std::int32_t{4}, DynamicValue{}}, 10, DataFilter::PositiveAndZero,
       {0, 4}, {}},
      {"large numbers give 0", GenericDataTypes::DOUBLE, {1.5, 2.5}, 10, DataFilter::AllData, {0, 0}, {}},
      {"an item without a type", GenericDataTypes::Null, {1.5}, 10, DataFilter::AllData, {}, {}},
  };
  for (const auto& c : cases) {
    // One scan for each value. The times are all 0, which does no harm because these trends return
    // no times.
    auto file = TimedFile(std::vector<double>(c.values.size(), 0.0));
    for (std::size_t i = 0; i < c.values.size(); ++i) file->Devices[0].Scans[i].TrailerExtra = {c.values[i]};
    file->Devices[0].TrailerExtraHeader = {Item("Field", c.type)};
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // The same values go into the status log, so both functions must give the same answer. The
      // rising times keep the sorted order equal to the stored one.
      file->Devices[0].StatusLog.push_back(InMemoryStatusRecord{static_cast<float>(i), {c.values[i]}});
    }
    file->Devices[0].StatusLogHeader = {Item("Field", c.type)};
    Analytics analytics = Open(file);
    // The limit has to be set before the trends are read, since it decides which texts become
    // Other.
    analytics.SetMaxTextCategories(c.maxTextCategories);
    const auto trailer = analytics.SmallTrailerValueTrendFromKey(0, c.mode);
    EXPECT_EQ(trailer.first, c.codes) << c.name;
    EXPECT_EQ(trailer.second, c.names) << c.name;
    const auto status = analytics.SmallStatusValueTrendFromKey(0, c.mode);
    EXPECT_EQ(status.first, c.codes) << c.name;
    EXPECT_EQ(status.second, c.names) << c.name;
  }
}

TEST(AnalyticsDeviceReaderTest, ADeviceReaderIsCheckedByItsConfigurationAndReadsTheLogAsStored) {
  auto file = TimedFile({0.0, 0.1, 0.3});
  auto& ms = file->Devices[0];
  ms.StatusLogHeader = {Item("Vacuum", GenericDataTypes::DOUBLE)};
  // The later record is stored first, so the two ways of reading give opposite orders: 1, 2 as
  // stored and 2, 1 by time.
  ms.StatusLog = {InMemoryStatusRecord{0.3f, {1.0}}, InMemoryStatusRecord{0.1f, {2.0}}};

  Analytics msReader(std::make_shared<Interfaces::DetectorOnlyReader>(Testing::OpenMs(file), Device::MS));
  ExpectNear(msReader.ScanDurations(), {6, 12, 12}, "durations");
  EXPECT_EQ(msReader.StatusValueTrendFromKey(0, DataFilter::AllData), (std::vector<double>{1.0, 2.0}));
  // The whole-file reader reads the same log in time order.
  EXPECT_EQ(Open(file).StatusValueTrendFromKey(0, DataFilter::AllData), (std::vector<double>{2.0, 1.0}));

  // The reader underneath is still the one opened on the mass spectrometer, with three scans. The
  // empty results follow from the device type given to the wrapper, not from the data behind it.
  Analytics uvReader(std::make_shared<Interfaces::DetectorOnlyReader>(Testing::OpenMs(file), Device::UV));
  EXPECT_TRUE(uvReader.FilteredScanTimes().empty());
  EXPECT_TRUE(uvReader.ScanDurations().empty());
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
