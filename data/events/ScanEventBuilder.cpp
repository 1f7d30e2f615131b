/*
 * Copies an event or a filter into the builder's own fields and lists, then answers indexed
 * queries from those lists. Both copying constructors run CopyBaseItems and then add what their
 * kind of source has on top. Reactions are stored per stage but addressed by one flat index, which
 * GetReaction resolves for the per-reaction getters. Source-fragmentation and compensation-voltage
 * values arrive as one list, are split on copying by ExpectedSid, and are joined again by
 * GetSourceFragmentationInfo.
 */
#include "data/events/ScanEventBuilder.h"

#include <utility>

#include "base/Exceptions.h"
#include "data/events/IScanFilterPlus.h"
#include "data/events/MsOrderTable.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using FilterEnums::TriState;

// The negative test runs before the cast, because a negative int cast to size_t would become a
// huge index. An empty list rejects every index.
template <typename T>
const T& ElementAt(const std::vector<T>& list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    throw ArgumentOutOfRangeException("index");
  }
  return list[static_cast<std::size_t>(index)];
}

// A mask of several bits counts as applied, or as On, only when all its bits are set. With mask
// 0b110, applied 0b010 gives Any; applied 0b110 gives Off for flags 0b010 and On for 0b110.
TriState FlagState(std::int32_t applied, std::int32_t flags, std::int32_t mask) {
  if ((applied & mask) != mask) return TriState::Any;
  return (flags & mask) == mask ? TriState::On : TriState::Off;
}

}  // namespace

ScanEventBuilder::ScanEventBuilder(const Interfaces::IScanEvent* other) {
  if (other == nullptr) throw ArgumentNullException("other");
  if (!other->IsValid()) {
    throw ArgumentException("Cannot copy from an event which is not valid", "other");
  }
  CopyBaseItems(*other);
  accurateMass_ = other->AccurateMass();
  isCustom_ = other->IsCustom();
  for (int i = 0; i < other->MassCalibratorCount(); ++i) {
    massCalibrators_.push_back(other->GetMassCalibrator(i));
  }
  for (int i = 0; i < other->SourceFragmentationMassRangeCount(); ++i) {
    sourceFragmentationRanges_.push_back(other->GetSourceFragmentationMassRange(i));
  }
}

// Unlike the event constructor, this makes no validity test. Calibrators, source-fragmentation
// ranges and the custom mark keep their defaults.
ScanEventBuilder::ScanEventBuilder(const Interfaces::IScanFilter* other) {
  if (other == nullptr) throw ArgumentNullException("other");
  CopyBaseItems(*other);
  switch (other->AccurateMass()) {
    case Interfaces::FilterAccurateMass::External:
      accurateMass_ = FilterEnums::EventAccurateMass::External;
      break;
    case Interfaces::FilterAccurateMass::On:
    case Interfaces::FilterAccurateMass::Internal:
      // On and Internal share this result, so a filter's plain On cannot be told from Internal
      // after the copy.
      accurateMass_ = FilterEnums::EventAccurateMass::Internal;
      break;
    default:
      accurateMass_ = FilterEnums::EventAccurateMass::Off;
      break;
  }
}

