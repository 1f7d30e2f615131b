/*
 * Implements the tolerance arithmetic, unit text and comparison of MassOptions.
 */
#include "data/spectra/MassOptions.h"

#include "data/core/EnumFormat.h"

namespace VelmorPexton::Corvane::Data::Business {

// A null `access` leaves the member initializers in force: 500 mmu with 1 decimal.
MassOptions::MassOptions(const Interfaces::IMassOptionsAccess* access) {
  if (access != nullptr) {
    tolerance_ = access->Tolerance();
    precision_ = access->Precision();
    toleranceUnits_ = access->ToleranceUnits();
  }
}

std::string MassOptions::GetToleranceString(Data::ToleranceUnits toleranceUnits) {
  return EnumFormat::ToString(toleranceUnits);
}

double MassOptions::GetToleranceAtMass(double mass) const {
  switch (toleranceUnits_) {
    case Data::ToleranceUnits::mmu: return tolerance_ / 1000.0;
    // The only unit whose window grows with mass: 10 ppm at mass 500 gives 500 * 10 / 1000000 =
    // 0.005.
    case Data::ToleranceUnits::ppm: return mass * tolerance_ / 1000000.0;
    case Data::ToleranceUnits::amu: return tolerance_;
  }
  return 0.5;
}

bool MassOptions::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  // A new field takes part in equality only once it is listed here.
  return CompareMembers(*this, other, deep, Member(&MassOptions::tolerance_), Member(&MassOptions::precision_),
                        Member(&MassOptions::toleranceUnits_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
