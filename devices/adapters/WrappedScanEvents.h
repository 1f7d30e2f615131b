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

  int Segments() const override { return _allSegmentsCount; }
  int GetEventCount(int segment) const override;
  std::shared_ptr<Data::Interfaces::IScanEvent> GetEvent(int segment, int eventNumber) const override;
  std::shared_ptr<Data::Interfaces::IScanEvent> GetEvent(int eventNumber) const override;
  int ScanEvents() const override { return _allScanEventsCount; }

 private:
  void CheckSegment(int segment) const;

  std::vector<std::shared_ptr<Data::Interfaces::IScanEvent>> _allScanEvents;
  std::int32_t _allScanEventsCount = 0;
  std::int32_t _allSegmentsCount = 0;
  std::vector<std::int32_t> _numScanEventsPerSegment;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
