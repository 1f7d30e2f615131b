/*
 * Runs the reader extensions against small in-memory files and compares scan lists, ranges, sums
 * and error details with values worked out by hand. The usual file holds scans numbered from 1 at
 * steps of 0.1 minutes, odd ones MS and even ones MS2, so expected lists follow from the
 * numbering. Tests that need a bad scan number to fail open the file through the checked variant
 * of the reader. The searches over arrays and lists and the flag combination need no reader at
 * all. Lazy sequences are tested for when they read and what they keep alive, not only for their
 * values.
 */
#include "data/reader/Extensions.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/spectra/Range.h"
#include "data/spectra/Scan.h"
#include "data/spectra/SimpleScan.h"
#include "tests/data/reader/ReaderExtensionsFixture.h"

namespace VelmorPexton::Corvane::Data {
namespace {

using Business::Range;
using FilterEnums::MSOrderType;
using Interfaces::FilterPrecisionMode;
using Interfaces::ExtendToleranceBy;
using Testing::AlternatingFile;
using Testing::OpenMs;
using Testing::OrderFilter;

// The in-memory reader offers both the whole-file and the device interfaces.
Interfaces::IRawDataPlus& AsRawFile(Testing::InMemoryRawData& reader) { return reader; }
// The return type decides through which interface a test makes its call. The object behind it is
// the same one, and nothing is copied.
Interfaces::IDetectorReader& AsDetector(Testing::InMemoryRawData& reader) { return reader; }

// Runs the call and returns the message of the ArgumentException it throws, or a fixed text if it
// returns normally. The parameter name is written only when such an exception is caught, so
// otherwise the variable keeps the value of an earlier check. Exceptions of other types pass
// through and fail the test.
template <typename F>
std::string ArgumentFailure(F call, std::string* param = nullptr) {
  try {
    call();
  } catch (const ArgumentException& e) {
    if (param) *param = e.ParamName();
    return e.what();
  }
  return "no failure";
}

TEST(ExtensionsTest, FilteredScanListsMatchNothingAllAndEveryOther) {
  auto reader = OpenMs(AlternatingFile(6));
  struct Case {
    std::shared_ptr<Interfaces::IScanFilter> filter;
    std::vector<std::int32_t> expected;
  };
  const Case cases[] = {
      {OrderFilter("ms3", MSOrderType::Ms3), {}},
      {OrderFilter("", MSOrderType::Any), {1, 2, 3, 4, 5, 6}},
      {OrderFilter("ms", MSOrderType::Ms), {1, 3, 5}},
      {OrderFilter("ms2", MSOrderType::Ms2), {2, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter->ToString());
    EXPECT_EQ(Extensions::GetFilteredScansListByScanRange(*reader, c.filter, 1, 6), c.expected);
    EXPECT_EQ(Extensions::GetFilteredScansListByTimeRange(AsRawFile(*reader), c.filter, 0.0, 1.0), c.expected);
    EXPECT_EQ(Extensions::GetFilteredScansListByTimeRange(AsDetector(*reader), c.filter, 0.0, 1.0), c.expected);
    // The function takes the range by pointer, so it needs a named object whose address can be
    // passed.
    const Range all(0.0, 1.0);
    EXPECT_EQ(Extensions::GetFilteredScansListWithinTimeRange(*reader, c.filter, &all), c.expected);
  }
  // The range limits the matches: of the MS2 scans 2, 4 and 6, the last lies beyond 5. Scan 2 is
  // kept, so the lower bound belongs to the range.
  EXPECT_EQ(Extensions::GetFilteredScansListByScanRange(*reader, std::string("ms2"), 2, 5),
            (std::vector<std::int32_t>{2, 4}));
}

TEST(ExtensionsTest, TextFormsCheckTheRangeAndTheText) {
  auto reader = OpenMs(AlternatingFile(4));
  std::string param;
  // Both ends are wrong for a run of 1..4, and the start is the one reported. The start is
  // therefore checked before the end.
  EXPECT_EQ(ArgumentFailure([&] { Extensions::GetFilteredScansListByScanRange(*reader, std::string("ms"), 0, 9); },
                            &param),
            "Scan number out of range");
  EXPECT_EQ(param, "startScanNumber");
  // The start is valid here and the end is just one past the last scan, so the error must name the
  // end.
  EXPECT_EQ(ArgumentFailure([&] { Extensions::GetFilteredScansListByScanRange(*reader, std::string("ms"), 1, 5); },
                            &param),
            "Scan number out of range");
  EXPECT_EQ(param, "endScanNumber");
  EXPECT_EQ(ArgumentFailure([&] { Extensions::BuildFilterHelper(*reader, std::string("bogus")); }, &param),
            "Invalid filter format: bogus");
  EXPECT_EQ(param, "filter");
  // The cast gives the null a helper type and so fixes the overload. The returned message is
  // dropped, but the test still notices a missing exception: param holds "filter" from the
  // previous check and would not match "filterHelper".
  ArgumentFailure([&] { Extensions::TestScan(*reader, 1, static_cast<const Business::ScanFilterHelper*>(nullptr)); },
                  &param);
  EXPECT_EQ(param, "filterHelper");
  auto detector = reader->GetDetectorReader(Business::InstrumentSelection(1, Business::Device::MS));
  // A range can be built with its low end above its high end; it is the lookup that rejects it.
  const Range reversed(0.5, 0.1);
  EXPECT_EQ(ArgumentFailure([&] {
              Extensions::GetFilteredScansListByTimeRange(*detector, OrderFilter("ms", MSOrderType::Ms), &reversed);
            }, &param),
            "Invalid time range");
  EXPECT_EQ(param, "timeRange");
}

TEST(ExtensionsTest, TimeRangesBeforeBetweenAndAfterScans) {
  // Scans 1..6 at 0.1 .. 0.6 minutes.
  auto reader = Testing::OpenCheckedMs(AlternatingFile(6));
  struct Case {
    double low, high;
    Extensions::ScanRange within;
    bool included;
  };
  // A result of {0, 0} means that no scan lies in the range; it cannot be confused with a real
  // answer because scans start at 1. For 0.15..0.45 the scans at 0.2, 0.3 and 0.4 lie inside,
  // which gives {2, 4}. The range 0.2..0.4 gives the same, so both ends are inclusive.
  const Case cases[] = {
      {0.0, 0.05, {0, 0}, false},    // before the first scan
      {0.12, 0.18, {0, 0}, false},   // between two scans
      {0.7, 0.9, {0, 0}, false},     // after the last scan
      {0.2, 0.4, {2, 4}, true},      // on scan times
      {0.15, 0.45, {2, 4}, true},    // halfway edges
      {-1.0, 5.0, {1, 6}, true},     // everything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
    EXPECT_EQ(Extensions::ScanRangeWithinTimeRange(*reader, Range(c.low, c.high)), c.within);
    std::int32_t first = 0;
    std::int32_t last = 0;
    // The scan numbers come back through the last two arguments, and the return value tells
    // whether there are any. They are compared only on success, so the test fixes no values for
    // the other case.
    EXPECT_EQ(Extensions::ScansIncludedInTimeRange(*reader, c.low, c.high, first, last), c.included);
    if (c.included) {
      EXPECT_EQ((Extensions::ScanRange{first, last}), c.within);
    }
    // No scan in the range: the within-range list tests scan 0, which the device rejects,
    // while the filter list is empty.
    const Range range(c.low, c.high);
    if (!c.included) {
      EXPECT_THROW(Extensions::GetFilteredScansListWithinTimeRange(*reader, OrderFilter("", MSOrderType::Any), &range),
                   ArgumentOutOfRangeException);
      EXPECT_TRUE(Extensions::GetFiltersForTimeRange(*reader, c.low, c.high).empty());
    }
  }
}

// Covers a device that exists but holds no scans, which differs from a device with scans but none
// in the time range.
TEST(ExtensionsTest, DeviceWithoutScansGivesEmptyResults) {
  auto file = std::make_shared<Testing::InMemoryFile>();
  Testing::InstallOrderParser(*file);
  file->Devices.emplace_back();
  auto reader = OpenMs(file);
  EXPECT_TRUE(Extensions::GetFiltersForTimeRange(*reader, 0.0, 10.0).empty());
  EXPECT_TRUE(Extensions::GetCompoundNamesForTimeRange(*reader, 0.0, 10.0).empty());
  EXPECT_TRUE(
      Extensions::GetFilteredScansListByTimeRange(AsRawFile(*reader), OrderFilter("", MSOrderType::Any), 0.0, 10.0)
          .empty());
  // A run without scans gives {-1, -1} here, while ScanRangeWithinTimeRange gives {0, 0} for a
  // window that misses the scans. Code that checks for an empty range has to know which function
  // it called.
  EXPECT_EQ(Extensions::ScanRangeFromTimeRange(*reader, Range(0.0, 1.0)), (Extensions::ScanRange{-1, -1}));
}

// Scan 2 differs from the wanted name only in its capital letter and must be left out, so the
// comparison is case-sensitive.
TEST(ExtensionsTest, CompoundScansMatchNamesExactly) {
  auto reader = OpenMs(AlternatingFile(6, {{1, "caffeine"}, {2, "Caffeine"}, {4, "caffeine"}, {5, "other"}}));
  std::vector<std::int32_t> walked;
  for (std::int32_t scan : Extensions::GetCompoundScanEnumerator(reader, "caffeine")) walked.push_back(scan);
  EXPECT_EQ(walked, (std::vector<std::int32_t>{1, 4}));
  walked.clear();
  // The window starts at 0.2 minutes and so drops scan 1 at 0.1, leaving scan 4 as the only match.
  for (std::int32_t scan : Extensions::GetCompoundScanEnumeratorOverTime(reader, "caffeine", 0.2, 0.6)) {
    walked.push_back(scan);
  }
  EXPECT_EQ(walked, (std::vector<std::int32_t>{4}));
  // An empty time window tests scan 0 when the first value is asked for, and the device
  // rejects it.
  auto checked = Testing::OpenCheckedMs(AlternatingFile(6, {{4, "caffeine"}}));
  // The window lies between scan 1 at 0.1 and scan 2 at 0.2. Building the sequence must succeed,
  // since this line is outside the expected throw.
  auto none = Extensions::GetCompoundScanEnumeratorOverTime(checked, "caffeine", 0.12, 0.18);
  EXPECT_THROW(Extensions::IsNullOrEmpty(&none), ArgumentOutOfRangeException);
  EXPECT_EQ(Extensions::GetCompoundScanListByTimeRange(*reader, "other", Range(0.0, 1.0)),
            (std::vector<std::int32_t>{5}));
  EXPECT_EQ(Extensions::GetCompoundScansListByScanRange(*reader, "", 1, 6), (std::vector<std::int32_t>{3, 6}));
  // A second walk starts from the beginning.
  auto sequence = Extensions::GetCompoundScanEnumerator(reader, "caffeine");
  auto it = sequence.begin();
  EXPECT_EQ(*it, 1);
  // The first iterator is still alive at this point, so the new walk cannot depend on the earlier
  // one having ended.
  EXPECT_EQ(*sequence.begin(), 1);
}

TEST(ExtensionsTest, ScanWalksHoldOneSpectrumAtATime) {
  // Large enough that reading the whole run before giving the first scan would be a real cost.
  constexpr std::int32_t kScans = 100000;
  auto file = std::make_shared<Testing::InMemoryFile>();
  auto& ms = file->Devices.emplace_back();
  ms.Scans.reserve(kScans);
  // Time and mass follow from the number: scan 8 gets 0.008 minutes and mass 101, since 8 % 7 is
  // 1. Each scan has a single peak, which keeps the file small.
  for (std::int32_t n = 1; n <= kScans; ++n) ms.AddScan(n, 0.001 * n, {100.0 + n % 7}, {1.0});
  auto reader = Testing::OpenCheckedMs(file);
  // A weak pointer watches the scan without owning it. A shared one would keep the scan alive and
  // make the check in the loop fail for any walk.
  std::weak_ptr<Business::Scan> previous;
  std::int32_t walked = 0;
  // Only the first few are walked: the point is that the first scan comes without the rest
  // being read. The range runs one past the device, so a walk that read ahead would meet the
  // device's scan-number error.
  for (const auto& scan : Extensions::GetScans(reader, 1, kScans + 1)) {
    // The walk hands the scan over and keeps nothing of the ones before.
    ASSERT_TRUE(previous.expired()) << "scan " << walked << " still alive";
    ASSERT_NE(scan, nullptr);
    ++walked;
    // Remembered only after the checks, so at the next step it refers to the scan before the
    // current one.
    previous = scan;
    if (walked == 3) break;
  }
  // A walk to the end on a small file: each scan is gone once the caller drops it.
  auto small = OpenMs(AlternatingFile(5));
  walked = 0;
  previous.reset();
  auto sequence = Extensions::GetScans(small, 1, 5);
  for (auto it = sequence.begin(); it != sequence.end(); ++it) {
    // The test itself takes no ownership here, so the check on the next line measures what the
    // sequence and its iterator still hold.
    std::weak_ptr<Business::Scan> current = *it;
    ASSERT_TRUE(previous.expired());
    previous = current;
    ++walked;
  }
  EXPECT_EQ(walked, 5);
  // Scans are given in the order of the list, not sorted by number: 3 then 1 must yield the times
  // 0.003 and 0.001.
  const std::vector<std::int32_t> numbers{3, 1};
  std::vector<double> times;
  for (const auto& scan : Extensions::GetScans(reader, &numbers)) times.push_back(scan->ScanStatistics()->StartTime());
  EXPECT_EQ(times, (std::vector<double>{0.003, 0.001}));
  std::string param;
  // The sequence is created but never walked, so the null list has to be rejected in the call
  // itself and not when the first value is asked for.
  ArgumentFailure([&] { Extensions::GetScans(reader, nullptr); }, &param);
  EXPECT_EQ(param, "scanNumber");
}

// The result is an index into ascending data, or -1 when every element is below the start value.
// In {1, 2, 3}, 2.5 gives index 2 because 3 is the first element not below it, and 3.5 gives -1.
// An empty array and a null one also give -1, so callers need no check beforehand.
TEST(ExtensionsTest, FastBinarySearchFindsTheFirstElementAtOrAbove) {
  const auto three = MakeSharedArray<double>({1.0, 2.0, 3.0});
  struct Case {
    SharedArray<double> data;
    double start;
    std::int32_t expected;
  };
  const Case cases[] = {
      {three, 0.5, 0}, {three, 1.0, 0}, {three, 2.0, 1}, {three, 2.5, 2}, {three, 3.0, 2}, {three, 3.5, -1},
      {MakeSharedArray<double>({4.0}), 4.5, -1}, {MakeSharedArray<double>({4.0}), 4.0, 0},
      {MakeSharedArray<double>(), 1.0, -1}, {nullptr, 1.0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Extensions::FastBinarySearch(c.data, c.start), c.expected) << c.start;
}

TEST(ExtensionsTest, WindowSearchesOverSpectra) {
  Business::SimpleScan scan(MakeSharedArray<double>({100.0, 200.0, 300.0}), MakeSharedArray<double>({1.0, 4.0, 4.0}));
  // The window takes in the peaks at 200 and 300 with 4 each, which makes 8. The peak at 300 lies
  // on the upper edge, so that edge is inclusive.
  EXPECT_DOUBLE_EQ(Extensions::IntensitySum(scan, 150.0, 300.0), 8.0);
  EXPECT_DOUBLE_EQ(Extensions::IntensitySum(scan, 301.0, 400.0), 0.0);
  EXPECT_DOUBLE_EQ(Extensions::LargestIntensity(scan, 0.0, 150.0), 1.0);
  // The first strictly greatest wins.
  EXPECT_DOUBLE_EQ(Extensions::MassAtLargestIntensity(scan, 0.0, 1000.0), 200.0);
  EXPECT_EQ(Extensions::MassAndIntensityAtLargestIntensity(scan), (std::pair<double, double>{200.0, 4.0}));
  // Starting at 250 leaves out the peak at 200, so the equally high one at 300 now wins.
  EXPECT_EQ(Extensions::MassAndIntensityAtLargestIntensity(scan, 250.0, 300.0),
            (std::pair<double, double>{300.0, 4.0}));
  Business::SimpleScan negative(MakeSharedArray<double>({1.0, 2.0}), MakeSharedArray<double>({-1.0, -2.0}));
  // Negative intensities never beat the result of 0, and the mass stays 0 as well. A caller cannot
  // tell this spectrum from one without peaks in the window.
  EXPECT_DOUBLE_EQ(Extensions::LargestIntensity(negative, 0.0, 10.0), 0.0);
  EXPECT_DOUBLE_EQ(Extensions::MassAtLargestIntensity(negative), 0.0);
  // Intensities shorter than masses: only the pairs both hold are read.
  Business::SimpleScan ragged(MakeSharedArray<double>({1.0, 2.0, 3.0}), MakeSharedArray<double>({5.0}));
  EXPECT_DOUBLE_EQ(Extensions::IntensitySum(ragged, 0.0, 10.0), 5.0);
  Business::SimpleScan empty;
  EXPECT_DOUBLE_EQ(Extensions::IntensitySum(empty, 0.0, 10.0), 0.0);
  EXPECT_TRUE(Extensions::Contains(Range(1.0, 2.0), 2.0));
  EXPECT_FALSE(Extensions::Contains(Range(1.0, 2.0), 2.5));
}

// A value that is found gives its index, and a missing one gives the bitwise complement of the
// place where it belongs. For 4 that place is 2, so the result is ~2, which is -3. The complement
// keeps even place 0 negative, as ~0 is -1, whereas plain negation would look like a hit at index
// 0.
TEST(ExtensionsTest, BinarySearchGivesTheIndexOrTheInsertionComplement) {
  const std::vector<int> list{1, 3, 5, 7};
  const auto compare = [](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); };
  EXPECT_EQ(Extensions::BinarySearch(&list, 5, &compare), 2);
  EXPECT_EQ(Extensions::BinarySearch(&list, 4, &compare), ~2);
  EXPECT_EQ(Extensions::BinarySearch(&list, 9, &compare), ~4);
  EXPECT_EQ(Extensions::BinarySearch(&list, 0, &compare), ~0);
  std::string param;
  ArgumentFailure([&] { Extensions::BinarySearch<int>(nullptr, 1, &compare); }, &param);
  EXPECT_EQ(param, "list");
  // A null pointer carries no type to deduce from, so the comparer type is spelled out here, just
  // as the element type is in the call for the null list.
  ArgumentFailure([&] { Extensions::BinarySearch<int, decltype(compare)>(&list, 1, nullptr); }, &param);
  EXPECT_EQ(param, "comparer");
}

TEST(ExtensionsTest, ConfigureCombinesTheFlags) {
  EXPECT_EQ(Extensions::Configure(FilterPrecisionMode::Auto, true, false, true, ExtendToleranceBy::Percent20, true),
            static_cast<FilterPrecisionMode>(46));
  EXPECT_EQ(Extensions::Configure(static_cast<FilterPrecisionMode>(63), false, true, false, ExtendToleranceBy::None,
                                  false),
            FilterPrecisionMode::Instrument);
}

// The first trailer field acts as a mask with one character for each field after it. In the first
// case the three characters stand for A:, B: and C:, and only the middle one marks its field as
// absent. The mask's own entry is false there too, since it is not a data field.
TEST(ExtensionsTest, TrailerValidationReadsThePresenceMask) {
  using Business::HeaderItem;
  auto file = AlternatingFile(1);
  auto& device = file->Devices.front();
  device.TrailerExtraHeader = {std::make_shared<HeaderItem>("\x01", GenericDataTypes::CHAR_STRING, 3, false),
                               std::make_shared<HeaderItem>("A:", GenericDataTypes::LONG, 0, false),
                               std::make_shared<HeaderItem>("B:", GenericDataTypes::LONG, 0, false),
                               std::make_shared<HeaderItem>("C:", GenericDataTypes::LONG, 0, false)};
  auto reader = OpenMs(file);
  EXPECT_TRUE(Extensions::HasVariableTrailers(*reader));
  struct Case {
    DynamicValue mask;
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {std::string("\tx\t"), {false, true, false, true}},
      {std::string("\t\t"), {false, false, false, false}},  // too short: nothing counts as present
      {std::int32_t{7}, {true, true, true, true}},          // no mask at all
  };
  for (const Case& c : cases) {
    // The scan is changed after the reader was opened. The reader works on the same file object,
    // so the next call sees the new mask without reopening.
    device.Scans.front().TrailerExtra = {c.mask, std::int32_t{1}, std::int32_t{2}, std::int32_t{3}};
    const auto [valid, values] = Extensions::GetTrailerExtraDataForScanWithValidation(*reader, 1);
    EXPECT_EQ(valid, c.expected);
    // Fields marked as absent are still returned, so flags and values line up by index.
    EXPECT_EQ(values.size(), 4u);
  }
  const std::vector<std::shared_ptr<HeaderItem>> plain{device.TrailerExtraHeader[1]};
  EXPECT_FALSE(Extensions::HasVariableRecords(plain));
  EXPECT_FALSE(Extensions::HasVariableRecords({}));
  // The header list passed in replaces the reader's own and has no mask field, so everything
  // counts as valid. Four flags come back although the list has one header, so their number does
  // not follow the list.
  const auto [valid, values] = Extensions::GetTrailerExtraDataForScanWithValidation(*reader, 1, &plain);
  EXPECT_EQ(valid, std::vector<bool>(4, true));
}

TEST(ExtensionsTest, DeviceHelpers) {
  auto file = AlternatingFile(2);
  file->Devices.front().FilterMassPrecision = 4;
  file->Devices.front().MassResolution = 0.25;
  file->Devices.emplace_back().Type = Business::Device::UV;
  auto reader = Testing::InMemoryRawData::Open(file);
  // Starts on the UV device so that SelectMsData has a selection to change. HasMsData must already
  // be true at this point: it reports on the file, not on the selected device.
  reader->SelectInstrument(Business::Device::UV, 1);
  EXPECT_TRUE(Extensions::HasMsData(*reader));
  EXPECT_TRUE(Extensions::SelectMsData(*reader));
  EXPECT_EQ(reader->SelectedInstrument().DeviceType(), Business::Device::MS);
  // Precision and tolerance come from the MS device set up above, so this has to follow the
  // selection of MS data.
  auto options = Extensions::DefaultMassOptions(*reader);
  EXPECT_EQ(options->Precision(), 4);
  EXPECT_DOUBLE_EQ(options->Tolerance(), 0.25);
  EXPECT_EQ(Extensions::BuildFilterHelper(*reader, std::string("ms"))->MassPrecision(), 4);

  auto uvOnly = std::make_shared<Testing::InMemoryFile>();
  uvOnly->Devices.emplace_back().Type = Business::Device::UV;
  auto uvReader = Testing::InMemoryRawData::Open(uvOnly);
  uvReader->SelectInstrument(Business::Device::UV, 1);
  // When there is no MS device the call returns false and leaves the earlier selection alone,
  // which the next line checks.
  EXPECT_FALSE(Extensions::SelectMsData(*uvReader));
  EXPECT_EQ(uvReader->SelectedInstrument().DeviceType(), Business::Device::UV);
  EXPECT_EQ(Extensions::FormatIonizationMode(*uvReader, FilterEnums::IonizationModeType::Any), "");
  EXPECT_EQ(Extensions::FormatActivationType(*uvReader, FilterEnums::ActivationType::Any), "");
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
