/*
 * Checks get_averaged_spectrum, the C function that averages a list of scans, on files that the
 * builders write to temporary storage. Each test opens its file through OpenBuilt, calls the
 * function directly or through Averaged, and compares the answer with what the builder wrote, with
 * other C functions or with the C++ average. The failure tests also capture the output streams,
 * because the return value of -1 does not tell one cause from another.
 */
#include <memory>
#include <string>
#include <vector>

#include "data/reader/Extensions.h"
#include "data/reader/FtAverageOptions.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Scan.h"
#include "devices/loading/RawFileAccess.h"
#include "capi/RegisterLibrary.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/FtProfileRawFile.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data;

struct Points {
  int result = 0;
  std::vector<double> masses, intensities;
};

Points Averaged(int handle, const std::vector<int>& scans, int capacity = 4096) {
  Points p;
  p.masses.assign(static_cast<std::size_t>(capacity), -1.0);
  p.intensities.assign(static_cast<std::size_t>(capacity), -1.0);
  p.result = get_averaged_spectrum(handle, scans.data(), static_cast<int>(scans.size()), p.masses.data(),
                                   p.intensities.data(), capacity);
  // The arrays are cut to the points that can have been written, while result keeps the raw
  // answer. A result of 5000 at capacity 4096 leaves 4096 points, and a failure of -1 leaves none.
  const auto n = static_cast<std::size_t>(std::max(0, std::min(p.result, capacity)));
  p.masses.resize(n);
  p.intensities.resize(n);
  return p;
}

class AveragingFunctionsTest : public CapiTest {
 protected:
  // Opens a file the fixture builders wrote, through the library's own loader.
  int OpenBuilt(const TempFile& file) {
    // The factory that SetUp installed knows only registered in-memory files and would return null
    // for this path, so it has to go before the open. TearDown puts the earlier factory back.
    Corvane::Mirevo::NativeApi::SetReaderFactory(nullptr);
    const int handle = open_raw_file(file.Path().c_str());
    handles_.push_back(handle);
    return handle;
  }
};

TEST_F(AveragingFunctionsTest, OneScanAveragesToThatScan) {
  const ExampleRawFile example(8);
  const TempFile file(example.Build());
  const int h = OpenBuilt(file);
  ASSERT_EQ(is_open(h), 1);
  for (const ExampleScan& s : example.Scans()) {
    SCOPED_TRACE(s.number);
    const Points average = Averaged(h, {s.number});
    std::vector<double> masses(4096), intensities(4096);
    int n = 0;
    if (s.centroid) {
      // Centroid scans come back as their centroid stream, the peaks the builder wrote.
      n = get_centroid_stream_full(h, s.number, masses.data(), intensities.data(), nullptr, nullptr, nullptr,
                                   nullptr, 4096);
      ASSERT_EQ(static_cast<std::size_t>(n), s.masses.size());
      EXPECT_EQ(average.intensities, s.intensities);
    } else {
      n = get_spectrum(h, s.number, masses.data(), intensities.data(), 4096);
    }
    // A negative n cast to size_t would ask resize for an enormous array, and with n at 0 the
    // comparisons below would hold for two empty spectra.
    ASSERT_GT(n, 0);
    masses.resize(static_cast<std::size_t>(n));
    intensities.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(average.result, n);
    EXPECT_EQ(average.masses, masses);
    EXPECT_EQ(average.intensities, intensities);
  }
}

