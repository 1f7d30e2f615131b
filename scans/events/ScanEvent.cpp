/*
 * Holds one scan event: a fixed info record, the lists stored after it, and hashes derived from
 * them. Load fills it from file data and FromEvent from another IScanEvent; both finish with
 * CalculateHash, because CompareTo relies on the hashes to skip fields. CompareTo runs
 * ComparePart1 on the record, ComparePart2 with its two shortcuts, then the remaining codes and
 * lists, and the first difference decides. The getters at the end translate the record's codes
 * into public enums. After a change to info_ or the source fragmentation ranges the hashes are
 * stale until CalculateHash runs again.
 */
#include "scans/events/ScanEvent.h"

#include <cmath>

#include "base/Exceptions.h"
#include "container/io/ReaderExtensionMethods.h"
#include "container/support/TypeConverters.h"
#include "container/support/Utilities.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/events/FilterStringFormatter.h"
#include "scans/events/FilterStringTokens.h"
#include "scans/events/MsReactionStruct.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace FE = Data::FilterEnums;
using Facade::Interfaces::IMemoryReader;

namespace {

// The codes are widened before subtracting, so the result lies between -255 and 255 and keeps its
// sign.
std::int32_t Diff(std::uint8_t a, std::uint8_t b) noexcept {
  return static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b);
}
// Takes the difference in 64 bits, since 32-bit values far apart, such as -2147483648 and 1, would
// overflow a 32-bit subtraction.
std::int32_t Sign(std::int64_t d) noexcept { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Bytes one reaction takes in the file, used by Load to check the reaction count. The revision
// steps mirror those in Reaction::Load: revision 65 gives 48 here and reads a 48-byte structure
// there. If the two drifted apart, the check would work with the wrong size.
std::int32_t ReactionStoredSize(std::int32_t fileRevision) noexcept {
  using R = FileIoStructs::MsReactionStruct;
  if (fileRevision >= 66) return R::MarshalledSizes[R::SizeCurrentIndex];
  if (fileRevision == 65) return R::MarshalledSizes[R::Size65Index];
  if (fileRevision >= 31) return R::MarshalledSizes[R::Size31Index];
  return R::MarshalledSizes[R::SizeOldIndex];
}

// Next UTF-16 code unit of a UTF-8 text, for ordinal comparison in UTF-16 order without
// converting the text. `pending` holds the low surrogate of a supplementary character.
bool NextUnit(std::string_view text, std::size_t& i, char16_t& pending, char16_t& unit) noexcept {
  // The low surrogate goes out before the end test, since the index already stands past the whole
  // character. A low surrogate is at least 0xDC00, so zero can mean that none is waiting.
  if (pending != 0) {
    unit = pending;
    pending = 0;
    return true;
  }
  if (i >= text.size()) return false;
  const auto b0 = static_cast<unsigned char>(text[i]);
  // A byte that starts no sequence, or one whose sequence would run past the end, yields U+FFFD
  // and moves on by a single byte, so the scan keeps advancing and never indexes beyond the text.
  char32_t cp = 0xFFFD;
  std::size_t len = 1;
  if (b0 < 0x80) {
    cp = b0;
  } else if ((b0 >> 5) == 6 && i + 1 < text.size()) {
    // Five bits from the lead and six from the next byte: C3 A9 gives 3 << 6 | 0x29, which is
    // 0xE9.
    cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
    len = 2;
  } else if ((b0 >> 4) == 14 && i + 2 < text.size()) {
    cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
         (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    len = 3;
  } else if ((b0 >> 3) == 30 && i + 3 < text.size()) {
    cp = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
         ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
    len = 4;
  }
  i += len;
  if (cp >= 0x10000) {
    // Splits a supplementary character into its surrogates: U+1F600 leaves 0xF600, giving 0xD83D
    // now and 0xDE00 on the next call.
    const char32_t v = cp - 0x10000;
    unit = static_cast<char16_t>(0xD800 + (v >> 10));
    pending = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
  } else {
    unit = static_cast<char16_t>(cp);
  }
  return true;
}

// Walks both texts in step up to the first unequal unit; a text that ends first sorts first. Plain
// byte order would differ for supplementary characters: U+1F600 starts with 0xF0 in UTF-8 and
// would follow U+FF5E, which starts with 0xEF, but its first unit 0xD83D sorts before 0xFF5E.
std::int32_t CompareOrdinalUtf16(std::string_view a, std::string_view b) noexcept {
  std::size_t ia = 0, ib = 0;
  char16_t pa = 0, pb = 0, ua = 0, ub = 0;
  for (;;) {
    const bool ha = NextUnit(a, ia, pa, ua);
    const bool hb = NextUnit(b, ib, pb, ub);
    if (!ha || !hb) return ha ? 1 : (hb ? -1 : 0);
    if (ua != ub) return static_cast<std::int32_t>(ua) - static_cast<std::int32_t>(ub);
  }
}

}  // namespace

// Built on first use and shared from then on. Constructors and CreateEventInfo take a copy, so an
// event cannot alter the defaults through its own record.
const FileIoStructs::ScanEventInfoStruct& ScanEvent::DefaultInfo() {
  static const ScanEventInfoStruct info = ScanEventInfoStruct::DefaultInfo();
  return info;
}

const std::vector<std::string>& ScanEvent::ActivationTypes() { return FilterStringTokens::ActivationTypes(); }

ScanEvent::ScanEvent() : info_(DefaultInfo()) {}

ScanEvent::ScanEvent(const DataModel::ScanEventsRunHeaderInfo& runHeader, std::int32_t uniqueIndex)
    : ScanEvent(runHeader.FilterMassPrecision(), uniqueIndex) {}

// The delegated constructor sets the default record first. One precision goes to two fields:
// massPrecisionDecimals_ serves ToAutoFilterString and headerFilterMassPrecision_ serves ToString.
ScanEvent::ScanEvent(std::int32_t filterMassPrecision, std::int32_t uniqueIndex) : ScanEvent() {
  massPrecisionDecimals_ = headerFilterMassPrecision_ = filterMassPrecision;
  uniqueScanEventIndex_ = uniqueIndex;
}

// Written out because of view_, which has to refer to the new object; copying the member would
// leave it tied to the source event. A field added to the class must be added here too, or copies
// lose its value without any error.
ScanEvent::ScanEvent(const ScanEvent& other)
    : Data::Interfaces::IScanEvent(other),
      Data::Interfaces::IScanEventExtended(other),
      massPrecisionDecimals_(other.massPrecisionDecimals_),
      hash1_(other.hash1_),
      hash2_(other.hash2_),
      hash3_(other.hash3_),
      hash4_(other.hash4_),
      hash4Exact_(other.hash4Exact_),
      hasSourceFragmentationRanges_(other.hasSourceFragmentationRanges_),
      hasDissociationValues_(other.hasDissociationValues_),
      info_(other.info_),
      headerFilterMassPrecision_(other.headerFilterMassPrecision_),
      uniqueScanEventIndex_(other.uniqueScanEventIndex_),
      scanTypeLocation_(other.scanTypeLocation_),
      accurateMassType_(other.accurateMassType_),
      name_(other.name_),
      view_(this) {
  // The hashes and hasSourceFragmentationRanges_ were copied above and fit these lists, so
  // CalculateHash is not needed.
  other.CopyArrays(*this);
}

std::int64_t ScanEvent::Load(const IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision) {
  using namespace FileIoStructs;
  std::int64_t pos = offset;
  // Newest layout first, each branch covering the revisions down to its bound. The structure read
  // also decides how far pos advances, so a wrong choice would misplace the reactions and all that
  // follows them.
  if (fileRevision > 64) {
    info_ = Readers::ReadStructureExt<ScanEventInfoStruct>(reader, pos);
  } else if (fileRevision >= 63) {
    info_ = Readers::ReadPreviousRevisionAndConvertExt<ScanEventInfoStruct, ScanEventInfoStruct63>(reader, pos);
  } else if (fileRevision == 62) {
    info_ = Readers::ReadPreviousRevisionAndConvertExt<ScanEventInfoStruct, ScanEventInfoStruct62>(reader, pos);
  } else if (fileRevision >= 54) {
    info_ = Readers::ReadPreviousRevisionAndConvertExt<ScanEventInfoStruct, ScanEventInfoStruct54>(reader, pos);
  } else if (fileRevision >= 51) {
    info_ = Readers::ReadPreviousRevisionAndConvertExt<ScanEventInfoStruct, ScanEventInfoStruct51>(reader, pos);
  } else if (fileRevision >= 48) {
    info_ = Readers::ReadPreviousRevisionAndConvertExt<ScanEventInfoStruct, ScanEventInfoStruct50>(reader, pos);
  } else if (fileRevision >= 31) {
    info_ = Readers::ReadPreviousRevisionAndConvertExt<ScanEventInfoStruct, ScanEventInfoStruct3>(reader, pos);
  } else if (fileRevision == 30) {
    info_ = Readers::ReadPreviousRevisionAndConvertExt<ScanEventInfoStruct, ScanEventInfoStruct2>(reader, pos);
  } else {
    // Revisions up to 29 store a packed record of 24 bytes, which FromPackedOldRecord turns into
    // the current structure.
    const std::vector<std::uint8_t> packed = Readers::ReadBytesExt(reader, pos, 24);
    info_ = ScanEventInfoStruct::FromPackedOldRecord(packed.data());
  }
  // Drops a location left by an earlier use of the object. FromEvent sets this field from the scan
  // type index instead.
  scanTypeLocation_ = -1;
  // Has to run before the accurate mass type is derived, so that the type comes from the record as
  // adjusted for the revision.
  info_.FixUpDefaults(fileRevision);
  accurateMassType_ = Codes::FromScanEventAccurateMass(
      static_cast<Codes::ScanEventAccurateMassTypes>(info_.AccurateMassType));

  // The vector is resized only for a positive count, so without this a reused event with no
  // reactions would keep its old ones.
  reactions_.clear();
  // A negative count is a damaged event, refused like a count whose reactions run past the data.
  const std::int32_t reactionCount = Readers::ReadArrayCountExt(reader, pos, ReactionStoredSize(fileRevision));
  if (reactionCount > 0) {
    reactions_.resize(static_cast<std::size_t>(reactionCount));
    // Reaction::Load takes pos by value and returns the size it consumed, so the sum leads to the
    // next reaction.
    for (Reaction& reaction : reactions_) pos += reaction.Load(reader, pos, fileRevision);
  }

  // The lists follow in a fixed order, each starting where the one before ended. The mass range
  // read leaves pos alone, which is why count times record size is added by hand after it.
  const std::int32_t rangeCount = Readers::ReadIntExt(reader, pos);
  massRanges_ = reader.ReadSimpleStructureArray<MassRangeStruct>(pos, rangeCount);
  pos += static_cast<std::int64_t>(rangeCount) * static_cast<std::int64_t>(MassRangeStruct::kSize);
  massCalibrators_ = Readers::ReadDoublesExt(reader, pos);
  sourceFragmentations_ = Readers::ReadDoublesExt(reader, pos);
  sfMassRanges_ = Readers::ReadStructArrayExt<MassRangeStruct>(reader, pos);
  // Files up to revision 64 get an empty name, not an unset one; CompareNames tells the two apart.
  name_ = fileRevision > 64 ? Readers::ReadStringExt(reader, pos) : std::string();
  CalculateHash();
  return pos - offset;
}

// Encodes the record as held in memory. After loading an older revision it has been converted and
// adjusted, so these need not be the bytes of the file.
std::vector<std::uint8_t> ScanEvent::GetBytesFromScanEventInfo() const { return FileIoStructs::EncodeRecord(info_); }

// Leads from a view back to its event. Another implementation of the interface gives null, so
// callers have to test the result. The pointer is borrowed and must not be used after the event is
// gone.
const ScanEvent* ScanEvent::FromMirevoView(const IMirevoScanEvent& view) noexcept {
  const auto* v = dynamic_cast<const View*>(&view);
  return v == nullptr ? nullptr : v->Owner();
}

std::shared_ptr<const IMirevoScanEvent> ScanEvent::MirevoView(const std::shared_ptr<const ScanEvent>& event) {
  if (!event) return nullptr;
  // The aliasing constructor shares ownership with the event while pointing at its view_ member,
  // so holding the view keeps the whole event alive.
  return std::shared_ptr<const IMirevoScanEvent>(event, &event->view_);
}

void ScanEvent::CalculateHash() noexcept {
  hash1_ = info_.GetHash1();
  hash2_ = info_.GetHash2();
  hash3_ = info_.GetHash3();
  hash4_ = info_.GetHash4();
  hash4Exact_ = info_.Hash4IsExact();
  // Lets ComparePart2 leave out the range comparison when neither event has such ranges.
  hasSourceFragmentationRanges_ = !sfMassRanges_.empty();
  // True when at least one of the five values is above zero. When it is false on both sides,
  // ComparePart2Hash3Hash4 leaves out all five value comparisons.
  hasDissociationValues_ = info_.MultiPhotonDissociation > 0 || info_.ElectronCaptureDissociation > 0 ||
                           info_.PulsedQDissociation > 0 || info_.ElectronTransferDissociation > 0 ||
                           info_.HigherEnergyCID > 0;
}

// Starts from the defaults, so a field not assigned below keeps its default value. The three
// helpers write different codings, and the getter of a field has to reverse the one used here;
// moving a field to another helper means changing both sides.
FileIoStructs::ScanEventInfoStruct ScanEvent::CreateEventInfo(const Data::Interfaces::IScanEvent& e) {
  ScanEventInfoStruct r = DefaultInfo();
  // Goes through a 32-bit integer and keeps the low eight bits, since the record stores these
  // codes as bytes.
  auto code = [](auto v) { return static_cast<std::uint8_t>(static_cast<std::int32_t>(v)); };
  auto offOn = [](FE::TriState v) { return static_cast<std::uint8_t>(TypeConverters::ToOffOnType(v)); };
  auto onAnyOff = [](FE::TriState v) { return static_cast<std::uint8_t>(TypeConverters::ToOnAnyOffType(v)); };
  r.IsValid = 1;
  r.IsCustom = e.IsCustom() ? 1 : 0;
  r.Corona = code(e.Corona());
  r.Polarity = code(e.Polarity());
  r.ScanDataType = code(e.ScanData());
  // Kept as a signed byte, so an order below zero survives the way back through MSOrder().
  r.MSOrder = static_cast<std::int8_t>(static_cast<std::int32_t>(e.MSOrder()));
  r.SourceFragmentation = code(e.SourceFragmentation());
  r.TurboScan = code(e.TurboScan());
  r.IonizationMode = code(e.IonizationMode());
  r.SourceFragmentationType = code(e.SourceFragmentationType());
  r.MassAnalyzerType = code(e.MassAnalyzer());
  r.SectorScan = code(e.SectorScan());
  r.Lock = code(e.Lock());
  r.FreeRegion = code(e.FieldFreeRegion());
  r.Ultra = code(e.Ultra());
  r.Enhanced = code(e.Enhanced());
  r.PhotoIonization = code(e.PhotoIonization());
  r.PulsedQDissociationType = code(e.PulsedQDissociation());
  r.ElectronTransferDissociationType = code(e.ElectronTransferDissociation());
  r.HigherEnergyCIDType = code(e.HigherEnergyCiD());
  r.CompensationVoltage = code(e.CompensationVoltage());
  r.CompensationVoltageType = code(e.CompensationVoltType());
  r.DetectorValue = e.DetectorValue();
  r.MultiPhotonDissociation = e.MultiplePhotonDissociationValue();
  r.ElectronCaptureDissociation = e.ElectronCaptureDissociationValue();
  r.PulsedQDissociation = e.PulsedQDissociationValue();
  r.ElectronTransferDissociation = e.ElectronTransferDissociationValue();
  r.HigherEnergyCID = e.HigherEnergyCiDValue();
  r.Detector = static_cast<std::uint8_t>(TypeConverters::ToDetectorType(e.Detector()));
  r.MultiPhotonDissociationType = onAnyOff(e.MultiplePhotonDissociation());
  r.ElectronCaptureDissociationType = onAnyOff(e.ElectronCaptureDissociation());
  r.ScanType = static_cast<std::uint8_t>(TypeConverters::ToScanType(e.ScanMode()));
  r.DependentData = offOn(e.Dependent());
  r.Multiplex = offOn(e.Multiplex());
  r.ParamA = offOn(e.ParamA());
  r.ParamB = offOn(e.ParamB());
  r.ParamF = offOn(e.ParamF());
  r.SpsMultiNotch = offOn(e.MultiNotch());
  r.ParamR = offOn(e.ParamR());
  r.ParamV = offOn(e.ParamV());
  r.SupplementalActivation = offOn(e.SupplementalActivation());
  r.MultiStateActivation = offOn(e.MultiStateActivation());
  r.Wideband = offOn(e.Wideband());
  r.AccurateMassType = static_cast<std::int32_t>(TypeConverters::ToAccurateMass(e.AccurateMass()));
  r.ScanTypeIndex = static_cast<std::int32_t>(e.ScanTypeIndex());
  // An event without extensions has no flags to give; both words stay zero and the flag getters
  // then answer Any.
  r.UpperFlags = 0;
  r.LowerFlags = 0;
  if (const auto* extended = e.GetExtensions()) {
    r.UpperFlags = static_cast<std::int32_t>(extended->UpperCaseFlags());
    r.LowerFlags = static_cast<std::uint16_t>(static_cast<std::int32_t>(extended->LowerCaseFlags()));
  }
  return r;
}

// Builds an independent event by asking the source for one element at a time, so any
// implementation will do. The name and the mass precisions are not taken over.
std::shared_ptr<ScanEvent> ScanEvent::FromEvent(const Data::Interfaces::IScanEvent& e) {
  auto event = std::make_shared<ScanEvent>();
  event->info_ = CreateEventInfo(e);
  event->accurateMassType_ = Codes::FromScanEventAccurateMass(
      static_cast<Codes::ScanEventAccurateMassTypes>(event->info_.AccurateMassType));
  for (int i = 0; i < e.MassCalibratorCount(); ++i) event->massCalibrators_.push_back(e.GetMassCalibrator(i));
  for (int i = 0; i < e.MassRangeCount(); ++i) {
    const auto range = e.GetMassRange(i);
    event->massRanges_.push_back({range.Low(), range.High()});
  }
  for (int i = 0; i < e.SourceFragmentationMassRangeCount(); ++i) {
    const auto range = e.GetSourceFragmentationMassRange(i);
    event->sfMassRanges_.push_back({range.Low(), range.High()});
  }
  for (int i = 0; i < e.MassCount(); ++i) {
    const auto reaction = e.GetReaction(i);
    // A null reaction is skipped, so reactions_ may be shorter than MassCount(). The element has
    // the interface type, which selects the constructor that rebuilds the activation word: only
    // bits 0 to 8 and 12 carry over, and CollisionEnergyValidEx() may differ from the source.
    if (reaction) event->reactions_.emplace_back(*reaction);
  }
  for (int i = 0; i < e.SourceFragmentationInfoCount(); ++i) {
    event->sourceFragmentations_.push_back(e.GetSourceFragmentationInfo(i));
  }
  event->scanTypeLocation_ = static_cast<std::int32_t>(e.ScanTypeIndex());
  // Comes last because it reads the finished record and the source fragmentation ranges.
  event->CalculateHash();
  return event;
}

// Copies the five lists and nothing else. The target's record, hashes and
// hasSourceFragmentationRanges_ stay as they were, so the caller has to bring those into line.
void ScanEvent::CopyArrays(ScanEvent& target) const {
  target.massCalibrators_ = massCalibrators_;
  target.massRanges_ = massRanges_;
  target.sfMassRanges_ = sfMassRanges_;
  target.reactions_ = reactions_;
  target.sourceFragmentations_ = sourceFragmentations_;
}

std::shared_ptr<ScanEventEditor> ScanEvent::CreateEditor() const { return std::make_shared<ScanEventEditor>(*this); }

// Formats the event passed in, which need not be this one; this object contributes just its
// massPrecisionDecimals_.
std::string ScanEvent::ToAutoFilterString(const IMirevoScanEvent& event, std::int32_t massPrecision, std::int32_t,
                                          std::int32_t energyPrecision, const Platform::Culture* culture,
                                          std::string_view listSeparator) const {
  return FilterStringFormatter::Format(event, massPrecisionDecimals_, massPrecision, energyPrecision, culture,
                                       listSeparator);
}

std::string ScanEvent::ToString() const {
  // The filter of this scan: off states read as "any", as a scan's filter text shows them.
  FilterScanEvent filter(view_, true);
  filter.SetFilterMassResolutionByMassPrecision(headerFilterMassPrecision_);
  return filter.ToString();
}

// ---- Identity ------------------------------------------------------------------------------

std::int32_t ScanEvent::ComparePart1(const ScanEvent& other) const noexcept {
  if (this == &other) return 0;
  // The hashes tell how much of the record already matches. A different hash 1 calls for the full
  // comparison, an equal one for a shorter comparison, and an equal hash 2 for a shorter one
  // still.
  if (hash1_ != other.hash1_) return info_.ComparePart1(other.info_);
  if (hash2_ != other.hash2_) return info_.ComparePart1Hash1(other.info_);
  return info_.ComparePart1Hash1Hash2(other.info_);
}

std::int32_t ScanEvent::CompareNames(const ScanEvent& other) const noexcept {
  // An unset name sorts before a set one, even an empty one, and two unset names are equal.
  if (!name_.has_value() || !other.name_.has_value()) {
    return name_.has_value() ? 1 : (other.name_.has_value() ? -1 : 0);
  }
  return CompareOrdinalUtf16(*name_, *other.name_);
}

// Shared tail of both field-by-field roads of ComparePart2. For each dissociation the type code is
// compared first; once it matches, testing the code of a also speaks for b. The value counts only
// under code 0, with a tolerance of 0.01.
std::int32_t ScanEvent::ComparePart2Steps7To13(const ScanEvent& other, bool compareNames) const noexcept {
  const auto& a = info_;
  const auto& b = other.info_;
  std::int32_t d = 0;
  if ((d = Diff(a.ElectronCaptureDissociationType, b.ElectronCaptureDissociationType)) != 0) return d;
  if (a.ElectronCaptureDissociationType == 0 &&
      (d = Utilities::CompareDoubles(a.ElectronCaptureDissociation, b.ElectronCaptureDissociation, 0.01)) != 0) {
    return d;
  }
  if ((d = Diff(a.PulsedQDissociationType, b.PulsedQDissociationType)) != 0) return d;
  if (a.PulsedQDissociationType == 0 &&
      (d = Utilities::CompareDoubles(a.PulsedQDissociation, b.PulsedQDissociation, 0.01)) != 0) {
    return d;
  }
  if ((d = Diff(a.ElectronTransferDissociationType, b.ElectronTransferDissociationType)) != 0) return d;
  if (a.ElectronTransferDissociationType == 0 &&
      (d = Utilities::CompareDoubles(a.ElectronTransferDissociation, b.ElectronTransferDissociation, 0.01)) != 0) {
    return d;
  }
  if ((d = Diff(a.HigherEnergyCIDType, b.HigherEnergyCIDType)) != 0) return d;
  if (a.HigherEnergyCIDType == 0 && (d = Utilities::CompareDoubles(a.HigherEnergyCID, b.HigherEnergyCID, 0.01)) != 0) {
    return d;
  }
  if ((d = Diff(a.PhotoIonization, b.PhotoIonization)) != 0) return d;
  if ((d = Sign(static_cast<std::int64_t>(a.ScanTypeIndex) - b.ScanTypeIndex)) != 0) return d;
  return compareNames ? CompareNames(other) : 0;
}

std::int32_t ScanEvent::ComparePart2(const ScanEvent& other, bool compareNames) const noexcept {
  std::int32_t d = 0;
  // With both flags false both lists are empty, and the comparison could only return 0.
  if (hasSourceFragmentationRanges_ || other.hasSourceFragmentationRanges_) {
    if ((d = CompareMassRanges(sfMassRanges_, other.sfMassRanges_)) != 0) return d;
  }
  // An equal hash 3 stands for the codes compared below, from SourceFragmentationType to
  // MultiPhotonDissociationType, and the shorter road does not look at them again. A code added to
  // that list must also enter the hash, or equal hashes would hide its difference.
  if (hash3_ == other.hash3_) return ComparePart2Hash3(other, compareNames);
  const auto& a = info_;
  const auto& b = other.info_;
  if ((d = Diff(a.SourceFragmentationType, b.SourceFragmentationType)) != 0) return d;
  if ((d = Diff(a.CompensationVoltageType, b.CompensationVoltageType)) != 0) return d;
  if ((d = CompareListsOfDoubles(sourceFragmentations_, other.sourceFragmentations_, 0.01)) != 0) return d;
  if ((d = Diff(a.MassAnalyzerType, b.MassAnalyzerType)) != 0) return d;
  if ((d = Diff(a.SectorScan, b.SectorScan)) != 0) return d;
  if ((d = Diff(a.FreeRegion, b.FreeRegion)) != 0) return d;
  if ((d = Diff(a.Ultra, b.Ultra)) != 0) return d;
  if ((d = Diff(a.Enhanced, b.Enhanced)) != 0) return d;
  if ((d = Diff(a.MultiPhotonDissociationType, b.MultiPhotonDissociationType)) != 0) return d;
  if (a.MultiPhotonDissociationType == 0 &&
      (d = Utilities::CompareDoubles(a.MultiPhotonDissociation, b.MultiPhotonDissociation, 0.01)) != 0) {
    return d;
  }
  return ComparePart2Steps7To13(other, compareNames);
}

std::int32_t ScanEvent::ComparePart2Hash3(const ScanEvent& other, bool compareNames) const noexcept {
  std::int32_t d = 0;
  // Hash 3 is computed from the record alone and knows nothing of this list, so the values have to
  // be compared on this road too.
  if ((d = CompareListsOfDoubles(sourceFragmentations_, other.sourceFragmentations_, 0.01)) != 0) return d;
  // The shortcut holds only where the packing of hash 4 is exact on both sides; codes that do
  // not fit it (never written by an instrument) take the field-by-field road.
  if (hash4_ == other.hash4_ && hash4Exact_ && other.hash4Exact_) return ComparePart2Hash3Hash4(other, compareNames);
  // The type codes are taken as equal because hash 3 is, so the code of one side is enough to
  // decide whether the value counts.
  if (info_.MultiPhotonDissociationType == 0 &&
      (d = Utilities::CompareDoubles(info_.MultiPhotonDissociation, other.info_.MultiPhotonDissociation, 0.01)) != 0) {
    return d;
  }
  return ComparePart2Steps7To13(other, compareNames);
}

// Reached when hash 3 and an exact hash 4 agree, so no code is compared again, PhotoIonization and
// ScanTypeIndex included. What remains are the values with a tolerance and the name. A field added
// to ComparePart2Steps7To13 needs a place in hash 4 or a check here.
std::int32_t ScanEvent::ComparePart2Hash3Hash4(const ScanEvent& other, bool compareNames) const noexcept {
  if (hasDissociationValues_ || other.hasDissociationValues_) {
    const auto& a = info_;
    const auto& b = other.info_;
    std::int32_t d = 0;
    // The five values are taken in the same order as on the longer roads, so the same value
    // decides whichever road a pair takes.
    if (a.MultiPhotonDissociationType == 0 &&
        (d = Utilities::CompareDoubles(a.MultiPhotonDissociation, b.MultiPhotonDissociation, 0.01)) != 0) {
      return d;
    }
    if (a.ElectronCaptureDissociationType == 0 &&
        (d = Utilities::CompareDoubles(a.ElectronCaptureDissociation, b.ElectronCaptureDissociation, 0.01)) != 0) {
      return d;
    }
    if (a.PulsedQDissociationType == 0 &&
        (d = Utilities::CompareDoubles(a.PulsedQDissociation, b.PulsedQDissociation, 0.01)) != 0) {
      return d;
    }
    if (a.ElectronTransferDissociationType == 0 &&
        (d = Utilities::CompareDoubles(a.ElectronTransferDissociation, b.ElectronTransferDissociation, 0.01)) != 0) {
      return d;
    }
    if (a.HigherEnergyCIDType == 0 &&
        (d = Utilities::CompareDoubles(a.HigherEnergyCID, b.HigherEnergyCID, 0.01)) != 0) {
      return d;
    }
  }
  return compareNames ? CompareNames(other) : 0;
}

// The sign orders the events and zero means equal; the size says nothing, as it may be a code
// difference or a plain 1 or -1. Tolerances keep equality from being transitive: with precursor
// masses at 0, 0.6e-6 and 1.2e-6 the neighbours match but the outer two do not. This makes it
// unfit as the comparator of a sorted container.
std::int32_t ScanEvent::CompareTo(const ScanEvent& other) const noexcept {
  if (this == &other) return 0;
  std::int32_t d = 0;
  if ((d = ComparePart1(other)) != 0) return d;
  if ((d = ComparePart2(other, true)) != 0) return d;
  // Everything from here on ranks below the name, which ComparePart2 has already compared.
  if ((d = Diff(info_.SourceFragmentation, other.info_.SourceFragmentation)) != 0) return d;
  if ((d = CompareReactions(reactions_, other.reactions_)) != 0) return d;
  if ((d = CompareMassRanges(massRanges_, other.massRanges_)) != 0) return d;
  if ((d = CompareListsOfDoubles(massCalibrators_, other.massCalibrators_, 0.01)) != 0) return d;
  if ((d = Diff(info_.Lock, other.info_.Lock)) != 0) return d;
  if ((d = Diff(info_.TurboScan, other.info_.TurboScan)) != 0) return d;
  // UpperFlags is a 32-bit value and needs the wide subtraction in Sign; LowerFlags holds 16 bits
  // and can be subtracted directly.
  if ((d = Sign(static_cast<std::int64_t>(info_.UpperFlags) - other.info_.UpperFlags)) != 0) return d;
  return static_cast<std::int32_t>(info_.LowerFlags) - static_cast<std::int32_t>(other.info_.LowerFlags);
}

// Length decides before content, so {900} sorts before {100, 200}. Elements are compared only for
// lists of equal length, which keeps b[i] within bounds.
std::int32_t ScanEvent::CompareListsOfDoubles(const std::vector<double>& a, const std::vector<double>& b,
                                              double tolerance) noexcept {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (const std::int32_t d = Utilities::CompareDoubles(a[i], b[i], tolerance); d != 0) return d;
  }
  return 0;
}