// Attributes are overwritten but lists are appended to, so this expects the empty lists of a
// builder under construction; a second run would double the stages, ranges and values.
void ScanEventBuilder::CopyBaseItems(const Interfaces::IScanEventBase& other) {
  compensationVoltage_ = other.CompensationVoltage();
  compensationVoltType_ = other.CompensationVoltType();
  corona_ = other.Corona();
  dependent_ = other.Dependent();
  detector_ = other.Detector();
  detectorValue_ = other.DetectorValue();
  electronCaptureDissociation_ = other.ElectronCaptureDissociation();
  electronCaptureDissociationValue_ = other.ElectronCaptureDissociationValue();
  electronTransferDissociation_ = other.ElectronTransferDissociation();
  electronTransferDissociationValue_ = other.ElectronTransferDissociationValue();
  enhanced_ = other.Enhanced();
  fieldFreeRegion_ = other.FieldFreeRegion();
  higherEnergyCiD_ = other.HigherEnergyCiD();
  higherEnergyCiDValue_ = other.HigherEnergyCiDValue();
  ionizationMode_ = other.IonizationMode();
  lock_ = other.Lock();
  msOrder_ = other.MSOrder();
  massAnalyzer_ = other.MassAnalyzer();
  multiNotch_ = other.MultiNotch();
  multiStateActivation_ = other.MultiStateActivation();
  multiplePhotonDissociation_ = other.MultiplePhotonDissociation();
  multiplePhotonDissociationValue_ = other.MultiplePhotonDissociationValue();
  multiplex_ = other.Multiplex();
  name_ = other.Name();
  paramA_ = other.ParamA();
  paramB_ = other.ParamB();
  paramF_ = other.ParamF();
  paramR_ = other.ParamR();
  paramV_ = other.ParamV();
  photoIonization_ = other.PhotoIonization();
  polarity_ = other.Polarity();
  pulsedQDissociation_ = other.PulsedQDissociation();
  pulsedQDissociationValue_ = other.PulsedQDissociationValue();
  scanData_ = other.ScanData();
  scanMode_ = other.ScanMode();
  scanTypeIndex_ = other.ScanTypeIndex();
  sectorScan_ = other.SectorScan();
  sourceFragmentation_ = other.SourceFragmentation();
  sourceFragmentationType_ = other.SourceFragmentationType();
  supplementalActivation_ = other.SupplementalActivation();
  turboScan_ = other.TurboScan();
  ultra_ = other.Ultra();
  wideband_ = other.Wideband();

  const MsOrderTable table(other);
  stages_.insert(stages_.end(), table.Stages().begin(), table.Stages().end());
  // The mass ranges must be in place before ExpectedSid is called below, since for the SIM type it
  // returns their number.
  for (int i = 0; i < other.MassRangeCount(); ++i) massRanges_.push_back(other.GetMassRange(i));

  // The stored list holds the source-fragmentation values first; whatever the event's value
  // type does not account for are compensation voltages.
  const int expectedSid = ExpectedSid();
  // With type Ramp and five stored values, expectedSid is 2: values 0 and 1 are source
  // fragmentation, 2 to 4 compensation voltages.
  for (int i = 0; i < other.SourceFragmentationInfoCount(); ++i) {
    const double value = other.GetSourceFragmentationInfo(i);
    if (i < expectedSid) {
      sourceFragmentationValues_.push_back(value);
    } else {
      compensationVoltageValues_.push_back(value);
    }
  }

  // Only filters that expose their letter masks carry letter flags over.
  if (const auto* plus = dynamic_cast<const Interfaces::IScanFilterPlus*>(&other)) {
    // Flags and applied masks are copied together, because a clear flag bit means Off only where
    // its applied bit is set. For other sources the applied masks stay 0.
    lowerCaseFlags_ = static_cast<Interfaces::LowerCaseFilterFlags>(plus->LowerCaseFlags());
    upperCaseFlags_ = static_cast<Interfaces::UpperCaseFilterFlags>(plus->UpperCaseFlags());
    lowerCaseFlagsApplied_ = plus->AllLowerCaseFiltersApplied();
    upperCaseFlagsApplied_ = plus->AllUpperCaseFilterApplied();
  }
}

void ScanEventBuilder::AddMassCalibrators(std::span<const double> calibrators) {
  massCalibrators_.insert(massCalibrators_.end(), calibrators.begin(), calibrators.end());
}

void ScanEventBuilder::AddMassRanges(std::span<const Range> massRanges) {
  massRanges_.insert(massRanges_.end(), massRanges.begin(), massRanges.end());
}

void ScanEventBuilder::AddMsStage(std::shared_ptr<MsStage> stage) {
  if (!stage) throw ArgumentNullException("stage");
  stages_.push_back(std::move(stage));
}

void ScanEventBuilder::AddMsStages(std::span<const std::shared_ptr<MsStage>> stages) {
  // All stages are tested before the first is inserted, so a null anywhere leaves the list
  // unchanged.
  for (const auto& stage : stages) {
    if (!stage) throw ArgumentNullException("stages");
  }
  stages_.insert(stages_.end(), stages.begin(), stages.end());
}

