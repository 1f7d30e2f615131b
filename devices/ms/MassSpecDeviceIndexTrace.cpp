// Traces whose every value comes from the scan index, written straight into a caller's
// arrays: the same scans, filter tests and values as the batch generator gives them, without
// an object per scan.
#include <unordered_map>

#include "data/chromatograms/ScanTimeWindow.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "devices/access/chromatograms/ChromatogramDelivery.h"
#include "devices/access/chromatograms/MsChromatogramSettingsConverter.h"
#include "devices/adapters/WrappedScanEvents.h"
#include "devices/ms/MassSpecDevice.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

namespace DB = Data::Business;
namespace DI = Data::Interfaces;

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

std::optional<std::int64_t> MassSpecDevice::WriteIndexTrace(
    const std::shared_ptr<DI::IChromatogramSettingsEx>& settings, const DB::Range& timeRange, bool accuratePrecursors,
    double delay, double* times, double* intensities, std::int64_t capacity) {
  if (!settings || (capacity > 0 && (times == nullptr || intensities == nullptr))) return std::nullopt;
  // The request the device's jobs would make of this trace.
  Readers::MsChromatogramSettingsConverter converter;
  converter.SetSettings(settings);
  converter.SetTimeRange(timeRange);
  converter.SetFileMassPrecision(runHeaderStruct_.FilterMassPrecision);
  converter.SetAddBasePeakMasses(false);
  converter.Execute();
  if (!converter.Delivery() || converter.Delivery()->size() != 1) return std::nullopt;
  const auto request = converter.Delivery()->front()->Request();
  if (!request || request->RequiresScanData()) return std::nullopt;
  // The value the request's ValueForScan reads of each index record.
  bool tic = false;
  if (dynamic_cast<const Readers::InstrumentTicChromatogramPoint*>(request.get())) {
    tic = true;
  } else if (!dynamic_cast<const Readers::InstrumentBasePeakIntensityChromatogramPoint*>(request.get())) {
    return std::nullopt;
  }
  const auto identity = GetInstrumentId();
  accuratePrecursors = accuratePrecursors || (identity && identity->IsZqtSorvelFile());

  // The scan selection of the generator the request would get.
  const auto selector = request->ScanSelector();
  std::shared_ptr<DB::ScanFilterHelper> filter;
  std::vector<std::string> names;
  if (selector && selector->UseFilter()) {
    const auto scanFilter = selector->ScanFilter();
    if (!scanFilter) return std::nullopt;
    filter = std::make_shared<DB::ScanFilterHelper>(scanFilter, accuratePrecursors, scanFilter->MassPrecision());
    filter->InitializeAvailableEvents(WrappedScanEvents(*this));
  } else if (selector) {
    names = selector->Names();
  }
  if (!filter && names.empty()) return std::nullopt;
  // A scan's outcome is its event's, so each event is tested once per call. The events tested
  // are held, so that no address is taken by another event meanwhile.
  struct Known {
    std::shared_ptr<ScanEvent> event;
    bool passed = false;
  };
  constexpr std::size_t kMostKnown = 4096;
  std::unordered_map<const ScanEvent*, Known> known;
  const ScanEvent* lastEvent = nullptr;
  bool lastPassed = false;
  const auto remembered = [&](const ScanEvent* key, bool& passed) {
    if (key == lastEvent) {
      passed = lastPassed;
      return true;
    }
    const auto at = known.find(key);
    if (at == known.end()) return false;
    passed = lastPassed = at->second.passed;
    lastEvent = key;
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
      const ScanEvent* key = event.get();
      known.emplace(key, Known{std::move(event), passed});
      lastEvent = key;
      lastPassed = passed;
    }
    return passed;
  };

  try {
    const auto& scans = MsScanList();
    const auto count = static_cast<std::int32_t>(scans.size());
    const auto range = request->RetentionTimeRange();
    auto [first, last] =
        range ? DB::ScanTimeWindow::IndexRange(
                    count, [&scans](std::int32_t i) { return scans[static_cast<std::size_t>(i)].RetentionTime(); },
                    range->Low(), range->High(), false)
              : std::pair<std::int32_t, std::int32_t>{0, count - 1};
    std::int64_t points = 0;
    // Consecutive scans of one segment event share its outcome.
    std::int32_t sameEvent = -1;
    bool samePassed = false;
    for (std::int32_t i = first; i <= last && i < count; ++i) {
      const ScanIndex& record = scans[static_cast<std::size_t>(i)];
      const auto& stored = record.ScanIndexStructInfo();
      bool passed = samePassed;
      if (stored.ScanTypeIndex == -1 || stored.ScanTypeIndex != sameEvent) {
        passed = passes(record);
        const bool fixed = FixedScanEvent(record) != nullptr;
        sameEvent = fixed ? stored.ScanTypeIndex : -1;
        samePassed = passed;
      }
      if (!passed) continue;
      if (points < capacity) {
        times[points] = delay != 0.0 ? stored.StartTime + delay : stored.StartTime;
        intensities[points] = tic ? stored.TIC : stored.BasePeakIntensity;
      }
      ++points;
    }
    return points;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
