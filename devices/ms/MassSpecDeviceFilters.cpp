// The device's list of distinct scan filters: one candidate filter per distinct event of the
// scans asked for, sorted, and neighbours that describe the same scans merged.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/core/IExecute.h"
#include "data/core/ParallelSmallTasks.h"
#include "devices/ms/ComparerOrderedSet.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/records/InstrumentId.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/filters/FilterComparison.h"
#include "scans/filters/FilterSorter.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

namespace {

using StructWrappers::Scan::FilterComparison;
using StructWrappers::Scan::FilterScanEvent;
using StructWrappers::Scan::FilterSorter;
using StructWrappers::Scan::LegacyFilterSorter;
using StructWrappers::Scan::ScanEvent;
using StructWrappers::Scan::ScanEventEditor;
using FilterPtr = std::shared_ptr<FilterScanEvent>;
using Mode = Data::Interfaces::FilterPrecisionMode;

// GetFilters gathers candidates, sorts them and then merges neighbours in place; the merge depends
// on that order. Candidates come straight from the segment events when the full range is asked for
// and there are no trailer events, otherwise from a walk over the scans that picks their distinct
// events. Converting those in parallel also marks precursor masses in a table of bins, which
// decides how the candidates are sorted. GetAutoFilters runs this over all scans and turns the
// result into texts. The bins are 0.1 wide, so 40000 of them cover masses below 4000.
constexpr std::int32_t kBinCount = 40000;
constexpr std::size_t kConvertRange = 200;

// A filter over an editable copy of `event`: it never shares arrays with the device's events.
// Its precision and resolution are the event's.
FilterPtr FilterFromEvent(const ScanEvent& event) {
  auto editor = std::make_shared<ScanEventEditor>(event);
  event.CopyArrays(*editor);
  return std::make_shared<FilterScanEvent>(ScanEvent::MirevoView(std::shared_ptr<const ScanEvent>(editor)), true);
}

// Only the value 1 counts as dependent. GetFilters does not make a filter from such a segment
// event; it takes the scan's trailer event instead.
bool IsDependent(const ScanEvent& event) { return event.ScanEventInfo().DependentData == 1; }

// The scan event chosen for a scan and the filter made from it.
struct EventConvert {
  std::shared_ptr<ScanEvent> TheEvent;
  // Null until the conversion step fills it in, after all scans have been walked.
  FilterPtr TheFilter;
};

// Converts one filter to its text.
class FilterConvert : public Data::IExecute {
 public:
  explicit FilterConvert(FilterPtr filter) : originalFilter_(std::move(filter)) {}
  // Each job writes just its own text, so jobs can run side by side without a lock. The text is
  // empty until the job has run.
  void Execute() override { ConvertedFilter = originalFilter_->ToString(); }
  std::string ConvertedFilter;

 private:
  FilterPtr originalFilter_;
};

// Orders filters by CompareSmart.
struct SmartFilterComparer {
  bool UsePrecursorTolerance;
  double ToleranceFactor;
  std::int32_t Compare(const FilterScanEvent& a, const FilterScanEvent& b) const {
    return FilterComparison::CompareSmart(a, b, UsePrecursorTolerance, ToleranceFactor);
  }
};

// The expansion bits, shifted down by 4, give a step e. Steps 1 to 10 add a tenth each, so 5 gives
// 1.5 and 10 gives 2.0; 11, 12 and 13 jump to 3, 4 and 5. Step 0 and values above 13 leave the
// tolerance unscaled.
double ToleranceFactorOf(std::int32_t options) noexcept {
  const std::int32_t e = (options & static_cast<std::int32_t>(Mode::ScanRangeMatchExpansionMask)) >> 4;
  if (e >= 1 && e <= 10) return 1.0 + e / 10.0;
  if (e == 11) return 3.0;
  if (e == 12) return 4.0;
  if (e == 13) return 5.0;
  return 1.0;
}

}  // namespace

// Accurate precursors get a resolution derived from the number of mass decimals, others a fixed
// 0.4. The filter is changed in place, so it must be a copy of the caller's own, as
// FilterFromEvent makes.
void MassSpecDevice::SetPrecursorIonTolerance(FilterScanEvent& filter, bool accuratePrecursors,
                                              std::int32_t precision) noexcept {
  if (accuratePrecursors) {
    filter.SetFilterMassResolutionByMassPrecision(precision);
  } else {
    filter.SetFilterMassResolution(0.4);
  }
}

