// Centroiding profile scans without calibration: each segment is cut into peaks by shape
// rules, the peaks of all segments are merged in mass order under the scan's tolerance, and
// the packet type becomes a centroid one.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/core/CommonData.h"
#include "data/spectra/Scan.h"
#include "data/spectra/SpectrumMergeMath.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {
using namespace SpectrumMergeMath;

bool BasicProfileType(std::int32_t code) { return code == 0 || code == 7 || code == 14 || code == 16; }

// "Below 1" for the centroider: anything that is not a finite intensity of at least 1 is no
// signal, so NaN and infinite points end a run instead of poisoning its sums.
bool IsSignal(double intensity) { return HasSignal(intensity) && intensity >= 1.0; }

}  // namespace

Scan::FragmentList Scan::Fragment(std::int32_t segment) const {
  FragmentList peaks;
  if (!segmentedScan_ || segment < 0) return peaks;
  const Business::SegmentedScan& data = *segmentedScan_;
  const std::vector<SegmentSpan> spans = SegmentSpans(data);
  if (static_cast<std::size_t>(segment) >= spans.size()) return peaks;
  const SegmentSpan span = spans[static_cast<std::size_t>(segment)];
  if (span.size < 2) return peaks;
  const std::vector<double>& p = *data.Positions();
  const std::vector<double>& s = *data.Intensities();
  const std::size_t start = span.start;
  double c = p[start + 1] - p[start];
  if (!(c >= 1e-30)) {
    if (span.size < 3) return peaks;
    c = p[start + 2] - p[start + 1];
    if (!(c >= 1e-30)) return peaks;
  }
  // Kept as a double: a huge tolerance over a tiny spacing must not overflow an integer, and
  // a tolerance of 0 or below simply makes every peak a single point.
  const double g = std::ceil(ConvertTolerance(static_cast<std::int32_t>(start), p) / c);
  const double limit = 2.0 * g;
  const std::size_t end = start + span.size - 2;
  const SharedArray<PeakOptions> flags = data.Flags();
  auto saturatedAt = [&flags](std::size_t i) { return HasAnyFlag(SharedArrayAt(flags, i), PeakOptions::Saturated); };
  std::size_t i = start;
  // Every pass of the outer loop moves i forward at least once, so a flat, monotonic or
  // all-zero profile ends after one walk of the segment.
  while (i < end) {
    while (i < end && !IsSignal(s[i])) ++i;
    double total = 0.0;
    double running = 0.0;
    double count = 0.0;
    bool saturated = false;
    bool split = false;
    bool stop = false;
    while (i < end && !stop) {
      if (IsSignal(s[i])) {
        total += s[i];
        running += total;
        count += 1.0;
        saturated = saturated || saturatedAt(i);
      } else {
        stop = true;
      }
      if (count > 3.0) {
        // i >= start + 3 here and i + 2 < start + size, so all four neighbours exist.
        split = split || (s[i - 2] >= s[i + 1] && s[i + 2] > s[i - 1]) || s[i - 2] > 2.0 * s[i - 1] ||
                s[i + 2] > 2.0 * s[i + 1];
        stop = stop || split;
      }
      stop = stop || count > limit;
      ++i;
    }
    if (split && i < end && HasSignal(s[i]) && s[i] > 1.0) {
      total += s[i];
      running += total;
      saturated = saturated || saturatedAt(i);
      ++i;
    }
    if (total > 0.0) {
      FragmentResult peak;
      peak.SetIntensity(total);
      peak.SetMass(p[i] - (1.0 + running / total) * c);
      PeakOptions options = split ? PeakOptions::Fragmented : PeakOptions::None;
      if (saturated) options = options | PeakOptions::Saturated;
      peak.SetOptions(options);
      peaks.push_back(peak);
    }
  }
  return peaks;
}

