/*
 * Presents one ScanEventBuilder and a few filter-only fields as a complete IScanFilterPlus. Scan
 * attributes are read and written through macro-made methods that pass straight to the held event,
 * so a value set on the filter shows up in Event() and the other way round. Reactions, mass ranges
 * and voltage values have no setter on the filter itself and are filled in through Event(). Counts
 * and index mappings are worked out from the event at each call, while the text, the locale name
 * and the letter masks come back just as they were last set.
 */
#pragma once
// A scan filter held in memory for tests: every attribute is a plain field (kept in a
// ScanEventBuilder), the filter's own data are fields too, and the letter flags are exposed
// as masks. It does not replace the optional editing operations of IScanFilter.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/events/IScanFilterPlus.h"
#include "data/events/ScanEventBuilder.h"

namespace VelmorPexton::Testing {

// The stored parts are independent of each other: changing an attribute does not rebuild the text
// or the masks. A test that needs them to agree has to set them together.
class InMemoryScanFilter : public Corvane::Data::Interfaces::IScanFilterPlus {
 public:
  using TriState = Corvane::Data::FilterEnums::TriState;
  using EnergyType = Corvane::Data::FilterEnums::EnergyType;

  // The attributes, reactions, ranges and voltage values live here.
  Corvane::Data::Business::ScanEventBuilder& Event() { return event_; }
  // Gives read access through a const filter. The reference points into the filter, so it must not
  // outlive it.
  const Corvane::Data::Business::ScanEventBuilder& Event() const { return event_; }

  void SetAccurateMass(Corvane::Data::Interfaces::FilterAccurateMass value) {
    accurateMass_ = value;
  }
  // Takes the lower-case pair before the upper-case pair, and in each pair the "on" mask before
  // the "applied" mask. The four arguments are plain ints, so a swapped pair still compiles. The
  // masks are stored without being compared with each other.
  void SetLetterMasks(int lowerOn, int lowerApplied, int upperOn, int upperApplied) {
    lowerOn_ = lowerOn;
    lowerApplied_ = lowerApplied;
    upperOn_ = upperOn;
    upperApplied_ = upperApplied;
  }

  // IScanEventBase, forwarded to the held event.
#define VELMOR_FORWARD(Type, Name) \
  Type Name() const override { return event_.Name(); }
  // A line such as the one for DetectorValue expands to a const override that returns
  // event_.DetectorValue(). Because of override, a name or type that does not fit the interface
  // fails to compile. A type with a bare comma in it, such as a pair, would be split into two
  // macro arguments and needs an alias first.
  VELMOR_FORWARD(Corvane::Data::FilterEnums::ScanDataType, ScanData)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::PolarityType, Polarity)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::MSOrderType, MSOrder)
  VELMOR_FORWARD(TriState, Dependent)
  VELMOR_FORWARD(TriState, SourceFragmentation)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::SourceFragmentationValueType, SourceFragmentationType)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::ScanModeType, ScanMode)
  VELMOR_FORWARD(TriState, TurboScan)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::IonizationModeType, IonizationMode)
  VELMOR_FORWARD(TriState, Corona)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::DetectorType, Detector)
  VELMOR_FORWARD(double, DetectorValue)
  VELMOR_FORWARD(TriState, Wideband)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::MassAnalyzerType, MassAnalyzer)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::SectorScanType, SectorScan)
  VELMOR_FORWARD(TriState, Lock)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::FieldFreeRegionType, FieldFreeRegion)
  VELMOR_FORWARD(TriState, Ultra)
  VELMOR_FORWARD(TriState, Enhanced)
  VELMOR_FORWARD(TriState, MultiplePhotonDissociation)
  VELMOR_FORWARD(double, MultiplePhotonDissociationValue)
  VELMOR_FORWARD(TriState, ElectronCaptureDissociation)
  VELMOR_FORWARD(double, ElectronCaptureDissociationValue)
  VELMOR_FORWARD(TriState, PhotoIonization)
  VELMOR_FORWARD(TriState, PulsedQDissociation)
  VELMOR_FORWARD(double, PulsedQDissociationValue)
  VELMOR_FORWARD(TriState, ElectronTransferDissociation)
  VELMOR_FORWARD(double, ElectronTransferDissociationValue)
  VELMOR_FORWARD(TriState, HigherEnergyCiD)
  VELMOR_FORWARD(double, HigherEnergyCiDValue)
  VELMOR_FORWARD(TriState, Multiplex)
  VELMOR_FORWARD(TriState, ParamA)
  VELMOR_FORWARD(TriState, ParamB)
  VELMOR_FORWARD(TriState, ParamF)
  VELMOR_FORWARD(TriState, MultiNotch)
  VELMOR_FORWARD(TriState, ParamR)
  VELMOR_FORWARD(TriState, ParamV)
  VELMOR_FORWARD(std::string, Name)
  VELMOR_FORWARD(TriState, SupplementalActivation)
  VELMOR_FORWARD(TriState, MultiStateActivation)
  VELMOR_FORWARD(TriState, CompensationVoltage)
  VELMOR_FORWARD(Corvane::Data::FilterEnums::CompensationVoltageType, CompensationVoltType)
  VELMOR_FORWARD(std::int64_t, ScanTypeIndex)
  VELMOR_FORWARD(int, MassCount)
  VELMOR_FORWARD(int, MassRangeCount)
  VELMOR_FORWARD(int, SourceFragmentationInfoCount)
