// Traces written straight into a caller's arrays: the same scans, filter tests and values as
// the batch generator gives them, without an object per scan. What a trace's filter selects
// is worked out once per filter and kept, so that asking again costs only the walk.
#include <algorithm>
#include <unordered_map>

#include "data/chromatograms/ScanTimeWindow.h"
#include "data/chromatograms/TraceType.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "devices/access/chromatograms/ChromatogramDelivery.h"
#include "devices/access/chromatograms/MsChromatogramSettingsConverter.h"
#include "devices/access/chromatograms/ScanPointReader.h"
#include "devices/adapters/WrappedScanEvents.h"
#include "devices/ms/MassSpecDevice.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

namespace DB = Data::Business;
namespace DI = Data::Interfaces;

namespace {

// Selections kept per device; the oldest goes first.
constexpr std::size_t kMostSelections = 8;

}  // namespace

const MassSpecDevice::ScanEvent* MassSpecDevice::FixedScanEvent(const ScanIndex& record) const noexcept {
  if (record.ScanTypeRawIndex() == -1) return nullptr;
  const std::int32_t segment = record.ScanSegment();
  if (segment < 0 || segment >= NumScanEventSegments()) return nullptr;
  const auto& events = scanEventSegments_[static_cast<std::size_t>(segment)];
  const std::int32_t number = record.ScanTypeIndex();
  if (number < 0 || static_cast<std::size_t>(number) >= events.size()) return nullptr;
  const ScanEvent* event = events[static_cast<std::size_t>(number)].get();
  if (event == nullptr || event->IsCustom() || event->ScanEventInfo().DependentData == 1) return nullptr;
  return event;
}

std::shared_ptr<const std::vector<std::uint8_t>> MassSpecDevice::TraceSelection(
    const DI::IChromatogramSettingsEx& settings, bool accuratePrecursors) {
  const auto& names = settings.CompoundNames();
  const std::int32_t precision = runHeaderStruct_.FilterMassPrecision;
  // Names and a filter text never give the same key.
  std::string key;
  key.push_back(accuratePrecursors ? 'A' : 'a');
  key.append(std::to_string(precision));
  if (!names.empty()) {
    key.push_back('N');
    for (const auto& name : names) {
      key.append(std::to_string(name.size()));
      key.push_back(':');
      key.append(name);
    }
  } else {
    key.push_back('F');
    key.append(settings.Filter());
  }
  const auto& scans = MsScanList();
  {
    const std::lock_guard lock(traceSelectionsMutex_);
    for (const auto& [known, selected] : traceSelections_) {
      if (known == key && selected->size() == scans.size()) return selected;
    }
  }

  // The selection the converter would give the trace's request.
  std::shared_ptr<DB::ScanFilterHelper> filter;
  if (names.empty()) {
    auto scanFilter = Readers::MsChromatogramSettingsConverter::GetFilterFromString(settings.Filter());
    if (!scanFilter) return nullptr;
    scanFilter->SetMassPrecision(precision);
    filter = std::make_shared<DB::ScanFilterHelper>(scanFilter, accuratePrecursors, scanFilter->MassPrecision());
    filter->InitializeAvailableEvents(WrappedScanEvents(*this));
  }
  // A scan's outcome is its event's, so each event is tested once. The events tested are
  // held, so that no address is taken by another event meanwhile.
  struct Known {
    std::shared_ptr<ScanEvent> event;
    bool passed = false;
  };
  constexpr std::size_t kMostKnown = 4096;
  std::unordered_map<const ScanEvent*, Known> known;
  const ScanEvent* lastEvent = nullptr;
  bool lastPassed = false;
  const auto remembered = [&](const ScanEvent* event, bool& passed) {
    if (event == lastEvent) {
      passed = lastPassed;
      return true;
    }
    const auto at = known.find(event);
    if (at == known.end()) return false;
    passed = lastPassed = at->second.passed;
    lastEvent = event;
    return true;
  };
  const auto passes = [&](const ScanIndex& record) {
    bool passed = false;
    if (const ScanEvent* fixed = FixedScanEvent(record); fixed != nullptr && remembered(fixed, passed)) return passed;
    auto event = GetScanEventWithValidScanNumber(record);
    if (remembered(event.get(), passed)) return passed;
    const DB::ScanEventHelper helper(event, event ? event->ScanTypeLocation() : -1);
    passed =
        helper.ScanEvent() && (filter ? helper.TestScanAgainstFilter(*filter) : helper.TestScanAgainstNames(names));
    if (known.size() < kMostKnown) {
      const ScanEvent* at = event.get();
      known.emplace(at, Known{std::move(event), passed});
      lastEvent = at;
      lastPassed = passed;
    }
    return passed;
  };
  auto selected = std::make_shared<std::vector<std::uint8_t>>(scans.size());
  try {
    // Consecutive scans of one segment event share its outcome.
    std::int32_t sameEvent = -1;
    bool samePassed = false;
    for (std::size_t i = 0; i < scans.size(); ++i) {
      const auto& stored = scans[i].ScanIndexStructInfo();
      bool passed = samePassed;
      if (stored.ScanTypeIndex == -1 || stored.ScanTypeIndex != sameEvent) {
        passed = passes(scans[i]);
        sameEvent = FixedScanEvent(scans[i]) != nullptr ? stored.ScanTypeIndex : -1;
        samePassed = passed;
      }
      (*selected)[i] = passed ? 1 : 0;
    }
  } catch (const std::exception&) {
    return nullptr;
  }
  const std::lock_guard lock(traceSelectionsMutex_);
  const auto same = std::find_if(traceSelections_.begin(), traceSelections_.end(),
                                 [&](const auto& entry) { return entry.first == key; });
  if (same != traceSelections_.end()) traceSelections_.erase(same);
  if (traceSelections_.size() >= kMostSelections) traceSelections_.erase(traceSelections_.begin());
  traceSelections_.emplace_back(std::move(key), selected);
  return selected;
}

