/*
 * Supplies fallbacks for simple packets: an empty extended-data object, and no segments until a
 * producer is set.
 */
#include "scans/packets/SimplePacketBase.h"

#include "scans/packets/ExtendedScanDataClass.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

std::shared_ptr<Data::Interfaces::IExtendedScanData> SimplePacketBase::ExtendedData() const {
  return std::make_shared<EmptyExtendedScanData>();
}

const std::vector<SegmentData>& SimplePacketBase::SegmentPeaks() const {
  // Static because a reference to it is returned and must outlive the call.
  static const std::vector<SegmentData> kNone;
  return LazySegmentPeaks ? LazySegmentPeaks->Value() : kNone;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
