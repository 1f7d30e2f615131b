/*
 * Decodes the two stored layouts of the UV scan-index record into one struct and encodes the
 * current one. Both decoders check the block length, share DecodeCommon for the first 64 bytes,
 * and differ in where DataOffset comes from. The size and decoder lookups split at the same
 * revision, 64, so their results fit together when both get the same revision.
 */
#include "scans/index/UvScanIndexStruct.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ScanIndex {

namespace {
// The older layout consists of exactly these 64 bytes; the current one appends the 64-bit
// position.
void DecodeCommon(const PackedDecoder& in, UvScanIndexStruct& r) {
  r.DataOffset32Bit = in.Get<std::uint32_t>(0);
  r.ScanNumber = in.Get<std::int32_t>(4);
  r.PacketType = in.Get<std::int32_t>(8);
  r.NumberPackets = in.Get<std::int32_t>(12);
  r.NumberOfChannels = in.Get<std::int32_t>(16);
  r.UniformTime = in.Get<std::int32_t>(20);
  r.Frequency = in.Get<double>(24);
  r.StartTime = in.Get<double>(32);
  r.ShortWavelength = in.Get<double>(40);
  r.LongWavelength = in.Get<double>(48);
  r.TIC = in.Get<double>(56);
}
}  // namespace

// Needs 72 readable bytes, since a bare pointer gives the length check nothing to test.
UvScanIndexStruct UvScanIndexStruct::Decode(const std::uint8_t* bytes) { return ReadUvScanIndexStruct({bytes, kSize}); }

void UvScanIndexStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::uint32_t>(0, DataOffset32Bit);
  o.Put<std::int32_t>(4, ScanNumber);
  o.Put<std::int32_t>(8, PacketType);
  o.Put<std::int32_t>(12, NumberPackets);
  o.Put<std::int32_t>(16, NumberOfChannels);
  o.Put<std::int32_t>(20, UniformTime);
  o.Put<double>(24, Frequency);
  o.Put<double>(32, StartTime);
  o.Put<double>(40, ShortWavelength);
  o.Put<double>(48, LongWavelength);
  o.Put<double>(56, TIC);
  // Written independently of DataOffset32Bit: changing one does not update the other.
  o.Put<std::int64_t>(64, DataOffset);
}

UvScanIndexStruct ReadUvScanIndexStruct(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < UvScanIndexStruct::kSize) Detail::ThrowRecordBlockTooShort(bytes.size(), UvScanIndexStruct::kSize);
  const PackedDecoder in(bytes.data(), UvScanIndexStruct::kSize);
  UvScanIndexStruct r;
  DecodeCommon(in, r);
  r.DataOffset = in.Get<std::int64_t>(64);
  return r;
}

UvScanIndexStruct ReadUvScanIndexStructOld(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < UvScanIndexStructOld::kSize)
    Detail::ThrowRecordBlockTooShort(bytes.size(), UvScanIndexStructOld::kSize);
  const PackedDecoder in(bytes.data(), UvScanIndexStructOld::kSize);
  UvScanIndexStruct r;
  DecodeCommon(in, r);
  // The 32-bit position is unsigned, so 0xFFFFFFFF widens to 4294967295 and not to -1.
  r.DataOffset = static_cast<std::int64_t>(r.DataOffset32Bit);
  return r;
}

std::int32_t GetSizeOfUvScanIndexStructByFileVersion(std::int32_t fileRevision) {
  return fileRevision >= 64 ? static_cast<std::int32_t>(UvScanIndexStruct::kSize)
                            : static_cast<std::int32_t>(UvScanIndexStructOld::kSize);
}

UvScanIndexDecoder GetUvDecoder(std::int32_t fileRevision) {
  return fileRevision >= 64 ? &ReadUvScanIndexStruct : &ReadUvScanIndexStructOld;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::ScanIndex
