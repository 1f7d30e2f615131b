/*
 * Holds the decoded records in memory and hands them out through read-only data interfaces. An
 * object starts with defaults, Load overwrites them from a reader at a given offset and returns
 * the bytes used, and the accessors then return the fields. A record the file's revision does not
 * have is never loaded, so its defaults are what callers see. Enumerations and modes are kept as
 * the integers stored, without range checks. The setters some classes offer change only the object
 * in memory.
 */
#pragma once
// The method-wide records of a processing method besides its options: reports and programs to
// run, spectrum enhancement, library search, peak display and peak purity.
#include <cstdint>
#include <string>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"
#include "data/files/ILibrarySearchConstraintsAccess.h"
#include "data/files/ILibrarySearchOptionsAccess.h"
#include "data/files/IPeakDisplayOptions.h"
#include "data/files/ISpectrumEnhancementAccess.h"
#include "data/files/IZandrelReportAccess.h"
#include "data/settings/IPeakPuritySettingsAccess.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// A report made per sample. A stored file type outside the known ones comes through as stored.
class SampleReport final : public Data::Interfaces::IZandrelSampleReportAccess {
 public:
  // Returns the length of the record, fixed part and name together, so that the next report in the
  // list can be found. The revision has no effect on the layout.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);
  std::string ReportName() const override { return reportName_; }
  void SetReportName(std::string value) { reportName_ = std::move(value); }
  bool Enabled() const override { return enabled_; }
  bool Standards() const override { return standards_; }
  bool Qcs() const override { return qcs_; }
  bool Unknowns() const override { return unknowns_; }
  bool Other() const override { return other_; }
  // The raw integer is kept and converted only here, so loading does not reject a value the
  // enumeration lacks.
  Data::ReportTemplateType SaveAsType() const override { return static_cast<Data::ReportTemplateType>(saveAsType_); }

 private:
  // Stored as 4-byte flags in this order, which differs from neither the offsets in Load nor the
  // accessors above.
  bool enabled_ = false, standards_ = false, qcs_ = false, unknowns_ = false, other_ = false;
  std::int32_t saveAsType_ = 0;
  std::string reportName_;
};

// A program run after processing.
class Program final : public Data::Interfaces::IZandrelProgramAccess {
 public:
  // Consumes 32 fixed bytes and then two texts, so the length varies from one program to the next.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);
  std::string ProgramName() const override { return programName_; }
  void SetProgramName(std::string value) { programName_ = std::move(value); }
  std::string Parameters() const override { return parameters_; }
  void SetParameters(std::string value) { parameters_ = std::move(value); }
  // Action and export type are handed out as plain integers; callers must be ready for values they
  // do not know.
  std::int32_t Action() const override { return action_; }
  std::int32_t ExportType() const override { return exportType_; }
  bool Enabled() const override { return enabled_; }
  bool Standards() const override { return standards_; }  // Stds
  bool Qcs() const override { return qcs_; }
  bool Unknowns() const override { return unknowns_; }
  bool Other() const override { return other_; }
  bool Synchronize() const override { return synchronize_; }  // Sync

 private:
  // The first five flags have the same offsets as in a sample report; synchronize_ follows them at
  // offset 20.
  bool enabled_ = false, standards_ = false, qcs_ = false, unknowns_ = false, other_ = false, synchronize_ = false;
  std::int32_t action_ = 0;
  std::int32_t exportType_ = 0;
  std::string programName_;
  std::string parameters_;
};

// A report made over a whole sequence.
class SummaryReport final : public Data::Interfaces::IZandrelReportAccess {
 public:
  // Reads a shorter fixed part than a sample report: 8 bytes with the enabled flag and the file
  // type, and none of the flags for kinds of sample.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);
  std::string ReportName() const override { return reportName_; }
  void SetReportName(std::string value) { reportName_ = std::move(value); }
  bool Enabled() const override { return enabled_; }
  // Converted without a check, as for a sample report, so a switch over the result needs a default
  // case.
  Data::ReportTemplateType SaveAsType() const override { return static_cast<Data::ReportTemplateType>(saveAsType_); }

 private:
  bool enabled_ = false;
  std::int32_t saveAsType_ = 0;
  std::string reportName_;
};

