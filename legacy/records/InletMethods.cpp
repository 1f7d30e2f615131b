/*
 * Reads the inlet settings of a legacy instrument method, stored one after another without gaps
 * between the parts. InletMethods::Load runs the parts in file order, starting each where the one
 * before ended. A part copies its values from a block at fixed byte offsets, reads the lists that
 * follow if it has them, and returns the bytes it consumed. A wrong size or a changed order would
 * therefore shift everything read after it.
 */
#include "legacy/records/InletMethods.h"

#include "legacy/records/LegacyReading.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Interfaces::IMemoryReader;
using LegacyReading::Block;
using LegacyReading::LoadArray;
using LegacyReading::ReadValues;
namespace S = FileIoStructs;

namespace {
// Three doubles fill bytes 0 to 23 and two int32 values follow, so the fields span 32 bytes.
S::TemperatureTableStruct TemperatureRow(const Block& b) {
  S::TemperatureTableStruct row;
  row.Rate = b.Get<double>(0);
  row.Time = b.Get<double>(8);
  row.Hold = b.Get<double>(16);
  row.StartTemp = b.Get<std::int32_t>(24);
  row.EndTemp = b.Get<std::int32_t>(28);
  return row;
}
}  // namespace

std::int64_t TemperatureTable::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  // TemperatureRow is passed as the converter of a single row, and `at` ends up behind the last
  // one.
  rows_ = LegacyReading::ReadFixedArray<S::TemperatureTableStruct>(reader, at, S::TemperatureTableStruct::kSize,
                                                                   TemperatureRow);
  return at - position;
}

std::int64_t GcMethod::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  {
    // Creating the block moves `at` by the record size, so the tables are read from the byte after
    // it.
    const Block b(reader, at, S::InstMethodGcStruct::kSize);
    info_.DetectorTemp = b.Get<std::int32_t>(0);
    info_.MaxColumnTemp = b.Get<std::int32_t>(4);
    info_.MaxXferTemp = b.Get<std::int32_t>(8);
    info_.MaxAux1Temp = b.Get<std::int32_t>(12);
    info_.MaxAux2Temp = b.Get<std::int32_t>(16);
    info_.MaxDetTemp = b.Get<std::int32_t>(20);
    // Six int32 values fill the first 24 bytes, which puts this double at 24.
    info_.StabilizationTime = b.Get<double>(24);
    info_.CoolantTimeout = b.Get<double>(32);
    info_.CoolantToCool = b.Get<std::int32_t>(40);
    info_.CoolantToInj = b.Get<std::int32_t>(44);
  }
  // No count is read here: the loop loads as many tables as the member holds, and each starts
  // where the last one ended.
  for (auto& table : tables_) at += table.Load(reader, at, fileRevision);
  // The three lists are told apart by their order alone; swapping two reads would take integers
  // for doubles.
  ints1_ = ReadValues<std::int32_t>(reader, at);
  doubles_ = ReadValues<double>(reader, at);
  ints2_ = ReadValues<std::int32_t>(reader, at);
  return at - position;
}

std::int64_t LcTable::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  {
    const Block b(reader, at, S::LcTableStruct::kSize);
    info_.Time = b.Get<double>(0);
    info_.FlowRate = b.Get<double>(8);
    info_.Curve = b.Get<std::int32_t>(16);
  }
  // The list makes a row's length vary, so the caller has to rely on the returned length.
  startPercent_ = ReadValues<std::int32_t>(reader, at);
  return at - position;
}

std::int64_t LcDetector::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::LcDetectorStruct::kSize);
  info_.Time = b.Get<double>(0);
  info_.Absorbance = b.Get<double>(8);
  info_.Channel = b.Get<std::int32_t>(16);
  info_.Wavelength = b.Get<std::int32_t>(20);
  return at - position;
}

std::int64_t LcEvent::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::LcEventStruct::kSize);
  info_.Time = b.Get<double>(0);
  info_.Type = b.Get<std::int32_t>(8);
  info_.ExternalLine = b.Get<std::int32_t>(12);
  return at - position;
}

