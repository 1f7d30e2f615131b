#pragma once
// Constants and status texts of the older single-file layout.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

struct OldVarqConstants {
  // Text widths, in UTF-16 units.
  static constexpr std::int32_t MaxExtDetectorChannels = 4;
  static constexpr std::int32_t MaxTurboStatusLength = 14;
  static constexpr std::int32_t MaxInstStatusLength = 10;
  static constexpr std::int32_t MaxAnalysisLength = 15;
  static constexpr std::int32_t MaxSyringePumpStatusLength = 14;
  static constexpr std::int32_t MaxDivertValvePositionLength = 7;
  static constexpr std::int32_t MaxAutosamplerStatusLength = 21;
  static constexpr std::int32_t MaxLCStatusLength = 22;
  static constexpr std::int32_t MaxUVDetectorStatusLength = 14;
  static constexpr std::int32_t MaxDataTypeLength = 9;
  static constexpr std::int32_t MaxSourceTypeLength = 16;
  static constexpr std::int32_t MaxPolarityLength = 9;

  static constexpr std::int32_t AsNotConnected = 0;
  static constexpr std::int32_t LcNotConnected = 0;

  // An analog input of at least 3/256 shows the channel was used.
  static constexpr double MinAnalogSignal = 0.01171875;
  static constexpr std::uint8_t Channel0 = 1, Channel1 = 2, Channel2 = 4, Channel3 = 8;

  static constexpr std::uint32_t Fm3Typ = 0x80000000u, Fm3Int = 0x0FFFFFFFu, SatFlag = 0x40000000u,
                                 SampleMask = 0x0FFFFFFFu, SampleFlag = 0x80000000u, ScaleFlag = 0x80u;

  static constexpr std::int32_t ScanRateNormal = 0, ScanRateZoom = 1, ScanRateHighMass = 2, ScanRateTurbo = 3,
                                ScanRateTurboAgc = 4;
  static constexpr std::int32_t MinNonDependentScanMode = 0, MaxNonDependentScanMode = 9, MinDependentScanMode = 10,
                                MaxDependentScanMode = 19, MinTevisScanMode = 24, MaxTevisScanMode = 31;
  static constexpr double SourceCidThesold = 0.001;
  static constexpr std::uint32_t InstStatMask = 15;
  static constexpr std::int32_t InstOff = 0, InstOn = 1, InstBadStat = 2, InstStdby = 3;

  // Spectrum flag bits the conversion tests, by flag byte.
  static constexpr std::uint8_t SMTLR = 0x10, SMTHR = 0x20, SMTPF = 0x40;  // byte 0
  static constexpr std::uint8_t SMA1PO = 0x01;                             // byte 1
  static constexpr std::uint8_t SMPAR = 0x02, SMNGN = 0x20, SMNLO = 0x40;  // byte 5
  static constexpr std::uint8_t SmAver = 0x80, SmFf2 = 0x01;               // byte 6

  static constexpr std::array<std::string_view, 4> SystemStatusStrings{"Off", "On", "Bad State", "Standby"};
  static constexpr std::array<std::string_view, 6> AnalysisStatusStrings{
      "Idle", "Wait for Inlet", "Acquiring", "Stop Pending", "Pending", "Pause"};
  static constexpr std::array<std::string_view, 10> AsStatusStrings{
      "Not Connected", "Not Ready", "Ready",    "Has Injected",         "Stopping",
      "Stopped",       "Searching", "Cleaning with Solvent", "Cleaning with Sample", "Injecting Sample"};
  static constexpr std::array<std::string_view, 8> LcStatusStrings{
      "Not Connected", "Not Ready", "Ready", "Running", "Waiting for Injection", "In Local", "Initializing",
      "Connected"};
  static constexpr std::array<std::string_view, 5> UvStatusStrings{"Not Connected", "Not Ready", "Ready", "Running",
                                                                   "Connected"};
  static constexpr std::array<std::string_view, 5> SyringeStatusStrings = UvStatusStrings;
  static constexpr std::array<std::string_view, 5> TurboStatusStrings = UvStatusStrings;
  static constexpr std::array<std::string_view, 9> SourceTypeStrings{"Unknown", "Ei", "Ci", "Esi", "Apci",
                                                                     "Ld",      "Fab", "Pb", "Tms"};
};

// The digital-input read-back split into bits: the value truncated to int32.
class DigitalIn {
 public:
  enum Bit : std::int32_t {
    UserDin2 = 0, UserDin1 = 1, DivertInjectBit1 = 2, ApcItcFail = 3, CapillaryRtdFail = 4, IonGaugePressureOk = 5,
    LoadInject = 6, Kvcl8 = 7, OctFreqOn = 8, VacuumOk = 9, ConvPressOk = 10, IonGaugeOn = 11, RefSineOn = 12,
    SwrFail = 13
  };
  // A value outside int32 (or NaN) has no bits.
  explicit DigitalIn(float value) noexcept;
  std::uint8_t Get(Bit bit) const noexcept { return static_cast<std::uint8_t>((bits_ >> bit) & 1u); }

 private:
  std::uint32_t bits_ = 0;
};

// The legacy scan modes of a scan header.
enum class OldVarqScanMode : std::int32_t {
  NoScan = 0, FullScan = 1, SimSrmCrm = 2, ZoomScan = 3, MstoMsn = 10, MsntoMsn = 11, ZMstoMsn = 12, ZMsntoMsn = 14,
  MstozMs = 15, MsntozMsn = 16, NeutralLoss = 24, NeutralGain = 25, Parent = 26
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
