/*
 * Extends the mass and intensity pair with three more shared arrays, which stay missing until set.
 * There is no constructor for the data: masses and intensities arrive through the inherited
 * setters, and array lengths are not compared.
 */
#pragma once
#include <cstdint>
#include <utility>

#include "data/spectra/ISimpleScanPlus.h"
#include "data/spectra/SimpleScan.h"

namespace VelmorPexton::Corvane::Data::Business {

// A simple scan with one charge, resolution and noise value per mass.
class SimpleScanPlus : public SimpleScan, public Interfaces::ISimpleScanPlus {
 public:
  SimpleScanPlus() = default;

  SharedArray<double> Masses() const override { return SimpleScan::Masses(); }
  SharedArray<double> Intensities() const override { return SimpleScan::Intensities(); }
  SharedArray<std::int32_t> Charge() const override { return charge_; }
  void SetCharge(SharedArray<std::int32_t> value) { charge_ = std::move(value); }
  SharedArray<float> Resolution() const override { return resolution_; }
  // Marked as an override, unlike the charge and noise setters, so resolution can also be replaced
  // through a base interface.
  void SetResolution(SharedArray<float> value) override { resolution_ = std::move(value); }
  SharedArray<float> Noise() const override { return noise_; }
  void SetNoise(SharedArray<float> value) { noise_ = std::move(value); }

 private:
  SharedArray<std::int32_t> charge_;
  SharedArray<float> resolution_;
  SharedArray<float> noise_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
