#pragma once
// A scan's event (wrapped for filter tests) with its masses and intensities, as the scan
// readers of chromatogram generation hand them out.
#include <memory>
#include <utility>

#include "data/spectra/IScanWithSimpleData.h"

namespace VelmorPexton::Corvane::Data::Business {

class ScanWithSimpleDataLocal : public Interfaces::IScanWithSimpleData {
 public:
  ScanWithSimpleDataLocal() = default;
  ScanWithSimpleDataLocal(std::shared_ptr<ScanEventHelper> scanEvent,
                          std::shared_ptr<Interfaces::ISimpleScanAccess> data)
      : scanEvent_(std::move(scanEvent)), data_(std::move(data)) {}

  std::shared_ptr<ScanEventHelper> ScanEvent() const override { return scanEvent_; }
  void SetScanEvent(std::shared_ptr<ScanEventHelper> value) { scanEvent_ = std::move(value); }
  // None when the reader delivers no data (NoDataScanFromRawData).
  std::shared_ptr<Interfaces::ISimpleScanAccess> Data() const override { return data_; }
  void SetData(std::shared_ptr<Interfaces::ISimpleScanAccess> value) { data_ = std::move(value); }

 private:
  std::shared_ptr<ScanEventHelper> scanEvent_;
  std::shared_ptr<Interfaces::ISimpleScanAccess> data_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
