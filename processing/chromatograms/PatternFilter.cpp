/*
 * Turns the peaks of one scan into a single trace value by trying its peaks as the reference of an
 * isotope pattern. ValueForScan builds one PatternFilter from the settings, recompiles it for each
 * candidate that is intense enough, lets FindPatternInScan collect the other members, drops
 * matches that share peaks and adds up the rest. The compiled windows live in the filter and are
 * replaced by each CompileFilter call, so a search has to follow its own compile. The lookups are
 * binary searches and need masses in ascending order.
 */
#include "processing/chromatograms/PatternFilter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Exceptions.h"
#include "data/spectra/ISimpleScanPlus.h"

namespace VelmorPexton::Corvane::Data::Business {

// The lists stay parallel: index i is the same member in each of them and, after compiling, in the
// window lists. A pattern of fewer than two members keeps its offset, intensity and flag as given.
PatternFilter::PatternFilter(const std::vector<MassPattern>& patternList) {
  for (const auto& m : patternList) {
    massOffsetList_.push_back(m.MassOffset);
    intensityList_.push_back(m.Intensity);
    isReferenceList_.push_back(m.IsReference);
    massTolerances_.push_back(m.MassTolerance);
    intensityTolerances_.push_back(m.IntensityTolerance);
  }
  const std::size_t n = patternList.size();
  if (n < 2) return;
  // No mark or several marks are replaced by one on the most intense member, the first among
  // equals.
  if (std::count(isReferenceList_.begin(), isReferenceList_.end(), true) != 1) {
    const auto strongest = static_cast<std::size_t>(
        std::max_element(intensityList_.begin(), intensityList_.end()) - intensityList_.begin());
    std::fill(isReferenceList_.begin(), isReferenceList_.end(), false);
    isReferenceList_[strongest] = true;
  }
  const auto reference = static_cast<std::size_t>(
      std::find(isReferenceList_.begin(), isReferenceList_.end(), true) - isReferenceList_.begin());
  // Both values are copied first because the loops also rewrite the reference's own entry. With
  // offsets 0, 1, 2, intensities 50, 100, 25 and the middle member as reference, the lists become
  // -1, 0, 1 and 0.5, 1, 0.25.
  const double offset = massOffsetList_[reference];
  const double intensity = intensityList_[reference];
  for (auto& o : massOffsetList_) o -= offset;
  // Ratios need a reference that has an intensity: a zero one leaves the intensities as given
  // instead of filling the windows with infinities.
  if (intensity != 0.0 && std::isfinite(intensity)) {
    for (auto& v : intensityList_) v /= intensity;
  }
}

bool PatternFilter::HasReference() const {
  return std::find(isReferenceList_.begin(), isReferenceList_.end(), true) != isReferenceList_.end();
}

void PatternFilter::CompileFilter(double referenceMass, double referenceIntensity) {
  referenceMass_ = referenceMass;
  referenceIntensity_ = referenceIntensity;
  massRanges_.clear();
  intensityRanges_.clear();
  for (std::size_t i = 0; i < massOffsetList_.size(); ++i) {
    const double m = referenceMass + massOffsetList_[i];
    // The tolerance is evaluated at the member's own mass, not at the reference mass.
    const double d = massTolerances_[i].DeltaAtMass(m);
    massRanges_.emplace_back(m - d, m + d);
    // A reference of 1000, a ratio of 0.25 and a tolerance of 0.3 give 250 plus or minus 75, so
    // 175 to 325. A tolerance above 1 would put the low end below zero, where it is clamped.
    const double a = referenceIntensity * intensityList_[i];
    const double t = intensityTolerances_[i];
    intensityRanges_.emplace_back(std::max(0.0, a - t * a), std::max(0.0, a + t * a));
  }
}

double PatternFilter::LowMass() const {
  if (massRanges_.empty()) throw InvalidOperationException("The pattern filter is not compiled.");
  // Members keep their given order and have their own tolerances, so the lowest edge can sit at
  // any position.
  double low = massRanges_.front().Low();
  for (const auto& r : massRanges_) low = std::min(low, r.Low());
  return low;
}

double PatternFilter::HighMass() const {
  if (massRanges_.empty()) throw InvalidOperationException("The pattern filter is not compiled.");
  double high = massRanges_.front().High();
  for (const auto& r : massRanges_) high = std::max(high, r.High());
  return high;
}

std::int32_t PatternValueProvider::FirstAfter(const std::vector<double>& data, double start) {
  if (data.empty() || start > data.back()) return -1;
  if (start <= data.front()) return 0;
  return static_cast<std::int32_t>(std::lower_bound(data.begin(), data.end(), start) - data.begin());
}

std::int32_t PatternValueProvider::Nearest(const std::vector<double>& data, double find) {
  if (data.empty()) return -1;
  const std::int32_t k = FirstAfter(data, find);
  if (k < 0) return static_cast<std::int32_t>(data.size()) - 1;
  if (k == 0 || data.size() == 1) return 0;
  const auto i = static_cast<std::size_t>(k);
  // Only a strictly smaller distance picks the lower neighbour: in 100, 102 a search for 101 is 1
  // away from both and gives index 1.
  return std::abs(data[i - 1] - find) < std::abs(data[i] - find) ? k - 1 : k;
}

// Failure shows in the size of the match: a member without a fitting peak leaves fewer entries
// than the pattern has members, and ValueForScan compares the two counts.
PatternValueProvider::Match PatternValueProvider::FindPatternInScan(const PatternFilter& isotopeFilter,
                                                                    const std::vector<double>& masses,
                                                                    const std::vector<double>& intensities,
                                                                    const std::vector<float>* noise) {
  Match match;
  if (masses.size() != intensities.size() || (noise != nullptr && noise->size() != masses.size())) return match;
  match.Masses.push_back(isotopeFilter.ReferenceMass());
  match.Intensities.push_back(isotopeFilter.ReferenceIntensity());
  double noiseLevel = 0.0;
  if (noise != nullptr) {
    // The noise at the peak nearest the reference serves as lower limit for all the other members.
    const std::int32_t nearest = Nearest(masses, isotopeFilter.ReferenceMass());
    if (nearest >= 0) noiseLevel = (*noise)[static_cast<std::size_t>(nearest)];
  }
  const auto& references = isotopeFilter.IsReferenceList();
  for (std::size_t i = 0; i < isotopeFilter.MassRanges().size(); ++i) {
    if (references[i]) continue;
    const auto& massRange = isotopeFilter.MassRanges()[i];
    const auto& intensityRange = isotopeFilter.IntensityRanges()[i];
    const std::int32_t j = FirstAfter(masses, massRange.Low());
    if (j < 0) continue;
    const double lower = std::max(intensityRange.Low(), noiseLevel);
    double massSum = 0.0, intensitySum = 0.0;
    int count = 0;
    for (auto k = static_cast<std::size_t>(j); k < masses.size() && masses[k] <= massRange.High(); ++k) {
      if (intensities[k] >= lower && intensities[k] <= intensityRange.High()) {
        massSum += masses[k];
        intensitySum += intensities[k];
        ++count;
      }
    }
    if (count == 0) return match;
    // The mean is not weighted by intensity: peaks at 501.002 and 501.004 with intensities 200 and
    // 100 give mass 501.003 and intensity 300.
    match.Masses.push_back(massSum / count);
    match.Intensities.push_back(intensitySum);
  }
  return match;
}

// Matches conflict when they contain exactly the same mass value. Equality works here because a
// reference mass, and the mean of a single peak, are the scan's own values unchanged.
void PatternValueProvider::RemoveOverlappingPatternsInScan(std::vector<Match>& matches) {
  if (matches.size() < 2) return;
  std::vector<std::size_t> remove;
  const auto listed = [&](std::size_t k) { return std::find(remove.begin(), remove.end(), k) != remove.end(); };
  const auto total = [&](std::size_t k) {
    return std::accumulate(matches[k].Intensities.begin(), matches[k].Intensities.end(), 0.0);
  };
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (listed(i) || matches[i].Masses.empty()) continue;
    const auto [iLow, iHigh] = std::minmax_element(matches[i].Masses.begin(), matches[i].Masses.end());
    for (std::size_t j = 0; j < matches.size(); ++j) {
      if (j == i || matches[j].Masses.empty()) continue;
      const auto [jLow, jHigh] = std::minmax_element(matches[j].Masses.begin(), matches[j].Masses.end());
      if (!(*jLow <= *iHigh && *jHigh >= *iLow)) continue;
      for (const double m : matches[i].Masses) {
        if (std::find(matches[j].Masses.begin(), matches[j].Masses.end(), m) == matches[j].Masses.end()) continue;
        // The larger total intensity wins; on a tie match i stays and j goes.
        const std::size_t loser = total(i) >= total(j) ? j : i;
        if (!listed(loser)) remove.push_back(loser);
        break;
      }
    }
  }
  std::sort(remove.begin(), remove.end());
  // Erasing from the highest index down keeps the smaller indexes valid.
  for (auto it = remove.rbegin(); it != remove.rend(); ++it)
    matches.erase(matches.begin() + static_cast<std::ptrdiff_t>(*it));
}

