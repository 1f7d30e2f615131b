/*
 * Holds two decoded sections of a processing method: the method-wide options with their dilution
 * levels and factors, and the switches of the standard report. Each is filled by one call to Load,
 * which is given a reader, a byte offset and the file revision and returns the length of the
 * section. After that the values are read through getters that implement the data interfaces.
 * Until Load has run, they are the zero and false defaults set here.
 */
#pragma once
// The method-wide processing options of a processing method, with its dilution levels.
#include <cstdint>
#include <string>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"
#include "data/files/IProcessingMethodOptionsAccess.h"
#include "data/files/IProcessingMethodStandardReportAccess.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// Load fills this struct by position in a single aggregate initialiser. It therefore has to stay
// an aggregate, without constructors, and a member added or moved here needs the same change in
// that list. Swapping two doubles would still compile and silently exchange their values.
struct OptionsInfo {
  std::int32_t CalibrationStandards = 0;
  std::int32_t CalibrateAs = 0;
  std::int32_t VoidTime = 0;
  std::int32_t ReportAs = 0;
  bool RejectOutliers = false;
  double VoidTimeValue = 0;
  double AllowedDevPercent = 0;
  double SearchWindow = 0;
  std::int32_t MinScansInBaseline = 0;
  double InitialNoiseScale = 0;
  double BaseNoiseLimit = 0;
  std::int32_t BkgWidth = 0;
  // Stored from revision 12 on. For older files Load puts 2.0 here, not the zero default.
  double BaseNoiseRejectionFactor = 0;
  // Stored from revision 25 on; Load gives older files 1.
  std::int32_t ChromatographyType = 0;
  // Revisions 25 to 59 have a word for this flag at offset 92, but Load sets it to false for
  // everything below revision 60, whatever was stored.
  bool UseAltPercentRSDCalc = false;
  bool CalLevelsManuallyChanged = false;
  std::int32_t LowIntensityCutoff = 0;
};

class ProcessingMethodOptions final : public Data::Interfaces::IProcessingMethodOptionsAccess {
 public:
  // Pairs of first revision and block size in bytes, newest first: revision 30 has 104, revision
  // 20 has 88 and revision 5 has 80. The defaults in Load depend on these steps, so a new size
  // needs a matching default for older files.
  static constexpr MarshalledSizes kMarshalledSizes{{25, 104}, {12, 88}, {0, 80}};

  // Has no setters: Load builds each level from the file. The objects lie by value in levels_, so
  // interface pointers to them are good only until that vector is changed.
  class LevelInfo final : public Data::Interfaces::IDilutionLevelAccess {
   public:
    LevelInfo(double baseAmount, double testPercent, std::string levelName)
        : baseAmount_(baseAmount), testPercent_(testPercent), levelName_(std::move(levelName)) {}
    double BaseAmount() const override { return baseAmount_; }
    double TestPercent() const override { return testPercent_; }
    std::string LevelName() const override { return levelName_; }

   private:
    double baseAmount_, testPercent_;
    std::string levelName_;
  };
  // Refers to its component by name alone. Nothing here checks that a component of that name
  // exists or that a name occurs once.
  class TargetComponentFactor final : public Data::Interfaces::IDilutionTargetCompFactorAccess {
   public:
    TargetComponentFactor(double baseAmount, std::string targetComponentName)
        : baseAmount_(baseAmount), targetComponentName_(std::move(targetComponentName)) {}
    double BaseAmount() const override { return baseAmount_; }
    std::string TargetComponentName() const override { return targetComponentName_; }

   private:
    double baseAmount_;
    std::string targetComponentName_;
  };

  // Replaces the fixed fields and both lists, so values given through the setters are lost on a
  // new Load. When reading fails partway, the fixed fields may already be new while the lists are
  // incomplete.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);

  const OptionsInfo& Info() const noexcept { return info_; }
  // The interface name differs from the field: the value comes from CalibrationStandards, the
  // first stored word.
  std::int32_t CalibrationType() const override { return info_.CalibrationStandards; }
  std::int32_t CalibrateAs() const override { return info_.CalibrateAs; }
  std::int32_t VoidTime() const override { return info_.VoidTime; }
  std::int32_t ReportAs() const override { return info_.ReportAs; }
  std::int32_t ChromatographyType() const override { return info_.ChromatographyType; }
  // This setter and those below are not part of the interface, so only code that holds the
  // concrete type can use them. They store the value without a range check.
  void SetChromatographyType(std::int32_t value) { info_.ChromatographyType = value; }
  bool RejectOutliers() const override { return info_.RejectOutliers; }
  double VoidTimeValue() const override { return info_.VoidTimeValue; }
  double AllowedDevPercent() const override { return info_.AllowedDevPercent; }
  double SearchWindow() const override { return info_.SearchWindow; }
  std::int32_t MinScansInBaseline() const override { return info_.MinScansInBaseline; }
  double InitialNoiseScale() const override { return info_.InitialNoiseScale; }
  double BaseNoiseLimit() const override { return info_.BaseNoiseLimit; }
  std::int32_t BackgroundWidth() const override { return info_.BkgWidth; }
  double BaseNoiseRejectionFactor() const override { return info_.BaseNoiseRejectionFactor; }
  void SetBaseNoiseRejectionFactor(double value) { info_.BaseNoiseRejectionFactor = value; }
  bool UseAltPercentRsdCalc() const override { return info_.UseAltPercentRSDCalc; }
  void SetUseAltPercentRsdCalc(bool value) { info_.UseAltPercentRSDCalc = value; }
  bool CalLevelsManuallyChanged() const override { return info_.CalLevelsManuallyChanged; }
  void SetCalLevelsManuallyChanged(bool value) { info_.CalLevelsManuallyChanged = value; }
  std::int32_t LowIntensityCutoff() const override { return info_.LowIntensityCutoff; }
  void SetLowIntensityCutoff(std::int32_t value) { info_.LowIntensityCutoff = value; }
  // The returned pointers do not own the levels; they end with this object or with the next Load.
  std::vector<const Data::Interfaces::IDilutionLevelAccess*> GetDilutionLevels() const override;
  std::vector<const Data::Interfaces::IDilutionTargetCompFactorAccess*> GetDilutionFactors() const override;

