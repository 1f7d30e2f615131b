/*
 * Maps a device's run header to and from its packed 7576-byte layout, and prepares headers in
 * memory. Decode and Encode are mirror images over the same fixed offsets, so they have to change
 * together. A record that came from an older, shorter layout has its positions only in the 32-bit
 * fields; ConvertFrom32Bit then returns a copy with the 64-bit fields filled from them.
 * InitializeForWriting sets the starting values of a new run in place, and Encode can later store
 * them.
 */
#include "container/file/RunHeaderStruct.h"

#include <limits>

#include "container/io/PackedRecord.h"


namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {
namespace {

// Length in text units, not bytes: each unit takes two bytes, so a file name fills 520 bytes and
// the one at 592 is followed by the next at 1112.
constexpr std::size_t N = RunHeaderStruct::FileNameUnits;

// Spare streams: an int64 position and an int32 count, 16 bytes apart from 7480; the last
// one has no trailing padding.
constexpr std::size_t ExtraPosOffset(std::size_t i) { return 7480 + 16 * i; }

}  // namespace

// Every field of the current layout is read, up to the last byte of kSize, so the bytes of an
// older prefix have to be extended to that size before the call.
RunHeaderStruct RunHeaderStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  RunHeaderStruct r;
  r.Revision = in.Get<std::int16_t>(0);
  // The revision takes two bytes but the next field starts at 4. Similar gaps follow the 16-bit
  // fields at 44, 98 and 120, so offsets cannot be found by adding up field sizes.
  r.DataSetID = in.Get<std::int32_t>(4);
  r.FirstSpectrum = in.Get<std::int32_t>(8);
  r.LastSpectrum = in.Get<std::int32_t>(12);
  r.NumStatusLog = in.Get<std::int32_t>(16);
  r.NumErrorLog = in.Get<std::int32_t>(20);
  r.FileFlag = in.Get<std::int32_t>(24);
  r.SpectPos32Bit = in.Get<std::int32_t>(28);
  r.PacketPos32Bit = in.Get<std::int32_t>(32);
  r.StatusLogPos32Bit = in.Get<std::int32_t>(36);
  r.ErrorLogPos32Bit = in.Get<std::int32_t>(40);
  r.MaxPacket = in.Get<std::int16_t>(44);
  r.MaxIntegIntensity = in.Get<double>(48);
  r.LowMass = in.Get<double>(56);
  r.HighMass = in.Get<double>(64);
  r.StartTime = in.Get<double>(72);
  r.EndTime = in.Get<double>(80);
  r.MaxIntensity = in.Get<std::int32_t>(88);
  r.InstrumentID = in.Get<std::int32_t>(92);
  r.Inlet = in.Get<std::int16_t>(96);
  r.ErrorFlag = in.Get<std::int16_t>(98);
  r.SampleVolume = in.Get<double>(104);
  r.SampleAmount = in.Get<double>(112);
  r.VialNumber = in.Get<std::int16_t>(120);
  r.InjVolume = in.Get<double>(128);
  r.Flags = in.Array<std::uint8_t, 8>(136);
  // The second argument counts two-byte units: 34 units take 68 bytes, and 144 + 68 = 212 is where
  // the next text starts.
  r.AcqFile = in.FixedText(144, 34);
  r.InstDesc = in.FixedText(212, 10);
  r.AcqDate = in.FixedText(232, 20);
  r.Operator = in.FixedText(272, 40);
  r.Comment1 = in.FixedText(352, 40);
  r.Comment2 = in.FixedText(432, 64);
  r.SampleVolUnits = in.FixedText(560, 4);
  r.SampleAmountUnits = in.FixedText(568, 4);
  r.InjAmountUnits = in.FixedText(576, 4);
  r.IsInAcquisition = in.Bool32(584);
  r.RunHeaderPos32Bit = in.Get<std::int32_t>(588);
  // The layout of revisions below 25 ends at byte 592, so for those files this field and all later
  // ones lie outside the stored data.
  r.ScanEventsFile = in.FixedText(592, N);
  r.TuneDataFile = in.FixedText(1112, N);
  r.DataPktFile = in.FixedText(1632, N);
  r.SpectrumFile = in.FixedText(2152, N);
  r.StatusLogFile = in.FixedText(2672, N);
  r.ErrorLogFile = in.FixedText(3192, N);
  r.MassResolution = in.Get<double>(3712);
  r.ExpectedRunTime = in.Get<double>(3720);
  r.InstIDFile = in.FixedText(3728, N);
  r.InstScanEventsFile = in.FixedText(4248, N);
  r.TrailerScanEventsFile = in.FixedText(4768, N);
  r.TrailerHeaderFile = in.FixedText(5288, N);
  r.TrailerExtraFile = in.FixedText(5808, N);
  r.StatusLogHeaderFile = in.FixedText(6328, N);
  r.TuneDataHeaderFile = in.FixedText(6848, N);
  r.TrailerScanEventsPos32Bit = in.Get<std::int32_t>(7368);
  r.TrailerExtraPos32Bit = in.Get<std::int32_t>(7372);
  r.NumTrailerScanEvents = in.Get<std::int32_t>(7376);
  r.NumTrailerExtra = in.Get<std::int32_t>(7380);
  r.NumTuneData = in.Get<std::int32_t>(7384);
  // This entry ends at 7388 + 12 = 7400, the full size of the layout used by revisions 25 to 39;
  // the two fields after it bring the size to 7408 for revisions 40 to 63.
  r.ControllerInfoVer4 = in.Record<OldVirtualControllerInfo>(7388);
  r.ToleranceUnit = in.Get<std::int32_t>(7400);
  r.FilterMassPrecision = in.Get<std::int32_t>(7404);
  // The 64-bit positions begin exactly where the 7408-byte layouts stop, so files of those
  // revisions carry only the 32-bit positions read above.
  r.SpectPos = in.Get<std::int64_t>(7408);
  r.PacketPos = in.Get<std::int64_t>(7416);
  r.StatusLogPos = in.Get<std::int64_t>(7424);
  r.ErrorLogPos = in.Get<std::int64_t>(7432);
  r.RunHeaderPos = in.Get<std::int64_t>(7440);
  r.TrailerScanEventsPos = in.Get<std::int64_t>(7448);
  r.TrailerExtraPos = in.Get<std::int64_t>(7456);
  r.ControllerInfo = in.Record<VirtualControllerInfoStruct>(7464);
  // Each position is followed by its count 8 bytes later. For i = 5 the position is at 7480 + 80 =
  // 7560 and the count at 7568, which ends at 7572, just where the instrument type starts.
  for (std::size_t i = 0; i < 6; ++i) {
    r.ExtraPos[i] = in.Get<std::int64_t>(ExtraPosOffset(i));
    r.ExtraCount[i] = in.Get<std::int32_t>(ExtraPosOffset(i) + 8);
  }
  r.InstrumentType = in.Get<std::int32_t>(7572);
  return r;
}

