/*
 * Keeps an editable set of scan-event attributes beside a pointer to the event it wraps. Attribute
 * getters and setters work on the fields of this object, while text formatting and the run
 * header's mass precision are passed on to the wrapped event. The constructor takes just the
 * pointer, so until a derived class or a caller sets them, the attributes stay at their defaults,
 * which mostly accept anything. The letter accessors combine a flags word with an applied word,
 * and the two have to be changed together to give a definite state.
 */
#pragma once
// Base of the filter-form scan events: holds its own copy of every attribute of the internal
// view, settable, plus the wrapped event it was made from. The letter flags are two pairs of
// bit sets, the flags and the mask of letters they constrain ("applied").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/events/TriState.h"
#include "scans/events/IMirevoScanEvent.h"
#include "scans/events/IScanEventEdit.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

// Implements the reading interface and the editing interface over one set of fields, so a value
// set through one is seen at once through the other. The constructors are protected, so it exists
// only as the base of a concrete class.
class ScanEventDecorator : public IMirevoScanEvent, public IScanEventEdit {
 public:
  using Codes = Facade::Constants::ScanFilterEnums;
  ~ScanEventDecorator() override = default;

  // The wrapped event; it must outlive this object.
  const IMirevoScanEvent& ReaderScanEvent() const noexcept { return *readerScanEvent_; }
  // Gives the same object as ReaderScanEvent; there is one wrapped event behind both names.
  const IMirevoScanEvent& BaseScanEvent() const noexcept { return *readerScanEvent_; }

