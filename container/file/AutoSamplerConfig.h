/*
 * Holds the tray and vial settings of an autosampler, readable through the interface and
 * changeable through the setters of the class itself. The numbers live in one fixed-size struct
 * and the tray name beside it. An object starts with the defaults; Load and the setters then write
 * the same fields, so whichever runs last wins.
 */
#pragma once
#include <cstdint>
#include <string>

#include "container/file/AutoSamplerConfigStruct.h"
#include "container/file/IAutoSamplerConfig.h"
#include "container/io/IMemoryReader.h"
#include "container/support/IRawObjectBase.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// The autosampler record of a raw file; files below revision 36 hold none and keep the
// defaults (-1 everywhere, shape Unknown).
class AutoSamplerConfig : public Facade::Interfaces::IAutoSamplerConfig, public Facade::Interfaces::IRawObjectBase {
 public:
  // The lowest revision that Load reads from: 35 gives the defaults, 36 is read.
  static constexpr int FirstRevisionWithRecord = 36;

  // The struct's own members start at 0, so the -1 defaults have to be put in here.
  AutoSamplerConfig() { Initialization(); }

  std::int32_t TrayIndex() const override { return autoSamplerConfig_.TrayIndex; }
  void SetTrayIndex(std::int32_t value) { autoSamplerConfig_.TrayIndex = value; }
  const std::string& TrayName() const override { return trayName_; }
  void SetTrayName(std::string value) { trayName_ = std::move(value); }
  // The cast checks no range, so a stored number outside the enumeration comes through as a value
  // without a name.
  Data::Business::TrayShape TrayShape() const override {
    return static_cast<Data::Business::TrayShape>(autoSamplerConfig_.TrayShape);
  }
  void SetTrayShape(Data::Business::TrayShape value) {
    autoSamplerConfig_.TrayShape = static_cast<std::int32_t>(value);
  }
  std::int32_t VialIndex() const override { return autoSamplerConfig_.VialIndex; }
  void SetVialIndex(std::int32_t value) { autoSamplerConfig_.VialIndex = value; }
  std::int32_t VialsPerTray() const override { return autoSamplerConfig_.VialsPerTray; }
  void SetVialsPerTray(std::int32_t value) { autoSamplerConfig_.VialsPerTray = value; }
  std::int32_t VialsPerTrayX() const override { return autoSamplerConfig_.VialsPerTrayX; }
  void SetVialsPerTrayX(std::int32_t value) { autoSamplerConfig_.VialsPerTrayX = value; }
  std::int32_t VialsPerTrayY() const override { return autoSamplerConfig_.VialsPerTrayY; }
  void SetVialsPerTrayY(std::int32_t value) { autoSamplerConfig_.VialsPerTrayY = value; }

  // Returned by value, so changing the result does not alter this object. The tray name is not
  // part of it.
  FileIoStructs::AutoSamplerConfigStruct GetAutoSamplerConfigStruct() const { return autoSamplerConfig_; }

  // Reads the record at `dataOffset`; returns the bytes consumed (0 below revision 36).
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision) override;

 private:
  // Resets only the numeric struct; trayName_ is not touched.
  void Initialization();

  FileIoStructs::AutoSamplerConfigStruct autoSamplerConfig_;
  std::string trayName_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
