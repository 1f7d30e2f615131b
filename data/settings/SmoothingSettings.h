#pragma once
#include <cstdint>
#include <memory>

#include "data/core/CorvaneDataObject.h"
#include "data/settings/ISmoothingSettingsAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// How a chromatogram is smoothed: number of points, number of passes and the method.
class SmoothingSettings : public CorvaneDataObject, public Interfaces::ISmoothingSettingsAccess {
 public:
  SmoothingSettings() = default;
  // The values of the source; a missing source keeps the defaults.
  explicit SmoothingSettings(const Interfaces::ISmoothingSettingsAccess* source);

  std::shared_ptr<SmoothingSettings> Clone() const { return std::make_shared<SmoothingSettings>(*this); }

  std::int32_t SmoothingPoints() const override { return smoothingPoints_; }
  void SetSmoothingPoints(std::int32_t value) { smoothingPoints_ = value; }
  std::int32_t SmoothRepeat() const override { return smoothRepeat_; }
  void SetSmoothRepeat(std::int32_t value) { smoothRepeat_ = value; }
  Data::SmoothMethod SmoothMethod() const override { return smoothMethod_; }
  void SetSmoothMethod(Data::SmoothMethod value) { smoothMethod_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::int32_t smoothingPoints_ = 1;
  std::int32_t smoothRepeat_ = 1;
  Data::SmoothMethod smoothMethod_ = Data::SmoothMethod::Gaussian;
};

}  // namespace VelmorPexton::Corvane::Data::Business
