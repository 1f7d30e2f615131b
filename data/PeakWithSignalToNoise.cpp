#include "data/PeakWithSignalToNoise.h"

#include "data/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

PeakWithSignalToNoise::PeakWithSignalToNoise(const Peak& peak,
                                             const Interfaces::ISignalToNoiseResultAccess* noiseResults)
    : Peak(peak) {
  if (noiseResults == nullptr) {
    throw ArgumentNullException("noiseResults");
  }
  noiseResults_.PeakRetentionTime = noiseResults->PeakRetentionTime();
  noiseResults_.PeakWidthHalfHeight = noiseResults->PeakWidthHalfHeight();
  noiseResults_.PeakArea = noiseResults->PeakArea();
  noiseResults_.PeakHeight = noiseResults->PeakHeight();
  noiseResults_.PeakBaseline = noiseResults->PeakBaseline();
  noiseResults_.PeakStartTime = noiseResults->PeakStartTime();
  noiseResults_.PeakEndTime = noiseResults->PeakEndTime();
  noiseResults_.NoiseStartTime = noiseResults->NoiseStartTime();
  noiseResults_.NoiseEndTime = noiseResults->NoiseEndTime();
  noiseResults_.NoiseMinIntensity = noiseResults->NoiseMinIntensity();
  noiseResults_.NoiseMaxIntensity = noiseResults->NoiseMaxIntensity();
  noiseResults_.Noise = noiseResults->Noise();
  noiseResults_.NoiseSlope = noiseResults->NoiseSlope();
  noiseResults_.NoiseOffset = noiseResults->NoiseOffset();
  noiseResults_.SignalToNoiseRatio = noiseResults->SignalToNoiseRatio();
  noiseResults_.NoiseClassification = noiseResults->NoiseClassification();
}

bool PeakWithSignalToNoise::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  const auto* that = dynamic_cast<const PeakWithSignalToNoise*>(other);
  return that != nullptr && Peak::PerformEquals(other, deep) && noiseResults_ == that->noiseResults_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
