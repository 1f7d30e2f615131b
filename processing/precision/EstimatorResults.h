#pragma once

namespace VelmorPexton::Corvane::MassPrecisionEstimator {

// How precisely the mass of one peak is known.
struct EstimatorResults {
  double Intensity = 0.0;
  double Mass = 0.0;
  double MassAccuracyInMmu = 0.0;
  double MassAccuracyInPpm = 0.0;
  double Resolution = 0.0;
};

}  // namespace VelmorPexton::Corvane::MassPrecisionEstimator
