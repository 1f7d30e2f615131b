/*
 * Decodes the MS method from the outside in: the method picks one of two acquisition kinds, which
 * reads its segments, each segment its scan events, and each event its dependent data, reactions
 * and mass ranges. Positions advance strictly in stored order, so values nobody keeps are still
 * read past. Times below a minimum are raised while loading, and a table-driven method ends with a
 * pass over its masses once lists and segments are complete.
 */
#include "legacy/records/MsMethod.h"

#include "legacy/records/LegacyReading.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using LegacyReading::Block;
using LegacyReading::LoadArray;
using OldVarqEnums::ModeLargest;
using OldVarqEnums::Value;

std::int64_t MsDependentData::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  // Two int32 and a double make 16 bytes; the later form adds a 4-byte flag at 16 and is 24 bytes
  // long.
  const Block b(reader, at, fileRevision >= 13 ? 24 : 16);
  data_.Mode = b.Get<std::int32_t>(0);
  data_.Largest = b.Get<std::int32_t>(4);
  data_.IsolationWidth = b.Get<double>(8);
  // The revision test comes first, so offset 16 is not touched in a block of only 16 bytes.
  data_.UsePreviousList = fileRevision >= 13 && b.Bool(16);
  return at - position;
}

std::int64_t MsScanEvent::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  const Block b(reader, at, FileIoStructs::MsScanEventStruct::kSize);
  info_.Polarity = b.Get<std::int32_t>(0);
  info_.ScanMode = b.Get<std::int32_t>(4);
  info_.ScanType = b.Get<std::int32_t>(8);
  info_.DepDataFlag = b.Get<std::int32_t>(12);
  info_.MicroScans = b.Get<std::int32_t>(16);
  info_.StoreDepData = b.Get<std::int32_t>(20);
  info_.Duration = b.Get<double>(24);
  // The two flags are stored as 4 bytes each, at 32 and 36, which puts the next double at 40.
  info_.UseSourceCID = b.Bool(32);
  info_.TurboScanMode = b.Bool(36);
  info_.CIDPercent = b.Get<double>(40);
  at += dependent_.Load(reader, at, fileRevision);
  // The smallest stored reaction is 24 bytes.
  reactions_ = LoadArray<StructWrappers::Scan::Reaction>(reader, at, fileRevision, 24);
  massRanges_ = Readers::ReadStructArrayExt<FileIoStructs::MassRangeStruct>(reader, at);
  return at - position;
}

std::int64_t MsSegment::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  const Block b(reader, at, 16);
  acquisitionTime_ = b.Get<double>(0);
  agcFlag_ = b.Get<std::int32_t>(8);
  // The least an event can take: its 48-byte block, 16 of dependent data in the short form, and
  // the 4-byte counts of reactions and mass ranges, 72 in all. The count is checked against this,
  // so a figure above the true minimum would refuse valid files.
  events_ = LoadArray<MsScanEvent>(reader, at, fileRevision, 48 + 16 + 4 + 4);
  // The text is not kept, but it must be passed for the next segment to start at the right place.
  LegacyReading::SkipString(reader, at);
  if (acquisitionTime_ < MinSegmentTime) acquisitionTime_ = MinSegmentTime;
  return at - position;
}

namespace {
// A value and a text of a procedure's variable list, both dropped.
struct VariableList {
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
    std::int64_t at = position;
    LegacyReading::Skip(reader, at, 8);
    LegacyReading::SkipString(reader, at);
    return at - position;
  }
};
}  // namespace

std::int64_t Qivl::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  acquisitionTime_ = Readers::ReadDoubleExt(reader, at);
  tuneMethod_ = Readers::ReadStringExt(reader, at);
  procedure_ = Readers::ReadStringExt(reader, at);
  segments_ = LoadArray<MsSegment>(reader, at, fileRevision, 16 + 4 + 4);
  // The list is read only to move `at` past it. Each entry takes at least 12 bytes: 8 for the
  // value and 4 for an empty text.
  LoadArray<VariableList>(reader, at, fileRevision, 12);
  return at - position;
}

