/*
 * Holds the decoded settings of the sample inlet in two layers: plain structs for the numbers, and
 * classes that pair such a struct with the variable-length rows belonging to it. InletMethods owns
 * one of each part by value, and a caller walks down from it through const references that stay
 * valid as long as that object does. InstrumentFile adds the result of InletMethods::Load to its
 * own running position, so that result has to be the exact number of bytes the inlet part takes; a
 * wrong one would shift the MS method and the records behind it.
 */
#pragma once
// The inlet methods of an older single-file instrument file: gas and liquid chromatography,
// autosampler, probe, the inlet pairs and the syringe pump.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// The fields fill kSize without a gap: six int32 make 24 bytes, two doubles bring it to 40 and the
// last two int32 to 48.
struct InstMethodGcStruct {
  static constexpr std::size_t kSize = 48;
  std::int32_t DetectorTemp = 0;
  std::int32_t MaxColumnTemp = 0;
  std::int32_t MaxXferTemp = 0;
  std::int32_t MaxAux1Temp = 0;
  std::int32_t MaxAux2Temp = 0;
  std::int32_t MaxDetTemp = 0;
  double StabilizationTime = 0.0;
  double CoolantTimeout = 0.0;
  std::int32_t CoolantToCool = 0;
  std::int32_t CoolantToInj = 0;
};

// One row of a program, 3 * 8 + 2 * 4 = 32 bytes. The temperatures are whole numbers, while rate
// and times are doubles.
struct TemperatureTableStruct {
  static constexpr std::size_t kSize = 32;
  double Rate = 0.0;
  double Time = 0.0;
  double Hold = 0.0;
  std::int32_t StartTemp = 0;
  std::int32_t EndTemp = 0;
};

// Eight doubles take 64 bytes and five int16 another 10, which gives 74; kSize is 80 because a
// record holding doubles is rounded up to a multiple of 8.
struct InstMethodLcStruct {
  static constexpr std::size_t kSize = 80;
  double TotalRunTime = 0.0;
  double Det1TimeConstant = 0.0;
  double Det2TimeConstant = 0.0;
  double SpargeRate = 0.0;
  double LowPressureUnit = 0.0;
  double HighPressureUnit = 0.0;
  double ColumnTemp = 0.0;
  double ColumnTempLimit = 0.0;
  std::int16_t SpargeSolventA = 0;
  std::int16_t SpargeSolventB = 0;
  std::int16_t SpargeSolventC = 0;
  std::int16_t SpargeSolventD = 0;
  std::int16_t DetectorAutoZero = 0;
};

// The fields add up to 20 bytes and kSize rounds that to 24, so the last 4 bytes of a record carry
// no field. The percentages of the row are not part of it; LcTable holds them.
struct LcTableStruct {
  static constexpr std::size_t kSize = 24;
  double Time = 0.0;
  double FlowRate = 0.0;
  std::int32_t Curve = 0;
};

struct LcDetectorStruct {
  static constexpr std::size_t kSize = 24;
  double Time = 0.0;
  double Absorbance = 0.0;
  std::int32_t Channel = 0;
  std::int32_t Wavelength = 0;
};

// One double and two int32 give 16 bytes, with no padding.
struct LcEventStruct {
  static constexpr std::size_t kSize = 16;
  double Time = 0.0;
  std::int32_t Type = 0;
  std::int32_t ExternalLine = 0;
};

// Seven doubles (56 bytes) come before four int32 (16 bytes), which gives 72 with no padding
// between them.
struct AutoSamplerInfoStruct {
  static constexpr std::size_t kSize = 72;
  double InjectionSpeed = 0.0;
  double InjectionSampleVol = 0.0;
  double InjectionAirVol = 0.0;
  double InjectionDelayTime = 0.0;
  double InjectionHoldTime = 0.0;
  double SamplePullupDelay = 0.0;
  double SampleRinseVol = 0.0;
  std::int32_t InjectionOnColumn = 0;
  std::int32_t SampleRinseCycles = 0;
  std::int32_t SamplePullupCycles = 0;
  std::int32_t SolventRinseCycles = 0;
};

struct ProbeInfoStruct {
  static constexpr std::size_t kSize = 8;
  std::int32_t MinProbeTemp = 0;
  std::int32_t MaxProbeTemp = 0;
};

// Has no kSize of its own; it counts as 8 bytes within InstMethodInletStruct, where three pairs
// give 24.
struct PairValuesStruct {
  std::int32_t Pair1 = 0;
  std::int32_t Pair2 = 0;
};

struct InstMethodInletStruct {
  static constexpr std::size_t kSize = 24;
  PairValuesStruct Tsp;
  PairValuesStruct Esi;
  PairValuesStruct Fab;
};

