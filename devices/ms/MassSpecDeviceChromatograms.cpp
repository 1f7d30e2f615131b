// The chromatogram jobs of the mass-spectrometer device: every trace of one call is computed
// in one pass over the scans by one batch generator.
#include <future>

#include "base/Exceptions.h"
#include "container/io/ByteArrayBufferPool.h"
#include "data/chromatograms/ChromatogramBatchGeneratorFactory.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/core/BusinessExceptions.h"
#include "data/core/ParallelSmallTasks.h"
#include "data/events/ScanFilterHelper.h"
#include "data/events/ScanSelect.h"
#include "devices/access/chromatograms/FastScanFromMsData.h"
#include "devices/access/chromatograms/MsChromatogramSettingsConverter.h"
#include "devices/access/chromatograms/NoDataScanFromRawData.h"
#include "devices/adapters/WrappedScanEvents.h"
#include "devices/ms/MassSpecDevice.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

namespace DB = Data::Business;
namespace DI = Data::Interfaces;
using Readers::ChromatogramDelivery;
using Readers::MsChromatogramSettingsConverter;
using HeaderList = std::vector<std::shared_ptr<DI::ISimpleScanHeader>>;

// Builds the scan list that CreateChromatograms hands to the generator. The order follows
// MsScanList(), and no scan record is copied.
std::shared_ptr<const HeaderList> MassSpecDevice::ChromatogramScanList() {
  const auto& list = MsScanList();
  const auto owner = massSpecScanList_;
  auto headers = std::make_shared<HeaderList>();
  headers->reserve(list.size());
  for (const auto& record : list) {
    // The aliasing constructor gives a pointer that shares ownership of the whole list but points
    // at one record. A header still held after this call therefore keeps the list alive. It
    // doesn't pin the record in place, so the list must not be reallocated while headers are in
    // use.
    headers->push_back(std::shared_ptr<DI::ISimpleScanHeader>(owner, const_cast<ScanIndex*>(&record)));
  }
  return headers;
}

// Returns one extended setting per input, in the same order. Entries that already implement the
// extended interface are passed on as the same object, so later changes to them are visible to
// both sides.
std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>> MassSpecDevice::ExtendChromatogramSettings(
    const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings) {
  std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>> extended;
  extended.reserve(settings.size());
  for (const auto& s : settings) {
    if (auto ex = std::dynamic_pointer_cast<DI::IChromatogramSettingsEx>(s)) {
      extended.push_back(std::move(ex));
    } else {
      extended.push_back(DB::ChromatogramTraceSettings::FromChromatogramSettings(s.get()));
    }
  }
  return extended;
}

// Copies base peak masses onto a signal by scan number. The intensities of basePeaks hold masses
// here, not abundances. If either of its arrays is empty, or the scan check below fails, the
// signal is left untouched.
void MassSpecDevice::AddBasePeakMasses(DB::ChromatogramSignal& signal, const DB::ChromatogramSignal& basePeaks) {
  const auto masses = basePeaks.Intensities();
  const auto scans = basePeaks.Scans();
  if (masses.empty() || scans.empty()) return;
  const std::int64_t count = static_cast<std::int64_t>(std::min(masses.size(), scans.size()));
  const std::int64_t first = scans.front();
  // Lookup by subtraction needs consecutive scan numbers, and for ascending scans comparing the
  // two ends proves that. Scans 5 to 9 give 5 + 5 = 9 + 1 and pass; scans 5, 6, 8 give 3 + 5 = 8
  // against 9 and return.
  if (count + first != static_cast<std::int64_t>(scans[static_cast<std::size_t>(count - 1)]) + 1) return;
  const auto points = signal.Scans();
  auto result = Data::MakeZeroedArray<double>(static_cast<std::size_t>(signal.Length()));
  for (std::size_t i = 0; i < result->size() && i < points.size(); ++i) {
    // The distance from the first scan is the index into masses: with first = 5, a point at scan 7
    // reads masses[2]. Points outside the covered range keep the zero from the array's creation.
    const std::int64_t k = static_cast<std::int64_t>(points[i]) - first;
    if (k >= 0 && k < count) (*result)[i] = masses[static_cast<std::size_t>(k)];
  }
  signal.SetSignalBasePeakMasses(std::move(result));
}

