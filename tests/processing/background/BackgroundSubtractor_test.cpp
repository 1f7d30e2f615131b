/*
 * Checks the subtraction of an averaged background from a foreground. The background is the scans
 * of one or two time ranges that pass a filter; the foreground is a time range or a single scan.
 * Helpers build small files whose averages can be worked out by hand, and the reader goes in
 * through either of two interfaces. Results are compared by intensity, while the subtractor's scan
 * list shows which background scans were chosen. Other tests cover missing inputs, exceptions,
 * reuse with a second file, and data minus itself, which must come out as zero.
 */
#include "processing/background/BackgroundSubtractor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/ScanEventBuilder.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/Scan.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/processing/averaging/AveragingFixture.h"
#include "tests/processing/averaging/FtScans.h"
#include "tests/support/FtProfileRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

using Data::Business::Device;
using Data::Business::Scan;
using Testing::ScaledScansFile;

constexpr std::int32_t kProfile = 0;

// A scan without an intensity array yields an empty vector, so a comparison with expected points
// fails cleanly instead of dereferencing null.
std::vector<double> Intensities(const Scan& scan) {
  const auto& values = scan.SegmentedScan()->Intensities();
  return values ? std::vector<double>(values->begin(), values->end()) : std::vector<double>{};
}

// Keeps the order and the repeats of the scan list, so a scan that two ranges share shows up
// twice. The list belongs to the subtractor, not to a result, so each check reads it right after
// the call it is about.
std::vector<std::int32_t> Numbers(const BackgroundSubtractor& subtractor) {
  std::vector<std::int32_t> numbers;
  for (const auto& stats : subtractor.ScanList()) numbers.push_back(stats->ScanNumber());
  return numbers;
}

// The times are stored even for a range that is not selected. That lets a case give range 1 valid
// times, leave it unselected and show that its scans stay out of the background.
BackgroundSubtractionSettings Ranges(bool use1, double start1, double end1, bool use2 = false, double start2 = 0.0,
                                     double end2 = 0.0) {
  BackgroundSubtractionSettings settings;
  settings.SetSelectedRange1(use1);
  settings.SetRange1StartTime(start1);
  settings.SetRange1EndTime(end1);
  settings.SetSelectedRange2(use2);
  settings.SetRange2StartTime(start2);
  settings.SetRange2EndTime(end2);
  return settings;
}

// Scans 1..5 at 0.1 n minutes, profile points 100, 200, 300 of intensities a, 2a, 3a with
// a = 10, 1, 5, 7, 3: scan 1 is the foreground of every case.
std::shared_ptr<Testing::LoggingReader> ProfileReader() {
  // Each call builds a new file and a new log, so cases share no reader state.
  return Testing::OpenLogged(ScaledScansFile({10, 1, 5, 7, 3}, kProfile), std::make_shared<Testing::ReadLog>());
}

