/*
 * Turns the packed bytes of scan headers and instrument status records into structs, and loads
 * whole runs of them. LoadRecords does the shared work: it checks the count, reads one fixed-size
 * slice at a time and hands it to the record's Decode, which picks each field from a written-out
 * offset. Both record logs get their count from their constructor, not from the bytes. The status
 * text is the exception, being a single string.
 */
#include "legacy/records/RunDataRecords.h"

#include "container/io/PackedRecord.h"
#include "container/io/ReaderExtensionMethods.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

namespace {
// The length comes from the array's type and not from the file. Ten floats at 88, for example,
// take bytes 88 to 127, so the next field starts at 128.
template <typename V, std::size_t N>
void ReadArray(const PackedDecoder& in, std::size_t offset, std::array<V, N>& out) {
  for (std::size_t i = 0; i < N; ++i) out[i] = in.Get<V>(offset + i * sizeof(V));
}
}  // namespace

// The pointer carries no length, so the caller must supply kSize bytes. The offsets are literal: a
// change in LegacyArrayLengths also needs new offsets here and a new kSize.
TrailerStruct TrailerStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  TrailerStruct t;
  t.IntegIntensity = in.Get<double>(0);
  t.LowMassScan = in.Get<float>(8);
  t.HighMassScan = in.Get<float>(12);
  t.ScanNumber = in.Get<std::int32_t>(16);
  t.UScanCount = in.Get<std::int32_t>(20);
  t.StartTime = in.Get<std::int32_t>(24);
  t.EndTime = in.Get<std::int32_t>(28);
  t.PeakIntensity = in.Get<std::uint32_t>(32);
  t.PeakMass = in.Get<float>(36);
  t.IonTime = in.Get<float>(40);
  t.ScanMode = in.Get<std::uint8_t>(44);
  t.ScanRate = in.Get<std::uint8_t>(45);
  t.ScanSegment = in.Get<std::uint8_t>(46);
  t.ScanEvent = in.Get<std::uint8_t>(47);
  t.SourceCidEnergy = in.Get<float>(48);
  ReadArray(in, 52, t.SpectFlags);
  ReadArray(in, 60, t.UVAnalogInput);
  t.ChargeState = in.Get<std::uint8_t>(76);
  t.DependencyType = in.Get<std::uint8_t>(77);
  t.AveragesDone = in.Get<std::uint8_t>(78);
  // Three single bytes end at 78, and byte 79 is padding before this float.
  t.ElapsedTime = in.Get<float>(80);
  t.Msn = in.Get<std::int32_t>(84);
  ReadArray(in, 88, t.SetMass);
  ReadArray(in, 128, t.CollisEnergy);
  ReadArray(in, 168, t.TickleQFrequency);
  ReadArray(in, 208, t.NotchWidth);
  ReadArray(in, 248, t.UVDigitalInput);
  t.ApparentMW = in.Get<float>(264);
  ReadArray(in, 268, t.Dummy);
  t.DataPos = in.Get<std::uint32_t>(276);
  // Ends the record at 280 + 4 = 284. Aligning to the leading double would round that up to 288
  // and misplace every header after the first.
  t.NumberPackets = in.Get<std::int32_t>(280);
  return t;
}

// Needs kSize bytes at the pointer, and its literal offsets are tied to the array lengths in the
// same way as those of the scan header.
InstStatusStruct InstStatusStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  InstStatusStruct s;
  s.AutoSamplerStatus.Status = in.Get<std::int32_t>(0);
  s.AutoSamplerStatus.VialPos = in.Get<std::int16_t>(4);
  s.AutoSamplerStatus.InjNum = in.Get<std::int16_t>(6);
  s.LcStatus.Status = in.Get<std::int32_t>(8);
  s.LcStatus.RunTime = in.Get<float>(12);
  ReadArray(in, 16, s.LcStatus.FlowRate);
  ReadArray(in, 20, s.LcStatus.Pressure);
  s.LcStatus.Temperature = in.Get<float>(24);
  ReadArray(in, 28, s.LcStatus.Composition);
  s.UvStatus.Status = in.Get<std::int32_t>(44);
  ReadArray(in, 48, s.UvStatus.Wavelength);
  ReadArray(in, 56, s.UvStatus.Absorbance);
  s.SyringePumpStatus.Status = in.Get<std::int32_t>(72);
  s.SyringePumpStatus.FlowRate = in.Get<float>(76);
  s.SyringePumpStatus.CurrVol = in.Get<float>(80);
  s.SyringePumpStatus.Diameter = in.Get<float>(84);
  s.TurboPumpStatus.Life = in.Get<float>(88);
  s.TurboPumpStatus.Speed = in.Get<float>(92);
  s.TurboPumpStatus.Temp = in.Get<float>(96);
  s.TurboPumpStatus.Watts = in.Get<float>(100);
  // The status is the last field of this group, while the other groups start with theirs.
  s.TurboPumpStatus.Status = in.Get<std::int32_t>(104);
  s.AnalState = in.Get<std::int32_t>(108);
  s.NumDevice = in.Get<std::int32_t>(112);
  // Fifty floats take 200 bytes from 116, which puts SysStatus at 316.
  ReadArray(in, 116, s.ReadBacks.Values);
  s.SysStatus = in.Get<std::uint32_t>(316);
  s.RetentionTime = in.Get<float>(320);
  return s;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::DataModel {

namespace {
// `count` records of `Record` back to back from `position`; the count is checked against the
// bytes before anything is allocated.
template <typename Record>
std::int64_t LoadRecords(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t count,
                         std::vector<Record>& out) {
  // Emptied before the count is tested, so a count of 0 or a failed load does not leave the
  // records of an earlier one.
  out.clear();
  if (count <= 0) return 0;
  Facade::Interfaces::RequireCount(reader, position, count, static_cast<std::int64_t>(Record::kSize));
  std::vector<Record> records;
  records.reserve(static_cast<std::size_t>(count));
  std::int64_t at = position;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto bytes = Readers::ReadBytesExt(reader, at, static_cast<std::int32_t>(Record::kSize));
    records.push_back(Record::Decode(bytes.data()));
  }
  // Handed over only once every record is decoded, so a failure midway leaves the list empty and
  // not half filled. Three scan headers, for example, return 3 x 284 = 852.
  out = std::move(records);
  return at - position;
}
}  // namespace

std::int64_t TevisStatusLog::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                                  std::int32_t) {
  std::int64_t at = position;
  status_ = Readers::ReadStringExt(reader, at);
  return at - position;
}

std::int64_t VarqScanHeader::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                                  std::int32_t) {
  // The revision plays no part, as the header has one fixed layout here.
  return LoadRecords(reader, position, numItems_, records_);
}

std::int64_t InstrumentStatusLog::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                                       std::int32_t) {
  return LoadRecords(reader, position, numItems_, records_);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
