/*
 * Implements the checked ways to change the settings of a formula search. Limits go through a
 * range test and texts are matched against the display names of an enumeration; input that fails
 * is dropped without an error and the old value stays. Validate works differently: it throws, and
 * no setter calls it, so whoever fills in the settings has to. The result class collects its
 * isotope packets one at a time after construction.
 */
#include "data/settings/ElementalCompositionParameters.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "base/Exceptions.h"
#include "data/core/EnumFormat.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

// Both ends are allowed, so 0 and 10000 pass while -0.5, 10000.5 and infinity fail.
bool InLimits(double value) { return !std::isnan(value) && value >= 0 && value <= 10000; }

// The first member whose display text is exactly `text`; otherwise `field` keeps its value.
template <typename E>
void FromDisplayText(E& field, const std::string& text) {
  // The field's type picks the table; its value is irrelevant to the call. Comparing with the same
  // ToString that the getters use means a text obtained from a getter is recognized here.
  for (const auto& member : EnumMembersFor(field)) {
    if (EnumFormat::ToString(member.Value) == text) {
      field = member.Value;
      return;
    }
  }
}

}  // namespace

// UseRatio is read at the moment of the call, so set it first. With it off, 50 goes into
// MaximumAbs; turning it on afterwards makes Maximum() return MaximumRelative, which this call did
// not change.
void ElementSubset::SetMaximum(double value) noexcept {
  if (!InLimits(value)) return;
  (UseRatio ? MaximumRelative : MaximumAbs) = value;
}

void ElementSubset::SetMinimum(double value) noexcept {
  if (!InLimits(value)) return;
  (UseRatio ? MinimumRelative : MinimumAbs) = value;
}

void ElementsSubsetCollection::AddElementByOrder(ElementSubset element) {
  // Finds the first heavier element: with masses 1, 12, 16 a new 14 goes before 16, and if none is
  // heavier, end() makes it an append. The list is not sorted first, so the default order 12, 1,
  // 16, 14 becomes 12, 1, 13, 16, 14 when 13 is added.
  const auto at = std::find_if(elements_.begin(), elements_.end(),
                               [&](const ElementSubset& e) { return e.NominalMass > element.NominalMass; });
  elements_.insert(at, std::move(element));
}

void ElementsSubsetCollection::Remove(const std::string& sign) {
  const auto at =
      std::find_if(elements_.begin(), elements_.end(), [&](const ElementSubset& e) { return e.Sign == sign; });
  // Erasing end() is undefined, hence the test. A sign that occurs twice loses only its first
  // entry.
  if (at != elements_.end()) elements_.erase(at);
}

bool ElementsSubsetCollection::Contains(const std::string& sign) const {
  // Looks at the sign alone, so an element with InUse off still counts as contained.
  return std::any_of(elements_.begin(), elements_.end(), [&](const ElementSubset& e) { return e.Sign == sign; });
}

void ElementsSubsetCollection::ResetUseRatio(bool set) noexcept {
  // Switches which pair of limits each element uses; the numbers are not converted from one pair
  // to the other.
  for (auto& e : elements_) e.UseRatio = set;
}

void ElementsSubsetCollection::ResetInUse(bool set) noexcept {
  for (auto& e : elements_) e.InUse = set;
}

std::string ElementalCompositionParameters::SpectralFitCentroidAlgorithmAsString() const {
  return EnumFormat::ToString(CentroidAlgorithm);
}
void ElementalCompositionParameters::SetSpectralFitCentroidAlgorithmAsString(const std::string& text) {
  FromDisplayText(CentroidAlgorithm, text);
}
std::string ElementalCompositionParameters::SpectralFitMissingPeakPenaltyModeAsString() const {
  return EnumFormat::ToString(MissingPacketPenaltyMode);
}
void ElementalCompositionParameters::SetSpectralFitMissingPeakPenaltyModeAsString(const std::string& text) {
  FromDisplayText(MissingPacketPenaltyMode, text);
}
std::string ElementalCompositionParameters::SpectralFitNormalizationModeAsString() const {
  return EnumFormat::ToString(NormalizationMode);
}
void ElementalCompositionParameters::SetSpectralFitNormalizationModeAsString(const std::string& text) {
  FromDisplayText(NormalizationMode, text);
}
std::string ElementalCompositionParameters::MassToleranceModeAsString() const {
  return EnumFormat::ToString(MassToleranceMode);
}
// Leaves MassToleranceValue alone: 5.0 stays 5.0 under the new mode, so a caller changing the mode
// has to set a matching number too.
void ElementalCompositionParameters::SetMassToleranceModeAsString(const std::string& text) {
  FromDisplayText(MassToleranceMode, text);
}
std::string ElementalCompositionParameters::MsMsMassToleranceModeAsString() const {
  return EnumFormat::ToString(MsMsMassToleranceMode);
}
void ElementalCompositionParameters::SetMsMsMassToleranceModeAsString(const std::string& text) {
  FromDisplayText(MsMsMassToleranceMode, text);
}
std::string ElementalCompositionParameters::NitrogenRuleForBinding() const {
  return EnumFormat::ToString(NitrogenRule);
}
void ElementalCompositionParameters::SetNitrogenRuleForBinding(const std::string& text) {
  FromDisplayText(NitrogenRule, text);
}