// One layout for every revision; a new object holds the defaults of a file without one.
class SpectrumEnhancementOptions final : public Data::Interfaces::ISpectrumEnhancementAccess {
 public:
  // Size of the fixed part, which is the whole record since no text follows. It must reach the end
  // of the last field: the double at 88 gives 96.
  static constexpr std::size_t kSize = 96;
  // Overwrites every field, so none of the defaults below survives a successful load.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);

  bool Enabled() const override { return enabled_; }  // SpecEnabled
  void SetEnabled(bool value) { enabled_ = value; }
  std::int32_t SpectrumMethod() const override { return spectrumMethod_; }
  void SetSpectrumMethod(std::int32_t value) { spectrumMethod_ = value; }
  double RefineWindowSize() const override { return refineWindowSize_; }  // WindowSize
  void SetRefineWindowSize(double value) { refineWindowSize_ = value; }
  std::int32_t RefineNoiseThreshold() const override { return refineNoiseThreshold_; }  // NoiseThreshold
  void SetRefineNoiseThreshold(std::int32_t value) { refineNoiseThreshold_ = value; }
  double TopRegionWidth() const override { return topRegionWidth_; }  // Take
  void SetTopRegionWidth(double value) { topRegionWidth_ = value; }
  double BackgroundScalingFactor() const override { return backgroundScalingFactor_; }  // BgScalingFactor
  void SetBackgroundScalingFactor(double value) { backgroundScalingFactor_ = value; }
  std::int32_t LeftRegionMethod() const override { return leftRegionMethod_; }  // Region1Method
  void SetLeftRegionMethod(std::int32_t value) { leftRegionMethod_ = value; }
  double PointsBeforePeakTop() const override { return pointsBeforePeakTop_; }  // PtsPkTop
  void SetPointsBeforePeakTop(double value) { pointsBeforePeakTop_ = value; }
  double LeftRegionPoints() const override { return leftRegionPoints_; }  // Previous
  void SetLeftRegionPoints(double value) { leftRegionPoints_ = value; }
  std::int32_t RightRegionMethod() const override { return rightRegionMethod_; }  // Region2Method
  void SetRightRegionMethod(std::int32_t value) { rightRegionMethod_ = value; }
  double PointsAfterPeakTop() const override { return pointsAfterPeakTop_; }  // PtsAfterPkTop
  void SetPointsAfterPeakTop(double value) { pointsAfterPeakTop_ = value; }
  double RightRegionPoints() const override { return rightRegionPoints_; }  // NextPt
  void SetRightRegionPoints(double value) { rightRegionPoints_ = value; }
  double CutOffThreshold() const override { return cutOffThreshold_; }
  void SetCutOffThreshold(double value) { cutOffThreshold_ = value; }

 private:
  // These initial values stand for files before revision 25, where the loader does not read this
  // record. Changing one changes what such files report.
  bool enabled_ = false;
  std::int32_t spectrumMethod_ = 0;
  double refineWindowSize_ = 6.0;
  std::int32_t refineNoiseThreshold_ = 3;
  double topRegionWidth_ = 4.0;
  double backgroundScalingFactor_ = 1.0;
  // The two sides are described separately, each with a method, a distance from the peak top and a
  // number of points. The default distances differ, 4.0 on the left and 6.0 on the right.
  std::int32_t leftRegionMethod_ = 0;
  double pointsBeforePeakTop_ = 4.0;
  double leftRegionPoints_ = 5.0;
  std::int32_t rightRegionMethod_ = 0;
  double pointsAfterPeakTop_ = 6.0;
  double rightRegionPoints_ = 5.0;
  double cutOffThreshold_ = 0;
};

// Settings of a library search together with the user library and the list of libraries to search.
// The fixed part has grown once, at revision 46, and Load gives the newer fields set values when
// the file is older.
class LibrarySearchOptions final : public Data::Interfaces::ILibrarySearchOptionsAccess {
 public:
  // Pairs of first revision and stored size, newest first: revision 46 and later store 88 bytes,
  // older ones 56. For example, revision 45 takes the 56-byte entry. A new layout needs its own
  // pair, and Load must then fill in its added fields for older files.
  static constexpr MarshalledSizes kMarshalledSizes{{46, 88}, {0, 56}};
  // Throws a FormatException if the stored number of search list texts is negative or cannot fit
  // in the bytes left. By then the fixed fields and the user library have already been
  // overwritten.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);

