/*
 * Binds a device and a filter into a scan cursor: the constructor fixes the scan range and the
 * filter's mass resolution, then builds the helper that both search methods hand to the device.
 * Searching does not advance the position, so a caller steps on by giving the found number to
 * SetSpectrumPosition.
 */
#include "devices/adapters/WrappedFilteredScanIterator.h"

#include "base/Exceptions.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/records/InstrumentId.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedFilteredScanIterator::WrappedFilteredScanIterator(std::shared_ptr<MassSpecDevice> device,
                                                         std::shared_ptr<StructWrappers::Scan::FilterScanEvent> filter)
    : deviceInfo_(std::move(device)) {
  if (!deviceInfo_) throw Data::ArgumentNullException("device");
  if (!filter) throw Data::ArgumentNullException("filter");
  const auto header = deviceInfo_->GetRunHeader();
  if (!header) throw Data::ArgumentNullException("runHeader");
  firstSpectrumNumber_ = header->FirstSpectrum();
  lastSpectrumNumber_ = header->LastSpectrum();
  const std::int32_t precision = header->FilterMassPrecision();
  const auto identity = deviceInfo_->GetInstrumentId();
  const bool accuratePrecursors = identity && identity->IsZqtSorvelFile();
  // A device without an identity takes the 0.4 branch. Either call changes the caller's own filter
  // object and has to come before the move below, which empties the pointer.
  if (accuratePrecursors) {
    filter->SetFilterMassResolutionByMassPrecision(precision);
  } else {
    filter->SetFilterMassResolution(0.4);
  }
  scanFilterHelper_ = std::make_unique<Data::Business::ScanFilterHelper>(
      std::make_shared<WrappedScanFilter>(std::move(filter)), accuratePrecursors, precision);
}

std::string WrappedFilteredScanIterator::Filter() { return scanFilterHelper_->Filter()->ToString(); }

std::int32_t WrappedFilteredScanIterator::PreviousScan() {
  return deviceInfo_->GetPreviousScanIndex(currentSpectrumNumber_, *scanFilterHelper_);
}

std::int32_t WrappedFilteredScanIterator::NextScan() {
  return deviceInfo_->GetNextScanIndex(currentSpectrumNumber_, *scanFilterHelper_);
}

void WrappedFilteredScanIterator::SetSpectrumPosition(std::int32_t value) {
  // 64-bit so that First - 1 and Last + 1 cannot overflow.
  const std::int64_t p = value;
  // One step outside either end is allowed, so a search can start before the first or after the
  // last scan: scans 1 to 100 accept 0 to 101. Other values are ignored without an error.
  if (p >= static_cast<std::int64_t>(firstSpectrumNumber_) - 1 &&
      p <= static_cast<std::int64_t>(lastSpectrumNumber_) + 1) {
    currentSpectrumNumber_ = value;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
