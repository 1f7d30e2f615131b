/*
 * Holds a scan event as settable attributes and growable lists, and presents it through the event
 * interfaces. The plain attribute setters only store their value: none adjusts a related state,
 * type or list, so callers bring these into line and IsValid reports whether the counts agree.
 * Value types and mass ranges determine how many values are expected, and the MS order how many
 * stages. Letter flags are kept as two masks for each case, one for the value and one for whether
 * the letter is applied, and a letter's state needs both.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/events/IScanEvent.h"
#include "data/events/IScanEventExtended.h"
#include "data/events/IScanFilter.h"
#include "data/events/MsStage.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

// A mutable scan event, built empty or copied from any scan event or scan filter. Its
// reactions are kept grouped into MS stages.
class ScanEventBuilder : public Interfaces::IScanEvent, public Interfaces::IScanEventExtended {
 public:
  // Every state Any, accurate mass Off, scan-type index -1, values 0, lists empty, no name
  // and no letter flag applied.
  ScanEventBuilder() = default;
  // Copies `other`; null is an argument-null error naming "other", an event that is not
  // valid an argument error naming "other".
  explicit ScanEventBuilder(const Interfaces::IScanEvent* other);
  // Copies the attributes, stages and ranges of a filter; null is an argument-null error
  // naming "other".
  explicit ScanEventBuilder(const Interfaces::IScanFilter* other);

  // Copies member by member. The lists become independent, but the stage pointers still refer to
  // the same MsStage objects, so a change made to a stage through one builder shows in the other.
  ScanEventBuilder(const ScanEventBuilder&) = default;
  // Replaces all lists and attributes of the target, and shares stages with the source just as
  // copy construction does.
  ScanEventBuilder& operator=(const ScanEventBuilder&) = default;
  ~ScanEventBuilder() override = default;

  // Lists.
  void AddMassCalibrator(double value) { massCalibrators_.push_back(value); }
  // Appends in the given order after the calibrators already held; clear first to replace them.
  void AddMassCalibrators(std::span<const double> calibrators);
  void ClearMassCalibrators() { massCalibrators_.clear(); }
  // Where a value type is SIM, each range added raises the number of values IsValid expects by
  // one.
  void AddMassRange(const Range& massRange) { massRanges_.push_back(massRange); }
  void AddMassRanges(std::span<const Range> massRanges);
  // Leaves the values alone, so a SIM type that is On with values still held is invalid until
  // ranges are added again.
  void ClearMassRanges() { massRanges_.clear(); }
  // A null stage is an argument-null error naming "stage" ("stages" for the list form).
  void AddMsStage(std::shared_ptr<MsStage> stage);
  // All or nothing: if any entry is null, no stage is added.
  void AddMsStages(std::span<const std::shared_ptr<MsStage>> stages);
  // The index counts stages, not reactions. The result shares ownership, so the stage outlives its
  // removal from the builder while the caller holds it.
  std::shared_ptr<MsStage> GetMsStage(int index) const;
  // IsValid compares this with the MS order; for the number of reactions use MassCount.
  int MsStageCount() const { return static_cast<int>(stages_.size()); }
  // Gives up only the builder's share of each stage. Flat reaction indexes start again from 0 with
  // the next stage added.
  void ClearMsStages() { stages_.clear(); }
  // Turns nothing on: the SourceFragmentation state and its value type must be set separately for
  // the value to be counted by IsValid.
  void AddSourceFragmentationValue(double value) { sourceFragmentationValues_.push_back(value); }
  // Indexes this list alone; an index at or past its end is an out-of-range error and does not run
  // on into the compensation voltages.
  double GetSourceFragmentationValue(int index) const;
  int SourceFragmentationValueCount() const {
    return static_cast<int>(sourceFragmentationValues_.size());
  }
  // Shifts the merged view: with two values held here, the first compensation voltage moves from
  // info index 2 to 0.
  void ClearSourceFragmentationValues() { sourceFragmentationValues_.clear(); }
  // The new value lands at the end of the merged info list, so existing info indexes stay as they
  // are.
  void AddCompensationVoltageValue(double value) { compensationVoltageValues_.push_back(value); }
  // Value i here is the value at i plus SourceFragmentationValueCount in
  // GetSourceFragmentationInfo.
  double GetCompensationVoltageValue(int index) const;
  int CompensationVoltageValueCount() const {
    return static_cast<int>(compensationVoltageValues_.size());
  }
  void ClearCompensationVoltageValues() { compensationVoltageValues_.clear(); }
  // These ranges are separate from the mass ranges and play no part in the expected value counts.
  void AddSourceFragmentationMassRange(const Range& range) {
    sourceFragmentationRanges_.push_back(range);
  }
  void ClearSourceFragmentationMassRanges() { sourceFragmentationRanges_.clear(); }

  // IScanEventBase.
  FilterEnums::ScanDataType ScanData() const override { return scanData_; }
  void SetScanData(FilterEnums::ScanDataType value) { scanData_ = value; }
  FilterEnums::PolarityType Polarity() const override { return polarity_; }
  void SetPolarity(FilterEnums::PolarityType value) { polarity_ = value; }
  FilterEnums::MSOrderType MSOrder() const override { return msOrder_; }
  // Does not add or remove stages. Going from order 2 to order 3 needs a second stage before the
  // event is valid again, unless Multiplex is On.
  void SetMSOrder(FilterEnums::MSOrderType value) { msOrder_ = value; }
  FilterEnums::TriState Dependent() const override { return dependent_; }
  void SetDependent(FilterEnums::TriState value) { dependent_ = value; }
  FilterEnums::TriState SourceFragmentation() const override { return sourceFragmentation_; }
  // On makes IsValid compare the number of values with the type; other states leave it unchecked.
  void SetSourceFragmentation(FilterEnums::TriState value) { sourceFragmentation_ = value; }
  FilterEnums::SourceFragmentationValueType SourceFragmentationType() const override {
    return sourceFragmentationType_;
  }
  // Should agree with the number of values held even when the state is not On, because the copying
  // constructors use this type to find where the compensation voltages begin in the merged list.
  void SetSourceFragmentationType(FilterEnums::SourceFragmentationValueType value) {
    sourceFragmentationType_ = value;
  }
  FilterEnums::ScanModeType ScanMode() const override { return scanMode_; }
  void SetScanMode(FilterEnums::ScanModeType value) { scanMode_ = value; }
  FilterEnums::TriState TurboScan() const override { return turboScan_; }
  void SetTurboScan(FilterEnums::TriState value) { turboScan_ = value; }
  FilterEnums::IonizationModeType IonizationMode() const override { return ionizationMode_; }
  void SetIonizationMode(FilterEnums::IonizationModeType value) { ionizationMode_ = value; }
  FilterEnums::TriState Corona() const override { return corona_; }
  void SetCorona(FilterEnums::TriState value) { corona_ = value; }
  FilterEnums::DetectorType Detector() const override { return detector_; }
  void SetDetector(FilterEnums::DetectorType value) { detector_ = value; }
  double DetectorValue() const override { return detectorValue_; }
  void SetDetectorValue(double value) { detectorValue_ = value; }
  FilterEnums::TriState Wideband() const override { return wideband_; }
  void SetWideband(FilterEnums::TriState value) { wideband_ = value; }
  FilterEnums::MassAnalyzerType MassAnalyzer() const override { return massAnalyzer_; }
  void SetMassAnalyzer(FilterEnums::MassAnalyzerType value) { massAnalyzer_ = value; }
  FilterEnums::SectorScanType SectorScan() const override { return sectorScan_; }
  void SetSectorScan(FilterEnums::SectorScanType value) { sectorScan_ = value; }
  FilterEnums::TriState Lock() const override { return lock_; }
  void SetLock(FilterEnums::TriState value) { lock_ = value; }
  FilterEnums::FieldFreeRegionType FieldFreeRegion() const override { return fieldFreeRegion_; }
  void SetFieldFreeRegion(FilterEnums::FieldFreeRegionType value) { fieldFreeRegion_ = value; }
  FilterEnums::TriState Ultra() const override { return ultra_; }
  void SetUltra(FilterEnums::TriState value) { ultra_ = value; }
  FilterEnums::TriState Enhanced() const override { return enhanced_; }
  void SetEnhanced(FilterEnums::TriState value) { enhanced_ = value; }
  FilterEnums::TriState MultiplePhotonDissociation() const override {
    return multiplePhotonDissociation_;
  }
  void SetMultiplePhotonDissociation(FilterEnums::TriState value) {
    multiplePhotonDissociation_ = value;
  }
  double MultiplePhotonDissociationValue() const override {
    return multiplePhotonDissociationValue_;
  }
  // Stored apart from the state: setting a value does not turn the dissociation On, and switching
  // the state off does not reset the value. The other dissociation values work the same way.
  void SetMultiplePhotonDissociationValue(double value) {
    multiplePhotonDissociationValue_ = value;
  }
  FilterEnums::TriState ElectronCaptureDissociation() const override {
    return electronCaptureDissociation_;
  }
  void SetElectronCaptureDissociation(FilterEnums::TriState value) {
    electronCaptureDissociation_ = value;
  }
  double ElectronCaptureDissociationValue() const override {
    return electronCaptureDissociationValue_;
  }
  void SetElectronCaptureDissociationValue(double value) {
    electronCaptureDissociationValue_ = value;
  }
  FilterEnums::TriState PhotoIonization() const override { return photoIonization_; }
  void SetPhotoIonization(FilterEnums::TriState value) { photoIonization_ = value; }
  FilterEnums::TriState PulsedQDissociation() const override { return pulsedQDissociation_; }
  void SetPulsedQDissociation(FilterEnums::TriState value) { pulsedQDissociation_ = value; }
  double PulsedQDissociationValue() const override { return pulsedQDissociationValue_; }
  void SetPulsedQDissociationValue(double value) { pulsedQDissociationValue_ = value; }
  FilterEnums::TriState ElectronTransferDissociation() const override {
    return electronTransferDissociation_;
  }
  void SetElectronTransferDissociation(FilterEnums::TriState value) {
    electronTransferDissociation_ = value;
  }
  double ElectronTransferDissociationValue() const override {
    return electronTransferDissociationValue_;
  }
  void SetElectronTransferDissociationValue(double value) {
    electronTransferDissociationValue_ = value;
  }
  FilterEnums::TriState HigherEnergyCiD() const override { return higherEnergyCiD_; }
  void SetHigherEnergyCiD(FilterEnums::TriState value) { higherEnergyCiD_ = value; }
  double HigherEnergyCiDValue() const override { return higherEnergyCiDValue_; }
  void SetHigherEnergyCiDValue(double value) { higherEnergyCiDValue_ = value; }
  FilterEnums::TriState Multiplex() const override { return multiplex_; }
  // On lifts the link between MS order and stage count in IsValid.
  void SetMultiplex(FilterEnums::TriState value) { multiplex_ = value; }
  FilterEnums::TriState ParamA() const override { return paramA_; }
  // Held in its own field, so this and SetUpperA do not affect each other; the same goes for the
  // other Param attributes.
  void SetParamA(FilterEnums::TriState value) { paramA_ = value; }
  FilterEnums::TriState ParamB() const override { return paramB_; }
  void SetParamB(FilterEnums::TriState value) { paramB_ = value; }
  FilterEnums::TriState ParamF() const override { return paramF_; }
  void SetParamF(FilterEnums::TriState value) { paramF_ = value; }
  FilterEnums::TriState MultiNotch() const override { return multiNotch_; }
  void SetMultiNotch(FilterEnums::TriState value) { multiNotch_ = value; }
  FilterEnums::TriState ParamR() const override { return paramR_; }
  void SetParamR(FilterEnums::TriState value) { paramR_ = value; }
  FilterEnums::TriState ParamV() const override { return paramV_; }
  void SetParamV(FilterEnums::TriState value) { paramV_ = value; }
  std::string Name() const override { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  FilterEnums::TriState SupplementalActivation() const override { return supplementalActivation_; }
  void SetSupplementalActivation(FilterEnums::TriState value) { supplementalActivation_ = value; }
  FilterEnums::TriState MultiStateActivation() const override { return multiStateActivation_; }
  void SetMultiStateActivation(FilterEnums::TriState value) { multiStateActivation_ = value; }
  FilterEnums::TriState CompensationVoltage() const override { return compensationVoltage_; }
  // On makes IsValid require as many compensation voltages as their type calls for.
  void SetCompensationVoltage(FilterEnums::TriState value) { compensationVoltage_ = value; }
  FilterEnums::CompensationVoltageType CompensationVoltType() const override {
    return compensationVoltType_;
  }
  // Needs one value for a single value, two for a ramp and one per mass range for SIM; other types
  // expect none.
  void SetCompensationVoltType(FilterEnums::CompensationVoltageType value) {
    compensationVoltType_ = value;
  }
  std::int64_t ScanTypeIndex() const override { return scanTypeIndex_; }
  void SetScanTypeIndex(std::int64_t value) { scanTypeIndex_ = value; }

  // Sum of the reaction counts of all stages.
  int MassCount() const override;
  // A negative index or one past the last reaction is an out-of-range error naming "index".
  std::shared_ptr<IReaction> GetReaction(int index) const override;
  // This and the getters below take the flat reaction index, from 0 to MassCount() - 1, across all
  // stages; any other index is an out-of-range error.
  double GetMass(int index) const override;
  double GetEnergy(int index) const override;
  bool GetPrecursorRangeValidity(int index) const override;
  double GetFirstPrecursorMass(int index) const override;
  double GetLastPrecursorMass(int index) const override;
  double GetIsolationWidth(int index) const override;
  double GetIsolationWidthOffset(int index) const override;
  // Never reports anything but Valid or Any: a reaction whose energy is not valid gives Any.
  FilterEnums::EnergyType GetEnergyValid(int index) const override;
  FilterEnums::ActivationType GetActivation(int index) const override;
  bool GetIsMultipleActivation(int index) const override;

  int MassRangeCount() const override { return static_cast<int>(massRanges_.size()); }
  // Returns a copy, so changing the result does not alter the builder; to change a range, clear
  // the list and add the ranges again.
  Range GetMassRange(int index) const override;
  // The source-fragmentation values followed by the compensation-voltage values.
  int SourceFragmentationInfoCount() const override;
  // With one source-fragmentation value and two compensation voltages, index 0 reads the former
  // and 1 and 2 the latter; index 3 is an out-of-range error.
  double GetSourceFragmentationInfo(int index) const override;

  // The pointer is the builder itself and owns nothing, so it must not be used after the builder
  // is gone.
  const Interfaces::IScanEventExtended* GetExtensions() const override { return this; }

  // IScanEvent.
  // A builder carries no filter text of its own: the filter formatting works on stored and
  // filter-form events, which a builder can be turned into. The result is the empty text.
  std::string ToString() const override { return {}; }
  FilterEnums::EventAccurateMass AccurateMass() const override { return accurateMass_; }
  void SetAccurateMass(FilterEnums::EventAccurateMass value) { accurateMass_ = value; }
  // Checks value counts for the states that are On and the stage count against the MS order. The
  // constructor that copies an event refuses one for which this is false.
  bool IsValid() const override;
  bool IsCustom() const override { return isCustom_; }
  void SetIsCustom(bool value) { isCustom_ = value; }
  // Nonzero only after ranges were added or an event was copied; copying a filter brings none.
  int SourceFragmentationMassRangeCount() const override {
    return static_cast<int>(sourceFragmentationRanges_.size());
  }
  Range GetSourceFragmentationMassRange(int index) const override;
  int MassCalibratorCount() const override { return static_cast<int>(massCalibrators_.size()); }
  double GetMassCalibrator(int index) const override;

  // IScanEventExtended.
  Interfaces::LowerCaseFilterFlags LowerCaseFlags() const override { return lowerCaseFlags_; }
  // Replaces the whole value mask but not the applied mask, so a letter that was not applied still
  // reads Any. Use the letter setters to apply a letter as well.
  void SetLowerCaseFlags(Interfaces::LowerCaseFilterFlags value) { lowerCaseFlags_ = value; }
  Interfaces::UpperCaseFilterFlags UpperCaseFlags() const override { return upperCaseFlags_; }
  // As with the lower-case mask, letters already applied change between On and Off while the
  // others stay Any.
  void SetUpperCaseFlags(Interfaces::UpperCaseFilterFlags value) { upperCaseFlags_ = value; }
  // Any when the letter is not applied; else On when set, Off when clear.
  FilterEnums::TriState GetLowerCaseFlag(Interfaces::LowerCaseFilterFlags flag) const override;
  // Works from the upper-case masks alone, so the same letter in lower case has no influence.
  FilterEnums::TriState GetUpperCaseFlag(Interfaces::UpperCaseFilterFlags flag) const override;
  // True when the letter is applied and set.
  bool GetLowerCaseSetting(Interfaces::LowerCaseFilterFlags flag) const;
  // False covers both Off and Any; call GetUpperCaseFlag where that difference matters.
  bool GetUpperCaseSetting(Interfaces::UpperCaseFilterFlags flag) const;

  // The letter properties: setting one applies its letter; reading one is true when the
  // letter is applied and set. LowerQ spans two bits, one of them LowerS's.
#define VELMOR_LOWER_LETTER(L)                                              \
  bool Lower##L() const {                                                   \
    return GetLowerCaseSetting(Interfaces::LowerCaseFilterFlags::Lower##L); \
  }                                                                         \
  void SetLower##L(bool value) {                                            \
    SetLowerCaseSetting(Interfaces::LowerCaseFilterFlags::Lower##L, value); \
  }
// The letter is pasted into the names: E gives UpperE() and SetUpperE(bool), both working on
// UpperCaseFilterFlags::UpperE. A further letter therefore needs an enumerator of that name. Both
// macros are undefined after the list so that they do not reach including files.
#define VELMOR_UPPER_LETTER(L)                                              \
  bool Upper##L() const {                                                   \
    return GetUpperCaseSetting(Interfaces::UpperCaseFilterFlags::Upper##L); \
  }                                                                         \
  void SetUpper##L(bool value) {                                            \
    SetUpperCaseSetting(Interfaces::UpperCaseFilterFlags::Upper##L, value); \
  }
  // Each line declares one reader and one setter; a letter without a line can still be read
  // through the flag methods above.
  VELMOR_LOWER_LETTER(E)
  VELMOR_LOWER_LETTER(G)
  VELMOR_LOWER_LETTER(H)
  VELMOR_LOWER_LETTER(I)
  VELMOR_LOWER_LETTER(J)
  VELMOR_LOWER_LETTER(K)
  VELMOR_LOWER_LETTER(L)
  VELMOR_LOWER_LETTER(M)
  VELMOR_LOWER_LETTER(N)
  VELMOR_LOWER_LETTER(O)
  VELMOR_LOWER_LETTER(Q)
  VELMOR_LOWER_LETTER(S)
  VELMOR_LOWER_LETTER(X)
  VELMOR_LOWER_LETTER(Y)
  VELMOR_UPPER_LETTER(A)
  VELMOR_UPPER_LETTER(B)
  VELMOR_UPPER_LETTER(F)
  VELMOR_UPPER_LETTER(G)
  VELMOR_UPPER_LETTER(H)
  VELMOR_UPPER_LETTER(I)
  VELMOR_UPPER_LETTER(J)
  VELMOR_UPPER_LETTER(K)
  VELMOR_UPPER_LETTER(L)
  VELMOR_UPPER_LETTER(M)
  VELMOR_UPPER_LETTER(N)
  VELMOR_UPPER_LETTER(O)
  VELMOR_UPPER_LETTER(Q)
  VELMOR_UPPER_LETTER(R)
  VELMOR_UPPER_LETTER(S)
  VELMOR_UPPER_LETTER(T)
  VELMOR_UPPER_LETTER(U)
  VELMOR_UPPER_LETTER(V)
  VELMOR_UPPER_LETTER(W)
  VELMOR_UPPER_LETTER(X)
  VELMOR_UPPER_LETTER(Y)
#undef VELMOR_LOWER_LETTER
#undef VELMOR_UPPER_LETTER

 private:
  // Shared by both copying constructors; it takes the common base interface and appends to the
  // lists, so it is meant for a builder still under construction.
  void CopyBaseItems(const Interfaces::IScanEventBase& other);
  // For use within one expression: the reference does not keep the reaction alive.
  const IReaction& ReactionAt(int index) const;
  // Marks the letter as applied whether value is true or false, which is what makes false read as
  // Off and not Any.
  void SetLowerCaseSetting(Interfaces::LowerCaseFilterFlags flag, bool value);
  void SetUpperCaseSetting(Interfaces::UpperCaseFilterFlags flag, bool value);
  // Number of values that a value type calls for.
  int ExpectedSid() const;
  int ExpectedCv() const;
  // Depends on the current mass ranges for SIM, so the result is worked out anew on each call and
  // not stored.
  int ExpectedCount(std::int32_t valueType) const;

  std::vector<double> massCalibrators_;
  // Its size is also the expected number of values for a SIM type.
  std::vector<Range> massRanges_;
  // Kept apart from the compensation voltages so that either list can grow or be cleared alone;
  // the event interface sees them joined, these first.
  std::vector<double> sourceFragmentationValues_;
  std::vector<double> compensationVoltageValues_;
  std::vector<Range> sourceFragmentationRanges_;
  // In stage order, which fixes the flat reaction indexes. Entries are dereferenced without a
  // test, which is why the add methods refuse null.
  std::vector<std::shared_ptr<MsStage>> stages_;

  // A set bit means the letter has a definite value; with 0, as here, the letters read Any
  // whatever the flags hold.
  std::int32_t lowerCaseFlagsApplied_ = 0;
  std::int32_t upperCaseFlagsApplied_ = 0;
  // A bit here counts only where the matching applied bit is set.
  Interfaces::LowerCaseFilterFlags lowerCaseFlags_{};
  Interfaces::UpperCaseFilterFlags upperCaseFlags_{};

  FilterEnums::EventAccurateMass accurateMass_ = FilterEnums::EventAccurateMass::Off;
  FilterEnums::TriState compensationVoltage_ = FilterEnums::TriState::Any;
  // Any expects no values, so turning the state On with voltages held also requires a matching
  // type.
  FilterEnums::CompensationVoltageType compensationVoltType_ =
      FilterEnums::CompensationVoltageType::Any;
  FilterEnums::TriState corona_ = FilterEnums::TriState::Any;
  FilterEnums::TriState dependent_ = FilterEnums::TriState::Any;
  FilterEnums::DetectorType detector_ = FilterEnums::DetectorType::Any;
  double detectorValue_ = 0.0;
  FilterEnums::TriState electronCaptureDissociation_ = FilterEnums::TriState::Any;
  double electronCaptureDissociationValue_ = 0.0;
  FilterEnums::TriState electronTransferDissociation_ = FilterEnums::TriState::Any;
  double electronTransferDissociationValue_ = 0.0;
  FilterEnums::TriState enhanced_ = FilterEnums::TriState::Any;
  FilterEnums::FieldFreeRegionType fieldFreeRegion_ = FilterEnums::FieldFreeRegionType::Any;
  FilterEnums::TriState higherEnergyCiD_ = FilterEnums::TriState::Any;
  double higherEnergyCiDValue_ = 0.0;
  FilterEnums::IonizationModeType ionizationMode_ = FilterEnums::IonizationModeType::Any;
  // Taken over from a copied event; a filter copy leaves it false.
  bool isCustom_ = false;
  FilterEnums::TriState lock_ = FilterEnums::TriState::Any;
  FilterEnums::MassAnalyzerType massAnalyzer_ = FilterEnums::MassAnalyzerType::Any;
  FilterEnums::MSOrderType msOrder_ = FilterEnums::MSOrderType::Any;
  FilterEnums::TriState multiNotch_ = FilterEnums::TriState::Any;
  FilterEnums::TriState multiplePhotonDissociation_ = FilterEnums::TriState::Any;
  double multiplePhotonDissociationValue_ = 0.0;
  FilterEnums::TriState multiplex_ = FilterEnums::TriState::Any;
  FilterEnums::TriState multiStateActivation_ = FilterEnums::TriState::Any;
  std::string name_;
  FilterEnums::TriState paramA_ = FilterEnums::TriState::Any;
  FilterEnums::TriState paramB_ = FilterEnums::TriState::Any;
  FilterEnums::TriState paramF_ = FilterEnums::TriState::Any;
  FilterEnums::TriState paramR_ = FilterEnums::TriState::Any;
  FilterEnums::TriState paramV_ = FilterEnums::TriState::Any;
  FilterEnums::TriState photoIonization_ = FilterEnums::TriState::Any;
  FilterEnums::PolarityType polarity_ = FilterEnums::PolarityType::Any;
  FilterEnums::TriState pulsedQDissociation_ = FilterEnums::TriState::Any;
  double pulsedQDissociationValue_ = 0.0;
  FilterEnums::ScanDataType scanData_ = FilterEnums::ScanDataType::Any;
  FilterEnums::ScanModeType scanMode_ = FilterEnums::ScanModeType::Any;
  // Stays -1 until set or copied from a source.
  std::int64_t scanTypeIndex_ = -1;
  FilterEnums::SectorScanType sectorScan_ = FilterEnums::SectorScanType::Any;
  FilterEnums::TriState sourceFragmentation_ = FilterEnums::TriState::Any;
  // While this is Any, a copy through the event constructor counts no stored value as source
  // fragmentation.
  FilterEnums::SourceFragmentationValueType sourceFragmentationType_ =
      FilterEnums::SourceFragmentationValueType::Any;
  FilterEnums::TriState supplementalActivation_ = FilterEnums::TriState::Any;
  FilterEnums::TriState turboScan_ = FilterEnums::TriState::Any;
  FilterEnums::TriState ultra_ = FilterEnums::TriState::Any;
  FilterEnums::TriState wideband_ = FilterEnums::TriState::Any;
};

}  // namespace VelmorPexton::Corvane::Data::Business