// Sends the same settings through the time form on both interfaces and through the scan form. All
// three must agree, because the foreground is scan 1 each time.
TEST(BackgroundSubtractorTest, TheBackgroundRangesAreAveragedAndSubtracted) {
  struct Case {
    const char* name;
    BackgroundSubtractionSettings settings;
    // Scan numbers in the order the subtractor lists them, with one entry for each range a scan
    // lies in.
    std::vector<std::int32_t> background;
    double a;  // the difference, per unit of the first point
  };
  // The number taken from 10 is the mean of a over the background: (1 + 5) / 2 = 3 for scans 2 and
  // 3, (7 + 3) / 2 = 5 for scans 4 and 5, (1 + 3) / 2 = 2 for scans 2 and 5. Range bounds are
  // inclusive: 0.2 to 0.2 still selects scan 2.
  const Case cases[] = {
      {"range 1", Ranges(true, 0.2, 0.3), {2, 3}, 10 - 3.0},
      {"range 2 alone", Ranges(false, 0.2, 0.3, true, 0.4, 0.5), {4, 5}, 10 - 5.0},
      {"both ranges", Ranges(true, 0.2, 0.2, true, 0.5, 0.5), {2, 5}, 10 - 2.0},
      // Scan 3 lies in both ranges and weighs twice: (1 + 5 + 5 + 7) / 4.
      {"overlapping ranges", Ranges(true, 0.2, 0.3, true, 0.3, 0.4), {2, 3, 3, 4}, 10 - 4.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every scan has the shape a, 2a, 3a, so averages and differences keep it: range 1 gives 7,
    // 14, 21. The expected values are whole numbers or halves, which doubles hold exactly, hence
    // the comparison without a tolerance.
    const std::vector<double> expected{c.a, 2 * c.a, 3 * c.a};
    auto reader = ProfileReader();
    BackgroundSubtractor subtractor;
    // The cast picks the overload, as the reader offers both interfaces. The foreground range 0.05
    // to 0.12 holds only scan 1 at 0.1; the next scan is at 0.2.
    auto byTime = subtractor.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(reader),
                                                      "ms", &c.settings, 0.05, 0.12);
    ASSERT_NE(byTime, nullptr);
    EXPECT_EQ(Numbers(subtractor), c.background);
    EXPECT_EQ(Intensities(*byTime), expected);
    // The same subtractor is used again on purpose: scans left over from the previous call would
    // change the average.
    auto byDetector = subtractor.GetBackgroundSubtraction(
        std::static_pointer_cast<Data::Interfaces::IDetectorReader>(reader), "ms", &c.settings, 0.05, 0.12);
    ASSERT_NE(byDetector, nullptr);
    EXPECT_EQ(Intensities(*byDetector), expected);
    auto byScan = subtractor.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(reader),
                                                      "ms", &c.settings, Scan::FromFile(reader, 1));
    ASSERT_NE(byScan, nullptr);
    EXPECT_EQ(Intensities(*byScan), expected);
    EXPECT_EQ(subtractor.Filter(), "ms");
  }
}

