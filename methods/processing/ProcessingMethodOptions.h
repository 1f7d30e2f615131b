/*
 * Holds two records of settings that apply to a processing method as a whole.
 * ProcessingMethodOptions wraps the plain OptionsInfo values together with lists of dilution
 * levels and component factors, and lets callers change a few of the values in memory.
 * ProcessingMethodStandardReport is independent of it and keeps its print switches in an array
 * indexed by an enum. Both begin with zero or false values and offer a Load that takes the file
 * revision.
 */
#pragma once
// The method-wide processing options of a processing method, with its dilution levels.
#include <cstdint>
#include <string>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// Bare values with no checks between them. Codes such as CalibrateAs and ReportAs stay plain
// integers, so interpreting them is left to the reader.
struct OptionsInfo {
  std::int32_t CalibrationStandards = 0;
  std::int32_t CalibrateAs = 0;
  // Separate from VoidTimeValue: this is a whole number, the other a double, and each has its own
  // accessor.
  std::int32_t VoidTime = 0;
  std::int32_t ReportAs = 0;
  bool RejectOutliers = false;
  double VoidTimeValue = 0;
  double AllowedDevPercent = 0;
  double SearchWindow = 0;
  std::int32_t MinScansInBaseline = 0;
  double InitialNoiseScale = 0;
  double BaseNoiseLimit = 0;
  // Exposed under a longer name, BackgroundWidth().
  std::int32_t BkgWidth = 0;
  double BaseNoiseRejectionFactor = 0;
  std::int32_t ChromatographyType = 0;
  bool UseAltPercentRSDCalc = false;
  bool CalLevelsManuallyChanged = false;
  std::int32_t LowIntensityCutoff = 0;
};

// Owns the option values and both dilution lists; accessors hand out copies of single values but
// references to the lists.
class ProcessingMethodOptions {
 public:
  // First revision and size, newest first: revision 30 takes 104 bytes, 12 to 24 take 88, and
  // anything below 12 takes 80.
  static constexpr MarshalledSizes kMarshalledSizes{{25, 104}, {12, 88}, {0, 80}};

  // A dilution level, with the same three values that a component's own Level has besides its
  // replicates.
  struct LevelInfo {
    double BaseAmount = 0;
    double TestPercent = 0;
    std::string LevelName;
  };
  // Ties an amount to a component by name only; there is no pointer to the component itself.
  struct TargetComponentFactor {
    double BaseAmount = 0;
    std::string TargetComponentName;
  };

  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);

  // Refers to the live values, so later setter calls show through it. It must not outlive this
  // object.
  const OptionsInfo& Info() const noexcept { return info_; }
  // The names differ: the value returned is CalibrationStandards.
  std::int32_t CalibrationType() const { return info_.CalibrationStandards; }
  std::int32_t CalibrateAs() const { return info_.CalibrateAs; }
  std::int32_t VoidTime() const { return info_.VoidTime; }
  std::int32_t ReportAs() const { return info_.ReportAs; }
  std::int32_t ChromatographyType() const { return info_.ChromatographyType; }
  // Like the other setters here, it changes the value in memory without checking it and writes
  // nothing to the file.
  void SetChromatographyType(std::int32_t value) { info_.ChromatographyType = value; }
  bool RejectOutliers() const { return info_.RejectOutliers; }
  double VoidTimeValue() const { return info_.VoidTimeValue; }
  double AllowedDevPercent() const { return info_.AllowedDevPercent; }
  double SearchWindow() const { return info_.SearchWindow; }
  std::int32_t MinScansInBaseline() const { return info_.MinScansInBaseline; }
  double InitialNoiseScale() const { return info_.InitialNoiseScale; }
  double BaseNoiseLimit() const { return info_.BaseNoiseLimit; }
  std::int32_t BackgroundWidth() const { return info_.BkgWidth; }
  double BaseNoiseRejectionFactor() const { return info_.BaseNoiseRejectionFactor; }
  void SetBaseNoiseRejectionFactor(double value) { info_.BaseNoiseRejectionFactor = value; }
  bool UseAltPercentRsdCalc() const { return info_.UseAltPercentRSDCalc; }
  void SetUseAltPercentRsdCalc(bool value) { info_.UseAltPercentRSDCalc = value; }
  bool CalLevelsManuallyChanged() const { return info_.CalLevelsManuallyChanged; }
  void SetCalLevelsManuallyChanged(bool value) { info_.CalLevelsManuallyChanged = value; }
  std::int32_t LowIntensityCutoff() const { return info_.LowIntensityCutoff; }
  void SetLowIntensityCutoff(std::int32_t value) { info_.LowIntensityCutoff = value; }
  // Returned by reference, as are the factors; copy the list if it has to outlive this object.
  const std::vector<LevelInfo>& GetDilutionLevels() const noexcept { return levels_; }
  const std::vector<TargetComponentFactor>& GetDilutionFactors() const noexcept { return factors_; }

 private:
  OptionsInfo info_;
  std::vector<LevelInfo> levels_;
  std::vector<TargetComponentFactor> factors_;
};

// Which standard report sections are printed.
class ProcessingMethodStandardReport {
 public:
  // Must match the number of enumerators below: the last, OpenAccess, has index 26, so 27 slots
  // are needed.
  static constexpr std::size_t kFlagCount = 27;
  static constexpr std::size_t kSize = 120;
  // 108 is 27 times four bytes; the larger size has 12 bytes more, room for three further
  // four-byte values.
  static constexpr std::size_t kSizeVersion1 = 108;
  // The 27 flags in stored order.
  enum class Flag : std::size_t {
    // The enumerators are array indexes, so inserting or reordering one shifts all that follow.
    // The first sixteen form four groups of four (unknown, calibration, QC, other), each in the
    // order analysis, component, method, log: ComponentQC is 2 * 4 + 1 = 9.
    AnalysisUnknown, ComponentUnknown, MethodUnknown, LogUnknown, AnalysisCalibration, ComponentCalibration,
    MethodCalibration, LogCalibration, AnalysisQC, ComponentQC, MethodQC, LogQC, AnalysisOther, ComponentOther,
    MethodOther, LogOther, SampleInformation, RunInformation, Chromatogram, PeakComponent, Tune, Experiment,
    Processing, Status, Error, Audit, OpenAccess
  };

  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);

  // Indexes without a bounds check, so the argument has to be one of the named enumerators.
  bool Get(Flag flag) const { return flags_[static_cast<std::size_t>(flag)]; }
  // Named shortcuts exist for only some flags; the others are reached through Get.
  bool AnalysisUnknown() const { return Get(Flag::AnalysisUnknown); }
  bool AnalysisQc() const { return Get(Flag::AnalysisQC); }
  bool ComponentQc() const { return Get(Flag::ComponentQC); }
  bool MethodQc() const { return Get(Flag::MethodQC); }
  bool LogQc() const { return Get(Flag::LogQC); }
  bool OpenAccess() const { return Get(Flag::OpenAccess); }
  // ByComponent 0, UserDefault 1.
  std::int32_t ChroAnalysisReport() const { return chroAnalysisReport_; }
  bool Survey() const { return survey_; }
  bool PrintSignatureLine() const { return printSignatureLine_; }

 private:
  // The empty initialiser clears every slot, so before loading each section reads as not printed.
  bool flags_[kFlagCount] = {};
  std::int32_t chroAnalysisReport_ = 0;
  bool survey_ = false;
  bool printSignatureLine_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
