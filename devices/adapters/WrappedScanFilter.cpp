/*
 * Adapts a stored filter event to the public scan-filter interface, translating between the
 * event's numeric codes and the public enumerations. The macro-made properties read and write the
 * event directly through Event, so several wrappers of one event see the same values. The
 * reactions, the list counts and the validity list are instead taken by the constructor and kept
 * here. The small helpers at the top hold the different codings and the shared index check.
 */
#include "devices/adapters/WrappedScanFilter.h"

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

namespace FE = Data::FilterEnums;
namespace DI = Data::Interfaces;
using Codes = Facade::Constants::ScanFilterEnums;

namespace {

// Codings that are the same number on both sides.
template <class To, class From>
To As(From value) {
  // The number passes unchecked, so a code unknown to the target enumeration comes out as that
  // same number.
  return static_cast<To>(static_cast<std::int32_t>(value));
}

// Stored off 0, on 1, any 2.
template <class Stored>
FE::TriState FromTwoState(Stored value) {
  // A stored number other than 0 and 1 also reads as Any, and writing that back through ToTwoState
  // stores 2.
  switch (static_cast<std::int32_t>(value)) {
    case 0:
      return FE::TriState::Off;
    case 1:
      return FE::TriState::On;
    default:
      return FE::TriState::Any;
  }
}
template <class Stored>
Stored ToTwoState(FE::TriState value) {
  switch (value) {
    case FE::TriState::On:
      return static_cast<Stored>(1);
    case FE::TriState::Off:
      return static_cast<Stored>(0);
    default:
      return static_cast<Stored>(2);
  }
}

// Stored on 0, any 1, off 2.
FE::TriState FromOnAnyOff(Codes::OnAnyOffTypes value) {
  // Here 0 means on, the opposite of the two-state coding, so the wrong converter would turn On
  // into Off.
  switch (static_cast<std::int32_t>(value)) {
    case 0:
      return FE::TriState::On;
    case 2:
      return FE::TriState::Off;
    default:
      return FE::TriState::Any;
  }
}
Codes::OnAnyOffTypes ToOnAnyOff(FE::TriState value) {
  switch (value) {
    case FE::TriState::On:
      return static_cast<Codes::OnAnyOffTypes>(0);
    case FE::TriState::Off:
      return static_cast<Codes::OnAnyOffTypes>(2);
    default:
      return static_cast<Codes::OnAnyOffTypes>(1);
  }
}

// Source-CID code 0 and compensation-voltage code 2 carry a value; 1 accepts any.
FE::EnergyType FromValidityCode(std::int32_t code) {
  return code == 0 || code == 2 ? FE::EnergyType::Valid : FE::EnergyType::Any;
}

FE::TriState GetLetter(std::int32_t flags, std::int32_t applied, std::int32_t mask) {
  // Two bits describe a letter: applied says whether the filter tests it, flags gives the wanted
  // state. With flags 2 and applied 6, mask 2 is On, mask 4 is Off and mask 1 is Any. The applied
  // bit is tested first because a clear flag bit alone cannot tell Off from Any.
  if ((applied & mask) == 0) return FE::TriState::Any;
  return (flags & mask) != 0 ? FE::TriState::On : FE::TriState::Off;
}

void SetLetter(std::int32_t& flags, std::int32_t& applied, std::int32_t mask, FE::TriState value) {
  // Both bits change together, and Any clears the two of them so that no stale flag remains. From
  // flags 2 and applied 6, setting mask 4 to On gives 6 and 6; setting it to Any gives 2 and 2.
  // Bits outside the mask are untouched.
  switch (value) {
    case FE::TriState::On:
      flags |= mask;
      applied |= mask;
      break;
    case FE::TriState::Off:
      flags &= ~mask;
      applied |= mask;
      break;
    case FE::TriState::Any:
      flags &= ~mask;
      applied &= ~mask;
      break;
    default:
      // Nothing has been changed at this point, and the callers pass local copies, so the event is
      // not left half updated.
      throw Data::ArgumentOutOfRangeException("value");
  }
}

std::size_t Checked(std::int64_t index, std::size_t size) {
  // An index equal to the size is refused, so an empty list has no valid index. The 64-bit
  // parameter lets callers add an offset before the check without overflow.
  if (index < 0 || static_cast<std::uint64_t>(index) >= size) throw Data::ArgumentOutOfRangeException("index");
  return static_cast<std::size_t>(index);
}

}  // namespace

