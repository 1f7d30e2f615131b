#pragma once
// The stored run header of a device: the record every device's data block begins with, in
// its current (revision 66) layout. Older revisions store shorter prefixes of it; their sizes
// are the layout tags below.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "container/file/RawFileInfoStruct.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

struct RunHeaderStruct {
  static constexpr std::size_t kSize = 7576;
  static constexpr std::size_t FileNameUnits = 260;

  std::int16_t Revision = 0;
  std::int32_t DataSetID = 0;
  std::int32_t FirstSpectrum = 0;
  std::int32_t LastSpectrum = 0;
  std::int32_t NumStatusLog = 0;
  std::int32_t NumErrorLog = 0;
  std::int32_t FileFlag = 0;
  std::int32_t SpectPos32Bit = 0;
  std::int32_t PacketPos32Bit = 0;
  std::int32_t StatusLogPos32Bit = 0;
  std::int32_t ErrorLogPos32Bit = 0;
  std::int16_t MaxPacket = 0;
  double MaxIntegIntensity = 0.0;
  double LowMass = 0.0;
  double HighMass = 0.0;
  double StartTime = 0.0;
  double EndTime = 0.0;
  std::int32_t MaxIntensity = 0;
  std::int32_t InstrumentID = 0;
  std::int16_t Inlet = 0;
  std::int16_t ErrorFlag = 0;
  double SampleVolume = 0.0;
  double SampleAmount = 0.0;
  std::int16_t VialNumber = 0;
  double InjVolume = 0.0;
  std::array<std::uint8_t, 8> Flags{};
  std::string AcqFile;
  std::string InstDesc;
  std::string AcqDate;
  std::string Operator;
  std::string Comment1;
  std::string Comment2;
  std::string SampleVolUnits;
  std::string SampleAmountUnits;
  std::string InjAmountUnits;
  bool IsInAcquisition = false;
  std::int32_t RunHeaderPos32Bit = 0;
  std::string ScanEventsFile;
  std::string TuneDataFile;
  std::string DataPktFile;
  std::string SpectrumFile;
  std::string StatusLogFile;
  std::string ErrorLogFile;
  double MassResolution = 0.0;
  double ExpectedRunTime = 0.0;
  std::string InstIDFile;
  std::string InstScanEventsFile;
  std::string TrailerScanEventsFile;
  std::string TrailerHeaderFile;
  std::string TrailerExtraFile;
  std::string StatusLogHeaderFile;
  std::string TuneDataHeaderFile;
  std::int32_t TrailerScanEventsPos32Bit = 0;
  std::int32_t TrailerExtraPos32Bit = 0;
  std::int32_t NumTrailerScanEvents = 0;
  std::int32_t NumTrailerExtra = 0;
  std::int32_t NumTuneData = 0;
  OldVirtualControllerInfo ControllerInfoVer4;
  std::int32_t ToleranceUnit = 0;
  std::int32_t FilterMassPrecision = 0;
  std::int64_t SpectPos = 0;
  std::int64_t PacketPos = 0;
  std::int64_t StatusLogPos = 0;
  std::int64_t ErrorLogPos = 0;
  std::int64_t RunHeaderPos = 0;
  std::int64_t TrailerScanEventsPos = 0;
  std::int64_t TrailerExtraPos = 0;
  VirtualControllerInfoStruct ControllerInfo;
  std::array<std::int64_t, 6> ExtraPos{};
  std::array<std::int32_t, 6> ExtraCount{};
  std::int32_t InstrumentType = 0;

  static RunHeaderStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  // The record with the 64-bit positions and the controller entry taken from their 32-bit
  // forms, sign-extended; every other field unchanged.
  RunHeaderStruct ConvertFrom32Bit() const;

  // The defaults of a run header about to be written: in acquisition, first spectrum 1, the
  // writer-protocol text, the domain in byte 0 of the flags, and ranges that any first scan
  // narrows.
  void InitializeForWriting(std::int16_t revision, std::uint8_t dataDomain);
  // The first two characters of the writer-protocol text of runs written by this library.
  static constexpr const char* WriterProtocolTag = "C#";
};

// Older layouts: prefixes of the current one (revisions 64-65, 49-63, 40-48, 25-39, <25).
struct RunHeaderStruct5 { static constexpr std::size_t kSize = 7576; };
struct RunHeaderStruct4 { static constexpr std::size_t kSize = 7408; };
struct RunHeaderStruct3 { static constexpr std::size_t kSize = 7408; };
struct RunHeaderStruct2 { static constexpr std::size_t kSize = 7400; };
struct RunHeaderStruct1 { static constexpr std::size_t kSize = 592; };

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
