/*
 * Works out noise and baseline values for the centroids of an averaged spectrum. One path
 * interpolates in each scan's centroid stream and averages the results at the centroid masses; the
 * other averages the stored noise tables into one table and then interpolates in that. Both apply
 * the same rule: the baseline is a plain mean, while the noise's height above it shrinks with the
 * square root of the scan count. The functions keep no state. They walk two mass lists side by
 * side with an index that never moves back, so centroids, streams and tables must be in ascending
 * mass order.
 */
#include "processing/averaging/NoiseCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/Exceptions.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/spectra/IAdvancedPacketData.h"
#include "data/spectra/Scan.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

namespace DB = Data::Business;

namespace {

// Turns a negative count into 0; cast directly it would wrap to a huge number and no longer limit
// the minimum taken with it.
std::size_t SafeSize(std::int32_t count) { return count > 0 ? static_cast<std::size_t>(count) : 0; }

// The line through table entries l-1 and l at `mass`: slope in single precision (as the tables
// hold their values), the line itself in double precision.
double TableLine(float y1, float y0, float x1, float x0, double mass) {
  const float slope = (y1 - y0) / (x1 - x0);
  return static_cast<double>(y0) + static_cast<double>(slope) * (mass - static_cast<double>(x0));
}

}  // namespace

// Requires x1 and x0 to differ, as the slope divides by their distance; both callers here pass an
// interval only once a centroid is known to lie inside it.
std::pair<double, double> NoiseCalculator::InterpolateValues(double y1, double y0, double x1, double x0) {
  const double slope = (y1 - y0) / (x1 - x0);
  return {slope, y0 - x0 * slope};
}

// Collects sums in the Noise and BaseLine vectors over the scans and turns them into averages only
// at the end. The scan numbers themselves are not read here, only how many there are, since
// centroidSource takes the list position.
NoiseInformation NoiseCalculator::CalculateNoiseInfo(const FindCentroids& centroidSource,
                                                     const std::vector<CentroidStreamPoint>& centroids,
                                                     const std::vector<std::int32_t>& scanNumbers) {
  const std::size_t K = centroids.size();
  NoiseInformation info;
  NoisePackets& packets = info.ScanAlignedNoise;
  packets.Mass.resize(K);
  packets.Noise.assign(K, 0.0);
  packets.BaseLine.assign(K, 0.0);
  for (std::size_t i = 0; i < K; ++i) packets.Mass[i] = centroids[i].Position;
  const std::size_t N = scanNumbers.size();
  for (std::size_t s = 0; s < N; ++s) {
    const auto stream = centroidSource ? centroidSource(static_cast<std::int32_t>(s)) : nullptr;
    if (!stream) continue;
    const auto masses = stream->Masses();
    const auto noises = stream->Noises();
    const auto baselines = stream->Baselines();
    const std::size_t L = std::min({SafeSize(stream->Length()), Data::SharedArraySize(masses),
                                    Data::SharedArraySize(noises), Data::SharedArraySize(baselines)});
    if (L == 0) continue;
    const std::vector<double>& cm = *masses;
    const std::vector<double>& cn = *noises;
    const std::vector<double>& cb = *baselines;
    std::size_t i = 0;
    // Masses at or below the first stream point take its values unchanged, as there is no earlier
    // point to interpolate from. A stream of one point serves every centroid through this loop and
    // the one after the intervals.
    for (; i < K && packets.Mass[i] <= cm[0]; ++i) {
      packets.Noise[i] += cn[0];
      packets.BaseLine[i] += cb[0];
    }
    for (std::size_t j = 1; j < L; ++j) {
      if (!(i < K && packets.Mass[i] <= cm[j])) continue;
      // Only centroids strictly inside this interval reach here, so its width is not zero.
      const auto [noiseSlope, noiseIntercept] = InterpolateValues(cn[j], cn[j - 1], cm[j], cm[j - 1]);
      const auto [baseSlope, baseIntercept] = InterpolateValues(cb[j], cb[j - 1], cm[j], cm[j - 1]);
      for (; i < K && packets.Mass[i] <= cm[j]; ++i) {
        packets.Noise[i] += noiseIntercept + noiseSlope * packets.Mass[i];
        packets.BaseLine[i] += baseIntercept + baseSlope * packets.Mass[i];
      }
    }
    for (; i < K; ++i) {
      packets.Noise[i] += cn[L - 1];
      packets.BaseLine[i] += cb[L - 1];
    }
  }
  if (K > 0 && N > 0) {
    const double n = static_cast<double>(N);
    const double root = std::sqrt(n);
    for (std::size_t i = 0; i < K; ++i) {
      // The baseline has to be averaged first because the noise formula uses the mean. With 4
      // scans, a noise sum of 40 and a baseline sum of 8, the baseline becomes 2 and the noise (10
      // - 2) / 2 + 2 = 6.
      packets.BaseLine[i] = packets.BaseLine[i] / n;
      packets.Noise[i] = (packets.Noise[i] / n - packets.BaseLine[i]) / root + packets.BaseLine[i];
    }
  }
  return info;
}