std::vector<FilterPtr> MassSpecDevice::GetFilters(std::int32_t firstScan, std::int32_t lastScan, Mode options,
                                                  std::int32_t precision) {
  const auto bits = static_cast<std::int32_t>(options);
  const bool extendedMatch = (bits & static_cast<std::int32_t>(Mode::ExtendedDataDependentMatch)) != 0;
  const bool midPoint = (bits & static_cast<std::int32_t>(Mode::FindPrecursorMidPoint)) != 0;
  const double toleranceFactor = ToleranceFactorOf(bits);
  const std::int32_t precisionMode = bits & static_cast<std::int32_t>(Mode::SpecifiedPrecisionMask);
  const auto header = GetRunHeader();
  // The caller's precision counts only in Specified mode; in other modes it is ignored in favour
  // of the run header's.
  const std::int32_t filterMassPrecision =
      precisionMode == static_cast<std::int32_t>(Mode::Specified) ? precision : header->FilterMassPrecision();
  const auto identity = GetInstrumentId();
  // Any mode other than Auto asks for accurate precursors. In Auto mode the instrument identity
  // decides, and a missing identity means no.
  const bool accuratePrecursors =
      (identity && identity->IsZqtSorvelFile()) || precisionMode != static_cast<std::int32_t>(Mode::Auto);

  const std::int32_t first = runHeaderStruct_.FirstSpectrum;
  const std::int32_t last = runHeaderStruct_.LastSpectrum;
  // -1 leaves an end open. This is resolved before the test for zero, so open ends on a run whose
  // header holds 0 and 0 also return an empty list.
  if (firstScan == -1) firstScan = first;
  if (lastScan == -1) lastScan = last;
  if (firstScan == 0 && lastScan == 0) return {};

  const bool fullRange = firstScan == first && lastScan == last;
  const std::int32_t numEvents = NumScanEvents();
  const std::int32_t numSegments = NumScanEventSegments();
  const auto trailer = TrailerScanEvents();
  const std::int32_t trailerCount = trailer ? trailer->ScanIndexCount() : 0;
  const std::int32_t uniqueCount = trailer ? trailer->UniqueEventsCount() : 0;

  std::vector<FilterPtr> candidates;
  bool groupingWanted = false;
  // With no trailer events the segment events describe the whole run, so no scan has to be read.
  // Custom and dependent events are left out. These filters keep the event's own resolution, as
  // SetPrecursorIonTolerance is not called for them.
  if (fullRange && trailerCount == 0 && numEvents > 0) {
    for (const auto& segment : scanEventSegments_) {
      for (const auto& event : segment) {
        if (!event->IsCustom() && !IsDependent(*event)) candidates.push_back(FilterFromEvent(*event));
      }
    }
  } else {
    // Raw events: one per distinct segment event and one per distinct unique trailer event.
    std::vector<std::vector<bool>> seen;
    // One flag per segment event, in the same shape as the segments, so that an event used by
    // thousands of scans becomes one candidate.
    for (const auto& segment : scanEventSegments_) seen.emplace_back(segment.size(), false);
    // A negative count is raised to 0, since it would turn into a huge size when converted.
    std::vector<bool> usedUnique(static_cast<std::size_t>(std::max(uniqueCount, 0)), false);
    const auto uniqueOf = [&](std::int32_t trailerOffset) {
      const auto& table = trailer->IndexToUniqueScanEvents();
      if (trailerOffset < 0 || static_cast<std::size_t>(trailerOffset) >= table.size()) return -1;
      return table[static_cast<std::size_t>(trailerOffset)];
    };
    std::vector<EventConvert> raw;
    for (std::int32_t scan = firstScan; scan <= lastScan; ++scan) {
      const auto record = GetMsScanIndex(scan);
      std::shared_ptr<ScanEvent> chosen;
      // A raw index of -1 means the scan refers to no segment event, so its event has to come from
      // the trailer.
      if (record->ScanTypeRawIndex() == -1) {
        if (uniqueCount < 1) {
          // Without unique events there is nothing to tell repeats by: each such scan adds a
          // candidate, and the merge at the end removes the equal ones.
          chosen = GetScanEventWithValidScanNumber(*record);
        } else {
          const std::int32_t u = uniqueOf(record->TrailerOffset());
          if (u < 0) continue;
          // A table entry past the unique events names no event: that fails, it is not skipped.
          if (u >= uniqueCount) {
            throw Data::IndexOutOfRangeException(
                fmt::format("The trailer position {0} has no scan event.", record->TrailerOffset()));
          }
          // The first scan that refers to a unique event adds it; later ones are skipped before
          // any conversion is paid for.
          if (usedUnique[static_cast<std::size_t>(u)]) continue;
          usedUnique[static_cast<std::size_t>(u)] = true;
          chosen = trailer->UniqueEvents()[static_cast<std::size_t>(u)];
        }
      } else {
        const std::int32_t segment = record->ScanSegment();
        const std::int32_t number = record->ScanTypeIndex();
        const auto& events = GetScanEvents(segment);
        if (number < 0 || static_cast<std::size_t>(number) >= events.size()) {
          throw Data::IndexOutOfRangeException(
              fmt::format("Event {0} is out of range. Segment {1} has {2} events.", number, segment, events.size()));
        }
        const auto& segmentEvent = events[static_cast<std::size_t>(number)];
        chosen = segmentEvent;
        // A custom or dependent segment event does not describe the scan itself, so the trailer's
        // event replaces it. Here a missing trailer entry is an error, while the branch above
        // skips a scan without one.
        if (segmentEvent->IsCustom() || IsDependent(*segmentEvent)) {
          const std::int32_t u = trailer ? uniqueOf(record->TrailerOffset()) : -1;
          if (u < 0 || u >= uniqueCount) {
            throw Data::IndexOutOfRangeException(
                fmt::format("The trailer position {0} has no scan event.", record->TrailerOffset()));
          }
          chosen = trailer->UniqueEvents()[static_cast<std::size_t>(u)];
        }
        if (numSegments > 0 && !segmentEvent->IsCustom() && !chosen->IsCustom() && !IsDependent(*chosen) &&
            segment < numEvents && segment < numSegments) {
          auto& flags = seen[static_cast<std::size_t>(segment)];
          if (static_cast<std::size_t>(number) < flags.size()) {
            // Say scans 10 and 14 both use event 2 of segment 0: scan 10 sets the flag and is
            // kept, scan 14 stops here.
            if (flags[static_cast<std::size_t>(number)]) continue;
            flags[static_cast<std::size_t>(number)] = true;
          }
        }
      }
      raw.push_back(EventConvert{std::move(chosen), nullptr});
    }

    const auto convert = [&](EventConvert& item) {
      item.TheFilter = FilterFromEvent(*item.TheEvent);
      SetPrecursorIonTolerance(*item.TheFilter, accuratePrecursors, filterMassPrecision);
    };
    // Fewer than two events cannot need grouping, so the bin table and the threads are spared.
    if (raw.size() < 2) {
      for (auto& item : raw) {
        convert(item);
        candidates.push_back(item.TheFilter);
      }
    } else {
      std::vector<std::atomic<bool>> bins(kBinCount);
      std::atomic<bool> binsUsable{true};
      std::mutex rangesLock;
      std::vector<std::pair<double, double>> ranges;
      tbb::parallel_for(
          tbb::blocked_range<std::size_t>(0, raw.size(), kConvertRange),
          [&](const tbb::blocked_range<std::size_t>& r) {
            // Low and high start the wrong way round, so the first mass found replaces both.
            double low = std::numeric_limits<double>::max();
            double high = std::numeric_limits<double>::lowest();
            bool any = false;
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
              // Each index belongs to exactly one range, so the items can be written without a
              // lock.
              convert(raw[i]);
              const auto& filter = *raw[i].TheFilter;
              // Only events of order 2 or higher that have a reaction carry a precursor mass to
              // bin. The others are converted but have no say in the grouping.
              if (static_cast<std::int32_t>(filter.MsOrder()) < 2 || filter.Reactions().empty()) continue;
              const double p = filter.Reactions()[0].PrecursorMass();
              const double scaled = p * 10.0;
              // The bin is (int)(p * 10), truncated toward zero: a precursor above -0.1 and
              // below 0 falls into bin 0 as well.
              if (scaled > -1.0 && scaled < kBinCount) {
                bins[static_cast<std::size_t>(scaled)].store(true, std::memory_order_relaxed);
              } else {
                // One mass outside the table makes the bins unusable for the whole call. Relaxed
                // stores are enough, because the flags are read only after parallel_for has
                // returned.
                binsUsable.store(false, std::memory_order_relaxed);
              }
              low = std::min(low, p);
              high = std::max(high, p);
              any = true;
            }
            if (any) {
              const std::lock_guard<std::mutex> hold(rangesLock);
              ranges.emplace_back(low, high);
            }
          },
          tbb::simple_partitioner());
      // The candidates are taken in scan order, whichever thread converted them.
      for (const auto& item : raw) candidates.push_back(item.TheFilter);
      if (!ranges.empty()) {
        double low = ranges.front().first;
        double high = ranges.front().second;
        for (const auto& [l, h] : ranges) {
          low = std::min(low, l);
          high = std::max(high, h);
        }
        // Precursors within 0.2 of each other never ask for grouping. Beyond that, unusable bins
        // ask for it at once, since the gaps between masses cannot be checked.
        if (high - low > 0.2) {
          if (!binsUsable.load()) {
            groupingWanted = true;
          } else {
            // Both ends lie inside the table here, since every mass was binned.
            const auto from = static_cast<std::int64_t>(low * 10.0);
            const auto to = static_cast<std::int64_t>(high * 10.0);
            std::int32_t run = 0;
            for (std::int64_t b = std::max<std::int64_t>(from, 0); b <= to && b < kBinCount && !groupingWanted; ++b) {
              // Three filled bins in a row mean precursors so close that they form a chain. Masses
              // 500.12, 500.23 and 500.34 fill bins 5001, 5002 and 5003 and ask for grouping;
              // without 500.23 the empty bin 5002 sets the run back to 0.
              run = bins[static_cast<std::size_t>(b)].load() ? run + 1 : 0;
              if (run >= 3) groupingWanted = true;
            }
          }
        }
      }
    }
  }

  // During acquisition the segment events are added too, so that events no scan has used yet are
  // listed. Repeats of candidates already gathered are left to the merge.
  if (InAcquisition() && numEvents > 0) {
    for (const auto& segment : scanEventSegments_) {
      for (const auto& event : segment) {
        if (!event->IsCustom() && !IsDependent(*event)) candidates.push_back(FilterFromEvent(*event));
      }
    }
  }
  // The merge reads the first candidate without a check, so an empty list must leave here.
  if (candidates.empty()) return {};

  const auto count = static_cast<std::int64_t>(candidates.size());
  const bool grouped = groupingWanted && header->FileRevision() >= 57;
  if (grouped) {
    FilterSorter::Qsort(candidates);
    std::int64_t start = 0;
    while (start < count) {
      std::int64_t end = start + 1;
      // Each candidate is compared with the first of its run, not with its neighbour, so a run
      // cannot drift away through many small steps of mass.
      while (end < count && FilterComparison::SameFirstParentMass(*candidates[static_cast<std::size_t>(start)],
                                                                  *candidates[static_cast<std::size_t>(end)])) {
        ++end;
      }
      // The upper bound is inclusive: a run from 3 up to but not including 6 sorts places 3 to 5.
      // A single candidate needs no sorting.
      if (end - start >= 2) LegacyFilterSorter::QsortSlice(candidates, start, end - 1);
      start = end;
    }
  } else {
    LegacyFilterSorter::QsortSlice(candidates, 0, count - 1);
  }

  // Merging of neighbours.
  const bool smart = extendedMatch || midPoint;
  const SmartFilterComparer smartComparer{extendedMatch, toleranceFactor};
  const bool midPointMode = grouped && midPoint;
  // The group treats two filters as the same when this comparison gives 0: within the scaled
  // tolerance in smart mode, by CompareTo otherwise.
  ComparerOrderedSet<FilterPtr> group([smart, smartComparer](const FilterPtr& a, const FilterPtr& b) {
    return smart ? smartComparer.Compare(*a, *b) : FilterComparison::CompareTo(*a, *b);
  });
  // head is the filter that parent masses are compared with, previous the last duplicate dropped,
  // and group holds the distinct filters found since its last reset.
  FilterPtr head = candidates[0];
  FilterPtr previous = candidates[0];
  group.Reset(head);
  bool headIdentical = true;
  std::int64_t duplicates = 0;
  // Each pass of the loop raises exactly one of removed, kept and skipped, so after candidate i
  // they add up to i.
  std::int64_t removed = 0;
  std::int64_t kept = 0;
  std::int64_t skipped = 0;
  // kept + skipped is the place of the last filter retained. It never passes i, so the list can be
  // packed in place without overwriting a candidate still to be read.
  const auto place = [&](const FilterPtr& filter) { candidates[static_cast<std::size_t>(kept + skipped)] = filter; };
  for (std::int64_t i = 1; i < count; ++i) {
    const FilterPtr x = candidates[static_cast<std::size_t>(i)];
    if (FilterComparison::SameParentMass(*head, *x)) {
      // Within one parent mass, a filter equal to any in the group is dropped, not just one equal
      // to its neighbour. The first in sort order stays.
      if (!group.Contains(x)) {
        group.Add(x);
        headIdentical = false;
        ++kept;
        place(x);
      } else {
        ++removed;
        ++duplicates;
        previous = x;
      }
      continue;
    }
    // The head has only had duplicates so far, and x no longer shares its parent mass. If x still
    // matches the last duplicate, that one lies between them and takes the head's place, and x is
    // dropped. Suppose masses 0.3 apart match and 0.6 apart do not: of 500.0, 500.3 and 500.6 only
    // 500.3 is left.
    if (midPointMode && duplicates > 0 && headIdentical) {
      headIdentical = false;
      if (FilterComparison::CompareSmart(*previous, *x, extendedMatch, toleranceFactor) == 0) {
        ++removed;
        place(previous);
        group.Reset(previous);
        headIdentical = true;
        duplicates = 0;
        previous = x;
        continue;
      }
    }
    group.Reset(head);
    headIdentical = true;
    duplicates = 0;
    if (FilterComparison::CompareTo(*head, *x) == 0) {
      ++removed;
    } else if (removed > 0) {
      // Once something has been removed the places have shifted, so x must be moved down. Before
      // that it already stands where it belongs and is only counted.
      ++kept;
      place(x);
    } else {
      ++skipped;
    }
    head = x;
    group.Reset(x);
  }
  // Of 5 candidates with 2 removed, kept + skipped is 2 and the length 3. What lies behind that is
  // leftover from the packing and is cut off.
  const std::int64_t length = removed > 0 ? kept + skipped + 1 : count;
  candidates.resize(static_cast<std::size_t>(length));
  return candidates;
}

