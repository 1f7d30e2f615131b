#pragma once
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Data::Interfaces {

// The column settings of a sequence file. Only the user-column labels are declared so far;
// the bracket, column widths and tray settings come with the sequence-file reader.
class ISequenceInfo {
 public:
  virtual ~ISequenceInfo() = default;
  // The labels of the five user columns.
  virtual std::vector<std::string> UserLabel() const = 0;
  // The labels of the fifteen extra user columns.
  virtual std::vector<std::string> UserPrivateLabel() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
