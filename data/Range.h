#pragma once
// Minimal form of the closed mass interval, enough for scan events and filters; the full
// type (tolerance widening, ordering, hashing) replaces it.
#include "data/IRangeAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Closed interval [Low, High], used for mass ranges throughout.
class Range : public Interfaces::IRangeAccess {
 public:
  Range() = default;
  Range(double low, double high) : low_(low), high_(high) {}
  Range(const Range&) = default;
  Range& operator=(const Range&) = default;
  ~Range() override = default;

  double Low() const override { return low_; }
  void SetLow(double value) { low_ = value; }
  double High() const override { return high_; }
  void SetHigh(double value) { high_ = value; }

  friend bool operator==(const Range& a, const Range& b) {
    return a.low_ == b.low_ && a.high_ == b.high_;
  }
  friend bool operator!=(const Range& a, const Range& b) { return !(a == b); }

 private:
  double low_ = 0.0;
  double high_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
