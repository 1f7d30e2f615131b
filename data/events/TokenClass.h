#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Business {

// The kind of one item of a scan description; classes order in this sequence.
enum class TokenClass : std::int32_t {
  RangeToken = 0,
  Generic = 1,
  DataFormat = 2,
  Polarity = 3,
  MsOrder = 4,
  ParentMass = 5,
  DataDependent = 6,
};

}  // namespace VelmorPexton::Corvane::Data::Business
