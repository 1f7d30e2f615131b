/*
 * Pairs a scan header with its event and leaves the peak data out, so filters can be tested
 * without reading packets; Reader passes failures on to its caller instead of replacing them with
 * defaults.
 */
#include "devices/access/chromatograms/NoDataScanFromRawData.h"

#include "base/Exceptions.h"
#include "data/events/ScanEventHelper.h"
#include "data/spectra/ScanWithSimpleDataLocal.h"
#include "devices/ms/MassSpecDevice.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DB = Data::Business;
using DataModel::MassSpecDevice;

// The check uses the member, since the parameter has been moved from; Reader relies on it and does
// not test again.
NoDataScanFromRawData::NoDataScanFromRawData(std::shared_ptr<MassSpecDevice> rawData) : rawFile_(std::move(rawData)) {
  if (!rawFile_) throw Data::ArgumentNullException("rawData");
}

DB::SimpleScanWithHeader NoDataScanFromRawData::Reader(
    const std::shared_ptr<Data::Interfaces::ISimpleScanHeader>& simpleScanHeader) const {
  if (!simpleScanHeader) throw Data::ArgumentNullException("simpleScanHeader");
  // The event is found through the scan's index record; the device's scan list hands out
  // nothing else.
  const auto record = std::dynamic_pointer_cast<const MassSpecDevice::ScanIndex>(simpleScanHeader);
  if (!record) {
    throw Data::ArgumentException("The header is not a scan-index record of the device.", "simpleScanHeader");
  }
  const auto event = rawFile_->GetScanEventWithValidScanNumber(*record);
  DB::SimpleScanWithHeader result;
  result.SetHeader(simpleScanHeader);
  // The null data pointer means this result suits only requests that do not need scan data.
  result.SetScan(std::make_shared<DB::ScanWithSimpleDataLocal>(
      std::make_shared<DB::ScanEventHelper>(event, event->ScanTypeLocation()), nullptr));
  return result;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
