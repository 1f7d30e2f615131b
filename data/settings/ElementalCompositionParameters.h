/*
 * Holds what goes into and comes out of a formula search, mostly as open data. The parameters own
 * a collection of elements, and each element carries two pairs of limits with a flag that selects
 * the pair its accessors work on. Public fields accept values unchecked, so a caller fills them,
 * may add the default elements, and then calls Validate to test the pairs that must be in order.
 * Each result stands for one candidate formula with its scores and optional lists of isotope
 * packets and fragments.
 */
#pragma once
// The settings of an elemental-composition search, its allowed elements and its candidate
// formulas. The search itself is the caller's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/settings/NitrogenRule.h"
#include "data/settings/PatternNormalizationMode.h"
#include "data/spectra/CentroidAlgorithm.h"
#include "data/spectra/MissingPacketPenaltyMode.h"
#include "data/spectra/ToleranceMode.h"

namespace VelmorPexton::Corvane::Data::Business {

enum class IsotopeConsolidation : std::int32_t { RemoveAllIsotopes = 0, KeepNonBaseIsotopes = 1 };

// Where a measured isotope peak lies relative to the theoretical one.
enum class PacketMatchMode : std::int32_t {
  // Values 1 to 8 run counter-clockwise from northwest to north, 0 leaves the direction unknown
  // and 9 is a hit inside. A new packet starts at 0.
  OutsideUnknown = 0, OutsideNorthWest = 1, OutsideWest = 2, OutsideSouthWest = 3, OutsideSouth = 4,
  OutsideSouthEast = 5, OutsideEast = 6, OutsideNorthEast = 7, OutsideNorth = 8, Inside = 9
};

// One element allowed in a formula, with absolute or relative atom-count limits.
class ElementSubset {
 public:
  // Gives a placeholder: sign "-", mass 0 and not in use.
  ElementSubset() = default;
  // Takes both pairs of limits, absolute first, and stores them without the range test that the
  // setters apply.
  ElementSubset(std::string sign, double mass, std::int32_t nominal, double minAbs, double maxAbs, double minRelative,
                double maxRelative, bool useRatio, bool inUse)
      : Sign(std::move(sign)), MinimumAbs(minAbs), MaximumAbs(maxAbs), MinimumRelative(minRelative),
        MaximumRelative(maxRelative), UseRatio(useRatio), InUse(inUse), NominalMass(nominal), Mass(mass) {}

  std::string Sign = "-";
  // Both pairs are kept side by side, so switching UseRatio back and forth loses nothing.
  double MinimumAbs = 0, MaximumAbs = 200.0, MinimumRelative = 0, MaximumRelative = 1.0;
  bool UseRatio = false, InUse = false;
  std::int32_t NominalMass = 0;
  double Mass = 0;

  // The relative limit with UseRatio set, else the absolute one; setters ignore values outside
  // 0 to 10000 and NaN.
  double Maximum() const noexcept { return UseRatio ? MaximumRelative : MaximumAbs; }
  void SetMaximum(double value) noexcept;
  double Minimum() const noexcept { return UseRatio ? MinimumRelative : MinimumAbs; }
  void SetMinimum(double value) noexcept;
  // "12 C" for carbon.
  std::string SymbolForBinding() const { return std::to_string(NominalMass) + " " + Sign; }
};

// Keeps elements in arrival order unless AddElementByOrder is used, and accepts a second entry
// with the same sign.
class ElementsSubsetCollection {
 public:
  // A read-only view of the live list; adding or removing an element can invalidate iterators and
  // element references taken from it.
  const std::vector<ElementSubset>& Elements() const noexcept { return elements_; }
  std::size_t Count() const noexcept { return elements_.size(); }
  // Appends without regard to mass, so a list meant to stay sorted should be filled through
  // AddElementByOrder alone.
  void AddElement(ElementSubset element) { elements_.push_back(std::move(element)); }
  // Before the first element of a greater nominal mass; equal masses keep their arrival order.
  void AddElementByOrder(ElementSubset element);
  void Remove(const std::string& sign);
  bool Contains(const std::string& sign) const;
  void ResetUseRatio(bool set) noexcept;
  void ResetInUse(bool set) noexcept;