std::optional<MassSpecDevice::TraceFrame> MassSpecDevice::TraceFrameOf(const DI::IChromatogramSettingsEx& settings,
                                                                       const DB::Range& timeRange,
                                                                       bool accuratePrecursors) {
  const auto identity = GetInstrumentId();
  accuratePrecursors = accuratePrecursors || (identity && identity->IsZqtSorvelFile());
  TraceFrame frame;
  frame.selected = TraceSelection(settings, accuratePrecursors);
  if (!frame.selected) return std::nullopt;
  // The request's time range: the trace's own where it has one, else the call's.
  DB::Range rt = timeRange;
  if (const auto own = settings.RtRange(); own && own->High() > own->Low()) rt = DB::Range(*own);
  const auto& scans = MsScanList();
  const auto count = static_cast<std::int32_t>(std::min(scans.size(), frame.selected->size()));
  std::tie(frame.first, frame.last) = DB::ScanTimeWindow::IndexRange(
      count, [&scans](std::int32_t i) { return scans[static_cast<std::size_t>(i)].RetentionTime(); }, rt.Low(),
      rt.High(), false);
  frame.last = std::min(frame.last, count - 1);
  return frame;
}

std::optional<std::int64_t> MassSpecDevice::WriteIndexTrace(
    const std::shared_ptr<DI::IChromatogramSettingsEx>& settings, const DB::Range& timeRange, bool accuratePrecursors,
    double delay, double* times, double* intensities, std::int64_t capacity) {
  if (!settings || (capacity > 0 && (times == nullptr || intensities == nullptr))) return std::nullopt;
  // The request the converter makes of the trace: a TIC for every trace type it has no other
  // request for, an instrument base peak for a base-peak trace without mass ranges.
  bool tic = false;
  switch (settings->Trace()) {
    case DB::TraceType::MassRange:
    case DB::TraceType::Fragment:
    case DB::TraceType::Custom:
    case DB::TraceType::PrecursorMass:
      return std::nullopt;
    case DB::TraceType::BasePeak:
      if (!settings->MassRanges().empty()) return std::nullopt;
      break;
    default:
      tic = true;
      break;
  }
  try {
    const auto frame = TraceFrameOf(*settings, timeRange, accuratePrecursors);
    if (!frame) return std::nullopt;
    // Locals throughout: a store into the caller's arrays could otherwise be taken to move the
    // list, and the walk would read it again for every scan.
    const ScanIndex* records = MsScanList().data();
    const std::uint8_t* selected = frame->selected->data();
    const std::int32_t first = frame->first, last = frame->last;
    std::int64_t points = 0;
    const auto walk = [&](auto value) {
      for (std::int32_t i = first; i <= last; ++i) {
        if (selected[i] == 0) continue;
        if (points < capacity) {
          const auto& stored = records[i].ScanIndexStructInfo();
          times[points] = delay != 0.0 ? stored.StartTime + delay : stored.StartTime;
          intensities[points] = value(stored);
        }
        ++points;
      }
    };
    if (tic) {
      walk([](const auto& stored) { return stored.TIC; });
    } else {
      walk([](const auto& stored) { return stored.BasePeakIntensity; });
    }
    return points;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::int64_t> MassSpecDevice::WriteMassRangeTrace(
    const std::shared_ptr<DI::IChromatogramSettingsEx>& settings, const DB::Range& timeRange, bool accuratePrecursors,
    bool includeReferencePeaks, double delay, double* times, double* intensities, std::int64_t capacity) {
  if (!settings || settings->Trace() != DB::TraceType::MassRange) return std::nullopt;
  if (capacity > 0 && (times == nullptr || intensities == nullptr)) return std::nullopt;
  try {
    // The ranges of the trace's requests, as the converter widens them (no tolerance here).
    const auto massRanges = settings->MassRanges();
    std::vector<DB::Range> ranges;
    ranges.reserve(massRanges.size());
    for (std::size_t i = 0; i < massRanges.size(); ++i) {
      ranges.push_back(Readers::MsChromatogramSettingsConverter::CalculateMassRange(nullptr, massRanges, i));
    }
    const auto frame = TraceFrameOf(*settings, timeRange, accuratePrecursors);
    if (!frame) return std::nullopt;
    const auto& scans = MsScanList();
    const std::uint8_t* selected = frame->selected->data();
    Readers::ScanPointReader reader(*this, includeReferencePeaks);
    std::int64_t points = 0;
    for (std::int32_t i = frame->first; i <= frame->last; ++i) {
      if (selected[i] == 0) continue;
      if (points < capacity) {
        const ScanIndex& record = scans[static_cast<std::size_t>(i)];
        const double start = record.ScanIndexStructInfo().StartTime;
        times[points] = delay != 0.0 ? start + delay : start;
        intensities[points] = reader.Read(record) ? reader.Value(ranges) : 0.0;
      }
      ++points;
    }
    return points;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
