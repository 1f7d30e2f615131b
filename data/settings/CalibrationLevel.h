#pragma once
// Minimal calibration level: name and base amount only, as quality-control levels need them.
// The processing-method records extend it with the rest of a calibration level.
#include <memory>
#include <string>
#include <utility>

#include "data/core/CorvaneDataObject.h"
#include "data/settings/ICalibrationLevel.h"

namespace VelmorPexton::Corvane::Data::Business {

class CalibrationLevel : public CorvaneDataObject, public virtual Interfaces::ICalibrationLevel {
 public:
  // Smallest base amount a level holds, so that deviations in percent stay finite.
  static constexpr double NearZero = 1e-6;

  CalibrationLevel() = default;
  CalibrationLevel(std::string name, double baseAmount);
  // Name and base amount of the source, as they are; a missing source leaves an empty level.
  explicit CalibrationLevel(const Interfaces::ICalibrationLevelAccess* source);

  // A member-wise copy.
  std::shared_ptr<CalibrationLevel> Clone() const { return std::make_shared<CalibrationLevel>(*this); }

  std::string Name() const override { return name_; }
  void SetName(std::string value) override { name_ = std::move(value); }
  double BaseAmount() const override { return baseAmount_; }
  // An amount at or below NearZero is stored as NearZero.
  void SetBaseAmount(double value) override;

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  double baseAmount_ = 0.0;
  std::string name_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
