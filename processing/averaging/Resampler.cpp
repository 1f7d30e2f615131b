/*
 * Resamples one scan onto the common mass axis without touching the shared profile: each bin's
 * share, already divided by the scan count, is filed as an index and a value in fixed-size chunks.
 * Execute writes only the job's own result and just reads the axis, so jobs can share one axis
 * while they run, and merging has to wait until Execute is done.
 */
#include "processing/averaging/Resampler.h"

#include <algorithm>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

namespace {

// The first bin at or after `from` whose mass is not below `mass`: long jumps over the bins
// below it, refined by halving, then single steps.
std::size_t FirstBinNotBelow(const std::vector<double>& bins, std::size_t from, double mass) {
  // Every jump lands on a bin still below mass, so the answer is never overshot. If it is bin 45
  // of a long axis and f starts at 0, f goes to 32, 40, 44 and then 45.
  const std::size_t nb = bins.size();
  std::size_t f = from;
  while (f + 32 < nb && bins[f + 32] < mass) f += 32;
  for (const std::size_t step : {16u, 8u, 4u}) {
    if (f + step < nb && bins[f + step] < mass) f += step;
  }
  while (f < nb && bins[f] < mass) ++f;
  return f;
}

}  // namespace

Resampler::Resampler(std::shared_ptr<const std::vector<double>> binMasses, std::int32_t scans,
                     std::shared_ptr<Data::Business::SegmentedScan> data)
    : binMasses_(std::move(binMasses)), scans_(scans), data_(std::move(data)) {
  if (!binMasses_) throw Data::ArgumentNullException("binMasses");
  if (!data_) throw Data::ArgumentNullException("data");
}

void Resampler::Execute() { actions_ = ResampleScan(*binMasses_, *data_, scans_); }

std::vector<MergeActions> Resampler::ResampleScan(const std::vector<double>& binMasses,
                                                  const Data::Business::SegmentedScan& scan, std::int32_t divisor) {
  std::vector<MergeActions> result;
  const auto positions = scan.Positions();
  const auto intensities = scan.Intensities();
  const std::size_t n = std::min(Data::SharedArraySize(positions), Data::SharedArraySize(intensities));
  if (n == 0) {
    result.emplace_back();
    return result;
  }
  const std::vector<double>& P = *positions;
  const std::vector<double>& I = *intensities;
  const std::size_t nb = binMasses.size();
  const double N = static_cast<double>(divisor);

  MergeActions open;
  std::size_t f = 0;
  double pm = P[0];
  double pi = I[0];
  bool searching = true;
  std::size_t i = 1;
  while (i < n) {
    if (I[i] == 0.0 && pi == 0.0) {
      // Zero stretches are skipped a few points at a time.
      std::size_t found = 0;
      bool ended = false;
      for (std::size_t t = i + 1; t <= i + 3; ++t) {
        if (t >= n) {
          ended = true;
          break;
        }
        if (I[t] != 0.0) {
          found = t;
          break;
        }
      }
      if (ended) break;
      // Points i to i + 3 are all zero; the last of them becomes the new left end.
      if (found == 0) {
        pm = P[i + 3];
        pi = 0.0;
        searching = true;
        i += 4;
        continue;
      }
      pm = P[found - 1];
      pi = 0.0;
      searching = true;
      i = found;
    }
    // After a normal step f already stands at the first bin not below pm; only the start and a
    // skipped zero stretch need a search.
    if (searching) f = FirstBinNotBelow(binMasses, f, pm);
    const double slope = (I[i] - pi) / (P[i] - pm);
    while (f < nb && binMasses[f] < P[i]) {
      const auto slot = static_cast<std::size_t>(open.Filed);
      // The arithmetic matches SumSerial step for step, which the bitwise agreement of the two
      // averages depends on.
      open.Values[slot] = ((binMasses[f] - pm) * slope + pi) / N;
      open.Indexes[slot] = static_cast<std::int32_t>(f);
      ++open.Filed;
      ++f;
      // A scan that fills 12000 bins gives chunks of 5000, 5000 and 2000; after exactly 5000 the
      // fresh chunk stays empty and is not returned.
      if (open.Filed == MergeActions::Capacity) {
        result.push_back(std::move(open));
        open = MergeActions();
      }
    }
    pm = P[i];
    pi = I[i];
    searching = false;
    ++i;
  }
  if (open.Filed > 0) result.push_back(std::move(open));
  return result;
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
