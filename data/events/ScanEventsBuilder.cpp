/*
 * Keeps scan events as a list of segments and finds them either by segment and position or by one
 * running number across all segments. Segment lookups go through SegmentAt, which checks the
 * range, so its callers index the result directly.
 */
#include "data/events/ScanEventsBuilder.h"

#include <utility>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

// Stores the pointers that the source hands out and does not clone the events. Segments added to
// the source later do not show up here.
ScanEventsBuilder::ScanEventsBuilder(const Interfaces::IScanEvents& source) {
  const int segments = source.Segments();
  for (int s = 0; s < segments; ++s) {
    std::vector<std::shared_ptr<Interfaces::IScanEvent>> events;
    const int count = source.GetEventCount(s);
    for (int e = 0; e < count; ++e) events.push_back(source.GetEvent(s, e));
    segments_.push_back(std::move(events));
  }
}

void ScanEventsBuilder::AddSegment(std::vector<std::shared_ptr<Interfaces::IScanEvent>> events) {
  segments_.push_back(std::move(events));
}

const std::vector<std::shared_ptr<Interfaces::IScanEvent>>& ScanEventsBuilder::SegmentAt(
    int segment) const {
  if (segment < 0 || static_cast<std::size_t>(segment) >= segments_.size()) {
    throw ArgumentOutOfRangeException("segment");
  }
  return segments_[static_cast<std::size_t>(segment)];
}

int ScanEventsBuilder::GetEventCount(int segment) const {
  return static_cast<int>(SegmentAt(segment).size());
}

std::shared_ptr<Interfaces::IScanEvent> ScanEventsBuilder::GetEvent(int segment,
                                                                    int eventNumber) const {
  const auto& events = SegmentAt(segment);
  if (eventNumber < 0 || static_cast<std::size_t>(eventNumber) >= events.size()) {
    throw ArgumentOutOfRangeException("eventNumber");
  }
  return events[static_cast<std::size_t>(eventNumber)];
}

// Takes each segment's size off the number until the rest falls inside one. With segments of 3 and
// 2 events, number 4 leaves 1 after the first segment and gives the second event of the second.
// Empty segments are passed over.
std::shared_ptr<Interfaces::IScanEvent> ScanEventsBuilder::GetEvent(int eventNumber) const {
  if (eventNumber >= 0) {
    std::size_t remaining = static_cast<std::size_t>(eventNumber);
    for (const auto& events : segments_) {
      if (remaining < events.size()) return events[remaining];
      remaining -= events.size();
    }
  }
  throw ArgumentOutOfRangeException("eventNumber");
}

int ScanEventsBuilder::ScanEvents() const {
  std::size_t total = 0;
  for (const auto& events : segments_) total += events.size();
  return static_cast<int>(total);
}

}  // namespace VelmorPexton::Corvane::Data::Business
