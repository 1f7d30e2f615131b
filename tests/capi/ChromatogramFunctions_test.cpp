/*
 * Checks get_chromatogram through the C interface against values computed independently of it. The
 * file fixture builds a 40-scan example, writes it to disk and opens it by path, so a trace passes
 * through the library's own reader before it is compared with the builder's scans. Other tests
 * cover the failure codes and their lines on standard output, and threads that share one handle,
 * whose traces must equal those taken beforehand on a single thread. The last test uses the
 * in-memory fixture instead, to reach the answer for a reader that yields no results.
 */
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/capi/CapiFixture.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using ChromatogramFunctionsTest = CapiTest;

// Both limits are inclusive. Called once per range and added up, it would count a peak lying in
// two ranges twice; the ranges used here, 400 to 700 and 150 to 300, do not overlap.
double RangeSum(const ExampleScan& s, double low, double high) {
  double sum = 0;
  for (std::size_t i = 0; i < s.masses.size(); ++i) {
    if (s.masses[i] >= low && s.masses[i] <= high) sum += s.intensities[i];
  }
  return sum;
}

// A written example file opened through the C interface itself.
class ChromatogramFileTest : public ::testing::Test {
 protected:
  void SetUp() override { handle = open_raw_file(file.Path().c_str()); }
  void TearDown() override { close_raw_file(handle); }
  // Declared before file, whose initializer calls example.Build(); members are initialized in
  // declaration order, and both exist before SetUp opens the path.
  const ExampleRawFile example{40};
  const TempFile file{example.Build()};
  int handle = -1;
};

TEST_F(ChromatogramFileTest, TracesEqualTheBuildersValuesAndReportTheirFullLength) {
  const double lo[] = {400.0, 150.0};
  const double hi[] = {700.0, 300.0};
  struct Case {
    int type;
    int ranges;
    double (*want)(const ExampleScan&);
  };
  // Types 1 and 2 announce 0 ranges even though lo and hi are passed; type 0 sums the intensities
  // inside both.
  const Case cases[] = {
      {1, 0, [](const ExampleScan& s) { return s.tic; }},
      {2, 0, [](const ExampleScan& s) { return s.basePeakIntensity; }},
      {0, 2, [](const ExampleScan& s) { return RangeSum(s, 400.0, 700.0) + RangeSum(s, 150.0, 300.0); }},
  };
  for (const auto& c : cases) {
    // The arrays are longer than the 40-point trace and filled with -1, so that a write past its
    // end shows at index 40.
    std::vector<double> times(100, -1.0), values(100, -1.0);
    ASSERT_EQ(get_chromatogram(handle, c.type, "", lo, hi, c.ranges, -1, -1, times.data(), values.data(), 100), 40)
        << "type " << c.type;
    for (std::size_t i = 0; i < 40; ++i) {
      const auto& s = example.Scans()[i];
      EXPECT_DOUBLE_EQ(times[i], s.time);
      // The tolerance is relative above 1 and absolute below: a value of 5000 may differ by 0.005,
      // a value of 0.2 by 0.000001.
      EXPECT_NEAR(values[i], c.want(s), 1e-6 * std::max(1.0, c.want(s))) << "type " << c.type << " scan " << s.number;
    }
    EXPECT_EQ(times[40], -1.0);  // nothing written beyond the trace
  }
  // A smaller capacity: only that many points are written, the full length is returned.
  std::vector<double> times(12, -1.0), values(12, -1.0);
  // Twelve elements for a capacity of 10 keep index 10 inside the vector, where an overrun can be
  // seen. The null filter is accepted like an empty one.
  EXPECT_EQ(get_chromatogram(handle, 1, nullptr, nullptr, nullptr, 0, -1, -1, times.data(), values.data(), 10), 40);
  EXPECT_DOUBLE_EQ(values[9], example.Scans()[9].tic);
  EXPECT_EQ(values[10], -1.0);
}

