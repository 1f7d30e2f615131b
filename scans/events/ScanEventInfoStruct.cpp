/*
 * Converts scan event records between a fixed byte layout and ScanEventInfoStruct, fills in fields
 * that older file revisions lack, and orders and hashes the result. Current records enter through
 * Decode and the oldest layout through FromPackedOldRecord; FixUpDefaults has to run after either
 * one, because it overwrites fields they have set. The comparison methods share one ordering
 * routine, and two of them skip fields that GetHash1 and GetHash2 already cover. Those shortcuts
 * hold only if the caller has found the matching hashes equal, so the hash field lists and the
 * comparison steps must change together.
 */
#include "scans/events/ScanEventInfoStruct.h"


namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

namespace {
// To the comparisons and hashes this is an ordinary value, not a wildcard: a field holding 2
// equals only another 2.
constexpr std::uint8_t kAny = 2;

// Widening before subtracting keeps the sign, so the result lies between -255 and 255 and cannot
// wrap: 1 against 2 gives -1, not 255.
std::int32_t Diff(std::uint8_t a, std::uint8_t b) noexcept {
  return static_cast<std::int32_t>(a) - static_cast<std::int32_t>(b);
}

// Steps of the record order: 1-8 (hash 1), 9-12, 13 (detector value), 14-17 (hash 2), 18-21.
std::int32_t CompareFrom(const ScanEventInfoStruct& a, const ScanEventInfoStruct& b, int firstStep,
                         bool skipHash2Fields) noexcept {
  // The first non-zero difference decides. Only its sign has meaning, as Diff can return values
  // other than -1 and 1. Steps left out by firstStep or skipHash2Fields are taken as equal without
  // a check.
  std::int32_t d = 0;
  if (firstStep <= 1) {
    if ((d = Diff(a.ScanDataType, b.ScanDataType)) != 0) return d;
    // Subtracted directly because MSOrder is a signed byte in the record; passing it through Diff
    // would turn -1 into 255 and sort it last.
    if ((d = static_cast<std::int32_t>(a.MSOrder) - static_cast<std::int32_t>(b.MSOrder)) != 0) return d;
    if ((d = Diff(a.Polarity, b.Polarity)) != 0) return d;
    if ((d = Diff(a.DependentData, b.DependentData)) != 0) return d;
    if ((d = Diff(a.Multiplex, b.Multiplex)) != 0) return d;
    if ((d = Diff(a.ParamA, b.ParamA)) != 0) return d;
    if ((d = Diff(a.ParamB, b.ParamB)) != 0) return d;
    if ((d = Diff(a.ParamF, b.ParamF)) != 0) return d;
  }
  if (firstStep <= 9) {
    if ((d = Diff(a.SpsMultiNotch, b.SpsMultiNotch)) != 0) return d;
    if ((d = Diff(a.ParamR, b.ParamR)) != 0) return d;
    if ((d = Diff(a.ParamV, b.ParamV)) != 0) return d;
    if ((d = Diff(a.Detector, b.Detector)) != 0) return d;
  }
  // The detector value counts only when both Detector fields are 0. By this step they are known to
  // match, either from step 12 or from equal second hashes. A record from DefaultInfo has Detector
  // 1, so its value is ignored.
  if (a.Detector == 0 && b.Detector == 0) {
    // Values within about 0.001 of each other tie and fall through to the later steps: 500.0005
    // ties with 500.0, while 500.002 sorts after it.
    if (a.DetectorValue > b.DetectorValue + 0.001) return 1;
    if (a.DetectorValue < b.DetectorValue - 0.001) return -1;
  }
  // A separate switch is needed because the fields of the second hash lie on both sides of the
  // detector value, at steps 9-12 and 14-17. That value is in neither hash, so it must still be
  // compared between them.
  if (!skipHash2Fields) {
    if ((d = Diff(a.CompensationVoltage, b.CompensationVoltage)) != 0) return d;
    if ((d = Diff(a.ScanType, b.ScanType)) != 0) return d;
    if ((d = Diff(a.Wideband, b.Wideband)) != 0) return d;
    if ((d = Diff(a.SupplementalActivation, b.SupplementalActivation)) != 0) return d;
  }
  if ((d = Diff(a.MultiStateActivation, b.MultiStateActivation)) != 0) return d;
  // Compared rather than subtracted, since the difference of two 32-bit values can overflow.
  if (a.AccurateMassType != b.AccurateMassType) return a.AccurateMassType < b.AccurateMassType ? -1 : 1;
  if ((d = Diff(a.IonizationMode, b.IonizationMode)) != 0) return d;
  return Diff(a.Corona, b.Corona);
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
std::uint64_t Pack(std::uint32_t hi, std::uint32_t lo) noexcept {
  return (static_cast<std::uint64_t>(hi) << 32) | lo;
}
// The first argument lands in the top byte. Each byte becomes unsigned 32-bit before shifting;
// otherwise it would promote to int, and a value of 128 or more would reach the sign bit at shift
// 24.
std::uint32_t Bytes4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) noexcept {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
         (static_cast<std::uint32_t>(c) << 8) | d;
}
}  // namespace

