/*
 * Builds a peak that carries its own snapshot of signal-to-noise values, and defines when two such
 * peaks are equal. The constructor copies the peak first and then reads each value once through
 * the interface, so the source is not needed afterwards. Equality joins the Peak comparison with a
 * comparison of the snapshot.
 */
#include "data/settings/PeakWithSignalToNoise.h"

#include "base/Exceptions.h"
#include "data/core/NumericHelpers.h"

namespace VelmorPexton::Corvane::Data::Business {

PeakWithSignalToNoise::PeakWithSignalToNoise(const Peak& peak,
                                             const Interfaces::ISignalToNoiseResultAccess* noiseResults)
    : Peak(peak) {
  // The Peak base is already built at this point; the throw destroys it again, so no half-filled
  // object reaches the caller.
  if (noiseResults == nullptr) {
    throw ArgumentNullException("noiseResults");
  }
  // Each value is listed by hand here and again in operator==. A field added to the struct but not
  // here would keep its default without a compile error.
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
  // Takes part in operator==, while the Noise() getter answers from Peak instead of from this
  // copy.
  noiseResults_.Noise = noiseResults->Noise();
  noiseResults_.NoiseSlope = noiseResults->NoiseSlope();
  noiseResults_.NoiseOffset = noiseResults->NoiseOffset();
  noiseResults_.SignalToNoiseRatio = noiseResults->SignalToNoiseRatio();
  noiseResults_.NoiseClassification = noiseResults->NoiseClassification();
}

bool PeakWithSignalToNoise::SignalToNoiseResult::operator==(const SignalToNoiseResult& other) const {
  // SameDouble rather than == lets a result with a NaN ratio equal its own copy; with == one NaN
  // would make them differ.
  return SameDouble(PeakRetentionTime, other.PeakRetentionTime) &&
         SameDouble(PeakWidthHalfHeight, other.PeakWidthHalfHeight) &&
         SameDouble(PeakArea, other.PeakArea) &&
         SameDouble(PeakHeight, other.PeakHeight) &&
         SameDouble(PeakBaseline, other.PeakBaseline) &&
         SameDouble(PeakStartTime, other.PeakStartTime) &&
         SameDouble(PeakEndTime, other.PeakEndTime) &&
         SameDouble(NoiseStartTime, other.NoiseStartTime) &&
         SameDouble(NoiseEndTime, other.NoiseEndTime) &&
         SameDouble(NoiseMinIntensity, other.NoiseMinIntensity) &&
         SameDouble(NoiseMaxIntensity, other.NoiseMaxIntensity) &&
         SameDouble(Noise, other.Noise) &&
         SameDouble(NoiseSlope, other.NoiseSlope) &&
         SameDouble(NoiseOffset, other.NoiseOffset) &&
         SameDouble(SignalToNoiseRatio, other.SignalToNoiseRatio) &&
         NoiseClassification == other.NoiseClassification;
}

bool PeakWithSignalToNoise::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  // The Peak part is compared first, and a difference there skips the snapshot.
  return Peak::PerformEquals(other, deep) &&
         CompareMembers(*this, other, deep, Member(&PeakWithSignalToNoise::noiseResults_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
