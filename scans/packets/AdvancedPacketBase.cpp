/*
 * Decodes an advanced packet: a 32-byte header, then segment ranges, profile, centroids, feature
 * words, widths, noise and debug data, back to back. The constructor calls Load, which walks these
 * blocks once with a running position, reading some at once and leaving profile and debug data to
 * be fetched on first use. It then derives the record format from the default feature word and may
 * expand the labels. The derived packets call one of the centroid expansions last; these reuse the
 * labels if ExpandLabelData produced them, and otherwise read the centroid records.
 */
#include "scans/packets/AdvancedPacketBase.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/packets/ExtendedScanDataClass.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Data::PeakOptions;
namespace PC = PacketConstants;

namespace {
// Spreads five index bits over the option bits, which lie in another order. Index 19 has bits 1, 2
// and 16 set and gives 32 | 8 | 2 = 42.
constexpr std::array<Data::PeakOptions, 32> MakeOptionsLookup() {
  std::array<Data::PeakOptions, 32> table{};
  for (std::uint32_t i = 0; i < 32; ++i) {
    std::int32_t v = 0;
    if ((i & 1) != 0) v |= 32;
    if ((i & 2) != 0) v |= 8;
    if ((i & 4) != 0) v |= 16;
    if ((i & 8) != 0) v |= 4;
    if ((i & 16) != 0) v |= 2;
    table[i] = static_cast<Data::PeakOptions>(v);
  }
  return table;
}
}  // namespace

const std::array<Data::PeakOptions, 32> AdvancedPacketBase::OptionsLookup = MakeOptionsLookup();

PacketHeaderStruct PacketHeaderStruct::Read(const IMemoryReader& viewer, std::int64_t offset) {
  // A header the reader holds in place is loaded there, without a copy.
  if (const std::uint8_t* at = viewer.DirectBytes(offset, 32)) {
    const auto word = [at](int i) { return FileIoStructs::LittleEndian::Load<std::uint32_t>(at + 4 * i); };
    // The eight words fill the members by position, so the struct's declaration order must follow
    // the stored order.
    return {word(0), word(1), word(2), word(3), word(4), word(5), word(6), word(7)};
  }
  const std::vector<std::uint32_t> w = viewer.ReadUnsignedInts(offset, 8);
  return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
}

// Counts are in 4-byte words, except segments, which take 8 bytes each. One segment and 10
// centroid words alone give 32 + 8 + 40 = 80. The cast on the first count makes the whole inner
// sum 64-bit.
std::int64_t PacketHeaderStruct::PacketSize() const {
  // Every term is below 2^35, so the sum cannot overflow 64 bits.
  return 32 + 8 * static_cast<std::int64_t>(NumSegments) +
         4 * (static_cast<std::int64_t>(NumProfileWords) + NumCentroidWords + NumNonDefaultFeatureWords +
              NumExpansionWords + NumNoiseInfoWords + NumDebugInfoWords);
}

std::int64_t AdvancedPacketBase::Size(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return PacketHeaderStruct::Read(viewer, dataOffset).PacketSize();
}

AdvancedPacketBase::AdvancedPacketBase(ReaderPtr viewer, std::int64_t dataOffset, std::int32_t, bool includeRefPeaks,
                                       PacketFeatures packetScanDataFeatures, bool expandLabels)
    : features_(packetScanDataFeatures), viewer_(std::move(viewer)), includeRefPeaks_(includeRefPeaks) {
  if (!viewer_) throw Data::ArgumentNullException("viewer");
  // Load fills header_, from which the two format flags below come; label expansion must wait for
  // them, since the first decides how wide a centroid mass is.
  Load(dataOffset);
  const std::uint32_t d = header_.DefaultFeatureWord;
  hasAccurateMassCentroids_ = (d & PC::HmaCentroidsMask) != 0 && (d & PC::ReservedMask) == 0;
  useFtProfileSubSegment_ = (d & PC::ProfSubsegOffsetMask) != 0 && (d & PC::ReservedMask) == 0;
  if (expandLabels) ExpandLabelData();
}