NoiseInformation NoiseCalculator::CalculateNoiseInfoUsingNoiseTable(
    const std::shared_ptr<Data::Interfaces::IDetectorReaderPlus>& reader,
    const std::vector<CentroidStreamPoint>& centroids, const std::vector<std::int32_t>& scanNumbers) {
  if (!reader) throw Data::ArgumentNullException("rawDataReaderPlus");
  NoiseInformation info;
  info.RawFileNoise =
      CreateNoiseAndBaselines(NoiseFromFile(reader, scanNumbers), Data::SharedArrayCount(scanNumbers.size()));
  info.ScanAlignedNoise = BuildNoiseDataForScan(centroids, info.RawFileNoise);
  return info;
}

NoiseInformation NoiseCalculator::CalculateNoiseInfo(
    const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>& reader, const FindCentroids& centroidSource,
    const std::vector<CentroidStreamPoint>& centroids, const std::vector<std::int32_t>& scanNumbers,
    bool useNoiseTable) {
  if (useNoiseTable) {
    // The cast gives null for a null reader as well as for one of another type, so both fall
    // through to the centroid streams and the null check of the table variant never throws from
    // here.
    if (auto plus = std::dynamic_pointer_cast<Data::Interfaces::IDetectorReaderPlus>(reader)) {
      return CalculateNoiseInfoUsingNoiseTable(plus, centroids, scanNumbers);
    }
  }
  return CalculateNoiseInfo(centroidSource, centroids, scanNumbers);
}

Data::SharedArray<DB::NoiseAndBaseline> NoiseCalculator::CreateNoiseAndBaselines(const NoiseTableSource& source,
                                                                                 std::int32_t scanCount) {
  auto result = Data::MakeSharedArray<DB::NoiseAndBaseline>();
  if (!source) return result;
  std::int32_t s0 = 0;
  for (; s0 < scanCount; ++s0) {
    const auto table = source(s0);
    // The first table with entries fixes the masses of the result and seeds its sums. Its entries
    // are copied, so the additions below do not change the source's own table.
    if (table && !table->empty()) {
      *result = *table;
      break;
    }
  }
  if (result->empty()) return result;
  std::vector<DB::NoiseAndBaseline>& r = *result;
  const std::size_t K = r.size();
  for (std::int32_t s = s0 + 1; s < scanCount; ++s) {
    const auto table = source(s);
    if (!table || table->empty()) continue;
    const std::vector<DB::NoiseAndBaseline>& T = *table;
    const std::size_t L = T.size();
    std::size_t k = 0;
    for (; k < K && r[k].Mass() <= T[0].Mass(); ++k) {
      r[k].SetNoise(r[k].Noise() + T[0].Noise());
      r[k].SetBaseline(r[k].Baseline() + T[0].Baseline());
    }
    for (std::size_t l = 1; l < L; ++l) {
      // r[k] lies above T[l - 1] here, since the earlier loops took everything up to it, so the
      // interval has a width even when the table repeats a mass.
      for (; k < K && r[k].Mass() <= T[l].Mass(); ++k) {
        const double mass = r[k].Mass();
        const double noise = TableLine(T[l].Noise(), T[l - 1].Noise(), T[l].Mass(), T[l - 1].Mass(), mass);
        const double baseline =
            TableLine(T[l].Baseline(), T[l - 1].Baseline(), T[l].Mass(), T[l - 1].Mass(), mass);
        r[k].SetNoise(static_cast<float>(r[k].Noise() + noise));
        r[k].SetBaseline(static_cast<float>(r[k].Baseline() + baseline));
      }
    }
    for (; k < K; ++k) {
      r[k].SetNoise(r[k].Noise() + T[L - 1].Noise());
      r[k].SetBaseline(r[k].Baseline() + T[L - 1].Baseline());
    }
  }
  // Empty tables added nothing but still count in scanCount. A result with entries means the first
  // loop found one, so scanCount is at least 1 here.
  const auto n = static_cast<float>(scanCount);
  const float root = std::sqrt(n);
  for (auto& entry : r) {
    const float baseline = entry.Baseline() / n;
    entry.SetBaseline(baseline);
    entry.SetNoise(baseline + (entry.Noise() / n - baseline) / root);
  }
  return result;
}

