/*
 * Builds a filter from a scan event and keeps it editable. Both constructors run
 * ScanEventToFilter, which copies the event's attributes into the decorator, loosens "off" states
 * when the source is a scan, and fills this class's own arrays of masses, energies and voltages.
 * The sizing methods must come before the indexed setters, which refuse an index past the end.
 * CreateReactions turns the mass arrays back into reactions, and the two text methods pass the
 * whole object to ToAutoFilterString with different precision and culture.
 */
#include "scans/events/FilterScanEvent.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "data/events/VoltageListSplit.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace {
// Codes kept beside each voltage: 0 and 2 mark a value set for its own group, 1 an entry that
// exists but has no value set yet.
constexpr std::int32_t kSourceCidCode = 0;
constexpr std::int32_t kAnyCode = 1;
constexpr std::int32_t kCompensationVoltageCode = 2;

// Turns a signed index into a vector subscript or throws. With size 2, indexes 0 and 1 pass while
// -1 and 2 throw; with size 0 every index throws.
std::size_t CheckedIndex(std::int32_t index, std::size_t size) {
  if (index < 0 || static_cast<std::size_t>(index) >= size) {
    throw Data::IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  return static_cast<std::size_t>(index);
}

}  // namespace

FilterScanEvent::FilterScanEvent(const IMirevoScanEvent& event, bool fromScan) : ScanEventDecorator(event) {
  ScanEventToFilter(event, fromScan);
}

// The base reads *event before the pointer moves into keepAlive_, so the pointer must not be null.
// After the move `event` is empty, which is why the body goes through keepAlive_.
FilterScanEvent::FilterScanEvent(std::shared_ptr<const IMirevoScanEvent> event, bool fromScan)
    : ScanEventDecorator(*event), keepAlive_(std::move(event)) {
  ScanEventToFilter(*keepAlive_, fromScan);
}

// Sets decimals and resolution together: 3 gives 0.001, while -1 or 7 is taken as 2 and gives
// 0.01. The range test also keeps the lookup inside its six entries.
void FilterScanEvent::SetFilterMassResolutionByMassPrecision(std::int32_t precision) noexcept {
  if (precision < 0 || precision > 5) precision = 2;
  filterMassPrecision_ = precision;
  filterMassResolution_ = ResolutionLookup[static_cast<std::size_t>(precision)];
}

