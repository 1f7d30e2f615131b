// The device's compound names (the names of its scan events) and the filter texts of each
// compound.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/ms/MassSpecDevice.h"
#include "platform/Culture.h"
#include "platform/WhiteSpace.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/filters/FilterStringParser.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

namespace {

using StructWrappers::Scan::FilterScanEvent;
using StructWrappers::Scan::FilterStringParser;
using StructWrappers::Scan::ScanEvent;
using StructWrappers::Scan::ScanEventEditor;

// Compound names and filter texts are gathered in two ways. When the device has scan event
// segments, their events are walked. Only without segments are the scans walked one by one, which
// costs far more, so GetScanFiltersFromCompoundNames spreads that walk over threads. This is the
// largest number of scans one task takes there. With the simple partitioner a range is halved
// until it is no longer than this: 120 scans become 60 and 60, then four tasks of 30.
constexpr std::size_t kCompoundScanRange = 50;

// Ordinal equality without regard to case (invariant upper-casing).
bool SameCompound(const std::string& a, const std::string& b) {
  // The shortcut can only answer yes. Names of different byte length, or with a mismatch outside
  // ASCII, still go through the full upper-casing below.
  if (a.size() == b.size() && Platform::EqualsIgnoreAsciiCase(a, b)) return true;
  return Platform::Culture::ToUpperInvariant(a) == Platform::Culture::ToUpperInvariant(b);
}

// The auto-filter text of `event` with `precision` mass decimals, made from a filter over a
// copy of the event so that the device's event is never touched.
std::string FilterTextOf(const ScanEvent& event, std::int32_t precision) {
  auto editor = std::make_shared<ScanEventEditor>(event);
  event.CopyArrays(*editor);
  const FilterScanEvent filter(ScanEvent::MirevoView(std::shared_ptr<const ScanEvent>(editor)), true);
  const StructWrappers::Scan::IMirevoScanEvent& view = filter;
  return view.ToAutoFilterString(filter, precision);
}

// Adds the event's name when it is not blank, not yet in the set and the event passes the filter.
void AddCompoundName(MassSpecDevice::TextSet& set, const Data::Business::ScanFilterHelper& filterHelper,
                     const std::shared_ptr<ScanEvent>& event) {
  if (!event) return;
  std::string name = event->Name();
  // The cheap tests come first, so a name already in the set costs no filter test. A name whose
  // event failed is not remembered: a later event of the same name is tested again and can still
  // add it.
  if (Platform::IsBlank(name) || set.contains(name)) return;
  if (Data::Business::ScanEventHelper(event, -1).TestScanAgainstFilter(filterHelper)) set.insert(std::move(name));
}

}  // namespace

// Texts are ordered by the current culture, and two texts it compares as equal count as one
// element, so the first one inserted stays. The culture is asked for at each comparison, so it
// must not change while such a set is in use.
MassSpecDevice::TextSet MassSpecDevice::NewTextSet() {
  return TextSet([](const std::string& a, const std::string& b) {
    return Platform::Culture::Current().Compare(a, b) < 0;
  });
}

// Names come from the segment events if there are segments, whether or not a scan used them. A
// device with neither segments nor scan indices gives an empty set.
MassSpecDevice::TextSet MassSpecDevice::GetCompoundNames() {
  TextSet set = NewTextSet();
  if (NumScanEventSegments() > 0) {
    for (std::int32_t segment = 0; segment < NumScanEventSegments(); ++segment) {
      for (const auto& event : GetScanEvents(segment)) {
        if (event && !Platform::IsBlank(event->Name())) set.insert(event->Name());
      }
    }
  } else if (scanIndices_ && scanIndices_->Count() > 0) {
    AddNamesInScanRangeToSet(set, runHeaderStruct_.FirstSpectrum, runHeaderStruct_.LastSpectrum);
  }
  return set;
}

// Unlike GetCompoundNames this does not look at the segment events: only names met in the given
// scans are returned. The -1 that GetFilters takes for an open end has no such meaning here.
MassSpecDevice::TextSet MassSpecDevice::GetCompoundNamesForScanRange(std::int32_t firstScan, std::int32_t lastScan) {
  TextSet set = NewTextSet();
  AddNamesInScanRangeToSet(set, firstScan, lastScan);
  return set;
}

void MassSpecDevice::AddNamesInScanRangeToSet(TextSet& set, std::int32_t firstScan, std::int32_t lastScan) {
  // The counter is wider than the scan numbers, so the loop still ends when lastScan is the
  // largest 32-bit value. A lastScan below firstScan adds nothing.
  for (std::int64_t scan = firstScan; scan <= lastScan; ++scan) {
    const auto record =
        scanIndices_ ? scanIndices_->Item(GetValidIndexIntoScanIndices(static_cast<std::int32_t>(scan))) : nullptr;
    // A missing index list and a scan without a record both end here. The exception leaves the
    // caller's set with the names added so far.
    if (!record) ThrowScanNumberRangeException();
    const auto event = GetScanEventWithValidScanNumber(*record);
    if (event && !Platform::IsBlank(event->Name())) set.insert(event->Name());
  }
}

