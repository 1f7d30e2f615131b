/*
 * Joins a copy of a peak with the signal-to-noise figures computed for it. The constructor reads
 * each figure once through the access interface into a plain result block, so later comparisons
 * work on stored values and not on the source. Equality covers the base peak first and then that
 * block.
 */
#include "data/PeakWithSignalToNoise.h"

#include <cmath>

#include "data/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

PeakWithSignalToNoise::PeakWithSignalToNoise(const Peak& peak,
                                             const Interfaces::ISignalToNoiseResultAccess* noiseResults)
    : Peak(peak) {
  // The base peak is already copied here, but the throw ends construction, so no object exists
  // without noise results.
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

bool PeakWithSignalToNoise::SignalToNoiseResult::operator==(const SignalToNoiseResult& other) const {
  // NaN differs from itself under ==, so a plain comparison would make a result with an undefined
  // figure unequal to its own copy. Here NaN matches NaN, NaN against 2.0 is still different, and
  // other numbers must match exactly, with no tolerance.
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  return same(PeakRetentionTime, other.PeakRetentionTime) &&
         same(PeakWidthHalfHeight, other.PeakWidthHalfHeight) &&
         same(PeakArea, other.PeakArea) &&
         same(PeakHeight, other.PeakHeight) &&
         same(PeakBaseline, other.PeakBaseline) &&
         same(PeakStartTime, other.PeakStartTime) &&
         same(PeakEndTime, other.PeakEndTime) &&
         same(NoiseStartTime, other.NoiseStartTime) &&
         same(NoiseEndTime, other.NoiseEndTime) &&
         same(NoiseMinIntensity, other.NoiseMinIntensity) &&
         same(NoiseMaxIntensity, other.NoiseMaxIntensity) &&
         same(Noise, other.Noise) &&
         same(NoiseSlope, other.NoiseSlope) &&
         same(NoiseOffset, other.NoiseOffset) &&
         same(SignalToNoiseRatio, other.SignalToNoiseRatio) &&
         NoiseClassification == other.NoiseClassification;
}

bool PeakWithSignalToNoise::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  // The base check rejects null and non-peaks and compares the noise value; && then skips the
  // member comparison when it fails. A field added to this class needs its own Member entry here,
  // while one added to the result block belongs in its operator==.
  return Peak::PerformEquals(other, deep) &&
         CompareMembers(*this, other, deep, Member(&PeakWithSignalToNoise::noiseResults_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
