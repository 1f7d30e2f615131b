#pragma once
// The in-place, unstable quicksort the distinct-filter list is built with. Its comparisons
// have a tolerance, so the order (and which neighbours later merge) depends on this exact
// algorithm: explicit stacks, median of three, a partition that tracks the pivot, and a
// maximum-selection sort for eight elements or fewer. Every index stays inside the slice,
// whatever the comparer answers.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "scans/filters/FilterComparison.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class FilterSorter {
 public:
  FilterSorter() = delete;

  // Sorts lo..hi of `items` with `compare(a, b)` (negative, 0, positive).
  template <typename T, typename Compare>
  static void QsortSlice(std::vector<T>& items, std::int64_t lo, std::int64_t hi, Compare compare);

  // By CompareExact.
  static void Qsort(std::vector<std::shared_ptr<FilterScanEvent>>& filters) {
    QsortSlice(filters, 0, static_cast<std::int64_t>(filters.size()) - 1,
               [](const auto& a, const auto& b) { return FilterComparison::CompareExact(*a, *b); });
  }

 private:
  template <typename T, typename Compare>
  static void ShortSort(std::vector<T>& items, std::int64_t lo, std::int64_t hi, Compare& compare) {
    while (hi > lo) {
      std::int64_t max = lo;
      for (std::int64_t p = lo + 1; p <= hi; ++p) {
        if (compare(items[static_cast<std::size_t>(p)], items[static_cast<std::size_t>(max)]) > 0) max = p;
      }
      std::swap(items[static_cast<std::size_t>(max)], items[static_cast<std::size_t>(hi)]);
      --hi;
    }
  }
};

// The same sort by CompareTo, for files written before the grouped listing.
class LegacyFilterSorter {
 public:
  LegacyFilterSorter() = delete;
  static void Qsort(std::vector<std::shared_ptr<FilterScanEvent>>& filters) {
    QsortSlice(filters, 0, static_cast<std::int64_t>(filters.size()) - 1);
  }
  static void QsortSlice(std::vector<std::shared_ptr<FilterScanEvent>>& filters, std::int64_t lo, std::int64_t hi) {
    FilterSorter::QsortSlice(filters, lo, hi,
                             [](const auto& a, const auto& b) { return FilterComparison::CompareTo(*a, *b); });
  }
};

template <typename T, typename Compare>
void FilterSorter::QsortSlice(std::vector<T>& items, std::int64_t lo, std::int64_t hi, Compare compare) {
  const auto size = static_cast<std::int64_t>(items.size());
  if (lo < 0 || hi >= size || hi - lo < 1) return;
  constexpr int kStack = 64;
  std::int64_t lower[kStack];
  std::int64_t upper[kStack];
  int depth = 0;
  const auto at = [&](std::int64_t i) -> T& { return items[static_cast<std::size_t>(i)]; };
  const auto swap = [&](std::int64_t i, std::int64_t j) { std::swap(at(i), at(j)); };
  for (;;) {
    const std::int64_t n = hi - lo + 1;
    if (n <= 8) {
      ShortSort(items, lo, hi, compare);
    } else {
      std::int64_t mid = lo + n / 2;
      if (compare(at(lo), at(mid)) > 0) swap(lo, mid);
      if (compare(at(lo), at(hi)) > 0) swap(lo, hi);
      if (compare(at(mid), at(hi)) > 0) swap(mid, hi);
      std::int64_t left = lo;
      std::int64_t right = hi;
      for (;;) {
        if (mid > left) {
          do ++left;
          while (left < mid && compare(at(left), at(mid)) <= 0);
        }
        if (mid <= left) {
          do ++left;
          while (left <= hi && compare(at(left), at(mid)) <= 0);
        }
        do --right;
        while (right > mid && compare(at(right), at(mid)) > 0);
        if (right < left) break;
        swap(left, right);
        if (mid == right) mid = left;
      }
      ++right;
      if (mid < right) {
        do --right;
        while (right > mid && compare(at(right), at(mid)) == 0);
      }
      if (mid >= right) {
        do --right;
        while (right > lo && compare(at(right), at(mid)) == 0);
      }
      // Defer the larger part, sort the smaller one now.
      if (right - lo >= hi - left) {
        if (lo < right) {
          if (depth >= kStack) throw Data::IndexOutOfRangeException();
          lower[depth] = lo;
          upper[depth] = right;
          ++depth;
        }
        if (left < hi) {
          lo = left;
          continue;
        }
      } else {
        if (left < hi) {
          if (depth >= kStack) throw Data::IndexOutOfRangeException();
          lower[depth] = left;
          upper[depth] = hi;
          ++depth;
        }
        if (lo < right) {
          hi = right;
          continue;
        }
      }
    }
    if (--depth < 0) return;
    lo = lower[depth];
    hi = upper[depth];
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