std::shared_ptr<MsStage> ScanEventBuilder::GetMsStage(int index) const {
  return ElementAt(stages_, index);
}

double ScanEventBuilder::GetSourceFragmentationValue(int index) const {
  return ElementAt(sourceFragmentationValues_, index);
}

double ScanEventBuilder::GetCompensationVoltageValue(int index) const {
  return ElementAt(compensationVoltageValues_, index);
}

int ScanEventBuilder::MassCount() const {
  std::size_t count = 0;
  for (const auto& stage : stages_) count += stage->Reactions().size();
  return static_cast<int>(count);
}

// Walks the stages in order, taking each stage's reaction count off the index. With stages of 2
// and 3 reactions, index 3 leaves 1 after the first stage and returns the second reaction of the
// second.
std::shared_ptr<IReaction> ScanEventBuilder::GetReaction(int index) const {
  if (index < 0) throw ArgumentOutOfRangeException("index", "index must be positive");
  std::size_t remaining = static_cast<std::size_t>(index);
  for (const auto& stage : stages_) {
    const auto& reactions = stage->Reactions();
    if (remaining < reactions.size()) return reactions[remaining];
    // Cannot wrap below zero, as remaining is at least the stage's size here; a stage without
    // reactions takes off nothing.
    remaining -= reactions.size();
  }
  throw ArgumentOutOfRangeException("index", "index must be less than the number of reactions");
}

// The temporary pointer is gone on return, so the reference is good only while the stage keeps the
// reaction. The getters below use it at once and pass on GetReaction's range error.
const IReaction& ScanEventBuilder::ReactionAt(int index) const { return *GetReaction(index); }

double ScanEventBuilder::GetMass(int index) const { return ReactionAt(index).PrecursorMass(); }

double ScanEventBuilder::GetEnergy(int index) const { return ReactionAt(index).CollisionEnergy(); }

bool ScanEventBuilder::GetPrecursorRangeValidity(int index) const {
  return ReactionAt(index).PrecursorRangeIsValid();
}

double ScanEventBuilder::GetFirstPrecursorMass(int index) const {
  return ReactionAt(index).FirstPrecursorMass();
}

double ScanEventBuilder::GetLastPrecursorMass(int index) const {
  return ReactionAt(index).LastPrecursorMass();
}

double ScanEventBuilder::GetIsolationWidth(int index) const {
  return ReactionAt(index).IsolationWidth();
}

double ScanEventBuilder::GetIsolationWidthOffset(int index) const {
  return ReactionAt(index).IsolationWidthOffset();
}

FilterEnums::EnergyType ScanEventBuilder::GetEnergyValid(int index) const {
  return ReactionAt(index).CollisionEnergyValid() ? FilterEnums::EnergyType::Valid
                                                  : FilterEnums::EnergyType::Any;
}

FilterEnums::ActivationType ScanEventBuilder::GetActivation(int index) const {
  return ReactionAt(index).ActivationType();
}

bool ScanEventBuilder::GetIsMultipleActivation(int index) const {
  return ReactionAt(index).MultipleActivation();
}

Range ScanEventBuilder::GetMassRange(int index) const { return ElementAt(massRanges_, index); }

int ScanEventBuilder::SourceFragmentationInfoCount() const {
  return static_cast<int>(sourceFragmentationValues_.size() + compensationVoltageValues_.size());
}

// With two source-fragmentation values, index 3 reads compensation voltage 1. An index past both
// lists is rejected by ElementAt.
double ScanEventBuilder::GetSourceFragmentationInfo(int index) const {
  const int sidCount = static_cast<int>(sourceFragmentationValues_.size());
  if (index >= 0 && index < sidCount)
    return sourceFragmentationValues_[static_cast<std::size_t>(index)];
  // Tested before the subtraction, which therefore works only on an index of at least sidCount and
  // cannot overflow.
  if (index < 0) throw ArgumentOutOfRangeException("index");
  return ElementAt(compensationVoltageValues_, index - sidCount);
}

