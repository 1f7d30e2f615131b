/*
 * Resamples scans onto the ascending mass axis of a profile and adds them to its intensities:
 * directly on one thread, through Resampler jobs merged afterwards, or for just two scans with an
 * optional subtraction. In all three, neighbouring scan points form a segment that covers the bins
 * from its first mass up to, but not including, its second, so a bin lying on a shared point is
 * not counted twice. The intensities are added to, not reset, so they must be zero at the start.
 */
#include "processing/averaging/ProfileSummation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/ParallelSmallTasks.h"
#include "processing/averaging/Resampler.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

namespace DB = Data::Business;

namespace {

// Borrowed pointers: they stay valid only while the shared arrays filled in by PointsOf are held,
// which is why the callers declare those beside it.
struct Points {
  const std::vector<double>* P = nullptr;
  const std::vector<double>* I = nullptr;
  std::size_t n = 0;
};

Points PointsOf(const std::shared_ptr<DB::SegmentedScan>& scan, Data::SharedArray<double>& positions,
                Data::SharedArray<double>& intensities) {
  if (!scan) return {};
  positions = scan->Positions();
  intensities = scan->Intensities();
  const std::size_t n = std::min(Data::SharedArraySize(positions), Data::SharedArraySize(intensities));
  if (n == 0) return {};
  return {positions.get(), intensities.get(), n};
}

}  // namespace

void ProfileSummation::SumSerial(const FindSegmentedScan& findSegmentedScan, ProfileData& profile,
                                 std::int32_t scanCount) {
  const std::vector<double>& B = profile.Masses;
  std::vector<double>& out = profile.Intensities;
  const std::size_t nb = std::min(B.size(), out.size());
  const double divisor = static_cast<double>(scanCount);
  for (std::int32_t s = 0; s < scanCount; ++s) {
    Data::SharedArray<double> positions, intensities;
    const Points points = PointsOf(findSegmentedScan(s), positions, intensities);
    if (points.n == 0) continue;
    const std::vector<double>& P = *points.P;
    const std::vector<double>& I = *points.I;
    std::size_t b = 0;
    for (std::size_t k = 1; k < points.n; ++k) {
      // A segment between two zeros adds nothing, so b is left behind and catches up at the next
      // segment that counts.
      if (I[k - 1] == 0.0 && I[k] == 0.0) continue;
      const double start = P[k - 1];
      std::size_t passed = b;
      // Jumps ten bins at a time and keeps only landings below start, so the first bin to fill is
      // never passed. If bins 10 and 20 are below start and 30 is not, b goes from 0 to 20 and
      // then on singly.
      std::size_t trial = b + 10;
      while (trial < nb && B[trial] < start) {
        passed = trial;
        trial += 10;
      }
      if (trial < nb && passed > b) b = passed;
      while (b < nb && B[b] < start) ++b;
      const double slope = (I[k] - I[k - 1]) / (P[k] - P[k - 1]);
      // From (100, 10) to (102, 30) the slope is 10, so a bin at 101 gets 20, or 5 with 4 scans.
      // Two points of equal mass enclose no bin, so their infinite or undefined slope is never
      // used.
      for (; b < nb && B[b] < P[k]; ++b) out[b] += (slope * (B[b] - start) + I[k - 1]) / divisor;
    }
  }
}

void ProfileSummation::SumParallel(const FindSegmentedScan& findSegmentedScan, ProfileData& profile,
                                   std::int32_t scanCount, std::int32_t batchSize) {
  // The jobs read the profile's own axis, which stays as it is while they run (they all end
  // before this returns); the profile itself is written only here, afterwards. A copy of an
  // axis of millions of samples would cost fresh pages on every average.
  const std::shared_ptr<const std::vector<double>> binMasses(std::shared_ptr<const std::vector<double>>(),
                                                             &profile.Masses);
  std::vector<std::shared_ptr<Resampler>> jobs;
  jobs.reserve(static_cast<std::size_t>(std::max(scanCount, 0)));
  for (std::int32_t s = 0; s < scanCount; ++s) {
    auto scan = findSegmentedScan(s);
    // Resampler's constructor throws on a null scan, so a missing one is replaced by a
    // default-constructed scan.
    if (!scan) scan = std::make_shared<DB::SegmentedScan>();
    jobs.push_back(std::make_shared<Resampler>(binMasses, scanCount, std::move(scan)));
  }
  Data::ParallelSmallTasks runner;
  runner.SetMaxWorkers(Data::ParallelSmallTasks::DefaultMaxWorkers);
  runner.SetBatchSize(batchSize);
  runner.RunInParallel(jobs);
  std::vector<double>& out = profile.Intensities;
  // Jobs are merged in list order whatever order they finished in, because floating-point sums
  // depend on the order of the additions.
  for (const auto& job : jobs) {
    for (const MergeActions& actions : job->Result()) {
      for (std::int32_t j = 0; j < actions.Filed; ++j) {
        const auto bin = static_cast<std::size_t>(actions.Indexes[static_cast<std::size_t>(j)]);
        if (bin < out.size()) out[bin] += actions.Values[static_cast<std::size_t>(j)];
      }
    }
  }
}

void ProfileSummation::SumTwo(const FindSegmentedScan& findSegmentedScan, ProfileData& profile, bool subtract) {
  const std::vector<double>& B = profile.Masses;
  std::vector<double>& out = profile.Intensities;
  const std::size_t nb = std::min(B.size(), out.size());
  for (std::int32_t s = 0; s < 2; ++s) {
    Data::SharedArray<double> positions, intensities;
    const Points points = PointsOf(findSegmentedScan(s), positions, intensities);
    if (points.n == 0) continue;
    const std::vector<double>& P = *points.P;
    const std::vector<double>& I = *points.I;
    const bool minus = subtract && s == 1;
    std::size_t j = 0;
    for (std::size_t k = 1; k < points.n; ++k) {
      if (I[k - 1] == 0.0 && I[k] == 0.0) continue;
      while (j < nb && B[j] < P[k - 1]) ++j;
      const double slope = (I[k] - I[k - 1]) / (P[k] - P[k - 1]);
      for (; j < nb && B[j] < P[k]; ++j) {
        const double v = (B[j] - P[k - 1]) * slope + I[k - 1];
        out[j] = minus ? out[j] - v : out[j] + v;
      }
    }
  }
  // This also runs after an addition, so negative sums become zero too.
  for (std::size_t j = 0; j < nb; ++j) {
    if (out[j] < 0.0) out[j] = 0.0;
  }
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