std::int64_t NonQivl::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  const Block b(reader, at,
                fileRevision < 9 ? FileIoStructs::NonQivlStruct::kSize1 : FileIoStructs::NonQivlStruct::kSize);
  // Filled as a local copy that starts from the struct defaults, so a field absent from the older
  // block keeps its default, here DepIsolationWidth at 2.0.
  FileIoStructs::NonQivlStruct s;
  s.TotalAcqTime = b.Get<double>(0);
  s.TotalScanTime = b.Get<double>(8);
  s.PreSignalThreshold = b.Get<double>(16);
  s.Mode = b.Get<std::int32_t>(24);
  // Mode ends at 28, but the next double starts at 32; the 4 bytes between are padding. The same
  // gap follows DefaultChargeState.
  s.SubtractedMass = b.Get<double>(32);
  s.DefaultChargeState = b.Get<std::int32_t>(40);
  s.DepCollisionEnergy = b.Get<double>(48);
  s.ParentSignalThreshold = b.Get<double>(56);
  if (fileRevision >= 9) s.DepIsolationWidth = b.Get<double>(64);
  rejects_ = Readers::ReadDoublesExt(reader, at);
  precursors_ = Readers::ReadDoublesExt(reader, at);
  segments_ = LoadArray<MsSegment>(reader, at, fileRevision, 16 + 4 + 4);
  if (s.TotalAcqTime < MinMsRunTime) s.TotalAcqTime = MinMsRunTime;
  // Below revision 7 the sum replaces the stored total, including the minimum just applied.
  // Segments were already raised to at least 0.1, so stored times of 0.05, 5 and 10 give 15.1.
  // With no segments the total is 0.
  if (fileRevision < 7) {
    double total = 0.0;
    for (const auto& segment : segments_) total += segment.AcquisitionTime();
    s.TotalAcqTime = total;
  }
  info_ = s;
  ForceMassesInRange();
  return at - position;
}

void NonQivl::ForceMassesInRange() {
  // Both limits are included: 50 and 2000 stay, 49.9 goes. A NaN fails both comparisons and is
  // dropped too.
  const auto inRange = [](double m) { return m >= LowestMass && m <= HighestMass; };
  const auto keep = [&](std::vector<double>& masses) {
    std::vector<double> kept;
    for (double m : masses) {
      if (inRange(m)) kept.push_back(m);
    }
    masses = std::move(kept);
  };
  // The precursors must be filtered before the loop below, which compares each event's rank with
  // the number that remain.
  keep(precursors_);
  keep(rejects_);
  for (auto& segment : segments_) {
    for (auto& event : segment.MsScanEvents()) {
      bool outOfRange = false;
      for (const auto& range : event.MassRangesInfo()) {
        if (range.LowMass < LowestMass || range.HighMass > HighestMass) outOfRange = true;
      }
      for (const auto& reaction : event.ReactionsInfo()) {
        if (reaction.PrecursorMass() < LowestMass || reaction.PrecursorMass() > HighestMass) outOfRange = true;
      }
      // Events with a range or reaction outside the limits, and those without the dependent flag,
      // are left as loaded.
      if (outOfRange || event.MsScanEventStructInfo().DepDataFlag <= 0) continue;
      auto& dependent = event.MsDependentDataInfo();
      // For example, precursors 45, 300 and 2500 leave only 300. An event asking for the 3rd
      // precursor then has 3 > 1 and becomes rank 1 by plain intensity. With no precursors left,
      // even rank 1 falls back.
      if (dependent.Mode() == Value(ModeLargest::NthLargestIntensityPrecursor) &&
          dependent.Largest() > static_cast<std::int32_t>(precursors_.size())) {
        dependent.SetLargest(1);
        dependent.SetMode(Value(ModeLargest::NthLargestIntensity));
      }
    }
  }
}

std::int64_t MsMethod::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  type_ = Readers::ReadIntExt(reader, at);
  const Block dump(reader, at, 24);
  dumpValue_.BetweenRuns = dump.Get<std::int32_t>(0);
  dumpValue_.UseDumpValve = dump.Bool(4);
  dumpValue_.StartFlowIntoMS = dump.Get<double>(8);
  dumpValue_.StopFlowIntoMS = dump.Get<double>(16);
  // Cleared first, so loading an older revision into a used object does not keep the previous
  // values.
  fraction_ = {};
  if (fileRevision >= 11) {
    const Block fc(reader, at, 16);
    fraction_.FcChoice = fc.Get<std::int32_t>(0);
    fraction_.TriggerFractionCollector = fc.Get<std::int32_t>(4);
    fraction_.IntensityThreshold = fc.Get<double>(8);
  }
  // Both are dropped before one is made, which keeps at most one set. Callers who share an earlier
  // pointer keep their object.
  qivl_.reset();
  nonQivl_.reset();
  // Any type other than IsQivl is read with the table-driven layout, while type_ keeps the stored
  // number.
  if (type_ == OldVarqEnums::Value(MsType::IsQivl)) {
    qivl_ = std::make_shared<Qivl>();
    at += qivl_->Load(reader, at, fileRevision);
  } else {
    nonQivl_ = std::make_shared<NonQivl>();
    at += nonQivl_->Load(reader, at, fileRevision);
  }
  return at - position;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
