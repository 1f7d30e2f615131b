/*
 * Lets a caller read and change one shared scan event through the public filter interface. The
 * event is held by shared pointer, while the reactions, the counts and the source energy flags are
 * fields of this object, so the inline count getters answer without asking the event. The inline
 * per-reaction getters go through ReactionAt, which makes it the one place where their index is
 * resolved. The nested Extensions class offers the letter flags under a second interface by
 * calling back into its owner, so both views agree.
 */
#pragma once
// The public filter over a filter scan event: attributes in their public coding (the stored
// codings of a few two-valued attributes differ), reactions, mass ranges, voltages, letter
// flags and the filter text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/events/IScanFilterPlus.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/events/Reaction.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class WrappedScanFilter : public Data::Interfaces::IScanFilterPlus {
 public:
  using FilterScanEvent = StructWrappers::Scan::FilterScanEvent;

  // A null event gives an empty filter: no reactions, ranges or voltages; reading an
  // attribute of it is an invalid-operation error.
  explicit WrappedScanFilter(std::shared_ptr<FilterScanEvent> filterScanEvent);
  // The extension view refers to this object.
  WrappedScanFilter(const WrappedScanFilter&) = delete;
  // Deleting the copies also keeps the compiler from supplying moves, so the object stays at one
  // address and the reference inside extensions_ cannot end up pointing at another filter.
  WrappedScanFilter& operator=(const WrappedScanFilter&) = delete;

  // Hands out the shared event itself and not a copy, so a caller can write to it even through a
  // const filter. The returned reference is to a member and lasts as long as this object. Test the
  // pointer for null, as a filter may be built from a null event.
  const std::shared_ptr<FilterScanEvent>& Filter() const noexcept { return filterScanEvent_; }

  Data::Interfaces::FilterAccurateMass AccurateMass() const override;
  // This count and the next are fields that start at 0, so a loop bounded by them runs no times
  // for a filter without an event.
  int CompensationVoltageCount() const override { return CompensationVoltageCount_; }
  int SourceFragmentationValueCount() const override { return SourceFragmentationValueCount_; }
  double SourceFragmentationValue(int index) const override;
  double CompensationVoltageValue(int index) const override;
  Data::FilterEnums::EnergyType GetSourceFragmentationInfoValid(int index) const override;
  int IndexToMultipleActivationIndex(int index) const override;
  std::string LocaleName() const override;
  void SetLocaleName(std::string value) override;
  int MassPrecision() const override;
  void SetMassPrecision(int value) override;
  Data::Interfaces::MetaFilterType MetaFilters() const override;
  void SetMetaFilters(Data::Interfaces::MetaFilterType value) override;
  // Returns a copy of the list, so changing the result leaves the filter as it was; the changed
  // list has to be passed to the setter to be stored.
  std::vector<Data::FilterEnums::EnergyType> SourceFragmentationInfoValid() const override {
    return sourceFragmentationInfoValid_;
  }
  // Takes the list by value and moves it in, replacing the old one whole.
  // SourceFragmentationInfoCount is neither checked nor changed here, so the length of this list
  // is no bound for the energies.
  void SetSourceFragmentationInfoValid(std::vector<Data::FilterEnums::EnergyType> value) override {
    sourceFragmentationInfoValid_ = std::move(value);
  }

  Data::FilterEnums::ScanDataType ScanData() const override;
  void SetScanData(Data::FilterEnums::ScanDataType value) override;
  Data::FilterEnums::PolarityType Polarity() const override;
  void SetPolarity(Data::FilterEnums::PolarityType value) override;
  Data::FilterEnums::TriState SourceFragmentation() const override;
  void SetSourceFragmentation(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::MSOrderType MSOrder() const override;
  void SetMSOrder(Data::FilterEnums::MSOrderType value) override;
  Data::FilterEnums::MassAnalyzerType MassAnalyzer() const override;
  void SetMassAnalyzer(Data::FilterEnums::MassAnalyzerType value) override;
  Data::FilterEnums::DetectorType Detector() const override;
  void SetDetector(Data::FilterEnums::DetectorType value) override;
  Data::FilterEnums::TriState Dependent() const override;
  void SetDependent(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::ScanModeType ScanMode() const override;
  void SetScanMode(Data::FilterEnums::ScanModeType value) override;
  Data::FilterEnums::SourceFragmentationValueType SourceFragmentationType() const override;
  void SetSourceFragmentationType(Data::FilterEnums::SourceFragmentationValueType value) override;
  Data::FilterEnums::TriState TurboScan() const override;
  void SetTurboScan(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::IonizationModeType IonizationMode() const override;
  void SetIonizationMode(Data::FilterEnums::IonizationModeType value) override;
  Data::FilterEnums::TriState Corona() const override;
  void SetCorona(Data::FilterEnums::TriState value) override;
  double DetectorValue() const override;
  void SetDetectorValue(double value) override;
  Data::FilterEnums::TriState Wideband() const override;
  void SetWideband(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::SectorScanType SectorScan() const override;
  void SetSectorScan(Data::FilterEnums::SectorScanType value) override;
  Data::FilterEnums::TriState Lock() const override;
  void SetLock(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::FieldFreeRegionType FieldFreeRegion() const override;
  void SetFieldFreeRegion(Data::FilterEnums::FieldFreeRegionType value) override;
  Data::FilterEnums::TriState Ultra() const override;
  void SetUltra(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState Enhanced() const override;
  void SetEnhanced(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState MultiplePhotonDissociation() const override;
  void SetMultiplePhotonDissociation(Data::FilterEnums::TriState value) override;
  double MultiplePhotonDissociationValue() const override;
  void SetMultiplePhotonDissociationValue(double value) override;
  Data::FilterEnums::TriState ElectronCaptureDissociation() const override;
  void SetElectronCaptureDissociation(Data::FilterEnums::TriState value) override;
  double ElectronCaptureDissociationValue() const override;
  void SetElectronCaptureDissociationValue(double value) override;
  Data::FilterEnums::TriState PhotoIonization() const override;
  void SetPhotoIonization(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState PulsedQDissociation() const override;
  void SetPulsedQDissociation(Data::FilterEnums::TriState value) override;
  double PulsedQDissociationValue() const override;
  void SetPulsedQDissociationValue(double value) override;
  Data::FilterEnums::TriState ElectronTransferDissociation() const override;
  void SetElectronTransferDissociation(Data::FilterEnums::TriState value) override;
  double ElectronTransferDissociationValue() const override;
  void SetElectronTransferDissociationValue(double value) override;
  Data::FilterEnums::TriState HigherEnergyCiD() const override;
  void SetHigherEnergyCiD(Data::FilterEnums::TriState value) override;
  double HigherEnergyCiDValue() const override;
  void SetHigherEnergyCiDValue(double value) override;
  Data::FilterEnums::TriState Multiplex() const override;
  void SetMultiplex(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState ParamA() const override;
  void SetParamA(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState ParamB() const override;
  void SetParamB(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState ParamF() const override;
  void SetParamF(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState MultiNotch() const override;
  void SetMultiNotch(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState ParamR() const override;
  void SetParamR(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState ParamV() const override;
  void SetParamV(Data::FilterEnums::TriState value) override;
  std::string Name() const override;
  void SetName(std::string value) override;
  Data::FilterEnums::TriState SupplementalActivation() const override;
  void SetSupplementalActivation(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState MultiStateActivation() const override;
  void SetMultiStateActivation(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState CompensationVoltage() const override;
  void SetCompensationVoltage(Data::FilterEnums::TriState value) override;
  Data::FilterEnums::CompensationVoltageType CompensationVoltType() const override;
  void SetCompensationVoltType(Data::FilterEnums::CompensationVoltageType value) override;

  int UniqueMassCount() const override;
  std::string ToString() const override;
  std::int64_t ScanTypeIndex() const override;

  // A field kept beside reactions_ and not the size of that list, so code that changes the list
  // must set both, or loops bounded by this count go wrong.
  int MassCount() const override { return numReactions_; }
  std::shared_ptr<Data::Business::IReaction> GetReaction(int index) const override;
  void SetReactions(const std::vector<std::shared_ptr<Data::Business::IReaction>>& reactions) override;
  // This and the inline getters after it read one value from the reaction at call time and keep
  // nothing. For the same index, mass and energy come from the same element, which keeps them
  // paired.
  double GetMass(int index) const override { return ReactionAt(index).PrecursorMass(); }
  double GetEnergy(int index) const override { return ReactionAt(index).CollisionEnergy(); }
  // The two getters below do not consult this flag, so a caller that needs a real range asks here
  // first.
  bool GetPrecursorRangeValidity(int index) const override { return ReactionAt(index).PrecursorRangeIsValid(); }
  double GetFirstPrecursorMass(int index) const override { return ReactionAt(index).FirstPrecursorMass(); }
  double GetLastPrecursorMass(int index) const override { return ReactionAt(index).LastPrecursorMass(); }
  // Width and offset come back as two separate values; this class works neither of them into the
  // other or into GetMass.
  double GetIsolationWidth(int index) const override { return ReactionAt(index).IsolationWidth(); }
  double GetIsolationWidthOffset(int index) const override { return ReactionAt(index).IsolationWidthOffset(); }
  Data::FilterEnums::EnergyType GetEnergyValid(int index) const override;
  Data::FilterEnums::ActivationType GetActivation(int index) const override {
    return ReactionAt(index).ActivationType();
  }
  // Belongs to one entry of the reaction list and not to the whole filter: with two reactions,
  // index 0 and index 1 may answer differently.
  bool GetIsMultipleActivation(int index) const override { return ReactionAt(index).MultipleActivation(); }

  int MassRangeCount() const override { return numMassRanges_; }
  Data::Business::Range GetMassRange(int index) const override;
  void SetMassRanges(const std::vector<Data::Business::Range>& ranges) override;

  // A separate field from SourceFragmentationValueCount, so neither count may serve as the bound
  // for an index meant for the other.
  int SourceFragmentationInfoCount() const override { return numSrcFragInfo_; }
  double GetSourceFragmentationInfo(int index) const override;

  void SetLowerFlag(Data::Interfaces::LowerCaseFilterFlags flag, Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState GetLowerCaseFlag(Data::Interfaces::LowerCaseFilterFlags flag) const override;
  void SetUpperFlag(Data::Interfaces::UpperCaseFilterFlags flag, Data::FilterEnums::TriState value) override;
  Data::FilterEnums::TriState GetUpperCaseFlag(Data::Interfaces::UpperCaseFilterFlags flag) const override;
  // The int must use the numeric values of LowerCaseFilterFlags, because Extensions casts it to
  // that enum with no translation. The same holds for the upper-case flags.
  int LowerCaseFlags() const override;
  int UpperCaseFlags() const override;
  int AllLowerCaseFiltersApplied() const override;
  int AllUpperCaseFilterApplied() const override;

  // The letter flags of this filter, as the scan-event extension.
  const Data::Interfaces::IScanEventExtended* GetExtensions() const override { return &extensions_; }

 private:
  // A view with no state of its own: its methods forward to the owner on each call, so a flag set
  // on the filter later shows here at once. It holds a plain reference that keeps nothing alive,
  // so it must not be used after the filter is gone.
  class Extensions final : public Data::Interfaces::IScanEventExtended {
   public:
    // Runs while the owner is still being built, so it may bind the reference but must not call
    // the owner.
    explicit Extensions(const WrappedScanFilter& owner) noexcept : owner_(owner) {}
    Data::FilterEnums::TriState GetLowerCaseFlag(Data::Interfaces::LowerCaseFilterFlags flag) const override {
      return owner_.GetLowerCaseFlag(flag);
    }
    Data::FilterEnums::TriState GetUpperCaseFlag(Data::Interfaces::UpperCaseFilterFlags flag) const override {
      return owner_.GetUpperCaseFlag(flag);
    }
    // The cast changes the type and not the number, so a combined value such as 5, made of flags 1
    // and 4, stays 5.
    Data::Interfaces::LowerCaseFilterFlags LowerCaseFlags() const override {
      return static_cast<Data::Interfaces::LowerCaseFilterFlags>(owner_.LowerCaseFlags());
    }
    Data::Interfaces::UpperCaseFilterFlags UpperCaseFlags() const override {
      return static_cast<Data::Interfaces::UpperCaseFilterFlags>(owner_.UpperCaseFlags());
    }

   private:
    const WrappedScanFilter& owner_;
  };

  // Const, yet it returns a writable event, because the constness of the filter does not pass
  // through the shared pointer. A reference cannot express a missing event, so null must be dealt
  // with before it returns.
  FilterScanEvent& Event() const;
  // Returns a reference and not a copy. The inline getters use it within one expression; do not
  // keep it across a change of the reactions, which may destroy the element.
  const StructWrappers::Scan::Reaction& ReactionAt(int index) const;
  // The 64-bit index leaves room to add an int index to an int count first: 2147483647 plus 1
  // overflows 32 bits but fits here.
  double SourceValueAt(std::int64_t index) const;

  std::shared_ptr<FilterScanEvent> filterScanEvent_;
  std::int32_t numReactions_ = 0;
  std::int32_t numMassRanges_ = 0;
  std::int32_t numSrcFragInfo_ = 0;
  std::vector<StructWrappers::Scan::Reaction> reactions_;
  // The inline setter stores this list here and not in the event, so others who share the event do
  // not see the change.
  std::vector<Data::FilterEnums::EnergyType> sourceFragmentationInfoValid_;
  std::int32_t CompensationVoltageCount_ = 0;
  std::int32_t SourceFragmentationValueCount_ = 0;
  // GetExtensions returns the address of this member, so that pointer ends with the filter.
  Extensions extensions_{*this};
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
