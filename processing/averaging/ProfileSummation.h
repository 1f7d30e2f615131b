#pragma once
#include <cstdint>

#include "processing/averaging/ProfileData.h"
#include "processing/averaging/ScanSourceFunctions.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Adds scans onto the common axis by linear interpolation between their points. The serial and
// the parallel average form every bin's sum in the same order, so they agree to the bit.
class ProfileSummation {
 public:
  // Each of the `scanCount` scans, divided by the count, added in list order.
  static void SumSerial(const FindSegmentedScan& findSegmentedScan, ProfileData& profile, std::int32_t scanCount);
  // The same, the scans resampled as parallel jobs and merged on the calling thread.
  static void SumParallel(const FindSegmentedScan& findSegmentedScan, ProfileData& profile, std::int32_t scanCount,
                          std::int32_t batchSize);
  // Scan 0 plus (or minus) scan 1, undivided; differences below zero become zero.
  static void SumTwo(const FindSegmentedScan& findSegmentedScan, ProfileData& profile, bool subtract);
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