// One filter per unique trailer event in the table's order, neither sorted nor merged as
// GetFilters does. Without a trailer table the list is empty.
std::vector<FilterPtr> MassSpecDevice::GetUniqueEvents() {
  const auto table = TrailerScanEventsIfAny();
  std::vector<FilterPtr> filters;
  if (!table) return filters;
  filters.reserve(table->UniqueEvents().size());
  for (const auto& event : table->UniqueEvents()) filters.push_back(FilterFromEvent(*event));
  return filters;
}

std::vector<std::string> MassSpecDevice::GetAutoFilters() {
  // In Auto mode the run header's precision applies, so the 2 passed here has no effect.
  const auto filters = GetFilters(-1, -1, Mode::Auto, 2);
  std::vector<std::shared_ptr<FilterConvert>> jobs;
  jobs.reserve(filters.size());
  for (const auto& filter : filters) jobs.push_back(std::make_shared<FilterConvert>(filter));
  Data::ParallelSmallTasks runner;
  runner.SetMaxWorkers(Data::ParallelSmallTasks::DefaultMaxWorkers);
  // The texts are collected right after this call, so it must not return before the jobs have
  // finished.
  runner.RunInParallel(jobs);
  std::vector<std::string> texts;
  texts.reserve(jobs.size());
  // Reading the jobs in the order they were made keeps the sorted order of the filters, whichever
  // worker finished first. Each text is moved out, so a job can be read only once.
  for (const auto& job : jobs) texts.push_back(std::move(job->ConvertedFilter));
  return texts;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
