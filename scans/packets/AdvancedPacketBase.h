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

namespace VelmorPexton::Corvane::Data::Business {
class CentroidStream;
class LabelPeak;
class Range;
class SegmentedScan;
}  // namespace VelmorPexton::Corvane::Data::Business
namespace VelmorPexton::Corvane::Data::Interfaces {
class IExtendedScanData;
class IMsInstrumentData;
class IScanEvent;
}  // namespace VelmorPexton::Corvane::Data::Interfaces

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
  // ---- Encoding ----
  // The packet of a centroid scan (types 18 and 20): the scan's points by segment as the
  // centroids, one feature word per label peak of the centroid data.
  static std::vector<std::uint8_t> CompressCentroids(const Data::Interfaces::IMsInstrumentData& instData);
  // The label peaks of the centroid data (none when it is missing); `hasWidths` when the first
  // carries a resolution.
  static std::vector<Data::Business::LabelPeak> GetLabelPeaks(const Data::Business::CentroidStream* centroidData,
                                                              bool& hasWidths);
  // One feature word per label (its index, flags and charge), and its width when `hasWidths`;
  // true when any label is saturated. Only the first 2^18 labels can be addressed by a word.
  static bool ExtractLabelsInfo(const std::vector<Data::Business::LabelPeak>& labelPeaks, bool hasWidths,
                                std::vector<std::uint32_t>& features, std::vector<float>& widths);
  // How many label peaks fall into each segment by its high end; labels past the last range
  // count for the last segment.
  static std::vector<std::int32_t> CalculateLabelsPerSegment(std::int32_t numSegments,
                                                             const std::vector<Data::Business::LabelPeak>& labelPeaks,
                                                             const std::vector<Data::Business::Range>& massRanges);
  // The header's word counts; a count beyond 32 bits is an overflow error.
  static PacketHeaderStruct CreatePacketHeader(std::int64_t numSegments, std::int64_t numLabelPeaks,
                                               std::int64_t totalCentroids, std::int64_t numNoisePackets,
                                               std::int64_t totalProfilePoints, std::int64_t totalSubSegments,
                                               bool hasWidths, std::uint32_t defaultFeatureWord,
                                               std::int32_t sizeOfProfileSubSegmentStruct,
                                               const Data::Interfaces::IExtendedScanData* extensions = nullptr);
  // A zero-filled packet of the size the header describes.
  static std::vector<std::uint8_t> CreatePacketBuffer(const PacketHeaderStruct& packetHeaderInfo);
  // A segmented scan of one empty segment from 0 to 0 whose arrays hold one zero each.
  static std::shared_ptr<Data::Business::SegmentedScan> CreateAnEmptySegmentedScan();
  // Calibrators 1, 2, 3 and (when there are more than 4) 4 of the event; unchanged with fewer
  // than 4 calibrators.
  static void GetCoeffValues(const Data::Interfaces::IScanEvent* scanEvent, double& coeff0, double& coeff1,
                             double& coeff2, double& coeff3);

  static Data::PeakOptions CreateDefaultFlagSet(std::uint32_t defaultFlags) {
    return OptionsLookup[(defaultFlags >> 19) & 31u];
  }

  const std::vector<LabelPeak>& LabelPeaks() const override { return labelStreamData_.Peaks(); }
  std::vector<LabelPeak> TakeLabelPeaks() override { return labelStreamData_.Take(); }
  std::vector<Data::Business::NoiseAndBaseline> NoiseAndBaselines() const override;
  std::vector<std::uint8_t> DebugData() const override;
  std::shared_ptr<Data::Interfaces::IExtendedScanData> ExtendedData() const override;
  const std::vector<SegmentData>& SegmentPeaks() const override { return SegmentPeakList; }
  std::vector<SegmentData> TakeSegmentPeaks() override {
    SegmentPeaks();  // a derived packet expands its segments on first request
    return std::move(SegmentPeakList);
  }

  bool HasExtendedData() const { return hasExtendedData_; }
  const PacketHeaderStruct& Header() const { return header_; }
  bool IncludeRefPeaks() const { return includeRefPeaks_; }
  bool UseFtProfileSubSegment() const { return useFtProfileSubSegment_; }
  bool HasAccurateMassCentroids() const { return hasAccurateMassCentroids_; }
  const std::vector<std::int32_t>& CentroidCounts() const { return centroidCounts_; }
  const std::vector<LabelPeak>& ReferencePeakArray() const { return referencePeaks_; }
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
  PacketFeatures features_;

 private:
  std::int32_t CentroidRecordSize() const { return hasAccurateMassCentroids_ ? 12 : 8; }
  // Per segment: the count, checked against the block.
  std::vector<std::int32_t> CountLabels() const;
  double CentroidMass(std::size_t offset) const;
  float CentroidIntensity(std::size_t offset) const;
  // The block of `size` bytes at `position`: a window when the reader holds its bytes in
  // memory, else a copy.
  PacketBytes BlockAt(std::int64_t position, std::int64_t size) const;

  ReaderPtr viewer_;
  mutable Packets::LabelPeaks labelStreamData_;
  PacketBytes centroidBlob_;
  std::vector<std::uint32_t> nonDefaultFeatures_;
  bool hasContinueProcessingLabelData_ = false;
  bool isExpandChargeLabels_ = true;
  bool isExpandExceptionLabels_ = true;
  bool isExpandFragmentedLabels_ = true;
  bool isExpandMergedLabels_ = true;
  bool isExpandModifiedLabels_ = true;
  bool isExpandReferenceLabels_ = true;
  std::vector<NoiseInfoPacketStruct> noisePackets_;
  std::vector<LabelPeak> referencePeaks_;
  std::vector<float> widths_;
  std::vector<std::int32_t> centroidCounts_;
  PacketHeaderStruct header_;
  bool includeRefPeaks_ = false;
  std::unique_ptr<Data::LazyValue<PacketBytes>> profileLazy_;
  std::unique_ptr<Data::LazyValue<std::vector<std::uint8_t>>> debugBlob_;
  std::unique_ptr<Data::LazyValue<std::shared_ptr<Data::Interfaces::IExtendedScanData>>> extendedDataBlob_;
  bool useFtProfileSubSegment_ = false;
  bool hasAccurateMassCentroids_ = false;
  bool hasWidths_ = false;
  bool hasExtendedData_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