 private:
  std::vector<ElementSubset> elements_;
};

class ElementalCompositionParameters {
 public:
  bool DoElementalComposition = true;
  double AmuValue = 1.003;
  std::int32_t Charge = 1, KeepBest = 10;
  // The type is qualified because the field takes the type's own name.
  Data::CentroidAlgorithm CentroidAlgorithm = Data::CentroidAlgorithm::FTVORTANE;
  // Validate demands a maximum strictly greater than the minimum; -1.0 and 100.0 satisfy it.
  double MinRdbLimit = -1.0, MaxRdbLimit = 100.0;
  Data::ToleranceMode MassToleranceMode = Data::ToleranceMode::Mmu, MsMsMassToleranceMode = Data::ToleranceMode::Mmu;
  double MassToleranceValue = 5.0, MsMsMassToleranceValue = 5.0;
  std::int32_t MsMsCharge = 0, Resolution = 100000;
  Data::NitrogenRule NitrogenRule = Data::NitrogenRule::DoNotUse;
  Data::PatternNormalizationMode NormalizationMode = Data::PatternNormalizationMode::NormModeQuadratic;
  double ExpectedMassError = 1000.0, ExpectedIntensityError = 1000.0, ZeroFitExpectedError = 1.0,
         HundredFitExpectedError = 0;
  bool WeightIntensityErrorByAbundance = true, AbsoluteIntensityError = true;
  double IntensityThresholdPercentTheory = 0;
  bool AutomaticIntensityThreshold = true;
  Data::MissingPacketPenaltyMode MissingPacketPenaltyMode = Data::MissingPacketPenaltyMode::PenaltyAutomaticMode;
  bool UseSpectralFitting = true, UseRepresentativeElements = true;
  ElementsSubsetCollection ElementsSubset;
  bool WeightMassErrorByAbundance = true, IncludeReferenceExceptionPeaks = true;
  double MonoIsotopicSearchIntensityThreshold = 0, MonoIsotopicSearchMassThreshold = 0;
  bool UseMonoIsotopicMass = true;
  std::int32_t MonoIsotopicMassPacketLowLimit = 10, MonoIsotopicMassPacketHighLimit = 20;
  bool AutomaticDynamicRange = true, DynamicA0Recalibration = false;
  // The first two values are a threshold and a cutoff. The five weights after them add up to 1.0
  // by default (0.25 + 0.25 + 0.25 + 0 + 0.25); nothing in this class restores that sum when one
  // of them changes.
  double MsMsSignalToNoiseThreshold = 50.0, MsMsSFitCutoff = 1.0, MsMsShiftMeasureWeight = 0.25,
         SpectralFitWeight = 0.25, MsCoverageWeight = 0.25, PatternCoverageWeight = 0, MsMsCoverageWeight = 0.25;
  std::int32_t SamplesPerPeak = 8;
  // A data field, although its name reads like a setter; assign to it directly.
  IsotopeConsolidation SetIsotopeConsolidation = IsotopeConsolidation::RemoveAllIsotopes;
  bool ReRankSpectralDistanceResults = false;

  // Display texts of six settings; a setter takes only an exact display text and ignores any other.
  std::string SpectralFitCentroidAlgorithmAsString() const;
  void SetSpectralFitCentroidAlgorithmAsString(const std::string& text);
  std::string SpectralFitMissingPeakPenaltyModeAsString() const;
  void SetSpectralFitMissingPeakPenaltyModeAsString(const std::string& text);
  std::string SpectralFitNormalizationModeAsString() const;
  void SetSpectralFitNormalizationModeAsString(const std::string& text);
  std::string MassToleranceModeAsString() const;
  void SetMassToleranceModeAsString(const std::string& text);
  std::string MsMsMassToleranceModeAsString() const;
  void SetMsMsMassToleranceModeAsString(const std::string& text);
  std::string NitrogenRuleForBinding() const;
  void SetNitrogenRuleForBinding(const std::string& text);

  // Fails (invalid operation) on the first of two inverted pairs; numbers are formatted
  // culture-independently, shortest round-trip.
  void Validate() const;
  // C, H, O and N when no element is allowed yet.
  void PerformDefaultSettings();
};

class ElementalCompositionResult {
 public:
  // AddIsotope fills this by position, so reordering the members would mix up masses and
  // intensities without a compile error.
  struct IsotopePacket {
    double MassTheory = 0, MassMeasured = 0, IntensityTheory = 0, IntensityMeasured = 0;
    std::int32_t OriginalPeakIndex = 0;
    bool Matched = false;
    PacketMatchMode MatchMode = PacketMatchMode::OutsideUnknown;
  };
  struct MsMsFragment {
    double Mass = 0;
    std::optional<std::string> Formula;
    double DeltaMass = 0, Intensity = 0, SignalToNoise = 0;
  };

  // Leaves Formula, Composition and the packet list unset, whereas the other constructor gives the
  // first two a value in every case.
  ElementalCompositionResult() = default;
  ElementalCompositionResult(double combinedFit, double deltaMass, std::string formula, double mass,
                             double massDeviation, double patternFit, double rdbEquivalents, double spectralDistance,
                             double score, std::int32_t matchedPeaks, std::int32_t noPenaltyPeaks,
                             std::int32_t broadSearchMatches, std::int32_t isotopesTested, std::string composition);

  // Makes the packet list when there is none yet.
  void AddIsotope(double intensityMeasured, double intensityTheory, double massMeasured, double massTheory,
                  bool matched, PacketMatchMode matchMode, std::int32_t originalPeakIndex);
  // By formula; no result is unequal.
  bool Equals(const ElementalCompositionResult* result) const {
    // Scores and masses play no part. Formula is optional: two results without one are equal,
    // while a result with a formula differs from one without.
    return result != nullptr && result->Formula == Formula;
  }

  double Mass = 0, CombinedFit = 0, DeltaMass = 0;
  std::optional<std::string> Formula;
  double PatternFit = 0, RdbEquivalents = 0, SpectralDistance = 0, MassDeviation = 0, Score = 0;
  std::optional<std::string> Composition;
  // Unset and empty differ: a positive isotopesTested in the constructor gives an empty list,
  // otherwise it stays unset until the first AddIsotope. Test it before dereferencing.
  std::optional<std::vector<IsotopePacket>> IsotopePackets;
  std::optional<std::string> FormulaAsSimulated;
  // IsotopesTested keeps the constructor's number; AddIsotope does not update it, so it can differ
  // from the size of the packet list.
  std::int32_t MatchedPeaks = 0, IsotopesTested = 0, NoPenaltyPeaks = 0, BroadSearchMatches = 0;
  // From here down, no constructor argument sets the fields; they stay zero or unset until
  // assigned.
  double MsCoverage = 0, PatternCoverage = 0, MsMsCoverage = 0, MsMsShiftMeasure = 0;
  std::int32_t MsMsMatchedPeaks = 0;
  std::optional<std::vector<MsMsFragment>> MsMsMatchedFragments;
  double CombinedScore = 0;
  std::int32_t Rank = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
