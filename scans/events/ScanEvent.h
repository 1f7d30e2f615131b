/*
 * Holds one scan event in memory, a fixed record plus lists of varying length, and offers it to
 * callers in two forms. Load or the setters fill the record and lists. The public overrides answer
 * from them, and the nested View reads the same members through a pointer back to its event, so a
 * change shows in both forms at once. The hash fields are kept beside this data and the setters
 * leave them alone, so UpdateHashes has to follow a change before the event is compared.
 * ScanEventEditor works on a separate copy whose reactions can be edited.
 */
#pragma once
// A stored scan event: the fixed record, its reactions, mass ranges, calibrators,
// source-fragmentation values and ranges, and (revision above 64) a name. It answers the
// public scan-event interfaces with the public enumeration values and the internal view
// (MirevoView) with the stored codes unchanged.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "data/events/IScanEvent.h"
#include "data/events/IScanEventExtended.h"
#include "scans/events/IMirevoScanEvent.h"
#include "scans/events/MassRangeStruct.h"
#include "scans/events/Reaction.h"
#include "scans/events/ScanEventInfoStruct.h"
#include "scans/events/ScanEventsRunHeaderInfo.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

// Declared ahead because CreateEditor names it in its return type, while the full class derives
// from ScanEvent and so can only be defined after it.
class ScanEventEditor;

// Copying is open to derived classes only and assignment is removed, because each event contains a
// view that points back at that same event. Outside code therefore passes events by reference or
// pointer, or asks for an editor when it needs a copy to change.
class ScanEvent : public Data::Interfaces::IScanEvent, public Data::Interfaces::IScanEventExtended {
 public:
  using Codes = Facade::Constants::ScanFilterEnums;
  using MassRangeStruct = FileIoStructs::MassRangeStruct;
  using ScanEventInfoStruct = FileIoStructs::ScanEventInfoStruct;

  // The low 16 bits set. The view reports this as its applied mask, which covers each lower-case
  // letter mask of ScanEventDecorator, the widest being 18432.
  static constexpr std::int32_t AllLowerCase = 65535;
  // Bits 0 to 30 set, which is the largest positive 32-bit value; the sign bit stays out. The
  // highest upper-case letter mask of ScanEventDecorator, 1048576 (bit 20), lies well inside it.
  static constexpr std::int32_t AllUpperCase = 2147483647;
  // The record size as a signed number, so that it can be used with the signed offsets and counts
  // of the reading code without mixing signed and unsigned arithmetic.
  static constexpr std::int32_t ScanEventInfoStructSize = static_cast<std::int32_t>(ScanEventInfoStruct::kSize);

  static const ScanEventInfoStruct& DefaultInfo();
  // The activation names of the filter text, indexed by activation type.
  static const std::vector<std::string>& ActivationTypes();

  ScanEvent();
  ScanEvent(const DataModel::ScanEventsRunHeaderInfo& runHeader, std::int32_t uniqueIndex);
  ScanEvent(std::int32_t filterMassPrecision, std::int32_t uniqueIndex);
  ~ScanEvent() override = default;
  // A member-wise assignment would also copy the pointer inside view_, and this event's view would
  // then read the other event, or freed memory once that one is gone.
  ScanEvent& operator=(const ScanEvent&) = delete;

  // Reads the event stored at `offset` in the layout of `fileRevision`; returns the bytes
  // consumed. Every count is checked against the bytes that remain before anything is made.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision);

