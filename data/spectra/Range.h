#pragma once
#include <cstdint>

#include "data/spectra/IRangeAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

class MassOptions;

// Closed interval [Low, High], used for mass ranges throughout.
class Range : public Interfaces::IRangeAccess {
 public:
  // Widths below this count as a single value, which a tolerance widens into a window.
  static constexpr double VerrySmall = 1e-10;

  Range() = default;
  Range(double low, double high) : low_(low), high_(high) {}
  explicit Range(const Interfaces::IRangeAccess& from) : low_(from.Low()), high_(from.High()) {}
  // Copies `from`; when it is narrower than VerrySmall it is widened by `tolerance` each way.
  Range(const Interfaces::IRangeAccess& from, double tolerance);
  // As above with the tolerance of `toleranceOptions` at the low end; a missing
  // `toleranceOptions` is an argument-null error.
  Range(const Interfaces::IRangeAccess& from, const MassOptions* toleranceOptions);
  Range(const Range&) = default;
  Range& operator=(const Range&) = default;
  ~Range() override = default;

  static Range Create(double low, double high) { return Range(low, high); }
  static Range CreateFromCenterAndDelta(double center, double delta) { return Range(center - delta, center + delta); }

  double Low() const override { return low_; }
  void SetLow(double value) { low_ = value; }
  double High() const override { return high_; }
  void SetHigh(double value) { high_ = value; }

  bool Includes(double value) const { return low_ <= value && value <= high_; }
  // By Low, then by High: -1, 0 or 1 (NaN sorts below every number).
  int CompareTo(const Range& other) const;
  // Exact comparison of both ends (a NaN end equals a NaN end, so a range equals itself).
  bool Equals(const Range& other) const;
  // True only when `other` is a Range with equal ends.
  bool Equals(const Interfaces::IRangeAccess* other) const;
  std::int32_t GetHashCode() const;

  friend bool operator==(const Range& a, const Range& b) { return a.Equals(b); }
  friend bool operator!=(const Range& a, const Range& b) { return !a.Equals(b); }
  friend bool operator<(const Range& a, const Range& b) { return a.CompareTo(b) < 0; }

 private:
  double low_ = 0.0;
  double high_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