WrappedScanFilter::WrappedScanFilter(std::shared_ptr<FilterScanEvent> filterScanEvent)
    : filterScanEvent_(std::move(filterScanEvent)) {
  // A null event is accepted at construction. Event and SourceValueAt raise the error later, when
  // a member that needs the event is called.
  if (!filterScanEvent_) return;
  const auto& e = *filterScanEvent_;
  // A copy, so later changes to the event's own list do not reach ReactionAt or UniqueMassCount.
  reactions_ = e.Reactions();
  numReactions_ = static_cast<std::int32_t>(reactions_.size());
  numMassRanges_ = static_cast<std::int32_t>(e.MassRanges().size());
  // One list: the source-fragmentation values, then the compensation voltages. The filter
  // event split it when it was made, by the rule its text is written with, and holds one
  // validity entry per value of each.
  numSrcFragInfo_ = static_cast<std::int32_t>(e.SourceFragmentations().size());
  SourceFragmentationValueCount_ = static_cast<std::int32_t>(e.SourceCidVoltagesValid().size());
  CompensationVoltageCount_ = static_cast<std::int32_t>(e.CompensationVoltagesValid().size());
  // Same order as the value list, source values first, so that GetSourceFragmentationInfoValid
  // takes the same index as GetSourceFragmentationInfo.
  for (const auto code : e.SourceCidVoltagesValid()) sourceFragmentationInfoValid_.push_back(FromValidityCode(code));
  for (const auto code : e.CompensationVoltagesValid()) sourceFragmentationInfoValid_.push_back(FromValidityCode(code));
}

WrappedScanFilter::FilterScanEvent& WrappedScanFilter::Event() const {
  // Const, yet it returns a mutable event: the setters write through the pointer, and the const
  // getters share the same null check.
  if (!filterScanEvent_) throw Data::InvalidOperationException("The filter has no scan event.");
  return *filterScanEvent_;
}

const StructWrappers::Scan::Reaction& WrappedScanFilter::ReactionAt(int index) const {
  return reactions_[Checked(index, reactions_.size())];
}

double WrappedScanFilter::SourceValueAt(std::int64_t index) const {
  if (!filterScanEvent_) throw Data::ArgumentOutOfRangeException("index");
  const auto& list = filterScanEvent_->SourceFragmentations();
  return list[Checked(index, list.size())];
}

DI::FilterAccurateMass WrappedScanFilter::AccurateMass() const {
  return As<DI::FilterAccurateMass>(Event().AccurateMassType());
}

double WrappedScanFilter::SourceFragmentationValue(int index) const {
  // Checked against its own count first; the check on the whole list in SourceValueAt would let an
  // index run on into the compensation voltages.
  const std::size_t i = Checked(index, static_cast<std::size_t>(SourceFragmentationValueCount_));
  return SourceValueAt(static_cast<std::int64_t>(i));
}

double WrappedScanFilter::CompensationVoltageValue(int index) const {
  // The index counts from the first compensation voltage. With 2 source values, index 1 is
  // position 2 + 1 = 3 of the shared list.
  const std::size_t i = Checked(index, static_cast<std::size_t>(CompensationVoltageCount_));
  return SourceValueAt(static_cast<std::int64_t>(SourceFragmentationValueCount_) + static_cast<std::int64_t>(i));
}

