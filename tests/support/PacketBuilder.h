#pragma once
// Spectrum packets written block by block for the decoder tests and benchmarks.
#include <cstdint>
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
};

std::vector<std::uint8_t> BuildAdvancedPacket(const AdvancedPacketSpec& spec);

}  // namespace VelmorPexton::Testing
