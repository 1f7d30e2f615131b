#include "devices/adapters/WrappedFilteredScanIterator.h"

#include "base/Exceptions.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/records/InstrumentId.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedFilteredScanIterator::WrappedFilteredScanIterator(std::shared_ptr<MassSpecDevice> device,
                                                         std::shared_ptr<StructWrappers::Scan::FilterScanEvent> filter)
    : _deviceInfo(std::move(device)) {
  if (!_deviceInfo) throw Data::ArgumentNullException("device");
  if (!filter) throw Data::ArgumentNullException("filter");
  const auto header = _deviceInfo->GetRunHeader();
  if (!header) throw Data::ArgumentNullException("runHeader");
  _firstSpectrumNumber = header->FirstSpectrum();
  _lastSpectrumNumber = header->LastSpectrum();
  const std::int32_t precision = header->FilterMassPrecision();
  const auto identity = _deviceInfo->GetInstrumentId();
  const bool accuratePrecursors = identity && identity->IsZqtSorvelFile();
  if (accuratePrecursors) {
    filter->SetFilterMassResolutionByMassPrecision(precision);
  } else {
    filter->SetFilterMassResolution(0.4);
  }
  _scanFilterHelper = std::make_unique<Data::Business::ScanFilterHelper>(
      std::make_shared<WrappedScanFilter>(std::move(filter)), accuratePrecursors, precision);
}

std::string WrappedFilteredScanIterator::Filter() { return _scanFilterHelper->Filter()->ToString(); }

std::int32_t WrappedFilteredScanIterator::PreviousScan() {
  return _deviceInfo->GetPreviousScanIndex(_currentSpectrumNumber, *_scanFilterHelper);
}

std::int32_t WrappedFilteredScanIterator::NextScan() {
  return _deviceInfo->GetNextScanIndex(_currentSpectrumNumber, *_scanFilterHelper);
}

void WrappedFilteredScanIterator::SetSpectrumPosition(std::int32_t value) {
  // 64-bit so that First - 1 and Last + 1 cannot overflow.
  const std::int64_t p = value;
  if (p >= static_cast<std::int64_t>(_firstSpectrumNumber) - 1 && p <= static_cast<std::int64_t>(_lastSpectrumNumber) + 1) {
    _currentSpectrumNumber = value;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
