// Chromatograms of the selected device, through the batch generator or, for UV-type
// detectors, straight from their scans.
#include "devices/access/RawFileAccessBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "base/Exceptions.h"
#include "container/support/TypeConverters.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/core/BusinessExceptions.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "data/spectra/SimpleScan.h"
#include "devices/access/chromatograms/SimpleDetectorChromatogramBuilder.h"
#include "devices/adapters/CentroidStreamFactory.h"
#include "devices/adapters/InstrumentDataConverter.h"
#include "devices/adapters/WrappedScanEvents.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/adapters/WrappedRecords.h"
#include "devices/adapters/WrappedRunHeader.h"
#include "devices/adapters/WrappedScanStatistics.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/records/InstrumentId.h"
#include "devices/uv/UvDevice.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/filters/FilterStringParser.h"
#include "scans/packets/DetectorPackets.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DI = Data::Interfaces;
namespace DB = Data::Business;
using Facade::Constants::VirtualDeviceTypes;

// ---- chromatograms, logs, trailer, tune data, dependents, iteration ----

namespace {

// Upcasts each pointer to the base interface. The objects are shared, not copied, the order stays
// the same, and a null entry stays null, so RequireEvery can still find it afterwards.
std::vector<std::shared_ptr<DI::IChromatogramSettings>> AsSettings(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings) {
  return {settings.begin(), settings.end()};
}

// Throws at the first null entry; an empty list passes. Callers run it before ChromatogramsFor, so
// a null setting is reported ahead of a missing device or bad scan limits.
void RequireEvery(const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings) {
  for (const auto& s : settings) {
    if (!s) throw Data::ArgumentNullException("settings");
  }
}

}  // namespace