// Returns the bytes without copying where the reader allows it, and otherwise reads them into a
// buffer of their own. A span owns nothing, so viewer_ is handed on with it.
PacketBytes AdvancedPacketBase::BlockAt(std::int64_t position, std::int64_t size) const {
  // A reader that holds the block in one piece (a mapped view, an array) lends it in place.
  if (size > 0) {
    if (const std::uint8_t* at = viewer_->DirectBytes(position, static_cast<std::uint64_t>(size))) {
      return PacketBytes(viewer_, std::span<const std::uint8_t>(at, static_cast<std::size_t>(size)));
    }
  }
  if (const auto* memory = dynamic_cast<const Readers::MemoryArrayReader*>(viewer_.get())) {
    const std::span<const std::uint8_t> all = memory->Data();
    const std::int64_t index = position - memory->InitialOffset();
    // Subtracting index from the length avoids an overflowing index + size. With 100 bytes held,
    // index 60 and size 50 fail because 50 > 40.
    if (index < 0 || size < 0 || index > static_cast<std::int64_t>(all.size()) ||
        size > static_cast<std::int64_t>(all.size()) - index) {
      PacketErrors::ThrowOverrun("block", static_cast<std::uint64_t>(index), static_cast<std::uint64_t>(size),
                                 all.size());
    }
    return PacketBytes(viewer_, all.subspan(static_cast<std::size_t>(index), static_cast<std::size_t>(size)));
  }
  return PacketBytes(viewer_->ReadLargeData(position, CheckedCount(size, "block size")));
}

