#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VelmorPexton::Corvane::Data::Interfaces {

// The method of one device as a writer builds it: its text and its other streams, which are
// saved in the order they were added.
class IDeviceMethod {
 public:
  using StreamTable = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

  virtual ~IDeviceMethod() = default;
  virtual std::string MethodText() const = 0;
  virtual void SetMethodText(std::string value) = 0;
  // The stream table, changed in place by its users.
  virtual StreamTable& GetStreamBytes() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