void FilterScanEvent::ScanEventToFilter(const IMirevoScanEvent& e, bool fromScan) {
  SetFilterMassResolutionByMassPrecision(e.GetRunHeaderFilterMassPrecision());

  auto dependent = e.DependentDataFlag();
  auto wideband = e.Wideband();
  auto supplemental = e.SupplementalActivation();
  auto multiState = e.MultiStateActivation();
  auto accurateMass = e.AccurateMassType();
  auto detector = e.Detector();
  // A feature that was off in a scan must not become a demand that it be off. Wideband Off turns
  // into Any, while On stays On.
  if (fromScan) {
    if (dependent == Codes::IsDependent::No) dependent = Codes::IsDependent::Any;
    if (wideband == Codes::OffOnTypes::Off) wideband = Codes::OffOnTypes::Any;
    if (supplemental == Codes::OffOnTypes::Off) supplemental = Codes::OffOnTypes::Any;
    if (multiState == Codes::OffOnTypes::Off) multiState = Codes::OffOnTypes::Any;
    if (accurateMass == Codes::AccurateMassTypes::Off) accurateMass = Codes::AccurateMassTypes::AcceptAnyAccurateMass;
    if (detector == Codes::DetectorType::IsInValid) detector = Codes::DetectorType::Any;
  }
  SetDependentDataFlag(dependent);
  SetWideband(wideband);
  SetSupplementalActivation(supplemental);
  SetMultiStateActivation(multiState);
  SetAccurateMassType(accurateMass);
  SetDetector(detector);

  // Voltages: the event's one list, split by the shared rule; the filter's own list holds
  // exactly the values it keeps, source fragmentation's first.
  const std::vector<double>& list = e.SourceFragmentations();
  // Off becomes Any here whatever fromScan says, and so does a state whose event has no voltages
  // at all.
  auto sfState = e.SourceFragmentation();
  auto sfType = e.SourceFragmentationType();
  if (sfState == Codes::OnOffTypes::Off || list.empty()) {
    sfState = Codes::OnOffTypes::Any;
    sfType = Codes::VoltageTypes::Any;
  }
  auto cvState = e.CompensationVoltage();
  auto cvType = e.CompensationVoltageType();
  if (cvState == Codes::OnOffTypes::Off || list.empty()) {
    cvState = Codes::OnOffTypes::Any;
    cvType = Codes::VoltageTypes::Any;
  }
  // Must follow the two blocks above, since the split works from the adjusted states and types,
  // not from the event's own.
  const auto split = Data::Business::VoltageListSplit::Of(sfState, sfType, cvState, cvType, list.size());
  // Source fragmentation that the list has no room for stays on, without values.
  if (split.SourceFragmentationDropped) sfType = Codes::VoltageTypes::NoValue;
  sourceCidValues_.clear();
  sourceCidVoltagesValid_.clear();
  compensationVoltages_.clear();
  compensationVoltagesValid_.clear();
  // IndexOf maps the i-th value of a group to its place in the event's list. The code stored with
  // it makes NumSourceCidInfoValues count the value.
  for (std::size_t i = 0; i < split.SourceFragmentation.Count; ++i) {
    sourceCidValues_.push_back(list[split.IndexOf(split.SourceFragmentation, i)]);
    sourceCidVoltagesValid_.push_back(kSourceCidCode);
  }
  for (std::size_t i = 0; i < split.CompensationVoltage.Count; ++i) {
    compensationVoltages_.push_back(list[split.IndexOf(split.CompensationVoltage, i)]);
    compensationVoltagesValid_.push_back(kCompensationVoltageCode);
  }
  // With one source value and two compensation values this holds three, in that order. List
  // entries that neither group took are left out.
  std::vector<double> voltages = sourceCidValues_;
  voltages.insert(voltages.end(), compensationVoltages_.begin(), compensationVoltages_.end());
  ScanEventDecorator::SetSourceFragmentation(sfState);
  ScanEventDecorator::SetSourceFragmentationType(sfType);
  ScanEventDecorator::SetCompensationVoltage(cvState);
  ScanEventDecorator::SetCompensationVoltageType(cvType);

  // Three parallel arrays, one entry per reaction in the event's order; the same index must mean
  // the same precursor in each.
  masses_.clear();
  precursorEnergies_.clear();
  precursorEnergiesValid_.clear();
  for (const Reaction& r : e.Reactions()) {
    masses_.push_back(r.PrecursorMass());
    precursorEnergies_.push_back(r.CollisionEnergy());
    precursorEnergiesValid_.push_back(static_cast<std::int32_t>(r.CollisionEnergyValidEx()));
  }
  SetReactions(e.Reactions());

  SetLowerCaseFlags(e.LowerCaseFlags());
  SetUpperCaseFlags(e.UpperCaseFlags());
  // For a scan the letters act as their own mask, so a letter that is off is not marked as
  // applied. Otherwise the event's own mask is kept.
  SetLowerCaseApplied(fromScan ? e.LowerCaseFlags() : e.LowerCaseApplied());
  SetUpperCaseApplied(fromScan ? e.UpperCaseFlags() : e.UpperCaseApplied());

  // The three helpers differ only in enum type: Off becomes Any for a scan, and other values pass
  // through.
  auto onOff = [fromScan](Codes::OnOffTypes v) {
    return fromScan && v == Codes::OnOffTypes::Off ? Codes::OnOffTypes::Any : v;
  };
  auto offOn = [fromScan](Codes::OffOnTypes v) {
    return fromScan && v == Codes::OffOnTypes::Off ? Codes::OffOnTypes::Any : v;
  };
  auto onAnyOff = [fromScan](Codes::OnAnyOffTypes v) {
    return fromScan && v == Codes::OnAnyOffTypes::Off ? Codes::OnAnyOffTypes::Any : v;
  };
  SetTurboScan(onOff(e.TurboScan()));
  SetLock(onOff(e.Lock()));
  SetUltra(onOff(e.Ultra()));
  SetEnhanced(onOff(e.Enhanced()));
  SetMultiplex(offOn(e.Multiplex()));
  SetParamA(offOn(e.ParamA()));
  SetParamB(offOn(e.ParamB()));
  SetParamF(offOn(e.ParamF()));
  SetSpsMultiNotch(offOn(e.SpsMultiNotch()));
  SetParamR(offOn(e.ParamR()));
  SetParamV(offOn(e.ParamV()));
  SetElectronCaptureDissociationType(onAnyOff(e.ElectronCaptureDissociationType()));
  SetMultiPhotonDissociationType(onAnyOff(e.MultiPhotonDissociationType()));

  // From here on the attributes are copied unchanged, even for a scan.
  SetCorona(e.Corona());
  SetDetectorValue(e.DetectorValue());
  SetMultiPhotonDissociation(e.MultiPhotonDissociation());
  SetElectronCaptureDissociation(e.ElectronCaptureDissociation());
  SetElectronTransferDissociation(e.ElectronTransferDissociation());
  SetElectronTransferDissociationType(e.ElectronTransferDissociationType());
  SetHigherEnergyCid(e.HigherEnergyCid());
  SetHigherEnergyCidType(e.HigherEnergyCidType());
  SetFreeRegion(e.FreeRegion());
  SetIonizationMode(e.IonizationMode());
  SetIsCustom(e.IsCustom());
  SetIsValid(e.IsValid());
  SetMsOrder(e.MsOrder());
  SetMassAnalyzerType(e.MassAnalyzerType());
  SetMassCalibrators(e.MassCalibrators());
  SetMassRanges(e.MassRanges());
  SetName(e.Name());
  SetPhotoIonization(e.PhotoIonization());
  SetPolarity(e.Polarity());
  SetPulsedQDissociation(e.PulsedQDissociation());
  SetPulsedQDissociationType(e.PulsedQDissociationType());
  SetScanDataType(e.ScanDataType());
  SetScanType(e.ScanType());
  SetScanTypeIndex(e.ScanTypeIndex());
  SetSectorScan(e.SectorScan());
  SetSourceFragmentationMassRanges(e.SourceFragmentationMassRanges());
  // Hands the list over by move, so `voltages` must not be read after this.
  SetSourceFragmentations(std::move(voltages));
}