// Common route behind the GetChromatogramData and GetChromatogramDataEx overloads. It checks the
// selection, settles the scan limits, then builds from the detector's scans or hands the settings
// to the MS device in the way that path names. The reason text ends up in the exception for a
// device without chromatograms. The limits are taken by value because FixScanLimits rewrites them.
std::shared_ptr<DB::ChromatogramSignal::WrappedChromatogramData> RawFileAccessBase::ChromatogramsFor(
    const char* reason, const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, std::int32_t startScan,
    std::int32_t endScan, const DB::MassOptions* toleranceOptions, MsChromatogramPath path,
    bool alwaysUseAccuratePrecursors) {
  // One selection for the whole call, whatever another thread selects meanwhile.
  const auto selection = CurrentSelection();
  if (!selection->SelectedDevice || selection->Type == Device::None || selection->Type == Device::Other) {
    throw DB::RequiresChromatographicDeviceException(reason);
  }
  // Without a loader, a default Guid goes into the lookup. A lookup that finds no header ends in
  // the same exception as a missing device.
  const auto info = RawFileLoaderHelper::GetDeviceRunHeader(Manager, rawFileLoader_ ? rawFileLoader_->Id() : Platform::Guid(),
                                                            selection->SelectedDevice);
  if (!info) throw DB::RequiresChromatographicDeviceException(reason);
  // This comes before the limits are checked, so a device without scans gives an empty result even
  // for limits such as 5 to 9, which would otherwise be refused.
  if (info->LastSpectrum() <= 0) {
    return std::make_shared<DB::ChromatogramSignal::WrappedChromatogramData>(
        std::vector<std::shared_ptr<DB::ChromatogramSignal>>{});
  }
  // Replaces -1 in place. With scans 1 to 100, (-1, 20) becomes 1 to 20 and (30, -1) becomes 30 to
  // 100, while (50, 40) throws.
  if (!FixScanLimits(info->FirstSpectrum(), info->LastSpectrum(), startScan, endScan)) {
    throw Data::ArgumentOutOfRangeException("startScan", "Scan limits (startScan and endScan) out of range");
  }
  const Device type = selection->Type;
  if (type != Device::MS) {
    // Detector types use only the settings and the limits; tolerance, path and the precursor flag
    // play no part. The delay loop at the end is not reached either, so this method applies no
    // delay to their result.
    if (type == Device::MSAnalog || type == Device::Analog || type == Device::UV || type == Device::Pda) {
      return SimpleDetectorChromatogramBuilder(selection->SelectedDevice).CreateChromatograms(settings, startScan, endScan);
    }
    // A device type outside these four gives a null pointer, not an empty result.
    return nullptr;
  }
  // Used only for the exception text below, so that it names the operation that matches the path.
  const char* member = path == MsChromatogramPath::Simple            ? "CreateSimpleMsChromatograms"
                       : path == MsChromatogramPath::SimpleTolerance ? "CreateSimpleMsChromatogramsWithTolerance"
                                                                     : "CreateMsChromatograms";
  const auto device = std::dynamic_pointer_cast<DataModel::MassSpecDevice>(selection->SelectedDevice);
  if (!device) throw DB::NoSelectedMsDeviceException(member);
  // A start below the first scan passes the limits; its time is the first scan's.
  const DB::Range timeRange(device->GetRetentionTime(std::max(startScan, info->FirstSpectrum())),
                            device->GetRetentionTime(endScan));
  std::vector<std::shared_ptr<DB::ChromatogramSignal>> signals;
  // The simple path passes neither tolerance nor the precursor flag, so both arguments are ignored
  // here.
  if (path == MsChromatogramPath::Simple) {
    signals = device->CreateChromatograms(settings, timeRange, includeReferenceAndExceptionData_);
  } else if (path == MsChromatogramPath::SimpleTolerance) {
    signals = device->CreateChromatograms(settings, timeRange, toleranceOptions, includeReferenceAndExceptionData_,
                                          alwaysUseAccuratePrecursors);
  } else {
    // The full path needs extended settings. Those that already are extended go on as the same
    // object, the others are converted. Each setting adds exactly one entry in its own position,
    // which the pairing by index in the delay loop relies on.
    std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>> handed;
    for (const auto& s : settings) {
      auto ex = std::dynamic_pointer_cast<DI::IChromatogramSettingsEx>(s);
      handed.push_back(ex ? ex : DB::ChromatogramTraceSettings::FromChromatogramSettings(s.get()));
    }
    signals = device->CreateChromatograms(handed, timeRange, toleranceOptions, true, includeReferenceAndExceptionData_,
                                          alwaysUseAccuratePrecursors);
  }
  // Delays are applied to the finished signals, one per setting.
  for (std::size_t i = 0; i < settings.size() && i < signals.size(); ++i) {
    // Delays within 1e-10 minutes of zero count as none. The absolute value lets negative delays
    // through, so a signal can be shifted either way.
    const double delay = settings[i]->DelayInMin();
    if (std::abs(delay) > 1e-10) signals[i]->Delay(delay);
  }
  return std::make_shared<DB::ChromatogramSignal::WrappedChromatogramData>(signals);
}

