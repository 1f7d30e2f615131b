#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

// What every scan-index entry tells a packet decoder: where the packet lies and how it is coded.
class IScanIndex {
 public:
  virtual ~IScanIndex() = default;
  virtual std::int32_t NumberPackets() const = 0;
  virtual std::int32_t PacketType() const = 0;
  virtual std::int64_t DataOffset() const = 0;
  virtual double StartTime() const = 0;
  virtual double Tic() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
