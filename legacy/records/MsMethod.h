/*
 * Models the method as a tree: MsMethod owns one acquisition kind, that owns segments, and
 * segments own scan events with their dependent data. The structs carry the decoded numbers, and
 * the classes add the lists and the Load that fills them. Loading runs top down, and each Load
 * returns the bytes it used so that its parent can go on from there. NonQivl afterwards edits
 * events in place, which is why some accessors here come in a mutable form as well.
 */
#pragma once
// The MS method of an older single-file instrument file: a procedure-driven (Qivl) or a
// table-driven (NonQivl) acquisition of segments of scan events.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "legacy/records/OldVarqEnums.h"
#include "scans/events/MassRangeStruct.h"
#include "scans/events/Reaction.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// kSize is the stored length: six int32, a double, two flags of 4 bytes each and a double, 24 + 8
// + 8 + 8 = 48. In memory the flags are bool, so the fields are read one by one by offset and not
// copied as a block.
struct MsScanEventStruct {
  static constexpr std::size_t kSize = 48;
  std::int32_t Polarity = 0;
  std::int32_t ScanMode = 0;  // MsScanMode
  std::int32_t ScanType = 0;  // MsScanType
  std::int32_t DepDataFlag = 0;
  std::int32_t MicroScans = 0;
  std::int32_t StoreDepData = 0;
  double Duration = 0.0;
  bool UseSourceCID = false;
  bool TurboScanMode = false;
  double CIDPercent = 0.0;
};

// No kSize, because the stored length depends on the revision; MsDependentData::Load chooses it.
struct MsDependentDataStruct {
  std::int32_t Mode = 0;  // ModeLargest
  std::int32_t Largest = 1;
  double IsolationWidth = 1.0;
  bool UsePreviousList = false;
};

// kSize1 is the shorter record used below revision 9. It ends before DepIsolationWidth, whose
// double at offset 64 makes up the difference to 72.
struct NonQivlStruct {
  static constexpr std::size_t kSize = 72;
  static constexpr std::size_t kSize1 = 64;
  double TotalAcqTime = 10.0;
  double TotalScanTime = 20.0;
  double PreSignalThreshold = 100000.0;
  std::int32_t Mode = 1;  // DataMode
  double SubtractedMass = 0.0;
  std::int32_t DefaultChargeState = 2;
  double DepCollisionEnergy = 35.0;
  double ParentSignalThreshold = 100000.0;
  double DepIsolationWidth = 2.0;
};

// Stored in 24 bytes: an int32, a 4-byte flag and two doubles at 8 and 16.
struct LcDumpValueStruct {
  std::int32_t BetweenRuns = 0;
  bool UseDumpValve = false;
  double StartFlowIntoMS = 0.0;
  double StopFlowIntoMS = 0.0;
};

// Present in the file from revision 11; for older files it stays at zero.
struct FractionCollectorStruct {
  std::int32_t FcChoice = 0;
  std::int32_t TriggerFractionCollector = 0;
  double IntensityThreshold = 0.0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using IMemoryReader = Facade::Interfaces::IMemoryReader;

class MsDependentData {
 public:
  // 24 bytes from revision 13; 16 below (no previous-list flag).
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  std::int32_t Mode() const noexcept { return data_.Mode; }
  // The two setters exist alongside Load so that NonQivl can replace a rank its precursor list can
  // no longer satisfy. Mode and Largest have to change together, since the mode decides what the
  // rank counts.
  void SetMode(std::int32_t value) noexcept { data_.Mode = value; }
  std::int32_t Largest() const noexcept { return data_.Largest; }
  void SetLargest(std::int32_t value) noexcept { data_.Largest = value; }
  const FileIoStructs::MsDependentDataStruct& Info() const noexcept { return data_; }

 private:
  FileIoStructs::MsDependentDataStruct data_;
};

class MsScanEvent {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::MsScanEventStruct& MsScanEventStructInfo() const noexcept { return info_; }
  // Lets ForceMassesInRange change the settings of an event inside its segment, without a copy.
  MsDependentData& MsDependentDataInfo() noexcept { return dependent_; }
  const MsDependentData& MsDependentDataInfo() const noexcept { return dependent_; }
  const std::vector<StructWrappers::Scan::Reaction>& ReactionsInfo() const noexcept { return reactions_; }
  const std::vector<FileIoStructs::MassRangeStruct>& MassRangesInfo() const noexcept { return massRanges_; }

