#pragma once
// Scan-index records of the device writers: UV and mass-spectrometer records written to their
// streams, and the records made from a scan's statistics or a UV or PDA index.
#include <memory>
#include <ostream>

#include "container/support/DeviceErrors.h"
#include "data/spectra/IPdaScanIndex.h"
#include "data/spectra/IScanStatisticsAccess.h"
#include "data/spectra/IUvScanIndex.h"
#include "scans/index/ScanIndex.h"
#include "scans/index/StoredUvScanIndex.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class UvScanIndexExtension {
 public:
  // The 72-byte record, flushed; a failure goes to `errors` and gives false.
  static bool Save(const FileIoStructs::ScanIndex::UvScanIndexStruct& uvScanIndexStructInfo, std::ostream& writer,
                   DeviceErrors& errors);
  // The 88-byte record (its last four bytes zero), flushed.
  static bool Save(const FileIoStructs::ScanIndex::ScanIndexStruct& scanIndex, std::ostream& writer,
                   DeviceErrors& errors);
  // An invalid-packet record with the index's channels, uniform time, frequency, start and TIC.
  static std::shared_ptr<StructWrappers::Scan::UvScanIndex> ConvertToUvScanIndex(
      const Data::Interfaces::IUvScanIndex& uvDataIndex);
  // An invalid-packet record of one uniform channel with the index's start, wavelengths and TIC.
  static std::shared_ptr<StructWrappers::Scan::UvScanIndex> ConvertToUvScanIndex(
      const Data::Interfaces::IPdaScanIndex& pdaDataIndex);
  // A record of the statistics, without trailer (-1), data size or position.
  static std::shared_ptr<StructWrappers::Scan::ScanIndex> ConvertToScanIndex(
      const Data::Interfaces::IScanStatisticsAccess& scanStatistics);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