  // The getter returns the local field and never looks at the wrapped event, so a default here
  // hides whatever the wrapped event holds. This applies to the attribute getters that follow as
  // well.
  Codes::AccurateMassTypes AccurateMassType() const override { return accurateMassType_; }
  void SetAccurateMassType(Codes::AccurateMassTypes value) override { accurateMassType_ = value; }
  Codes::ScanDataTypes ScanDataType() const override { return scanDataType_; }
  // The setters store what they are given without checking it or adjusting related attributes. A
  // caller that changes one half of a pair has to see to the other half.
  void SetScanDataType(Codes::ScanDataTypes value) override { scanDataType_ = value; }
  Codes::PolarityTypes Polarity() const override { return polarity_; }
  void SetPolarity(Codes::PolarityTypes value) override { polarity_ = value; }
  Codes::MSOrderTypes MsOrder() const override { return msOrder_; }
  void SetMsOrder(Codes::MSOrderTypes value) override { msOrder_ = value; }
  Codes::IsDependent DependentDataFlag() const override { return dependentDataFlag_; }
  void SetDependentDataFlag(Codes::IsDependent value) override { dependentDataFlag_ = value; }
  Codes::OnOffTypes SourceFragmentation() const override { return sourceFragmentation_; }
  // Changes the state only; the voltage type and the list of values have setters of their own and
  // keep what they had.
  void SetSourceFragmentation(Codes::OnOffTypes value) override { sourceFragmentation_ = value; }
  Codes::ScanTypes ScanType() const override { return scanType_; }
  void SetScanType(Codes::ScanTypes value) override { scanType_ = value; }
  Codes::DetectorType Detector() const override { return detector_; }
  void SetDetector(Codes::DetectorType value) override { detector_ = value; }
  Codes::MassAnalyzerTypes MassAnalyzerType() const override { return massAnalyzerType_; }
  void SetMassAnalyzerType(Codes::MassAnalyzerTypes value) override { massAnalyzerType_ = value; }
  Codes::VoltageTypes SourceFragmentationType() const override { return sourceFragmentationType_; }
  void SetSourceFragmentationType(Codes::VoltageTypes value) override { sourceFragmentationType_ = value; }
  Codes::OnOffTypes TurboScan() const override { return turboScan_; }
  void SetTurboScan(Codes::OnOffTypes value) override { turboScan_ = value; }
  Codes::IonizationModes IonizationMode() const override { return ionizationMode_; }
  void SetIonizationMode(Codes::IonizationModes value) override { ionizationMode_ = value; }
  double DetectorValue() const override { return detectorValue_; }
  // Does not touch the Detector state. Set both when the value is meant to count, because the
  // number alone does not say whether it is in use.
  void SetDetectorValue(double value) override { detectorValue_ = value; }
  Codes::OnOffTypes Corona() const override { return corona_; }
  void SetCorona(Codes::OnOffTypes value) override { corona_ = value; }
  // This attribute uses OffOnTypes while many of its neighbours use OnOffTypes. They are different
  // types, so the compiler rejects a value of one passed as the other; do not get past that with a
  // cast, as equal numbers need not mean the same state.
  Codes::OffOnTypes Wideband() const override { return wideband_; }
  void SetWideband(Codes::OffOnTypes value) override { wideband_ = value; }
  Codes::SectorScans SectorScan() const override { return sectorScan_; }
  void SetSectorScan(Codes::SectorScans value) override { sectorScan_ = value; }
  Codes::OnOffTypes Ultra() const override { return ultra_; }
  void SetUltra(Codes::OnOffTypes value) override { ultra_ = value; }
  Codes::OnOffTypes Lock() const override { return lock_; }
  void SetLock(Codes::OnOffTypes value) override { lock_ = value; }
  Codes::OnOffTypes Enhanced() const override { return enhanced_; }
  void SetEnhanced(Codes::OnOffTypes value) override { enhanced_ = value; }
  Codes::FreeRegions FreeRegion() const override { return freeRegion_; }
  void SetFreeRegion(Codes::FreeRegions value) override { freeRegion_ = value; }
  // The value and its state are separate fields, here and for the other dissociation methods. The
  // state can say Any while an old number remains in the value, so read the state first.
  double MultiPhotonDissociation() const override { return multiPhotonDissociation_; }
  void SetMultiPhotonDissociation(double value) override { multiPhotonDissociation_ = value; }
  Codes::OnAnyOffTypes MultiPhotonDissociationType() const override { return multiPhotonDissociationType_; }
  void SetMultiPhotonDissociationType(Codes::OnAnyOffTypes value) override { multiPhotonDissociationType_ = value; }
  double ElectronCaptureDissociation() const override { return electronCaptureDissociation_; }
  void SetElectronCaptureDissociation(double value) override { electronCaptureDissociation_ = value; }
  // Uses OnAnyOffTypes, as the multi-photon state does, whereas the pulsed-Q, electron-transfer
  // and higher-energy states use OnOffTypes.
  Codes::OnAnyOffTypes ElectronCaptureDissociationType() const override { return electronCaptureDissociationType_; }
  void SetElectronCaptureDissociationType(Codes::OnAnyOffTypes value) override {
    electronCaptureDissociationType_ = value;
  }
  double PulsedQDissociation() const override { return pulsedQDissociation_; }
  void SetPulsedQDissociation(double value) override { pulsedQDissociation_ = value; }
  Codes::OnOffTypes PulsedQDissociationType() const override { return pulsedQDissociationType_; }
  void SetPulsedQDissociationType(Codes::OnOffTypes value) override { pulsedQDissociationType_ = value; }
  // A state without a number: there is no matching value field as there is for the dissociation
  // methods around it.
  Codes::OnOffTypes PhotoIonization() const override { return photoIonization_; }
  void SetPhotoIonization(Codes::OnOffTypes value) override { photoIonization_ = value; }
  // Its value, ElectronTransferDissociation, is declared further down, after the higher-energy
  // pair. Changes to one should take the other into account.
  Codes::OnOffTypes ElectronTransferDissociationType() const override { return electronTransferDissociationType_; }
  void SetElectronTransferDissociationType(Codes::OnOffTypes value) override {
    electronTransferDissociationType_ = value;
  }
  Codes::OffOnTypes SupplementalActivation() const override { return supplementalActivation_; }
  void SetSupplementalActivation(Codes::OffOnTypes value) override { supplementalActivation_ = value; }
  Codes::OffOnTypes SpsMultiNotch() const override { return spsMultiNotch_; }
  void SetSpsMultiNotch(Codes::OffOnTypes value) override { spsMultiNotch_ = value; }
  // The Param attributes are fields of their own and have no link to the letter flags: SetParamA
  // leaves UpperA as it was, and SetUpperA leaves ParamA as it was.
  Codes::OffOnTypes ParamR() const override { return paramR_; }
  void SetParamR(Codes::OffOnTypes value) override { paramR_ = value; }
  Codes::OffOnTypes ParamV() const override { return paramV_; }
  void SetParamV(Codes::OffOnTypes value) override { paramV_ = value; }
  Codes::OffOnTypes ParamA() const override { return paramA_; }
  void SetParamA(Codes::OffOnTypes value) override { paramA_ = value; }
  Codes::OffOnTypes ParamB() const override { return paramB_; }
  void SetParamB(Codes::OffOnTypes value) override { paramB_ = value; }
  Codes::OffOnTypes ParamF() const override { return paramF_; }
  void SetParamF(Codes::OffOnTypes value) override { paramF_ = value; }
  Codes::OffOnTypes MultiStateActivation() const override { return multiStateActivation_; }
  void SetMultiStateActivation(Codes::OffOnTypes value) override { multiStateActivation_ = value; }
  Codes::OffOnTypes Multiplex() const override { return multiplex_; }
  void SetMultiplex(Codes::OffOnTypes value) override { multiplex_ = value; }
  double HigherEnergyCid() const override { return higherEnergyCid_; }
  void SetHigherEnergyCid(double value) override { higherEnergyCid_ = value; }
  Codes::OnOffTypes HigherEnergyCidType() const override { return higherEnergyCidType_; }
  void SetHigherEnergyCidType(Codes::OnOffTypes value) override { higherEnergyCidType_ = value; }
  double ElectronTransferDissociation() const override { return electronTransferDissociation_; }
  void SetElectronTransferDissociation(double value) override { electronTransferDissociation_ = value; }
  Codes::OnOffTypes CompensationVoltage() const override { return compensationVoltage_; }
  void SetCompensationVoltage(Codes::OnOffTypes value) override { compensationVoltage_ = value; }
  // Independent of the CompensationVoltage state above, so switching that state does not reset the
  // type.
  Codes::VoltageTypes CompensationVoltageType() const override { return compensationVoltageType_; }
  void SetCompensationVoltageType(Codes::VoltageTypes value) override { compensationVoltageType_ = value; }
  std::int32_t UpperCaseFlags() const override { return upperCaseFlags_; }
  // Replaces the flags word but not the applied word. With applied at 0, setting the flags to 4
  // still leaves UpperF at Any; it reads On once the applied word contains 4 as well.
  void SetUpperCaseFlags(std::int32_t value) override { upperCaseFlags_ = value; }
  std::int32_t LowerCaseFlags() const override { return lowerCaseFlags_; }
  void SetLowerCaseFlags(std::int32_t value) override { lowerCaseFlags_ = value; }
  std::int32_t UpperCaseApplied() const override { return upperCaseApplied_; }
  // Replaces the whole mask of constrained letters. A letter newly covered by it reads On or Off
  // from whatever its flag bit holds, so set the flags first or clear them if they may be stale.
  void SetUpperCaseApplied(std::int32_t value) override { upperCaseApplied_ = value; }
  // Starts at 0 here, whereas the view of a stored event reports a full mask. That difference is
  // what lets a filter leave a letter open.
  std::int32_t LowerCaseApplied() const override { return lowerCaseApplied_; }
  void SetLowerCaseApplied(std::int32_t value) override { lowerCaseApplied_ = value; }