NoisePackets NoiseCalculator::BuildNoiseDataForScan(const std::vector<CentroidStreamPoint>& centroids,
                                                    const Data::SharedArray<DB::NoiseAndBaseline>& table) {
  const std::size_t K = centroids.size();
  NoisePackets packets;
  packets.Mass.resize(K);
  packets.Noise.assign(K, 0.0);
  packets.BaseLine.assign(K, 0.0);
  for (std::size_t i = 0; i < K; ++i) packets.Mass[i] = centroids[i].Position;
  if (!table || table->empty()) return packets;
  const std::vector<DB::NoiseAndBaseline>& T = *table;
  const std::size_t L = T.size();
  std::size_t i = 0;
  // The table is already averaged, so values are assigned rather than summed and no division
  // follows.
  for (; i < K && packets.Mass[i] <= T[0].Mass(); ++i) {
    packets.Noise[i] = T[0].Noise();
    packets.BaseLine[i] = T[0].Baseline();
  }
  for (std::size_t l = 1; l < L; ++l) {
    for (; i < K && packets.Mass[i] <= T[l].Mass(); ++i) {
      const auto [noiseSlope, noiseIntercept] =
          InterpolateValues(T[l].Noise(), T[l - 1].Noise(), T[l].Mass(), T[l - 1].Mass());
      const auto [baseSlope, baseIntercept] =
          InterpolateValues(T[l].Baseline(), T[l - 1].Baseline(), T[l].Mass(), T[l - 1].Mass());
      packets.Noise[i] = noiseIntercept + noiseSlope * packets.Mass[i];
      packets.BaseLine[i] = baseIntercept + baseSlope * packets.Mass[i];
    }
  }
  for (; i < K; ++i) {
    packets.Noise[i] = T[L - 1].Noise();
    packets.BaseLine[i] = T[L - 1].Baseline();
  }
  return packets;
}

NoiseTableSource NoiseCalculator::NoiseFromFile(std::shared_ptr<Data::Interfaces::IDetectorReaderPlus> reader,
                                                std::vector<std::int32_t> scanNumbers) {
  // The lambda owns the reader pointer and the list, so the source can outlive this call. A
  // position outside the list or a missing table gives an empty array rather than null.
  return [reader = std::move(reader), scanNumbers = std::move(scanNumbers)](std::int32_t index) {
    if (!reader || index < 0 || static_cast<std::size_t>(index) >= scanNumbers.size()) {
      return Data::MakeSharedArray<DB::NoiseAndBaseline>();
    }
    const auto packet = reader->GetAdvancedPacketData(scanNumbers[static_cast<std::size_t>(index)]);
    auto table = packet ? packet->NoiseData() : nullptr;
    return table ? table : Data::MakeSharedArray<DB::NoiseAndBaseline>();
  };
}

NoiseTableSource NoiseCalculator::NoiseFromScans(std::shared_ptr<const DB::Scan> foreground,
                                                 std::shared_ptr<const DB::Scan> background) {
  return [foreground = std::move(foreground), background = std::move(background)](std::int32_t index) {
    // The captures keep both scans alive. GenerateNoiseTable is called at each request;
    // CreateNoiseAndBaselines asks for each position at most once.
    const auto& scan = index == 0 ? foreground : background;
    auto table = scan ? scan->GenerateNoiseTable() : nullptr;
    return table ? table : Data::MakeSharedArray<DB::NoiseAndBaseline>();
  };
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
