#pragma once
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {

// The parts of a file header a caller may give a writer to stamp into a new file.
class IFileHeaderUpdate {
 public:
  virtual ~IFileHeaderUpdate() = default;

  virtual std::string WhoCreatedId() const = 0;
  virtual std::string WhoCreatedLogon() const = 0;
  virtual std::string FileDescription() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
