#pragma once
// The scan-event table of a mass-spectrometer device, by segment and event, as callers see it.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/events/IScanEvents.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class MassSpecDevice;

class WrappedScanEvents : public Data::Interfaces::IScanEvents {
 public:
  // A copy of the device's table as it is now.
  explicit WrappedScanEvents(const MassSpecDevice& device);

  int Segments() const override { return allSegmentsCount_; }
  int GetEventCount(int segment) const override;
  std::shared_ptr<Data::Interfaces::IScanEvent> GetEvent(int segment, int eventNumber) const override;
  std::shared_ptr<Data::Interfaces::IScanEvent> GetEvent(int eventNumber) const override;
  int ScanEvents() const override { return allScanEventsCount_; }

 private:
  void CheckSegment(int segment) const;

  std::vector<std::shared_ptr<Data::Interfaces::IScanEvent>> allScanEvents_;
  std::int32_t allScanEventsCount_ = 0;
  std::int32_t allSegmentsCount_ = 0;
  std::vector<std::int32_t> numScanEventsPerSegment_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