// Moves p over every block in stored order, also over blocks whose feature was not asked for,
// since each block's position follows from the lengths before it. Returns the bytes walked.
std::int64_t AdvancedPacketBase::Load(std::int64_t dataOffset) {
  const IMemoryReader& viewer = *viewer_;
  header_ = PacketHeaderStruct::Read(viewer, dataOffset);
  const std::int64_t packetSize = header_.PacketSize();
  const std::int64_t available = viewer.BytesAvailable(dataOffset);
  // Checked before the counts in the header are used to reserve memory or read blocks.
  if (packetSize > available) {
    throw Data::IndexOutOfRangeException(
        fmt::format("The advanced packet at position {} claims {} bytes, but only {} are there.", dataOffset,
                    packetSize, available));
  }
  std::int64_t p = dataOffset + PacketHeaderStructSize;

  const std::int32_t segments = CheckedCount(header_.NumSegments, "segment count");
  const std::int32_t rangeValues = CheckedCount(2 * static_cast<std::int64_t>(segments), "segment count");
  // Ranges the reader holds in place are loaded there; others are read (and checked) as a block.
  const std::uint8_t* inPlace =
      rangeValues > 0 ? viewer.DirectBytes(p, 4 * static_cast<std::uint64_t>(rangeValues)) : nullptr;
  const std::vector<float> ranges = inPlace != nullptr ? std::vector<float>{} : viewer.ReadFloats(p, rangeValues);
  const auto range = [&](std::int32_t i) {
    return inPlace != nullptr ? FileIoStructs::LittleEndian::Load<float>(inPlace + 4 * static_cast<std::size_t>(i))
                              : ranges[static_cast<std::size_t>(i)];
  };
  SegmentPeakList.clear();
  SegmentPeakList.reserve(static_cast<std::size_t>(segments));
  for (std::int32_t i = 0; i < segments; ++i) {
    SegmentPeakList.emplace_back(std::vector<DataPeak>{}, MassRangeStruct{range(2 * i), range(2 * i + 1)});
  }
  p += 8 * static_cast<std::int64_t>(segments);

  const std::int64_t profileSize = 4 * static_cast<std::int64_t>(header_.NumProfileWords);
  if (HasFeature(features_, PacketFeatures::Profile)) {
    // The closure keeps its own copy of p, which moves on below, but also captures this, so the
    // packet must stay at its address while the value can still be fetched.
    profileLazy_ = std::make_unique<Data::LazyValue<PacketBytes>>(
        [this, p, profileSize] { return BlockAt(p, profileSize); });
  }
  p += profileSize;

  const std::int64_t centroidSize = 4 * static_cast<std::int64_t>(header_.NumCentroidWords);
  centroidBlob_ = BlockAt(p, centroidSize);
  p += centroidSize;

  nonDefaultFeatures_ =
      viewer.ReadUnsignedInts(p, CheckedCount(header_.NumNonDefaultFeatureWords, "feature word count"));
  p += 4 * static_cast<std::int64_t>(header_.NumNonDefaultFeatureWords);

  if (header_.NumExpansionWords != 0) {
    const std::int32_t marker = viewer.ReadInt(p);
    p += 4;
    // A positive marker is followed by one width word fewer than the header counts: 11 expansion
    // words mean the marker and 10 widths, 44 bytes in all.
    if (marker > 0) {
      hasWidths_ = true;
      if (HasFeature(features_, PacketFeatures::Resolution)) {
        widths_ =
            viewer.ReadFloats(p, CheckedCount(static_cast<std::int64_t>(header_.NumExpansionWords) - 1, "width count"));
      } else {
        // Widths that were not asked for count as absent, both for label resolution and in
        // ContinueProcessingLabelData.
        hasWidths_ = false;
      }
      p += 4 * (static_cast<std::int64_t>(header_.NumExpansionWords) - 1);
    }
    // A marker of 0 or below carries no widths: the noise block follows the marker itself,
    // whatever length the header states for the expansion block.
  }

  if (header_.NumNoiseInfoWords != 0) {
    const std::int64_t size = 4 * static_cast<std::int64_t>(header_.NumNoiseInfoWords);
    if (HasFeature(features_, PacketFeatures::NoiseAndBaseline)) {
      // The division drops a partial record at the end, while p still passes the full block.
      noisePackets_ = viewer.ReadSimpleStructureArray<NoiseInfoPacketStruct>(
          p, CheckedCount(size / NoiseInfoStructSize, "noise record count"));
      labelStreamData_.SetNoiseInfoPackets(noisePackets_);
    }
    p += size;
  }

  if (header_.NumDebugInfoWords != 0) {
    const std::int64_t size = 4 * static_cast<std::int64_t>(header_.NumDebugInfoWords);
    const std::uint32_t words = header_.NumDebugInfoWords;
    hasExtendedData_ = true;
    ReaderPtr reader = viewer_;
    debugBlob_ = std::make_unique<Data::LazyValue<std::vector<std::uint8_t>>>(
        [reader, p, size] { return reader->ReadLargeData(p, CheckedCount(size, "debug block size")); });
    extendedDataBlob_ = std::make_unique<Data::LazyValue<std::shared_ptr<Data::Interfaces::IExtendedScanData>>>(
        [reader, p, words]() -> std::shared_ptr<Data::Interfaces::IExtendedScanData> {
          return std::make_shared<ExtendedScanDataClass>(reader, p, words);
        });
    p += size;
  }
  // Can be less than PacketSize: 5 expansion words with a marker of 0 advance p by 4 bytes, not
  // 20.
  return p - dataOffset;
}

const PacketBytes& AdvancedPacketBase::ProfileData() const {
  static const PacketBytes kNone;
  return profileLazy_ ? profileLazy_->Value() : kNone;
}

std::vector<Data::Business::NoiseAndBaseline> AdvancedPacketBase::NoiseAndBaselines() const {
  std::vector<Data::Business::NoiseAndBaseline> out;
  out.reserve(noisePackets_.size());
  for (const NoiseInfoPacketStruct& n : noisePackets_) out.emplace_back(n.Mass, n.Noise, n.Baseline);
  return out;
}

std::vector<std::uint8_t> AdvancedPacketBase::DebugData() const {
  return debugBlob_ ? debugBlob_->Value() : std::vector<std::uint8_t>{};
}

// Callers get an empty object instead of a null pointer when the packet has no debug block.
std::shared_ptr<Data::Interfaces::IExtendedScanData> AdvancedPacketBase::ExtendedData() const {
  if (!extendedDataBlob_) return std::make_shared<EmptyExtendedScanData>();
  return extendedDataBlob_->Value();
}

