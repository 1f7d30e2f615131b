#pragma once
// A record, device or loader that follows a raw file while it is acquired: it is bound to the
// writer's shared maps by name and re-reads them when asked.
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

class IRealTimeAccess {
 public:
  virtual ~IRealTimeAccess() = default;

  virtual std::int32_t FileRevision() const = 0;
  // Names of the shared maps (or temporary streams) of the header and of the data; empty
  // where the object has none.
  virtual const std::string& HeaderFileMapName() const = 0;
  virtual const std::string& DataFileMapName() const = 0;
  // Re-reads what the writer has published since the last call. True when everything
  // announced could be read (a map that exists but is still empty counts as read); false
  // otherwise, and then what was read before stays.
  virtual bool RefreshViewOfFile() = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