MassSpecDevice::TextSet MassSpecDevice::GetCompoundNameByScanFilter(const std::string& scanFilter) {
  FilterStringParser parser;
  // The precision has to be set before the text is parsed.
  parser.SetMassPrecision(10);
  const auto state = parser.ParseFilter(scanFilter);
  const auto filter = std::make_shared<WrappedScanFilter>(parser.ToFilterScanEvent(true));
  const Data::Business::ScanFilterHelper filterHelper(filter, false, GetRunHeader()->FilterMassPrecision());
  TextSet set = NewTextSet();
  // A text that cannot be parsed gives an empty set, just as a filter that matches nothing, so
  // callers cannot tell the two apart.
  if (state == FilterStringParser::ParseState::Bad) return set;
  if (NumScanEventSegments() > 0) {
    for (std::int32_t segment = 0; segment < NumScanEventSegments(); ++segment) {
      for (const auto& event : GetScanEvents(segment)) AddCompoundName(set, filterHelper, event);
    }
    return set;
  }
  for (std::int64_t scan = runHeaderStruct_.FirstSpectrum; scan <= runHeaderStruct_.LastSpectrum; ++scan) {
    const auto record =
        scanIndices_ ? scanIndices_->Item(GetValidIndexIntoScanIndices(static_cast<std::int32_t>(scan))) : nullptr;
    if (!record) ThrowScanNumberRangeException();
    // Many scans share a name, and AddCompoundName tests no further events of a name once one has
    // passed.
    AddCompoundName(set, filterHelper, GetScanEventWithValidScanNumber(*record));
  }
  return set;
}

std::vector<std::string> MassSpecDevice::GetScanFiltersFromCompoundName(const std::string& compoundName) {
  if (Platform::IsBlank(compoundName)) return {};
  const std::int32_t precision = GetRunHeader()->FilterMassPrecision();
  // The set removes repeats: a thousand scans of one event give one text.
  TextSet texts = NewTextSet();
  if (NumScanEventSegments() > 0) {
    for (std::int32_t segment = 0; segment < NumScanEventSegments(); ++segment) {
      for (const auto& event : GetScanEvents(segment)) {
        if (!event || !SameCompound(event->Name(), compoundName)) continue;
        std::string text = FilterTextOf(*event, precision);
        if (!Platform::IsBlank(text)) texts.insert(std::move(text));
      }
    }
  } else {
    // Without segments each scan's event is fetched and compared by name, so the cost grows with
    // the length of the run.
    for (std::int64_t scan = runHeaderStruct_.FirstSpectrum; scan <= runHeaderStruct_.LastSpectrum; ++scan) {
      const auto event = GetScanEvent(static_cast<std::int32_t>(scan));
      if (event && SameCompound(event->Name(), compoundName)) texts.insert(FilterTextOf(*event, precision));
    }
  }
  return {texts.begin(), texts.end()};
}

// Entry i of the result belongs to compoundNames[i]. A name without matching events keeps its
// place with an empty list, and a name given twice gets its list twice.
std::vector<std::vector<std::string>> MassSpecDevice::GetScanFiltersFromCompoundNames(
    const std::vector<std::string>& compoundNames) {
  const std::int32_t precision = GetRunHeader()->FilterMassPrecision();
  std::vector<TextSet> sets;
  sets.reserve(compoundNames.size());
  for (std::size_t i = 0; i < compoundNames.size(); ++i) sets.push_back(NewTextSet());

  if (NumScanEventSegments() > 0) {
    for (std::int32_t segment = 0; segment < NumScanEventSegments(); ++segment) {
      for (const auto& event : GetScanEvents(segment)) {
        if (!event) continue;
        // The loop goes on after a match, because the same name may stand in the list more than
        // once.
        for (std::size_t i = 0; i < compoundNames.size(); ++i) {
          if (!SameCompound(event->Name(), compoundNames[i])) continue;
          std::string text = FilterTextOf(*event, precision);
          if (!Platform::IsBlank(text)) sets[i].insert(std::move(text));
        }
      }
    }
  } else if (!compoundNames.empty() && runHeaderStruct_.LastSpectrum >= runHeaderStruct_.FirstSpectrum) {
    // Each range of scans collects its own texts per name; they are merged under one lock.
    std::mutex merge;
    const std::int64_t first = runHeaderStruct_.FirstSpectrum;
    // Computed in 64 bits so that the difference plus one cannot overflow. Scans 1 to 120 give a
    // count of 120 and offsets 0 to 119, to which first is added again below.
    const std::int64_t count = static_cast<std::int64_t>(runHeaderStruct_.LastSpectrum) - first + 1;
    tbb::parallel_for(
        tbb::blocked_range<std::int64_t>(0, count, kCompoundScanRange),
        [&](const tbb::blocked_range<std::int64_t>& range) {
          std::vector<std::vector<std::string>> found(compoundNames.size());
          for (std::int64_t i = range.begin(); i != range.end(); ++i) {
            // This runs on several threads at once, so GetScanEvent must stay callable
            // concurrently.
            const auto event = GetScanEvent(static_cast<std::int32_t>(first + i));
            if (!event) continue;
            for (std::size_t n = 0; n < compoundNames.size(); ++n) {
              if (SameCompound(event->Name(), compoundNames[n])) found[n].push_back(FilterTextOf(*event, precision));
            }
          }
          // The texts were made without the lock, which is held just for the insertions. As the
          // sets sort, the order in which ranges finish does not affect the order of the result.
          const std::lock_guard lock(merge);
          for (std::size_t n = 0; n < found.size(); ++n) {
            for (auto& text : found[n]) sets[n].insert(std::move(text));
          }
        },
        tbb::simple_partitioner());
  }

  std::vector<std::vector<std::string>> result;
  result.reserve(sets.size());
  for (const auto& set : sets) result.emplace_back(set.begin(), set.end());
  return result;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