// The pointer carries no length, so the caller must supply kSize bytes. Offsets are spelled out
// because the layout has alignment gaps: 4-byte values sit on multiples of 4 and doubles on
// multiples of 8, leaving bytes such as 25 and 33-35 unread. Values are taken as stored, with no
// range check and no revision handling.
ScanEventInfoStruct ScanEventInfoStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  ScanEventInfoStruct r;
  r.IsValid = in.Get<std::uint8_t>(0);
  r.IsCustom = in.Get<std::uint8_t>(1);
  r.Corona = in.Get<std::uint8_t>(2);
  r.Detector = in.Get<std::uint8_t>(3);
  r.Polarity = in.Get<std::uint8_t>(4);
  r.ScanDataType = in.Get<std::uint8_t>(5);
  r.MSOrder = in.Get<std::int8_t>(6);
  r.ScanType = in.Get<std::uint8_t>(7);
  r.SourceFragmentation = in.Get<std::uint8_t>(8);
  r.TurboScan = in.Get<std::uint8_t>(9);
  r.DependentData = in.Get<std::uint8_t>(10);
  r.IonizationMode = in.Get<std::uint8_t>(11);
  r.UpperFlags = in.Get<std::int32_t>(12);
  r.DetectorValue = in.Get<double>(16);
  r.SourceFragmentationType = in.Get<std::uint8_t>(24);
  r.LowerFlags = in.Get<std::uint16_t>(26);
  r.ScanTypeIndex = in.Get<std::int32_t>(28);
  r.Wideband = in.Get<std::uint8_t>(32);
  r.AccurateMassType = in.Get<std::int32_t>(36);
  r.MassAnalyzerType = in.Get<std::uint8_t>(40);
  r.SectorScan = in.Get<std::uint8_t>(41);
  r.Lock = in.Get<std::uint8_t>(42);
  r.FreeRegion = in.Get<std::uint8_t>(43);
  r.Ultra = in.Get<std::uint8_t>(44);
  r.Enhanced = in.Get<std::uint8_t>(45);
  r.MultiPhotonDissociationType = in.Get<std::uint8_t>(46);
  r.MultiPhotonDissociation = in.Get<double>(48);
  r.ElectronCaptureDissociationType = in.Get<std::uint8_t>(56);
  r.ElectronCaptureDissociation = in.Get<double>(64);
  r.PhotoIonization = in.Get<std::uint8_t>(72);
  r.PulsedQDissociationType = in.Get<std::uint8_t>(73);
  r.PulsedQDissociation = in.Get<double>(80);
  r.ElectronTransferDissociationType = in.Get<std::uint8_t>(88);
  r.ElectronTransferDissociation = in.Get<double>(96);
  r.HigherEnergyCIDType = in.Get<std::uint8_t>(104);
  r.HigherEnergyCID = in.Get<double>(112);
  r.SupplementalActivation = in.Get<std::uint8_t>(120);
  r.MultiStateActivation = in.Get<std::uint8_t>(121);
  r.CompensationVoltage = in.Get<std::uint8_t>(122);
  r.CompensationVoltageType = in.Get<std::uint8_t>(123);
  r.Multiplex = in.Get<std::uint8_t>(124);
  r.ParamA = in.Get<std::uint8_t>(125);
  r.ParamB = in.Get<std::uint8_t>(126);
  r.ParamF = in.Get<std::uint8_t>(127);
  r.SpsMultiNotch = in.Get<std::uint8_t>(128);
  r.ParamR = in.Get<std::uint8_t>(129);
  r.ParamV = in.Get<std::uint8_t>(130);
  return r;
}