// Decides whether labels are to be built and which kinds may be applied. Without the
// LabelBitsValidCheck bit all kinds stay enabled, and the answer is false only if the packet has
// no profile, no widths, a zero default word and no feature words. With the bit, each invalid bit
// switches off its own kind.
bool AdvancedPacketBase::ContinueProcessingLabelData() {
  isExpandChargeLabels_ = isExpandExceptionLabels_ = isExpandFragmentedLabels_ = true;
  isExpandMergedLabels_ = isExpandModifiedLabels_ = isExpandReferenceLabels_ = true;
  const std::uint32_t d = header_.DefaultFeatureWord;
  if ((d & PC::LabelBitsValidCheck) == 0) {
    return header_.NumProfileWords != 0 || hasWidths_ || d != 0 || header_.NumNonDefaultFeatureWords != 0;
  }
  if (header_.NumProfileWords == 0 && !hasWidths_ && (d & PC::CIndexMask) == PC::CIndexMask) return false;
  if ((d & PC::ChargeLabelInvalid) != 0) isExpandChargeLabels_ = false;
  if ((d & PC::ReferenceLabelInvalid) != 0) isExpandReferenceLabels_ = false;
  if ((d & PC::MergedLabelInvalid) != 0) isExpandMergedLabels_ = false;
  if ((d & PC::FragmentedLabelInvalid) != 0) isExpandFragmentedLabels_ = false;
  if ((d & PC::ExceptionLabelInvalid) != 0) isExpandExceptionLabels_ = false;
  if ((d & PC::ModifiedLabelInvalid) != 0) isExpandModifiedLabels_ = false;
  return true;
}

// Adds flags by OR, so those already present stay. Returns true only for exception and reference
// labels, which ExpandLabelData uses to separate reference peaks; modified, merged and fragmented
// labels do not count.
bool AdvancedPacketBase::SetFlags(std::uint32_t feature, std::uint8_t& flags) const {
  bool marked = false;
  if ((feature & PC::ModifiedMask) != 0 && isExpandModifiedLabels_) {
    flags |= (header_.DefaultFeatureWord & PC::TreatModifiedAsSaturated) != 0 ? PC::LabelSaturatedMask
                                                                             : PC::LabelModifiedMask;
  }
  if ((feature & PC::ExceptionMask) != 0 && isExpandExceptionLabels_) {
    flags |= PC::LabelExceptionMask;
    marked = true;
  }
  if ((feature & PC::ReferenceMask) != 0 && isExpandReferenceLabels_) {
    flags |= PC::LabelReferenceMask;
    marked = true;
  }
  if ((feature & PC::MergedMask) != 0 && isExpandMergedLabels_) flags |= PC::LabelMergedMask;
  if ((feature & PC::FragmentedMask) != 0 && isExpandFragmentedLabels_) flags |= PC::LabelFragmentedMask;
  return marked;
}

void AdvancedPacketBase::SetFlagsAndChargeState(std::uint32_t feature, std::uint8_t& flags,
                                                std::uint8_t& chargeState) const {
  // The charge is the top byte: 0x03000000 gives 3.
  if (isExpandChargeLabels_) chargeState = static_cast<std::uint8_t>(feature >> 24);
  // The result is dropped: flags from the default word do not mark a centroid as a reference peak.
  if ((feature & PC::AnyFlagMask) != 0) SetFlags(feature, flags);
}

// Walks the centroid block, where each segment has a 4-byte count followed by its records, and
// checks that all of them fit. With 12-byte records, counts 3 and 2 put the second count at byte
// 40. The expansions take their loop bounds from this result.
std::vector<std::int32_t> AdvancedPacketBase::CountLabels() const {
  std::vector<std::int32_t> counts;
  counts.reserve(SegmentPeakList.size());
  const std::uint64_t record = static_cast<std::uint64_t>(CentroidRecordSize());
  std::uint64_t offset = 0;
  for (std::size_t s = 0; s < SegmentPeakList.size(); ++s) {
    const std::uint32_t count = centroidBlob_.At<std::uint32_t>(static_cast<std::size_t>(offset), "centroid count");
    offset += 4;
    const std::uint64_t bytes = count * record;
    centroidBlob_.Require(static_cast<std::size_t>(offset), static_cast<std::size_t>(bytes), "centroid records");
    offset += bytes;
    counts.push_back(static_cast<std::int32_t>(count));
  }
  return counts;
}

