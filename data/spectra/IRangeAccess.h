#pragma once

namespace VelmorPexton::Corvane::Data::Interfaces {

// Read-only view of a closed interval [Low, High].
class IRangeAccess {
 public:
  virtual ~IRangeAccess() = default;
  virtual double Low() const = 0;
  virtual double High() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