  // Returns a copy, so it is worth keeping the result rather than calling this inside a loop.
  std::vector<std::string> SearchList() const override { return searchList_; }
  // Replaces the list only; the stored count in numSearchListItems_ is not updated, so the list's
  // own size is the one to go by.
  void SetSearchList(std::vector<std::string> value) { searchList_ = std::move(value); }
  std::string UserLibrary() const override { return userLibrary_; }
  void SetUserLibrary(std::string value) { userLibrary_ = std::move(value); }
  std::int32_t SimilarityMode() const override { return similarityMode_; }
  std::int32_t IdentityMode() const override { return identityMode_; }
  std::int32_t LibrarySearchType() const override { return librarySearchType_; }
  std::int32_t MolecularWeight() const override { return molecularWeight_; }  // MolWt
  bool SearchMolecularWeightEnabled() const override { return searchMolecularWeightEnabled_; }  // SearchMWEnabled
  bool ReverseSearch() const override { return reverseSearch_; }
  bool AppendUserLibrary() const override { return appendUserLibrary_; }  // AppendUserLib
  std::int32_t SearchMolecularWeight() const override { return searchMolecularWeight_; }  // SearchMW
  // A double, although it reads like a count; it is stored as 8 bytes at offset 32.
  double MaxHits() const override { return maxHits_; }
  std::int32_t MatchFactor() const override { return matchFactor_; }
  std::int32_t ReverseMatchFactor() const override { return reverseMatchFactor_; }
  std::int32_t ProbabilityPercent() const override { return probabilityPercent_; }
  bool ApplyMassDefect() const override { return applyMassDefect_; }
  std::int32_t DefectAtMass1() const override { return defectAtMass1_; }  // Defect1
  std::int32_t DefectAtMass2() const override { return defectAtMass2_; }  // Defect2
  double Mass1() const override { return mass1_; }
  double Mass2() const override { return mass2_; }

 private:
  std::int32_t similarityMode_ = 0, identityMode_ = 0, librarySearchType_ = 0, molecularWeight_ = 0;
  bool searchMolecularWeightEnabled_ = false, reverseSearch_ = false, appendUserLibrary_ = false;
  std::int32_t searchMolecularWeight_ = 0;
  double maxHits_ = 0;
  // numSearchListItems_ is the count from the fixed part and serves only to bound and drive the
  // reading of the list in Load. It has no accessor.
  std::int32_t numSearchListItems_ = 0, matchFactor_ = 0, reverseMatchFactor_ = 0, probabilityPercent_ = 0;
  bool applyMassDefect_ = false;
  // Zeros are seen only when nothing was loaded. A loaded record older than revision 46 has 0 and
  // 300 here, with masses 1.0 and 1000.0.
  std::int32_t defectAtMass1_ = 0, defectAtMass2_ = 0;
  double mass1_ = 0, mass2_ = 0;
  std::string userLibrary_;
  std::vector<std::string> searchList_;
};

// Limits on which library entries a search may return: molecular weight, name fragment, a row of
// on/off flags, elements and ions. Load owns the filling of both constraint lists, which exist in
// the file from revision 25 on; the accessors for them return pointers into this object.
class LibrarySearchConstraints final : public Data::Interfaces::ILibrarySearchConstraintsAccess {
 public:
  // Fixed part only, ending with the 4-byte value at offset 68. The name fragment, the element
  // text and the two lists come after it.
  static constexpr std::size_t kSize = 72;
  // Stored size of one entry in either list. It is used both to check a stored count against the
  // data and to read each entry, so the two lists can share it only while their entries are
  // equally long.
  static constexpr std::size_t kConstraintSize = 16;
  // One element condition, immutable once built. It holds the element as UTF-8 text already
  // converted by ElementText, not the stored code units.
  class IndividualConstraintWrapper final : public Data::Interfaces::IIndividualConstraintAccess {
   public:
    IndividualConstraintWrapper(std::int32_t condition, std::int32_t value, std::string element)
        : condition_(condition), value_(value), element_(std::move(element)) {}
    std::int32_t ElementCondition() const override { return condition_; }
    std::int32_t Value() const override { return value_; }
    std::string Element() const override { return element_; }

