/*
 * Checks that long runs of zero intensity in a profile are thinned to their outer points while
 * signal and short runs stay whole. Text patterns become profiles whose mass equals the point's
 * index, so the surviving masses tell exactly which points were kept.
 */
#include "processing/averaging/ProfileCompression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VelmorPexton::Corvane::BackgroundSubtraction {
namespace {

// A profile from a pattern: '#' a point of intensity 1, '.' a zero; masses 0, 1, 2, ...
ProfileData FromPattern(const std::string& pattern) {
  ProfileData profile(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    profile.Masses[i] = static_cast<double>(i);
    profile.Intensities[i] = pattern[i] == '#' ? 1.0 : 0.0;
  }
  return profile;
}

std::vector<double> MassesOf(const std::vector<std::pair<std::size_t, std::size_t>>& kept) {
  std::vector<double> masses;
  for (const auto& [from, to] : kept) {
    for (std::size_t i = from; i < to; ++i) masses.push_back(static_cast<double>(i));
  }
  return masses;
}

// A run loses points once it is longer than eight. In the nine-zero case the zeros sit at 2 to 10:
// 2 to 5 and 7 to 10 stay and point 6 goes. The last case keeps its 23 points because the first
// zero run reaches the end, whereas the trailing 12 zeros after a shorter run are cut to 5 to 8
// and 13 to 16.
TEST(ProfileCompressionTest, LongZeroStretchesKeepTheirFourOuterPointsOnEachSide) {
  const std::string eight = "##" + std::string(8, '.') + "##";
  const std::string nine = "##" + std::string(9, '.') + "##";
  const std::string twenty = "#" + std::string(20, '.') + "#";
  const std::string leading = std::string(12, '.') + "#";
  const std::string trailing = "#" + std::string(3, '.') + "#" + std::string(12, '.');
  const struct {
    const char* name;
    std::string pattern;
    std::vector<std::pair<std::size_t, std::size_t>> kept;  // [from, to) ranges of the input
  } cases[] = {
      {"no zero", "#####", {{0, 5}}},
      {"eight zeros stay whole", eight, {{0, eight.size()}}},
      {"nine zeros keep eight", nine, {{0, 6}, {7, 13}}},
      {"twenty zeros keep eight", twenty, {{0, 5}, {17, 22}}},
      {"a leading stretch", leading, {{0, 4}, {8, 13}}},
      {"a trailing stretch after shorter ones", trailing, {{0, 9}, {13, 17}}},
      {"the first zero run reaches the end", "###" + std::string(20, '.'), {{0, 23}}},
  };
  for (const auto& c : cases) {
    const ProfileData result = ProfileCompression::Compress(FromPattern(c.pattern));
    EXPECT_EQ(result.Masses, MassesOf(c.kept)) << c.name;
    ASSERT_EQ(result.Intensities.size(), result.Masses.size()) << c.name;
    for (std::size_t i = 0; i < result.Masses.size(); ++i) {
      // The mass serves as the index into the pattern, which catches intensities shifted against
      // their masses.
      EXPECT_EQ(result.Intensities[i], c.pattern[static_cast<std::size_t>(result.Masses[i])] == '#' ? 1.0 : 0.0);
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
