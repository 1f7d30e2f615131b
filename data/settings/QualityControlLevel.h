#pragma once
#include <memory>
#include <string>

#include "data/settings/CalibrationLevel.h"
#include "data/settings/IQualityControlLevelAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// A control sample's level: its expected amount and the deviation, in percent, it may show.
class QualityControlLevel : public CalibrationLevel, public Interfaces::IQualityControlLevelAccess {
 public:
  QualityControlLevel() = default;
  // A base amount at or below NearZero is stored as NearZero.
  QualityControlLevel(std::string name, double baseAmount, double testPercent);
  // Name, base amount and test percent of the source; a missing source leaves an empty level.
  explicit QualityControlLevel(const Interfaces::IQualityControlLevelAccess* source);

  std::shared_ptr<QualityControlLevel> Clone() const { return std::make_shared<QualityControlLevel>(*this); }

  double TestPercent() const override { return testPercent_; }
  void SetTestPercent(double value) { testPercent_ = value; }

  // True when value deviates from the base amount by at most TestPercent percent.
  bool Passes(double value) const;

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  double testPercent_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