  std::string Name() const override { return name_; }
  void SetName(std::string value) override { name_ = std::move(value); }
  // Readable by everyone but settable only by derived classes, as are IsValid, the mass
  // calibrators, the reactions and the source-fragmentation mass ranges.
  bool IsCustom() const override { return isCustom_; }
  bool IsValid() const override { return isValid_; }
  std::int32_t ScanTypeIndex() const override { return scanTypeIndex_; }
  // Not marked as an override, unlike the public setters around it, so call it on this class and
  // not through the editing interface.
  void SetScanTypeIndex(std::int32_t value) { scanTypeIndex_ = value; }
  // The list getters return references to this object's own lists. They stay valid while the
  // object lives, but references to single elements do not survive the matching setter.
  const std::vector<double>& MassCalibrators() const override { return massCalibrators_; }
  const std::vector<FileIoStructs::MassRangeStruct>& MassRanges() const override { return massRanges_; }
  // Takes the list by value and moves it in, so the caller's list is independent of this one
  // afterwards.
  void SetMassRanges(std::vector<FileIoStructs::MassRangeStruct> value) override { massRanges_ = std::move(value); }
  const std::vector<Reaction>& Reactions() const override { return reactions_; }
  const std::vector<FileIoStructs::MassRangeStruct>& SourceFragmentationMassRanges() const override {
    return sourceFragmentationMassRanges_;
  }
  const std::vector<double>& SourceFragmentations() const override { return sourceFragmentations_; }
  // Changes the list of this object only; the wrapped event keeps its own values.
  void SetSourceFragmentations(std::vector<double> value) override { sourceFragmentations_ = std::move(value); }