 private:
  FileIoStructs::MsScanEventStruct info_;
  MsDependentData dependent_;
  std::vector<StructWrappers::Scan::Reaction> reactions_;
  std::vector<FileIoStructs::MassRangeStruct> massRanges_;
};

class MsSegment {
 public:
  // A shorter stored time is raised to this during Load, so AcquisitionTime() may differ from the
  // file.
  static constexpr double MinSegmentTime = 0.1;
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  double AcquisitionTime() const noexcept { return acquisitionTime_; }
  // The mutable overload reaches the stored events; adding or removing one can invalidate
  // references already taken.
  std::vector<MsScanEvent>& MsScanEvents() noexcept { return events_; }
  const std::vector<MsScanEvent>& MsScanEvents() const noexcept { return events_; }

 private:
  double acquisitionTime_ = 0.0;
  std::int32_t agcFlag_ = 0;
  std::vector<MsScanEvent> events_;
};

// The procedure-driven form. Its segments go through the same MsSegment::Load, but not through the
// mass check that NonQivl applies, so masses outside 50 to 2000 may appear.
class Qivl {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const std::vector<MsSegment>& MsSegments() const noexcept { return segments_; }
  const std::string& TuneMethod() const noexcept { return tuneMethod_; }
  const std::string& QivlProcedure() const noexcept { return procedure_; }
  double AcquisitionTime() const noexcept { return acquisitionTime_; }

 private:
  double acquisitionTime_ = 0.0;
  std::string tuneMethod_;
  std::string procedure_;
  std::vector<MsSegment> segments_;
};

// The table-driven form. After Load its two mass lists are filtered and its events adjusted to
// them, so both may differ from what is stored.
class NonQivl {
 public:
  // Applies to the stored total from revision 7 on; for older files the total is the sum of the
  // segment times instead.
  static constexpr double MinMsRunTime = 0.1;
  static constexpr double LowestMass = 50.0;
  static constexpr double HighestMass = 2000.0;

  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  // Keeps the precursor and reject masses of 50 to 2000; an in-range dependent event that asks
  // for more precursors than remain falls back to the most intense one.
  void ForceMassesInRange();

  // TotalAcqTime in this struct is the corrected value, not always the stored one.
  const FileIoStructs::NonQivlStruct& NonQivlStructInfo() const noexcept { return info_; }
  const std::vector<double>& MassRejects() const noexcept { return rejects_; }
  const std::vector<double>& MassPrecursors() const noexcept { return precursors_; }
  const std::vector<MsSegment>& MsSegments() const noexcept { return segments_; }
  std::int32_t NumSegments() const noexcept { return static_cast<std::int32_t>(segments_.size()); }

 private:
  FileIoStructs::NonQivlStruct info_;
  std::vector<double> rejects_;
  std::vector<double> precursors_;
  std::vector<MsSegment> segments_;
};

class MsMethod {
 public:
  using MsType = OldVarqEnums::MsType;

  // Reads the type and valve settings, then the fraction collector if the revision has it, and
  // last the acquisition kind that the type selects.
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  std::int32_t Type() const noexcept { return type_; }
  const FileIoStructs::LcDumpValueStruct& DumpValueInfo() const noexcept { return dumpValue_; }
  const FileIoStructs::FractionCollectorStruct& FractionCollectorInfo() const noexcept { return fraction_; }
  // One of the two is set.
  const std::shared_ptr<Qivl>& QivlInfo() const noexcept { return qivl_; }
  // Null for a procedure-driven method, and both pointers are null before Load, so test before
  // use.
  const std::shared_ptr<NonQivl>& NonQivlInfo() const noexcept { return nonQivl_; }

 private:
  // Kept as the raw number. A value that matches neither kind still leads to a NonQivl, so test
  // the pointers and not this field to see which is present.
  std::int32_t type_ = OldVarqEnums::Value(MsType::IsNonQivl);
  FileIoStructs::LcDumpValueStruct dumpValue_;
  FileIoStructs::FractionCollectorStruct fraction_;
  std::shared_ptr<Qivl> qivl_;
  std::shared_ptr<NonQivl> nonQivl_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
