/*
 * A pure abstract, read-only view that lets code read or copy smoothing values from any
 * implementation without depending on a concrete settings class.
 */
#pragma once
#include <cstdint>

#include "data/settings/SmoothMethod.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to smoothing settings.
class ISmoothingSettingsAccess {
 public:
  virtual ~ISmoothingSettingsAccess() = default;

  virtual std::int32_t SmoothingPoints() const = 0;
  virtual std::int32_t SmoothRepeat() const = 0;
  virtual Data::SmoothMethod SmoothMethod() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
