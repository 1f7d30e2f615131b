/*
 * Holds one stored filter in memory and answers scan-event queries from it. Load reads the fixed
 * record first, then the lists that the file revision provides, and finally derives the reactions
 * from the precursor lists. Most queries then return a list by reference or cast an integer of the
 * record to its enum. The setters replace only data that no reaction is built from, so the
 * reactions stay in step without a rebuild.
 */
#pragma once
// A filter stored in a file as a fixed record and variable lists (the older single-file
// layout writes them). It answers the internal scan-event view, so that it can be formatted
// and compared like an event.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "scans/events/FilterInfoStruct.h"
#include "scans/events/IMirevoScanEvent.h"
#include "scans/events/MassRangeStruct.h"
#include "scans/events/Reaction.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

// References returned by the accessors point into this object. A later Load or a matching setter
// replaces the contents behind them, so copy a list that must outlive such a call.
class Filter final : public IMirevoScanEvent {
 public:
  using FilterInfoStruct = FileIoStructs::FilterInfoStruct;
  using MassRangeStruct = FileIoStructs::MassRangeStruct;
  // Masses of a stored filter are written with four decimals unless a precision is given.
  static constexpr std::int32_t DefaultMassDecimals = 4;

  // Until Load runs, the lists and reactions are empty and the four case words are zero.
  Filter() = default;

  // Reads the filter stored at `offset` in the layout of `fileRevision`; returns the bytes
  // consumed. Every count is checked against the bytes that remain before anything is made.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision);

  // The record as it stands after Load has applied FixUpDefaults for the file revision, so it can
  // differ from the stored bytes.
  const FilterInfoStruct& FilterInfo() const noexcept { return info_; }
  // Index i here matches index i in the energies, their valid words and the reactions.
  const std::vector<double>& Masses() const noexcept { return masses_; }
  // After Load this is at least as long as Masses. Three masses with one stored energy of 35 give
  // 35, 0, 0.
  const std::vector<double>& PrecursorEnergies() const noexcept { return precursorEnergies_; }
  // Stored form, with bit 0 opposite to the word a Reaction receives: 1 here becomes 0 there, and
  // 0 becomes 1. Entries added by Load are 1.
  const std::vector<std::uint32_t>& PrecursorEnergiesValid() const noexcept { return precursorEnergiesValid_; }
  // Filled by Load from revision 31 on, and empty for earlier ones.
  const std::vector<std::int32_t>& SourceFragmentationInfoValid() const noexcept {
    return sourceFragmentationInfoValid_;
  }
  // The new list is taken as given, with no check of its length against the source fragmentations.
  void SetSourceFragmentationInfoValid(std::vector<std::int32_t> value) {
    sourceFragmentationInfoValid_ = std::move(value);
  }
  // Present from revision 65 on. The list may be shorter than Masses; a reaction without a range
  // here gets 0.0 for both bounds.
  const std::vector<MassRangeStruct>& PrecursorMassRanges() const noexcept { return precursorMassRanges_; }
  // Any nonzero word marks the range as valid, and a mass with no word counts as not valid.
  const std::vector<std::uint32_t>& PrecursorMassRangesValid() const noexcept { return precursorMassRangesValid_; }
  std::int32_t MetaFilters() const noexcept { return info_.MetaFilters; }

  // Needed for a name on filters up to revision 64, which store none. Another Load discards the
  // value set here.
  void SetName(std::string value) { name_ = std::move(value); }
  void SetMassRanges(std::vector<MassRangeStruct> value) { massRanges_ = std::move(value); }
  void SetSourceFragmentationMassRanges(std::vector<MassRangeStruct> value) { sfMassRanges_ = std::move(value); }
  // The four case words are not part of what Load reads, and it does not reset them, so values set
  // here survive another Load.
  void SetUpperCaseFlags(std::int32_t value) noexcept { upperCaseFlags_ = value; }
  void SetLowerCaseFlags(std::int32_t value) noexcept { lowerCaseFlags_ = value; }
  void SetUpperCaseApplied(std::int32_t value) noexcept { upperCaseApplied_ = value; }
  void SetLowerCaseApplied(std::int32_t value) noexcept { lowerCaseApplied_ = value; }

