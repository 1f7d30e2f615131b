/*
 * Holds the details of one dependent scan and turns its event into filter text on demand. The
 * constructor takes over the two arrays and shares the event; the first FilterString call renders
 * a copy of that event, and later calls return the stored text.
 */
#include "devices/ms/ScanDependents.h"

#include "scans/events/FilterScanEvent.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using StructWrappers::Scan::FilterScanEvent;
using StructWrappers::Scan::ScanEvent;
using StructWrappers::Scan::ScanEventEditor;

ScanDependentDetails::ScanDependentDetails(std::int32_t scanIndex, std::shared_ptr<const ScanEvent> filterData,
                                           std::vector<double> precursorMasses, std::vector<double> isolationWidths)
    : ScanIndex_(scanIndex),
      PrecursorMassArray_(std::move(precursorMasses)),
      IsolationWidthArray_(std::move(isolationWidths)),
      FilterData_(std::move(filterData)) {}

std::string ScanDependentDetails::FilterString() const {
  // If the rendering throws, call_once leaves the flag unset and the next call tries again.
  // Without an event the text stays empty.
  std::call_once(filterOnce_, [this] {
    if (!FilterData_) return;
    // The filter is made over a copy, so that the device's event is never touched.
    auto editor = std::make_shared<ScanEventEditor>(*FilterData_);
    FilterData_->CopyArrays(*editor);
    const FilterScanEvent filter(ScanEvent::MirevoView(std::shared_ptr<const ScanEvent>(editor)), true);
    filterString_ = filter.ToString();
  });
  return filterString_;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
