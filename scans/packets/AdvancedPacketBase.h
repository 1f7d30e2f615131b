#pragma once
// The advanced packet shared by the linear-trap and FT types: an eight-word header, then the
// segment ranges, profile, centroid, feature-word, expansion, noise and debug blocks. The
// whole packet is checked against the data before any block is read, so a damaged header
// fails here, for this scan only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "data/core/LazyValue.h"
#include "scans/packets/IMsPacket.h"
#include "scans/packets/LabelPeaks.h"
#include "scans/packets/PacketBytes.h"
#include "scans/packets/PacketFeatures.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Facade::Interfaces::IMemoryReader;
using ReaderPtr = std::shared_ptr<const IMemoryReader>;

struct PacketHeaderStruct {
  std::uint32_t NumSegments = 0;
  std::uint32_t NumProfileWords = 0;
  std::uint32_t NumCentroidWords = 0;
  std::uint32_t DefaultFeatureWord = 0;
  std::uint32_t NumNonDefaultFeatureWords = 0;
  std::uint32_t NumExpansionWords = 0;
  std::uint32_t NumNoiseInfoWords = 0;
  std::uint32_t NumDebugInfoWords = 0;

  static PacketHeaderStruct Read(const IMemoryReader& viewer, std::int64_t offset);
  // 32 + 8 × segments + 4 × every block's words, without overflow.
  std::int64_t PacketSize() const;
};

class AdvancedPacketBase : public IMsPacket {
 public:
  static constexpr std::int32_t ProfileSegmentStructSize = 24;
  static constexpr std::int32_t NoiseInfoStructSize = 12;
  static constexpr std::int32_t PacketHeaderStructSize = 32;
  static constexpr std::int32_t SizeOfFtProfileSubSegmentStruct = 12;
  static constexpr std::int32_t SizeOfLtProfileSubSegmentStruct = 8;
  static const std::array<Data::PeakOptions, 32> OptionsLookup;

  AdvancedPacketBase(ReaderPtr viewer, std::int64_t dataOffset, std::int32_t fileRevision, bool includeRefPeaks,
                     PacketFeatures packetScanDataFeatures, bool expandLabels = true);

  // Reads only the header.
  static std::int64_t Size(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  static Data::PeakOptions CreateDefaultFlagSet(std::uint32_t defaultFlags) {
    return OptionsLookup[(defaultFlags >> 19) & 31u];
  }

  const std::vector<LabelPeak>& LabelPeaks() const override { return _labelStreamData.Peaks(); }
  std::vector<LabelPeak> TakeLabelPeaks() override { return _labelStreamData.Take(); }
  std::vector<Data::Business::NoiseAndBaseline> NoiseAndBaselines() const override;
  std::vector<std::uint8_t> DebugData() const override;
  std::shared_ptr<Data::Interfaces::IExtendedScanData> ExtendedData() const override;
  const std::vector<SegmentData>& SegmentPeaks() const override { return SegmentPeakList; }
  std::vector<SegmentData> TakeSegmentPeaks() override {
    SegmentPeaks();  // a derived packet expands its segments on first request
    return std::move(SegmentPeakList);
  }

  bool HasExtendedData() const { return _hasExtendedData; }
  const PacketHeaderStruct& Header() const { return _header; }
  bool IncludeRefPeaks() const { return _includeRefPeaks; }
  bool UseFtProfileSubSegment() const { return _useFtProfileSubSegment; }
  bool HasAccurateMassCentroids() const { return _hasAccurateMassCentroids; }
  const std::vector<std::int32_t>& CentroidCounts() const { return _centroidCounts; }
  const std::vector<LabelPeak>& ReferencePeakArray() const { return _referencePeaks; }
  // The profile block (read on first use when it is not in memory).
  const PacketBytes& ProfileData() const;

 protected:
  std::int64_t Load(std::int64_t dataOffset);
  void ExpandLabelData();
  bool ContinueProcessingLabelData();
  bool SetFlags(std::uint32_t feature, std::uint8_t& flags) const;
  void SetFlagsAndChargeState(std::uint32_t feature, std::uint8_t& flags, std::uint8_t& chargeState) const;
  void ExpandCentroidData();
  void ExpandSimplifiedCentroidData(std::vector<double>& masses, std::vector<double>& intensities);

  mutable std::vector<SegmentData> SegmentPeakList;
  PacketFeatures _features;

 private:
  std::int32_t CentroidRecordSize() const { return _hasAccurateMassCentroids ? 12 : 8; }
  // Per segment: the count, checked against the block.
  std::vector<std::int32_t> CountLabels() const;
  double CentroidMass(std::size_t offset) const;
  float CentroidIntensity(std::size_t offset) const;
  // The block of `size` bytes at `position`: a window when the reader holds its bytes in
  // memory, else a copy.
  PacketBytes BlockAt(std::int64_t position, std::int64_t size) const;

  ReaderPtr _viewer;
  mutable Packets::LabelPeaks _labelStreamData;
  PacketBytes _centroidBlob;
  std::vector<std::uint32_t> _nonDefaultFeatures;
  bool _hasContinueProcessingLabelData = false;
  bool _isExpandChargeLabels = true;
  bool _isExpandExceptionLabels = true;
  bool _isExpandFragmentedLabels = true;
  bool _isExpandMergedLabels = true;
  bool _isExpandModifiedLabels = true;
  bool _isExpandReferenceLabels = true;
  std::vector<NoiseInfoPacketStruct> _noisePackets;
  std::vector<LabelPeak> _referencePeaks;
  std::vector<float> _widths;
  std::vector<std::int32_t> _centroidCounts;
  PacketHeaderStruct _header;
  bool _includeRefPeaks = false;
  std::unique_ptr<Data::LazyValue<PacketBytes>> _profileLazy;
  std::unique_ptr<Data::LazyValue<std::vector<std::uint8_t>>> _debugBlob;
  std::unique_ptr<Data::LazyValue<std::shared_ptr<Data::Interfaces::IExtendedScanData>>> _extendedDataBlob;
  bool _useFtProfileSubSegment = false;
  bool _hasAccurateMassCentroids = false;
  bool _hasWidths = false;
  bool _hasExtendedData = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
