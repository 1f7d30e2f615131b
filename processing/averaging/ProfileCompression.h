#pragma once
#include "processing/averaging/ProfileData.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Drops the inner points of long zero stretches of an averaged profile: a stretch of more than
// ZeroPointCompressionLimit zeros keeps its first four and last four points, enough for a
// reader to draw the edges of the neighbouring peaks.
class ProfileCompression {
 public:
  static ProfileData Compress(ProfileData profile);
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
