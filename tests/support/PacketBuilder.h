#pragma once
// Spectrum packets written block by block for the decoder tests and benchmarks.
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {

// An advanced (linear-trap / FT) packet: header, segment ranges and the six blocks, each given
// as its words so that a test can damage any of them.
struct AdvancedPacketSpec {
  struct Centroid {
    double Mass = 0.0;
    float Intensity = 0.0f;
  };
  struct SubSegment {
    std::uint32_t StartIndex = 0;
    std::vector<float> Intensities;
    float MassOffset = 0.0f;
  };
  struct ProfileSegment {
    double BaseAbscissa = 0.0;
    double AbscissaSpacing = 1.0;
    std::uint32_t NumExpandedWords = 0;
    std::vector<SubSegment> SubSegments;
  };
  std::vector<std::pair<float, float>> Ranges;
  std::vector<std::vector<Centroid>> Centroids;  // per segment
  std::vector<ProfileSegment> Profile;           // empty: no profile block
  std::uint32_t DefaultFeatureWord = 0;
  std::vector<std::uint32_t> FeatureWords;
  std::vector<std::uint32_t> ExpansionWords;  // marker then widths, as stored
  std::vector<float> NoiseTriples;            // mass, noise, baseline ...
  std::vector<std::uint32_t> DebugWords;
  // Damage: words written over the built packet, each at its byte offset.
  std::vector<std::pair<std::size_t, std::uint32_t>> Patches;
};

std::vector<std::uint8_t> BuildAdvancedPacket(const AdvancedPacketSpec& advanced);

// One profile-index record: the segment's range, its mass step and its data position.
struct ProfileIndexRecordSpec {
  float LowMass = 0.0f;
  float HighMass = 0.0f;
  double MassTick = 0.0;
  std::int64_t DataPos = 0;
};
// The records as `fileRevision` stores them: 20 bytes below revision 64 (a 32-bit position
// first), else 28 (an unused first word, the 64-bit position last).
void AppendProfileIndexRecords(ByteBuilder& out, const std::vector<ProfileIndexRecordSpec>& records,
                               std::int32_t fileRevision);

// A photodiode-array index record: 80 bytes from revision 64, 72 below (a 32-bit position at
// 68 that the reader does not use).
struct AsrIndexRecordSpec {
  std::int32_t IsValidScan = 1;
  std::uint32_t WavelengthStart = 0;
  std::uint32_t WavelengthEnd = 0;
  std::uint32_t WavelengthStep = 0;
  double TimeWavelengthStart = 0.0;
  double TimeWavelengthEnd = 0.0;
  double TimeWavelengthStep = 0.0;
  double TimeWavelengthExpected = 0.0;
  double AUOffset = 0.0;
  double AUScale = 0.0;
  std::uint32_t NumberOfPackets = 0;
  std::int64_t DataPosition = 0;
};
void AppendAsrIndexRecord(ByteBuilder& out, const AsrIndexRecordSpec& r, std::int32_t fileRevision);

}  // namespace VelmorPexton::Testing
