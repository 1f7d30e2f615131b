#pragma once
#include <memory>
#include <vector>

#include "scans/index/IScanIndex.h"
#include "scans/packets/SegmentData.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

// A decoded packet: its segments, computed on first request (once, whatever the threads).
class IPacket {
 public:
  virtual ~IPacket() = default;
  virtual const std::vector<SegmentData>& SegmentPeaks() const = 0;
  // The segments moved out, for the one holder of a packet that reads them once; the packet
  // is left without them. A packet that cannot give them up hands out a copy.
  virtual std::vector<SegmentData> TakeSegmentPeaks() { return SegmentPeaks(); }
  // The entry the packet was read for; only the detector packets keep it.
  virtual std::shared_ptr<const Scan::IScanIndex> Index() const { return nullptr; }
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
