#include "processing/averaging/FtTargetSpectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

namespace DB = Data::Business;

namespace {

// Frequency distance between a scan's first two samples (to 0 for a single sample).
double StepOf(const DB::MassToFrequencyConverter& converter, const std::vector<double>& positions,
              std::size_t points) {
  const double first = converter.ConvertMassToFrequency(positions[0]);
  return points <= 1 ? first - 0.0 : first - converter.ConvertMassToFrequency(positions[1]);
}

std::size_t PointsOf(const DB::SegmentedScan& scan) {
  return std::min(Data::SharedArraySize(scan.Positions()), Data::SharedArraySize(scan.Intensities()));
}

}  // namespace

std::shared_ptr<DB::MassToFrequencyConverter> FtTargetSpectrum::Parameters(const DB::Scan& firstScan,
                                                                           const FindSegmentedScan& findSegmentedScan,
                                                                           std::int32_t scanCount) {
  const auto& stream = firstScan.CentroidScan();
  if (!stream) throw Data::ArgumentException("The first scan has no centroid stream.", "firstScan");
  auto target = std::make_shared<DB::MassToFrequencyConverter>();
  const auto coefficients = stream->Coefficients();
  const std::size_t count = Data::SharedArraySize(coefficients);
  if (count >= 4) {
    target->SetCoefficient1((*coefficients)[2]);
    target->SetCoefficient2((*coefficients)[3]);
    if (count >= 5) target->SetCoefficient3((*coefficients)[4]);
  }
  const auto& first = firstScan.SegmentedScan();
  const std::size_t firstPoints = first ? Data::SharedArraySize(first->Positions()) : 0;
  if (firstPoints == 0) throw Data::ArgumentException("The first scan has no profile points.", "firstScan");
  const std::vector<double>& firstPositions = *first->Positions();
  double low = firstPositions.front();
  double highestMass = firstPositions.back();
  double delta = StepOf(*target, firstPositions, std::min(firstPoints, PointsOf(*first)));

  double rangeLow = std::numeric_limits<double>::max();
  double rangeHigh = std::numeric_limits<double>::lowest();
  for (std::int32_t i = 0; i < scanCount; ++i) {
    const auto scan = findSegmentedScan(i);
    const auto ranges = scan ? scan->Ranges() : nullptr;
    if (!ranges || ranges->empty()) {
      throw Data::ArgumentException(fmt::format("Scan {} of the list has no mass range.", i), "scanNumbers");
    }
    rangeLow = std::min(rangeLow, ranges->front().Low());
    rangeHigh = std::max(rangeHigh, ranges->front().High());
    const std::size_t points = PointsOf(*scan);
    if (points >= 1) {
      const std::vector<double>& positions = *scan->Positions();
      delta = std::min(delta, StepOf(*target, positions, points));
      low = std::min(low, positions.front());
      highestMass = std::max(highestMass, positions[points - 1]);
    }
  }
  target->SetDeltaFrequency(delta);
  target->SetHighestMass(highestMass);
  target->SetBaseFrequency(target->ConvertMassToFrequency(low));
  target->SetSegmentRange(std::make_shared<DB::Range>(rangeLow, rangeHigh));
  return target;
}

