#pragma once
#include <memory>

#include "data/events/IScanEvent.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The scan-event table of a device, in segments.
class IScanEvents {
 public:
  virtual ~IScanEvents() = default;

  // Number of segments.
  virtual int Segments() const = 0;
  virtual int GetEventCount(int segment) const = 0;
  virtual std::shared_ptr<IScanEvent> GetEvent(int segment, int eventNumber) const = 0;
  // Counts events through all segments in order; a negative or too large number is an
  // out-of-range error naming "eventNumber".
  virtual std::shared_ptr<IScanEvent> GetEvent(int eventNumber) const = 0;
  // Total number of events.
  virtual int ScanEvents() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
