#pragma once
#include <memory>
#include <string>

#include "data/events/IScanFilter.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A filter together with its text and, optionally, a compound name.
class IFilterWithString {
 public:
  virtual ~IFilterWithString() = default;

  // The filter text.
  virtual std::string Filter() const = 0;
  virtual std::shared_ptr<IScanFilter> ScanFilter() const = 0;
  // True when the entry selects by compound name only.
  virtual bool NameOnly() const = 0;
  // The compound name.
  virtual std::string Name() const = 0;
  // Text of filter and name together.
  virtual std::string FilterWithName() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
