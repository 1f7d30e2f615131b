#pragma once
#include "data/events/IScanFilter.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The letter flags of a filter as bit masks. A letter whose bit is applied and set is
// required on; applied and clear is required off; not applied is "any".
class IScanFilterPlus : public IScanFilter {
 public:
  // The lower-case flag bits that must be on.
  virtual int LowerCaseFlags() const = 0;
  virtual int UpperCaseFlags() const = 0;
  // The lower-case bits the filter constrains at all, on or off.
  virtual int AllLowerCaseFiltersApplied() const = 0;
  virtual int AllUpperCaseFilterApplied() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
