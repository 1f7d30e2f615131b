#pragma once
// Walks back and forth over the scans of a mass-spectrometer device that pass one filter.
#include <cstdint>
#include <memory>
#include <string>

#include "data/events/ScanFilterHelper.h"
#include "data/reader/IFilteredScanIterator.h"
#include "scans/events/FilterScanEvent.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class MassSpecDevice;

class WrappedFilteredScanIterator : public Data::Interfaces::IFilteredScanIterator {
 public:
  // Prepares `filter` for the device: the mass resolution of the run header's precision when
  // the instrument needs accurate precursors, else 0.4. The position starts at 0.
  WrappedFilteredScanIterator(std::shared_ptr<MassSpecDevice> device,
                              std::shared_ptr<StructWrappers::Scan::FilterScanEvent> filter);

  std::string Filter() override;
  // The matching scan before / after the position, or -1; the position does not move.
  std::int32_t PreviousScan() override;
  std::int32_t NextScan() override;
  // Taken only from First - 1 to Last + 1.
  void SetSpectrumPosition(std::int32_t value) override;
  bool MayHavePrevious() override { return firstSpectrumNumber_ < currentSpectrumNumber_; }
  bool MayHaveNext() override { return currentSpectrumNumber_ < lastSpectrumNumber_; }

 private:
  std::shared_ptr<MassSpecDevice> deviceInfo_;
  std::int32_t firstSpectrumNumber_ = 0;
  std::int32_t lastSpectrumNumber_ = 0;
  std::unique_ptr<Data::Business::ScanFilterHelper> scanFilterHelper_;
  std::int32_t currentSpectrumNumber_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
