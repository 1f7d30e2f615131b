#pragma once
// Isotope-pattern traces: a pattern of peaks at fixed mass offsets and intensity ratios from a
// reference peak; a scan's value is the total intensity of every occurrence of the pattern.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/chromatograms/IScanValueProvider.h"
#include "data/core/SharedArray.h"
#include "data/spectra/Range.h"
#include "data/spectra/Tolerance.h"

namespace VelmorPexton::Corvane::Data::Business {

struct MassPattern {
  double MassOffset = 0.0;
  double Intensity = 0.0;
  Tolerance MassTolerance;
  double IntensityTolerance = 0.0;
  double MinimumIntensity = 0.0;  // carried only
  bool IsRequired = false;        // carried only
  bool IsReference = false;
};

struct IsotopePatternTraceSettings {
  Tolerance MassTolerance{ToleranceMode::Ppm, 5.0};
  double IntensityTolerance = 0.3;
  double MinimumIntensity = 0.0;
  std::vector<MassPattern> MassPatternFilter;
};

// The pattern normalised to its reference member (offset 0, intensity 1) and compiled for one
// candidate reference peak into mass and intensity windows.
class PatternFilter {
 public:
  explicit PatternFilter(const std::vector<MassPattern>& patternList);

  void CompileFilter(double referenceMass, double referenceIntensity);

  double ReferenceMass() const { return referenceMass_; }
  double ReferenceIntensity() const { return referenceIntensity_; }
  const std::vector<Range>& MassRanges() const { return massRanges_; }
  const std::vector<Range>& IntensityRanges() const { return intensityRanges_; }
  const std::vector<double>& MassOffsetList() const { return massOffsetList_; }
  const std::vector<double>& IntensityList() const { return intensityList_; }
  const std::vector<bool>& IsReferenceList() const { return isReferenceList_; }
  std::int32_t Length() const { return static_cast<std::int32_t>(massOffsetList_.size()); }
  // Both need a compiled filter with at least one member.
  double LowMass() const;
  double HighMass() const;
  bool HasReference() const;

 private:
  double referenceMass_ = 0.0;
  double referenceIntensity_ = 0.0;
  std::vector<Range> massRanges_;
  std::vector<Range> intensityRanges_;
  std::vector<double> massOffsetList_;
  std::vector<double> intensityList_;
  std::vector<bool> isReferenceList_;
  std::vector<Tolerance> massTolerances_;
  std::vector<double> intensityTolerances_;
};

class PatternValueProvider : public Interfaces::IScanValueProvider {
 public:
  // Masses and intensities of one occurrence: the reference first, then one entry per
  // non-reference member (mean mass and summed intensity of its peaks).
  struct Match {
    std::vector<double> Masses;
    std::vector<double> Intensities;
  };

  std::shared_ptr<IsotopePatternTraceSettings> Settings;

  double ValueForScan(const Interfaces::ISimpleScanWithHeader& scanData) override;

  // -1 for no data or x above the last value; else the first index at or above x.
  static std::int32_t FirstAfter(const std::vector<double>& data, double start);
  // The index nearest x (a tie goes to the higher value); -1 for no data.
  static std::int32_t Nearest(const std::vector<double>& data, double find);
  static Match FindPatternInScan(const PatternFilter& isotopeFilter, const std::vector<double>& masses,
                                 const std::vector<double>& intensities, const std::vector<float>* noise);
  static void RemoveOverlappingPatternsInScan(std::vector<Match>& matches);
};

}  // namespace VelmorPexton::Corvane::Data::Business