// These inputs give a null result, not an exception. A missing background is different: with a
// foreground present it throws, as the failure test further down shows.
TEST(BackgroundSubtractorTest, MissingInputsGiveNoResult) {
  auto reader = ProfileReader();
  const auto raw = std::static_pointer_cast<Data::Interfaces::IRawData>(reader);
  const auto detector = std::static_pointer_cast<Data::Interfaces::IDetectorReader>(reader);
  const auto settings = Ranges(true, 0.2, 0.3);
  const auto foreground = Scan::FromFile(reader, 1);
  BackgroundSubtractor s;
  struct Case {
    const char* name;
    // Deferring the call lets it run inside the loop under its own trace. The lambdas capture by
    // reference, so the subtractor, settings and readers above must outlive the loop.
    std::function<std::shared_ptr<Scan>()> call;
  };
  const Case cases[] = {
      {"time range, no settings", [&] { return s.GetBackgroundSubtraction(raw, "ms", nullptr, 0.0, 0.1); }},
      {"time range, no reader",
       [&] {
         // The empty pointer has to be typed: a bare nullptr would convert to either interface
         // pointer and make the call ambiguous.
         return s.GetBackgroundSubtraction(std::shared_ptr<Data::Interfaces::IRawData>(), "ms", &settings, 0.0, 0.1);
       }},
      {"time range, empty filter", [&] { return s.GetBackgroundSubtraction(raw, "", &settings, 0.0, 0.1); }},
      {"time range, no foreground scan passes",
       [&] { return s.GetBackgroundSubtraction(raw, "ms2", &settings, 0.0, 0.5); }},
      {"detector, no settings", [&] { return s.GetBackgroundSubtraction(detector, "ms", nullptr, 0.0, 0.1); }},
      {"detector, empty filter", [&] { return s.GetBackgroundSubtraction(detector, "", &settings, 0.0, 0.1); }},
      {"scan, no settings", [&] { return s.GetBackgroundSubtraction(raw, "ms", nullptr, foreground); }},
      {"scan, no reader",
       [&] {
         return s.GetBackgroundSubtraction(std::shared_ptr<Data::Interfaces::IDetectorReader>(), "ms", &settings,
                                           foreground);
       }},
      {"scan, empty filter", [&] { return s.GetBackgroundSubtraction(detector, "", &settings, foreground); }},
      // Without a foreground the background is the answer; here none passes the filter.
      {"scan, no foreground and no background",
       [&] { return s.GetBackgroundSubtraction(raw, "ms2", &settings, std::shared_ptr<Scan>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), nullptr);
  }
}

// The scan forms fall back to the plain average of scans 2 and 3, (1 + 5) / 2 = 3, hence 3, 6, 9.
// The time forms have no such fallback: on a device that is not a mass spectrometer they return
// null.
TEST(BackgroundSubtractorTest, WithoutAUsableForegroundTheScanFormsGiveTheBackgroundAverage) {
  const auto settings = Ranges(true, 0.2, 0.3);  // scans 2 and 3: a = 3
  const std::vector<double> background{3.0, 6.0, 9.0};
  {
    SCOPED_TRACE("no foreground scan");
    auto reader = ProfileReader();
    BackgroundSubtractor s;
    auto result = s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(reader), "ms",
                                             &settings, std::shared_ptr<Scan>());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Intensities(*result), background);
  }
  {
    // A file whose only device is not a mass spectrometer: the scans of the selected device.
    SCOPED_TRACE("no mass spectrometer");
    auto file = ScaledScansFile({10, 1, 5, 7, 3}, kProfile);
    file->Devices[0].Type = Device::UV;
    auto reader = std::make_shared<Testing::LoggingReader>(file, std::make_shared<Testing::ReadLog>());
    reader->SelectInstrument(Device::UV, 1);
    // The foreground comes from a separate, intact file, so it is a real scan with a = 10. Were it
    // used, the result would be 7, 14, 21; getting 3, 6, 9 shows that the reader's device decides,
    // not a missing scan.
    auto ms = ProfileReader();
    BackgroundSubtractor s;
    auto result = s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(reader), "ms",
                                             &settings, Scan::FromFile(ms, 1));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Intensities(*result), background);
    EXPECT_EQ(s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(reader), "ms",
                                         &settings, 0.0, 0.1),
              nullptr);
  }
  {
    SCOPED_TRACE("detector configured for another device");
    auto file = ScaledScansFile({10, 1, 5, 7, 3}, kProfile);
    file->Devices[0].Type = Device::UV;
    auto reader = std::make_shared<Testing::LoggingReader>(file, std::make_shared<Testing::ReadLog>());
    reader->SelectInstrument(Device::UV, 1);
    // Repeats the device case through the detector interface, which must give the same fallback
    // and the same null.
    const auto detector = std::static_pointer_cast<Data::Interfaces::IDetectorReader>(reader);
    BackgroundSubtractor s;
    auto result = s.GetBackgroundSubtraction(detector, "ms", &settings, Scan::FromFile(ProfileReader(), 1));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Intensities(*result), background);
    EXPECT_EQ(s.GetBackgroundSubtraction(detector, "ms", &settings, 0.0, 0.1), nullptr);
  }
}