double WrappedScanFilter::GetSourceFragmentationInfo(int index) const { return SourceValueAt(index); }

FE::EnergyType WrappedScanFilter::GetSourceFragmentationInfoValid(int index) const {
  // An index out of range reads as Any and does not throw, unlike in GetSourceFragmentationInfo.
  if (index < 0 || static_cast<std::size_t>(index) >= sourceFragmentationInfoValid_.size()) return FE::EnergyType::Any;
  return sourceFragmentationInfoValid_[static_cast<std::size_t>(index)];
}

int WrappedScanFilter::IndexToMultipleActivationIndex(int index) const {
  // Finds the list position of the index-th reaction, counted from 0, among those not flagged as
  // multiple activation. With flags no, yes, no, index 1 gives 2. When there is no such reaction,
  // or the index is negative, the result is the reaction count, one past the last position.
  std::int32_t count = 0;
  for (std::size_t i = 0; i < reactions_.size(); ++i) {
    if (reactions_[i].MultipleActivation()) continue;
    // The 64-bit sum keeps index + 1 from overflowing at the largest int.
    if (++count == static_cast<std::int64_t>(index) + 1) return static_cast<int>(i);
  }
  return numReactions_;
}

int WrappedScanFilter::UniqueMassCount() const {
  // Counts the unflagged reactions: 5 reactions with 2 flagged give 3, so
  // IndexToMultipleActivationIndex finds a position for indexes 0 to 2.
  std::int32_t flagged = 0;
  for (const auto& r : reactions_) flagged += r.MultipleActivation() ? 1 : 0;
  return numReactions_ - flagged;
}

std::string WrappedScanFilter::LocaleName() const { return Event().LocaleName(); }
void WrappedScanFilter::SetLocaleName(std::string value) { Event().SetLocaleName(std::move(value)); }
int WrappedScanFilter::MassPrecision() const { return Event().FilterMassPrecision(); }
void WrappedScanFilter::SetMassPrecision(int value) { Event().SetFilterMassPrecision(value); }
DI::MetaFilterType WrappedScanFilter::MetaFilters() const {
  return static_cast<DI::MetaFilterType>(Event().MetaFilters());
}
void WrappedScanFilter::SetMetaFilters(DI::MetaFilterType value) {
  Event().SetMetaFilters(static_cast<std::int32_t>(value));
}

// Attributes whose stored coding is the public one.
#define VELMOR_PLAIN(Property, Type, Getter, Setter, StoredType)                                       \
  Type WrappedScanFilter::Property() const { return As<Type>(Event().Getter()); }                      \
  void WrappedScanFilter::Set##Property(Type value) { Event().Setter(As<StoredType>(value)); }
// Stored off 0, on 1, any 2.
#define VELMOR_TWO_STATE(Property, Getter, Setter, StoredType)                                         \
  FE::TriState WrappedScanFilter::Property() const { return FromTwoState(Event().Getter()); }         \
  void WrappedScanFilter::Set##Property(FE::TriState value) { Event().Setter(ToTwoState<StoredType>(value)); }
// Stored on 0, any 1, off 2.
#define VELMOR_ON_ANY_OFF(Property, Getter, Setter)                                                    \
  FE::TriState WrappedScanFilter::Property() const { return FromOnAnyOff(Event().Getter()); }         \
  void WrappedScanFilter::Set##Property(FE::TriState value) { Event().Setter(ToOnAnyOff(value)); }
#define VELMOR_VALUE(Property, Getter, Setter)                                                         \
  double WrappedScanFilter::Property() const { return Event().Getter(); }                             \
  void WrappedScanFilter::Set##Property(double value) { Event().Setter(value); }