std::vector<Range> Scan::OrderSegments(const std::vector<Range>& scanRanges, std::vector<FragmentList>& allResults) {
  // One range per peak list; a segment the range table misses reads as [0, 0].
  const std::size_t count = std::max(scanRanges.size(), allResults.size());
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  auto rangeAt = [&scanRanges](std::size_t i) { return i < scanRanges.size() ? scanRanges[i] : Range(0.0, 0.0); };
  // A stable sort by Low gives what neighbour swaps on a strictly greater Low give, in
  // n log n; a NaN Low sorts last so that the order stays a strict weak one.
  std::stable_sort(order.begin(), order.end(), [&rangeAt](std::size_t a, std::size_t b) {
    const double x = rangeAt(a).Low();
    const double y = rangeAt(b).Low();
    if (std::isnan(x)) return false;
    if (std::isnan(y)) return true;
    return x < y;
  });
  std::vector<Range> ranges;
  ranges.reserve(count);
  std::vector<FragmentList> lists(count);
  allResults.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    ranges.push_back(rangeAt(order[k]));
    lists[k] = std::move(allResults[order[k]]);
  }
  allResults = std::move(lists);
  return ranges;
}

void Scan::CombinePeaks(FragmentResult& left, const FragmentResult& right) {
  left.SetMass(WeightedMean(left.Mass(), left.Intensity(), right.Mass(), right.Intensity()));
  PeakOptions options = left.Options() | PeakOptions::Merged;
  if (HasAnyFlag(right.Options(), PeakOptions::Saturated)) options = options | PeakOptions::Saturated;
  left.SetOptions(options);
  left.SetIntensity(left.Intensity() + right.Intensity());
}

void Scan::AppendPeak(FragmentList& results, const FragmentResult& newPeak, double massFuzz) {
  if (!results.empty() && massFuzz > newPeak.Mass() - results.back().Mass()) {
    CombinePeaks(results.back(), newPeak);
  } else {
    results.push_back(newPeak);
  }
}

void Scan::MergeSegments(Scan& scan, const std::vector<FragmentList>& allResults) {
  FragmentList merged;
  double lowest = 1e20;
  double highest = 0.0;
  double baseIntensity = 0.0;
  double baseMass = 0.0;
  const std::vector<Range> noRanges;
  const std::vector<Range>& ranges =
      scan.SegmentedScan() && scan.SegmentedScan()->Ranges() ? *scan.SegmentedScan()->Ranges() : noRanges;
  auto window = [&scan](double mass) {
    switch (scan.ToleranceUnit()) {
      case Data::ToleranceMode::Ppm: return Window(scan.MassResolution() * mass * 1e-6);
      case Data::ToleranceMode::Mmu: return Window(scan.MassResolution() * 0.001);
      default: return Window(scan.MassResolution());
    }
  };
  for (std::size_t segment = 0; segment < allResults.size(); ++segment) {
    const FragmentList& list = allResults[segment];
    FragmentList next;
    next.reserve(merged.size() + list.size());
    baseIntensity = 0.0;
    baseMass = 0.0;
    std::size_t k = 0;
    std::size_t j = 0;
    while (k < merged.size() || j < list.size()) {
      // A ppm window scales with the merged entry's mass. The first segment has no merged
      // list yet and keeps its tolerance at unit mass, so its own fragments stay apart as
      // callers know them; a merged list that is used up leaves the segment's peak instead.
      const double f = window(segment == 0 ? 1.0 : (k < merged.size() ? merged[k].Mass() : list[j].Mass()));
      FragmentResult taken;
      if (k >= merged.size()) {
        taken = list[j++];
      } else if (j >= list.size()) {
        taken = merged[k++];
      } else {
        const double diff = merged[k].Mass() - list[j].Mass();
        if (diff < -f) {
          taken = merged[k++];
        } else if (diff > f) {
          taken = list[j++];
        } else {
          taken = merged[k++];
          CombinePeaks(taken, list[j++]);
        }
      }
      if (taken.Intensity() > baseIntensity) {
        baseIntensity = taken.Intensity();
        baseMass = taken.Mass();
      }
      if (taken.Intensity() > 0.0) AppendPeak(next, taken, f);
    }
    if (segment < ranges.size()) {
      lowest = std::min(lowest, ranges[segment].Low());
      highest = std::max(highest, ranges[segment].High());
    }
    merged = std::move(next);
  }
  const std::size_t count = merged.size();
  auto positions = MakeZeroedArray<double>(count);
  auto intensities = MakeZeroedArray<double>(count);
  auto flags = MakeZeroedArray<PeakOptions>(count);
  for (std::size_t i = 0; i < count; ++i) {
    (*positions)[i] = merged[i].Mass();
    (*intensities)[i] = merged[i].Intensity();
    (*flags)[i] = merged[i].Options();
  }
  auto segments = scan.SegmentedScan() ? scan.SegmentedScan() : std::make_shared<Business::SegmentedScan>();
  segments->SetPositions(std::move(positions));
  segments->SetIntensities(std::move(intensities));
  segments->SetFlags(std::move(flags));
  segments->SetSegmentSizes(MakeSharedArray<std::int32_t>({SharedArrayCount(count)}));
  // A scan without segments has no mass range to report: [0, 0], as for an empty scan.
  segments->SetRanges(MakeSharedArray<Range>(
      std::vector<Range>{allResults.empty() ? Range(0.0, 0.0) : Range(lowest, highest)}));
  scan.SetSegmentedScan(std::move(segments));
  if (scan.ScanStatistics()) {
    scan.ScanStatistics()->SetBasePeakMass(baseMass);
    scan.ScanStatistics()->SetBasePeakIntensity(baseIntensity);
  }
}

