/*
 * Plain value records that are filled by their own Load and can be read directly afterwards. Load
 * takes the record's starting offset and returns the bytes used, variable-length texts included,
 * so records can be read one after another. Default member values hold until Load replaces them.
 * The size constants cover the fixed part only, and must agree with the offsets that Load picks
 * fields from.
 */
#pragma once
// The method-wide records of a processing method besides its options: reports and programs to
// run, spectrum enhancement, library search, peak display and peak purity.
#include <cstdint>
#include <string>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// A report made per sample. SaveAsType: None 0, Text 1, Doc 2, Html 3, Pdf 4, Rtf 5, Xls 6.
struct SampleReport {
  // Load stores these flags independently; clearing Enabled does not clear the others, so a reader
  // has to test both.
  bool Enabled = false, Standards = false, Qcs = false, Unknowns = false, Other = false;
  std::int32_t SaveAsType = 0;
  std::string ReportName;
  // The revision is accepted for a uniform signature but has no effect on this layout.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// A program run after processing.
struct Program {
  bool Enabled = false, Standards = false, Qcs = false, Unknowns = false, Other = false, Synchronize = false;
  // Action and ExportType stay as the stored numbers, without a range check, so an unfamiliar
  // value reaches the caller.
  std::int32_t Action = 0;
  std::int32_t ExportType = 0;
  std::string ProgramName;
  std::string Parameters;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// A report made over a whole sequence.
struct SummaryReport {
  bool Enabled = false;
  std::int32_t SaveAsType = 0;
  std::string ReportName;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// One layout for every revision.
struct SpectrumEnhancementOptions {
  // The last field, CutOffThreshold, starts at 88 and takes eight bytes, which gives 96.
  static constexpr std::size_t kSize = 96;
  bool Enabled = false;                // SpecEnabled
  std::int32_t SpectrumMethod = 0;
  // The nonzero defaults here and below describe an object that was never loaded; Load overwrites
  // every field of this struct.
  double RefineWindowSize = 6.0;       // WindowSize
  std::int32_t RefineNoiseThreshold = 3;  // NoiseThreshold
  double TopRegionWidth = 4.0;         // Take
  double BackgroundScalingFactor = 1.0;  // BgScalingFactor
  std::int32_t LeftRegionMethod = 0;   // Region1Method
  double PointsBeforePeakTop = 4.0;    // PtsPkTop
  double LeftRegionPoints = 5.0;       // Previous
  std::int32_t RightRegionMethod = 0;  // Region2Method
  double PointsAfterPeakTop = 6.0;     // PtsAfterPkTop
  double RightRegionPoints = 5.0;      // NextPt
  double CutOffThreshold = 0;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// Settings for a library search, with one user library text and a list of further texts.
struct LibrarySearchOptions {
  // Pairs of first revision and size, newest first: revision 46 takes 88 bytes and revision 45
  // takes 56.
  static constexpr MarshalledSizes kMarshalledSizes{{46, 88}, {0, 56}};
  std::int32_t SimilarityMode = 0, IdentityMode = 0, LibrarySearchType = 0;
  std::int32_t MolecularWeight = 0;            // MolWt
  bool SearchMolecularWeightEnabled = false;   // SearchMWEnabled
  bool ReverseSearch = false;
  bool AppendUserLibrary = false;              // AppendUserLib
  std::int32_t SearchMolecularWeight = 0;      // SearchMW
  double MaxHits = 0;
  // Comes from the fixed part and decides how many texts Load reads, so after a successful load it
  // equals SearchList.size(). Code that edits the list must update it too.
  std::int32_t NumSearchListItems = 0;
  std::int32_t MatchFactor = 0, ReverseMatchFactor = 0, ProbabilityPercent = 0;
  // The zeros of this group are not what an old file yields: before revision 46, Load sets
  // DefectAtMass2 to 300, Mass1 to 1 and Mass2 to 1000.
  bool ApplyMassDefect = false;
  std::int32_t DefectAtMass1 = 0, DefectAtMass2 = 0;  // Defect1, Defect2
  double Mass1 = 0, Mass2 = 0;
  std::string UserLibrary;
  std::vector<std::string> SearchList;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// Filters on library entries: switches and limits in the fixed part, two texts, then two counted
// lists.
struct LibrarySearchConstraints {
  static constexpr std::size_t kSize = 72;
  // Both kinds of list entry take 16 bytes, though their fields are laid out differently.
  static constexpr std::size_t kConstraintSize = 16;
  // Member order matters, as Load fills the struct by position.
  struct IndividualConstraintWrapper {
    std::int32_t ElementCondition = 0;
    std::int32_t Value = 0;
    // Built by ElementText from at most two code units; empty when the first is zero.
    std::string Element;
  };
  struct IonConstraintInfoWrapper {
    std::int32_t Constraint = 0;
    std::int32_t MassToCharge = 0, From = 0, To = 0;
  };
  bool MolecularWeightEnabled = false;
  std::int32_t MinMolecularWeight = 0, MaximumMolecularWeight = 0;
  bool NameFragmentEnabled = false, DbEnabled = false, FineEnabled = false, EpaEnabled = false, NihEnabled = false,
       TscaEnabled = false, UspEnabled = false, EinecsEnabled = false, RtecsEnabled = false, HodocEnabled = false,
       IrEnabled = false, ElementsEnabled = false;
  std::int32_t ElementsMethod = 0;
  bool IonConstraintsEnabled = false;
  std::int32_t IonConstraintMethod = 0;
  std::string NameFragment;
  std::string Element;
  // This list and the next stay empty for revisions before 25, which do not carry them.
  std::vector<IndividualConstraintWrapper> IndivdualConstraints;
  std::vector<IonConstraintInfoWrapper> IonConstraints;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  // The element of a stored constraint from its first two code units.
  static std::string ElementText(std::uint16_t element0, std::uint16_t element1);
};

// Peak label choices packed in one word, with a width setting beside it.
struct PeakDisplayOptions {
  static constexpr std::size_t kSize = 16;
  // The unsigned base type is needed for 0x80000000. The data member of the same name hides the
  // enum's name, but the enumerators stay usable unqualified.
  enum Flags : std::uint32_t {
    LabelWithRetentionTimeFlag = 1, LabelWithScanNumberFlag = 2, LabelWithAreaFlag = 4, LabelWithBasePeakFlag = 8,
    LabelWithHeightFlag = 16, LabelWithIstdRespFlag = 32, LabelWithSignalToNoiseFlag = 64,
    LabelWithSaturationFlagBit = 128, LabelBoxedFlag = 0x40000000u, LabelRotatedFlag = 0x80000000u
  };
  // Holds the stored word whole, so bits without a name here survive loading.
  std::uint32_t Flags = LabelWithRetentionTimeFlag;
  double ExcessWidth = 0.01;  // ExcessPeakWidth
  // Each of these tests one bit: with Flags at 5, which is 1 plus 4, this one and LabelWithArea()
  // are true and the rest false.
  bool LabelWithRetentionTime() const { return (Flags & LabelWithRetentionTimeFlag) != 0; }
  bool LabelWithScanNumber() const { return (Flags & LabelWithScanNumberFlag) != 0; }
  bool LabelWithArea() const { return (Flags & LabelWithAreaFlag) != 0; }
  bool LabelWithBasePeak() const { return (Flags & LabelWithBasePeakFlag) != 0; }
  bool LabelWithHeight() const { return (Flags & LabelWithHeightFlag) != 0; }
  bool LabelWithIstdResp() const { return (Flags & LabelWithIstdRespFlag) != 0; }
  bool LabelWithSignalToNoise() const { return (Flags & LabelWithSignalToNoiseFlag) != 0; }
  bool LabelWithSaturationFlag() const { return (Flags & LabelWithSaturationFlagBit) != 0; }
  bool LabelBoxed() const { return (Flags & LabelBoxedFlag) != 0; }
  bool LabelRotated() const { return (Flags & LabelRotatedFlag) != 0; }
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

// Peak purity settings; the wavelength limits are kept even when LimitWavelengthRange is off, so
// readers must check that flag first.
struct PeakPurity {
  // The flag at 16 is followed by four unused bytes, so the two limits lie at 24 and 32 and end at
  // 40.
  static constexpr std::size_t kSize = 40;
  bool EnableDetection = false;
  std::int32_t ScanThreshold = 3;
  double DesiredPeakCoverage = 90.0;
  bool LimitWavelengthRange = false;  // LimitWaveRange
  double MinimumWavelength = 190.0;   // LowWavelength
  double MaximumWavelength = 800.0;   // HighWavelength
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
