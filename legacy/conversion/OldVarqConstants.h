/*
 * Supplies the limits, flag masks and display texts for decoding older records, and splits a
 * digital-input reading into single bits. A stored status number is used as an index into a text
 * table, so the order of each table is part of the data format. The tables are built from the
 * named texts declared above them, which must stay ahead of their users. Everything in the
 * constants struct is fixed at compile time; a DigitalIn takes its bits at construction and Get
 * only reads them.
 */
#pragma once
// Constants and status texts of the older single-file layout.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "legacy/records/OldVarqEnums.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

struct OldVarqConstants {
  // Text widths, in UTF-16 units.
  static constexpr std::int32_t MaxExtDetectorChannels = 4;
  // Room for the longest text plus one unit: "Not Connected" has 13 characters, so the width is
  // 14.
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

  // Zero matches the "Not Connected" entry at index 0 of AsStatusStrings and LcStatusStrings.
  static constexpr std::int32_t AsNotConnected = 0;
  static constexpr std::int32_t LcNotConnected = 0;

  // An analog input of at least 3/256 shows the channel was used.
  static constexpr double MinAnalogSignal = 0.01171875;
  // One bit per channel, so a set of channels fits in one byte: channels 0 and 2 together give 1 |
  // 4 = 5.
  static constexpr std::uint8_t Channel0 = 1, Channel1 = 2, Channel2 = 4, Channel3 = 8;

  // The low 28 bits hold the number, and bits 31 and 30 are flags above it. For example,
  // 0xC0000005 has both flags set, and masking with 0x0FFFFFFF leaves 5. ScaleFlag is bit 7, which
  // lies inside the 28-bit mask.
  static constexpr std::uint32_t Fm3Typ = 0x80000000u, Fm3Int = 0x0FFFFFFFu, SatFlag = 0x40000000u,
                                 SampleMask = 0x0FFFFFFFu, SampleFlag = 0x80000000u, ScaleFlag = 0x80u;

  static constexpr std::int32_t ScanRateNormal = 0, ScanRateZoom = 1, ScanRateHighMass = 2, ScanRateTurbo = 3,
                                ScanRateTurboAgc = 4;
  // Both ends of each range are included: mode 9 is non-dependent and mode 10 is dependent. Modes
  // 20 to 23 fall in none of the three ranges.
  static constexpr std::int32_t MinNonDependentScanMode = 0, MaxNonDependentScanMode = 9, MinDependentScanMode = 10,
                                MaxDependentScanMode = 19, MinTevisScanMode = 24, MaxTevisScanMode = 31;
  static constexpr double SourceCidThesold = 0.001;
  // Keeps the low four bits: 0x23 & 15 = 3, the standby state. A masked value can still be 4 to
  // 15, beyond the four entries of SystemStatusStrings, so it needs a range check before indexing.
  static constexpr std::uint32_t InstStatMask = 15;
  static constexpr std::int32_t InstOff = 0, InstOn = 1, InstBadStat = 2, InstStdby = 3;

  // The spectrum flag masks, eight to a flag byte of a scan header (byte 0 first); each
  // byte's masks are 1, 2, 4, ... 128 in turn.
  // Byte 0 (SMTLR low and SMTHR high resolution, SMTPF profile data).
  static constexpr std::uint8_t SMUP = 1, SMDOWN = 2, SMBAD = 4, SMPLOS = 8, SMTLR = 16, SMTHR = 32, SMTPF = 64,
                                SMTPF2 = 128;
  // Bytes 1 to 4 (SMA1PO in byte 1: positive polarity).
  static constexpr std::uint8_t SMA1PO = 1, SMA1NE = 2, SMA1LM = 4, SMA1HM = 8, SMA1AB = 16, SMA2PO = 32, SMA2NE = 64,
                                SMA2LM = 128;
  // Byte 2 starts here, in the middle of a name group: SMA2LM is 128 in byte 1, but SMA2HM is 1 in
  // byte 2. The same mask values recur in each byte, so a mask means something only with its own
  // byte.
  static constexpr std::uint8_t SMA2HM = 1, SMA2AB = 2, SMA3PO = 4, SMA3NE = 8, SMA3LM = 16, SMA3HM = 32, SMA3AB = 64,
                                SMA4PO = 128;
  // Byte 3.
  static constexpr std::uint8_t SMA4NE = 1, SMA4LM = 2, SMA4HM = 4, SMA4AB = 8, SMBSCN = 16, SMESCN = 32, SMEXPL = 64,
                                SMLINR = 128;
  // Byte 4.
  static constexpr std::uint8_t SMSEI = 1, SMSCI = 2, SMSPOS = 4, SMSNEG = 8, SMSFD = 16, SMSFAB = 32, SMSTSP = 64,
                                SMSESI = 128;
  // Byte 5 (SMPAR parent, SMNGN neutral gain, SMNLO neutral loss scans).
  static constexpr std::uint8_t SMAPCI = 1, SMPAR = 2, SMDAU = 4, SMQ3MS = 8, SMQ1MS = 16, SMNGN = 32, SMNLO = 64,
                                SMFF1 = 128;
  // Byte 6 (SmAver averaged and SmFf2 background subtracted by the instrument).
  static constexpr std::uint8_t SmFf2 = 1, SmCgas = 2, SmPrf = 4, SmBeqq = 8, SmPmdt = 16, SmLasr = 32, SmMlti = 64,
                                SmAver = 128;
  // Byte 7.
  static constexpr std::uint8_t SmBsub = 1, SmSynt = 2, SmNgap = 4, SmAcid = 8, SmPatd = 16, SmNct = 32;