  const ScanEventInfoStruct& ScanEventInfo() const noexcept { return info_; }
  // Replaces the whole record but not the members kept outside it: the lists, the name, the
  // accurate-mass mode and the hashes stay as they were. Call UpdateHashes once the last change is
  // made.
  void SetScanEventInfo(const ScanEventInfoStruct& value) noexcept { info_ = value; }
  // The record as its 136 packed bytes, paddings zero.
  std::vector<std::uint8_t> GetBytesFromScanEventInfo() const;
  // Stores the byte without checking it against the known codes. The view later casts the same
  // byte to its enumeration, so an unusual value passes through as it is.
  void set_DependentDataAsByte(std::uint8_t value) noexcept { info_.DependentData = value; }
  // Works like the setter above: the byte goes into the record unchecked, and the hashes keep
  // their earlier values until UpdateHashes runs.
  void set_ScanDataTypeAsByte(std::uint8_t value) noexcept { info_.ScanDataType = value; }
  // The lists of an event converted from another layout; UpdateHashes then makes its hashes
  // agree with its record and lists.
  void SetReactions(std::vector<Reaction> value) { reactions_ = std::move(value); }
  // Takes the list by value and moves it in, so a caller that passes a temporary or uses std::move
  // pays for no copy. References obtained earlier from MassRanges see the new content, but
  // references to its elements are no longer valid.
  void SetMassRanges(std::vector<MassRangeStruct> value) { massRanges_ = std::move(value); }
  // Opens the private hash calculation to code that fills an event through the setters. Run it
  // once after the whole batch of changes, since each run works on the event as it stands at that
  // moment.
  void UpdateHashes() noexcept { CalculateHash(); }

  // Stays at -1 until a constructor or the setter supplies an index, so an event without one is
  // not taken for the event at index 0.
  std::int32_t UniqueScanEventIndex() const noexcept { return uniqueScanEventIndex_; }
  void SetUniqueScanEventIndex(std::int32_t value) noexcept { uniqueScanEventIndex_ = value; }
  // Kept beside the record and separate from its ScanTypeIndex field, so setting one does not move
  // the other. It also starts at -1.
  std::int32_t ScanTypeLocation() const noexcept { return scanTypeLocation_; }
  void SetScanTypeLocation(std::int32_t value) noexcept { scanTypeLocation_ = value; }
  std::int32_t HeaderFilterMassPrecision() const noexcept { return headerFilterMassPrecision_; }
  // Returns the same field as HeaderFilterMassPrecision. The view answers its own method of this
  // name from that field too, so the three cannot differ.
  std::int32_t GetRunHeaderFilterMassPrecision() const noexcept { return headerFilterMassPrecision_; }
  // The accurate-mass mode in filter codes (0 off, 1 on, 2 internal, 3 external, 4 any).
  Codes::AccurateMassTypes AccurateMassType() const noexcept { return accurateMassType_; }

  const std::vector<double>& MassCalibrators() const noexcept { return massCalibrators_; }
  // The list getters return references to the event's own storage. They cost no copy, but they
  // live only as long as the event and show later changes to it.
  const std::vector<MassRangeStruct>& MassRanges() const noexcept { return massRanges_; }
  const std::vector<Reaction>& Reactions() const noexcept { return reactions_; }
  const std::vector<MassRangeStruct>& SourceFragmentationMassRanges() const noexcept { return sfMassRanges_; }
  const std::vector<double>& SourceFragmentations() const noexcept { return sourceFragmentations_; }
  // Replaces the values only. The SourceFragmentation and SourceFragmentationType codes in the
  // record are not adjusted to the new count, so a caller that adds or removes values has to keep
  // them in step.
  void SetSourceFragmentations(std::vector<double> value) { sourceFragmentations_ = std::move(value); }
  // Absent for an event that was built rather than read; empty for a stored event without one.
  const std::optional<std::string>& StoredName() const noexcept { return name_; }

  static ScanEventInfoStruct CreateEventInfo(const Data::Interfaces::IScanEvent& e);
  static std::shared_ptr<ScanEvent> FromEvent(const Data::Interfaces::IScanEvent& e);
  // Gives `target` copies (never shared storage) of every list of this event.
  void CopyArrays(ScanEvent& target) const;
  // The editor is a copy of this event, so it may outlive the event and be changed without
  // affecting it.
  std::shared_ptr<ScanEventEditor> CreateEditor() const;

  // The event to be formatted is an argument and need not be this one. That lets
  // ScanEventDecorator pass a filter-form event on to the stored event it wraps and still use the
  // stored event's formatting.
  std::string ToAutoFilterString(const IMirevoScanEvent& event, std::int32_t massPrecision, std::int32_t ignored,
                                 std::int32_t energyPrecision, const Platform::Culture* culture,
                                 std::string_view listSeparator) const;
  template <typename Collection>
  static std::int32_t ListSafeCount(const Collection* collection) {
    // A null pointer counts as an empty collection, so callers can compare or loop over lists that
    // may be missing without a test of their own.
    return collection == nullptr ? 0 : static_cast<std::int32_t>(collection->size());
  }

