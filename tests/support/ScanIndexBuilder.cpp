/*
 * Appends scan-index records to the caller's buffer, choosing fields by file revision. Neither
 * function keeps state, so repeated calls lay records end to end.
 */
#include "tests/support/ScanIndexBuilder.h"

namespace VelmorPexton::Testing {

void AppendMsIndexRecord(ByteBuilder& out, const MsIndexRecord& r, std::int32_t fileRevision) {
  if (fileRevision > 64) {
    out.I32(r.DataSize);
  } else {
    // Keeps the low 32 bits of the offset; at revision 64 the full value follows at the end.
    out.U32(static_cast<std::uint32_t>(r.DataOffset));
  }
  out.I32(r.TrailerOffset).I32(r.ScanTypeIndex).I32(r.ScanNumber).U32(r.PacketType).I32(r.NumberPackets);
  out.F64(r.StartTime).F64(r.TIC).F64(r.BasePeakIntensity).F64(r.BasePeakMass).F64(r.LowMass).F64(r.HighMass);
  if (fileRevision >= 64) out.I64(r.DataOffset);
  // The four zero bytes bring the record from 84 to 88 bytes.
  if (fileRevision > 64) out.I32(r.CycleNumber).Zeros(4);
}

void AppendUvIndexRecord(ByteBuilder& out, const UvIndexRecord& r, std::int32_t fileRevision) {
  out.U32(static_cast<std::uint32_t>(r.DataOffset)).I32(r.ScanNumber).I32(r.PacketType).I32(r.NumberPackets);
  out.I32(r.NumberOfChannels).I32(r.UniformTime);
  out.F64(r.Frequency).F64(r.StartTime).F64(r.ShortWavelength).F64(r.LongWavelength).F64(r.TIC);
  if (fileRevision >= 64) out.I64(r.DataOffset);
}

}  // namespace VelmorPexton::Testing
