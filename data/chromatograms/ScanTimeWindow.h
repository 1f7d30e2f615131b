#pragma once
// The scan positions a retention-time window covers in a list of scans ascending in time, for
// any way of reading a scan's time: the batch generator's fragments and the traces written
// straight from the scan index take their bounds from here, so that both cover the same scans.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace VelmorPexton::Corvane::Data::Business::ScanTimeWindow {

// The first position whose time is not below `time` (`count` when none). A time shared by
// several scans gives the first of them, so a window does not depend on how a search lands.
template <class TimeAt>
std::int32_t FirstAtOrAfter(std::int32_t count, const TimeAt& timeAt, double time) {
  std::int32_t low = 0;
  std::int32_t n = count;
  while (n > 0) {
    const std::int32_t half = n / 2;
    if (timeAt(low + half) < time) {
      low += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return low;
}

// (first, last) of the window low..high; last < first, or first at `count`, for a window
// without scans. Every scan at exactly the window's end belongs to it. Strict: only scans
// with low <= time <= high; otherwise the window also takes the last scan before `low`.
template <class TimeAt>
std::pair<std::int32_t, std::int32_t> IndexRange(std::int32_t count, const TimeAt& timeAt, double low, double high,
                                                 bool strict) {
  if (std::isnan(low) || std::isnan(high)) return {0, -1};
  std::int32_t first = FirstAtOrAfter(count, timeAt, low);
  std::int32_t last = FirstAtOrAfter(count, timeAt, high);
  while (last + 1 < count && timeAt(last) == high && timeAt(last + 1) == high) ++last;
  if (strict) {
    if (last < count && high < timeAt(last)) --last;
  } else if (first > 0 && first < count && low < timeAt(first)) {
    --first;
  }
  if (last >= count) last = count - 1;
  return {first, last};
}

}  // namespace VelmorPexton::Corvane::Data::Business::ScanTimeWindow