  // Formatting and the run header's precision come from the wrapped event.
  std::string ToAutoFilterString(const IMirevoScanEvent& event, std::int32_t massPrecision, std::int32_t ignored,
                                 std::int32_t energyPrecision, const Platform::Culture* culture,
                                 std::string_view listSeparator) const override;
  // Not held as a field: it is asked of the wrapped event on each call, so that event must still
  // be alive.
  std::int32_t GetRunHeaderFilterMassPrecision() const override {
    return readerScanEvent_->GetRunHeaderFilterMassPrecision();
  }

  // Letter states over the flag masks: Any when the letter is not applied, else On or Off.
  // LowerQ spans two bits (one shared with LowerS), as the stored flag sets define it: it
  // reads On when either bit is set and is set or cleared as a pair.
  Data::FilterEnums::TriState LowerE() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 1); }
  void SetLowerE(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 1, value); }
  // The masks follow the list of supported letters and not the alphabet: there is no LowerF, so G
  // comes right after E with mask 2.
  Data::FilterEnums::TriState LowerG() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 2); }
  void SetLowerG(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 2, value); }
  Data::FilterEnums::TriState LowerH() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 4); }
  void SetLowerH(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 4, value); }
  Data::FilterEnums::TriState LowerI() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 8); }
  void SetLowerI(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 8, value); }
  Data::FilterEnums::TriState LowerJ() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 16); }
  void SetLowerJ(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 16, value); }
  Data::FilterEnums::TriState LowerK() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 32); }
  void SetLowerK(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 32, value); }
  Data::FilterEnums::TriState LowerL() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 64); }
  void SetLowerL(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 64, value); }
  Data::FilterEnums::TriState LowerM() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 128); }
  void SetLowerM(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 128, value); }
  Data::FilterEnums::TriState LowerN() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 256); }
  void SetLowerN(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 256, value); }
  // The next power of two, 1024, belongs to no letter accessor here, so a raw flags word can carry
  // that bit without any of them showing it.
  Data::FilterEnums::TriState LowerO() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 512); }
  void SetLowerO(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 512, value); }
  // The mask 18432 is 16384 + 2048. On a fresh object, SetLowerS(On) sets just 2048 in both words,
  // and this already reads On because one bit of the pair is enough.
  Data::FilterEnums::TriState LowerQ() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 18432); }
  // Writes the bit of LowerS too: after SetLowerQ(On) LowerS also reads On, and SetLowerQ(Any)
  // returns both letters to Any. When both are to be set, set LowerQ first and LowerS after it.
  void SetLowerQ(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 18432, value); }
  Data::FilterEnums::TriState LowerS() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 2048); }
  // Changes one of the two bits of LowerQ. After SetLowerQ(On), SetLowerS(Off) leaves flags 16384
  // and applied 18432, so LowerS reads Off while LowerQ still reads On.
  void SetLowerS(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 2048, value); }
  Data::FilterEnums::TriState LowerX() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 4096); }
  void SetLowerX(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 4096, value); }
  // Mask 8192 lies below the upper bit of LowerQ, so Y is not the highest bit in use in the
  // lower-case word.
  Data::FilterEnums::TriState LowerY() const { return GetLetter(lowerCaseFlags_, lowerCaseApplied_, 8192); }
  void SetLowerY(Data::FilterEnums::TriState value) { SetLetter(lowerCaseFlags_, lowerCaseApplied_, 8192, value); }
  // The upper-case letters have their own pair of words, so the masks start again at 1. UpperA and
  // LowerE use the same mask without affecting each other.
  Data::FilterEnums::TriState UpperA() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 1); }
  void SetUpperA(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 1, value); }
  Data::FilterEnums::TriState UpperB() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 2); }
  void SetUpperB(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 2, value); }
  // Mask 4 and not 32: the letters C, D and E have no accessor, so a mask cannot be worked out
  // from a letter's place in the alphabet.
  Data::FilterEnums::TriState UpperF() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 4); }
  void SetUpperF(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 4, value); }
  Data::FilterEnums::TriState UpperG() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 8); }
  void SetUpperG(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 8, value); }
  Data::FilterEnums::TriState UpperH() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 16); }
  void SetUpperH(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 16, value); }
  Data::FilterEnums::TriState UpperI() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 32); }
  void SetUpperI(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 32, value); }
  Data::FilterEnums::TriState UpperJ() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 64); }
  void SetUpperJ(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 64, value); }
  Data::FilterEnums::TriState UpperK() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 128); }
  void SetUpperK(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 128, value); }
  Data::FilterEnums::TriState UpperL() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 256); }
  void SetUpperL(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 256, value); }
  Data::FilterEnums::TriState UpperM() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 512); }
  void SetUpperM(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 512, value); }
  Data::FilterEnums::TriState UpperN() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 1024); }
  void SetUpperN(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 1024, value); }
  Data::FilterEnums::TriState UpperO() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 2048); }
  void SetUpperO(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 2048, value); }
  // A single bit, unlike LowerQ, so setting it leaves the other upper-case letters alone.
  Data::FilterEnums::TriState UpperQ() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 4096); }
  void SetUpperQ(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 4096, value); }
  Data::FilterEnums::TriState UpperR() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 8192); }
  void SetUpperR(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 8192, value); }
  Data::FilterEnums::TriState UpperS() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 16384); }
  void SetUpperS(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 16384, value); }
  Data::FilterEnums::TriState UpperT() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 32768); }
  void SetUpperT(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 32768, value); }
  Data::FilterEnums::TriState UpperU() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 65536); }
  void SetUpperU(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 65536, value); }
  Data::FilterEnums::TriState UpperV() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 131072); }
  void SetUpperV(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 131072, value); }
  Data::FilterEnums::TriState UpperW() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 262144); }
  void SetUpperW(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 262144, value); }
  Data::FilterEnums::TriState UpperX() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 524288); }
  void SetUpperX(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 524288, value); }
  // Bit 20, the highest upper-case mask here. Bits above it can be present in the raw words, but
  // no letter accessor reports them.
  Data::FilterEnums::TriState UpperY() const { return GetLetter(upperCaseFlags_, upperCaseApplied_, 1048576); }
  void SetUpperY(Data::FilterEnums::TriState value) { SetLetter(upperCaseFlags_, upperCaseApplied_, 1048576, value); }

 protected:
  // Stores the address and copies no attribute from the wrapped event; filling the fields is left
  // to the derived class. Do not pass a temporary, because the pointer would dangle as soon as the
  // full expression ends.
  explicit ScanEventDecorator(const IMirevoScanEvent& wrapped) : readerScanEvent_(&wrapped) {}
  // The copy has its own fields and lists but points to the same wrapped event, so that event must
  // outlive both objects.
  ScanEventDecorator(const ScanEventDecorator&) = default;
  // Also takes over the other object's wrapped event, so formatting follows the new source.
  // Protected, so that outside code cannot assign just the base part of a derived object.
  ScanEventDecorator& operator=(const ScanEventDecorator&) = default;

  // These protected setters let a derived class fill in the attributes that the public face offers
  // for reading only.
  void SetIsCustom(bool value) { isCustom_ = value; }
  void SetIsValid(bool value) { isValid_ = value; }
  void SetMassCalibrators(std::vector<double> value) { massCalibrators_ = std::move(value); }
  // Replaces the whole list; single reactions cannot be changed through the const reference that
  // Reactions returns.
  void SetReactions(std::vector<Reaction> value) { reactions_ = std::move(value); }
  void SetSourceFragmentationMassRanges(std::vector<FileIoStructs::MassRangeStruct> value) {
    sourceFragmentationMassRanges_ = std::move(value);
  }

  // With applied 18432 and flags 2048, mask 18432 gives On, while mask 1 gives Any because that
  // letter is not applied. For a mask of several bits, one applied bit is enough to leave Any.
  static Data::FilterEnums::TriState GetLetter(std::int32_t flags, std::int32_t applied, std::int32_t mask) noexcept;
  // A value other than On, Off or Any is an out-of-range error naming "value".
  static void SetLetter(std::int32_t& flags, std::int32_t& applied, std::int32_t mask,
                        Data::FilterEnums::TriState value);

 private:
  // A pointer and not a reference, so that the defaulted assignment can point it at another event.
  // It is set from a reference in the constructor and is not owned.
  const IMirevoScanEvent* readerScanEvent_;
  // The states below start at the value that accepts anything, so a new object constrains nothing
  // until something is set.
  Codes::AccurateMassTypes accurateMassType_ = Codes::AccurateMassTypes::AcceptAnyAccurateMass;
  Codes::ScanDataTypes scanDataType_ = Codes::ScanDataTypes::Any;
  Codes::PolarityTypes polarity_ = Codes::PolarityTypes::Any;
  Codes::MSOrderTypes msOrder_ = Codes::MSOrderTypes::AcceptAnyMSorder;
  Codes::IsDependent dependentDataFlag_ = Codes::IsDependent::Any;
  Codes::OnOffTypes sourceFragmentation_ = Codes::OnOffTypes::Any;
  Codes::ScanTypes scanType_ = Codes::ScanTypes::Any;
  Codes::DetectorType detector_ = Codes::DetectorType::Any;
  Codes::MassAnalyzerTypes massAnalyzerType_ = Codes::MassAnalyzerTypes::Any;
  Codes::VoltageTypes sourceFragmentationType_ = Codes::VoltageTypes::Any;
  Codes::OnOffTypes turboScan_ = Codes::OnOffTypes::Any;
  Codes::IonizationModes ionizationMode_ = Codes::IonizationModes::AcceptAnyIonizationMode;
  // Zero is just a starting number and not a marker for "any"; a plain double has no such value,
  // so that information is carried by the state field beside it.
  double detectorValue_ = 0.0;
  Codes::OnOffTypes corona_ = Codes::OnOffTypes::Any;
  Codes::OffOnTypes wideband_ = Codes::OffOnTypes::Any;
  Codes::SectorScans sectorScan_ = Codes::SectorScans::Any;
  Codes::OnOffTypes ultra_ = Codes::OnOffTypes::Any;
  Codes::OnOffTypes lock_ = Codes::OnOffTypes::Any;
  Codes::OnOffTypes enhanced_ = Codes::OnOffTypes::Any;
  // Has its own name for the accepting value, as the MS order, ionization mode and accurate-mass
  // fields do; the other states use Any.
  Codes::FreeRegions freeRegion_ = Codes::FreeRegions::AnyFreeRegion;
  double multiPhotonDissociation_ = 0.0;
  Codes::OnAnyOffTypes multiPhotonDissociationType_ = Codes::OnAnyOffTypes::Any;
  double electronCaptureDissociation_ = 0.0;
  Codes::OnAnyOffTypes electronCaptureDissociationType_ = Codes::OnAnyOffTypes::Any;
  double pulsedQDissociation_ = 0.0;
  Codes::OnOffTypes pulsedQDissociationType_ = Codes::OnOffTypes::Any;
  Codes::OnOffTypes photoIonization_ = Codes::OnOffTypes::Any;
  Codes::OnOffTypes electronTransferDissociationType_ = Codes::OnOffTypes::Any;
  Codes::OffOnTypes supplementalActivation_ = Codes::OffOnTypes::Any;
  Codes::OffOnTypes spsMultiNotch_ = Codes::OffOnTypes::Any;
  Codes::OffOnTypes paramR_ = Codes::OffOnTypes::Any;
  Codes::OffOnTypes paramV_ = Codes::OffOnTypes::Any;
  Codes::OffOnTypes paramA_ = Codes::OffOnTypes::Any;
  Codes::OffOnTypes paramB_ = Codes::OffOnTypes::Any;
  Codes::OffOnTypes paramF_ = Codes::OffOnTypes::Any;
  Codes::OffOnTypes multiStateActivation_ = Codes::OffOnTypes::Any;
  Codes::OffOnTypes multiplex_ = Codes::OffOnTypes::Any;
  double higherEnergyCid_ = 0.0;
  Codes::OnOffTypes higherEnergyCidType_ = Codes::OnOffTypes::Any;
  double electronTransferDissociation_ = 0.0;
  Codes::OnOffTypes compensationVoltage_ = Codes::OnOffTypes::Any;
  Codes::VoltageTypes compensationVoltageType_ = Codes::VoltageTypes::Any;
  // The flags start at zero, but that alone does not mean Off. As the applied words also start at
  // zero, each letter reads Any.
  std::int32_t upperCaseFlags_ = 0;
  std::int32_t lowerCaseFlags_ = 0;
  std::int32_t upperCaseApplied_ = 0;
  std::int32_t lowerCaseApplied_ = 0;
  bool isCustom_ = false;
  // False until a derived class says otherwise; the wrapped event's answer is not consulted.
  bool isValid_ = false;
  // Starts at -1, so an index that was never set is not mistaken for index 0.
  std::int32_t scanTypeIndex_ = -1;
  std::vector<double> massCalibrators_;
  std::vector<FileIoStructs::MassRangeStruct> massRanges_;
  // A plain string, so an absent name and an empty one look the same here, unlike in ScanEvent,
  // which can tell them apart.
  std::string name_;
  // This and the other lists are held by value, so copying the object copies their content and
  // later edits stay separate.
  std::vector<Reaction> reactions_;
  std::vector<FileIoStructs::MassRangeStruct> sourceFragmentationMassRanges_;
  std::vector<double> sourceFragmentations_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
