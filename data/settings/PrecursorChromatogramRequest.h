#pragma once
// A trace of one isolated precursor over time: each MSn scan gives the mass of one of its
// precursors.
#include <cstdint>
#include <memory>
#include <utility>

#include "data/settings/IChromatogramRequest.h"

namespace VelmorPexton::Corvane::Data::Business {

class PrecursorChromatogramRequest : public Interfaces::IChromatogramRequest {
 public:
  std::shared_ptr<Interfaces::IRangeAccess> RetentionTimeRange() const override { return retentionTimeRange_; }
  void SetRetentionTimeRange(std::shared_ptr<Interfaces::IRangeAccess> value) {
    retentionTimeRange_ = std::move(value);
  }
  std::shared_ptr<Interfaces::IScanSelect> ScanSelector() const override { return scanSelector_; }
  void SetScanSelector(std::shared_ptr<Interfaces::IScanSelect> value) { scanSelector_ = std::move(value); }
  // Which precursor of a scan's event, counted from 0.
  std::int32_t Index() const { return index_; }
  void SetIndex(std::int32_t value) { index_ = value; }

  bool RequiresScanData() const override { return false; }
  // The precursor mass at Index for MS2 and higher; 0 for MS1, for a scan without an event
  // and for an index outside the event's precursors (a negative one included).
  double ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const override {
    const auto event = scan.Event();
    if (!event || static_cast<int>(event->MSOrder()) <= 1) return 0.0;
    if (index_ < 0 || index_ >= event->MassCount()) return 0.0;
    return event->GetMass(index_);
  }

 private:
  std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange_;
  std::shared_ptr<Interfaces::IScanSelect> scanSelector_;
  std::int32_t index_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