// Mirrors Decode offset for offset and width for width; a change to one needs the same change in
// the other, or records no longer survive a round trip. The gaps between fields get no value from
// here.
void ScanEventInfoStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::uint8_t>(0, IsValid);
  o.Put<std::uint8_t>(1, IsCustom);
  o.Put<std::uint8_t>(2, Corona);
  o.Put<std::uint8_t>(3, Detector);
  o.Put<std::uint8_t>(4, Polarity);
  o.Put<std::uint8_t>(5, ScanDataType);
  o.Put<std::int8_t>(6, MSOrder);
  o.Put<std::uint8_t>(7, ScanType);
  o.Put<std::uint8_t>(8, SourceFragmentation);
  o.Put<std::uint8_t>(9, TurboScan);
  o.Put<std::uint8_t>(10, DependentData);
  o.Put<std::uint8_t>(11, IonizationMode);
  o.Put<std::int32_t>(12, UpperFlags);
  o.Put<double>(16, DetectorValue);
  o.Put<std::uint8_t>(24, SourceFragmentationType);
  o.Put<std::uint16_t>(26, LowerFlags);
  o.Put<std::int32_t>(28, ScanTypeIndex);
  o.Put<std::uint8_t>(32, Wideband);
  o.Put<std::int32_t>(36, AccurateMassType);
  o.Put<std::uint8_t>(40, MassAnalyzerType);
  o.Put<std::uint8_t>(41, SectorScan);
  o.Put<std::uint8_t>(42, Lock);
  o.Put<std::uint8_t>(43, FreeRegion);
  o.Put<std::uint8_t>(44, Ultra);
  o.Put<std::uint8_t>(45, Enhanced);
  o.Put<std::uint8_t>(46, MultiPhotonDissociationType);
  o.Put<double>(48, MultiPhotonDissociation);
  o.Put<std::uint8_t>(56, ElectronCaptureDissociationType);
  o.Put<double>(64, ElectronCaptureDissociation);
  o.Put<std::uint8_t>(72, PhotoIonization);
  o.Put<std::uint8_t>(73, PulsedQDissociationType);
  o.Put<double>(80, PulsedQDissociation);
  o.Put<std::uint8_t>(88, ElectronTransferDissociationType);
  o.Put<double>(96, ElectronTransferDissociation);
  o.Put<std::uint8_t>(104, HigherEnergyCIDType);
  o.Put<double>(112, HigherEnergyCID);
  o.Put<std::uint8_t>(120, SupplementalActivation);
  o.Put<std::uint8_t>(121, MultiStateActivation);
  o.Put<std::uint8_t>(122, CompensationVoltage);
  o.Put<std::uint8_t>(123, CompensationVoltageType);
  o.Put<std::uint8_t>(124, Multiplex);
  o.Put<std::uint8_t>(125, ParamA);
  o.Put<std::uint8_t>(126, ParamB);
  o.Put<std::uint8_t>(127, ParamF);
  o.Put<std::uint8_t>(128, SpsMultiNotch);
  o.Put<std::uint8_t>(129, ParamR);
  o.Put<std::uint8_t>(130, ParamV);
}

