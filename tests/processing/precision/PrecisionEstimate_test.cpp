/*
 * Checks how PrecisionEstimate turns peaks, an ion time and a resolution into mass tolerances in
 * mmu and ppm, and how it finds those inputs in a raw file. The first tests pass scans built by
 * OnePeak straight to the estimator, one table row at a time, covering the floors, the trap scan
 * types, the trailer times and the failures. The later ones set a file and a scan number first and
 * then ask for the estimate, so that analyzer, ion time and resolution come from the file.
 * TrailerFile supplies the in-memory files, and the last test compares the two ways on a generated
 * file.
 */
#include "processing/precision/PrecisionEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/SharedArray.h"
#include "data/events/ScanEventBuilder.h"
#include "data/records/HeaderItem.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/Scan.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/InMemoryRawData.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Corvane::MassPrecisionEstimator {
namespace {

namespace DB = Data::Business;
using Data::FilterEnums::MassAnalyzerType;
using Data::MakeSharedArray;
using TrapScanType = PrecisionEstimate::TrapScanType;

// One constant for each kind of input tested: FT takes the resolution of each centroid, the others
// take the scan's, and the trap alone also looks at the scan type text.
constexpr auto kIT = MassAnalyzerType::MassAnalyzerITMS;
constexpr auto kFT = MassAnalyzerType::MassAnalyzerFTMS;
constexpr auto kTQ = MassAnalyzerType::MassAnalyzerTQMS;
constexpr auto kQLV = MassAnalyzerType::MassAnalyzerQLVMS;

// A scan with one peak: as centroid (with its resolution) and as profile point.
std::shared_ptr<DB::Scan> OnePeak(double mass, double intensity, double resolution, std::string scanType,
                                  double low = 100.0, double high = 1100.0) {
  auto scan = std::make_shared<DB::Scan>();
  auto stream = std::make_shared<DB::CentroidStream>();
  // Every array holds one value, which agrees with the length of 1 set below. The tests of damaged
  // scans rely on this starting point being consistent.
  stream->SetMasses(MakeSharedArray<double>({mass}));
  stream->SetIntensities(MakeSharedArray<double>({intensity}));
  stream->SetResolutions(MakeSharedArray<double>({resolution}));
  stream->SetLength(1);
  scan->SetCentroidScan(stream);
  // The profile repeats the same peak, so a test expects the same mass and intensity whichever of
  // the two the analyzer reads.
  scan->SetSegmentedScan(DB::SegmentedScan::FromMassesAndIntensities(MakeSharedArray<double>({mass}),
                                                                     MakeSharedArray<double>({intensity})));
  auto stats = std::make_shared<DB::ScanStatistics>();
  // The two limits matter only for GetIonTime, which divides an elapsed time by high minus low.
  // The defaults give a range of 1000.
  stats->SetLowMass(low);
  stats->SetHighMass(high);
  scan->SetScanStatistics(stats);
  scan->SetScanType(std::move(scanType));
  scan->SetPreferCentroids(true);
  return scan;
}

TEST(PrecisionEstimateTest, TheFormulaAndTheFloorsOfEachAnalyzer) {
  // The ion count is intensity times ionTime: the enhanced trap row has 1000 * 0.1 = 100 ions.
  // Both expectations describe one tolerance, since ppm = mmu * 1000 / mass: 125 mmu at mass 500
  // is 250 ppm.
  struct Case {
    const char* name;
    MassAnalyzerType analyzer;
    const char* scanType;
    double mass, intensity, resolution;  // resolution: the centroid's (FT) or the scan's
    double ionTime;
    double mmu, ppm;
  };
  // Unfloored: mass / (R * 2 * sqrt(ions)), with R = mass / resolution except for FT.
  const Case cases[] = {
      // 5 ions in a zoom scan: 0.5 / (2 sqrt 5) = 112 mmu, floored at 125.
      {"trap zoom, 5 ions", kIT, "ITMS + c ESI Z ms [150.00-2000.00]", 500.0, 5.0, 0.5, 1.0, 125.0, 250.0},
      {"trap normal, 50 ions", kIT, "ITMS + c ESI Full ms", 500.0, 50.0, 0.1, 1.0, 300.0, 600.0},
      {"trap enhanced, 100 ions", kIT, "ITMS + c ESI E ms", 500.0, 1000.0, 0.1, 0.1, 100.0, 200.0},
      {"trap ultra zoom, 11 ions", kIT, "ITMS + c ESI Z U ms", 250.0, 11.0, 0.1, 1.0, 60.0, 240.0},
      // Above every floor: 4 / (2 sqrt 100) = 200 mmu.
      {"trap above the floor", kIT, "ITMS + c ESI Full ms", 500.0, 100.0, 4.0, 1.0, 200.0, 400.0},
      // FT at m/z 100 with plenty of ions: 5 + 3 ppm.
      {"FT at 100", kFT, "FTMS + p ESI Full ms", 100.0, 1e6, 60000.0, 1.0, 0.8, 8.0},
      {"FT at 500, 50 ions", kFT, "FTMS + p ESI Full ms", 500.0, 50.0, 60000.0, 1.0, 2.0, 4.0},
      {"FT at 125.1, 10 ions", kFT, "FTMS + p ESI Full ms", 125.1, 10.0, 60000.0, 1.0, 125.1 * 5 / 1000, 5.0},
      // Below every floor: 500 / (10 * 2 * 1) = 25 amu.
      {"FT unresolved", kFT, "FTMS + p ESI Full ms", 500.0, 1.0, 10.0, 1.0, 25000.0, 50000.0},
      // This analyzer reads the preferred peaks but uses the ppm floors; its scan resolution
      // below 0.1 is taken as 0.1.
      {"QLV at 100, plenty of ions", kQLV, "", 100.0, 1e6, 0.0001, 1.0, 0.8, 8.0},
      {"quadrupole, 10 ions", kTQ, "", 500.0, 10.0, 0.1, 1.0, 300.0, 600.0},
      {"quadrupole, 50 ions", kTQ, "", 500.0, 50.0, 0.1, 1.0, 200.0, 400.0},
      {"quadrupole, 100 ions", kTQ, "", 500.0, 100.0, 0.1, 1.0, 100.0, 200.0},
      // Fewer than one ion counts as one: 0.5 / 2 = 250 mmu, below the floor of 300.
      {"quadrupole, no ions", kTQ, "", 500.0, 0.0, 0.5, 1.0, 300.0, 600.0},
      {"quadrupole above the floor", kTQ, "", 500.0, 100.0, 10.0, 1.0, 500.0, 1000.0},
      // A scan resolution outside [0.1, 1e7] is taken as 0.1.
      {"quadrupole, resolution out of range", kTQ, "", 500.0, 1.0, 2e7, 1.0, 300.0, 600.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new estimator for each row keeps the results of one row from reaching the next.
    PrecisionEstimate estimate;
    // The resolution goes in by one route and the other gets 0. An FT row would fail if the
    // estimator took the scan's resolution, and the other rows if they took the centroid's.
    const auto scan = OnePeak(c.mass, c.intensity, c.analyzer == kFT ? c.resolution : 0.0, c.scanType);
    const auto& results =
        estimate.GetMassPrecisionEstimate(scan.get(), c.analyzer, c.ionTime, c.analyzer == kFT ? 0.0 : c.resolution);
    ASSERT_EQ(results.size(), 1u);
    // Mass and intensity are passed through unchanged, so they are compared exactly. The computed
    // tolerances below may differ by a few units in the last place.
    EXPECT_EQ(results[0].Mass, c.mass);
    EXPECT_EQ(results[0].Intensity, c.intensity);
    EXPECT_DOUBLE_EQ(results[0].MassAccuracyInMmu, c.mmu);
    EXPECT_DOUBLE_EQ(results[0].MassAccuracyInPpm, c.ppm);
  }
}

TEST(PrecisionEstimateTest, TrapScanTypesFromBlankDelimitedLetters) {
  // The letter counts only as a word of its own with a blank on both sides, in either case, so
  // "Zoom" and a final "Z" leave the scan normal. With both E and Z present, E wins. U turns a
  // zoom into an ultra zoom.
  const std::pair<const char*, TrapScanType> cases[] = {
      {"", TrapScanType::Normal},
      {"ITMS + c ESI Full ms [150.00-2000.00]", TrapScanType::Normal},
      {"ITMS + c ESI E ms", TrapScanType::Enhanced},
      {"ITMS + c ESI Z ms", TrapScanType::Zoom},
      {"itms + c esi z u ms", TrapScanType::UltraZoom},
      {"ITMS + c ESI E Z ms", TrapScanType::Enhanced},
      {"ITMS + c ESI Zoom ms", TrapScanType::Normal},
      {"ITMS Z", TrapScanType::Normal},  // no blank after the letter
  };
  // The text is streamed into the failure message, because this loop has no trace to name the row.
  for (const auto& [text, type] : cases) EXPECT_EQ(PrecisionEstimate::GetIonTrapScanType(text), type) << text;
}

TEST(PrecisionEstimateTest, IonTimesFromTheTrailer) {
  // Labels and values are parallel lists: the value at an index belongs to the label at that
  // index. Some rows give fewer values than labels to show what a missing one does.
  struct Case {
    const char* name;
    MassAnalyzerType analyzer;
    std::vector<std::string> labels, values;
    double expected;
  };
  // One scan serves all rows, since GetIonTime needs only its mass range. Its single peak plays no
  // part.
  const auto scan = OnePeak(500.0, 1.0, 1.0, "", 100.0, 600.0);  // a mass range of 500
  // Trap and FT take the injection time in milliseconds, so 25.0 becomes 0.025 s, with no division
  // by the mass range. The elapsed time is divided by it: 2500 / 1000 / 500 = 0.005. The fallback
  // of 1 is not scaled by a thousandth, so a missing or too small elapsed time gives 1 / 500 =
  // 0.002, far more than the 0.00001 / 500 of the least accepted value.
  const Case cases[] = {
      {"injection time in capitals", kFT, {"Charge State:", "ION INJECTION TIME (ms):"}, {"2", "25.0"}, 0.025},
      {"injection time with grouping and exponent", kIT, {"Ion Injection Time (ms):"}, {" 1,250.0e1 "}, 12.5},
      {"an injection label without a value", kIT, {"Charge State:", "Ion Injection Time (ms):"}, {"2"}, 0.0},
      // The elapsed time is scaled like the injection time, by a thousandth.
      {"elapsed time when there is no injection time", kFT, {"Elapsed Scan Time (sec):"}, {"2500"}, 2.5 / 500},
      {"other analyzers ignore the injection time", kTQ,
       {"Ion Injection Time (ms):", "Elapsed Scan Time (sec):"}, {"25", "0.5"}, 0.0005 / 500},
      {"no elapsed time", kTQ, {"Charge State:"}, {"2"}, 1.0 / 500},
      {"an elapsed time without a value", kTQ, {"Charge State:", "Elapsed Scan Time (sec):"}, {"2"}, 1.0 / 500},
      {"an elapsed time at the least that counts", kQLV, {"Elapsed Scan Time (sec):"}, {"0.01"}, 0.00001 / 500},
      {"an elapsed time below a hundredth is taken as one", kQLV, {"Elapsed Scan Time (sec):"}, {"0.009"}, 1.0 / 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrecisionEstimate estimate;
    EXPECT_DOUBLE_EQ(estimate.GetIonTime(c.analyzer, scan.get(), c.labels, c.values), c.expected);
  }
  PrecisionEstimate estimate;
  // No mass range: no time per mass unit, so no ions (the most cautious floor) rather than an
  // infinite ion count.
  const auto flat = OnePeak(500.0, 1.0, 1.0, "", 300.0, 300.0);
  EXPECT_EQ(estimate.GetIonTime(kTQ, flat.get(), {"Elapsed Scan Time (sec):"}, {"1"}), 0.0);
  // A null scan has no mass range either and gives the same zero instead of an exception.
  EXPECT_EQ(estimate.GetIonTime(kTQ, nullptr, {"Elapsed Scan Time (sec):"}, {"1"}), 0.0);
  // An empty value list is an error, unlike a list that is merely too short for the label, which
  // gave 0 above. The message is compared too, hence the try block instead of EXPECT_THROW.
  try {
    estimate.GetIonTime(kFT, scan.get(), {"Ion Injection Time (ms):"}, {});
    FAIL() << "an empty trailer was accepted";
  } catch (const Data::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "No trailer data to process!");
  }
  // Text that is not a number throws. It is not treated like a missing value, which would quietly
  // give zero ions.
  EXPECT_THROW(estimate.GetIonTime(kFT, scan.get(), {"Ion Injection Time (ms):"}, {"fast"}), Data::FormatException);
}

TEST(PrecisionEstimateTest, ScansWithoutThePeaksTheAnalyzerNeedsCannotBePopulated) {
  struct Case {
    const char* name;
    MassAnalyzerType analyzer;
    // Changes a scan that would otherwise be accepted, so each row differs from a good scan only
    // by what its function does.
    std::function<void(DB::Scan&)> damage;
  };
  const Case cases[] = {
      {"FT without centroid stream", kFT, [](DB::Scan& s) { s.SetCentroidScan(nullptr); }},
      {"FT without masses", kFT, [](DB::Scan& s) { s.CentroidScan()->SetMasses(nullptr); }},
      {"FT without resolutions", kFT, [](DB::Scan& s) { s.CentroidScan()->SetResolutions(nullptr); }},
      {"FT stream longer than its arrays", kFT, [](DB::Scan& s) { s.CentroidScan()->SetLength(2); }},
      {"FT resolution below 0.01", kFT,
       [](DB::Scan& s) { s.CentroidScan()->SetResolutions(MakeSharedArray<double>({0.005})); }},
      {"profile without masses", kTQ,
       [](DB::Scan& s) {
         // The centroids are removed as well, which leaves the scan with no peaks of either kind
         // to fall back on.
         s.SetCentroidScan(nullptr);
         s.SetSegmentedScan(std::make_shared<DB::SegmentedScan>());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The resolution of 60000 is far above the limit of 0.01, so the undamaged scan has nothing
    // that the estimator would reject.
    auto scan = OnePeak(500.0, 10.0, 60000.0, "");
    c.damage(*scan);
    PrecisionEstimate estimate;
    try {
      // Ion time and scan resolution are usable values, which leaves the peaks as the only reason
      // to fail.
      estimate.GetMassPrecisionEstimate(scan.get(), c.analyzer, 1.0, 0.5);
      // FAIL returns from the test, so the first row that is wrongly accepted also ends the loop.
      FAIL() << "the scan was populated";
    } catch (const Data::Exception& e) {
      EXPECT_STREQ(e.what(), "Unable to populate the scan data!");
    }
  }
  PrecisionEstimate estimate;
  // A null scan must throw as well. Only the type of the exception is checked, not its text.
  EXPECT_THROW(estimate.GetMassPrecisionEstimate(nullptr, kFT, 1.0, 0.5), Data::Exception);
}

// An FT scan 1 of the in-memory file with two centroids and the trailer values given.
std::shared_ptr<Testing::InMemoryFile> TrailerFile(std::vector<std::string> labels, std::vector<std::string> values,
                                                   MassAnalyzerType analyzer = kFT) {
  auto file = std::make_shared<Testing::InMemoryFile>();
  auto& ms = file->Devices.emplace_back();
  // The negative value stands in the run header. FT estimates do not depend on it, and the trap
  // test below uses it to reach the smallest scan resolution.
  ms.MassResolution = -1.0;
  for (const auto& label : labels) {
    // The labels belong to the device and the values to each scan, matched by position, so both
    // must be given in the same order.
    ms.TrailerExtraHeader.push_back(std::make_shared<DB::HeaderItem>(label, Data::GenericDataTypes::CHAR_STRING, 32));
  }
  // Scans 1 and 2 have the same content. Their numbers fix the valid range, so 0 and 3 are the
  // nearest numbers outside it.
  for (std::int32_t n = 1; n <= 2; ++n) {
    auto& scan = ms.AddScan(n, 0.1 * n, {150.0, 400.0}, {2000.0, 40.0}, "FTMS + p ESI Full ms [100.00-1100.00]");
    auto stream = std::make_shared<DB::CentroidStream>();
    stream->SetMasses(MakeSharedArray<double>({150.0, 400.0}));
    stream->SetIntensities(MakeSharedArray<double>({2000.0, 40.0}));
    // The first peak is so well resolved that a floor decides its tolerance. The second is so
    // poorly resolved that the formula does.
    stream->SetResolutions(MakeSharedArray<double>({100000.0, 10.0}));
    stream->SetLength(2);
    scan.Centroids = stream;
    auto event = std::make_shared<DB::ScanEventBuilder>();
    // The event names the analyzer. The scan type text above stays FTMS even when a test asks for
    // a trap, so the trap test passes only if the event decides.
    event->SetMassAnalyzer(analyzer);
    scan.Event = event;
    for (const auto& value : values) scan.TrailerExtra.emplace_back(value);
  }
  return file;
}

TEST(PrecisionEstimateTest, TheSetScanOfAFileIsEstimatedFromItsTrailer) {
  auto reader = Testing::InMemoryRawData::Open(TrailerFile({"Charge State:", "Ion Injection Time (ms):"}, {"1", "50"}));
  PrecisionEstimate estimate;
  // File and scan number are set before the call without arguments, which reads everything else
  // from them.
  estimate.SetRawfile(reader);
  estimate.SetScanNumber(2);
  const auto& results = estimate.GetMassPrecisionEstimate();
  // 0.05 s: 100 and 2 ions. 150: 150 / (1e5 * 2 * 10) is below the floor of 3 ppm; 400:
  // 400 / (10 * 2 * sqrt 2) = 14.1 amu, above every floor.
  ASSERT_EQ(results.size(), 2u);
  // Unfloored this peak would have 0.075 mmu, or 0.5 ppm. It is raised to 4 ppm, which at mass 150
  // is 150 * 4 / 1000 = 0.6 mmu.
  EXPECT_DOUBLE_EQ(results[0].MassAccuracyInPpm, 4.0);
  EXPECT_DOUBLE_EQ(results[0].MassAccuracyInMmu, 0.6);
  EXPECT_DOUBLE_EQ(results[1].MassAccuracyInMmu, 400.0 / (10 * 2 * std::sqrt(2.0)) * 1000);
  // For FT the reported resolution is the one stored with the centroid.
  EXPECT_EQ(results[1].Resolution, 10.0);
  estimate.Dispose();
  // The results are a reference to the estimator's own list, so Dispose empties what the caller
  // sees. Whoever needs them longer must copy them first.
  EXPECT_TRUE(results.empty());

  // A trap scan reads the profile through the run header's resolution (negative: 0, then 0.1).
  auto trap = Testing::InMemoryRawData::Open(TrailerFile({"Ion Injection Time (ms):"}, {"1000"}, kIT));
  // The estimator is used again after Dispose: a new file and scan number are enough to start
  // over.
  estimate.SetRawfile(trap);
  estimate.SetScanNumber(1);
  const auto& trapResults = estimate.GetMassPrecisionEstimate();
  ASSERT_EQ(trapResults.size(), 2u);
  // The trap's resolution is mass divided by the scan resolution: 150 / 0.1 = 1500. The 100000 of
  // the centroid is not used.
  EXPECT_EQ(trapResults[0].Resolution, 1500.0);
  EXPECT_DOUBLE_EQ(trapResults[0].MassAccuracyInMmu, 100.0);  // 2000 ions: 1 mmu unfloored
}

TEST(PrecisionEstimateTest, TheSetScanOfAFileFailsWithoutFileScanOrTrailer) {
  struct Case {
    const char* name;
    // A function instead of a ready reader, so each row opens its own file when its turn comes and
    // closing one leaves the others open.
    std::function<std::shared_ptr<Data::Interfaces::IRawDataPlus>()> reader;
    std::int32_t scan;
    const char* message;
  };
  const Case cases[] = {
      {"no file", [] { return nullptr; }, 1, "No open RAW file to process"},
      {"a closed file",
       [] {
         auto reader = Testing::InMemoryRawData::Open(TrailerFile({"Ion Injection Time (ms):"}, {"5"}));
         // The pointer stays valid while the file is closed, which shows that a closed reader is
         // refused with the same message as a missing one.
         reader->Dispose();
         return reader;
       },
       1, "No open RAW file to process"},
      {"scan 0", [] { return Testing::InMemoryRawData::Open(TrailerFile({"Ion Injection Time (ms):"}, {"5"})); }, 0,
       "The specified scan number was out of range for the RAW file"},
      {"scan past the last",
       [] { return Testing::InMemoryRawData::Open(TrailerFile({"Ion Injection Time (ms):"}, {"5"})); }, 3,
       "The specified scan number was out of range for the RAW file"},
      {"no trailer values", [] { return Testing::InMemoryRawData::Open(TrailerFile({}, {})); }, 1,
       "No trailer data to process!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrecisionEstimate estimate;
    // Both setters stand outside the try block: they must accept a null reader and an impossible
    // scan number, and the error comes only from the estimate.
    estimate.SetRawfile(c.reader());
    estimate.SetScanNumber(c.scan);
    try {
      estimate.GetMassPrecisionEstimate();
      FAIL() << "estimated";
    } catch (const Data::Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(PrecisionEstimateTest, TheSurveyScansOfAGeneratedFileUseTheInjectionTimeOfTheirTrailer) {
  const Testing::ExampleRawFile example(8);
  // The temporary file is declared before the reader, so the reader's pointer is released first
  // when the test ends.
  const Testing::TempFile file(example.Build());
  auto reader = Mirevo::Readers::RawFileAccess::Create(file.Path());
  ASSERT_TRUE(reader->IsOpen());
  reader->SelectInstrument(DB::Device::MS, 1);
  const double resolution = reader->RunHeader()->MassResolution();
  std::size_t checked = 0;
  for (const Testing::ExampleScan& s : example.Scans()) {
    // Centroided scans are left out because the comparison below passes the trap analyzer for
    // every scan, which fits only the survey scans.
    if (s.centroid) continue;
    SCOPED_TRACE(s.number);
    PrecisionEstimate estimate;
    estimate.SetRawfile(reader);
    estimate.SetScanNumber(s.number);
    const std::vector<EstimatorResults> fromFile = estimate.GetMassPrecisionEstimate();
    // The linear-trap survey reads its injection time in milliseconds.
    const auto scan = DB::Scan::FromFile(reader, s.number);
    PrecisionEstimate given;
    // The same estimate with its inputs given by hand: the injection time the file was generated
    // with, turned from milliseconds into seconds, and the run header's resolution.
    const auto& expected = given.GetMassPrecisionEstimate(scan.get(), kIT, s.injectionTime / 1000, resolution);
    ASSERT_EQ(fromFile.size(), expected.size());
    // Two empty lists would agree and the loop below would check nothing.
    ASSERT_FALSE(expected.empty());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Exact comparison works because both estimates do the same arithmetic on the same inputs. A
      // difference means that the file gave another time, resolution or analyzer.
      EXPECT_EQ(fromFile[i].Mass, expected[i].Mass);
      EXPECT_EQ(fromFile[i].MassAccuracyInMmu, expected[i].MassAccuracyInMmu);
      EXPECT_EQ(fromFile[i].MassAccuracyInPpm, expected[i].MassAccuracyInPpm);
    }
    ++checked;
  }
  // Makes sure that the loop did not skip its way to success.
  EXPECT_EQ(checked, 2u);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::MassPrecisionEstimator