std::int32_t MassSpecDevice::FindChunkLength(std::int64_t) noexcept { return 0; }

std::vector<std::shared_ptr<DB::ChromatogramSignal>> MassSpecDevice::CreateChromatograms(
    const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, const DB::Range& timeRange,
    const DB::MassOptions* tolerance, bool includeReferenceData, bool accuratePrecursors) {
  return CreateChromatograms(ExtendChromatogramSettings(settings), timeRange, tolerance, false, includeReferenceData,
                             accuratePrecursors);
}

std::vector<std::shared_ptr<DB::ChromatogramSignal>> MassSpecDevice::CreateChromatograms(
    const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, const DB::Range& timeRange,
    bool includeReferenceData) {
  // A null tolerance means SetTolerance is not called on the converters, so they keep their own
  // setting.
  return CreateChromatograms(settings, timeRange, nullptr, includeReferenceData, false);
}

// The other overloads end here. Settings become jobs, all jobs run through one generator, and the
// signals are returned one per setting in the order given.
std::vector<std::shared_ptr<DB::ChromatogramSignal>> MassSpecDevice::CreateChromatograms(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings, const DB::Range& timeRange,
    const DB::MassOptions* tolerance, bool addBasePeak, bool includeReferenceData, bool accuratePrecursors) {
  for (const auto& s : settings) {
    if (!s) throw Data::ArgumentNullException("settings");
  }
  // ---- jobs ----
  const std::int32_t precision = runHeaderStruct_.FilterMassPrecision;
  std::vector<std::shared_ptr<MsChromatogramSettingsConverter>> converters;
  bool sameFilter = true;
  for (const auto& s : settings) {
    // The first setting is skipped because there is nothing to compare it with. Once one filter
    // text differs, the flag stays false.
    if (!converters.empty() && sameFilter) sameFilter = s->Filter() == settings.front()->Filter();
    auto converter = std::make_shared<MsChromatogramSettingsConverter>();
    converter->SetSettings(s);
    converter->SetTimeRange(timeRange);
    if (tolerance) converter->SetTolerance(*tolerance);
    converter->SetFileMassPrecision(precision);
    converter->SetAddBasePeakMasses(addBasePeak);
    converters.push_back(std::move(converter));
  }
  // The loop below reads Delivery() and ParseError(), so every conversion must have finished when
  // this returns.
  Data::ParallelSmallTasks().RunInParallel(converters);
  std::vector<MsChromatogramSettingsConverter::Deliveries> jobs;
  bool allUseFilter = true;
  for (const auto& converter : converters) {
    // One setting that yields no delivery fails the whole call. Past this check each job has at
    // least one entry, which the later front() calls rely on.
    if (!converter->Delivery() || converter->Delivery()->empty()) {
      throw DB::InvalidFilterFormatException(converter->ParseError());
    }
    jobs.push_back(*converter->Delivery());
    const auto select = jobs.back().front()->Request()->ScanSelector();
    allUseFilter = allUseFilter && select && select->UseFilter();
  }
  std::shared_ptr<DI::IScanFilter> commonFilter;
  // A shared filter needs identical, non-empty filter texts and a filter-based selector in every
  // job. The first job's parsed filter can then stand for all of them.
  if (!settings.empty() && sameFilter && allUseFilter && !settings.front()->Filter().empty()) {
    commonFilter = jobs.front().front()->Request()->ScanSelector()->ScanFilter();
  }
  // The extra job selects all scans, so it is added after the filter checks, where it would have
  // cleared allUseFilter. It must stay last, because its result is fetched with jobs.back() and
  // then popped.
  if (addBasePeak) {
    auto request = std::make_shared<Readers::InstrumentBasePeakMassChromatogramPoint>(
        std::make_shared<DB::Range>(timeRange), std::make_shared<DB::ScanSelect>(DB::ScanSelect::SelectAll()));
    jobs.push_back({std::make_shared<ChromatogramDelivery>(std::move(request))});
  }
  bool anyScanData = false;
  for (const auto& job : jobs) anyScanData = anyScanData || job.front()->Request()->RequiresScanData();
  bool anyCustom = false;
  for (const auto& s : settings) anyCustom = anyCustom || s->Trace() == DB::TraceType::Custom;

  // ---- the generator ----
  auto generator = DB::ChromatogramBatchGeneratorFactory::Create();
  auto pool = std::make_shared<ByteArrayBufferPool>(20);
  const auto identity = GetInstrumentId();
  generator->SetAccuratePrecursors(accuratePrecursors || (identity && identity->IsZqtSorvelFile()));
  auto events = std::make_shared<WrappedScanEvents>(*this);
  // The device must already be owned by a shared_ptr, otherwise shared_from_this() throws
  // std::bad_weak_ptr.
  auto self = std::static_pointer_cast<MassSpecDevice>(shared_from_this());
  if (anyScanData) {
    std::shared_ptr<DB::ScanFilterHelper> prepared;
    // Without a common filter, prepared stays null and the reader gets no prepared helper. The
    // helper takes its precursor mode from the generator, so SetAccuratePrecursors has to come
    // first.
    if (sameFilter && commonFilter) {
      prepared = std::make_shared<DB::ScanFilterHelper>(commonFilter, generator->AccuratePrecursors(),
                                                        commonFilter->MassPrecision());
      prepared->InitializeAvailableEvents(*events);
    }
    auto reader = std::make_shared<Readers::FastScanFromMsData>(self, prepared, includeReferenceData, pool);
    reader->SetExtendedData(anyCustom);
    // The lambda captures the reader by value, which keeps it alive for as long as the generator
    // holds the callback.
    generator->SetScanReader(
        [reader](const DI::IChromatogramBatchGenerator::HeaderPtr& h) { return reader->Reader(h); });
    generator->SetParallelScanReader([reader](const std::vector<DI::IChromatogramBatchGenerator::HeaderPtr>& h) {
      return reader->ParallelReader(h);
    });
    if (const auto chunk = FindChunkLength(CalculatePacketLength()); chunk > 0) {
      generator->SetScansInChromatogramBatch(chunk);
    }
  } else {
    // When no job asks for scan data, this reader replaces the one above, and no parallel reader
    // or batch size is set.
    auto reader = std::make_shared<Readers::NoDataScanFromRawData>(self);
    generator->SetScanReader(
        [reader](const DI::IChromatogramBatchGenerator::HeaderPtr& h) { return reader->Reader(h); });
  }
  generator->SetAvailableScans(ChromatogramScanList());
  generator->SetAllEvents(events);
  generator->SetReadAhead(false);

  std::vector<std::shared_ptr<DI::IChromatogramDelivery>> flat;
  // Only the shared pointers are copied, so the generator fills the same delivery objects that
  // jobs still refers to.
  for (const auto& job : jobs) flat.insert(flat.end(), job.begin(), job.end());
  // get() waits for each task and rethrows an exception raised in it. The delivered signals may be
  // read only after this loop.
  for (const auto& task : generator->GenerateChromatograms(flat)) task.get();

  // ---- base peaks ----
  std::shared_ptr<DB::ChromatogramSignal> basePeakSignal;
  if (addBasePeak) {
    basePeakSignal = jobs.back().front()->DeliveredSignal();
    // Removing the extra job keeps its signal out of the returned list and restores one job per
    // setting.
    jobs.pop_back();
  }
  std::vector<std::shared_ptr<DB::ChromatogramSignal>> signals;
  for (const auto& job : jobs) {
    auto signal = job.front()->DeliveredSignal();
    if (!signal) throw Data::InvalidOperationException("A chromatogram was not delivered.");
    // A second delivery carries the trace's own base peak masses in its intensities, and it takes
    // precedence over the shared base peak signal. The array is copied so the two signals don't
    // share it; missing intensities become an empty array.
    if (job.size() >= 2) {
      if (const auto masses = job[1]->DeliveredSignal()) {
        signal->SetSignalBasePeakMasses(masses->SignalIntensities() ? Data::CopySharedArray(masses->SignalIntensities())
                                                                    : Data::MakeSharedArray<double>());
      }
    } else if (basePeakSignal) {
      AddBasePeakMasses(*signal, *basePeakSignal);
    }
    signals.push_back(std::move(signal));
  }
  return signals;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