// Four doubles take 32 bytes. The flag and the two int32 add 12 if the flag is counted as 4 bytes,
// and 44 is rounded up to 48.
struct SyringeStruct {
  static constexpr std::size_t kSize = 48;
  double FlowRate = 0.0;
  double Diameter = 0.0;
  double Volume = 0.0;
  double InnerDiameter = 0.0;
  bool StopPumpAtEndOfRun = false;
  // Brand and Unit stay plain int32, so a number outside the named enum can still be held and a
  // caller must be ready for one.
  std::int32_t Brand = 0;  // SyringeBrand
  std::int32_t Unit = 0;   // SyringeUnit
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// A temperature program: its rows.
class TemperatureTable {
 public:
  // Takes the position by value, so the caller's own position moves only when it adds the returned
  // length.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const std::vector<FileIoStructs::TemperatureTableStruct>& TempTableInfo() const noexcept { return rows_; }

 private:
  std::vector<FileIoStructs::TemperatureTableStruct> rows_;
};

// Combines the fixed GC settings with five temperature programs and three value lists. The
// programs sit in a fixed array, so five tables exist even when they have no rows; test
// TempTableInfo() for emptiness, not the array.
class GcMethod {
 public:
  static constexpr std::size_t TemperatureTableCount = 5;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::InstMethodGcStruct& InstMethodGcStructInfo() const noexcept { return info_; }
  const std::array<TemperatureTable, TemperatureTableCount>& TemperatureTables() const noexcept { return tables_; }
  // The three value lists that follow the temperature programs, in stored order; the layout
  // gives them no names.
  const std::vector<std::int32_t>& IntValues1() const noexcept { return ints1_; }
  // The three lists are separate vectors and nothing here ties their lengths together, so check
  // each size before using one index for several of them.
  const std::vector<double>& DoubleValues() const noexcept { return doubles_; }
  const std::vector<std::int32_t>& IntValues2() const noexcept { return ints2_; }

 private:
  FileIoStructs::InstMethodGcStruct info_;
  std::array<TemperatureTable, TemperatureTableCount> tables_;
  std::vector<std::int32_t> ints1_;
  std::vector<double> doubles_;
  std::vector<std::int32_t> ints2_;
};

// A row of the gradient table with its start percentages.
class LcTable {
 public:
  // A row owns a vector of percentages, so its length can differ from that of its neighbour, and
  // row n cannot be found by multiplying n by kSize.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::LcTableStruct& LcTableStructInfo() const noexcept { return info_; }
  const std::vector<std::int32_t>& StartPercent() const noexcept { return startPercent_; }

 private:
  FileIoStructs::LcTableStruct info_;
  std::vector<std::int32_t> startPercent_;
};

class LcDetector {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::LcDetectorStruct& LcDetectorStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::LcDetectorStruct info_;
};

class LcEvent {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::LcEventStruct& LcEventStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::LcEventStruct info_;
};

// Gradient rows, detector rows and events are three independent lists, each with its own Time
// values; equal indexes do not mean equal times.
class LcMethod {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::InstMethodLcStruct& InstMethodLcStructInfo() const noexcept { return info_; }
  const std::vector<LcTable>& LcTables() const noexcept { return tables_; }
  const std::vector<LcDetector>& LcDetectors() const noexcept { return detectors_; }
  const std::vector<LcEvent>& LcEvents() const noexcept { return events_; }

 private:
  FileIoStructs::InstMethodLcStruct info_;
  std::vector<LcTable> tables_;
  std::vector<LcDetector> detectors_;
  std::vector<LcEvent> events_;
};

class AutoSampler {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::AutoSamplerInfoStruct& AutoSamplerInfoStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::AutoSamplerInfoStruct info_;
};

// Uses the same TemperatureTable type as GcMethod, so a change to the row layout affects both the
// probe program and the five GC programs.
class ProbeInfo {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::ProbeInfoStruct& ProbeInfoStructInfo() const noexcept { return info_; }
  const TemperatureTable& TempTable() const noexcept { return table_; }

 private:
  FileIoStructs::ProbeInfoStruct info_;
  TemperatureTable table_;
};

class Syringe {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::SyringeStruct& SyringeStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::SyringeStruct info_;
};

// The root of the inlet data. Parts are held by value, so each accessor returns an object even
// before Load, with zeros, false flags and empty lists.
class InletMethods {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const GcMethod& GcMethodInfo() const noexcept { return gc_; }
  const LcMethod& LcMethodInfo() const noexcept { return lc_; }
  const AutoSampler& AutoSamplerInfo() const noexcept { return autoSampler_; }
  const ProbeInfo& ProbeInfoInfo() const noexcept { return probe_; }
  // The pairs are the one part returned as a bare struct: they have no rows and no class with a
  // Load of its own.
  const FileIoStructs::InstMethodInletStruct& InletMethodsInfo() const noexcept { return inlet_; }
  const Syringe& SyringeInfo() const noexcept { return syringe_; }

 private:
  GcMethod gc_;
  LcMethod lc_;
  AutoSampler autoSampler_;
  ProbeInfo probe_;
  FileIoStructs::InstMethodInletStruct inlet_;
  Syringe syringe_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
