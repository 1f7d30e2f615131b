#include "scans/packets/LabelPeaks.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

void LabelPeaks::SetLabelPeaks(std::vector<LabelPeak> peaks) {
  const std::lock_guard guard(_lock);
  _labelPeaks = std::move(peaks);
  _isNoiseUpdated = false;
}

void LabelPeaks::SetNoiseInfoPackets(std::vector<NoiseInfoPacketStruct> noiseInfoPackets) {
  const std::lock_guard guard(_lock);
  _noiseData = std::move(noiseInfoPackets);
  _isNoiseUpdated = false;
}

const std::vector<LabelPeak>& LabelPeaks::Peaks() {
  const std::lock_guard guard(_lock);
  if (!_isNoiseUpdated) UpdateNoise();
  return _labelPeaks;
}

std::vector<LabelPeak> LabelPeaks::Take() {
  const std::lock_guard guard(_lock);
  if (!_isNoiseUpdated) UpdateNoise();
  return std::move(_labelPeaks);
}

double LabelPeaks::InterpolateValues(double currentValue, double previousValue, double currentMass,
                                     double previousMass, double& slope) {
  slope = (currentValue - previousValue) / (currentMass - previousMass);
  return previousValue - previousMass * slope;
}

void LabelPeaks::UpdateNoise() {
  if (_labelPeaks.empty() || _noiseData.empty()) {
    _isNoiseUpdated = true;
    return;
  }
  std::size_t p = 0;
  const std::size_t n = _labelPeaks.size();
  const NoiseInfoPacketStruct& first = _noiseData.front();
  for (; p < n && _labelPeaks[p].Mass <= first.Mass; ++p) {
    _labelPeaks[p].Noise = first.Noise;
    _labelPeaks[p].Baseline = first.Baseline;
  }
  for (std::size_t k = 1; k < _noiseData.size() && p < n; ++k) {
    const NoiseInfoPacketStruct& prev = _noiseData[k - 1];
    const NoiseInfoPacketStruct& cur = _noiseData[k];
    // Only peaks above the previous mass and at or below this one take the line, so an empty
    // interval (equal or falling masses) never divides by zero on a peak's behalf.
    if (!(_labelPeaks[p].Mass <= cur.Mass)) continue;
    double noiseSlope = 0.0;
    double baselineSlope = 0.0;
    const double noiseIntercept = InterpolateValues(cur.Noise, prev.Noise, cur.Mass, prev.Mass, noiseSlope);
    const double baselineIntercept =
        InterpolateValues(cur.Baseline, prev.Baseline, cur.Mass, prev.Mass, baselineSlope);
    for (; p < n && _labelPeaks[p].Mass <= cur.Mass; ++p) {
      _labelPeaks[p].Noise = static_cast<float>(noiseSlope * _labelPeaks[p].Mass + noiseIntercept);
      _labelPeaks[p].Baseline = static_cast<float>(baselineSlope * _labelPeaks[p].Mass + baselineIntercept);
    }
  }
  const NoiseInfoPacketStruct& last = _noiseData.back();
  for (; p < n; ++p) {
    _labelPeaks[p].Noise = last.Noise;
    _labelPeaks[p].Baseline = last.Baseline;
  }
  _isNoiseUpdated = true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
