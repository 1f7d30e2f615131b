#pragma once
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

// A packet delivered as plain mass and intensity arrays of equal length.
class ISimpleMsPacket {
 public:
  virtual ~ISimpleMsPacket() = default;
  virtual const std::vector<double>& Mass() const = 0;
  virtual const std::vector<double>& Intensity() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
