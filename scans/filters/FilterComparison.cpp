/*
 * Orders and matches scan filters, with mass tolerances derived from the filter's mass resolution.
 * The three ordering methods differ only in the tolerances they pass to Common, which returns the
 * first non-zero difference over event fields, reactions, mass ranges and flags. The two parent
 * mass checks answer yes or no from the reactions alone.
 */
#include "scans/filters/FilterComparison.h"

#include <cmath>

#include "base/Exceptions.h"
#include "scans/events/ScanEvent.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Codes = Facade::Constants::ScanFilterEnums;

// The limit itself counts as different: 500.25 against 500.0 with t = 0.25 gives 1. For equal
// values to give 0, t must be above zero.
std::int32_t Tolerant(double x, double y, double t) noexcept {
  if (std::abs(x - y) < t) return 0;
  return x > y ? 1 : -1;
}

// The part-wise comparisons belong to ScanEvent, so a filter around any other kind of event is
// refused with an exception.
const ScanEvent& Wrapped(const FilterScanEvent& f) {
  const auto* e = ScanEvent::FromMirevoView(f.ReaderScanEvent());
  if (e == nullptr) throw Data::InvalidCastException("Unable to cast object to type 'ScanEvent'.");
  return *e;
}

bool Dependent(const IMirevoScanEvent& e) { return e.DependentDataFlag() == Codes::IsDependent::Yes; }

// The reaction order without its first step, the precursor mass.
std::int32_t CompareDetails(const Reaction& a, const Reaction& b) noexcept {
  const auto strip = [](const Reaction& r) {
    // Both sides get mass 0.0, so it always ties. Otherwise a tiny mass difference that the
    // tolerance had already accepted would decide the order.
    return Reaction(r.CollisionEnergyValidEx(), r.PrecursorRangeIsValid(), 0.0, r.IsolationWidth(),
                    r.CollisionEnergy(), r.FirstPrecursorMass(), r.LastPrecursorMass(), r.IsolationWidthOffset());
  };
  return strip(a).CompareTo(strip(b));
}

// Compares instead of subtracting, which could overflow for flag values far apart.
std::int32_t Difference(std::int32_t a, std::int32_t b) noexcept { return a == b ? 0 : (a < b ? -1 : 1); }

std::int32_t Common(const FilterScanEvent& a, const FilterScanEvent& b, double massTolerance, double rangeTolerance) {
  const auto& ea = Wrapped(a);
  const auto& eb = Wrapped(b);
  std::int32_t d = ea.ComparePart1(eb);
  if (d != 0) return d;
  if ((d = FilterComparison::CompareReactions(a, b, massTolerance, rangeTolerance)) != 0) return d;
  if ((d = ea.ComparePart2(eb, false)) != 0) return d;
  if ((d = Difference(static_cast<std::int32_t>(a.Lock()), static_cast<std::int32_t>(b.Lock()))) != 0) return d;
  if ((d = Difference(static_cast<std::int32_t>(a.TurboScan()), static_cast<std::int32_t>(b.TurboScan()))) != 0) {
    return d;
  }
  if ((d = Difference(a.UpperCaseApplied(), b.UpperCaseApplied())) != 0) return d;
  if ((d = Difference(a.UpperCaseFlags(), b.UpperCaseFlags())) != 0) return d;
  if ((d = Difference(a.LowerCaseApplied(), b.LowerCaseApplied())) != 0) return d;
  return Difference(a.LowerCaseFlags(), b.LowerCaseFlags());
}

}  // namespace

double FilterComparison::PrecursorTolerance(const FilterScanEvent& f, bool capped) noexcept {
  const double t = f.FilterMassResolution() * 0.5;
  return capped && t > 0.2 ? 0.2 : t;
}