// Tells three failures apart by exception type: no background scans, a filter that cannot be
// parsed, and a reader that cannot filter.
TEST(BackgroundSubtractorTest, FailuresOfTheFilterTheReaderAndAMissingBackground) {
  auto reader = ProfileReader();
  const auto raw = std::static_pointer_cast<Data::Interfaces::IRawData>(reader);
  const auto foreground = Scan::FromFile(reader, 1);
  BackgroundSubtractor s;
  // Neither range is selected, so the background is empty although range 1 carries times that
  // would match scans 2 and 3.
  const auto none = Ranges(false, 0.2, 0.3);
  try {
    // A try block is used because EXPECT_THROW cannot look at the parameter name. FAIL leaves the
    // test if nothing is thrown.
    s.GetBackgroundSubtraction(raw, "ms", &none, foreground);
    FAIL() << "a subtraction without background succeeded";
  } catch (const Data::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "toMerge");
  }
  // The foreground range 0.0 to 0.1 does contain scan 1, so the exception comes from the missing
  // background alone.
  EXPECT_THROW(s.GetBackgroundSubtraction(raw, "ms", &none, 0.0, 0.1), Data::ArgumentNullException);
  // In a device without scans the background times map to no scan (-1) and select nothing.
  auto empty = Testing::OpenLogged(ScaledScansFile({}, kProfile), std::make_shared<Testing::ReadLog>());
  const auto range = Ranges(true, 0.1, 0.3);
  // The foreground is a valid scan of the other file, which leaves the empty device as the only
  // cause of the exception.
  EXPECT_THROW(s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(empty), "ms", &range,
                                          foreground),
               Data::ArgumentNullException);
  EXPECT_TRUE(s.ScanList().empty());

  const auto settings = Ranges(true, 0.2, 0.3);
  try {
    s.GetBackgroundSubtraction(raw, "bogus", &settings, 0.0, 0.1);
    FAIL() << "an unknown filter was accepted";
  } catch (const Data::ArgumentException& e) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the message may go on after the filter.
    EXPECT_EQ(std::string(e.what()).rfind("Invalid filter format: bogus", 0), 0u) << e.what();
  }
  // A reader without the filtering interface cannot select background scans.
  auto plain = std::make_shared<Testing::RawDataOnlyReader>(reader);
  // The reader wraps the one used above, and the filter, settings and foreground are valid, so
  // only the absent interface can cause the failure.
  EXPECT_THROW(s.GetBackgroundSubtraction(plain, "ms", &settings, foreground), Data::NotSupportedException);
}

// The second file has twice the intensities at the same times. The first result is 10 - (1 + 5) /
// 2 = 7, the second 20 - (2 + 10) / 2 = 14. A background kept from the first file would give 20 -
// 3 = 17 instead.
TEST(BackgroundSubtractorTest, ASubtractorUsedWithAnotherFileReadsThatFile) {
  auto first = ProfileReader();
  auto second =
      Testing::OpenLogged(ScaledScansFile({20, 2, 10, 14, 6}, kProfile), std::make_shared<Testing::ReadLog>());
  const auto settings = Ranges(true, 0.2, 0.3);
  BackgroundSubtractor s;
  auto one = s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(first), "ms", &settings,
                                        0.05, 0.12);
  auto two = s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(second), "ms", &settings,
                                        0.05, 0.12);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(Intensities(*one), (std::vector<double>{7.0, 14.0, 21.0}));
  EXPECT_EQ(Intensities(*two), (std::vector<double>{14.0, 28.0, 42.0}));
}

// The check for an empty vector comes first because the loop would otherwise pass without
// comparing anything. A zero profile must still carry a centroid stream, only one of length 0. The
// fatal assertions end this helper, not the test that called it.
void ExpectAllZero(const Scan& result) {
  const auto values = Intensities(result);
  ASSERT_FALSE(values.empty());
  for (double v : values) EXPECT_EQ(v, 0.0);
  ASSERT_NE(result.CentroidScan(), nullptr);
  EXPECT_EQ(result.CentroidScan()->Length(), 0);
}