  // ---- IMirevoScanEvent -------------------------------------------------------------------
  Codes::AccurateMassTypes AccurateMassType() const override {
    return Code<Codes::AccurateMassTypes>(info_.AccurateMass);
  }
  Codes::OnOffTypes CompensationVoltage() const override { return Code<Codes::OnOffTypes>(info_.CompensationVoltage); }
  Codes::VoltageTypes CompensationVoltageType() const override {
    return Code<Codes::VoltageTypes>(info_.CompensationVoltageType);
  }
  Codes::OnOffTypes Corona() const override { return Code<Codes::OnOffTypes>(info_.Corona); }
  Codes::IsDependent DependentDataFlag() const override { return Code<Codes::IsDependent>(info_.Dependent); }
  Codes::DetectorType Detector() const override { return Code<Codes::DetectorType>(info_.DetectorState); }
  // Returned whatever the detector state says, so check Detector() before relying on the number.
  // The dissociation values below pair with their type queries in the same way.
  double DetectorValue() const override { return info_.DetectorValue; }
  double ElectronCaptureDissociation() const override { return info_.ElectronCaptureDissociationValue; }
  Codes::OnAnyOffTypes ElectronCaptureDissociationType() const override {
    return Code<Codes::OnAnyOffTypes>(info_.ElectronCaptureDissociationState);
  }
  double ElectronTransferDissociation() const override { return info_.ElectronTransferDissociationValue; }
  Codes::OnOffTypes ElectronTransferDissociationType() const override {
    return Code<Codes::OnOffTypes>(info_.ElectronTransferDissociationState);
  }
  Codes::OnOffTypes Enhanced() const override { return Code<Codes::OnOffTypes>(info_.Enhanced); }
  Codes::FreeRegions FreeRegion() const override { return Code<Codes::FreeRegions>(info_.FreeRegion); }
  double HigherEnergyCid() const override { return info_.HigherenergyCiDValue; }
  Codes::OnOffTypes HigherEnergyCidType() const override { return Code<Codes::OnOffTypes>(info_.HigherenergyCiDState); }
  Codes::IonizationModes IonizationMode() const override { return Code<Codes::IonizationModes>(info_.IonizationMode); }
  bool IsCustom() const override { return false; }
  // Constant, so it says nothing about whether Load has run.
  bool IsValid() const override { return true; }
  Codes::OnOffTypes Lock() const override { return Code<Codes::OnOffTypes>(info_.Lock); }
  Codes::MSOrderTypes MsOrder() const override { return Code<Codes::MSOrderTypes>(info_.MSOrder); }
  Codes::MassAnalyzerTypes MassAnalyzerType() const override {
    return Code<Codes::MassAnalyzerTypes>(info_.MassAnalyzer);
  }
  // The interface wants a reference, so an empty member stands behind it; a local vector would
  // leave the caller with a dangling one.
  const std::vector<double>& MassCalibrators() const override { return noCalibrators_; }
  const std::vector<MassRangeStruct>& MassRanges() const override { return massRanges_; }
  double MultiPhotonDissociation() const override { return info_.MultiPhotonDissociationValue; }
  Codes::OnAnyOffTypes MultiPhotonDissociationType() const override {
    return Code<Codes::OnAnyOffTypes>(info_.MultiPhotonDissociationState);
  }
  Codes::OffOnTypes MultiStateActivation() const override {
    return Code<Codes::OffOnTypes>(info_.MultiStateActivation);
  }
  Codes::OffOnTypes Multiplex() const override { return Code<Codes::OffOnTypes>(info_.Multiplex); }
  std::string Name() const override { return name_; }
  Codes::OffOnTypes ParamA() const override { return Code<Codes::OffOnTypes>(info_.ParamA); }
  Codes::OffOnTypes ParamB() const override { return Code<Codes::OffOnTypes>(info_.ParamB); }
  Codes::OffOnTypes ParamF() const override { return Code<Codes::OffOnTypes>(info_.ParamF); }
  Codes::OffOnTypes SpsMultiNotch() const override { return Code<Codes::OffOnTypes>(info_.SpsMultiNotch); }
  Codes::OffOnTypes ParamR() const override { return Code<Codes::OffOnTypes>(info_.ParamR); }
  Codes::OffOnTypes ParamV() const override { return Code<Codes::OffOnTypes>(info_.ParamV); }
  Codes::OnOffTypes PhotoIonization() const override { return Code<Codes::OnOffTypes>(info_.PhotoIonization); }
  Codes::PolarityTypes Polarity() const override { return Code<Codes::PolarityTypes>(info_.Polarity); }
  double PulsedQDissociation() const override { return info_.PulsedQDissociationValue; }
  Codes::OnOffTypes PulsedQDissociationType() const override {
    return Code<Codes::OnOffTypes>(info_.PulsedQDissociationState);
  }
  // One reaction per precursor mass (see Load).
  const std::vector<Reaction>& Reactions() const override { return reactions_; }
  Codes::ScanDataTypes ScanDataType() const override { return Code<Codes::ScanDataTypes>(info_.ScanData); }
  Codes::ScanTypes ScanType() const override { return Code<Codes::ScanTypes>(info_.ScanType); }
  // A stored filter belongs to no scan-event table entry, whatever its record holds.
  std::int32_t ScanTypeIndex() const override { return -1; }
  Codes::SectorScans SectorScan() const override { return Code<Codes::SectorScans>(info_.SectorScan); }
  Codes::OnOffTypes SourceFragmentation() const override { return Code<Codes::OnOffTypes>(info_.SourceCID); }
  const std::vector<MassRangeStruct>& SourceFragmentationMassRanges() const override { return sfMassRanges_; }
  Codes::VoltageTypes SourceFragmentationType() const override {
    return Code<Codes::VoltageTypes>(info_.SourceCIDType);
  }
  // Empty after loading revision 24 or earlier, which stores neither these values nor their mass
  // ranges.
  const std::vector<double>& SourceFragmentations() const override { return sourceFragmentations_; }
  void SetSourceFragmentations(std::vector<double> value) override { sourceFragmentations_ = std::move(value); }
  Codes::OffOnTypes SupplementalActivation() const override {
    return Code<Codes::OffOnTypes>(info_.SupplementalActivation);
  }
  Codes::OnOffTypes TurboScan() const override { return Code<Codes::OnOffTypes>(info_.TurboScan); }
  Codes::OnOffTypes Ultra() const override { return Code<Codes::OnOffTypes>(info_.Ultra); }
  Codes::OffOnTypes Wideband() const override { return Code<Codes::OffOnTypes>(info_.Wideband); }
  std::int32_t UpperCaseFlags() const override { return upperCaseFlags_; }
  std::int32_t LowerCaseFlags() const override { return lowerCaseFlags_; }
  std::int32_t UpperCaseApplied() const override { return upperCaseApplied_; }
  std::int32_t LowerCaseApplied() const override { return lowerCaseApplied_; }
  // Formats the event passed in, not this filter; to format the filter itself, pass it as the
  // event. Default arguments follow the static type of the call, so a call through the interface
  // uses the defaults declared there, not these.
  std::string ToAutoFilterString(const IMirevoScanEvent& event, std::int32_t massPrecision = -1,
                                 std::int32_t ignored = -1, std::int32_t energyPrecision = -1,
                                 const Platform::Culture* culture = nullptr,
                                 std::string_view listSeparator = {}) const override;
  // Fixed at 6 and separate from DefaultMassDecimals, which is what ToAutoFilterString hands to
  // the formatter.
  std::int32_t GetRunHeaderFilterMassPrecision() const override { return 6; }

