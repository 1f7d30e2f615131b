#pragma once
// The instrument file of an older single-file raw file: the method and display settings of the
// acquisition. The conversion uses its audit trail, its instrument configuration, its MS method
// and one flag of its chromatogram display; the run information, inlet methods and spectrum
// display are kept for callers of the decoded file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/IMemoryReader.h"
#include "devices/records/AuditTrail.h"
#include "legacy/records/InletMethods.h"
#include "legacy/records/InstrumentRunInfo.h"
#include "legacy/records/MsMethod.h"
#include "legacy/records/OldVarqEnums.h"
#include "legacy/records/RealTimeDisplay.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class InstrumentConfig {
 public:
  using InstrumentControl = OldVarqEnums::InstrumentControl;
  static constexpr std::size_t MaxExtDetectorChannels = 4;
  static constexpr const char* DirectLcPump = "HP 1050 Pump and Oven Module";
  static constexpr const char* DirectAutosampler = "HP 1050 Autosampler Module";

  // 28 bytes from revision 8; 16 below, with the controls derived from the model texts.
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);

  bool ExtDetInUse(std::size_t channel) const { return channelInUse_.at(channel); }
  const std::array<bool, MaxExtDetectorChannels>& ChannelInUse() const noexcept { return channelInUse_; }
  std::int32_t LCControl() const noexcept { return lcControl_; }
  std::int32_t ASControl() const noexcept { return asControl_; }
  std::int32_t DetControl() const noexcept { return detControl_; }
  const std::string& Inlet() const noexcept { return texts_[0]; }
  const std::string& MsModelName() const noexcept { return texts_[1]; }
  const std::string& UvDetectorModel() const noexcept { return texts_[2]; }
  const std::string& Dad() const noexcept { return texts_[3]; }
  const std::string& LcPumpModel() const noexcept { return texts_[4]; }
  const std::string& Autosampler() const noexcept { return texts_[5]; }
  const std::string& Ad() const noexcept { return texts_[6]; }
  const std::string& MsModel() const noexcept { return texts_[7]; }
  const std::string& MsSerialNum() const noexcept { return texts_[8]; }
  const std::string& LcModel() const noexcept { return texts_[9]; }
  const std::string& LcSerialNum() const noexcept { return texts_[10]; }
  const std::string& DetModel() const noexcept { return texts_[11]; }
  const std::string& DetSerialNum() const noexcept { return texts_[12]; }
  const std::string& AsModel() const noexcept { return texts_[13]; }
  const std::string& AsSerialNum() const noexcept { return texts_[14]; }
  // The 15 texts in stored order (Inlet, MsModelName, UvDetectorModel, Dad, LcPumpModel,
  // Autosampler, Ad, MsModel, MsSerialNum, LcModel, LcSerialNum, DetModel, DetSerialNum,
  // AsModel, AsSerialNum).
  const std::array<std::string, 15>& Texts() const noexcept { return texts_; }
  const std::array<std::string, MaxExtDetectorChannels>& ExtDet() const noexcept { return extDet_; }

 private:
  std::array<bool, MaxExtDetectorChannels> channelInUse_{};
  std::int32_t lcControl_ = OldVarqEnums::Value(InstrumentControl::Direct);
  std::int32_t asControl_ = OldVarqEnums::Value(InstrumentControl::Direct);
  std::int32_t detControl_ = OldVarqEnums::Value(InstrumentControl::Direct);
  std::array<std::string, 15> texts_;
  std::array<std::string, MaxExtDetectorChannels> extDet_;
};

class InstrumentFile {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const std::shared_ptr<AuditTrail>& AuditTrailInfo() const noexcept { return auditTrail_; }
  const InstrumentConfig& InstConfig() const noexcept { return config_; }
  const InstrumentRunInfo& InstRunInfo() const noexcept { return runInfo_; }
  const InletMethods& InletMethodInfo() const noexcept { return inlet_; }
  const MsMethod& MsMethodInfo() const noexcept { return method_; }
  const RealTimeSpecInformation& RealTimeSpecInfo() const noexcept { return spec_; }
  const RealTimeChroInformation& RealTimeChroInfo() const noexcept { return chro_; }

 private:
  std::shared_ptr<AuditTrail> auditTrail_ = std::make_shared<AuditTrail>();
  InstrumentConfig config_;
  InstrumentRunInfo runInfo_;
  InletMethods inlet_;
  MsMethod method_;
  RealTimeSpecInformation spec_;
  RealTimeChroInformation chro_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