   private:
    std::int32_t condition_, value_;
    std::string element_;
  };
  // One ion condition, immutable once built. The constructor arguments are in stored order, four
  // integers of the same type, so a mix-up would compile without complaint.
  class IonConstraintInfoWrapper final : public Data::Interfaces::IIonConstraintAccess {
   public:
    IonConstraintInfoWrapper(std::int32_t constraint, std::int32_t massToCharge, std::int32_t from, std::int32_t to)
        : constraint_(constraint), massToCharge_(massToCharge), from_(from), to_(to) {}
    std::int32_t Constraint() const override { return constraint_; }
    std::int32_t MassToCharge() const override { return massToCharge_; }
    std::int32_t From() const override { return from_; }
    std::int32_t To() const override { return to_; }

   private:
    std::int32_t constraint_, massToCharge_, from_, to_;
  };

  // Reads the two texts in every revision but the lists only from revision 25. An older record
  // ends after the element text.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);
  // The element of a stored constraint from its first two code units.
  static std::string ElementText(std::uint16_t element0, std::uint16_t element1);

  // The pointers stay good only while this object lives and is not loaded again; the same holds
  // for the individual constraints.
  std::vector<const Data::Interfaces::IIonConstraintAccess*> IonConstraints() const override;
  std::vector<const Data::Interfaces::IIndividualConstraintAccess*> IndivdualConstraints() const override;
  bool MolecularWeightEnabled() const override { return molecularWeightEnabled_; }  // MolWtEnabled
  std::int32_t MinMolecularWeight() const override { return minMolecularWeight_; }   // MnMolWt
  std::int32_t MaximumMolecularWeight() const override { return maximumMolecularWeight_; }  // MaxMolWt
  // The accessors from here to ElementsEnabled map to flags_ by fixed index. Index n is stored at
  // offset 12 + 4n, so TscaEnabled, index 5, comes from offset 32.
  bool NameFragmentEnabled() const override { return flags_[0]; }
  bool DbEnabled() const override { return flags_[1]; }
  bool FineEnabled() const override { return flags_[2]; }
  bool EpaEnabled() const override { return flags_[3]; }
  bool NihEnabled() const override { return flags_[4]; }
  bool TscaEnabled() const override { return flags_[5]; }
  bool UspEnabled() const override { return flags_[6]; }
  bool EinecsEnabled() const override { return flags_[7]; }
  bool RtecsEnabled() const override { return flags_[8]; }
  bool HodocEnabled() const override { return flags_[9]; }
  bool IrEnabled() const override { return flags_[10]; }
  bool ElementsEnabled() const override { return flags_[11]; }
  std::int32_t ElementsMethod() const override { return elementsMethod_; }
  bool IonConstraintsEnabled() const override { return ionConstraintsEnabled_; }
  std::int32_t IonConstraintMethod() const override { return ionConstraintMethod_; }
  std::string NameFragment() const override { return nameFragment_; }
  void SetNameFragment(std::string value) { nameFragment_ = std::move(value); }
  std::string Element() const override { return element_; }
  void SetElement(std::string value) { element_ = std::move(value); }

 private:
  // Load and the accessors use literal indexes 0 to 11, so adding or removing a flag means
  // changing them along with this count.
  static constexpr std::size_t kFlagCount = 12;
  bool molecularWeightEnabled_ = false;
  std::int32_t minMolecularWeight_ = 0, maximumMolecularWeight_ = 0;
  // NameFragmentEnabled to ElementsEnabled, in stored order.
  bool flags_[kFlagCount] = {};
  std::int32_t elementsMethod_ = 0;
  bool ionConstraintsEnabled_ = false;
  std::int32_t ionConstraintMethod_ = 0;
  std::string nameFragment_;
  std::string element_;
  // Entries are held by value, so anything that makes the vector grow can move them and break
  // pointers handed out earlier.
  std::vector<IndividualConstraintWrapper> individualConstraints_;
  std::vector<IonConstraintInfoWrapper> ionConstraints_;
};

