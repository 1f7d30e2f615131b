#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/settings/IntegratorEvent.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to the Aldane integrator's events and the queries over them.
class IAldaneSettingsAccess {
 public:
  virtual ~IAldaneSettingsAccess() = default;

  // A snapshot of the events in order: the same event objects, in a list of its own.
  virtual std::vector<std::shared_ptr<Business::IntegratorEvent>> Events() const = 0;
  virtual std::int32_t CountTimedEvents() const = 0;
  virtual std::int32_t FirstTimedEvent() const = 0;
  virtual std::shared_ptr<Business::IntegratorEvent> FindEventValue(Business::EventCode code,
                                                                    std::int32_t& eventNumber) const = 0;
  virtual std::shared_ptr<Business::IntegratorEvent> FindEventValue(Business::EventKind kind, Business::EventCode code,
                                                                    std::int32_t& eventNumber) const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
