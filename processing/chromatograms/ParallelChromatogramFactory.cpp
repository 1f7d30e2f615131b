/*
 * Connects a raw data reader to a batch generator. FromRawData checks and selects the device
 * first, then copies file settings into the generator, installs a scan reading function and hands
 * over the list of scan headers. The generator later passes those headers back to the reading
 * function, which uses their scan numbers to fetch data.
 */
#include "processing/chromatograms/ParallelChromatogramFactory.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "base/Exceptions.h"
#include "data/events/MassAnalyzerType.h"
#include "data/records/InstrumentData.h"
#include "data/reader/Device.h"
#include "data/records/IRunHeader.h"
#include "data/records/IRunHeaderAccess.h"
#include "data/spectra/ScanWithSimpleDataLocal.h"
#include "data/spectra/SimpleScanHeader.h"

namespace VelmorPexton::Corvane::Data::Business {

using Factory = ParallelChromatogramFactory;

Factory::FastScanFromRawData::FastScanFromRawData(std::shared_ptr<Interfaces::IRawDataPlus> rawData)
    : rawData_(std::move(rawData)) {
  if (!rawData_) throw ArgumentNullException("rawData");
}

SimpleScanWithHeader Factory::FastScanFromRawData::Reader(
    const std::shared_ptr<Interfaces::ISimpleScanHeader>& scanIndex) const {
  if (!scanIndex) throw ArgumentNullException("scanIndex");
  const std::int32_t s = scanIndex->ScanNumber();
  const auto event = rawData_->GetScanEventForScanNumber(s);
  std::shared_ptr<Interfaces::ISimpleScanAccess> data;
  // Centroids are used only if they actually hold masses; otherwise data stays null and the
  // simplified scan is read below. A missing event also leads there.
  if (event && event->MassAnalyzer() == FilterEnums::MassAnalyzerType::MassAnalyzerFTMS &&
      event->MassCalibratorCount() > 0) {
    auto centroids = rawData_->GetSimplifiedCentroids(s);
    if (centroids && centroids->Masses()) data = std::move(centroids);
  }
  if (!data) data = rawData_->GetSimplifiedScan(s);
  SimpleScanWithHeader result;
  result.SetHeader(scanIndex);
  result.SetScan(std::make_shared<ScanWithSimpleDataLocal>(std::make_shared<ScanEventHelper>(event, -1), data));
  return result;
}

// Examples: a last scan of 2000 gives ranges of 40, while 300 would give 6 and is raised to 10.
std::int32_t Factory::RangeSize(std::int32_t lastSpectrum) {
  const std::int32_t r = lastSpectrum / 50;
  return r > 10 ? r : 10;
}

std::vector<std::shared_ptr<Interfaces::ISimpleScanHeader>> Factory::MsScanList(Interfaces::IRawDataPlus& data) {
  const auto header = data.RunHeader();
  if (!header) return {};
  const std::int32_t first = header->FirstSpectrum();
  const std::int32_t last = header->LastSpectrum();
  if (first <= 0 || last < first) return {};
  // The list gets its full size up front, so the parallel ranges write separate slots and need no
  // lock.
  std::vector<std::shared_ptr<Interfaces::ISimpleScanHeader>> list(static_cast<std::size_t>(last - first) + 1);
  // The 64-bit range keeps last + 1 from overflowing at the largest scan number. The simple
  // partitioner splits down to the grain size, so RangeSize really sets the size of the work
  // pieces.
  tbb::parallel_for(tbb::blocked_range<std::int64_t>(first, static_cast<std::int64_t>(last) + 1, RangeSize(last)),
                    [&](const tbb::blocked_range<std::int64_t>& r) {
                      for (auto s = r.begin(); s != r.end(); ++s) {
                        const auto n = static_cast<std::int32_t>(s);
                        list[static_cast<std::size_t>(n - first)] =
                            std::make_shared<SimpleScanHeader>(data.RetentionTimeFromScanNumber(n), n);
                      }
                    },
                    tbb::simple_partitioner());
  return list;
}

void Factory::FromRawData(Interfaces::IChromatogramBatchGenerator& generator,
                          const std::shared_ptr<Interfaces::IRawDataPlus>& rawData) {
  if (!rawData) throw ArgumentNullException("rawData");
  if (!rawData->HasMsData()) throw ArgumentException("Supplied raw data has no MS data", "rawData");
  // Must come before the reads below, which concern the selected device.
  rawData->SelectInstrument(Device::MS, 1);
  const auto instrument = rawData->GetInstrumentData();
  generator.SetAccuratePrecursors(instrument && instrument->IsZqtSorvelFile());
  const auto runHeader = rawData->RunHeaderEx();
  // Without a run header the generator keeps its current precision.
  if (runHeader) generator.SetFilterMassPrecision(runHeader->FilterMassPrecision());
  const auto reader = std::make_shared<FastScanFromRawData>(rawData);
  // The function shares ownership of the reader, which in turn keeps the raw data alive for as
  // long as the generator holds the function.
  generator.SetScanReader(
      [reader](const std::shared_ptr<Interfaces::ISimpleScanHeader>& h) { return reader->Reader(h); });
  // With no scans in the run this sets an empty list, not a null pointer.
  generator.SetAvailableScans(std::make_shared<const std::vector<std::shared_ptr<Interfaces::ISimpleScanHeader>>>(
      MsScanList(*rawData)));
}

}  // namespace VelmorPexton::Corvane::Data::Business
