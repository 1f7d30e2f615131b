#pragma once
// A stored integrator event, 32 bytes: opcode (the event code plus 20), kind, time and two values.
#include <cstddef>
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

struct PirnelEvent {
  static constexpr std::size_t kSize = 32;
  std::int32_t OPCode = 0;
  std::int32_t Kind = 0;
  double Time = 0;
  double Value1 = 0;
  double Value2 = 0;
  friend bool operator==(const PirnelEvent&, const PirnelEvent&) = default;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