#undef VELMOR_FORWARD
#define VELMOR_FORWARD_INDEXED(Type, Name) \
  Type Name(int index) const override { return event_.Name(index); }
  VELMOR_FORWARD_INDEXED(std::shared_ptr<Corvane::Data::Business::IReaction>, GetReaction)
  VELMOR_FORWARD_INDEXED(double, GetMass)
  VELMOR_FORWARD_INDEXED(double, GetEnergy)
  VELMOR_FORWARD_INDEXED(bool, GetPrecursorRangeValidity)
  VELMOR_FORWARD_INDEXED(double, GetFirstPrecursorMass)
  VELMOR_FORWARD_INDEXED(double, GetLastPrecursorMass)
  VELMOR_FORWARD_INDEXED(double, GetIsolationWidth)
  VELMOR_FORWARD_INDEXED(double, GetIsolationWidthOffset)
  VELMOR_FORWARD_INDEXED(EnergyType, GetEnergyValid)
  VELMOR_FORWARD_INDEXED(Corvane::Data::FilterEnums::ActivationType, GetActivation)
  VELMOR_FORWARD_INDEXED(bool, GetIsMultipleActivation)
  VELMOR_FORWARD_INDEXED(Corvane::Data::Business::Range, GetMassRange)
  VELMOR_FORWARD_INDEXED(double, GetSourceFragmentationInfo)
#undef VELMOR_FORWARD_INDEXED

  // IScanFilter.
  Corvane::Data::Interfaces::FilterAccurateMass AccurateMass() const override {
    return accurateMass_;
  }
  // The precision is only kept for callers to read back; ToString does not use it to format
  // numbers.
  int MassPrecision() const override { return massPrecision_; }
  void SetMassPrecision(int value) override { massPrecision_ = value; }
  Corvane::Data::Interfaces::MetaFilterType MetaFilters() const override { return metaFilters_; }
  void SetMetaFilters(Corvane::Data::Interfaces::MetaFilterType value) override {
    metaFilters_ = value;
  }
  // Counts the event's reactions that are not marked as a multiple activation, so further
  // activations of one precursor add nothing. Marks of false, true, false give 2 where MassCount
  // gives 3.
  int UniqueMassCount() const override {
    int count = 0;
    for (int i = 0; i < event_.MassCount(); ++i) count += event_.GetIsMultipleActivation(i) ? 0 : 1;
    return count;
  }
  // Returns a copy of the list, so a change made to the result takes effect only when it is passed
  // back through the setter.
  std::vector<EnergyType> SourceFragmentationInfoValid() const override { return infoValid_; }
  void SetSourceFragmentationInfoValid(std::vector<EnergyType> value) override {
    infoValid_ = std::move(value);
  }
  // An index outside the list, negative ones included, yields Any instead of an error. A list that
  // was never set therefore reads as Any at every index, whatever number of values the event
  // holds.
  EnergyType GetSourceFragmentationInfoValid(int index) const override {
    if (index < 0 || static_cast<std::size_t>(index) >= infoValid_.size()) return EnergyType::Any;
    return infoValid_[static_cast<std::size_t>(index)];
  }
  // Turns the number of a distinct precursor into the position of its first reaction in the event.
  // With multiple-activation marks of false, true, false, index 0 gives 0 and index 1 gives 2. An
  // index that matches no precursor, such as 2 or -1, gives MassCount, here 3.
  int IndexToMultipleActivationIndex(int index) const override {
    int precursor = -1;
    for (int i = 0; i < event_.MassCount(); ++i) {
      // The order of the two tests matters: the counter moves on only when the reaction is not a
      // repeated activation.
      if (!event_.GetIsMultipleActivation(i) && ++precursor == index) return i;
    }
    return event_.MassCount();
  }
  std::string LocaleName() const override { return localeName_; }
  void SetLocaleName(std::string value) override { localeName_ = std::move(value); }
  // Returns the text given to SetText, and an empty string before that; nothing is composed from
  // the attributes.
  std::string ToString() const override { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }
  // The event keeps both kinds of value in one list, source fragmentation first and compensation
  // voltages at the end. With 5 values of which 2 are compensation voltages, index 0 here reads
  // position 3 of that list. The index is passed on without a check.
  double CompensationVoltageValue(int index) const override {
    return event_.GetSourceFragmentationInfo(SourceFragmentationValueCount() + index);
  }
  int CompensationVoltageCount() const override { return event_.CompensationVoltageValueCount(); }
  // Found by subtraction, so the two counts add up to the event's total. The event's compensation
  // voltage count must not exceed that total, or the result turns negative.
  int SourceFragmentationValueCount() const override {
    return event_.SourceFragmentationInfoCount() - CompensationVoltageCount();
  }
  // Reads from the front of the shared list. An index at or beyond SourceFragmentationValueCount
  // lands among the compensation voltages.
  double SourceFragmentationValue(int index) const override {
    return event_.GetSourceFragmentationInfo(index);
  }