double AdvancedPacketBase::CentroidMass(std::size_t offset) const {
  return hasAccurateMassCentroids_ ? centroidBlob_.At<double>(offset, "centroid mass")
                                   : static_cast<double>(centroidBlob_.At<float>(offset, "centroid mass"));
}

float AdvancedPacketBase::CentroidIntensity(std::size_t offset) const {
  // Intensity directly follows the mass, which takes 8 bytes as a double or 4 as a float.
  return centroidBlob_.At<float>(offset + (hasAccurateMassCentroids_ ? 8 : 4), "centroid intensity");
}

// Gives each centroid the packet's defaults, applies the feature words to single centroids, and
// splits off the marked ones unless reference peaks are included. When ContinueProcessingLabelData
// declines, no labels are made and the expansions read the records themselves.
void AdvancedPacketBase::ExpandLabelData() {
  if (header_.NumCentroidWords == 0) return;
  hasContinueProcessingLabelData_ = ContinueProcessingLabelData();
  if (!hasContinueProcessingLabelData_) return;
  std::uint8_t defaultFlags = 0;
  std::uint8_t defaultCharge = 0;
  SetFlagsAndChargeState(header_.DefaultFeatureWord, defaultFlags, defaultCharge);

  centroidCounts_ = CountLabels();
  std::size_t total = 0;
  for (const std::int32_t c : centroidCounts_) total += static_cast<std::size_t>(c);
  std::vector<LabelPeak> labels;
  labels.reserve(total);
  const std::size_t record = static_cast<std::size_t>(CentroidRecordSize());
  std::size_t offset = 0;
  std::size_t widthIndex = 0;
  for (const std::int32_t count : centroidCounts_) {
    offset += 4;
    for (std::int32_t k = 0; k < count; ++k, offset += record) {
      LabelPeak label;
      label.Mass = CentroidMass(offset);
      label.Intensity = CentroidIntensity(offset);
      // A width table shorter than the centroids leaves the rest without a resolution.
      if (hasWidths_ && widthIndex < widths_.size()) label.Resolution = widths_[widthIndex];
      // Counts on across segments, as widths_ holds one flat list in centroid order.
      ++widthIndex;
      label.Charge = defaultCharge;
      label.flags_ = defaultFlags;
      labels.push_back(label);
    }
  }

  // Only per-centroid charges depend on the requested features; the default charge above does not.
  const bool charges = isExpandChargeLabels_ && HasFeature(features_, PacketFeatures::Chagre);
  std::vector<bool> marked(labels.size(), false);
  for (const std::uint32_t feature : nonDefaultFeatures_) {
    const std::size_t index = feature & PC::CIndexMask;
    // Here a stray index is ignored, unlike in the two centroid expansions, which throw.
    if (index >= labels.size()) continue;
    LabelPeak& label = labels[index];
    if (charges) label.Charge = static_cast<std::uint8_t>(feature >> 24);
    if ((feature & PC::AnyFlagMask) != 0 && SetFlags(feature, label.flags_)) {
      marked[index] = true;
      // Included reference peaks stay in labels and are copied here in feature-word order, so a
      // centroid marked by two words appears twice.
      if (includeRefPeaks_) referencePeaks_.push_back(label);
    }
  }
  if (!includeRefPeaks_) {
    std::vector<LabelPeak> kept;
    kept.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      (marked[i] ? referencePeaks_ : kept).push_back(labels[i]);
    }
    labels = std::move(kept);
  }
  labelStreamData_.SetLabelPeaks(std::move(labels));
}