  // The internal view: the stored codes and lists unchanged. It lives as long as this event.
  const IMirevoScanEvent& MirevoView() const noexcept { return view_; }
  // The writable view can change the event itself: its SetSourceFragmentations replaces the list
  // inside this object, not a copy held by the view.
  IMirevoScanEvent& MirevoView() noexcept { return view_; }
  // The internal view sharing ownership of `event`.
  static std::shared_ptr<const IMirevoScanEvent> MirevoView(const std::shared_ptr<const ScanEvent>& event);
  // The event behind an internal view, or null when `view` is no scan event's view.
  static const ScanEvent* FromMirevoView(const IMirevoScanEvent& view) noexcept;

  // ---- Identity and order ---------------------------------------------------------------
  std::int32_t ComparePart1(const ScanEvent& other) const noexcept;
  std::int32_t ComparePart2(const ScanEvent& other, bool compareNames) const noexcept;
  std::int32_t ComparePart2Hash3(const ScanEvent& other, bool compareNames) const noexcept;
  std::int32_t ComparePart2Hash3Hash4(const ScanEvent& other, bool compareNames) const noexcept;
  // The full order. It changes neither event: de-duplication copies the unique index itself
  // once it has found an equal event.
  std::int32_t CompareTo(const ScanEvent& other) const noexcept;
  // Equality is defined as a zero result of the full order, so sorting and the search for
  // duplicates agree about which events are the same.
  bool Equals(const ScanEvent& other) const noexcept { return CompareTo(other) == 0; }

  static std::int32_t CompareListsOfDoubles(const std::vector<double>& a, const std::vector<double>& b,
                                            double tolerance) noexcept;
  static std::int32_t CompareMassRanges(const std::vector<MassRangeStruct>& a,
                                        const std::vector<MassRangeStruct>& b) noexcept;
  static std::int32_t CompareMassRanges(const std::vector<MassRangeStruct>& a, const std::vector<MassRangeStruct>& b,
                                        double tolerance) noexcept;
  static std::int32_t CompareReactions(const std::vector<Reaction>& a, const std::vector<Reaction>& b) noexcept;

  // ---- IScanEventBase / IScanEvent --------------------------------------------------------
  Data::FilterEnums::ScanDataType ScanData() const override;
  Data::FilterEnums::PolarityType Polarity() const override;
  Data::FilterEnums::MSOrderType MSOrder() const override;
  Data::FilterEnums::TriState Dependent() const override;
  Data::FilterEnums::TriState SourceFragmentation() const override;
  Data::FilterEnums::SourceFragmentationValueType SourceFragmentationType() const override;
  Data::FilterEnums::ScanModeType ScanMode() const override;
  Data::FilterEnums::TriState TurboScan() const override;
  Data::FilterEnums::IonizationModeType IonizationMode() const override;
  Data::FilterEnums::TriState Corona() const override;
  Data::FilterEnums::DetectorType Detector() const override;
  // This number is returned whatever the Detector code says, so look at Detector() before giving
  // it a meaning. The same holds for the dissociation values below and their on/off states.
  double DetectorValue() const override { return info_.DetectorValue; }
  Data::FilterEnums::TriState Wideband() const override;
  Data::FilterEnums::MassAnalyzerType MassAnalyzer() const override;
  Data::FilterEnums::SectorScanType SectorScan() const override;
  Data::FilterEnums::TriState Lock() const override;
  Data::FilterEnums::FieldFreeRegionType FieldFreeRegion() const override;
  Data::FilterEnums::TriState Ultra() const override;
  Data::FilterEnums::TriState Enhanced() const override;
  Data::FilterEnums::TriState MultiplePhotonDissociation() const override;
  double MultiplePhotonDissociationValue() const override { return info_.MultiPhotonDissociation; }
  Data::FilterEnums::TriState ElectronCaptureDissociation() const override;
  double ElectronCaptureDissociationValue() const override { return info_.ElectronCaptureDissociation; }
  Data::FilterEnums::TriState PhotoIonization() const override;
  Data::FilterEnums::TriState PulsedQDissociation() const override;
  double PulsedQDissociationValue() const override { return info_.PulsedQDissociation; }
  Data::FilterEnums::TriState ElectronTransferDissociation() const override;
  double ElectronTransferDissociationValue() const override { return info_.ElectronTransferDissociation; }
  Data::FilterEnums::TriState HigherEnergyCiD() const override;
  double HigherEnergyCiDValue() const override { return info_.HigherEnergyCID; }
  Data::FilterEnums::TriState Multiplex() const override;
  Data::FilterEnums::TriState ParamA() const override;
  Data::FilterEnums::TriState ParamB() const override;
  Data::FilterEnums::TriState ParamF() const override;
  Data::FilterEnums::TriState MultiNotch() const override;
  Data::FilterEnums::TriState ParamR() const override;
  Data::FilterEnums::TriState ParamV() const override;
  // An absent name and a stored empty name both come back as an empty string here. Use StoredName
  // where that difference matters.
  std::string Name() const override { return name_.value_or(std::string()); }
  Data::FilterEnums::TriState SupplementalActivation() const override;
  Data::FilterEnums::TriState MultiStateActivation() const override;
  Data::FilterEnums::TriState CompensationVoltage() const override;
  Data::FilterEnums::CompensationVoltageType CompensationVoltType() const override;
  // The public interface is 64 bits wide while the view returns the same field as 32 bits; a
  // negative index keeps its value when widened.
  std::int64_t ScanTypeIndex() const override { return info_.ScanTypeIndex; }