TEST(BackgroundSubtractorTest, AnFtProfileRangeMinusItselfIsAllZero) {
  using Testing::FtScan;
  using Testing::PeakAt;
  // Three FT profiles on one frequency grid, their peaks of different heights.
  const auto file = Testing::FtFile({FtScan(1, 10000.0, PeakAt(40, 10, 8.0)), FtScan(2, 9998.0, PeakAt(40, 20, 3.0)),
                                     FtScan(3, 10001.0, PeakAt(40, 15, 5.0))})
                        ->File();
  auto reader = Testing::OpenLogged(file, std::make_shared<Testing::ReadLog>());
  Testing::InstallOrderParser(*file);
  // The scans need an event of MS order for the "ms" filter to select them. The loop variable must
  // be a reference, or the event would be set on a copy and never reach the file.
  for (auto& scan : file->Devices[0].Scans) {
    auto event = std::make_shared<Data::Business::ScanEventBuilder>();
    event->SetMSOrder(Data::FilterEnums::MSOrderType::Ms);
    scan.Event = event;
  }
  const auto settings = Ranges(true, 0.1, 0.3);
  BackgroundSubtractor s;
  // Foreground and background use the same bounds and filter, so both average scans 1 to 3 and
  // must cancel exactly at every point.
  auto self = s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(reader),
                                         "ms", &settings, 0.1, 0.3);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(Numbers(s), (std::vector<std::int32_t>{1, 2, 3}));
  ExpectAllZero(*self);
  // A weaker background leaves the foreground's peaks, never a negative point.
  const auto later = Ranges(true, 0.2, 0.3);
  auto difference = s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(reader),
                                               "ms", &later, Scan::FromFile(reader, 1));
  ASSERT_NE(difference, nullptr);
  double largest = 0.0;
  // An all-zero result would satisfy the lower bound too, so the largest value is tracked to prove
  // that something of the foreground is left.
  for (double v : Intensities(*difference)) {
    EXPECT_GE(v, 0.0);
    largest = std::max(largest, v);
  }
  EXPECT_GT(largest, 0.0);
}

// Repeats the subtraction of data from itself on a file written to disk and opened through the
// real reader, once per foreground form.
TEST(BackgroundSubtractorTest, ScansOfAGeneratedFileMinusThemselves) {
  // Declared before the reader and therefore destroyed after it, so the file object outlasts all
  // reads.
  const Testing::TempFile file(Testing::FtProfileRawFile().Build());
  auto reader = Mirevo::Readers::RawFileAccess::Create(file.Path());
  ASSERT_TRUE(reader->IsOpen());
  reader->SelectInstrument(Device::MS, 1);
  // The filter is taken from scan 1 rather than written by hand. It must not be empty, since an
  // empty filter gives a null result; the list 1, 2, 3 below confirms that all three scans pass
  // it.
  const std::string filter = reader->GetFilterForScanNumber(1)->ToString();
  ASSERT_FALSE(filter.empty());
  BackgroundSubtractor s;
  // The bounds are the retention times the reader itself reports, so inclusive limits take in
  // scans 1 and 3 without any rounding margin.
  const auto all = Ranges(true, reader->RetentionTimeFromScanNumber(1), reader->RetentionTimeFromScanNumber(3));
  auto byTime = s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IRawData>(reader), filter, &all,
                                           reader->RetentionTimeFromScanNumber(1),
                                           reader->RetentionTimeFromScanNumber(3));
  ASSERT_NE(byTime, nullptr);
  EXPECT_EQ(Numbers(s), (std::vector<std::int32_t>{1, 2, 3}));
  ExpectAllZero(*byTime);
  const double t2 = reader->RetentionTimeFromScanNumber(2);
  // Start and end are the same time, which makes scan 2 the whole background; subtracted from
  // itself as the foreground it leaves zero.
  const auto second = Ranges(true, t2, t2);
  auto byScan = s.GetBackgroundSubtraction(std::static_pointer_cast<Data::Interfaces::IDetectorReader>(reader), filter,
                                           &second, Scan::FromFile(reader, 2));
  ASSERT_NE(byScan, nullptr);
  ExpectAllZero(*byScan);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
