#pragma once
#include <cstddef>
#include <cstdint>

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// The fixed record of a stored scan event, current layout (file revision above 64), 136
// bytes. Byte fields hold the internal filter codes; MSOrder is signed. Older layouts are
// prefixes of this one (see the size tags below).
struct ScanEventInfoStruct {
  static constexpr std::size_t kSize = 136;

  std::uint8_t IsValid = 0;                         // 0
  std::uint8_t IsCustom = 0;                        // 1
  std::uint8_t Corona = 0;                          // 2
  std::uint8_t Detector = 0;                        // 3
  std::uint8_t Polarity = 0;                        // 4
  std::uint8_t ScanDataType = 0;                    // 5
  std::int8_t MSOrder = 0;                          // 6
  std::uint8_t ScanType = 0;                        // 7
  std::uint8_t SourceFragmentation = 0;             // 8
  std::uint8_t TurboScan = 0;                       // 9
  std::uint8_t DependentData = 0;                   // 10
  std::uint8_t IonizationMode = 0;                  // 11
  std::int32_t UpperFlags = 0;                      // 12
  double DetectorValue = 0.0;                       // 16
  std::uint8_t SourceFragmentationType = 0;         // 24
  std::uint16_t LowerFlags = 0;                     // 26
  std::int32_t ScanTypeIndex = 0;                   // 28
  std::uint8_t Wideband = 0;                        // 32
  std::int32_t AccurateMassType = 0;                // 36, ScanEventAccurateMassTypes
  std::uint8_t MassAnalyzerType = 0;                // 40
  std::uint8_t SectorScan = 0;                      // 41
  std::uint8_t Lock = 0;                            // 42
  std::uint8_t FreeRegion = 0;                      // 43
  std::uint8_t Ultra = 0;                           // 44
  std::uint8_t Enhanced = 0;                        // 45
  std::uint8_t MultiPhotonDissociationType = 0;     // 46
  double MultiPhotonDissociation = 0.0;             // 48
  std::uint8_t ElectronCaptureDissociationType = 0; // 56
  double ElectronCaptureDissociation = 0.0;         // 64
  std::uint8_t PhotoIonization = 0;                 // 72
  std::uint8_t PulsedQDissociationType = 0;         // 73
  double PulsedQDissociation = 0.0;                 // 80
  std::uint8_t ElectronTransferDissociationType = 0;// 88
  double ElectronTransferDissociation = 0.0;        // 96
  std::uint8_t HigherEnergyCIDType = 0;             // 104
  double HigherEnergyCID = 0.0;                     // 112
  std::uint8_t SupplementalActivation = 0;          // 120
  std::uint8_t MultiStateActivation = 0;            // 121
  std::uint8_t CompensationVoltage = 0;             // 122
  std::uint8_t CompensationVoltageType = 0;         // 123
  std::uint8_t Multiplex = 0;                       // 124
  std::uint8_t ParamA = 0;                          // 125
  std::uint8_t ParamB = 0;                          // 126
  std::uint8_t ParamF = 0;                          // 127
  std::uint8_t SpsMultiNotch = 0;                   // 128
  std::uint8_t ParamR = 0;                          // 129
  std::uint8_t ParamV = 0;                          // 130

  static ScanEventInfoStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  // The record of a new, empty scan event: every state "any".
  static ScanEventInfoStruct DefaultInfo() noexcept;
  // Sets the fields that layouts older than `fileRevision` lack to their "any" defaults.
  void FixUpDefaults(std::int32_t fileRevision) noexcept;
  // The 24-byte packed record of revisions below 30.
  static ScanEventInfoStruct FromPackedOldRecord(const std::uint8_t* bytes24) noexcept;

  // Field groups packed into 64 bits (see ScanEvent's identity).
  std::uint64_t GetHash1() const noexcept;
  std::uint64_t GetHash2() const noexcept;
  std::uint64_t GetHash3() const noexcept;
  std::uint64_t GetHash4() const noexcept;
  // Whether GetHash4 is injective for this record: every packed code fits its six bits
  // (always so for the codes 0 to 2 a file writes).
  bool Hash4IsExact() const noexcept;

  // Field-by-field order of the record; byte codes as this − other, MSOrder signed.
  std::int32_t ComparePart1(const ScanEventInfoStruct& other) const noexcept;
  // The same when the fields of hash 1 are known equal.
  std::int32_t ComparePart1Hash1(const ScanEventInfoStruct& other) const noexcept;
  // The same when the fields of hashes 1 and 2 are known equal.
  std::int32_t ComparePart1Hash1Hash2(const ScanEventInfoStruct& other) const noexcept;
};

// Older fixed-record layouts, as size tags.
struct ScanEventInfoStruct63 { static constexpr std::size_t kSize = 128; };  // revisions 63, 64
struct ScanEventInfoStruct62 { static constexpr std::size_t kSize = 120; };  // revision 62
struct ScanEventInfoStruct54 { static constexpr std::size_t kSize = 80; };   // revisions 54-61
struct ScanEventInfoStruct51 { static constexpr std::size_t kSize = 40; };   // revisions 51-53
struct ScanEventInfoStruct50 { static constexpr std::size_t kSize = 40; };   // revisions 48-50
struct ScanEventInfoStruct3 { static constexpr std::size_t kSize = 32; };    // revisions 31-47
struct ScanEventInfoStruct2 { static constexpr std::size_t kSize = 24; };    // revision 30

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