// Turns centroids into segment points, from the labels if they were built and otherwise from the
// records with the packet's default options.
void AdvancedPacketBase::ExpandCentroidData() {
  if (header_.NumCentroidWords == 0) return;
  if (hasContinueProcessingLabelData_) {
    if (SegmentPeakList.empty()) throw Data::IndexOutOfRangeException("The packet has centroids but no segment.");
    const std::vector<LabelPeak>& labels = labelStreamData_.Peaks();
    std::vector<DataPeak>& points = SegmentPeakList.front().DataPeaks();
    points.reserve(labels.size());
    for (const LabelPeak& label : labels) points.emplace_back(label);
    return;
  }
  centroidCounts_ = CountLabels();
  const PeakOptions options = CreateDefaultFlagSet(header_.DefaultFeatureWord);
  const std::size_t record = static_cast<std::size_t>(CentroidRecordSize());
  std::vector<DataPeak*> all;
  std::size_t offset = 0;
  for (std::size_t s = 0; s < centroidCounts_.size(); ++s) {
    offset += 4;
    std::vector<DataPeak>& points = SegmentPeakList[s].DataPeaks();
    points.reserve(static_cast<std::size_t>(centroidCounts_[s]));
    for (std::int32_t k = 0; k < centroidCounts_[s]; ++k, offset += record) {
      points.emplace_back(CentroidMass(offset), static_cast<double>(CentroidIntensity(offset)), options);
    }
  }
  if (nonDefaultFeatures_.empty()) return;
  // Pointers are taken once all points are in place, since a growing vector would move them.
  // Feature indices run through all segments: with 3 and 2 points, index 4 is the second point of
  // the second segment.
  for (SegmentData& segment : SegmentPeakList) {
    for (DataPeak& point : segment.DataPeaks()) all.push_back(&point);
  }
  const bool zero = !includeRefPeaks_ && Data::HasAnyFlag(options, PeakOptions::Exception | PeakOptions::Reference);
  for (const std::uint32_t feature : nonDefaultFeatures_) {
    const std::size_t index = feature & PC::CIndexMask;
    if (index >= all.size()) {
      throw Data::IndexOutOfRangeException(
          fmt::format("A feature word names centroid {} of a packet of {}.", index, all.size()));
    }
    if (zero) all[index]->SetIntensity(0.0);
  }
}

// Fills two parallel arrays, following the same choice between labels and records as
// ExpandCentroidData. Old contents are cleared first, so a packet without centroids gives empty
// arrays.
void AdvancedPacketBase::ExpandSimplifiedCentroidData(std::vector<double>& masses, std::vector<double>& intensities) {
  masses.clear();
  intensities.clear();
  if (header_.NumCentroidWords == 0) return;
  if (hasContinueProcessingLabelData_) {
    for (const LabelPeak& label : labelStreamData_.Peaks()) {
      masses.push_back(label.Mass);
      intensities.push_back(static_cast<double>(label.Intensity));
    }
    return;
  }
  centroidCounts_ = CountLabels();
  const std::size_t record = static_cast<std::size_t>(CentroidRecordSize());
  std::size_t offset = 0;
  for (const std::int32_t count : centroidCounts_) {
    offset += 4;
    for (std::int32_t k = 0; k < count; ++k, offset += record) {
      masses.push_back(CentroidMass(offset));
      intensities.push_back(static_cast<double>(CentroidIntensity(offset)));
    }
  }
  const PeakOptions options = CreateDefaultFlagSet(header_.DefaultFeatureWord);
  const bool zero = !includeRefPeaks_ && Data::HasAnyFlag(options, PeakOptions::Exception | PeakOptions::Reference);
  for (const std::uint32_t feature : nonDefaultFeatures_) {
    const std::size_t index = feature & PC::CIndexMask;
    if (index >= masses.size()) {
      throw Data::IndexOutOfRangeException(
          fmt::format("A feature word names centroid {} of a packet of {}.", index, masses.size()));
    }
    // The entry stays with intensity 0, which keeps later indices and the two arrays aligned.
    if (zero) intensities[index] = 0.0;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
