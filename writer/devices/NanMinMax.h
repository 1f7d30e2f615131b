#pragma once
// Minimum and maximum for the run-header ranges: a NaN on either side gives NaN, which
// std::min and std::max would keep or drop depending on the order of the arguments.
#include <cmath>
#include <limits>

namespace VelmorPexton::Corvane::Mirevo::Writers {

inline double MinOrNaN(double a, double b) {
  return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : (b < a ? b : a);
}
inline double MaxOrNaN(double a, double b) {
  return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : (b > a ? b : a);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