// Fields not assigned here, among them IsValid, the flag words and the energy values, keep what
// construction gives them. Not every neutral value is kAny, so a new field needs its own choice.
ScanEventInfoStruct ScanEventInfoStruct::DefaultInfo() noexcept {
  ScanEventInfoStruct r;
  r.Corona = kAny;
  r.Detector = 1;
  r.Polarity = kAny;
  r.ScanDataType = kAny;
  r.MSOrder = 0;
  r.ScanType = 5;
  r.SourceFragmentation = kAny;
  r.TurboScan = kAny;
  r.DependentData = kAny;
  r.IonizationMode = 10;
  r.SourceFragmentationType = 4;
  // As unsigned this becomes 0xFFFFFFFF in the upper half of GetHash4.
  r.ScanTypeIndex = -1;
  r.Wideband = kAny;
  r.AccurateMassType = 3;
  r.MassAnalyzerType = 6;
  r.SectorScan = r.Lock = r.FreeRegion = r.Ultra = r.Enhanced = kAny;
  r.MultiPhotonDissociationType = 1;
  r.ElectronCaptureDissociationType = 1;
  r.PhotoIonization = kAny;
  r.PulsedQDissociationType = r.ElectronTransferDissociationType = r.HigherEnergyCIDType = kAny;
  r.SupplementalActivation = r.MultiStateActivation = r.CompensationVoltage = kAny;
  r.CompensationVoltageType = 4;
  r.Multiplex = r.ParamA = r.ParamB = r.ParamF = r.SpsMultiNotch = r.ParamR = r.ParamV = kAny;
  return r;
}

// The blocks touch separate fields, so their order among themselves is free. Revision 60 passes
// the first three tests, resetting those fields but keeping the stored MassAnalyzerType and
// Wideband; revision 65 changes nothing. Some values differ from DefaultInfo: AccurateMassType
// becomes 2 rather than 3, and SourceFragmentationType 1 rather than 4.
void ScanEventInfoStruct::FixUpDefaults(std::int32_t fileRevision) noexcept {
  // Cumulative: an older file lacks every field a newer threshold adds. Padding bytes of the
  // older layouts were copied into some of these fields, so the order read-then-fix matters.
  if (fileRevision <= 64) {
    Multiplex = ParamA = ParamB = ParamF = SpsMultiNotch = ParamR = ParamV = kAny;
  }
  if (fileRevision < 63) {
    SupplementalActivation = MultiStateActivation = CompensationVoltage = kAny;
    CompensationVoltageType = 4;
  }
  if (fileRevision < 62) {
    PulsedQDissociationType = ElectronTransferDissociationType = HigherEnergyCIDType = kAny;
  }
  if (fileRevision < 54) {
    MassAnalyzerType = 6;
    SectorScan = Lock = FreeRegion = Ultra = Enhanced = kAny;
    MultiPhotonDissociationType = ElectronCaptureDissociationType = 1;
    PhotoIonization = kAny;
  }
  if (fileRevision < 51) AccurateMassType = 2;
  if (fileRevision < 48) Wideband = kAny;
  if (fileRevision < 31) {
    ScanTypeIndex = -1;
    SourceFragmentationType = 1;
  }
}

ScanEventInfoStruct ScanEventInfoStruct::FromPackedOldRecord(const std::uint8_t* b) noexcept {
  // Not a prefix of the current layout: only the fields named here exist, everything else
  // (the letter flags included) is zero before the defaults are applied.
  ScanEventInfoStruct r;
  // The first byte carries two flags in bits 0 and 1, which moves the following fields to lower
  // offsets than in Decode.
  r.IsValid = b[0] & 1u;
  r.IsCustom = b[0] & 2u;
  r.Polarity = b[1];
  r.ScanDataType = b[2];
  r.MSOrder = static_cast<std::int8_t>(b[3]);
  r.ScanType = b[4];
  r.SourceFragmentation = b[5];
  r.TurboScan = b[6];
  r.DependentData = b[7];
  r.IonizationMode = b[8];
  // Bytes 9-15 are skipped and the double fills 16-23, so the input must hold at least 24 bytes.
  r.DetectorValue = LittleEndian::Load<double>(b + 16);
  // FixUpDefaults sets neither of these two, so they are filled here. With Detector at 1, the
  // loaded DetectorValue does not affect ordering.
  r.Corona = kAny;
  r.Detector = 1;
  return r;
}