  // Counts each reaction in the list, including those that report MultipleActivation, so it can be
  // larger than the number of different precursor masses. Valid indexes for the per-reaction
  // getters run from 0 to this count less one.
  int MassCount() const override { return static_cast<int>(reactions_.size()); }
  std::shared_ptr<Data::Business::IReaction> GetReaction(int index) const override;
  // This and the getters that follow go through ReactionAt, which keeps the handling of a bad
  // index in one place. A new per-reaction getter should do the same and not index reactions_
  // directly.
  double GetMass(int index) const override { return ReactionAt(index).PrecursorMass(); }
  double GetEnergy(int index) const override { return ReactionAt(index).CollisionEnergy(); }
  bool GetPrecursorRangeValidity(int index) const override { return ReactionAt(index).PrecursorRangeIsValid(); }
  double GetFirstPrecursorMass(int index) const override { return ReactionAt(index).FirstPrecursorMass(); }
  double GetLastPrecursorMass(int index) const override { return ReactionAt(index).LastPrecursorMass(); }
  double GetIsolationWidth(int index) const override { return ReactionAt(index).IsolationWidth(); }
  double GetIsolationWidthOffset(int index) const override { return ReactionAt(index).IsolationWidthOffset(); }
  Data::FilterEnums::EnergyType GetEnergyValid(int index) const override;
  Data::FilterEnums::ActivationType GetActivation(int index) const override {
    return ReactionAt(index).ActivationType();
  }
  bool GetIsMultipleActivation(int index) const override { return ReactionAt(index).MultipleActivation(); }
  int MassRangeCount() const override { return static_cast<int>(massRanges_.size()); }
  Data::Business::Range GetMassRange(int index) const override;
  int SourceFragmentationInfoCount() const override { return static_cast<int>(sourceFragmentations_.size()); }
  double GetSourceFragmentationInfo(int index) const override;
  // The extended interface is implemented by this same object, so the caller gets a pointer it
  // must not delete and must not use after the event is gone.
  const Data::Interfaces::IScanEventExtended* GetExtensions() const override { return this; }

  std::string ToString() const override;
  Data::FilterEnums::EventAccurateMass AccurateMass() const override;
  // The record stores this as a number and not as a bool; any value other than zero counts as
  // true. IsCustom follows the same rule.
  bool IsValid() const override { return info_.IsValid != 0; }
  bool IsCustom() const override { return info_.IsCustom != 0; }
  int SourceFragmentationMassRangeCount() const override { return static_cast<int>(sfMassRanges_.size()); }
  Data::Business::Range GetSourceFragmentationMassRange(int index) const override;
  int MassCalibratorCount() const override { return static_cast<int>(massCalibrators_.size()); }
  double GetMassCalibrator(int index) const override;

