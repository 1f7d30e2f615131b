// An older single-file raw file through the C functions: scans, retention times, trailer
// extra, tune data and status log equal what the builder wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capi/NativeApi.h"
#include "capi/NativeApiTable.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/LegacyRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

class LegacyFileFunctionsTest : public WrittenFileTest {
 protected:
  // The bytes are built at this call, so a test must change its fixture before opening it; later
  // changes do not reach the file.
  int Open(const LegacyRawFileFixture& fixture) { return OpenBytes(fixture.Build()); }
};

// Returns the text up to its NUL, or an empty string when the call gives a negative result, so a
// failure and an empty text look the same to the caller.
std::string Text(int (*call)(int, int, char*, int), int h, int scan) {
  std::vector<char> buffer(8192, '#');
  return call(h, scan, buffer.data(), static_cast<int>(buffer.size())) >= 0 ? std::string(buffer.data()) : "";
}

TEST_F(LegacyFileFunctionsTest, ScansAndLogsAsWritten) {
  // The expected values are the same with and without the instrument file, so neither form may
  // lose scans or logs.
  for (const bool withInstrumentFile : {true, false}) {
    SCOPED_TRACE(withInstrumentFile);
    const auto fixture = ExampleLegacyFile(withInstrumentFile);
    const int h = Open(fixture);
    for (int scan = 1; scan <= 3; ++scan) {
      const auto& s = fixture.scans[static_cast<std::size_t>(scan - 1)];
      // The stored start time is divided by 600000 to give the retention time: 660000 becomes 1.1.
      EXPECT_DOUBLE_EQ(get_scan_rt(h, scan), s.startTime / 600000.0);
      std::vector<double> masses(16), intensities(16);
      // An assertion, since the loop below reads as many entries as the fixture has peaks and
      // would otherwise compare values that were never filled in.
      ASSERT_EQ(get_spectrum(h, scan, masses.data(), intensities.data(), 16), static_cast<int>(s.peaks.size()));
      for (std::size_t k = 0; k < s.peaks.size(); ++k) {
        EXPECT_DOUBLE_EQ(masses[k], s.peaks[k].first);
        EXPECT_DOUBLE_EQ(intensities[k], s.peaks[k].second);
      }
    }
    EXPECT_EQ(Text(get_trailer_extra_values, h, 2), "3|12.50|1|2|0.25|0.00|Low|Yes|Yes|0");
    EXPECT_EQ(get_tune_data_count(h), 1);
    EXPECT_EQ(get_status_log_count(h), 2);
    const std::string status = Text(get_status_log_values, h, 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The leading bar means that the first item has an empty value.
    EXPECT_EQ(status.rfind("|4.50|", 0), 0u) << status;
    EXPECT_NE(status.find("|Ready|7|1||"), std::string::npos) << status;
  }
}

TEST_F(LegacyFileFunctionsTest, AScanNamingAnEventTheMethodLacksFailsOnlyItsOwnEvent) {
  auto fixture = ExampleLegacyFile(true);
  // Index 2 is scan 3. Only its segment is changed, so its peaks and its time must still be read
  // while its event lookup gives -1.
  fixture.scans[2].segment = 9;
  const int h = Open(fixture);
  ASSERT_GT(h, 0);
  EXPECT_EQ(get_scan_event_ms_order(h, 1), 1);
  EXPECT_EQ(get_scan_event_ms_order(h, 2), 2);
  EXPECT_EQ(get_scan_event_ms_order(h, 3), -1);
  std::vector<double> masses(16), intensities(16);
  ASSERT_EQ(get_spectrum(h, 3, masses.data(), intensities.data(), 16), 1);
  EXPECT_DOUBLE_EQ(masses[0], 250.0);
  EXPECT_DOUBLE_EQ(get_scan_rt(h, 3), 660000 / 600000.0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