TEST_F(ChromatogramFileTest, FailuresGoToStandardOutputAndNeverCrash) {
  std::vector<double> times(50), values(50);
  int result = 0;
  const std::string bad = StdoutOf([&] {
    // Scan 0 lies outside the file's range, whereas the pair -1, -1 in the other calls asks for
    // the whole trace.
    result = get_chromatogram(handle, 1, "", nullptr, nullptr, 0, 0, 5, times.data(), values.data(), 50);
  });
  EXPECT_EQ(result, -3);
  EXPECT_EQ(bad.rfind("Error in get_chromatogram: ", 0), 0u) << bad;
  EXPECT_NE(bad.find("Scan limits (startScan and endScan) out of range"), std::string::npos) << bad;
  // Missing arrays are failures, not crashes.
  StdoutOf([&] {
    // Two ranges are announced but neither limit array is given.
    EXPECT_EQ(get_chromatogram(handle, 0, "", nullptr, nullptr, 2, -1, -1, times.data(), values.data(), 50), -3);
    EXPECT_EQ(get_chromatogram(handle, 1, "", nullptr, nullptr, 0, -1, -1, nullptr, nullptr, 50), -3);
    EXPECT_EQ(
        get_chromatogram(handle, 1, "not a filter ((", nullptr, nullptr, 0, -1, -1, times.data(), values.data(), 50),
        -3);
  });
  // A capacity of 0 writes nothing and still reports the length.
  EXPECT_EQ(get_chromatogram(handle, 1, "", nullptr, nullptr, 0, -1, -1, nullptr, nullptr, 0), 40);
  EXPECT_EQ(
      StderrOf([&] { EXPECT_EQ(get_chromatogram(-7, 1, "", nullptr, nullptr, 0, -1, -1, nullptr, nullptr, 0), -1); }),
      BadHandleLine("GetChromatogram"));
}

// Threads sharing one handle ask for traces of more filters than a device keeps selections
// for, so that selections are made, found and let go while others walk them: every trace is
// the one a single call gives.
TEST_F(ChromatogramFileTest, ThreadsSharingAHandleGetTheTracesOfASingleCall) {
  std::vector<std::string> filters = {"", "ms", "ms2", "+", "-", "c", "p", "FTMS", "ITMS"};
  for (int scan = 1; scan <= 40; ++scan) {
    char text[256] = {};
    if (get_scan_filter_string(handle, scan, text, sizeof text) > 0 &&
        std::find(filters.begin(), filters.end(), text) == filters.end()) {
      filters.emplace_back(text);
    }
  }
  // Nine texts are fixed above, so at least two distinct ones must have come from the scans.
  ASSERT_GT(filters.size(), 10u);
  const double lo[] = {400.0, 150.0};
  const double hi[] = {700.0, 300.0};
  struct Result {
    int n = 0;
    std::vector<double> times, values;
    // Compares exactly, including the -1 filling behind the trace, so a stray write by a
    // concurrent call would show as well.
    bool operator==(const Result&) const = default;
  };
  const auto trace = [&](int type, const std::string& filter) {
    Result r;
    r.times.assign(64, -1.0);
    r.values.assign(64, -1.0);
    r.n = get_chromatogram(handle, type, filter.c_str(), lo, hi, type == 0 ? 2 : 0, -1, -1, r.times.data(),
                           r.values.data(), 64);
    return r;
  };
  std::vector<Result> want;
  // The type is the outer loop and the filter the inner one, so a trace sits at type * n + filter.
  // The threads below undo this with / and %: with n = 11, place 25 is type 2, filter 3. The types
  // must therefore stay 0, 1, 2 in this order.
  for (const int type : {0, 1, 2}) {
    for (const auto& filter : filters) want.push_back(trace(type, filter));
  }
  EXPECT_GT(want.front().n, 0);
  const std::size_t n = filters.size();
  // Sized in full before any thread starts; each thread writes to its own row only, so the results
  // need no lock.
  std::vector<std::vector<Result>> seen(8, std::vector<Result>(3 * want.size()));
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    // t is captured by value because the loop goes on changing it; the rest is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (std::size_t round = 0; round < 3; ++round) {
        // Each thread walks the traces from its own place.
        for (std::size_t k = 0; k < want.size(); ++k) {
          const std::size_t at = (k + t) % want.size();
          seen[t][round * want.size() + at] = trace(static_cast<int>(at / n), filters[at % n]);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& results : seen) {
    ASSERT_EQ(results.size(), 3 * want.size());
    for (std::size_t i = 0; i < results.size(); ++i) EXPECT_TRUE(results[i] == want[i % want.size()]) << i;
  }
}

TEST_F(ChromatogramFunctionsTest, AReaderWithoutResultsGivesTheNoResultsLine) {
  const int h = Open(MakeFile());
  std::vector<double> times(5), values(5);
  int result = 0;
  const std::string line = StdoutOf(
      [&] { result = get_chromatogram(h, 0, "", nullptr, nullptr, 0, 1, 100, times.data(), values.data(), 5); });
  EXPECT_EQ(result, -2);
  // The range is printed as the caller gave it, 1-100, although the file holds only scans 1 to 6.
  EXPECT_EQ(line, "GetChromatogramData returned no results for type=0, filter='', range=1-100\n");
}

}  // namespace
}  // namespace VelmorPexton::Testing