  // ---- IScanEventExtended -----------------------------------------------------------------
  // On when any bit of `flag` is set; a stored event never answers Off.
  Data::FilterEnums::TriState GetLowerCaseFlag(Data::Interfaces::LowerCaseFilterFlags flag) const override;
  Data::FilterEnums::TriState GetUpperCaseFlag(Data::Interfaces::UpperCaseFilterFlags flag) const override;
  // Hands out the whole stored bit set in one go, so several letters can be tested together.
  // GetLowerCaseFlag answers for a single request instead.
  Data::Interfaces::LowerCaseFilterFlags LowerCaseFlags() const override {
    return static_cast<Data::Interfaces::LowerCaseFilterFlags>(info_.LowerFlags);
  }
  Data::Interfaces::UpperCaseFilterFlags UpperCaseFlags() const override {
    return static_cast<Data::Interfaces::UpperCaseFilterFlags>(info_.UpperFlags);
  }

 protected:
  // A complete, independent copy (lists included).
  ScanEvent(const ScanEvent& other);
  // Gives derived classes write access to the list in place. Edits made through it bypass the hash
  // calculation, so UpdateHashes is needed afterwards, and adding elements can invalidate
  // references to existing ones.
  std::vector<Reaction>& MutableReactions() noexcept { return reactions_; }

 private:
  // This declaration has to come before the friend line. Without it, that line would name a View
  // class in the enclosing namespace and not the nested one.
  class View;
  friend class View;

  // Returns a reference into reactions_, so use the result at once and do not keep it across a
  // change to the list.
  const Reaction& ReactionAt(int index) const;
  void CalculateHash() noexcept;
  std::int32_t ComparePart2Steps7To13(const ScanEvent& other, bool compareNames) const noexcept;
  std::int32_t CompareNames(const ScanEvent& other) const noexcept;

