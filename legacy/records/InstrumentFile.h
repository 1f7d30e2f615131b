#pragma once
// The instrument file of an older single-file raw file: the method and display settings of the
// acquisition. The conversion keeps its audit trail, its instrument configuration, its MS
// method and one flag of its chromatogram display; the rest is read to find where the next
// record begins.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/IMemoryReader.h"
#include "devices/records/AuditTrail.h"
#include "legacy/records/MsMethod.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class InstrumentConfig {
 public:
  enum InstrumentControl : std::int32_t { Direct = 0, ContactClosure = 1 };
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
  const std::string& LcPumpModel() const noexcept { return texts_[4]; }
  const std::string& Autosampler() const noexcept { return texts_[5]; }
  const std::string& MsModel() const noexcept { return texts_[7]; }
  const std::string& MsSerialNum() const noexcept { return texts_[8]; }
  // The 15 texts in stored order (Inlet, MsModelName, UvDetectorModel, Dad, LcPumpModel,
  // Autosampler, Ad, MsModel, MsSerialNum, LcModel, LcSerialNum, DetModel, DetSerialNum,
  // AsModel, AsSerialNum).
  const std::array<std::string, 15>& Texts() const noexcept { return texts_; }
  const std::array<std::string, MaxExtDetectorChannels>& ExtDet() const noexcept { return extDet_; }

 private:
  std::array<bool, MaxExtDetectorChannels> channelInUse_{};
  std::int32_t lcControl_ = Direct;
  std::int32_t asControl_ = Direct;
  std::int32_t detControl_ = Direct;
  std::array<std::string, 15> texts_;
  std::array<std::string, MaxExtDetectorChannels> extDet_;
};

// The normalisation of the real-time chromatogram display.
class RtChroNorm {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  bool FixScale() const noexcept { return fixScale_; }
  void SetFixScale(bool value) noexcept { fixScale_ = value; }
  double IntensityMin() const noexcept { return intensityMin_; }
  double IntensityMax() const noexcept { return intensityMax_; }

 private:
  double intensityMin_ = 0.0;
  double intensityMax_ = 0.0;
  std::int32_t normType_ = 0;
  bool fixScale_ = false;
};

class RealTimeChroInformation {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  RtChroNorm& RtChroNormInfo() noexcept { return norm_; }
  const RtChroNorm& RtChroNormInfo() const noexcept { return norm_; }

 private:
  RtChroNorm norm_;
};

class InstrumentFile {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const std::shared_ptr<AuditTrail>& AuditTrailInfo() const noexcept { return auditTrail_; }
  const InstrumentConfig& InstConfig() const noexcept { return config_; }
  const MsMethod& MsMethodInfo() const noexcept { return method_; }
  const RealTimeChroInformation& RealTimeChroInfo() const noexcept { return chro_; }

 private:
  std::shared_ptr<AuditTrail> auditTrail_ = std::make_shared<AuditTrail>();
  InstrumentConfig config_;
  MsMethod method_;
  RealTimeChroInformation chro_;
};

// A custom-report choice of an older processing method, read to be stepped over.
class CustomReport {
 public:
  static constexpr std::size_t kSize = 16;
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