// Writes the current layout whatever Revision holds. The 32-bit and 64-bit positions go out
// independently, so a change to one form is not carried into the other.
void RunHeaderStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::int16_t>(0, Revision);
  o.Put<std::int32_t>(4, DataSetID);
  o.Put<std::int32_t>(8, FirstSpectrum);
  o.Put<std::int32_t>(12, LastSpectrum);
  o.Put<std::int32_t>(16, NumStatusLog);
  o.Put<std::int32_t>(20, NumErrorLog);
  o.Put<std::int32_t>(24, FileFlag);
  o.Put<std::int32_t>(28, SpectPos32Bit);
  o.Put<std::int32_t>(32, PacketPos32Bit);
  o.Put<std::int32_t>(36, StatusLogPos32Bit);
  o.Put<std::int32_t>(40, ErrorLogPos32Bit);
  o.Put<std::int16_t>(44, MaxPacket);
  o.Put<double>(48, MaxIntegIntensity);
  o.Put<double>(56, LowMass);
  o.Put<double>(64, HighMass);
  o.Put<double>(72, StartTime);
  o.Put<double>(80, EndTime);
  o.Put<std::int32_t>(88, MaxIntensity);
  o.Put<std::int32_t>(92, InstrumentID);
  o.Put<std::int16_t>(96, Inlet);
  o.Put<std::int16_t>(98, ErrorFlag);
  o.Put<double>(104, SampleVolume);
  o.Put<double>(112, SampleAmount);
  o.Put<std::int16_t>(120, VialNumber);
  o.Put<double>(128, InjVolume);
  o.Array<std::uint8_t, 8>(136, Flags);
  o.FixedText(144, 34, AcqFile);
  o.FixedText(212, 10, InstDesc);
  o.FixedText(232, 20, AcqDate);
  o.FixedText(272, 40, Operator);
  o.FixedText(352, 40, Comment1);
  o.FixedText(432, 64, Comment2);
  o.FixedText(560, 4, SampleVolUnits);
  o.FixedText(568, 4, SampleAmountUnits);
  o.FixedText(576, 4, InjAmountUnits);
  o.Bool32(584, IsInAcquisition);
  o.Put<std::int32_t>(588, RunHeaderPos32Bit);
  o.FixedText(592, N, ScanEventsFile);
  o.FixedText(1112, N, TuneDataFile);
  o.FixedText(1632, N, DataPktFile);
  o.FixedText(2152, N, SpectrumFile);
  o.FixedText(2672, N, StatusLogFile);
  o.FixedText(3192, N, ErrorLogFile);
  o.Put<double>(3712, MassResolution);
  o.Put<double>(3720, ExpectedRunTime);
  o.FixedText(3728, N, InstIDFile);
  o.FixedText(4248, N, InstScanEventsFile);
  o.FixedText(4768, N, TrailerScanEventsFile);
  o.FixedText(5288, N, TrailerHeaderFile);
  o.FixedText(5808, N, TrailerExtraFile);
  o.FixedText(6328, N, StatusLogHeaderFile);
  o.FixedText(6848, N, TuneDataHeaderFile);
  o.Put<std::int32_t>(7368, TrailerScanEventsPos32Bit);
  o.Put<std::int32_t>(7372, TrailerExtraPos32Bit);
  o.Put<std::int32_t>(7376, NumTrailerScanEvents);
  o.Put<std::int32_t>(7380, NumTrailerExtra);
  o.Put<std::int32_t>(7384, NumTuneData);
  o.Record(7388, ControllerInfoVer4);
  o.Put<std::int32_t>(7400, ToleranceUnit);
  o.Put<std::int32_t>(7404, FilterMassPrecision);
  o.Put<std::int64_t>(7408, SpectPos);
  o.Put<std::int64_t>(7416, PacketPos);
  o.Put<std::int64_t>(7424, StatusLogPos);
  o.Put<std::int64_t>(7432, ErrorLogPos);
  o.Put<std::int64_t>(7440, RunHeaderPos);
  o.Put<std::int64_t>(7448, TrailerScanEventsPos);
  o.Put<std::int64_t>(7456, TrailerExtraPos);
  o.Record(7464, ControllerInfo);
  // Bytes 12 to 15 of the first five entries belong to no field; a sixth entry padded the same way
  // would overlap the instrument type.
  for (std::size_t i = 0; i < 6; ++i) {
    o.Put<std::int64_t>(ExtraPosOffset(i), ExtraPos[i]);
    o.Put<std::int32_t>(ExtraPosOffset(i) + 8, ExtraCount[i]);
  }
  o.Put<std::int32_t>(7572, InstrumentType);
}

