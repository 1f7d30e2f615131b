/*
 * Holds two shared arrays and hands them out without copying or comparing lengths, so keeping
 * masses and intensities parallel is up to the caller. The interface is a virtual base, so a
 * derived class that reaches it by another path still contains it once.
 */
#pragma once
#include <utility>

#include "data/spectra/ISimpleScanAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Plain pair of mass and intensity arrays; both missing in a new object.
class SimpleScan : public virtual Interfaces::ISimpleScanAccess {
 public:
  SimpleScan() = default;
  SimpleScan(SharedArray<double> masses, SharedArray<double> intensities)
      : masses_(std::move(masses)), intensities_(std::move(intensities)) {}

  SharedArray<double> Masses() const override { return masses_; }
  void SetMasses(SharedArray<double> value) { masses_ = std::move(value); }
  SharedArray<double> Intensities() const override { return intensities_; }
  void SetIntensities(SharedArray<double> value) { intensities_ = std::move(value); }

 private:
  SharedArray<double> masses_;
  SharedArray<double> intensities_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
