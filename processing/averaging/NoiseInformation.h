#pragma once
#include "data/core/SharedArray.h"
#include "data/spectra/NoiseAndBaseline.h"
#include "processing/averaging/NoisePackets.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// The noise of an average: per centroid, and the averaged noise table when it came from the
// scans' stored tables (null otherwise).
struct NoiseInformation {
  NoisePackets ScanAlignedNoise;
  Data::SharedArray<Data::Business::NoiseAndBaseline> RawFileNoise;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