// Chooses which labels go on a peak and how they are drawn, packed into one 32-bit word, plus an
// excess width.
class PeakDisplayOptions final : public Data::Interfaces::IPeakDisplayOptions {
 public:
  // The flag word takes bytes 0 to 3, the next 4 are alignment, and the double at 8 ends the
  // record at 16.
  static constexpr std::size_t kSize = 16;
  // One bit for each label, combined freely. 0x80000005 means retention time (1), area (4) and
  // rotated (0x80000000). The underlying type has to be unsigned 32-bit for the top bit to fit.
  enum Flags : std::uint32_t {
    LabelWithRetentionTimeFlag = 1, LabelWithScanNumberFlag = 2, LabelWithAreaFlag = 4, LabelWithBasePeakFlag = 8,
    LabelWithHeightFlag = 16, LabelWithIstdRespFlag = 32, LabelWithSignalToNoiseFlag = 64,
    LabelWithSaturationFlagBit = 128, LabelBoxedFlag = 0x40000000u, LabelRotatedFlag = 0x80000000u
  };
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);

  // Gives the whole word, including bits that have no name in Flags.
  std::uint32_t StoredFlags() const noexcept { return flags_; }
  double ExcessWidth() const override { return excessWidth_; }  // ExcessPeakWidth
  void SetExcessWidth(double value) { excessWidth_ = value; }
  bool LabelWithRetentionTime() const override { return Has(LabelWithRetentionTimeFlag); }
  bool LabelWithScanNumber() const override { return Has(LabelWithScanNumberFlag); }
  bool LabelWithArea() const override { return Has(LabelWithAreaFlag); }
  bool LabelWithBasePeak() const override { return Has(LabelWithBasePeakFlag); }
  bool LabelWithHeight() const override { return Has(LabelWithHeightFlag); }
  bool LabelWithIstdResp() const override { return Has(LabelWithIstdRespFlag); }
  bool LabelWithSignalToNoise() const override { return Has(LabelWithSignalToNoiseFlag); }
  bool LabelWithSaturationFlag() const override { return Has(LabelWithSaturationFlagBit); }
  bool LabelBoxed() const override { return Has(LabelBoxedFlag); }
  bool LabelRotated() const override { return Has(LabelRotatedFlag); }

 private:
  // True if the bit is set; with a mask of several bits, one of them would be enough.
  bool Has(std::uint32_t flag) const noexcept { return (flags_ & flag) != 0; }
  // Retention time is the only label on by default. This applies to files before revision 7, which
  // have no such record.
  std::uint32_t flags_ = LabelWithRetentionTimeFlag;
  double excessWidth_ = 0.01;
};

// Settings for checking peak purity over a range of wavelengths. The loader reads them from
// revision 38 on; earlier files show the defaults below.
class PeakPurity final : public Data::Interfaces::IPeakPuritySettingsAccess {
 public:
  // Ends with the double at offset 32, which gives 40; there is no text after it.
  static constexpr std::size_t kSize = 40;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision);

  double DesiredPeakCoverage() const override { return desiredPeakCoverage_; }
  void SetDesiredPeakCoverage(double value) { desiredPeakCoverage_ = value; }
  bool EnableDetection() const override { return enableDetection_; }
  void SetEnableDetection(bool value) { enableDetection_ = value; }
  double MaximumWavelength() const override { return maximumWavelength_; }  // HighWavelength
  void SetMaximumWavelength(double value) { maximumWavelength_ = value; }
  double MinimumWavelength() const override { return minimumWavelength_; }  // LowWavelength
  void SetMinimumWavelength(double value) { minimumWavelength_ = value; }
  std::int32_t ScanThreshold() const override { return scanThreshold_; }
  void SetScanThreshold(std::int32_t value) { scanThreshold_ = value; }
  // Tells whether the two wavelengths are meant to apply. They are returned as they are even when
  // this is false, so callers must test it themselves.
  bool LimitWavelengthRange() const override { return limitWavelengthRange_; }  // LimitWaveRange

 private:
  bool enableDetection_ = false;
  std::int32_t scanThreshold_ = 3;
  double desiredPeakCoverage_ = 90.0;
  bool limitWavelengthRange_ = false;
  // The default range is 190.0 to 800.0. Neither Load nor the setters check that the minimum lies
  // below the maximum.
  double minimumWavelength_ = 190.0;
  double maximumWavelength_ = 800.0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