#define VELMOR_FORWARD_SET(Type, Name) \
  void Set##Name(Type value) override { event_.Set##Name(std::move(value)); }
  // The macro pastes Set onto the name, and the value is moved on into the builder, which spares a
  // string copy for Name and is a plain copy for enums and doubles. ScanTypeIndex and the counts
  // have a getter above but no setter in this list.
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::ScanDataType, ScanData)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::PolarityType, Polarity)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::MSOrderType, MSOrder)
  VELMOR_FORWARD_SET(TriState, Dependent)
  VELMOR_FORWARD_SET(TriState, SourceFragmentation)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::SourceFragmentationValueType,
                     SourceFragmentationType)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::ScanModeType, ScanMode)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::MassAnalyzerType, MassAnalyzer)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::DetectorType, Detector)
  VELMOR_FORWARD_SET(TriState, TurboScan)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::IonizationModeType, IonizationMode)
  VELMOR_FORWARD_SET(TriState, Corona)
  VELMOR_FORWARD_SET(double, DetectorValue)
  VELMOR_FORWARD_SET(TriState, Wideband)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::SectorScanType, SectorScan)
  VELMOR_FORWARD_SET(TriState, Lock)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::FieldFreeRegionType, FieldFreeRegion)
  VELMOR_FORWARD_SET(TriState, Ultra)
  VELMOR_FORWARD_SET(TriState, Enhanced)
  VELMOR_FORWARD_SET(TriState, MultiplePhotonDissociation)
  VELMOR_FORWARD_SET(double, MultiplePhotonDissociationValue)
  VELMOR_FORWARD_SET(TriState, ElectronCaptureDissociation)
  VELMOR_FORWARD_SET(double, ElectronCaptureDissociationValue)
  VELMOR_FORWARD_SET(TriState, PhotoIonization)
  VELMOR_FORWARD_SET(TriState, PulsedQDissociation)
  VELMOR_FORWARD_SET(double, PulsedQDissociationValue)
  VELMOR_FORWARD_SET(TriState, ElectronTransferDissociation)
  VELMOR_FORWARD_SET(double, ElectronTransferDissociationValue)
  VELMOR_FORWARD_SET(TriState, HigherEnergyCiD)
  VELMOR_FORWARD_SET(double, HigherEnergyCiDValue)
  VELMOR_FORWARD_SET(TriState, Multiplex)
  VELMOR_FORWARD_SET(TriState, ParamA)
  VELMOR_FORWARD_SET(TriState, ParamB)
  VELMOR_FORWARD_SET(TriState, ParamF)
  VELMOR_FORWARD_SET(TriState, MultiNotch)
  VELMOR_FORWARD_SET(TriState, ParamR)
  VELMOR_FORWARD_SET(TriState, ParamV)
  VELMOR_FORWARD_SET(std::string, Name)
  VELMOR_FORWARD_SET(TriState, SupplementalActivation)
  VELMOR_FORWARD_SET(TriState, MultiStateActivation)
  VELMOR_FORWARD_SET(TriState, CompensationVoltage)
  VELMOR_FORWARD_SET(Corvane::Data::FilterEnums::CompensationVoltageType, CompensationVoltType)
#undef VELMOR_FORWARD_SET

  // IScanFilterPlus.
  int LowerCaseFlags() const override { return lowerOn_; }
  // Both "on" masks are 0 until SetLetterMasks is called. They do not follow SetParamA, SetParamB
  // and the like, which change the event alone.
  int UpperCaseFlags() const override { return upperOn_; }
  int AllLowerCaseFiltersApplied() const override { return lowerApplied_; }
  int AllUpperCaseFilterApplied() const override { return upperApplied_; }

 private:
  // Held by value, so it shares the filter's lifetime and needs no null check in the forwarding
  // methods.
  Corvane::Data::Business::ScanEventBuilder event_;
  Corvane::Data::Interfaces::FilterAccurateMass accurateMass_ =
      Corvane::Data::Interfaces::FilterAccurateMass::Any;
  // Starts at 2, and the setter accepts any int without a range check.
  int massPrecision_ = 2;
  Corvane::Data::Interfaces::MetaFilterType metaFilters_ =
      Corvane::Data::Interfaces::MetaFilterType::None;
  // Its length is not tied to the event's list of values; the indexed getter covers a shorter list
  // with Any.
  std::vector<EnergyType> infoValid_;
  std::string localeName_;
  std::string text_;
  int lowerOn_ = 0;
  int lowerApplied_ = 0;
  int upperOn_ = 0;
  int upperApplied_ = 0;
};

}  // namespace VelmorPexton::Testing
