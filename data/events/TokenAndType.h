#pragma once
#include <string>
#include <utility>

#include "data/events/TokenClass.h"

namespace VelmorPexton::Corvane::Data::Business {

// One item of a scan description with its class.
struct TokenAndType {
  std::string Token;
  Business::TokenClass TokenClass = Business::TokenClass::Generic;

  // By class first; within Generic, DataFormat and Polarity by the token text (ordinal), while
  // ranges, MS orders, parent masses and dependence always compare equal (their values are
  // compared elsewhere). A class outside the enumeration is an argument-out-of-range error
  // naming "TokenClass". Returns -1, 0 or 1.
  int CompareTo(const TokenAndType& other) const;
};

}  // namespace VelmorPexton::Corvane::Data::Business
