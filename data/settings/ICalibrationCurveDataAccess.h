#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/settings/ICalibrationCurvePointAccess.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read access to a calibration curve: its points, fitted line and fit.
class ICalibrationCurveDataAccess {
 public:
  virtual ~ICalibrationCurveDataAccess() = default;

  // Snapshots taken at the call: the same point objects in lists of their own.
  virtual std::vector<std::shared_ptr<const ICalibrationCurvePointAccess>> ExcludedPoints() const = 0;
  virtual std::vector<std::shared_ptr<const ICalibrationCurvePointAccess>> ExternalExcludedPoints() const = 0;
  virtual std::vector<std::shared_ptr<const ICalibrationCurvePointAccess>> ExternalIncludedPoints() const = 0;
  virtual std::vector<std::shared_ptr<const ICalibrationCurvePointAccess>> IncludedPoints() const = 0;
  virtual std::vector<std::shared_ptr<const ICalibrationCurvePointAccess>> FittedLinePoints() const = 0;
  virtual std::string Equation() const = 0;
  virtual double RSquared() const = 0;
  virtual double PercentCv() const = 0;
  virtual double PercentRsd() const = 0;
  virtual bool IsInternalStandard() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
