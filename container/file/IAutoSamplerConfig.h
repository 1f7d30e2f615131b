/*
 * Gives read access to an autosampler's tray and vial settings without tying the user to how they
 * are stored or loaded.
 */
#pragma once
#include <cstdint>
#include <string>

#include "data/records/TrayShape.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// The autosampler record of a raw file.
class IAutoSamplerConfig {
 public:
  // Virtual, so that deleting an implementation through this interface runs its own destructor.
  virtual ~IAutoSamplerConfig() = default;

  virtual std::int32_t TrayIndex() const = 0;
  virtual const std::string& TrayName() const = 0;
  virtual Data::Business::TrayShape TrayShape() const = 0;
  virtual std::int32_t VialIndex() const = 0;
  virtual std::int32_t VialsPerTray() const = 0;
  virtual std::int32_t VialsPerTrayX() const = 0;
  virtual std::int32_t VialsPerTrayY() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