void FtTargetSpectrum::MassAxis(const DB::MassToFrequencyConverter& target, std::vector<double>& masses) {
  masses.clear();
  const double delta = target.DeltaFrequency();
  const double base = target.BaseFrequency();
  // A grid that does not step down in frequency, or has no frequency to start from, never
  // reaches the highest mass: such scans carry no usable calibration.
  if (!(delta > 0.0) || !std::isfinite(delta) || !(base > 0.0) || !std::isfinite(base)) {
    throw Data::ArgumentException(
        fmt::format("The scans give no usable frequency grid (base {}, step {}).", base, delta), "firstScan");
  }
  const double c1 = target.Coefficient1();
  const double c2 = target.Coefficient2();
  const double c3 = target.Coefficient3();
  const double highest = target.HighestMass();
  auto tooMany = [] {
    return Data::ArgumentException(fmt::format("The scans' frequency grid needs more than {} samples.", MaxSamples),
                                   "firstScan");
  };
  // Refused before anything is allocated where the calibration tells the length in advance;
  // the count while building covers calibrations that cannot be inverted.
  const double expected = (base - target.ConvertMassToFrequency(target.HighestMass())) / delta;
  if (std::isfinite(expected) && expected > static_cast<double>(MaxSamples)) throw tooMany();
  if (std::isfinite(expected) && expected > 0.0) masses.reserve(static_cast<std::size_t>(expected) + 8);
  // The axis is built as chunks of PartProfileMasses::Capacity masses; only the count of the
  // one being filled matters, for the closing rule of the last chunk.
  constexpr std::int32_t kChunk = PartProfileMasses::Capacity;
  std::int32_t filled = 0;
  std::int64_t stored = 0;
  auto store = [&](double mass) {
    if (++stored > MaxSamples) throw tooMany();
    masses.push_back(mass);
    ++filled;
  };
  // Past zero frequency the calibration no longer rises with the sample index.
  auto usable = [](double f, double m) { return f > 0.0 && std::isfinite(m); };

  double m = target.ConvertFrequenceToMass(0.0);
  if (c1 != 0.0) {
    double f = base;
    while (usable(f, m) && m <= highest) {
      if (filled == kChunk) filled = 0;
      store(m);
      f -= delta;
      const double f2 = f * f;
      m = c1 / f + c2 / f2 + c3 / (f2 * f2);
    }
  } else {
    // Four samples per step, the frequency recomputed from the sample index once per step so
    // that the running subtraction cannot drift.
    // Without a third coefficient its term is an exact zero wherever f^4 is a finite non-zero
    // number, and adding it to a non-zero mass changes no bit: one division per sample
    // instead of two.
    auto massAt = [c2, c3, noThird = c3 == 0.0](double f) {
      const double f2 = f * f;
      const double f4 = f2 * f2;
      const double second = c2 / f2;
      if (noThird && second != 0.0 && f4 > 0.0 && f4 <= std::numeric_limits<double>::max()) return second;
      return second + c3 / f4;
    };
    std::int64_t g = 0;
    double f = base;
    while (usable(f, m) && m <= highest) {
      if (filled > kChunk - 4) filled = 0;
      store(m);
      const double f1 = base - static_cast<double>(g + 1) * delta;
      store(massAt(f1));
      store(massAt(f1 - delta));
      store(massAt(f1 - delta - delta));
      f = f1 - delta - delta - delta;
      m = massAt(f);
      g += 4;
    }
  }
  // The last chunk is kept only with 4 or more masses, less up to three trailing ones above
  // the highest mass.
  if (filled >= 4) {
    for (int dropped = 0; dropped < 3 && filled > 0 && !(masses.back() <= highest); ++dropped) {
      masses.pop_back();
      --filled;
    }
  } else {
    masses.resize(masses.size() - static_cast<std::size_t>(filled));
  }
}

std::vector<PartProfileMasses> FtTargetSpectrum::MassTable(const DB::MassToFrequencyConverter& target) {
  std::vector<double> masses;
  MassAxis(target, masses);
  std::vector<PartProfileMasses> table;
  for (std::size_t at = 0; at < masses.size(); at += PartProfileMasses::Capacity) {
    PartProfileMasses chunk;
    const std::size_t n = std::min<std::size_t>(PartProfileMasses::Capacity, masses.size() - at);
    std::copy_n(masses.begin() + static_cast<std::ptrdiff_t>(at), n, chunk.Mass.begin());
    chunk.Filled = static_cast<std::int32_t>(n);
    table.push_back(std::move(chunk));
  }
  return table;
}

ProfileData FtTargetSpectrum::Profile(const DB::MassToFrequencyConverter& target) {
  ProfileData profile;
  MassAxis(target, profile.Masses);
  profile.Intensities.assign(profile.Masses.size(), 0.0);
  return profile;
}

ProfileData FtTargetSpectrum::Profile(const std::vector<PartProfileMasses>& table) {
  std::size_t length = 0;
  for (const auto& part : table) length += static_cast<std::size_t>(part.Filled);
  ProfileData profile(length);
  std::size_t at = 0;
  for (const auto& part : table) {
    std::copy_n(part.Mass.begin(), part.Filled, profile.Masses.begin() + static_cast<std::ptrdiff_t>(at));
    at += static_cast<std::size_t>(part.Filled);
  }
  return profile;
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
