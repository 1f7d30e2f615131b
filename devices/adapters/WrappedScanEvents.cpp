/*
 * Flattens the device's segmented event table into one list plus a count per segment, taken once
 * in the constructor. Both GetEvent overloads read the flat list: one takes a position in it, the
 * other turns segment and event into such a position. Numbers out of range raise an
 * argument-out-of-range error.
 */
#include "devices/adapters/WrappedScanEvents.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "devices/ms/MassSpecDevice.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedScanEvents::WrappedScanEvents(const MassSpecDevice& device)
    : allSegmentsCount_(device.NumScanEventSegments()) {
  // Segments are appended in order, and a count is stored even for an empty one, so index s of the
  // counts is segment s.
  for (std::int32_t segment = 0; segment < allSegmentsCount_; ++segment) {
    const auto& events = device.GetScanEvents(segment);
    numScanEventsPerSegment_.push_back(static_cast<std::int32_t>(events.size()));
    allScanEvents_.insert(allScanEvents_.end(), events.begin(), events.end());
  }
  // The count is that of the events held, so no event number can reach past them.
  allScanEventsCount_ = static_cast<std::int32_t>(allScanEvents_.size());
}

void WrappedScanEvents::CheckSegment(int segment) const {
  if (segment < 0 || segment >= allSegmentsCount_) {
    throw Data::ArgumentOutOfRangeException("segmentIndex");
  }
}

int WrappedScanEvents::GetEventCount(int segment) const {
  CheckSegment(segment);
  return numScanEventsPerSegment_[static_cast<std::size_t>(segment)];
}

std::shared_ptr<Data::Interfaces::IScanEvent> WrappedScanEvents::GetEvent(int segment, int eventNumber) const {
  CheckSegment(segment);
  const std::int32_t count = numScanEventsPerSegment_[static_cast<std::size_t>(segment)];
  // An empty segment yields null whatever the event number, so this test has to come before the
  // range check, which would otherwise throw.
  if (count == 0) return nullptr;
  if (eventNumber < 0 || eventNumber >= count) {
    throw Data::ArgumentOutOfRangeException(
        "eventNumber", fmt::format("Invalid event number is out of range {0} > {1}", eventNumber, count));
  }
  // The events of the earlier segments come first: with counts 3, 2 and 4, event 1 of segment 2 is
  // at 3 + 2 + 1 = 6.
  std::size_t position = 0;
  for (int s = 0; s < segment; ++s)
    position += static_cast<std::size_t>(numScanEventsPerSegment_[static_cast<std::size_t>(s)]);
  return allScanEvents_[position + static_cast<std::size_t>(eventNumber)];
}

std::shared_ptr<Data::Interfaces::IScanEvent> WrappedScanEvents::GetEvent(int eventNumber) const {
  if (eventNumber < 0 || eventNumber >= allScanEventsCount_) {
    throw Data::ArgumentOutOfRangeException(
        "eventNumber", fmt::format("Event number must be positive and less than {0}", allScanEventsCount_));
  }
  return allScanEvents_[static_cast<std::size_t>(eventNumber)];
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
