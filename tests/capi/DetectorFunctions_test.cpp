// The C functions on detector devices of a generated file: photodiode-array statistics, total
// traces in the unit of the device's values, wavelength-range traces over several ranges, and
// a scan whose packet cannot be read.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/capi/CapiFixture.h"
#include "tests/support/DetectorRawFile.h"

namespace VelmorPexton::Testing {
namespace {

constexpr int kUv = 3;   // public device numbers of select_instrument
constexpr int kPda = 4;
constexpr int kTic = 1, kWavelengthRange = 21, kTotalAbsorbance = 22, kSpectrumMax = 23, kChannelA = 31;

using DetectorFunctionsTest = WrittenFileTest;

struct Trace {
  int result = 0;
  std::vector<double> times, values;
};

Trace Chromatogram(int handle, int type, const std::vector<std::pair<double, double>>& ranges = {}) {
  std::vector<double> lo, hi;
  for (const auto& [l, h] : ranges) lo.push_back(l), hi.push_back(h);
  Trace t;
  t.times.assign(16, -1.0);
  t.values.assign(16, -1.0);
  t.result = get_chromatogram(handle, type, "", lo.data(), hi.data(), static_cast<int>(ranges.size()), -1, -1,
                              t.times.data(), t.values.data(), 16);
  if (t.result >= 0) {
    t.times.resize(static_cast<std::size_t>(std::min(t.result, 16)));
    t.values.resize(t.times.size());
  }
  return t;
}

TEST_F(DetectorFunctionsTest, PhotodiodeArrayStatisticsCarryTheSpectrumsScaleAndStep) {
  // The statistic's step is the spacing of the spectrum's points (the record's 32-bit step
  // field is set apart to show which one is reported).
  struct Case {
    const char* name;
    double auScale, step;
    const char* softwareVersion;  // "99" with an unknown unit forces the array scale to 1
    std::int32_t unit;
    double wantScale;
  } const cases[] = {
      {"stored scale", 0.5, 2.0, "", 1, 0.5},
      {"fine step", 1.25, 0.25, "", 2, 1.25},
      {"scale forced to 1", 0.5, 2.0, "99", 0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DetectorRawFile f;
    f.pdaUnit = c.unit;
    f.pdaSoftwareVersion = c.softwareVersion;
    for (int n = 0; n < 2; ++n) {
      DetectorRawFile::PdaScan s;
      s.values = {10, 20, 30};
      s.auScale = c.auScale;
      s.timeWavelengthStep = c.step;
      s.wavelengthStep = 7;
      f.pdaScans.push_back(s);
    }
    const int h = OpenBytes(f.Build());
    select_instrument(h, kPda, 1);
    for (const int scan : {1, 2}) {
      double stats[20] = {};
      ASSERT_EQ(get_scan_stats(h, scan, stats), 20);
      EXPECT_DOUBLE_EQ(stats[0], 0.1 * scan);
      EXPECT_DOUBLE_EQ(stats[8], c.wantScale) << "scan " << scan;
      EXPECT_DOUBLE_EQ(stats[19], c.step) << "scan " << scan;
    }
    // The spectrum the statistics describe: points one step apart.
    double positions[8] = {}, intensities[8] = {};
    ASSERT_EQ(get_spectrum(h, 2, positions, intensities, 8), 3);
    EXPECT_DOUBLE_EQ(positions[1] - positions[0], c.step);
  }
}

TEST_F(DetectorFunctionsTest, PhotodiodeArrayTotalsAreInTheUnitOfItsSpectra) {
  // The stored total over the point count and the array's scale: the mean of the scan's
  // spectrum when the total is the sum of its stored values.
  struct Case {
    std::int32_t unit;
    double auScale, divisor;  // what a stored value is divided by
  } const cases[] = {{1, 0.5, 0.5e-6}, {2, 0.0, 1e-3}, {3, 2.0, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.unit));
    DetectorRawFile f;
    f.pdaUnit = c.unit;
    const std::vector<std::vector<std::int32_t>> spectra = {{10, 20, 30, 40}, {5, 5}, {100, 0, 200}};
    for (const auto& values : spectra) {
      DetectorRawFile::PdaScan s;
      s.values = values;
      s.auScale = c.auScale;
      for (const auto v : values) s.tic += v;
      f.pdaScans.push_back(s);
    }
    const int h = OpenBytes(f.Build());
    select_instrument(h, kPda, 1);
    for (const int type : {kTic, kTotalAbsorbance}) {
      const Trace t = Chromatogram(h, type);
      ASSERT_EQ(t.result, 3) << "type " << type;
      for (std::size_t i = 0; i < spectra.size(); ++i) {
        double positions[8] = {}, intensities[8] = {};
        const int n = get_spectrum(h, static_cast<int>(i + 1), positions, intensities, 8);
        ASSERT_EQ(n, static_cast<int>(spectra[i].size()));
        double mean = 0;
        for (int k = 0; k < n; ++k) mean += intensities[k] / n;
        EXPECT_DOUBLE_EQ(t.times[i], 0.1 * static_cast<double>(i + 1));
        EXPECT_DOUBLE_EQ(t.values[i], f.pdaScans[i].tic / (c.divisor * n)) << "type " << type << " scan " << i + 1;
        EXPECT_NEAR(t.values[i], mean, 1e-9 * mean) << "type " << type << " scan " << i + 1;
      }
    }
  }
}

TEST_F(DetectorFunctionsTest, ChannelTotalsAreTheMeanOfTheChannelsInTheirUnit) {
  // Three channels in milli-absorbance units, stored total 340.5: 340.5 x 1000 / 3, the mean
  // of the channel traces of the same call.
  struct Case {
    std::int32_t unit;
    double factor;
  } const cases[] = {{1, 1e6}, {2, 1e3}, {3, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.unit));
    DetectorRawFile f;
    f.uvUnit = c.unit;
    f.uvChannels = 3;
    f.uvScans = {{{100.5, 110.0, 130.0}, 340.5}, {{1.0, 2.0, 3.0}, 6.0}};
    const int h = OpenBytes(f.Build());
    select_instrument(h, kUv, 1);
    for (const int type : {kTic, kTotalAbsorbance}) {
      const Trace t = Chromatogram(h, type);
      ASSERT_EQ(t.result, 2) << "type " << type;
      for (std::size_t i = 0; i < f.uvScans.size(); ++i) {
        // Channel values are scaled to micro-absorbance units and the total with them, once;
        // micro-absorbance values stay as stored.
        const double want = c.factor == 1.0 ? f.uvScans[i].tic : c.factor * f.uvScans[i].tic / 3.0;
        EXPECT_DOUBLE_EQ(t.values[i], want) << "type " << type << " scan " << i + 1;
      }
    }
    if (c.unit == 2) {
      EXPECT_DOUBLE_EQ(Chromatogram(h, kTic).values[0], 113500.0);
      double mean = 0;
      for (int channel = 0; channel < 3; ++channel) mean += Chromatogram(h, kChannelA + channel).values[0] / 3.0;
      EXPECT_DOUBLE_EQ(mean, 113500.0);
    }
  }
}

TEST_F(DetectorFunctionsTest, WavelengthTracesOverSeveralRangesTakeEveryPointOnce) {
  // One spectrum of points 1..10 at 200, 201, ... 209 nm (values as stored: micro-absorbance,
  // scale 1).
  DetectorRawFile f;
  f.pdaUnit = 3;
  DetectorRawFile::PdaScan s;
  s.values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  f.pdaScans = {s, s};
  const int h = OpenBytes(f.Build());
  select_instrument(h, kPda, 1);
  using Ranges = std::vector<std::pair<double, double>>;
  struct Case {
    const char* name;
    Ranges ranges;
    double mean, max;
  } const cases[] = {
      {"one range", {{201.0, 203.0}}, (2 + 3 + 4) / 3.0, 4},
      {"two ranges", {{200.0, 201.0}, {207.0, 209.0}}, (1 + 2 + 8 + 9 + 10) / 5.0, 10},
      {"two ranges, high first", {{207.0, 209.0}, {200.0, 201.0}}, (1 + 2 + 8 + 9 + 10) / 5.0, 10},
      {"overlapping ranges", {{200.0, 203.0}, {202.0, 204.0}}, (1 + 2 + 3 + 4 + 5) / 5.0, 5},
      {"a range without points", {{300.0, 310.0}, {204.0, 204.0}}, 5, 5},
      {"no point in any range", {{300.0, 310.0}, {150.0, 160.0}}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Trace mean = Chromatogram(h, kWavelengthRange, c.ranges);
    const Trace max = Chromatogram(h, kSpectrumMax, c.ranges);
    ASSERT_EQ(mean.result, 2);
    ASSERT_EQ(max.result, 2);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(mean.values[i], c.mean);
      EXPECT_DOUBLE_EQ(max.values[i], c.max);
    }
  }
  // Without ranges: the run header's whole range.
  EXPECT_DOUBLE_EQ(Chromatogram(h, kWavelengthRange).values[0], 5.5);
}

TEST_F(DetectorFunctionsTest, AnUnreadablePhotodiodeArrayScanFailsEveryTraceThatReadsIt) {
  DetectorRawFile f;
  f.pdaUnit = 3;
  for (int n = 0; n < 3; ++n) {
    DetectorRawFile::PdaScan s;
    s.values = {1, 2, 3};
    s.tic = 6;
    s.damaged = n == 1;
    f.pdaScans.push_back(s);
  }
  const int h = OpenBytes(f.Build());
  select_instrument(h, kPda, 1);
  for (const int type : {kTic, kTotalAbsorbance, kWavelengthRange, kSpectrumMax}) {
    Trace t;
    const std::string out = StdoutOf([&] { t = Chromatogram(h, type); });
    EXPECT_EQ(t.result, -3) << "type " << type;
    EXPECT_EQ(out.rfind("Error in get_chromatogram: ", 0), 0u) << out;
  }
  // The scans around it still read.
  double positions[4] = {}, intensities[4] = {};
  EXPECT_EQ(get_spectrum(h, 3, positions, intensities, 4), 3);
  double stats[20] = {};
  ASSERT_EQ(get_scan_stats(h, 3, stats), 20);
  EXPECT_DOUBLE_EQ(stats[3], 6.0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
