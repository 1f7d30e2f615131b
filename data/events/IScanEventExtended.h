#pragma once
#include "data/events/LowerCaseFilterFlags.h"
#include "data/events/TriState.h"
#include "data/events/UpperCaseFilterFlags.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The instrument letter flags of a scan event.
class IScanEventExtended {
 public:
  virtual ~IScanEventExtended() = default;

  // Any when the letter is not constrained, else On or Off.
  virtual FilterEnums::TriState GetLowerCaseFlag(LowerCaseFilterFlags flag) const = 0;
  virtual FilterEnums::TriState GetUpperCaseFlag(UpperCaseFilterFlags flag) const = 0;
  virtual LowerCaseFilterFlags LowerCaseFlags() const = 0;
  virtual UpperCaseFilterFlags UpperCaseFlags() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
