#include "devices/adapters/WrappedScanEvents.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "devices/ms/MassSpecDevice.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedScanEvents::WrappedScanEvents(const MassSpecDevice& device)
    : _allSegmentsCount(device.NumScanEventSegments()) {
  for (std::int32_t segment = 0; segment < _allSegmentsCount; ++segment) {
    const auto& events = device.GetScanEvents(segment);
    _numScanEventsPerSegment.push_back(static_cast<std::int32_t>(events.size()));
    _allScanEvents.insert(_allScanEvents.end(), events.begin(), events.end());
  }
  // The count is that of the events held, so no event number can reach past them.
  _allScanEventsCount = static_cast<std::int32_t>(_allScanEvents.size());
}

void WrappedScanEvents::CheckSegment(int segment) const {
  if (segment < 0 || segment >= _allSegmentsCount) {
    throw Data::ArgumentOutOfRangeException("segmentIndex");
  }
}

int WrappedScanEvents::GetEventCount(int segment) const {
  CheckSegment(segment);
  return _numScanEventsPerSegment[static_cast<std::size_t>(segment)];
}

std::shared_ptr<Data::Interfaces::IScanEvent> WrappedScanEvents::GetEvent(int segment, int eventNumber) const {
  CheckSegment(segment);
  const std::int32_t count = _numScanEventsPerSegment[static_cast<std::size_t>(segment)];
  if (count == 0) return nullptr;
  if (eventNumber < 0 || eventNumber >= count) {
    throw Data::ArgumentOutOfRangeException(
        "eventNumber", fmt::format("Invalid event number is out of range {0} > {1}", eventNumber, count));
  }
  std::size_t position = 0;
  for (int s = 0; s < segment; ++s) position += static_cast<std::size_t>(_numScanEventsPerSegment[static_cast<std::size_t>(s)]);
  return _allScanEvents[position + static_cast<std::size_t>(eventNumber)];
}

std::shared_ptr<Data::Interfaces::IScanEvent> WrappedScanEvents::GetEvent(int eventNumber) const {
  if (eventNumber < 0 || eventNumber >= _allScanEventsCount) {
    throw Data::ArgumentOutOfRangeException(
        "eventNumber", fmt::format("Event number must be positive and less than {0}", _allScanEventsCount));
  }
  return _allScanEvents[static_cast<std::size_t>(eventNumber)];
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
