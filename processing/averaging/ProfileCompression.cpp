/*
 * Copies a profile run by run, alternating between nonzero stretches, which are kept whole, and
 * zero stretches, whose middle is cut when they are long. Masses and intensities are cut at the
 * same indexes, so they stay paired.
 */
#include "processing/averaging/ProfileCompression.h"

#include <algorithm>
#include <cstddef>

#include "processing/averaging/SpectrumAverager.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

ProfileData ProfileCompression::Compress(ProfileData profile) {
  const std::size_t n = std::min(profile.Masses.size(), profile.Intensities.size());
  const std::vector<double>& I = profile.Intensities;
  std::size_t firstZero = 0;
  while (firstZero < n && I[firstZero] != 0.0) ++firstZero;
  if (firstZero == n) return profile;
  std::size_t afterFirstRun = firstZero;
  while (afterFirstRun < n && I[afterFirstRun] == 0.0) ++afterFirstRun;
  // If the first zero run reaches the end, as in an all-zero profile, the profile comes back
  // uncut.
  if (afterFirstRun == n) return profile;

  const auto limit = static_cast<std::size_t>(SpectrumAverager::ZeroPointCompressionLimit);
  ProfileData result;
  result.Masses.reserve(n);
  result.Intensities.reserve(n);
  auto keep = [&](std::size_t from, std::size_t to) {
    result.Masses.insert(result.Masses.end(), profile.Masses.begin() + static_cast<std::ptrdiff_t>(from),
                         profile.Masses.begin() + static_cast<std::ptrdiff_t>(to));
    result.Intensities.insert(result.Intensities.end(), I.begin() + static_cast<std::ptrdiff_t>(from),
                              I.begin() + static_cast<std::ptrdiff_t>(to));
  };
  std::size_t i = 0;
  while (i < n) {
    if (I[i] != 0.0) {
      std::size_t end = i;
      while (end < n && I[end] != 0.0) ++end;
      keep(i, end);
      i = end;
      continue;
    }
    std::size_t end = i;
    while (end < n && I[end] == 0.0) ++end;
    // The two kept pieces stay apart only while limit is at least 7. With a limit below 100, a run
    // at indexes 100 to 199 keeps 100 to 103 and 196 to 199.
    if (end - i > limit) {
      keep(i, i + 4);
      keep(end - 4, end);
    } else {
      keep(i, end);
    }
    i = end;
  }
  result.Masses.shrink_to_fit();
  result.Intensities.shrink_to_fit();
  return result;
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