double PatternValueProvider::ValueForScan(const Interfaces::ISimpleScanWithHeader& scanData) {
  if (!Settings) throw InvalidOperationException("The pattern settings are not set.");
  PatternFilter filter(Settings->MassPatternFilter);
  // A pattern without a reference member (a single unmarked member) describes nothing.
  if (filter.Length() == 0 || !filter.HasReference()) return 0.0;
  const auto data = scanData.Data();
  if (!data) return 0.0;
  const auto massArray = data->Masses();
  const auto intensityArray = data->Intensities();
  if (!massArray || !intensityArray || massArray->size() != intensityArray->size()) return 0.0;
  const auto& masses = *massArray;
  const auto& intensities = *intensityArray;
  SharedArray<float> noiseArray;
  if (const auto* plus = dynamic_cast<const Interfaces::ISimpleScanPlus*>(data.get())) noiseArray = plus->Noise();
  // Data without noise values carry an empty array. Noise values that do not fit the peaks are
  // handed on as they are: no candidate of such a scan matches.
  const std::vector<float>* noise = noiseArray && !noiseArray->empty() ? noiseArray.get() : nullptr;
  const auto members = static_cast<std::size_t>(filter.Length());
  std::vector<Match> matches;
  for (std::size_t i = 0; i < masses.size(); ++i) {
    if (intensities[i] < Settings->MinimumIntensity) continue;
    filter.CompileFilter(masses[i], intensities[i]);
    if (Settings->MinimumIntensity > 0) {
      const auto& ranges = filter.IntensityRanges();
      // Skips a candidate when some member could not reach the minimum even at the top of its
      // window: with a reference of 300, a ratio of 0.2 and a tolerance of 0.3 the top is 78, too
      // low for a minimum of 100.
      if (std::any_of(ranges.begin(), ranges.end(),
                      [&](const Range& r) { return r.High() < Settings->MinimumIntensity; })) {
        continue;
      }
    }
    auto match = FindPatternInScan(filter, masses, intensities, noise);
    // A complete match has the reference plus one entry per other member. For a pattern of one
    // marked member the reference alone is complete.
    if (match.Masses.size() == members) matches.push_back(std::move(match));
  }
  RemoveOverlappingPatternsInScan(matches);
  double value = 0.0;
  for (const auto& m : matches) value = std::accumulate(m.Intensities.begin(), m.Intensities.end(), value);
  return value;
}

}  // namespace VelmorPexton::Corvane::Data::Business
