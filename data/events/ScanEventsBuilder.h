#pragma once
#include <memory>
#include <vector>

#include "data/events/IScanEvent.h"
#include "data/events/IScanEvents.h"

namespace VelmorPexton::Corvane::Data::Business {

// A scan-event table built in memory, in segments.
class ScanEventsBuilder : public Interfaces::IScanEvents {
 public:
  ScanEventsBuilder() = default;
  // One segment per segment of `source`, holding its events in order.
  explicit ScanEventsBuilder(const Interfaces::IScanEvents& source);

  // Appends a segment with the given events.
  void AddSegment(std::vector<std::shared_ptr<Interfaces::IScanEvent>> events);

  int Segments() const override { return static_cast<int>(segments_.size()); }
  // A segment outside the list is an out-of-range error naming "segment".
  int GetEventCount(int segment) const override;
  std::shared_ptr<Interfaces::IScanEvent> GetEvent(int segment, int eventNumber) const override;
  std::shared_ptr<Interfaces::IScanEvent> GetEvent(int eventNumber) const override;
  int ScanEvents() const override;

 private:
  const std::vector<std::shared_ptr<Interfaces::IScanEvent>>& SegmentAt(int segment) const;

  std::vector<std::vector<std::shared_ptr<Interfaces::IScanEvent>>> segments_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
