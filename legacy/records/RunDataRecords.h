#pragma once
// The run data of the older single-file layout: the status-text record, the scan header of
// every scan and the instrument status records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// The lengths of the fixed arrays inside the scan header and the status record. The layout
// does not state them; they are chosen here, and only here, from what the conversion needs and
// what the format's constants imply:
// - spectrum flags: one byte per group of eight spectrum-flag masks, eight groups;
// - analog and digital inputs: one per external detector channel (four);
// - per-stage values (precursor mass, collision energy, tickle frequency, isolation width):
//   ten, enough for MS^11 (a scan needs Msn - 1 of them);
// - the reserved bytes: eight;
// - LC pump: one flow and one pressure value, four solvent compositions (A to D);
// - UV detector: four channels of wavelength and absorbance.
// The scan header is then 284 bytes (packed to 4) and the status record 324 bytes.
struct LegacyArrayLengths {
  static constexpr std::size_t SpectFlags = 8;
  static constexpr std::size_t AnalogInputs = 4;
  static constexpr std::size_t StageValues = 10;
  static constexpr std::size_t DigitalInputs = 4;
  static constexpr std::size_t Reserved = 8;
  static constexpr std::size_t LcFlowRates = 1;
  static constexpr std::size_t LcPressures = 1;
  static constexpr std::size_t LcCompositions = 4;
  static constexpr std::size_t UvChannels = 4;
};

// The scan header of one scan, packed to 4-byte boundaries.
struct TrailerStruct {
  static constexpr std::size_t kSize = 284;
  using L = LegacyArrayLengths;

  double IntegIntensity = 0.0;
  float LowMassScan = 0.0f;
  float HighMassScan = 0.0f;
  std::int32_t ScanNumber = 0;
  std::int32_t UScanCount = 0;
  std::int32_t StartTime = 0;  // units of 0.1 ms
  std::int32_t EndTime = 0;
  std::uint32_t PeakIntensity = 0;
  float PeakMass = 0.0f;
  float IonTime = 0.0f;
  std::uint8_t ScanMode = 0;
  std::uint8_t ScanRate = 0;
  std::uint8_t ScanSegment = 0;
  std::uint8_t ScanEvent = 0;
  float SourceCidEnergy = 0.0f;
  std::array<std::uint8_t, L::SpectFlags> SpectFlags{};
  std::array<float, L::AnalogInputs> UVAnalogInput{};
  std::uint8_t ChargeState = 0;
  std::uint8_t DependencyType = 0;
  std::uint8_t AveragesDone = 0;
  float ElapsedTime = 0.0f;
  std::int32_t Msn = 0;
  std::array<float, L::StageValues> SetMass{};
  std::array<float, L::StageValues> CollisEnergy{};
  std::array<float, L::StageValues> TickleQFrequency{};
  std::array<float, L::StageValues> NotchWidth{};
  std::array<float, L::DigitalInputs> UVDigitalInput{};
  float ApparentMW = 0.0f;
  std::array<std::uint8_t, L::Reserved> Dummy{};
  std::uint32_t DataPos = 0;
  std::int32_t NumberPackets = 0;

  static TrailerStruct Decode(const std::uint8_t* bytes);
};

struct AsStatusStruct {
  std::int32_t Status = 0;
  std::int16_t VialPos = 0;
  std::int16_t InjNum = 0;
};

struct LcStatusStruct {
  std::int32_t Status = 0;
  float RunTime = 0.0f;
  std::array<float, LegacyArrayLengths::LcFlowRates> FlowRate{};
  std::array<float, LegacyArrayLengths::LcPressures> Pressure{};
  float Temperature = 0.0f;
  std::array<float, LegacyArrayLengths::LcCompositions> Composition{};
};

struct UvStatusStruct {
  std::int32_t Status = 0;
  std::array<std::int16_t, LegacyArrayLengths::UvChannels> Wavelength{};
  std::array<float, LegacyArrayLengths::UvChannels> Absorbance{};
};

struct SpStatusStruct {
  std::int32_t Status = 0;
  float FlowRate = 0.0f;
  float CurrVol = 0.0f;
  float Diameter = 0.0f;
};

struct TpStatusStruct {
  float Life = 0.0f;
  float Speed = 0.0f;
  float Temp = 0.0f;
  float Watts = 0.0f;
  std::int32_t Status = 0;
};

// The 50 read-back values, named by their position.
struct ReadBackStruct {
  enum Item : std::size_t {
    RBDummy, RBOct2Offset, RBDIN1, RBAnalyzerTemp, RBTRapOffset, RBMultVolt, RBWaveFormAmp, RBOctLens, RBRFOut,
    RBIonGauge, RBRFDac, RBConvectGauge, RBRFModule, RBDetectRF, RBENTLens, RBPSP15V, RBPSM15V, RBTubeGate,
    RBPSP5V, RBSheathFlow, RBAuxFlow, RBKVCDAC, RBKVDAC, RBCapVolt, RBPSP150V, RBDetOctRF, RBPSP35V, RBPSP28C,
    RBCapHeat, RBAPCIHeat, RBOct1Offset, RBPSP36V, RBPSM28V, RBRFDetectTemp, RBRFGenTemp, RBAmbTemp, RBPSP24V,
    RBOctRFMod, RBPSM150V, RBOctRFAmp, RBPSP215V, RBMultDAC, RBPSM215V, RBUserIn1, RBUserIn2, RBUserIn3,
    RBUserIn4, RBOct1OffsetB, RBPSP28V, RBDIN3, Count
  };
  std::array<float, Count> Values{};
  float operator[](Item item) const noexcept { return Values[item]; }
};

// One instrument status record (natural alignment; every field is 4 bytes or an array of
// 2-byte values of even length, so there is no padding).
struct InstStatusStruct {
  static constexpr std::size_t kSize = 324;

  AsStatusStruct AutoSamplerStatus;
  LcStatusStruct LcStatus;
  UvStatusStruct UvStatus;
  SpStatusStruct SyringePumpStatus;
  TpStatusStruct TurboPumpStatus;
  std::int32_t AnalState = 0;
  std::int32_t NumDevice = 0;
  ReadBackStruct ReadBacks;
  std::uint32_t SysStatus = 0;
  float RetentionTime = 0.0f;

  static InstStatusStruct Decode(const std::uint8_t* bytes);
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// The status text of the acquisition: one stored string.
class TevisStatusLog {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const std::string& Status() const noexcept { return status_; }

 private:
  std::string status_;
};

// The scan headers: the run header's scan count of them, back to back.
class VarqScanHeader {
 public:
  explicit VarqScanHeader(std::int32_t numItems) : numItems_(numItems) {}
  // A count of 0 or less reads nothing; a count the bytes cannot hold fails before anything
  // is kept.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const std::vector<FileIoStructs::TrailerStruct>& TrailerStructInfo() const noexcept { return records_; }

 private:
  std::int32_t numItems_;
  std::vector<FileIoStructs::TrailerStruct> records_;
};

// The instrument status records: the run header's status-log count of them.
class InstrumentStatusLog {
 public:
  explicit InstrumentStatusLog(std::int32_t numItems) : numItems_(numItems) {}
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const std::vector<FileIoStructs::InstStatusStruct>& InstStatusStructInfo() const noexcept { return records_; }

 private:
  std::int32_t numItems_;
  std::vector<FileIoStructs::InstStatusStruct> records_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