std::int64_t LcMethod::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  {
    const Block b(reader, at, S::InstMethodLcStruct::kSize);
    info_.TotalRunTime = b.Get<double>(0);
    info_.Det1TimeConstant = b.Get<double>(8);
    info_.Det2TimeConstant = b.Get<double>(16);
    info_.SpargeRate = b.Get<double>(24);
    info_.LowPressureUnit = b.Get<double>(32);
    info_.HighPressureUnit = b.Get<double>(40);
    info_.ColumnTemp = b.Get<double>(48);
    info_.ColumnTempLimit = b.Get<double>(56);
    // Five 16-bit values from 64 on end at byte 74. The lists start at the end of the block, given
    // by kSize, and not behind the last field copied.
    info_.SpargeSolventA = b.Get<std::int16_t>(64);
    info_.SpargeSolventB = b.Get<std::int16_t>(66);
    info_.SpargeSolventC = b.Get<std::int16_t>(68);
    info_.SpargeSolventD = b.Get<std::int16_t>(70);
    info_.DetectorAutoZero = b.Get<std::int16_t>(72);
  }
  // A gradient row is its record and at least the count of its start percentages.
  tables_ = LoadArray<LcTable>(reader, at, fileRevision, S::LcTableStruct::kSize + 4);
  // Unlike a gradient row, these records have no list of their own, so the block size is their
  // full length.
  detectors_ = LoadArray<LcDetector>(reader, at, fileRevision, S::LcDetectorStruct::kSize);
  events_ = LoadArray<LcEvent>(reader, at, fileRevision, S::LcEventStruct::kSize);
  return at - position;
}

std::int64_t AutoSampler::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::AutoSamplerInfoStruct::kSize);
  info_.InjectionSpeed = b.Get<double>(0);
  info_.InjectionSampleVol = b.Get<double>(8);
  info_.InjectionAirVol = b.Get<double>(16);
  info_.InjectionDelayTime = b.Get<double>(24);
  info_.InjectionHoldTime = b.Get<double>(32);
  info_.SamplePullupDelay = b.Get<double>(40);
  info_.SampleRinseVol = b.Get<double>(48);
  // Seven doubles take bytes 0 to 55, and the four int32 values that follow end at 72.
  info_.InjectionOnColumn = b.Get<std::int32_t>(56);
  info_.SampleRinseCycles = b.Get<std::int32_t>(60);
  info_.SamplePullupCycles = b.Get<std::int32_t>(64);
  info_.SolventRinseCycles = b.Get<std::int32_t>(68);
  return at - position;
}

std::int64_t ProbeInfo::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  {
    const Block b(reader, at, S::ProbeInfoStruct::kSize);
    info_.MinProbeTemp = b.Get<std::int32_t>(0);
    info_.MaxProbeTemp = b.Get<std::int32_t>(4);
  }
  // The temperature table directly follows the two limits and adds its own length to the total.
  at += table_.Load(reader, at, fileRevision);
  return at - position;
}

std::int64_t Syringe::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::SyringeStruct::kSize);
  info_.FlowRate = b.Get<double>(0);
  info_.Diameter = b.Get<double>(8);
  info_.Volume = b.Get<double>(16);
  info_.InnerDiameter = b.Get<double>(24);
  // The flag has a four-byte slot: it is read at 32 and the next value at 36.
  info_.StopPumpAtEndOfRun = b.Bool(32);
  info_.Brand = b.Get<std::int32_t>(36);
  info_.Unit = b.Get<std::int32_t>(40);
  return at - position;
}

std::int64_t InletMethods::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  // The parts carry no positions of their own, so a part may not be skipped, even if its values
  // are not wanted.
  at += gc_.Load(reader, at, fileRevision);
  at += lc_.Load(reader, at, fileRevision);
  at += autoSampler_.Load(reader, at, fileRevision);
  at += probe_.Load(reader, at, fileRevision);
  {
    const Block b(reader, at, S::InstMethodInletStruct::kSize);
    // The record holds three pairs of int32 values, 8 bytes a pair, between the probe and the
    // syringe.
    inlet_.Tsp = {b.Get<std::int32_t>(0), b.Get<std::int32_t>(4)};
    inlet_.Esi = {b.Get<std::int32_t>(8), b.Get<std::int32_t>(12)};
    inlet_.Fab = {b.Get<std::int32_t>(16), b.Get<std::int32_t>(20)};
  }
  at += syringe_.Load(reader, at, fileRevision);
  return at - position;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
