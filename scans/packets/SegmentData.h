#pragma once
#include <cstdint>
#include <vector>

#include "scans/packets/DataPeak.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

struct MassRangeStruct {
  double LowMass = 0.0;
  double HighMass = 0.0;
};

// The points of one segment of a decoded packet, in ascending position, and its mass range.
class SegmentData {
 public:
  SegmentData() = default;
  SegmentData(std::vector<DataPeak> peaks, MassRangeStruct range) : dataPeaks_(std::move(peaks)), massRange_(range) {}

  const std::vector<DataPeak>& DataPeaks() const { return dataPeaks_; }
  std::vector<DataPeak>& DataPeaks() { return dataPeaks_; }
  void SetDataPeaks(std::vector<DataPeak> value) { dataPeaks_ = std::move(value); }
  const MassRangeStruct& MassRange() const { return massRange_; }
  void SetMassRange(MassRangeStruct value) { massRange_ = value; }

  // The first point whose position is at least `mass`: 0 at or below the first point, -1 above
  // the last. A segment without points is an index-out-of-range error.
  std::int32_t FindPeakPos(double mass) const;
  std::int32_t FindPeakPosSimple(double mass) const { return FindPeakPos(mass); }

 private:
  std::vector<DataPeak> dataPeaks_;
  MassRangeStruct massRange_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