  // An adapter that stores no event data, just a pointer to its event. Each call reads the current
  // record or list, which is why it never needs refreshing. Codes are cast from the stored bytes
  // without translation, unlike the public overrides of ScanEvent, which answer in the public
  // enumerations.
  class View final : public IMirevoScanEvent {
   public:
    // Runs while the event is still being constructed, so it may store the pointer but must not
    // read through it.
    explicit View(ScanEvent* owner) noexcept : e_(owner) {}
    // The way back from a view to the event that contains it. It gives no ownership.
    const ScanEvent* Owner() const noexcept { return e_; }
    // This mode comes from a member of the event and not from the record, because it is already
    // held in filter codes.
    Codes::AccurateMassTypes AccurateMassType() const override { return e_->accurateMassType_; }
    Codes::OnOffTypes CompensationVoltage() const override { return On(e_->info_.CompensationVoltage); }
    Codes::VoltageTypes CompensationVoltageType() const override { return Volt(e_->info_.CompensationVoltageType); }
    Codes::OnOffTypes Corona() const override { return On(e_->info_.Corona); }
    Codes::IsDependent DependentDataFlag() const override {
      return static_cast<Codes::IsDependent>(e_->info_.DependentData);
    }
    Codes::DetectorType Detector() const override { return static_cast<Codes::DetectorType>(e_->info_.Detector); }
    double DetectorValue() const override { return e_->info_.DetectorValue; }
    double ElectronCaptureDissociation() const override { return e_->info_.ElectronCaptureDissociation; }
    Codes::OnAnyOffTypes ElectronCaptureDissociationType() const override {
      return OnAny(e_->info_.ElectronCaptureDissociationType);
    }
    double ElectronTransferDissociation() const override { return e_->info_.ElectronTransferDissociation; }
    Codes::OnOffTypes ElectronTransferDissociationType() const override {
      return On(e_->info_.ElectronTransferDissociationType);
    }
    Codes::OnOffTypes Enhanced() const override { return On(e_->info_.Enhanced); }
    Codes::FreeRegions FreeRegion() const override { return static_cast<Codes::FreeRegions>(e_->info_.FreeRegion); }
    double HigherEnergyCid() const override { return e_->info_.HigherEnergyCID; }
    Codes::OnOffTypes HigherEnergyCidType() const override { return On(e_->info_.HigherEnergyCIDType); }
    Codes::IonizationModes IonizationMode() const override {
      return static_cast<Codes::IonizationModes>(e_->info_.IonizationMode);
    }
    bool IsCustom() const override { return e_->info_.IsCustom != 0; }
    bool IsValid() const override { return e_->info_.IsValid != 0; }
    Codes::OnOffTypes Lock() const override { return On(e_->info_.Lock); }
    Codes::MSOrderTypes MsOrder() const override { return static_cast<Codes::MSOrderTypes>(e_->info_.MSOrder); }
    Codes::MassAnalyzerTypes MassAnalyzerType() const override {
      return static_cast<Codes::MassAnalyzerTypes>(e_->info_.MassAnalyzerType);
    }
    // Returns the event's own list, as do the other list getters of the view, so the reference is
    // good for as long as the event lives.
    const std::vector<double>& MassCalibrators() const override { return e_->massCalibrators_; }
    const std::vector<MassRangeStruct>& MassRanges() const override { return e_->massRanges_; }
    double MultiPhotonDissociation() const override { return e_->info_.MultiPhotonDissociation; }
    Codes::OnAnyOffTypes MultiPhotonDissociationType() const override {
      return OnAny(e_->info_.MultiPhotonDissociationType);
    }
    Codes::OffOnTypes MultiStateActivation() const override { return Off(e_->info_.MultiStateActivation); }
    Codes::OffOnTypes Multiplex() const override { return Off(e_->info_.Multiplex); }
    std::string Name() const override { return e_->Name(); }
    Codes::OffOnTypes ParamA() const override { return Off(e_->info_.ParamA); }
    Codes::OffOnTypes ParamB() const override { return Off(e_->info_.ParamB); }
    Codes::OffOnTypes ParamF() const override { return Off(e_->info_.ParamF); }
    Codes::OffOnTypes SpsMultiNotch() const override { return Off(e_->info_.SpsMultiNotch); }
    Codes::OffOnTypes ParamR() const override { return Off(e_->info_.ParamR); }
    Codes::OffOnTypes ParamV() const override { return Off(e_->info_.ParamV); }
    Codes::OnOffTypes PhotoIonization() const override { return On(e_->info_.PhotoIonization); }
    Codes::PolarityTypes Polarity() const override { return static_cast<Codes::PolarityTypes>(e_->info_.Polarity); }
    double PulsedQDissociation() const override { return e_->info_.PulsedQDissociation; }
    Codes::OnOffTypes PulsedQDissociationType() const override { return On(e_->info_.PulsedQDissociationType); }
    const std::vector<Reaction>& Reactions() const override { return e_->reactions_; }
    Codes::ScanDataTypes ScanDataType() const override {
      return static_cast<Codes::ScanDataTypes>(e_->info_.ScanDataType);
    }
    // The stored byte: 255 (not specified) reads as the code 255, never as -1.
    Codes::ScanTypes ScanType() const override { return static_cast<Codes::ScanTypes>(e_->info_.ScanType); }
    std::int32_t ScanTypeIndex() const override { return e_->info_.ScanTypeIndex; }
    Codes::SectorScans SectorScan() const override { return static_cast<Codes::SectorScans>(e_->info_.SectorScan); }
    Codes::OnOffTypes SourceFragmentation() const override { return On(e_->info_.SourceFragmentation); }
    const std::vector<MassRangeStruct>& SourceFragmentationMassRanges() const override { return e_->sfMassRanges_; }
    Codes::VoltageTypes SourceFragmentationType() const override { return Volt(e_->info_.SourceFragmentationType); }
    const std::vector<double>& SourceFragmentations() const override { return e_->sourceFragmentations_; }
    // Writes through to the event, so the public SourceFragmentationInfoCount and
    // GetSourceFragmentationInfo change with it. The hashes are not recalculated.
    void SetSourceFragmentations(std::vector<double> value) override { e_->sourceFragmentations_ = std::move(value); }
    Codes::OffOnTypes SupplementalActivation() const override { return Off(e_->info_.SupplementalActivation); }
    Codes::OnOffTypes TurboScan() const override { return On(e_->info_.TurboScan); }
    Codes::OnOffTypes Ultra() const override { return On(e_->info_.Ultra); }
    Codes::OffOnTypes Wideband() const override { return Off(e_->info_.Wideband); }
    std::int32_t UpperCaseFlags() const override { return e_->info_.UpperFlags; }
    std::int32_t LowerCaseFlags() const override { return e_->info_.LowerFlags; }
    // A stored event has a definite state for each letter, so its applied mask is full. With upper
    // flags 4, for example, the decorator's letter rule gives On for mask 4 and Off for mask 8,
    // and Any cannot occur.
    std::int32_t UpperCaseApplied() const override { return AllUpperCase; }
    std::int32_t LowerCaseApplied() const override { return AllLowerCase; }
    std::string ToAutoFilterString(const IMirevoScanEvent& event, std::int32_t massPrecision, std::int32_t ignored,
                                   std::int32_t energyPrecision, const Platform::Culture* culture,
                                   std::string_view listSeparator) const override {
      return e_->ToAutoFilterString(event, massPrecision, ignored, energyPrecision, culture, listSeparator);
    }
    std::int32_t GetRunHeaderFilterMassPrecision() const override { return e_->headerFilterMassPrecision_; }