// Holds exactly the fields of steps 1-8, one byte each, so equal hashes mean those fields are
// equal. The packing order differs from the step order, so hashes cannot be used to sort.
// DefaultInfo gives 0x0202020200020202.
std::uint64_t ScanEventInfoStruct::GetHash1() const noexcept {
  return Pack(Bytes4(Multiplex, ParamA, ParamB, ParamF),
              Bytes4(static_cast<std::uint8_t>(MSOrder), ScanDataType, Polarity, DependentData));
}
// Covers steps 9-12 and 14-17 without loss. Dropping Detector from it would break
// ComparePart1Hash1Hash2, which never compares that field itself.
std::uint64_t ScanEventInfoStruct::GetHash2() const noexcept {
  return Pack(Bytes4(CompensationVoltage, ScanType, Wideband, SupplementalActivation),
              Bytes4(SpsMultiNotch, ParamR, ParamV, Detector));
}
// None of these eight fields takes part in the ComparePart1 family, so a zero result there says
// nothing about them.
std::uint64_t ScanEventInfoStruct::GetHash3() const noexcept {
  return Pack(Bytes4(FreeRegion, Ultra, Enhanced, MultiPhotonDissociationType),
              Bytes4(SourceFragmentationType, CompensationVoltageType, MassAnalyzerType, SectorScan));
}
std::uint64_t ScanEventInfoStruct::GetHash4() const noexcept {
  // Five fields share 32 bits: the top one has a full byte, the other four have 6 bits each. A
  // larger value spills into its neighbour: HigherEnergyCIDType 64 with
  // ElectronTransferDissociationType 0 sets the same bit as 0 with 1. DefaultInfo gives 0x01082082
  // here.
  const std::uint32_t lo = (static_cast<std::uint32_t>(ElectronCaptureDissociationType) << 24) |
                           (static_cast<std::uint32_t>(PulsedQDissociationType) << 18) |
                           (static_cast<std::uint32_t>(ElectronTransferDissociationType) << 12) |
                           (static_cast<std::uint32_t>(HigherEnergyCIDType) << 6) | PhotoIonization;
  return Pack(static_cast<std::uint32_t>(ScanTypeIndex), lo);
}
// When true for both records, equal GetHash4 values prove the packed fields equal; otherwise the
// fields must be compared themselves. ElectronCaptureDissociationType needs no test because its
// slot holds any byte.
bool ScanEventInfoStruct::Hash4IsExact() const noexcept {
  return PulsedQDissociationType < 64 && ElectronTransferDissociationType < 64 && HigherEnergyCIDType < 64 &&
         PhotoIonization < 64;
}

// Runs all 21 steps and needs no hash beforehand. Zero means a tie in this order, not identical
// records, as fields such as MassAnalyzerType are not looked at.
std::int32_t ScanEventInfoStruct::ComparePart1(const ScanEventInfoStruct& other) const noexcept {
  return CompareFrom(*this, other, 1, false);
}
// Requires equal GetHash1 values; a difference in steps 1-8 would go unnoticed.
std::int32_t ScanEventInfoStruct::ComparePart1Hash1(const ScanEventInfoStruct& other) const noexcept {
  return CompareFrom(*this, other, 9, false);
}
// Requires both GetHash1 and GetHash2 to match, leaving only the detector value and steps 18-21 to
// decide.
std::int32_t ScanEventInfoStruct::ComparePart1Hash1Hash2(const ScanEventInfoStruct& other) const noexcept {
  return CompareFrom(*this, other, 13, true);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
