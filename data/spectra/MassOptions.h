/*
 * Holds a tolerance, its unit and a precision, and turns the first two into an absolute mass
 * window on request. Range uses that window to widen a single mass into an interval. The three
 * values are stored as given, and the precision plays no part in the calculation.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/core/CorvaneDataObject.h"
#include "data/spectra/IMassOptionsAccess.h"
#include "data/spectra/ToleranceUnits.h"

namespace VelmorPexton::Corvane::Data::Business {

// A mass tolerance (value and unit) with the number of decimals used for masses.
class MassOptions : public CorvaneDataObject, public Interfaces::IMassOptionsAccess {
 public:
  // Together with the unit below this is 500 / 1000 = 0.5 mass units at every mass.
  static constexpr double IntialTolerance = 500.0;
  static constexpr std::int32_t IntialPrecision = 1;
  static constexpr Data::ToleranceUnits IntialToleranceUnits = Data::ToleranceUnits::mmu;

  MassOptions() = default;
  // The default unit and precision are written out here, so a change to the constants above has to
  // be repeated in this signature.
  explicit MassOptions(double tolerance, Data::ToleranceUnits toleranceUnits = Data::ToleranceUnits::mmu,
                       std::int32_t precision = 1)
      : tolerance_(tolerance), precision_(precision), toleranceUnits_(toleranceUnits) {}
  // The initial values, replaced by those of `access` when it is given.
  explicit MassOptions(const Interfaces::IMassOptionsAccess* access);
  MassOptions(const MassOptions&) = default;
  MassOptions& operator=(const MassOptions&) = default;
  ~MassOptions() override = default;

  double Tolerance() const override { return tolerance_; }
  // Changes the number but not the unit: 5 means 0.005 under mmu and 5 under amu.
  void SetTolerance(double value) { tolerance_ = value; }
  std::int32_t Precision() const override { return precision_; }
  void SetPrecision(std::int32_t value) { precision_ = value; }
  // The method has the same name as the enum, which is why the type is written
  // Data::ToleranceUnits inside this class.
  Data::ToleranceUnits ToleranceUnits() const override { return toleranceUnits_; }
  void SetToleranceUnits(Data::ToleranceUnits value) { toleranceUnits_ = value; }

  // Gives the text of the unit alone, without the tolerance value.
  std::string ToleranceString() const override { return GetToleranceString(toleranceUnits_); }
  static std::string GetToleranceString(Data::ToleranceUnits toleranceUnits);

  // mmu: tolerance/1000; ppm: mass*tolerance/1e6; amu: tolerance; any other unit value: 0.5.
  double GetToleranceAtMass(double mass) const override;

  // The copy holds its own three values, so later changes to either object do not reach the other.
  std::shared_ptr<MassOptions> Clone() const { return std::make_shared<MassOptions>(*this); }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  double tolerance_ = IntialTolerance;
  std::int32_t precision_ = IntialPrecision;
  Data::ToleranceUnits toleranceUnits_ = IntialToleranceUnits;
};

}  // namespace VelmorPexton::Corvane::Data::Business