   private:
    // The names of these four helpers tell which enumeration the byte becomes, not a state: On(1)
    // is code 1 of OnOffTypes and Off(1) is code 1 of OffOnTypes. Pick the helper that matches the
    // field, because the number itself is not converted.
    static Codes::OnOffTypes On(std::uint8_t v) noexcept { return static_cast<Codes::OnOffTypes>(v); }
    static Codes::OffOnTypes Off(std::uint8_t v) noexcept { return static_cast<Codes::OffOnTypes>(v); }
    static Codes::OnAnyOffTypes OnAny(std::uint8_t v) noexcept { return static_cast<Codes::OnAnyOffTypes>(v); }
    static Codes::VoltageTypes Volt(std::uint8_t v) noexcept { return static_cast<Codes::VoltageTypes>(v); }
    // Not owned. It points to the event of which this view is a member, so the two are destroyed
    // together.
    ScanEvent* e_;
  };

  // Separate from headerFilterMassPrecision_ even though both start at 2. The precision getters
  // above return the other field, so changing this one does not alter their answers.
  std::int32_t massPrecisionDecimals_ = 2;
  // The four hashes are derived data and start at zero. They describe the event as it was at the
  // last calculation, not necessarily as it is now.
  std::uint64_t hash1_ = 0;
  std::uint64_t hash2_ = 0;
  std::uint64_t hash3_ = 0;
  std::uint64_t hash4_ = 0;
  bool hash4Exact_ = true;
  bool hasSourceFragmentationRanges_ = false;
  bool hasDissociationValues_ = false;
  // The fixed-size part of the event, from which most of the single-value getters answer. Data of
  // varying length cannot live in it and is held in the lists below.
  ScanEventInfoStruct info_;
  std::int32_t headerFilterMassPrecision_ = 2;
  std::int32_t uniqueScanEventIndex_ = -1;
  std::int32_t scanTypeLocation_ = -1;
  Codes::AccurateMassTypes accurateMassType_ = Codes::AccurateMassTypes::AcceptAnyAccurateMass;
  std::vector<double> massCalibrators_;
  std::vector<MassRangeStruct> massRanges_;
  // Optional because there are three cases to tell apart: no name at all, a name that is empty,
  // and a name with text.
  std::optional<std::string> name_;
  std::vector<Reaction> reactions_;
  std::vector<MassRangeStruct> sfMassRanges_;
  std::vector<double> sourceFragmentations_;
  // Tied to this object by the initializer, which applies in each constructor that does not list
  // view_ itself. The copy constructor must rely on it too, because copying the other event's view
  // would leave this one pointing at the source.
  View view_{this};
};

// An independent, editable copy of a scan event.
class ScanEventEditor : public ScanEvent {
 public:
  // Uses the protected copy constructor of ScanEvent, so the source is not needed once this
  // returns. It is explicit so that an event is not copied by accident where an editor is
  // expected.
  explicit ScanEventEditor(const ScanEvent& source) : ScanEvent(source) {}
  // Changing these reactions leaves the source event as it was.
  std::vector<Reaction>& EditableReactions() noexcept { return MutableReactions(); }
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
