/*
 * Joins label peaks with a noise table by linear interpolation over mass. Both setters only store
 * their data and clear isNoiseUpdated_; the next Peaks or Take runs UpdateNoise before handing out
 * the peaks. One mutex covers all four calls.
 */
#include "scans/packets/LabelPeaks.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

void LabelPeaks::SetLabelPeaks(std::vector<LabelPeak> peaks) {
  const std::lock_guard guard(lock_);
  labelPeaks_ = std::move(peaks);
  isNoiseUpdated_ = false;
}

void LabelPeaks::SetNoiseInfoPackets(std::vector<NoiseInfoPacketStruct> noiseInfoPackets) {
  const std::lock_guard guard(lock_);
  noiseData_ = std::move(noiseInfoPackets);
  isNoiseUpdated_ = false;
}

const std::vector<LabelPeak>& LabelPeaks::Peaks() {
  const std::lock_guard guard(lock_);
  // UpdateNoise takes no lock itself: lock_ is not recursive, so its caller must already hold it.
  if (!isNoiseUpdated_) UpdateNoise();
  return labelPeaks_;
}

std::vector<LabelPeak> LabelPeaks::Take() {
  const std::lock_guard guard(lock_);
  if (!isNoiseUpdated_) UpdateNoise();
  // The flag stays set, so later reads find an empty list until SetLabelPeaks is called.
  return std::move(labelPeaks_);
}

void LabelPeaks::UpdateNoise() {
  // With nothing to interpolate, the peaks keep the noise and baseline they came with.
  if (labelPeaks_.empty() || noiseData_.empty()) {
    isNoiseUpdated_ = true;
    return;
  }
  // p only moves forward through both lists, which relies on ascending masses.
  std::size_t p = 0;
  const std::size_t n = labelPeaks_.size();
  const NoiseInfoPacketStruct& first = noiseData_.front();
  for (; p < n && labelPeaks_[p].Mass <= first.Mass; ++p) {
    labelPeaks_[p].Noise = first.Noise;
    labelPeaks_[p].Baseline = first.Baseline;
  }
  for (std::size_t k = 1; k < noiseData_.size() && p < n; ++k) {
    const NoiseInfoPacketStruct& prev = noiseData_[k - 1];
    const NoiseInfoPacketStruct& cur = noiseData_[k];
    // Only peaks above the previous mass and at or below this one take the line, so an empty
    // interval (equal or falling masses) never divides by zero on a peak's behalf.
    if (!(labelPeaks_[p].Mass <= cur.Mass)) continue;
    double noiseSlope = 0.0;
    double baselineSlope = 0.0;
    // For entries (100, 2) and (200, 4) the slope is 0.02 and the intercept 0, so a peak at 150
    // gets 3.
    const double noiseIntercept = InterpolateValues(cur.Noise, prev.Noise, cur.Mass, prev.Mass, noiseSlope);
    const double baselineIntercept =
        InterpolateValues(cur.Baseline, prev.Baseline, cur.Mass, prev.Mass, baselineSlope);
    for (; p < n && labelPeaks_[p].Mass <= cur.Mass; ++p) {
      labelPeaks_[p].Noise = static_cast<float>(noiseSlope * labelPeaks_[p].Mass + noiseIntercept);
      labelPeaks_[p].Baseline = static_cast<float>(baselineSlope * labelPeaks_[p].Mass + baselineIntercept);
    }
  }
  const NoiseInfoPacketStruct& last = noiseData_.back();
  // Peaks beyond the table take its last entry unchanged, with no extrapolation.
  for (; p < n; ++p) {
    labelPeaks_[p].Noise = last.Noise;
    labelPeaks_[p].Baseline = last.Baseline;
  }
  isNoiseUpdated_ = true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