 private:
  OptionsInfo info_;
  std::vector<LevelInfo> levels_;
  std::vector<TargetComponentFactor> factors_;
};

// Which standard report sections are printed.
class ProcessingMethodStandardReport final : public Data::Interfaces::IProcessingMethodStandardReportAccess {
 public:
  // Must equal the number of entries in Flag, because Get indexes the array without a bounds
  // check.
  static constexpr std::size_t kFlagCount = 27;
  // The 27 flags take 27 x 4 = 108 bytes; three more words follow, the chromatogram-report choice
  // at 108, the survey flag at 112 and the signature line at 116.
  static constexpr std::size_t kSize = 120;
  // The flags alone, used for all revisions up to 10.
  static constexpr std::size_t kSizeVersion1 = 108;
  // The 27 flags in stored order.
  enum class Flag : std::size_t {
    AnalysisUnknown, ComponentUnknown, MethodUnknown, LogUnknown, AnalysisCalibration, ComponentCalibration,
    MethodCalibration, LogCalibration, AnalysisQC, ComponentQC, MethodQC, LogQC, AnalysisOther, ComponentOther,
    MethodOther, LogOther, SampleInformation, RunInformation, Chromatogram, PeakComponent, Tune, Experiment,
    Processing, Status, Error, Audit, OpenAccess
  };

  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);

  // The enumerator is both the array index and the stored position: LogQC is 11, so its word
  // starts at byte 44. Reordering Flag would make the getters report the wrong words.
  bool Get(Flag flag) const { return flags_[static_cast<std::size_t>(flag)]; }
  bool AnalysisUnknown() const override { return Get(Flag::AnalysisUnknown); }
  bool ComponentUnknown() const override { return Get(Flag::ComponentUnknown); }
  bool MethodUnknown() const override { return Get(Flag::MethodUnknown); }
  bool LogUnknown() const override { return Get(Flag::LogUnknown); }
  bool AnalysisCalibration() const override { return Get(Flag::AnalysisCalibration); }
  bool ComponentCalibration() const override { return Get(Flag::ComponentCalibration); }
  bool MethodCalibration() const override { return Get(Flag::MethodCalibration); }
  bool LogCalibration() const override { return Get(Flag::LogCalibration); }
  bool AnalysisQc() const override { return Get(Flag::AnalysisQC); }
  bool ComponentQc() const override { return Get(Flag::ComponentQC); }
  bool MethodQc() const override { return Get(Flag::MethodQC); }
  bool LogQc() const override { return Get(Flag::LogQC); }
  bool AnalysisOther() const override { return Get(Flag::AnalysisOther); }
  bool ComponentOther() const override { return Get(Flag::ComponentOther); }
  bool MethodOther() const override { return Get(Flag::MethodOther); }
  bool LogOther() const override { return Get(Flag::LogOther); }
  bool SampleInformation() const override { return Get(Flag::SampleInformation); }
  bool RunInformation() const override { return Get(Flag::RunInformation); }
  bool Chromatogram() const override { return Get(Flag::Chromatogram); }
  bool PeakComponent() const override { return Get(Flag::PeakComponent); }
  bool Tune() const override { return Get(Flag::Tune); }
  bool Experiment() const override { return Get(Flag::Experiment); }
  bool Processing() const override { return Get(Flag::Processing); }
  bool Status() const override { return Get(Flag::Status); }
  bool Error() const override { return Get(Flag::Error); }
  bool Audit() const override { return Get(Flag::Audit); }
  bool OpenAccess() const override { return Get(Flag::OpenAccess); }
  // A stored choice outside the known ones comes through as stored.
  Data::ChroAnalysisReport ChroAnalysisReport() const override {
    return static_cast<Data::ChroAnalysisReport>(chroAnalysisReport_);
  }
  bool Survey() const override { return survey_; }
  bool PrintSignatureLine() const override { return printSignatureLine_; }

 private:
  bool flags_[kFlagCount] = {};
  std::int32_t chroAnalysisReport_ = 0;
  bool survey_ = false;
  bool printSignatureLine_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
