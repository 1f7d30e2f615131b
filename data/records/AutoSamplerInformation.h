/*
 * Plain mutable record of an autosampler position: the tray, the vial and the layout of the tray,
 * readable through the IAutoSamplerInformation interface. The setters store what they are given
 * without checking ranges or comparing fields, so whoever fills the record keeps the values
 * consistent. A new record has zero for its numbers, an empty tray name and a rectangular tray.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "data/records/IAutoSamplerInformation.h"

namespace VelmorPexton::Corvane::Data::Business {

class AutoSamplerInformation : public Interfaces::IAutoSamplerInformation {
 public:
  AutoSamplerInformation() = default;

  std::string TrayName() const override { return trayName_; }
  void SetTrayName(std::string value) { trayName_ = std::move(value); }
  std::int32_t TrayIndex() const override { return trayIndex_; }
  void SetTrayIndex(std::int32_t value) { trayIndex_ = value; }
  std::int32_t VialIndex() const override { return vialIndex_; }
  void SetVialIndex(std::int32_t value) { vialIndex_ = value; }
  // Stored on its own, not computed from the X and Y counts: setting those to 8 and 12 does not
  // make this 96.
  std::int32_t VialsPerTray() const override { return vialsPerTray_; }
  void SetVialsPerTray(std::int32_t value) { vialsPerTray_ = value; }
  std::int32_t VialsPerTrayX() const override { return vialsPerTrayX_; }
  void SetVialsPerTrayX(std::int32_t value) { vialsPerTrayX_ = value; }
  std::int32_t VialsPerTrayY() const override { return vialsPerTrayY_; }
  void SetVialsPerTrayY(std::int32_t value) { vialsPerTrayY_ = value; }
  // The type is written with its namespace because this method has the same name and hides it
  // inside the class.
  Business::TrayShape TrayShape() const override { return trayShape_; }
  void SetTrayShape(Business::TrayShape value) { trayShape_ = value; }

 private:
  std::int32_t trayIndex_ = 0;
  std::int32_t vialIndex_ = 0;
  std::int32_t vialsPerTray_ = 0;
  std::int32_t vialsPerTrayX_ = 0;
  std::int32_t vialsPerTrayY_ = 0;
  Business::TrayShape trayShape_ = Business::TrayShape::Rectangular;
  std::string trayName_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