  // The texts of sources, states and modes.
  static constexpr std::string_view EI = "Ei", CI = "Ci", ESI = "Esi", APCI = "Apci", LD = "Ld", FAB = "Fab", PB = "Pb",
                                    TMS = "Tms";
  static constexpr std::string_view Unknown = "Unknown";
  static constexpr std::string_view Acquiring = "Acquiring", StopPending = "Stop Pending", Pending = "Pending",
                                    Paused = "Pause";
  static constexpr std::string_view Load = "Load", Inject = "Inject", Error = "Error";
  static constexpr std::string_view LcWaitingForInjection = "Waiting for Injection", LcInLocal = "In Local",
                                    LcInitializing = "Initializing";
  static constexpr std::string_view AsHasInjected = "Has Injected", AsStopping = "Stopping", AsStopped = "Stopped",
                                    AsSearching = "Searching", AsCleaningWithSolvent = "Cleaning with Solvent",
                                    AsCleaningWithSample = "Cleaning with Sample",
                                    AsInjectiongSample = "Injecting Sample";
  // Shared by several status tables, so editing one of these texts changes each table that lists
  // it.
  static constexpr std::string_view NotConnected = "Not Connected", NotReady = "Not Ready", Ready = "Ready",
                                    Running = "Running", Connected = "Connected";
  static constexpr std::string_view Off = "Off", On = "On", BadState = "Bad State", StandBy = "Standby";
  static constexpr std::string_view Idling = "Idle", WaitingForInlet = "Wait for Inlet";
  static constexpr std::string_view Profile = "Profile", Centroid = "Centroid";
  static constexpr std::string_view Positive = "Positive", Negative = "Negative";

  // The status texts by stored status value.
  static constexpr std::array<std::string_view, 4> SystemStatusStrings{Off, On, BadState, StandBy};
  // Status 2 gives "Acquiring" and 5 gives "Pause". Indexing with [] does no range check, here or
  // in the other tables.
  static constexpr std::array<std::string_view, 6> AnalysisStatusStrings{Idling,      WaitingForInlet, Acquiring,
                                                                         StopPending, Pending,         Paused};
  static constexpr std::array<std::string_view, 10> AsStatusStrings{
      NotConnected,         NotReady,          Ready,       AsHasInjected,
      AsStopping,           AsStopped,         AsSearching, AsCleaningWithSolvent,
      AsCleaningWithSample, AsInjectiongSample};
  // "Connected" is index 7 here but 4 in UvStatusStrings, so the tables are not interchangeable.
  static constexpr std::array<std::string_view, 8> LcStatusStrings{
      NotConnected, NotReady, Ready, Running, LcWaitingForInjection, LcInLocal, LcInitializing, Connected};
  static constexpr std::array<std::string_view, 5> UvStatusStrings{NotConnected, NotReady, Ready, Running, Connected};
  // A copy of the UV table, as is the turbo one below; a change to the UV entries or their order
  // reaches all three.
  static constexpr std::array<std::string_view, 5> SyringeStatusStrings = UvStatusStrings;
  static constexpr std::array<std::string_view, 5> TurboStatusStrings = UvStatusStrings;
  // Index 0 is the "Unknown" entry; 3 gives "Esi".
  static constexpr std::array<std::string_view, 9> SourceTypeStrings{Unknown, EI, CI, ESI, APCI, LD, FAB, PB, TMS};
};

// The digital-input read-back split into bits: the value truncated to int32.
class DigitalIn {
 public:
  // Bit positions, not masks: a reading of 576 is 512 + 64, so VacuumOk (9) and LoadInject (6) are
  // set.
  enum Bit : std::int32_t {
    UserDin2 = 0, UserDin1 = 1, DivertInjectBit1 = 2, ApcItcFail = 3, CapillaryRtdFail = 4, IonGaugePressureOk = 5,
    LoadInject = 6, Kvcl8 = 7, OctFreqOn = 8, VacuumOk = 9, ConvPressOk = 10, IonGaugeOn = 11, RefSineOn = 12,
    SwrFail = 13
  };
  // A value outside int32 (or NaN) has no bits.
  explicit DigitalIn(float value) noexcept;
  // Shifts the wanted bit down to position 0 and drops the rest, giving 0 or 1. The position must
  // stay below 32, since a longer shift is undefined.
  std::uint8_t Get(Bit bit) const noexcept { return static_cast<std::uint8_t>((bits_ >> bit) & 1u); }

 private:
  // Unsigned, so the right shift in Get brings in zeros even when the top bit is set.
  std::uint32_t bits_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