std::int32_t ScanEvent::CompareMassRanges(const std::vector<MassRangeStruct>& a,
                                          const std::vector<MassRangeStruct>& b) noexcept {
  // The tolerance for range limits when the caller names none, much tighter than the 0.01 used for
  // calibrators and dissociation values.
  return CompareMassRanges(a, b, 5e-7);
}

std::int32_t ScanEvent::CompareMassRanges(const std::vector<MassRangeStruct>& a, const std::vector<MassRangeStruct>& b,
                                          double tolerance) noexcept {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Within a range the low mass decides before the high one, and the first difference ends the
    // walk.
    if (const std::int32_t d = Utilities::CompareDoubles(a[i].LowMass, b[i].LowMass, tolerance); d != 0) return d;
    if (const std::int32_t d = Utilities::CompareDoubles(a[i].HighMass, b[i].HighMass, tolerance); d != 0) return d;
  }
  return 0;
}

std::int32_t ScanEvent::CompareReactions(const std::vector<Reaction>& a, const std::vector<Reaction>& b) noexcept {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Reactions are paired by position, so the same steps in another order make a different event.
    if (const std::int32_t d = a[i].CompareTo(b[i]); d != 0) return d;
  }
  return 0;
}

// ---- Public views --------------------------------------------------------------------------

