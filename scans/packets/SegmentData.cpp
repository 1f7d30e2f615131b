/*
 * Converts stored centroids to data points and finds a point by bisecting the ascending positions.
 */
#include "scans/packets/SegmentData.h"

#include "base/Exceptions.h"
#include "container/support/TypeConverters.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

DataPeak::DataPeak(const LabelPeak& peak)
    : position_(peak.Mass),
      intensity_(static_cast<double>(peak.Intensity)),
      options_(TypeConverters::ToPeakOptions(peak.Flags())) {}

std::int32_t SegmentData::FindPeakPos(double mass) const {
  if (dataPeaks_.empty()) throw Data::IndexOutOfRangeException("The segment has no points to search.");
  if (mass <= dataPeaks_.front().Position()) return 0;
  if (mass > dataPeaks_.back().Position()) return -1;
  std::size_t lo = 0;
  std::size_t hi = dataPeaks_.size() - 1;
  // Position lo stays below mass and hi at or above it, so hi is the answer once they are
  // adjacent: for positions 100, 200, 300 and mass 150, hi goes from 2 to 1.
  while (lo + 1 < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (mass > dataPeaks_[mid].Position()) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return static_cast<std::int32_t>(hi);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