 private:
  // The cast does no range check: a stored number without a matching enumerator passes through
  // unchanged, so a switch over the result needs a default branch.
  template <typename E>
  static E Code(std::int32_t value) noexcept {
    return static_cast<E>(value);
  }
  // Requires both energy lists to be at least as long as masses_, since it indexes them unchecked.
  // Load therefore pads them before this call; the range lists are bounds-checked instead.
  void CreateReactions();

  FilterInfoStruct info_;
  std::vector<double> masses_;
  std::vector<MassRangeStruct> massRanges_;
  std::vector<double> sourceFragmentations_;
  std::vector<MassRangeStruct> sfMassRanges_;
  std::vector<double> precursorEnergies_;
  std::vector<std::uint32_t> precursorEnergiesValid_;
  std::vector<std::int32_t> sourceFragmentationInfoValid_;
  std::string name_;
  std::vector<MassRangeStruct> precursorMassRanges_;
  std::vector<std::uint32_t> precursorMassRangesValid_;
  std::int32_t upperCaseFlags_ = 0;
  std::int32_t lowerCaseFlags_ = 0;
  std::int32_t upperCaseApplied_ = 0;
  std::int32_t lowerCaseApplied_ = 0;
  // Derived data, rebuilt from scratch by each Load. A new setter for masses, energies or
  // precursor ranges would have to call CreateReactions as well.
  std::vector<Reaction> reactions_;
  // Stays empty for the life of the object; it exists only to be returned by MassCalibrators.
  std::vector<double> noCalibrators_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