const Reaction& ScanEvent::ReactionAt(int index) const {
  // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
  if (index < 0 || static_cast<std::size_t>(index) >= reactions_.size()) {
    throw Data::IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  return reactions_[static_cast<std::size_t>(index)];
}

namespace {
// Bounds check for the list getters, with the same exception as ReactionAt. The reference points
// into the vector and is good only until that list changes.
template <typename T>
const T& At(const std::vector<T>& values, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
    throw Data::IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  return values[static_cast<std::size_t>(index)];
}
// For fields whose byte already uses the TriState numbers, as CreateEventInfo writes them through
// its code helper.
FE::TriState AsTriState(std::uint8_t code) noexcept { return static_cast<FE::TriState>(code); }
// For fields written through the offOn helper. A plain cast would give a wrong state wherever the
// two codings differ.
FE::TriState OffOnToTriState(std::uint8_t code) noexcept {
  return TypeConverters::ToTriState(static_cast<Facade::Constants::ScanFilterEnums::OffOnTypes>(code));
}
}  // namespace

std::shared_ptr<Data::Business::IReaction> ScanEvent::GetReaction(int index) const {
  // Copies the stored Reaction with its whole activation word, so the caller's object is
  // independent of this event.
  return std::make_shared<Reaction>(ReactionAt(index));
}
FE::EnergyType ScanEvent::GetEnergyValid(int index) const {
  // An energy that is not valid is reported as Any; a bad index throws in ReactionAt before that.
  return ReactionAt(index).CollisionEnergyValid() ? FE::EnergyType::Valid : FE::EnergyType::Any;
}
Data::Business::Range ScanEvent::GetMassRange(int index) const {
  const auto& r = At(massRanges_, index);
  return {r.LowMass, r.HighMass};
}
Data::Business::Range ScanEvent::GetSourceFragmentationMassRange(int index) const {
  const auto& r = At(sfMassRanges_, index);
  return {r.LowMass, r.HighMass};
}
double ScanEvent::GetSourceFragmentationInfo(int index) const { return At(sourceFragmentations_, index); }
double ScanEvent::GetMassCalibrator(int index) const { return At(massCalibrators_, index); }

// The record stores this code with the number of the public enum, so a cast is enough; a number
// the enum does not name passes through unchanged.
FE::ScanDataType ScanEvent::ScanData() const { return static_cast<FE::ScanDataType>(info_.ScanDataType); }
FE::PolarityType ScanEvent::Polarity() const { return static_cast<FE::PolarityType>(info_.Polarity); }
FE::MSOrderType ScanEvent::MSOrder() const { return static_cast<FE::MSOrderType>(info_.MSOrder); }
FE::TriState ScanEvent::Dependent() const {
  return TypeConverters::ToTriState(static_cast<Codes::IsDependent>(info_.DependentData));
}
FE::TriState ScanEvent::SourceFragmentation() const { return AsTriState(info_.SourceFragmentation); }
FE::SourceFragmentationValueType ScanEvent::SourceFragmentationType() const {
  return static_cast<FE::SourceFragmentationValueType>(info_.SourceFragmentationType);
}
FE::ScanModeType ScanEvent::ScanMode() const {
  // Scan types are stored in a numbering of their own, written by ToScanType in CreateEventInfo;
  // this is the way back.
  return TypeConverters::ToScanModeType(static_cast<Codes::ScanTypes>(info_.ScanType));
}
FE::TriState ScanEvent::TurboScan() const { return AsTriState(info_.TurboScan); }
FE::IonizationModeType ScanEvent::IonizationMode() const {
  return static_cast<FE::IonizationModeType>(info_.IonizationMode);
}
FE::TriState ScanEvent::Corona() const { return AsTriState(info_.Corona); }
FE::DetectorType ScanEvent::Detector() const {
  return TypeConverters::ToDetectorType(static_cast<Codes::DetectorType>(info_.Detector));
}
FE::TriState ScanEvent::Wideband() const { return OffOnToTriState(info_.Wideband); }
FE::MassAnalyzerType ScanEvent::MassAnalyzer() const {
  return static_cast<FE::MassAnalyzerType>(info_.MassAnalyzerType);
}
FE::SectorScanType ScanEvent::SectorScan() const { return static_cast<FE::SectorScanType>(info_.SectorScan); }
FE::TriState ScanEvent::Lock() const { return AsTriState(info_.Lock); }
FE::FieldFreeRegionType ScanEvent::FieldFreeRegion() const {
  return static_cast<FE::FieldFreeRegionType>(info_.FreeRegion);
}
FE::TriState ScanEvent::Ultra() const { return AsTriState(info_.Ultra); }
FE::TriState ScanEvent::Enhanced() const { return AsTriState(info_.Enhanced); }
FE::TriState ScanEvent::MultiplePhotonDissociation() const {
  // Stored in the on, any, off coding, unlike PulsedQDissociationType and its neighbours, which
  // hold TriState numbers.
  return TypeConverters::ToTriState(static_cast<Codes::OnAnyOffTypes>(info_.MultiPhotonDissociationType));
}
FE::TriState ScanEvent::ElectronCaptureDissociation() const {
  return TypeConverters::ToTriState(static_cast<Codes::OnAnyOffTypes>(info_.ElectronCaptureDissociationType));
}
FE::TriState ScanEvent::PhotoIonization() const { return AsTriState(info_.PhotoIonization); }
FE::TriState ScanEvent::PulsedQDissociation() const { return AsTriState(info_.PulsedQDissociationType); }
FE::TriState ScanEvent::ElectronTransferDissociation() const {
  return AsTriState(info_.ElectronTransferDissociationType);
}
FE::TriState ScanEvent::HigherEnergyCiD() const { return AsTriState(info_.HigherEnergyCIDType); }
FE::TriState ScanEvent::Multiplex() const { return OffOnToTriState(info_.Multiplex); }
FE::TriState ScanEvent::ParamA() const { return OffOnToTriState(info_.ParamA); }
FE::TriState ScanEvent::ParamB() const { return OffOnToTriState(info_.ParamB); }
FE::TriState ScanEvent::ParamF() const { return OffOnToTriState(info_.ParamF); }
FE::TriState ScanEvent::MultiNotch() const { return OffOnToTriState(info_.SpsMultiNotch); }
FE::TriState ScanEvent::ParamR() const { return OffOnToTriState(info_.ParamR); }
FE::TriState ScanEvent::ParamV() const { return OffOnToTriState(info_.ParamV); }
FE::TriState ScanEvent::SupplementalActivation() const { return OffOnToTriState(info_.SupplementalActivation); }
FE::TriState ScanEvent::MultiStateActivation() const { return OffOnToTriState(info_.MultiStateActivation); }
FE::TriState ScanEvent::CompensationVoltage() const { return AsTriState(info_.CompensationVoltage); }
FE::CompensationVoltageType ScanEvent::CompensationVoltType() const {
  return static_cast<FE::CompensationVoltageType>(info_.CompensationVoltageType);
}
// Reads the type that Load and FromEvent derived from the record; a change to
// info_.AccurateMassType alone would not show here.
FE::EventAccurateMass ScanEvent::AccurateMass() const { return TypeConverters::ToEventAccurateMass(accurateMassType_); }

FE::TriState ScanEvent::GetLowerCaseFlag(Data::Interfaces::LowerCaseFilterFlags flag) const {
  // A cleared bit reads as Any and never as Off, since one bit cannot tell the two apart. With 0x5
  // stored, flag 0x4 gives On and flag 0x2 gives Any.
  return (static_cast<std::int32_t>(flag) & info_.LowerFlags) != 0 ? FE::TriState::On : FE::TriState::Any;
}
FE::TriState ScanEvent::GetUpperCaseFlag(Data::Interfaces::UpperCaseFilterFlags flag) const {
  // Reads the 32-bit word in the same manner, so a cleared bit is again Any.
  return (static_cast<std::int32_t>(flag) & info_.UpperFlags) != 0 ? FE::TriState::On : FE::TriState::Any;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
