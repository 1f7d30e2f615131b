#pragma once
// One activation of a precursor as read from filter text: the first activation of a
// precursor mass, or a further activation of the same mass ("500.00@cid35@hcd25").
#include <cstdint>

#include "data/events/ActivationType.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

struct PrecursorActivation {
  bool IsMultiple = false;
  Data::FilterEnums::ActivationType Activation = Data::FilterEnums::ActivationType::Any;
  bool PrecursorEnergyIsValid = false;
  double PrecursorEnergy = 0.0;
  // For a further activation, the index of the precursor it belongs to.
  std::int32_t MsOrder = -1;

  // The packed energy-valid word of a reaction: activation in bits 1 and up, bit 0 the
  // energy's validity, 0x1000 a further activation.
  std::uint32_t ToEnergyEx() const noexcept {
    std::uint32_t word = static_cast<std::uint32_t>(Activation) << 1;
    if (PrecursorEnergyIsValid) word |= 1u;
    if (IsMultiple) word |= 0x1000u;
    return word;
  }
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