// Choose the macro by the stored coding, not by the public type: TriState properties occur under
// all three enumeration macros. The conversions cast through integers, so a wrong choice can still
// compile and silently change the meaning. The plain rows rely on both enumerations using the same
// numbers.
VELMOR_PLAIN(ScanData, FE::ScanDataType, ScanDataType, SetScanDataType, Codes::ScanDataTypes)
VELMOR_PLAIN(Polarity, FE::PolarityType, Polarity, SetPolarity, Codes::PolarityTypes)
VELMOR_PLAIN(SourceFragmentation, FE::TriState, SourceFragmentation, SetSourceFragmentation, Codes::OnOffTypes)
VELMOR_PLAIN(MSOrder, FE::MSOrderType, MsOrder, SetMsOrder, Codes::MSOrderTypes)
VELMOR_PLAIN(MassAnalyzer, FE::MassAnalyzerType, MassAnalyzerType, SetMassAnalyzerType, Codes::MassAnalyzerTypes)
VELMOR_TWO_STATE(Dependent, DependentDataFlag, SetDependentDataFlag, Codes::IsDependent)
VELMOR_PLAIN(ScanMode, FE::ScanModeType, ScanType, SetScanType, Codes::ScanTypes)
VELMOR_PLAIN(SourceFragmentationType, FE::SourceFragmentationValueType, SourceFragmentationType,
             SetSourceFragmentationType, Codes::VoltageTypes)
VELMOR_PLAIN(TurboScan, FE::TriState, TurboScan, SetTurboScan, Codes::OnOffTypes)
VELMOR_PLAIN(IonizationMode, FE::IonizationModeType, IonizationMode, SetIonizationMode, Codes::IonizationModes)
VELMOR_PLAIN(Corona, FE::TriState, Corona, SetCorona, Codes::OnOffTypes)
VELMOR_VALUE(DetectorValue, DetectorValue, SetDetectorValue)
VELMOR_TWO_STATE(Wideband, Wideband, SetWideband, Codes::OffOnTypes)
VELMOR_PLAIN(SectorScan, FE::SectorScanType, SectorScan, SetSectorScan, Codes::SectorScans)
VELMOR_PLAIN(Lock, FE::TriState, Lock, SetLock, Codes::OnOffTypes)
VELMOR_PLAIN(FieldFreeRegion, FE::FieldFreeRegionType, FreeRegion, SetFreeRegion, Codes::FreeRegions)
VELMOR_PLAIN(Ultra, FE::TriState, Ultra, SetUltra, Codes::OnOffTypes)
VELMOR_PLAIN(Enhanced, FE::TriState, Enhanced, SetEnhanced, Codes::OnOffTypes)
VELMOR_ON_ANY_OFF(MultiplePhotonDissociation, MultiPhotonDissociationType, SetMultiPhotonDissociationType)
VELMOR_VALUE(MultiplePhotonDissociationValue, MultiPhotonDissociation, SetMultiPhotonDissociation)
VELMOR_ON_ANY_OFF(ElectronCaptureDissociation, ElectronCaptureDissociationType, SetElectronCaptureDissociationType)
VELMOR_VALUE(ElectronCaptureDissociationValue, ElectronCaptureDissociation, SetElectronCaptureDissociation)
VELMOR_PLAIN(PhotoIonization, FE::TriState, PhotoIonization, SetPhotoIonization, Codes::OnOffTypes)
VELMOR_PLAIN(PulsedQDissociation, FE::TriState, PulsedQDissociationType, SetPulsedQDissociationType, Codes::OnOffTypes)
VELMOR_VALUE(PulsedQDissociationValue, PulsedQDissociation, SetPulsedQDissociation)
VELMOR_PLAIN(ElectronTransferDissociation, FE::TriState, ElectronTransferDissociationType,
             SetElectronTransferDissociationType, Codes::OnOffTypes)