// Meant for records whose 64-bit fields were not stored, since any values already in them are
// replaced in the copy. A 32-bit position of -1 stays -1 rather than becoming 4294967295. The
// spare stream positions have no 32-bit form and are copied unchanged.
RunHeaderStruct RunHeaderStruct::ConvertFrom32Bit() const {
  RunHeaderStruct r = *this;
  r.SpectPos = SpectPos32Bit;
  r.PacketPos = PacketPos32Bit;
  r.StatusLogPos = StatusLogPos32Bit;
  r.ErrorLogPos = ErrorLogPos32Bit;
  r.RunHeaderPos = RunHeaderPos32Bit;
  r.TrailerScanEventsPos = TrailerScanEventsPos32Bit;
  r.TrailerExtraPos = TrailerExtraPos32Bit;
  r.ControllerInfo = VirtualControllerInfoStruct(ControllerInfoVer4);
  return r;
}

// Sets only the fields named here and leaves the rest as they were. On a freshly constructed
// record the last spectrum is therefore still 0, below the first spectrum of 1, which gives an
// empty range.
void RunHeaderStruct::InitializeForWriting(std::int16_t revision, std::uint8_t dataDomain) {
  IsInAcquisition = true;
  FirstSpectrum = 1;
  Revision = revision;
  // The text has to keep beginning with WriterProtocolTag, and has to fit the 10 units that Encode
  // reserves for it.
  InstDesc = "C#000";
  MassResolution = 0.5;
  ToleranceUnit = 2;
  FilterMassPrecision = 2;
  // Clearing the whole array first leaves bytes 1 to 7 at zero, even if the record was used
  // before.
  Flags = {};
  Flags[0] = dataDomain;
  // The low limit starts above the high one so that plain minimum and maximum updates work from
  // the first scan: one covering 200 to 2000 gives min(max double, 200) = 200 and max(0, 2000) =
  // 2000. Until then, low above high means that no range has been recorded.
  LowMass = std::numeric_limits<double>::max();
  HighMass = 0.0;
  MaxIntegIntensity = 0.0;
  // The time range starts inverted for the same reason, so a first scan at 0.5 would become both
  // start and end.
  StartTime = std::numeric_limits<double>::max();
  EndTime = 0.0;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
