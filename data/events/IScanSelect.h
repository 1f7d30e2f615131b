#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/events/IScanFilter.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Which scans to take: those passing a filter, or those of some compounds.
class IScanSelect {
 public:
  virtual ~IScanSelect() = default;
  virtual bool UseFilter() const = 0;
  virtual void SetUseFilter(bool value) = 0;
  virtual std::shared_ptr<IScanFilter> ScanFilter() const = 0;
  virtual void SetScanFilter(std::shared_ptr<IScanFilter> value) = 0;
  // Compound names; empty selects every compound.
  virtual std::vector<std::string> Names() const = 0;
  virtual void SetNames(std::vector<std::string> value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