void ElementalCompositionParameters::Validate() const {
  // Equal values fail too; the defaults 1.0 and 0 pass. This pair is tested first, so it is the
  // one reported when both are inverted.
  if (ZeroFitExpectedError <= HundredFitExpectedError) {
    throw InvalidOperationException(
        fmt::format("ZeroFitExpectedError must be greater than HundredFitExpectedError. Actual values are "
                    "ZeroFitExpectedError='{}', "
                    "HundredFitExpectedError='{}'.",
                    ZeroFitExpectedError, HundredFitExpectedError));
  }
  if (MaxRdbLimit <= MinRdbLimit) {
    throw InvalidOperationException(fmt::format(
        "MaxRdbLimit must be greater than MinRdbLimit. Actual values are MaxRdbLimit='{}', MinRdbLimit='{}'.",
        MaxRdbLimit, MinRdbLimit));
  }
}

void ElementalCompositionParameters::PerformDefaultSettings() {
  // A single element is enough to stop here, even one not in use, so repeated calls add nothing.
  if (ElementsSubset.Count() != 0) return;
  // Reads as nominal mass 12, 0 to 30 atoms absolute and 0 to 10 relative; with UseRatio false the
  // absolute pair applies.
  ElementsSubset.AddElement(ElementSubset("C", 12.011, 12, 0, 30, 0, 10.0, false, true));
  ElementsSubset.AddElement(ElementSubset("H", 1.008, 1, 0, 60, 0, 10.0, false, true));
  ElementsSubset.AddElement(ElementSubset("O", 15.995, 16, 0, 15, 0, 10.0, false, true));
  ElementsSubset.AddElement(ElementSubset("N", 14.007, 14, 0, 10, 0, 10.0, false, true));
}

ElementalCompositionResult::ElementalCompositionResult(double combinedFit, double deltaMass, std::string formula,
                                                       double mass, double massDeviation, double patternFit,
                                                       double rdbEquivalents, double spectralDistance, double score,
                                                       std::int32_t matchedPeaks, std::int32_t noPenaltyPeaks,
                                                       std::int32_t broadSearchMatches, std::int32_t isotopesTested,
                                                       std::string composition)
    : Mass(mass),
      CombinedFit(combinedFit),
      DeltaMass(deltaMass),
      Formula(std::move(formula)),
      PatternFit(patternFit),
      RdbEquivalents(rdbEquivalents),
      SpectralDistance(spectralDistance),
      MassDeviation(massDeviation),
      Score(score),
      Composition(std::move(composition)),
      MatchedPeaks(matchedPeaks),
      IsotopesTested(isotopesTested),
      NoPenaltyPeaks(noPenaltyPeaks),
      BroadSearchMatches(broadSearchMatches) {
  // A zero or negative count leaves the list unset, and a negative one never reaches the cast
  // below, where it would turn into a huge size.
  if (isotopesTested > 0) {
    IsotopePackets.emplace();
    // The cap limits the memory taken up front: a count of 5000 reserves 1024 places, and the list
    // can still grow past them.
    IsotopePackets->reserve(static_cast<std::size_t>(std::min(isotopesTested, 1024)));
  }
}

void ElementalCompositionResult::AddIsotope(double intensityMeasured, double intensityTheory, double massMeasured,
                                            double massTheory, bool matched, PacketMatchMode matchMode,
                                            std::int32_t originalPeakIndex) {
  if (!IsotopePackets) IsotopePackets.emplace();
  // The four doubles go in exactly the reverse of their parameter order, to match the members of
  // IsotopePacket; swapping two would compile unnoticed.
  IsotopePackets->push_back(
      {massTheory, massMeasured, intensityTheory, intensityMeasured, originalPeakIndex, matched, matchMode});
}

}  // namespace VelmorPexton::Corvane::Data::Business