TEST_F(AveragingFunctionsTest, RangesOfGeneratedScansEqualTheCppAverage) {
  VelmorPexton::Corvane::Mirevo::RegisterLibrary();
  const TempFile example(ExampleRawFile(24).Build());
  const TempFile ft(FtProfileRawFile().Build());
  struct Case {
    const char* name;
    const TempFile& file;
    std::vector<int> scans;
  };
  // Scan numbers four apart pick scans of one kind from the generated file, while 1 and 2 mix two
  // kinds. The last row lists scan 2 twice, so a repeated scan must weigh the same in both
  // averages.
  const Case cases[] = {
      {"linear-trap profile surveys", example, {1, 5, 9, 13}},
      {"FT centroids of one event", example, {3, 7, 11, 15, 19}},
      {"a profile and a centroid scan", example, {1, 2}},
      {"FT profiles", ft, {1, 2, 3}},
      {"FT profiles, one repeated", ft, {2, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(c.file.Path());
    reader->SelectInstrument(Business::Device::MS, 1);
    const Interfaces::FtAverageOptions defaults;
    // The tolerance of 10 ppm is relative: at mass 500 it comes to 0.005. The C function takes no
    // tolerance argument, so its own settings have to agree with these for the points to match.
    const auto expected = Extensions::AverageScans(
        reader, std::vector<std::int32_t>(c.scans.begin(), c.scans.end()),
        std::make_shared<Business::MassOptions>(10.0, ToleranceUnits::ppm, 1), &defaults, false);
    ASSERT_NE(expected, nullptr);
    const auto& masses = *expected->PreferredMasses();
    const auto& intensities = *expected->PreferredIntensities();
    // Two empty averages would compare equal and prove nothing.
    ASSERT_FALSE(masses.empty());
    const Points average = Averaged(OpenBuilt(c.file), c.scans);
    EXPECT_EQ(average.result, static_cast<int>(masses.size()));
    // Compared without a tolerance: both paths have to give identical doubles, not merely close
    // ones.
    EXPECT_EQ(average.masses, std::vector<double>(masses.begin(), masses.end()));
    EXPECT_EQ(average.intensities, std::vector<double>(intensities.begin(), intensities.end()));
    // The C function resamples in parallel; summed serially the points are the same bits.
    Interfaces::FtAverageOptions serial;
    serial.SetMergeInParallel(false);
    const auto inOrder = Extensions::AverageScans(
        reader, std::vector<std::int32_t>(c.scans.begin(), c.scans.end()),
        std::make_shared<Business::MassOptions>(10.0, ToleranceUnits::ppm, 1), &serial, false);
    ASSERT_NE(inOrder, nullptr);
    EXPECT_EQ(average.intensities,
              std::vector<double>(inOrder->PreferredIntensities()->begin(), inOrder->PreferredIntensities()->end()));
    reader->Dispose();
  }
}

TEST_F(AveragingFunctionsTest, TheWholeLengthIsReturnedAndOnlyTheCapacityWritten) {
  const ExampleRawFile example(8);
  const TempFile file(example.Build());
  const int h = OpenBuilt(file);
  const ExampleScan& s = example.Scans()[1];  // an FT centroid scan
  ASSERT_TRUE(s.centroid);
  // With three or more peaks, a capacity of 2 really truncates, and the returned count cannot be
  // mistaken for the capacity.
  ASSERT_GE(s.masses.size(), 3u);
  const int count = static_cast<int>(s.masses.size());
  EXPECT_EQ(Averaged(h, {s.number}).intensities, s.intensities);
  // The arrays hold four values although the call is told 2, so a write past the stated capacity
  // would replace one of the trailing -1.0 marks.
  std::vector<double> masses(4, -1.0), intensities(4, -1.0);
  EXPECT_EQ(get_averaged_spectrum(h, &s.number, 1, masses.data(), intensities.data(), 2), count);
  EXPECT_EQ(intensities, (std::vector<double>{s.intensities[0], s.intensities[1], -1.0, -1.0}));
  EXPECT_EQ(masses[2], -1.0);
  // No room: nothing is written, not even through null arrays.
  EXPECT_EQ(get_averaged_spectrum(h, &s.number, 1, nullptr, nullptr, 0), count);
  // An empty list averages to nothing.
  EXPECT_EQ(get_averaged_spectrum(h, nullptr, 0, masses.data(), intensities.data(), 4), 0);
  // This call had room for four points, so the surviving mark shows that an empty average does not
  // clear the arrays either.
  EXPECT_EQ(masses[2], -1.0);
}

// A scan whose centroid stream is empty takes part in an average as an empty scan: the other
// scans' peaks are averaged over every scan of the list.
TEST_F(AveragingFunctionsTest, AScanWithoutCentroidsTakesPartAsAnEmptyScan) {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();  // scan i: (149 + i, 1000), (249 + i, 500 i)
  f.scans[1].packet.Centroids = {{}};
  // The total ion current goes to zero with the peaks, so that the scan's recorded total agrees
  // with its contents.
  f.scans[1].tic = 0.0;
  const TempFile file(f.Build());
  const int h = OpenBuilt(file);
  struct Case {
    std::vector<int> scans;
    std::vector<double> masses, intensities;
  };
  // Each sum is divided by the number of scans listed, the empty one included. Mass 150 occurs
  // only in scan 1 and gives 1000 / 3 over three scans but 1000 / 2 = 500 over two; mass 252
  // occurs only in scan 3 and gives 1500 / 3. The empty scan on its own gives zero points, which
  // is a valid result and not a failure.
  const Case cases[] = {
      {{1, 2, 3}, {150.0, 152.0, 250.0, 252.0}, {1000.0 / 3, 1000.0 / 3, 500.0 / 3, 1500.0 / 3}},
      {{2, 1}, {150.0, 250.0}, {500.0, 250.0}},
      {{2}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scans.size() << " scans from " << c.scans.front());
    std::string out;
    Points average;
    out = StdoutOf([&] { average = Averaged(h, c.scans); });
    // An empty scan must not be reported as an error on the way, even when the numbers come out
    // right.
    EXPECT_EQ(out, "");
    EXPECT_EQ(average.result, static_cast<int>(c.masses.size()));
    // Stops the test here on a size mismatch, since the loop below indexes both averages by the
    // expected length.
    ASSERT_EQ(average.masses.size(), c.masses.size());
    for (std::size_t i = 0; i < c.masses.size(); ++i) {
      // Thirds such as 1000 / 3 have no exact binary form, so the last bits may depend on the
      // order of the arithmetic.
      EXPECT_NEAR(average.masses[i], c.masses[i], 1e-9);
      EXPECT_NEAR(average.intensities[i], c.intensities[i], 1e-9);
    }
  }
}

// A scan outside the file fails the average with a line that names it.
TEST_F(AveragingFunctionsTest, AScanOutsideTheFileIsNamed) {
  const TempFile file(ExampleRawFile(8).Build());
  const int h = OpenBuilt(file);
  for (const std::vector<int>& scans : {std::vector<int>{1, 99}, std::vector<int>{-4, 2}, std::vector<int>{99}}) {
    // The list that starts with 1 has its bad scan in second place; the other two start with
    // theirs. The names expected are therefore 99, -4 and 99.
    const int outside = scans.front() == 1 ? 99 : scans.front();
    std::vector<double> masses(4), intensities(4);
    int result = 0;
    const std::string out = StdoutOf([&] {
      result =
          get_averaged_spectrum(h, scans.data(), static_cast<int>(scans.size()), masses.data(), intensities.data(), 4);
    });
    EXPECT_EQ(result, -1);
    EXPECT_NE(out.find("Scan " + std::to_string(outside) + " could not be read."), std::string::npos) << out;
  }
}

TEST_F(AveragingFunctionsTest, FailuresAreReportedOnStandardOutput) {
  const TempFile file(ExampleRawFile(8).Build());
  const int h = OpenBuilt(file);
  std::vector<double> masses(4), intensities(4);
  const int scans[] = {1, 99};
  struct Case {
    const char* name;
    const int* scans;
    int count;
    double* masses;
    const char* kind;
  };
  // Each row has one fault, so the exception kind can be tied to it. The last row passes a count
  // of 1 and so leaves out scan 99, which makes the missing mass array its only fault.
  const Case cases[] = {
      {"an unknown scan", scans, 2, masses.data(), "System.InvalidOperationException: "},
      {"a negative count", scans, -1, masses.data(), "System.ArgumentOutOfRangeException: "},
      {"no scan numbers", nullptr, 2, masses.data(), "System.ArgumentNullException: "},
      {"no array for a result", scans, 1, nullptr, "System.ArgumentNullException: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int result = 0;
    const std::string out = StdoutOf([&] {
      result = get_averaged_spectrum(h, c.scans, c.count, c.masses, intensities.data(), 4);
    });
    EXPECT_EQ(result, -1);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix:
    // nothing may be printed ahead of the error line.
    EXPECT_EQ(out.rfind(std::string("Error in get_averaged_spectrum: ") + c.kind, 0), 0u) << out;
    EXPECT_NE(out.find("(in get_averaged_spectrum)"), std::string::npos) << out;
  }
  // A bad handle is reported differently from the failures above: on standard error, as one fixed
  // line, and under the name GetAveragedSpectrum.
  EXPECT_EQ(StderrOf([&] {
              EXPECT_EQ(get_averaged_spectrum(kBadHandle, scans, 1, masses.data(), intensities.data(), 4), -1);
            }),
            BadHandleLine("GetAveragedSpectrum"));
}

}  // namespace
}  // namespace VelmorPexton::Testing