// Writes one MS trace straight into the caller's arrays instead of building signal objects. No
// value means that this route does not apply, and the caller can fall back on ChromatogramsFor,
// which reports the actual cause.
std::optional<std::int64_t> RawFileAccessBase::WriteIndexChromatogram(
    const std::shared_ptr<DI::IChromatogramSettingsEx>& settings, std::int32_t startScan, std::int32_t endScan,
    double* times, double* intensities, std::int64_t capacity) {
  // The frame of ChromatogramsFor; anything out of the ordinary is left to it.
  try {
    const auto selection = CurrentSelection();
    // Only MS devices are served. UV-type detectors, which ChromatogramsFor does handle, give no
    // value here.
    if (!settings || !selection->SelectedDevice || selection->Type != Device::MS) return std::nullopt;
    const auto device = std::dynamic_pointer_cast<DataModel::MassSpecDevice>(selection->SelectedDevice);
    if (!device) return std::nullopt;
    const auto info = RawFileLoaderHelper::GetDeviceRunHeader(
        Manager, rawFileLoader_ ? rawFileLoader_->Id() : Platform::Guid(), selection->SelectedDevice);
    if (!info || info->LastSpectrum() <= 0) return std::nullopt;
    // Limits that make ChromatogramsFor throw give no value here; the numbers are resolved by the
    // same rules.
    if (!FixScanLimits(info->FirstSpectrum(), info->LastSpectrum(), startScan, endScan)) return std::nullopt;
    // FixScanLimits accepts a start below the first scan. With a first scan of 5 and a start of 3,
    // the range begins at the time of scan 5.
    const DB::Range timeRange(device->GetRetentionTime(std::max(startScan, info->FirstSpectrum())),
                              device->GetRetentionTime(endScan));
    // The delay goes into the writer because no signal object exists afterwards to shift. The
    // threshold matches the one in ChromatogramsFor: 5e-11 becomes 0.0 in both.
    const double delay = std::abs(settings->DelayInMin()) > 1e-10 ? settings->DelayInMin() : 0.0;
    // Mass range traces take the setting for reference and exception data; the index trace writer
    // has no such argument.
    if (settings->Trace() == DB::TraceType::MassRange) {
      return device->WriteMassRangeTrace(settings, timeRange, false, includeReferenceAndExceptionData_, delay, times,
                                         intensities, capacity);
    }
    return device->WriteIndexTrace(settings, timeRange, false, delay, times, intensities, capacity);
  } catch (const std::exception&) {
    // A failure inside the device also ends here. The arrays are not restored, so their contents
    // mean nothing when no value is returned.
    return std::nullopt;
  }
}

std::shared_ptr<DI::IChromatogramData> RawFileAccessBase::GetChromatogramData(
    const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, std::int32_t startScan,
    std::int32_t endScan) {
  // The null tolerance is never read, as the simple path does not pass it on.
  return ChromatogramsFor("GetChromatogramData", settings, startScan, endScan, nullptr, MsChromatogramPath::Simple,
                          false);
}
std::shared_ptr<DI::IChromatogramData> RawFileAccessBase::GetChromatogramData(
    const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, std::int32_t startScan,
    std::int32_t endScan, const std::shared_ptr<DB::MassOptions>& toleranceOptions) {
  RequireEvery(settings);
  return ChromatogramsFor("GetChromatogramData", settings, startScan, endScan, toleranceOptions.get(),
                          MsChromatogramPath::SimpleTolerance, false);
}
std::shared_ptr<DI::IChromatogramDataPlus> RawFileAccessBase::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan, const std::shared_ptr<DB::MassOptions>& toleranceOptions) {
  return GetChromatogramDataEx(settings, startScan, endScan, toleranceOptions, false);
}
std::shared_ptr<DI::IChromatogramDataPlus> RawFileAccessBase::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan, const std::shared_ptr<DB::MassOptions>& toleranceOptions, bool alwaysUseAccuratePrecursors) {
  // The upcast has to come first, since the null check and ChromatogramsFor both work on the base
  // interface.
  const auto plain = AsSettings(settings);
  RequireEvery(plain);
  return ChromatogramsFor("GetChromatogramDataEx", plain, startScan, endScan, toleranceOptions.get(),
                          MsChromatogramPath::Full, alwaysUseAccuratePrecursors);
}
std::shared_ptr<DI::IChromatogramDataPlus> RawFileAccessBase::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan) {
  // The tolerance object made here lives until the call returns, which is long enough for
  // ChromatogramsFor, as that only borrows a raw pointer to it.
  return GetChromatogramDataEx(settings, startScan, endScan,
                               std::make_shared<DB::MassOptions>(0.0, Data::ToleranceUnits::amu, 1));
}
}  // namespace VelmorPexton::Corvane::Mirevo::Readers