std::int32_t FilterComparison::CompareReactions(const FilterScanEvent& a, const FilterScanEvent& b,
                                                double massTolerance, double rangeTolerance) {
  const auto& ra = a.Reactions();
  const auto& rb = b.Reactions();
  // Unequal counts decide at once, which also keeps the indexing of `rb` below within bounds.
  if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
  std::int32_t d = 0;
  for (std::size_t i = 0; i < ra.size(); ++i) {
    if ((d = Tolerant(ra[i].PrecursorMass(), rb[i].PrecursorMass(), massTolerance)) != 0) return d;
  }
  const auto& ma = a.MassRanges();
  const auto& mb = b.MassRanges();
  if (ma.size() != mb.size()) return ma.size() < mb.size() ? -1 : 1;
  for (std::size_t i = 0; i < ma.size(); ++i) {
    if ((d = Tolerant(ma[i].LowMass, mb[i].LowMass, rangeTolerance)) != 0) return d;
  }
  for (std::size_t i = 0; i < ma.size(); ++i) {
    if ((d = Tolerant(ma[i].HighMass, mb[i].HighMass, rangeTolerance)) != 0) return d;
  }
  // Energies, widths and the other details count only once all precursor masses and mass ranges
  // agree within tolerance.
  for (std::size_t i = 0; i < ra.size(); ++i) {
    if ((d = CompareDetails(ra[i], rb[i])) != 0) return d;
  }
  return 0;
}

std::int32_t FilterComparison::CompareExact(const FilterScanEvent& a, const FilterScanEvent& b) {
  return Common(a, b, 1e-6, 1e-6);
}

std::int32_t FilterComparison::CompareTo(const FilterScanEvent& a, const FilterScanEvent& b) {
  // One dependent side is enough for the cap, and the resolution is taken from `a` alone. A
  // resolution of 0.8 gives 0.4 for precursors and 0.2 for ranges, or 0.2 and 0.1 when capped.
  const double t = PrecursorTolerance(a, Dependent(a.ReaderScanEvent()) || Dependent(b));
  return Common(a, b, t, t * 0.5);
}

std::int32_t FilterComparison::CompareSmart(const FilterScanEvent& a, const FilterScanEvent& b, bool useFactor,
                                            double factor) {
  // Unlike CompareTo, the cap applies only when both sides are dependent.
  const double t = PrecursorTolerance(a, Dependent(a.ReaderScanEvent()) && Dependent(b));
  return Common(a, b, t, t * (useFactor ? factor : 0.5));
}

// Every reaction step has to match. A filter without reactions matches only itself, through the
// identity test.
bool FilterComparison::SameParentMass(const FilterScanEvent& a, const FilterScanEvent& b) {
  if (&a == &b) return true;
  const auto& ra = a.Reactions();
  const auto& rb = b.Reactions();
  if (ra.empty() || ra.size() != rb.size()) return false;
  const double t = PrecursorTolerance(a, Dependent(a) || Dependent(b));
  for (std::size_t i = 0; i < ra.size(); ++i) {
    if (std::abs(ra[i].PrecursorMass() - rb[i].PrecursorMass()) > t) return false;
    // The energy is checked only where the step of `b` has a valid one, and against the same
    // tolerance as the mass. A difference equal to t still matches here.
    if (rb[i].IsPrecursorEnergiesValid() && std::abs(ra[i].CollisionEnergy() - rb[i].CollisionEnergy()) > t) {
      return false;
    }
  }
  return true;
}

// Only the first step's mass is compared, but the number of steps must still be equal.
bool FilterComparison::SameFirstParentMass(const FilterScanEvent& a, const FilterScanEvent& b) {
  if (&a == &b) return true;
  const auto& ra = a.Reactions();
  const auto& rb = b.Reactions();
  if (ra.empty() || ra.size() != rb.size()) return false;
  const double t = PrecursorTolerance(a, Dependent(a) || Dependent(b));
  return std::abs(ra[0].PrecursorMass() - rb[0].PrecursorMass()) <= t;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