Range ScanEventBuilder::GetSourceFragmentationMassRange(int index) const {
  return ElementAt(sourceFragmentationRanges_, index);
}

double ScanEventBuilder::GetMassCalibrator(int index) const {
  return ElementAt(massCalibrators_, index);
}

// Takes a plain integer so that both value-type enumerations can share it. This relies on the
// compensation-voltage type numbering its kinds as SourceFragmentationValueType does.
int ScanEventBuilder::ExpectedCount(std::int32_t valueType) const {
  switch (static_cast<FilterEnums::SourceFragmentationValueType>(valueType)) {
    case FilterEnums::SourceFragmentationValueType::SingleValue:
      return 1;
    case FilterEnums::SourceFragmentationValueType::Ramp:
      return 2;
    // One value per mass range, so adding or clearing ranges changes the expected count.
    case FilterEnums::SourceFragmentationValueType::SIM:
      return static_cast<int>(massRanges_.size());
    default:
      return 0;
  }
}

int ScanEventBuilder::ExpectedSid() const {
  return ExpectedCount(static_cast<std::int32_t>(sourceFragmentationType_));
}

int ScanEventBuilder::ExpectedCv() const {
  return ExpectedCount(static_cast<std::int32_t>(compensationVoltType_));
}

// Value counts are compared only for a state that is On; under Any or Off, stray values do not
// make the event invalid.
bool ScanEventBuilder::IsValid() const {
  if (compensationVoltage_ == TriState::On && CompensationVoltageValueCount() != ExpectedCv()) {
    return false;
  }
  if (sourceFragmentation_ == TriState::On && SourceFragmentationValueCount() != ExpectedSid()) {
    return false;
  }
  // Multiplex On skips the stage count, but not the value checks above.
  if (multiplex_ == TriState::On) return true;
  const int order = static_cast<int>(msOrder_);
  // Each order above 1 needs one stage fewer than its number, so order 3 needs two. Negative
  // orders need exactly one, and orders 0 and 1 accept any number.
  if (order > 1 && MsStageCount() != order - 1) return false;
  if (order < 0 && MsStageCount() != 1) return false;
  return true;
}

TriState ScanEventBuilder::GetLowerCaseFlag(Interfaces::LowerCaseFilterFlags flag) const {
  return FlagState(lowerCaseFlagsApplied_, static_cast<std::int32_t>(lowerCaseFlags_),
                   static_cast<std::int32_t>(flag));
}

TriState ScanEventBuilder::GetUpperCaseFlag(Interfaces::UpperCaseFilterFlags flag) const {
  return FlagState(upperCaseFlagsApplied_, static_cast<std::int32_t>(upperCaseFlags_),
                   static_cast<std::int32_t>(flag));
}

bool ScanEventBuilder::GetLowerCaseSetting(Interfaces::LowerCaseFilterFlags flag) const {
  return GetLowerCaseFlag(flag) == TriState::On;
}

bool ScanEventBuilder::GetUpperCaseSetting(Interfaces::UpperCaseFilterFlags flag) const {
  return GetUpperCaseFlag(flag) == TriState::On;
}

// Clearing a letter also applies it, so its state goes from Any to Off, not back to Any. As LowerQ
// includes the bit of LowerS, setting LowerQ makes LowerS read true too, and clearing LowerS makes
// LowerQ read false.
void ScanEventBuilder::SetLowerCaseSetting(Interfaces::LowerCaseFilterFlags flag, bool value) {
  lowerCaseFlags_ = value ? (lowerCaseFlags_ | flag) : (lowerCaseFlags_ & ~flag);
  lowerCaseFlagsApplied_ |= static_cast<std::int32_t>(flag);
}

// Nothing here takes a letter out of the applied mask again once it has been set.
void ScanEventBuilder::SetUpperCaseSetting(Interfaces::UpperCaseFilterFlags flag, bool value) {
  upperCaseFlags_ = value ? (upperCaseFlags_ | flag) : (upperCaseFlags_ & ~flag);
  upperCaseFlagsApplied_ |= static_cast<std::int32_t>(flag);
}

}  // namespace VelmorPexton::Corvane::Data::Business
