// The C functions over files the loader maps, written by the fixture builders: what only the
// mass spectrometer's own readers do (fresh copies of events, mapped bytes) meets the C
// layer here.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/capi/CapiFixture.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::NativeApi;

class MappedFilesTest : public CapiTest {
 protected:
  void SetUp() override {
    CapiTest::SetUp();
    NativeApi::SetReaderFactory(nullptr);
  }
  int OpenPath(const std::string& path) {
    const int handle = open_raw_file(path.c_str());
    handles_.push_back(handle);
    return handle;
  }
};

// A data-dependent event whose trailer copy lacks the mark is handed out as a marked copy
// that nothing else holds: the walks over every scan's event must keep each while they read it.
TEST_F(MappedFilesTest, Ms2LookupKeepsTheFreshEventsItReads) {
  for (const bool marked : {true, false}) {
    ExampleRawFile example(12);
    example.SetTrailerMarksDependentScans(marked);
    const TempFile file(example.Build());
    const int h = OpenPath(file.Path());
    ASSERT_GT(h, 0);
    // Scans 2-4, 6-8, 10-12 are order 2 at 0.25 + 0.01 (n - 1) minutes.
    EXPECT_EQ(StderrOf([&] {
                EXPECT_EQ(get_ms2_scan_number_from_rt(h, 0.2901, 0.0), 6) << marked;
                EXPECT_EQ(get_ms2_scan_number_from_rt(h, 0.0, ExampleRawFile::Precursor(3)), 4) << marked;
                EXPECT_EQ(get_ms2_scan_number_from_rt(h, 1.0, ExampleRawFile::Precursor(2)), 11) << marked;
                double precursors[4] = {};
                EXPECT_EQ(get_ms2_filter_masses(h, precursors, 4), 3) << marked;
                EXPECT_DOUBLE_EQ(precursors[0], ExampleRawFile::Precursor(1)) << marked;
                EXPECT_DOUBLE_EQ(precursors[2], ExampleRawFile::Precursor(3)) << marked;
                EXPECT_EQ(get_ms_order(h, 7), 2) << marked;
                EXPECT_DOUBLE_EQ(get_precursor_mass(h, 7), ExampleRawFile::Precursor(2)) << marked;
              }),
              "");
  }
}

// Sixteen threads read through one handle while another switches its device back and forth:
// each call uses one device from start to end, so every answer is that of one of the two.
// scripts/tsan.sh runs this test under ThreadSanitizer.
TEST_F(MappedFilesTest, ReadersShareAHandleWhileAnotherThreadSwitchesItsDevice) {
  const TempFile file(ExampleRawFile(40).Build());
  const int h = OpenPath(file.Path());
  ASSERT_GT(h, 0);
  constexpr int kScans = ExampleRawFile::kUvScans;
  struct Answers {
    int points[kScans + 1];
    double times[kScans + 1];
  };
  std::vector<double> masses(8192), intensities(8192);
  auto answersOf = [&](int type) {
    select_instrument(h, type, 1);
    Answers a{};
    for (int scan = 1; scan <= kScans; ++scan) {
      a.points[scan] = get_spectrum(h, scan, masses.data(), intensities.data(), 8192);
      a.times[scan] = get_scan_rt(h, scan);
    }
    return a;
  };
  const Answers uv = answersOf(3);
  const Answers ms = answersOf(0);
  ASSERT_NE(ms.points[1], uv.points[1]);

  std::atomic<bool> reading{true};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  const std::string lines = StderrOf([&] {
    for (int t = 0; t < 16; ++t) {
      readers.emplace_back([&, t] {
        std::vector<double> m(8192), i(8192);
        for (int round = 0; round < 40; ++round) {
          const int scan = 1 + (t + round) % kScans;
          const int points = get_spectrum(h, scan, m.data(), i.data(), 8192);
          const double time = get_scan_rt(h, scan);
          if (points != ms.points[scan] && points != uv.points[scan]) ++wrong;
          if (time != ms.times[scan] && time != uv.times[scan]) ++wrong;
        }
      });
    }
    std::thread switcher([&] {
      for (int k = 0; reading.load(); ++k) select_instrument(h, k % 2 == 0 ? 3 : 0, 1);
    });
    for (auto& reader : readers) reader.join();
    reading = false;
    switcher.join();
  });
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(lines, "");
}

// Reads every spectrum of the selected device; how many calls failed.
int FailedSpectra(int handle) {
  std::vector<double> masses(4096), intensities(4096);
  int failed = 0;
  const int last = get_last_scan(handle);
  for (int scan = get_first_scan(handle); scan <= last; ++scan) {
    if (get_spectrum(handle, scan, masses.data(), intensities.data(), 4096) < 0) ++failed;
  }
  return failed;
}

// A child process opens the file (and reads every spectrum, or not), this process cuts it
// short while the child still has it mapped, and the child reads everything again: it must
// end normally, having failed its calls with the line that names the file. Exit codes: 0 as
// expected, 2 the first reads failed, 3 nothing failed after the cut, 4 the handle did not
// report the damage.
TEST_F(MappedFilesTest, AFileShortenedWhileMappedFailsItsCallsInsteadOfTheProcess) {
  const ExampleRawFile example(400);
  const std::vector<std::uint8_t> bytes = example.Build();
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  struct Case {
    const char* what;
    std::uint64_t size;
    bool readFirst;
  } const cases[] = {{"to nothing", 0, false},
                     {"to one page", page, false},
                     {"to half", bytes.size() / 2, false},
                     {"to half after reading every spectrum", bytes.size() / 2, true}};
  for (const Case& c : cases) {
    const TempFile file(bytes);
    const TempFile errors(std::vector<std::uint8_t>{}, ".txt");
    int ready[2], cut[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(cut), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::FILE* lines = std::freopen(errors.Path().c_str(), "w", stderr);
      if (lines == nullptr) ::_exit(5);
      const int h = open_raw_file(file.Path().c_str());
      const int before = c.readFirst ? FailedSpectra(h) : 0;
      char token = 'r';
      if (::write(ready[1], &token, 1) != 1 || ::read(cut[0], &token, 1) != 1) ::_exit(5);
      if (before != 0) ::_exit(2);
      select_instrument(h, 0, 1);
      const int after = FailedSpectra(h);
      select_instrument(h, 3, 1);
      const int uvAfter = FailedSpectra(h);
      if (after + uvAfter == 0) ::_exit(3);
      // Every later call reports it, also one whose bytes were never lost.
      if (is_error(h) != 1 || get_scan_rt(h, 1) != -1.0) ::_exit(4);
      close_raw_file(h);
      std::fflush(nullptr);
      ::_exit(0);
    }
    char token = 0;
    ASSERT_EQ(::read(ready[0], &token, 1), 1) << c.what;
    file.Truncate(c.size);
    ASSERT_EQ(::write(cut[1], &token, 1), 1) << c.what;
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child) << c.what;
    for (int fd : {ready[0], ready[1], cut[0], cut[1]}) ::close(fd);
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.what;
    std::ifstream in(errors.Path());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[native-pexton-py] Exception in GetSpectrum: The file '" + file.Path() +
                              "' was shortened by another process while it was open; the data past its new end "
                              "are lost.\n"),
              std::string::npos)
        << c.what << ":\n"
        << text.str();
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
