/*
 * Turns packed scan-index records of three stored layouts into one in-memory ScanIndexStruct, and
 * writes that struct back in the current layout. A caller asks for the record size and the decoder
 * with the same file revision, reads that many bytes and passes them to the decoder. The decoder
 * checks the length, lets DecodeCommon fill the shared fields and then adds the packet position
 * from where its layout keeps it. Fields a layout lacks stay at the struct's zero defaults.
 */
#include "scans/index/ScanIndexStruct.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ScanIndex {

namespace {
// The fields every layout shares, from TrailerOffset to HighMass, at their current offsets.
void DecodeCommon(const PackedDecoder& in, ScanIndexStruct& r) {
  r.TrailerOffset = in.Get<std::int32_t>(4);
  r.ScanTypeIndex = in.Get<std::int32_t>(8);
  r.ScanNumber = in.Get<std::int32_t>(12);
  r.PacketType = in.Get<std::uint32_t>(16);
  r.NumberPackets = in.Get<std::int32_t>(20);
  r.StartTime = in.Get<double>(24);
  r.TIC = in.Get<double>(32);
  r.BasePeakIntensity = in.Get<double>(40);
  r.BasePeakMass = in.Get<double>(48);
  r.LowMass = in.Get<double>(56);
  r.HighMass = in.Get<double>(64);
}
}  // namespace

// The bare pointer carries no length, so the caller must guarantee 88 readable bytes.
ScanIndexStruct ScanIndexStruct::Decode(const std::uint8_t* bytes) { return ReadScanIndexStruct({bytes, kSize}); }

// Mirrors ReadScanIndexStruct offset for offset, so a change to either must be made in both. The
// last field ends at byte 84, and the four bytes up to kSize hold none.
void ScanIndexStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::int32_t>(0, DataSize);
  o.Put<std::int32_t>(4, TrailerOffset);
  o.Put<std::int32_t>(8, ScanTypeIndex);
  o.Put<std::int32_t>(12, ScanNumber);
  o.Put<std::uint32_t>(16, PacketType);
  o.Put<std::int32_t>(20, NumberPackets);
  o.Put<double>(24, StartTime);
  o.Put<double>(32, TIC);
  o.Put<double>(40, BasePeakIntensity);
  o.Put<double>(48, BasePeakMass);
  o.Put<double>(56, LowMass);
  o.Put<double>(64, HighMass);
  o.Put<std::int64_t>(72, DataOffset);
  o.Put<std::int32_t>(80, CycleNumber);
}

ScanIndexStruct ReadScanIndexStruct(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < ScanIndexStruct::kSize) Detail::ThrowRecordBlockTooShort(bytes.size(), ScanIndexStruct::kSize);
  const PackedDecoder in(bytes.data(), ScanIndexStruct::kSize);
  ScanIndexStruct r;
  r.DataSize = in.Get<std::int32_t>(0);
  DecodeCommon(in, r);
  r.DataOffset = in.Get<std::int64_t>(72);
  r.CycleNumber = in.Get<std::int32_t>(80);
  return r;
}

ScanIndexStruct ReadScanIndexStruct2(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < ScanIndexStruct2::kSize) Detail::ThrowRecordBlockTooShort(bytes.size(), ScanIndexStruct2::kSize);
  const PackedDecoder in(bytes.data(), ScanIndexStruct2::kSize);
  ScanIndexStruct r;
  DecodeCommon(in, r);
  r.DataOffset = in.Get<std::int64_t>(72);
  return r;
}

ScanIndexStruct ReadScanIndexStruct1(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < ScanIndexStruct1::kSize) Detail::ThrowRecordBlockTooShort(bytes.size(), ScanIndexStruct1::kSize);
  const PackedDecoder in(bytes.data(), ScanIndexStruct1::kSize);
  ScanIndexStruct r;
  DecodeCommon(in, r);
  // Widening from unsigned keeps positions above 2 GiB positive: 0x80000000 becomes 2147483648.
  r.DataOffset = static_cast<std::int64_t>(in.Get<std::uint32_t>(0));
  return r;
}

std::int32_t GetSizeOfScanIndexStructByFileVersion(std::int32_t fileRevision) {
  if (fileRevision > 64) return static_cast<std::int32_t>(ScanIndexStruct::kSize);
  if (fileRevision == 64) return static_cast<std::int32_t>(ScanIndexStruct2::kSize);
  return static_cast<std::int32_t>(ScanIndexStruct1::kSize);
}

// Its revision limits must match those of GetSizeOfScanIndexStructByFileVersion; a 72-byte block
// given to the 88-byte decoder would throw.
ScanIndexDecoder GetDecoder(std::int32_t fileRevision) {
  if (fileRevision > 64) return &ReadScanIndexStruct;
  if (fileRevision == 64) return &ReadScanIndexStruct2;
  return &ReadScanIndexStruct1;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ScanIndex
