/*
 * Copies mass tolerance settings from an access interface, names their units and turns the
 * tolerance into an absolute window at a given mass. A null source leaves the members at their
 * initial values.
 */
#include "data/MassOptions.h"

namespace VelmorPexton::Corvane::Data::Business {

MassOptions::MassOptions(const Interfaces::IMassOptionsAccess* access) {
  if (access != nullptr) {
    tolerance_ = access->Tolerance();
    precision_ = access->Precision();
    toleranceUnits_ = access->ToleranceUnits();
  }
}

std::string MassOptions::GetToleranceString(Data::ToleranceUnits toleranceUnits) {
  switch (toleranceUnits) {
    case Data::ToleranceUnits::mmu: return "mmu";
    case Data::ToleranceUnits::ppm: return "ppm";
    case Data::ToleranceUnits::amu: return "amu";
  }
  // A value outside the three units comes back as its decimal number instead of failing.
  return std::to_string(static_cast<std::int32_t>(toleranceUnits));
}

// With a tolerance of 5 at mass 400, mmu gives 0.005, ppm gives 400 * 5 / 1000000 = 0.002 and amu
// gives 5; only ppm depends on the mass.
double MassOptions::GetToleranceAtMass(double mass) const {
  switch (toleranceUnits_) {
    case Data::ToleranceUnits::mmu: return tolerance_ / 1000.0;
    case Data::ToleranceUnits::ppm: return mass * tolerance_ / 1000000.0;
    case Data::ToleranceUnits::amu: return tolerance_;
  }
  // Reached only for an unlisted unit; the stored tolerance is then ignored.
  return 0.5;
}

bool MassOptions::PerformEquals(const ICorvaneDataObject* other, bool /*deep*/) const {
  const auto* that = dynamic_cast<const MassOptions*>(other);
  return that != nullptr && tolerance_ == that->tolerance_ && precision_ == that->precision_ &&
         toleranceUnits_ == that->toleranceUnits_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
