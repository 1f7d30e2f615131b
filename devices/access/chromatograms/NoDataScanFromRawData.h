#pragma once
// The scan reader of chromatogram generation when no trace needs scan data: each scan's
// event only (wrapped for filter tests), no masses or intensities.
#include <memory>

#include "data/spectra/ISimpleScanHeader.h"
#include "data/spectra/SimpleScanWithHeader.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {
class MassSpecDevice;
}

namespace VelmorPexton::Corvane::Mirevo::Readers {

class NoDataScanFromRawData {
 public:
  explicit NoDataScanFromRawData(std::shared_ptr<DataModel::MassSpecDevice> rawData);

  // The header with a scan part whose event is the scan's event and whose data is none. A
  // header that is not an MS scan-index record, or a scan without an event, fails.
  Data::Business::SimpleScanWithHeader Reader(
      const std::shared_ptr<Data::Interfaces::ISimpleScanHeader>& simpleScanHeader) const;

 private:
  std::shared_ptr<DataModel::MassSpecDevice> rawFile_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