std::shared_ptr<Scan> Scan::ToCentroid(const std::shared_ptr<Scan>& currentScan) {
  if (!currentScan || !currentScan->ScanStatistics()) return currentScan;
  const Business::ScanStatistics& sourceStats = *currentScan->ScanStatistics();
  if (!CommonData::IsProfileScan(sourceStats.PacketType())) return currentScan;
  const std::size_t segmentCount =
      currentScan->SegmentedScan() ? SegmentSpans(*currentScan->SegmentedScan()).size() : 0;
  std::vector<FragmentList> lists;
  lists.reserve(segmentCount);
  for (std::size_t s = 0; s < segmentCount; ++s) lists.push_back(currentScan->Fragment(static_cast<std::int32_t>(s)));

  auto result = std::make_shared<Scan>();
  result->SetCentroidScan(std::make_shared<Business::CentroidStream>());
  result->SetMassResolution(currentScan->MassResolution());
  result->SetScanType(currentScan->ScanType());
  result->SetToleranceUnit(currentScan->ToleranceUnit());
  auto stats = std::make_shared<Business::ScanStatistics>(sourceStats);
  result->SetScanStatistics(stats);
  auto segments = std::make_shared<Business::SegmentedScan>();
  const std::vector<Range> noRanges;
  const auto& sourceRanges = currentScan->SegmentedScan() ? currentScan->SegmentedScan()->Ranges() : nullptr;
  segments->SetRanges(MakeSharedArray(OrderSegments(sourceRanges ? *sourceRanges : noRanges, lists)));
  result->SetSegmentedScan(segments);
  MergeSegments(*result, lists);

  const std::int32_t code = CommonData::LOWord(sourceStats.PacketType());
  if (BasicProfileType(code)) {
    stats->SetPacketType(CommonData::LowResolutionSpectrum);
    stats->SetIsCentroidScan(true);
  } else if (code == CommonData::ChannelPacketType || code == CommonData::ScannedSpectrumHeader) {
    stats->SetPacketType(CommonData::UVChannelPacket);
  } else if (sourceStats.SpectrumPacketType() == Data::SpectrumPacketType::HighResolutionSpectrum) {
    stats->SetPacketType(CommonData::HighResolutionSpectrum);
    stats->SetIsCentroidScan(true);
  }
  return result;
}

}  // namespace VelmorPexton::Corvane::Data::Business