// Resizes the three arrays together to keep them parallel. Going from 1 to 3 keeps the first entry
// and adds two with mass 0, energy 0 and word 1; shrinking drops entries from the end.
void FilterScanEvent::SetNumMasses(std::int32_t count) {
  if (count <= 0) {
    masses_.clear();
    precursorEnergies_.clear();
    precursorEnergiesValid_.clear();
    return;
  }
  const auto n = static_cast<std::size_t>(count);
  masses_.resize(n, 0.0);
  precursorEnergies_.resize(n, 0.0);
  precursorEnergiesValid_.resize(n, 1);
}
// Changes the array only; the reactions held by the decorator stay as they were.
void FilterScanEvent::SetMasses(std::int32_t index, double mass) {
  masses_[CheckedIndex(index, masses_.size())] = mass;
}
void FilterScanEvent::SetPrecursorEnergy(std::int32_t index, double energy) {
  precursorEnergies_[CheckedIndex(index, precursorEnergies_.size())] = energy;
}
void FilterScanEvent::SetPrecursorEnergyIsValidEx(std::int32_t index, std::int32_t word) {
  precursorEnergiesValid_[CheckedIndex(index, precursorEnergiesValid_.size())] = word;
}

// The masses decide how many reactions come out. A missing energy counts as 0.0 and a missing word
// as 1, the same values SetNumMasses fills in.
std::vector<Reaction> FilterScanEvent::CreateReactions() const {
  std::vector<Reaction> reactions;
  reactions.reserve(masses_.size());
  for (std::size_t i = 0; i < masses_.size(); ++i) {
    const double energy = i < precursorEnergies_.size() ? precursorEnergies_[i] : 0.0;
    const std::int32_t word = i < precursorEnergiesValid_.size() ? precursorEnergiesValid_[i] : 1;
    reactions.emplace_back(static_cast<std::uint32_t>(word), false, masses_[i], 1.0, energy, 0.0, 0.0, 0.0);
  }
  return reactions;
}

