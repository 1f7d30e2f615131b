// Random small spectra, consistent or not, through every query: the sanitizers check that
// nothing reads out of bounds, and the results are checked against plain recomputations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/core/CommonData.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/RangeFactory.h"
#include "data/spectra/Scan.h"
#include "data/spectra/SegmentedScan.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using Ranges = std::vector<std::shared_ptr<Interfaces::IRangeAccess>>;

// Draws all random input from one seeded engine, so a run can be repeated with the same standard
// library. The sequence depends on the order of calls: adding or removing a draw changes the
// values that follow it.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  // Both ends are included, so 0 is possible and empty arrays do occur.
  std::size_t Size(std::size_t max) { return std::uniform_int_distribution<std::size_t>(0, max)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  double Value(double low, double high) {
    // About one value in fifty is NaN, which can reach intensities, range ends and the first mass.
    if (Chance(0.02)) return std::numeric_limits<double>::quiet_NaN();
    return std::uniform_real_distribution<double>(low, high)(rng_);
  }
  // Mostly ascending masses with occasional duplicates; sometimes missing.
  SharedArray<double> Masses(std::size_t n) {
    if (Chance(0.05)) return nullptr;
    std::vector<double> v(n);
    // If this start value is NaN, the whole list is NaN, because later masses are made by adding
    // to it.
    double m = Value(50.0, 200.0);
    for (double& x : v) {
      x = m;
      // Skipping the step, about one time in ten, makes the next mass a duplicate.
      if (!Chance(0.1)) m += std::uniform_real_distribution<double>(0.0, 3.0)(rng_);
    }
    // The size test keeps front and back from being called on an empty vector.
    if (Chance(0.05) && n > 1) std::swap(v.front(), v.back());  // not ascending
    return MakeSharedArray(std::move(v));
  }
  template <class T>
  SharedArray<T> Array(std::size_t n, double low, double high) {
    if (Chance(0.05)) return nullptr;
    std::vector<T> v(n);
    for (T& x : v) x = static_cast<T>(Value(low, high));
    return MakeSharedArray(std::move(v));
  }
  SharedArray<PeakOptions> Flags(std::size_t n) {
    if (Chance(0.05)) return nullptr;
    std::vector<PeakOptions> v(n);
    // Values 0 to 127 cover every combination of the low seven flag bits.
    for (auto& f : v) f = static_cast<PeakOptions>(Size(127));
    return MakeSharedArray(std::move(v));
  }
  // A length near n: usually n, sometimes off by a little.
  std::size_t Near(std::size_t n) { return Chance(0.8) ? n : Size(n + 3); }
  Ranges RandomRanges() {
    Ranges ranges;
    // One to four ranges, never an empty list.
    const std::size_t count = 1 + Size(3);
    for (std::size_t i = 0; i < count; ++i) {
      const double low = Value(40.0, 320.0);
      // About a third of the widths are exactly zero, which brings the tolerance into play. The
      // rest can be negative, giving reversed ranges, or NaN.
      const double width = Chance(0.3) ? 0.0 : Value(-5.0, 60.0);
      ranges.push_back(RangeFactory::Create(low, low + width));
    }
    return ranges;
  }

 private:
  std::mt19937_64 rng_;
};

// Each array draws its own length near n, so positions, intensities and flags may disagree or be
// missing. There is one segment of size n whatever lengths were drawn.
std::shared_ptr<SegmentedScan> RandomSegmented(Generator& g) {
  const std::size_t n = g.Size(40);
  auto scan = std::make_shared<SegmentedScan>();
  scan->SetPositions(g.Masses(g.Near(n)));
  scan->SetIntensities(g.Array<double>(g.Near(n), 0.0, 1e6));
  scan->SetFlags(g.Flags(g.Near(n)));
  scan->SetSegmentSizes(MakeSharedArray<std::int32_t>({static_cast<std::int32_t>(n)}));
  // One scan in five gets a count unrelated to its arrays, from -2 to n + 3.
  if (g.Chance(0.2)) scan->SetPositionCount(static_cast<std::int32_t>(g.Size(n + 5)) - 2);
  return scan;
}

