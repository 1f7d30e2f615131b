#pragma once
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Data::Interfaces {

// One status-log field over the run: parallel arrays of record times and display texts.
class ISingleValueStatusLog {
 public:
  virtual ~ISingleValueStatusLog() = default;
  // Minutes.
  virtual std::vector<double> Times() const = 0;
  virtual std::vector<std::string> Values() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
