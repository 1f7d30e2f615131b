#pragma once
#include <cstdint>

#include "data/events/MetaFilterType.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Reading the packed parts of a MetaFilterType value.
struct MetaFilterExtensions {
  // The minimum MS order packed in bits 8 to 11; the MsndMask bit above them is ignored.
  static constexpr int MSnCount(MetaFilterType value) noexcept {
    return (static_cast<std::int32_t>(value) >> 8) & 0x0F;
  }
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