std::shared_ptr<CentroidStream> RandomCentroids(Generator& g) {
  const std::size_t n = g.Size(30);
  auto stream = std::make_shared<CentroidStream>();
  stream->SetMasses(g.Masses(g.Near(n)));
  stream->SetIntensities(g.Array<double>(g.Near(n), 0.0, 1e6));
  stream->SetNoises(g.Array<double>(g.Near(n), 0.0, 100.0));
  stream->SetBaselines(g.Array<double>(g.Near(n), 0.0, 100.0));
  stream->SetResolutions(g.Array<double>(g.Near(n), 0.0, 1e5));
  stream->SetCharges(g.Array<double>(g.Near(n), 0.0, 5.0));
  stream->SetFlags(g.Flags(g.Near(n)));
  // The length is usually n even where an array came out longer or shorter. One stream in ten gets
  // a value from -2 to n + 2 instead.
  stream->SetLength(g.Chance(0.1) ? static_cast<std::int32_t>(g.Size(n + 4)) - 2 : static_cast<std::int32_t>(n));
  return stream;
}

// The reference sum over consistent arrays: every point inside every widened range.
double ReferenceSum(const std::vector<double>& x, const std::vector<double>& y, const Ranges& ranges, double tol) {
  double total = 0.0;
  for (const auto& r : ranges) {
    // Applies the same widening as the queries, so zero-width ranges agree with them.
    const Range w(*r, tol);
    for (std::size_t i = 0; i < x.size(); ++i) {
      // Tests every point without relying on order. A point in two ranges is counted twice, and
      // NaN masses or range ends fail the comparison and add nothing.
      if (x[i] >= w.Low() && x[i] <= w.High()) total += y[i];
    }
  }
  return total;
}

bool Ascending(const std::vector<double>& v) {
  for (std::size_t i = 1; i < v.size(); ++i) {
    // Written as a negated <= so that a NaN next to another value counts as out of order; a plain
    // > would let it through. Lists of zero or one element pass.
    if (!(v[i - 1] <= v[i])) return false;
  }
  return true;
}

TEST(SpectrumRandomizedTest, SegmentedScanQueriesCopiesAndSlices) {
  Generator g(20261221);
  const MassOptions options(5.0, ToleranceUnits::ppm);
  for (int round = 0; round < 600; ++round) {
    auto scan = RandomSegmented(g);
    const Ranges ranges = g.RandomRanges();
    const double sum = scan->SumIntensities(ranges, 0.01);
    const double base = scan->BaseIntensity(ranges, 0.01);
    // The results of the MassOptions overloads are dropped: these calls are here for the
    // sanitizers.
    scan->SumIntensities(ranges, &options);
    scan->BaseIntensity(ranges, &options);
    const auto& p = scan->Positions();
    const auto& in = scan->Intensities();
    // The reference sum is comparable only for arrays that are present, equally long and
    // ascending. Other inputs just have to get through the calls.
    if (p && in && p->size() == in->size() && Ascending(*p)) {
      bool finite = true;
      // A single NaN intensity could make the sum NaN, which is not near anything, so such rounds
      // skip the comparison.
      for (double v : *in) finite = finite && std::isfinite(v);
      if (finite) {
        // The margin grows with the sum, as rounding does: about 1 for a sum of 1e6.
        EXPECT_NEAR(sum, ReferenceSum(*p, *in, ranges, 0.01), 1e-6 * (1.0 + std::fabs(sum)));
        // Intensities are not negative here, so the largest one in the ranges cannot exceed their
        // sum.
        EXPECT_LE(base, sum + 1e-9);
      }
    }
    scan->TryValidate();
    scan->DeepClone()->TryValidate();
    scan->IndexOfSegmentStart(static_cast<std::int32_t>(g.Size(3)));
    std::vector<Range> sorted;
    for (const auto& r : ranges) sorted.emplace_back(*r);
    std::sort(sorted.begin(), sorted.end());
    // Compact takes a list of shared pointers, so the lambda wraps the sorted values again.
    const std::vector<Range> compacted = Scan::Compact([&] {
      Ranges list;
      for (const Range& r : sorted) list.push_back(std::make_shared<Range>(r));
      return list;
    }());
    for (bool profile : {false, true}) {
      auto centroids = RandomCentroids(g);
      // Slice gets a raw pointer; the local shared pointer keeps the centroids alive during the
      // call.
      auto sliced = scan->Slice(compacted, profile, g.Chance(0.7), centroids.get());
      // A slice made without the profile flag must be consistent even when the source scan is not.
      if (!profile) {
        EXPECT_TRUE(sliced->TryValidate());
      }
    }
    scan->ToSimpleScan();
    // Resizing comes last because it alters the scan the earlier checks use. Afterwards the
    // positions, if present, must match the count.
    scan->Resize(static_cast<std::int32_t>(g.Size(8)));
    EXPECT_TRUE(!scan->Positions() || scan->Positions()->size() == static_cast<std::size_t>(scan->PositionCount()));
  }
}

