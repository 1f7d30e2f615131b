#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// What the result cache of a filter knows about one scan event; one byte per event.
enum class EventTested : std::uint8_t {
  EventNotTested = 0,
  TestedAndFailed = 1,
  TestedAndPassed = 2,
};

}  // namespace VelmorPexton::Corvane::Data::Business
