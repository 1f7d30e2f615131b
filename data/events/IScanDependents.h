/*
 * Abstract access to a master scan's dependents and the raw file's instrument type, both readable
 * and replaceable.
 */
#pragma once
#include <memory>
#include <vector>

#include "data/events/IScanDependentDetails.h"
#include "data/records/RawFileClassification.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The scans that depend on one master scan.
class IScanDependents {
 public:
  virtual ~IScanDependents() = default;
  virtual RawFileClassification RawFileInstrumentType() const = 0;
  virtual void SetRawFileInstrumentType(RawFileClassification value) = 0;
  // Returns the vector by value: adding or removing entries needs the setter to take effect,
  // though the copied pointers still share their detail objects.
  virtual std::vector<std::shared_ptr<IScanDependentDetails>> ScanDependentDetailArray() const = 0;
  virtual void SetScanDependentDetailArray(std::vector<std::shared_ptr<IScanDependentDetails>> value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
