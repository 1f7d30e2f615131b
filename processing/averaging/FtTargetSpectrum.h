#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/spectra/MassToFrequencyConverter.h"
#include "data/spectra/Scan.h"
#include "processing/averaging/PartProfileMasses.h"
#include "processing/averaging/ProfileData.h"
#include "processing/averaging/ScanSourceFunctions.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// The common axis of an FT average: an equally spaced frequency grid, as fine as the finest
// scan, from the lowest first mass to the highest last mass of all scans.
class FtTargetSpectrum {
 public:
  // Samples the axis may hold: above the frequency bins of any instrument's transform (a scan
  // read from a file keeps only its signal and the zeros around it, so its own point count
  // does not bound the axis), low enough that damaged scans cannot make one average claim
  // gigabytes.
  static constexpr std::int64_t MaxSamples = std::int64_t{1} << 24;

  // The calibration of the first scan's centroid stream and the frequency grid covering the
  // first `scanCount` scans of the source.
  static std::shared_ptr<Data::Business::MassToFrequencyConverter> Parameters(
      const Data::Business::Scan& firstScan, const FindSegmentedScan& findSegmentedScan, std::int32_t scanCount);
  // The masses of the grid's samples, one after the other, into `masses` (whose room is
  // reused).
  static void MassAxis(const Data::Business::MassToFrequencyConverter& target, std::vector<double>& masses);
  // The masses of the grid's samples, in chunks.
  static std::vector<PartProfileMasses> MassTable(const Data::Business::MassToFrequencyConverter& target);
  // A profile over the table's masses with zero intensities.
  static ProfileData Profile(const std::vector<PartProfileMasses>& table);
  // A profile over the grid's masses with zero intensities.
  static ProfileData Profile(const Data::Business::MassToFrequencyConverter& target);
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