VELMOR_VALUE(ElectronTransferDissociationValue, ElectronTransferDissociation, SetElectronTransferDissociation)
VELMOR_PLAIN(HigherEnergyCiD, FE::TriState, HigherEnergyCidType, SetHigherEnergyCidType, Codes::OnOffTypes)
VELMOR_VALUE(HigherEnergyCiDValue, HigherEnergyCid, SetHigherEnergyCid)
VELMOR_TWO_STATE(Multiplex, Multiplex, SetMultiplex, Codes::OffOnTypes)
VELMOR_TWO_STATE(ParamA, ParamA, SetParamA, Codes::OffOnTypes)
VELMOR_TWO_STATE(ParamB, ParamB, SetParamB, Codes::OffOnTypes)
VELMOR_TWO_STATE(ParamF, ParamF, SetParamF, Codes::OffOnTypes)
VELMOR_TWO_STATE(MultiNotch, SpsMultiNotch, SetSpsMultiNotch, Codes::OffOnTypes)
VELMOR_TWO_STATE(ParamR, ParamR, SetParamR, Codes::OffOnTypes)
VELMOR_TWO_STATE(ParamV, ParamV, SetParamV, Codes::OffOnTypes)
VELMOR_TWO_STATE(SupplementalActivation, SupplementalActivation, SetSupplementalActivation, Codes::OffOnTypes)
VELMOR_TWO_STATE(MultiStateActivation, MultiStateActivation, SetMultiStateActivation, Codes::OffOnTypes)
VELMOR_PLAIN(CompensationVoltage, FE::TriState, CompensationVoltage, SetCompensationVoltage, Codes::OnOffTypes)
VELMOR_PLAIN(CompensationVoltType, FE::CompensationVoltageType, CompensationVoltageType, SetCompensationVoltageType,
             Codes::VoltageTypes)

#undef VELMOR_PLAIN
#undef VELMOR_TWO_STATE
#undef VELMOR_ON_ANY_OFF
#undef VELMOR_VALUE

FE::DetectorType WrappedScanFilter::Detector() const {
  // Any code other than 0 and 2 comes out as Any.
  switch (static_cast<std::int32_t>(Event().Detector())) {
    case 0:
      return FE::DetectorType::Valid;
    case 2:
      return FE::DetectorType::NotValid;
    default:
      return FE::DetectorType::Any;
  }
}
void WrappedScanFilter::SetDetector(FE::DetectorType value) { Event().SetDetector(As<Codes::DetectorType>(value)); }

std::string WrappedScanFilter::Name() const { return Event().Name(); }
void WrappedScanFilter::SetName(std::string value) { Event().SetName(std::move(value)); }

std::int64_t WrappedScanFilter::ScanTypeIndex() const { return Event().ScanTypeIndex(); }

std::shared_ptr<Data::Business::IReaction> WrappedScanFilter::GetReaction(int index) const {
  // The caller gets its own copy, so changing it does not alter the list held here.
  return std::make_shared<StructWrappers::Scan::Reaction>(ReactionAt(index));
}

void WrappedScanFilter::SetReactions(const std::vector<std::shared_ptr<Data::Business::IReaction>>& reactions) {
  // Copied in full before the old list is replaced: a null element throws while that list is still
  // in place.
  std::vector<StructWrappers::Scan::Reaction> copies;
  copies.reserve(reactions.size());
  for (const auto& r : reactions) {
    if (!r) throw Data::ArgumentNullException("reactions");
    copies.emplace_back(*r);
  }
  reactions_ = std::move(copies);
  // Must follow the list, since IndexToMultipleActivationIndex returns it as its not-found value
  // and UniqueMassCount subtracts from it.
  numReactions_ = static_cast<std::int32_t>(reactions_.size());
}

FE::EnergyType WrappedScanFilter::GetEnergyValid(int index) const {
  return ReactionAt(index).CollisionEnergyValid() ? FE::EnergyType::Valid : FE::EnergyType::Any;
}

Data::Business::Range WrappedScanFilter::GetMassRange(int index) const {
  const auto& ranges = Event().MassRanges();
  const auto& r = ranges[Checked(index, ranges.size())];
  return Data::Business::Range(r.LowMass, r.HighMass);
}

