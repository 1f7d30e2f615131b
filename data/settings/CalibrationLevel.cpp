/*
 * Constructs and compares calibration levels, raising amounts that are too small to a positive
 * floor when they arrive through the setter.
 */
#include "data/settings/CalibrationLevel.h"

namespace VelmorPexton::Corvane::Data::Business {

CalibrationLevel::CalibrationLevel(std::string name, double baseAmount) : name_(std::move(name)) {
  // Goes through the setter to get the floor: 0.0 is stored as 1e-6, while 2.5 stays 2.5.
  SetBaseAmount(baseAmount);
}

CalibrationLevel::CalibrationLevel(const Interfaces::ICalibrationLevelAccess* source) {
  if (source == nullptr) {
    return;
  }
  name_ = source->Name();
  baseAmount_ = source->BaseAmount();
}

void CalibrationLevel::SetBaseAmount(double value) { baseAmount_ = value <= NearZero ? NearZero : value; }

bool CalibrationLevel::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep,
                        Member(&CalibrationLevel::baseAmount_),
                        Member(&CalibrationLevel::name_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
