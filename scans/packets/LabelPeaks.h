#pragma once
// The label peaks of one packet with its noise table; noise and baseline are interpolated onto
// the peaks on the first read after a change, once even when threads read together.
#include <mutex>
#include <vector>

#include "scans/packets/NoiseInfoPacketStruct.h"
#include "scans/packets/StoredLabelPeak.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

class LabelPeaks {
 public:
  void SetLabelPeaks(std::vector<LabelPeak> peaks);
  void SetNoiseInfoPackets(std::vector<NoiseInfoPacketStruct> noiseInfoPackets);
  const std::vector<LabelPeak>& Peaks();
  // The peaks as Peaks gives them, moved out; none are left.
  std::vector<LabelPeak> Take();
  bool IsNoiseUpdated() const { return isNoiseUpdated_; }

  // The intercept of the line through (previousMass, previousValue) and (currentMass,
  // currentValue); its slope goes to `slope`.
  static double InterpolateValues(double currentValue, double previousValue, double currentMass, double previousMass,
                                  double& slope) {
    slope = (currentValue - previousValue) / (currentMass - previousMass);
    return previousValue - previousMass * slope;
  }

 private:
  void UpdateNoise();

  std::vector<LabelPeak> labelPeaks_;
  std::vector<NoiseInfoPacketStruct> noiseData_;
  bool isNoiseUpdated_ = false;
  std::mutex lock_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