TEST(SpectrumRandomizedTest, CentroidStreamQueriesCopiesAndSlices) {
  Generator g(7);
  const MassOptions options(10.0, ToleranceUnits::mmu);
  for (int round = 0; round < 600; ++round) {
    auto stream = RandomCentroids(g);
    const Ranges ranges = g.RandomRanges();
    stream->SumIntensities(ranges, &options);
    stream->SumMasses(ranges, 0.5);
    stream->BaseIntensity(ranges, &options);
    stream->BasePeakMass();
    stream->BasePeakNoise();
    stream->GetLabelPeaks();
    stream->GetCentroids();
    // Indexes run from -2 to 33, so both ends can fall outside the stream.
    stream->GetLabelPeak(static_cast<std::int32_t>(g.Size(35)) - 2);
    const bool valid = stream->TryValidate();
    auto clone = stream->Clone();
    auto deep = stream->DeepClone();
    // A deep copy must keep the validity of its source, whether good or bad.
    EXPECT_EQ(deep->TryValidate(), valid);
    // NaN is not equal to itself, so a NaN base peak mass needs the second condition.
    EXPECT_EQ(deep->BasePeakMass() == stream->BasePeakMass() || std::isnan(stream->BasePeakMass()), true);
    stream->ToSegmentedScan()->SumIntensities(ranges, 0.0);
    auto sliced = stream->Slice(Scan::Compact(ranges));
    // Whatever state the source is in, its slice is either empty or consistent.
    EXPECT_TRUE(sliced->Length() == 0 || sliced->TryValidate());

    Scan scan;
    scan.SetCentroidScan(stream);
    // The segmented scan is drawn separately from the centroids, so the two parts of this scan
    // need not agree.
    scan.SetSegmentedScan(RandomSegmented(g));
    auto stats = std::make_shared<ScanStatistics>();
    // Picks either packet type, so the scan is tried both as profile and as centroid data.
    stats->SetPacketType(g.Chance(0.5) ? CommonData::FTProfileType : CommonData::CentroidType);
    scan.SetScanStatistics(stats);
    scan.GenerateNoiseTable();
    scan.PreferredMasses();
    scan.PreferredBasePeakResolution();
    scan.DeepClone();
    scan.Slice(ranges, g.Chance(0.5), g.Chance(0.5));
    // Resize must bring even an inconsistent stream into a valid state, and Clear must keep it
    // valid. Both change the stream handed to the scan above, so they follow the scan's calls.
    stream->Resize(static_cast<std::int32_t>(g.Size(5)));
    EXPECT_TRUE(stream->TryValidate());
    stream->Clear();
    EXPECT_TRUE(stream->TryValidate());
  }
}

}  // namespace
