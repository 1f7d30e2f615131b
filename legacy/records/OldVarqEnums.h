#pragma once
// The enumerations of the older single-file layout. Records keep the stored int32 values (a
// file may hold a value no enumeration names); these give the values their names.
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::DataModel::OldVarqEnums {

enum class ShowAxisLabel : std::int32_t { ShowAlways = 0, ShowOnPrint = 1, ShowNever = 2 };

enum class NormalizeType : std::int32_t { LargestInSection = 0, LargestInDisplay = 1, LargestInAll = 2 };

enum class SmoothingTypes : std::int32_t { BoxSmoothing = 0, GaussSmoothing = 1 };

enum class Style : std::int32_t { PointToPoint = 0, Stick = 1 };

enum class SpectrumStyle : std::int32_t { AutoStyle = 0, ProfileStyle = 1, StickStyle = 2, ShadeStyle = 3 };

enum class ChroTraceOperator : std::int32_t { Blank = 0, Minus = 1, Plus = 2 };

// Each detector family's traces lie between its Start and End markers.
enum class ChroTraceTypes : std::int32_t {
  StartMsChroTraces = -1,
  ChroMassRangeTrace = 0,
  ChroTicTrace = 1,
  ChroBasePeakTrace = 2,
  ChroFragmentTrace = 3,
  EndMsChroTraces = 4,
  StartAnalogChroTraces = 10,
  ChroAnalog1Trace = 11,
  ChroAnalog2Trace = 12,
  ChroAnalog3Trace = 13,
  ChroAnalog4Trace = 14,
  EndAnalogChroTraces = 15,
  StartPdaChroTraces = 20,
  ChroWavelengthRangeTrace = 21,
  ChroTotalAbsorbanceTrace = 22,
  ChroSpectrumMaxTrace = 23,
  EndPdaChroTraces = 24,
  StartUvChroTraces = 30,
  ChroChannelATrace = 31,
  ChroChannelBTrace = 32,
  ChroChannelCTrace = 33,
  ChroChannelDTrace = 34,
  EndUvChroTraces = 35,
  StartA2DChroTraces = 40,
  ChroA2DChannel1Trace = 41,
  ChroA2DChannel2Trace = 42,
  ChroA2DChannel3Trace = 43,
  ChroA2DChannel4Trace = 44,
  EndA2DChroTraces = 45,
  EndAllChroTraces = 46
};

enum class InstrumentControl : std::int32_t { Direct = 0, ContactClosure = 1 };

enum class SyringeBrand : std::int32_t { Hamilton = 0, Unimetrics = 1, Other = 2 };

enum class SyringeUnit : std::int32_t { MlMin = 0, MlHr = 1, UlMin = 2, UlHr = 3 };

enum class DivertBetweenRuns : std::int32_t { DivertToWaste = 0, DivertToSource = 1 };

enum class FractionCollectorChoice : std::int32_t { FcBasePeak = 0, FcMolecularWeight = 1 };

enum class ModeLargest : std::int32_t {
  NthLargestIntensity = 0,
  NthLargestIntensityPrecursor = 1,
  UsePreviousMass = 2,
  UsePreviousList = 3
};

enum class MsScanMode : std::int32_t { MsMode = 0, MsMs = 1, Cid = 2, MSn = 3 };

enum class MsScanType : std::int32_t { ScanTypeFull = 0, ScanTypeSim = 1, ScanTypeZoom = 2, ScanTypeSrm = 3 };

enum class MsType : std::int32_t { IsNonQivl = 0, IsQivl = 1 };

enum class DataMode : std::int32_t { Profile = 0, Centroid = 1 };

// The scan mode byte of a scan header: 0 to 9 independent scans, 10 to 19 data-dependent
// ones, 24 to 31 the scans of a neutral-loss, neutral-gain or parent experiment.
enum class ScanMode : std::int32_t {
  NoScan = 0,
  FullScan = 1,
  SimSrmCrm = 2,
  ZoomScan = 3,
  MstoMsn = 10,
  MsntoMsn = 11,
  ZMstoMsn = 12,
  ZMsntoMsn = 14,
  MstozMs = 15,
  MsntozMsn = 16,
  NeutralLoss = 24,
  NeutralGain = 25,
  Parent = 26
};

enum class ToleranceUnit : std::int32_t { Mmu = 0, Ppm = 1, Amu = 2 };

// The int32 a record stores for a member.
template <typename E>
constexpr std::int32_t Value(E member) noexcept {
  return static_cast<std::int32_t>(member);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel::OldVarqEnums
