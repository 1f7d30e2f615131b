#pragma once
#include <cstdint>
#include <string>

#include "data/records/TrayShape.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Autosampler tray position of the sample: which tray, which vial, and the tray's layout.
class IAutoSamplerInformation {
 public:
  virtual ~IAutoSamplerInformation() = default;

  virtual std::string TrayName() const = 0;
  virtual std::int32_t TrayIndex() const = 0;
  virtual std::int32_t VialIndex() const = 0;
  virtual std::int32_t VialsPerTray() const = 0;
  virtual std::int32_t VialsPerTrayX() const = 0;
  virtual std::int32_t VialsPerTrayY() const = 0;
  virtual Business::TrayShape TrayShape() const = 0;
  // The member name of TrayShape, or its decimal number when it names no member.
  virtual std::string TrayShapeAsString() const { return EnumMemberName(TrayShape()); }
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