// A negative count is taken as 0. New entries carry code 1, so after sizing to 3 and setting index
// 0, NumCompensationVoltageValues returns 1 while TotalSourceValues counts all 3.
void FilterScanEvent::NumCompensationVoltageInfoValues(std::int32_t count) {
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  compensationVoltages_.resize(n, 0.0);
  compensationVoltagesValid_.resize(n, kAnyCode);
}
void FilterScanEvent::NumSourceFragmentationInfoValues(std::int32_t count) {
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  sourceCidValues_.resize(n, 0.0);
  sourceCidVoltagesValid_.resize(n, kAnyCode);
}
// The index is checked before either write, so a throw leaves value and code as they were. One
// check serves both arrays because they are resized together.
void FilterScanEvent::CompensationVoltageInfoValue(std::int32_t index, double value) {
  const std::size_t i = CheckedIndex(index, compensationVoltages_.size());
  compensationVoltages_[i] = value;
  compensationVoltagesValid_[i] = kCompensationVoltageCode;
}
void FilterScanEvent::SourceCidInfoValue(std::int32_t index, double value) {
  const std::size_t i = CheckedIndex(index, sourceCidValues_.size());
  sourceCidValues_[i] = value;
  sourceCidVoltagesValid_[i] = kSourceCidCode;
}
std::int32_t FilterScanEvent::NumCompensationVoltageValues() const noexcept {
  return static_cast<std::int32_t>(
      std::count(compensationVoltagesValid_.begin(), compensationVoltagesValid_.end(), kCompensationVoltageCode));
}
// Counts set values, not entries, so it can be less than the size of the array.
std::int32_t FilterScanEvent::NumSourceCidInfoValues() const noexcept {
  return static_cast<std::int32_t>(
      std::count(sourceCidVoltagesValid_.begin(), sourceCidVoltagesValid_.end(), kSourceCidCode));
}

// An empty name counts as blank too, because all_of is true for an empty range; the text is then
// made without a culture.
std::string FilterScanEvent::ToString() const {
  const bool blank = std::all_of(localeName_.begin(), localeName_.end(), [](char c) { return c == ' ' || c == '\t'; });
  if (blank) return ToAutoFilterString(*this, filterMassPrecision_, -1, -1, nullptr, {});
  // Declared out here because `culture` may point into it and is still used after the branches.
  std::optional<Platform::Culture> named;
  const Platform::Culture* culture = nullptr;
  if (localeName_ == "en-US") {
    culture = &Platform::Culture::EnUs();
  } else {
    // A name that yields no culture falls back to the invariant one, so text is still produced.
    named = Platform::Culture::FromName(localeName_);
    culture = named ? &*named : &Platform::Culture::Invariant();
  }
  return ToAutoFilterString(*this, filterMassPrecision_, -1, -1, culture, culture->ListSeparator());
}

// Ignores both the stored precision and LocaleName, and changes neither.
std::string FilterScanEvent::GetFilterString(std::int32_t precision) const {
  return ToAutoFilterString(*this, precision, -1, -1, nullptr, {});
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
