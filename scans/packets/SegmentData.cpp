#include "scans/packets/SegmentData.h"

#include "base/Exceptions.h"
#include "container/support/TypeConverters.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

DataPeak::DataPeak(const LabelPeak& peak)
    : _position(peak.Mass),
      _intensity(static_cast<double>(peak.Intensity)),
      _options(TypeConverters::ToPeakOptions(peak.Flags())) {}

std::int32_t SegmentData::FindPeakPos(double mass) const {
  if (_dataPeaks.empty()) throw Data::IndexOutOfRangeException("The segment has no points to search.");
  if (mass <= _dataPeaks.front().Position()) return 0;
  if (mass > _dataPeaks.back().Position()) return -1;
  std::size_t lo = 0;
  std::size_t hi = _dataPeaks.size() - 1;
  while (lo + 1 < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (mass > _dataPeaks[mid].Position()) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return static_cast<std::int32_t>(hi);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
