/*
 * Adds a percentage tolerance to a calibration level and tests measured values against it.
 */
#include "data/settings/QualityControlLevel.h"

#include <cmath>

namespace VelmorPexton::Corvane::Data::Business {

QualityControlLevel::QualityControlLevel(std::string name, double baseAmount, double testPercent)
    : CalibrationLevel(std::move(name), baseAmount), testPercent_(testPercent) {}

QualityControlLevel::QualityControlLevel(const Interfaces::IQualityControlLevelAccess* source)
    : CalibrationLevel(source) {
  // The base constructor has already received the same pointer, so this test guards only the read
  // of the percentage.
  if (source != nullptr) {
    testPercent_ = source->TestPercent();
  }
}

bool QualityControlLevel::Passes(double value) const {
  const double baseAmount = BaseAmount();
  // The limit is inclusive and works both ways: with base 100 and 5 percent, 95 and 105 pass but
  // 106 gives 6 and fails. A NaN value fails, since the comparison is then false.
  return testPercent_ >= std::fabs((value - baseAmount) * 100.0 / baseAmount);
}

bool QualityControlLevel::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CalibrationLevel::PerformEquals(other, deep) &&
         CompareMembers(*this, other, deep, Member(&QualityControlLevel::testPercent_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
