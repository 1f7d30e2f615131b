/*
 * Writes packet and index-record descriptions field by field in their stored layouts.
 * BuildAdvancedPacket collects the profile and centroid blocks in separate buffers, because the
 * header in front of them holds their sizes, then joins the blocks and applies the patches last.
 * The two index functions append to the caller's buffer and choose the layout by file revision.
 */
#include "tests/support/PacketBuilder.h"

namespace VelmorPexton::Testing {

std::vector<std::uint8_t> BuildAdvancedPacket(const AdvancedPacketSpec& advanced) {
  const std::uint32_t d = advanced.DefaultFeatureWord;
  // Bit 64 switches off both options: 0x10080 gives 64-bit centroid masses and a mass offset per
  // subsegment, 0x100C0 gives neither.
  const bool accurate = (d & 0x10000) != 0 && (d & 64) == 0;
  const bool offsets = (d & 128) != 0 && (d & 64) == 0;
  ByteBuilder profile;
  for (const auto& seg : advanced.Profile) {
    profile.F64(seg.BaseAbscissa).F64(seg.AbscissaSpacing);
    profile.U32(static_cast<std::uint32_t>(seg.SubSegments.size())).U32(seg.NumExpandedWords);
    for (const auto& sub : seg.SubSegments) {
      profile.U32(sub.StartIndex).U32(static_cast<std::uint32_t>(sub.Intensities.size()));
      if (offsets) profile.F32(sub.MassOffset);
      for (const float v : sub.Intensities) profile.F32(v);
    }
  }
  ByteBuilder centroids;
  for (const auto& seg : advanced.Centroids) {
    centroids.U32(static_cast<std::uint32_t>(seg.size()));
    for (const auto& c : seg) {
      if (accurate) {
        centroids.F64(c.Mass);
      } else {
        centroids.F32(static_cast<float>(c.Mass));
      }
      centroids.F32(c.Intensity);
    }
  }
  ByteBuilder out;
  // Block sizes are stored in 32-bit words, not bytes: one segment of two centroids with 32-bit
  // masses takes 20 bytes and is stored as 5.
  out.U32(static_cast<std::uint32_t>(advanced.Ranges.size())).U32(static_cast<std::uint32_t>(profile.Size() / 4));
  out.U32(static_cast<std::uint32_t>(centroids.Size() / 4)).U32(d);
  out.U32(static_cast<std::uint32_t>(advanced.FeatureWords.size()))
      .U32(static_cast<std::uint32_t>(advanced.ExpansionWords.size()));
  out.U32(static_cast<std::uint32_t>(advanced.NoiseTriples.size()))
      .U32(static_cast<std::uint32_t>(advanced.DebugWords.size()));
  for (const auto& [low, high] : advanced.Ranges) out.F32(low).F32(high);
  out.Append(profile).Append(centroids);
  for (const std::uint32_t w : advanced.FeatureWords) out.U32(w);
  for (const std::uint32_t w : advanced.ExpansionWords) out.U32(w);
  for (const float v : advanced.NoiseTriples) out.F32(v);
  for (const std::uint32_t w : advanced.DebugWords) out.U32(w);
  std::vector<std::uint8_t> bytes = out.Take();
  // Patches are written low byte first and never lengthen the packet: in 60 bytes, a patch at 58
  // changes only the last two. Where patches overlap, the later one wins.
  for (const auto& [offset, word] : advanced.Patches) {
    for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i) {
      bytes[offset + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
  }
  return bytes;
}

void AppendProfileIndexRecords(ByteBuilder& out, const std::vector<ProfileIndexRecordSpec>& records,
                               std::int32_t fileRevision) {
  for (const ProfileIndexRecordSpec& r : records) {
    if (fileRevision < 64) {
      // Only the low 32 bits of the position fit in this layout.
      out.U32(static_cast<std::uint32_t>(r.DataPos)).F32(r.LowMass).F32(r.HighMass).F64(r.MassTick);
    } else {
      out.U32(0xDEADBEEF).F32(r.LowMass).F32(r.HighMass).F64(r.MassTick).I64(r.DataPos);
    }
  }
}

void AppendAsrIndexRecord(ByteBuilder& out, const AsrIndexRecordSpec& r, std::int32_t fileRevision) {
  out.I32(r.IsValidScan).U32(r.WavelengthStart).U32(r.WavelengthEnd).U32(r.WavelengthStep);
  out.F64(r.TimeWavelengthStart).F64(r.TimeWavelengthEnd).F64(r.TimeWavelengthStep).F64(r.TimeWavelengthExpected);
  out.F64(r.AUOffset).F64(r.AUScale).U32(r.NumberOfPackets);
  // The fields so far take 68 bytes. The older layout ends with a 32-bit position; the newer one
  // adds a zero word first, which puts the 64-bit position at byte 72.
  if (fileRevision < 64) {
    out.I32(static_cast<std::int32_t>(r.DataPosition));
  } else {
    out.U32(0).I64(r.DataPosition);
  }
}

}  // namespace VelmorPexton::Testing
