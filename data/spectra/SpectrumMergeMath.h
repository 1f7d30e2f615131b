#pragma once
// Small numeric rules shared by the scan arithmetic and the centroider, kept in one place so
// that every merge treats odd values alike.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/spectra/SegmentedScan.h"

namespace VelmorPexton::Corvane::Data::Business::SpectrumMergeMath {

// Only a finite intensity carries signal: NaN and infinite intensities are dropped by every
// merge (and end a run in the centroider) rather than turning the sums and weighted masses
// they would touch into NaN.
inline bool HasSignal(double intensity) { return std::isfinite(intensity); }

// A window is never negative: a negative (or NaN) tolerance would reorder the merged output,
// so it counts as 0, which folds only points at exactly the same mass.
inline double Window(double tolerance) { return tolerance > 0.0 ? tolerance : 0.0; }

// Intensity-weighted mean of two positions. Weights that cancel (possible once intensities
// are subtracted) or overflow give the midpoint instead of a NaN position.
inline double WeightedMean(double p1, double w1, double p2, double w2) {
  const double total = w1 + w2;
  if (total != 0.0 && std::isfinite(total)) {
    const double mean = (p1 * w1 + p2 * w2) / total;
    if (std::isfinite(mean)) return mean;
  }
  return 0.5 * (p1 + p2);
}

// The elements of a possibly missing array: a missing one reads as empty.
inline const std::vector<double>& Values(const SharedArray<double>& array) {
  static const std::vector<double> kNone;
  return array ? *array : kNone;
}

// The points of one segment, cut to the point arrays: a segment table that claims more
// points than the arrays hold (or negative sizes) never leads a merge out of range.
struct SegmentSpan {
  std::size_t start = 0;
  std::size_t size = 0;
};

// Point count all three point arrays really hold.
inline std::size_t UsablePoints(const SegmentedScan& scan) {
  const auto positions = scan.Positions();
  const auto intensities = scan.Intensities();
  if (!positions || !intensities) return 0;
  return std::min(positions->size(), intensities->size());
}

// Spans of every segment in one pass (the starts are running sums of the sizes).
inline std::vector<SegmentSpan> SegmentSpans(const SegmentedScan& scan) {
  std::vector<SegmentSpan> spans;
  const auto sizes = scan.SegmentSizes();
  const std::size_t points = UsablePoints(scan);
  const std::size_t count =
      sizes ? std::min(sizes->size(), static_cast<std::size_t>(std::max(scan.SegmentCount(), 0))) : 0;
  spans.reserve(count);
  std::size_t start = 0;
  for (std::size_t s = 0; s < count; ++s) {
    const std::int32_t size = (*sizes)[s];
    const std::size_t want = size > 0 ? static_cast<std::size_t>(size) : 0;
    const std::size_t first = std::min(start, points);
    spans.push_back({first, std::min(want, points - first)});
    start = first + std::min(want, points - first);
  }
  return spans;
}

// The range of segment `s`, [0, 0] where the table has none.
inline Range RangeAt(const SegmentedScan& scan, std::size_t s) {
  const auto& ranges = scan.Ranges();
  return (ranges && s < ranges->size()) ? (*ranges)[s] : Range(0.0, 0.0);
}

}  // namespace VelmorPexton::Corvane::Data::Business::SpectrumMergeMath