void WrappedScanFilter::SetMassRanges(const std::vector<Data::Business::Range>& ranges) {
  std::vector<FileIoStructs::MassRangeStruct> copies;
  copies.reserve(ranges.size());
  for (const auto& r : ranges) copies.push_back({r.Low(), r.High()});
  // Without an event this throws before the count below changes. The move takes the copies, so the
  // size of `ranges` can still be read afterwards.
  Event().SetMassRanges(std::move(copies));
  numMassRanges_ = static_cast<std::int32_t>(ranges.size());
}

void WrappedScanFilter::SetLowerFlag(DI::LowerCaseFilterFlags flag, FE::TriState value) {
  auto& e = Event();
  std::int32_t flags = e.LowerCaseFlags();
  std::int32_t applied = e.LowerCaseApplied();
  SetLetter(flags, applied, static_cast<std::int32_t>(flag), value);
  e.SetLowerCaseFlags(flags);
  e.SetLowerCaseApplied(applied);
}

FE::TriState WrappedScanFilter::GetLowerCaseFlag(DI::LowerCaseFilterFlags flag) const {
  const auto& e = Event();
  return GetLetter(e.LowerCaseFlags(), e.LowerCaseApplied(), static_cast<std::int32_t>(flag));
}

void WrappedScanFilter::SetUpperFlag(DI::UpperCaseFilterFlags flag, FE::TriState value) {
  // The upper-case letters have their own pair of bit sets, so setting one leaves the lower-case
  // flags alone.
  auto& e = Event();
  std::int32_t flags = e.UpperCaseFlags();
  std::int32_t applied = e.UpperCaseApplied();
  SetLetter(flags, applied, static_cast<std::int32_t>(flag), value);
  e.SetUpperCaseFlags(flags);
  e.SetUpperCaseApplied(applied);
}

FE::TriState WrappedScanFilter::GetUpperCaseFlag(DI::UpperCaseFilterFlags flag) const {
  const auto& e = Event();
  return GetLetter(e.UpperCaseFlags(), e.UpperCaseApplied(), static_cast<std::int32_t>(flag));
}

// Raw bit sets. A clear flag bit may mean Off or Any; the same bit in the applied set tells which.
int WrappedScanFilter::LowerCaseFlags() const { return Event().LowerCaseFlags(); }
int WrappedScanFilter::UpperCaseFlags() const { return Event().UpperCaseFlags(); }
int WrappedScanFilter::AllLowerCaseFiltersApplied() const { return Event().LowerCaseApplied(); }
int WrappedScanFilter::AllUpperCaseFilterApplied() const { return Event().UpperCaseApplied(); }

std::string WrappedScanFilter::ToString() const {
  const auto& e = Event();
  const std::int32_t meta = e.MetaFilters();
  // Without meta bits the event writes its own text. Otherwise the text comes from those bits
  // alone, and the rest of the filter does not appear in it.
  if (meta == 0) return e.ToString();
  static constexpr std::pair<std::int32_t, const char*> kNames[] = {
      {1, "HCD"}, {2, "ETD"}, {4, "CID"}, {8, "UVPD"}, {16, "EID"}, {128, "MSn"}};
  std::string text;
  // Names appear in table order, joined by single spaces: 5 gives "HCD CID".
  for (const auto& [bit, name] : kNames) {
    if ((meta & bit) == 0) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
  // Bits 8 to 11 hold a number from 0 to 15, written when it is not 0 and the MSn bit is set. For
  // 641, which is 512 + 128 + 1, the text is "HCD MSn 2"; adding 4096 makes it "HCD MSn 2d".
  const std::int32_t count = (meta >> 8) & 0xF;
  if ((meta & 128) != 0 && count != 0) {
    text += fmt::format(" {0}", count);
    if ((meta & 4096) != 0) text += 'd';
  }
  return text;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
