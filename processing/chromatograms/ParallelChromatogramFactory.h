#pragma once
// Configures a batch generator for the mass-spectrometer data of any reader: the first mass
// spectrometer, the filter-matching settings of the file, the scan list built in parallel and
// a reader of simplified scans.
#include <memory>
#include <vector>

#include "data/chromatograms/IChromatogramBatchGenerator.h"
#include "data/events/ScanEventHelper.h"
#include "data/reader/IRawDataPlus.h"

namespace VelmorPexton::Corvane::Data::Business {

class ParallelChromatogramFactory {
 public:
  // Reads each scan as simplified centroids for FT scans with mass calibrators, else as the
  // simplified scan. The generator calls it from one thread at a time.
  class FastScanFromRawData {
   public:
    explicit FastScanFromRawData(std::shared_ptr<Interfaces::IRawDataPlus> rawData);
    SimpleScanWithHeader Reader(const std::shared_ptr<Interfaces::ISimpleScanHeader>& scanIndex) const;

   private:
    std::shared_ptr<Interfaces::IRawDataPlus> rawData_;
  };

  // Fails with "Supplied raw data has no MS data" (parameter "rawData") without a mass
  // spectrometer. Sets AccuratePrecursors, FilterMassPrecision, ScanReader and AvailableScans.
  static void FromRawData(Interfaces::IChromatogramBatchGenerator& generator,
                          const std::shared_ptr<Interfaces::IRawDataPlus>& rawData);
  // One header per scan number of the run, in order; empty without scans. The reader must
  // allow concurrent RetentionTimeFromScanNumber calls.
  static std::vector<std::shared_ptr<Interfaces::ISimpleScanHeader>> MsScanList(Interfaces::IRawDataPlus& data);
  // Scan numbers per parallel range: last / 50 when that is above 10, else 10.
  static std::int32_t RangeSize(std::int32_t lastSpectrum);
};

}  // namespace VelmorPexton::Corvane::Data::Business
