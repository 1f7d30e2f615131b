#include "scans/packets/AdvancedPacketBase.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/packets/ExtendedScanDataClass.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Data::PeakOptions;
namespace PC = PacketConstants;

namespace {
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
    return {word(0), word(1), word(2), word(3), word(4), word(5), word(6), word(7)};
  }
  const std::vector<std::uint32_t> w = viewer.ReadUnsignedInts(offset, 8);
  return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
}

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
    : _features(packetScanDataFeatures), _viewer(std::move(viewer)), _includeRefPeaks(includeRefPeaks) {
  if (!_viewer) throw Data::ArgumentNullException("viewer");
  Load(dataOffset);
  const std::uint32_t d = _header.DefaultFeatureWord;
  _hasAccurateMassCentroids = (d & PC::HmaCentroidsMask) != 0 && (d & PC::ReservedMask) == 0;
  _useFtProfileSubSegment = (d & PC::ProfSubsegOffsetMask) != 0 && (d & PC::ReservedMask) == 0;
  if (expandLabels) ExpandLabelData();
}

PacketBytes AdvancedPacketBase::BlockAt(std::int64_t position, std::int64_t size) const {
  // A reader that holds the block in one piece (a mapped view, an array) lends it in place.
  if (size > 0) {
    if (const std::uint8_t* at = _viewer->DirectBytes(position, static_cast<std::uint64_t>(size))) {
      return PacketBytes(_viewer, std::span<const std::uint8_t>(at, static_cast<std::size_t>(size)));
    }
  }
  if (const auto* memory = dynamic_cast<const Readers::MemoryArrayReader*>(_viewer.get())) {
    const std::span<const std::uint8_t> all = memory->Data();
    const std::int64_t index = position - memory->InitialOffset();
    if (index < 0 || size < 0 || index > static_cast<std::int64_t>(all.size()) ||
        size > static_cast<std::int64_t>(all.size()) - index) {
      PacketErrors::ThrowOverrun("block", static_cast<std::uint64_t>(index), static_cast<std::uint64_t>(size), all.size());
    }
    return PacketBytes(_viewer, all.subspan(static_cast<std::size_t>(index), static_cast<std::size_t>(size)));
  }
  return PacketBytes(_viewer->ReadLargeData(position, CheckedCount(size, "block size")));
}

std::int64_t AdvancedPacketBase::Load(std::int64_t dataOffset) {
  const IMemoryReader& viewer = *_viewer;
  _header = PacketHeaderStruct::Read(viewer, dataOffset);
  const std::int64_t packetSize = _header.PacketSize();
  const std::int64_t available = viewer.BytesAvailable(dataOffset);
  if (packetSize > available) {
    throw Data::IndexOutOfRangeException(fmt::format(
        "The advanced packet at position {} claims {} bytes, but only {} are there.", dataOffset, packetSize, available));
  }
  std::int64_t p = dataOffset + PacketHeaderStructSize;

  const std::int32_t segments = CheckedCount(_header.NumSegments, "segment count");
  const std::int32_t rangeValues = CheckedCount(2 * static_cast<std::int64_t>(segments), "segment count");
  // Ranges the reader holds in place are loaded there; others are read (and checked) as a block.
  const std::uint8_t* inPlace = rangeValues > 0 ? viewer.DirectBytes(p, 4 * static_cast<std::uint64_t>(rangeValues)) : nullptr;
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

  const std::int64_t profileSize = 4 * static_cast<std::int64_t>(_header.NumProfileWords);
  if (HasFeature(_features, PacketFeatures::Profile)) {
    _profileLazy = std::make_unique<Data::LazyValue<PacketBytes>>(
        [this, p, profileSize] { return BlockAt(p, profileSize); });
  }
  p += profileSize;

  const std::int64_t centroidSize = 4 * static_cast<std::int64_t>(_header.NumCentroidWords);
  _centroidBlob = BlockAt(p, centroidSize);
  p += centroidSize;

  _nonDefaultFeatures = viewer.ReadUnsignedInts(p, CheckedCount(_header.NumNonDefaultFeatureWords, "feature word count"));
  p += 4 * static_cast<std::int64_t>(_header.NumNonDefaultFeatureWords);

  if (_header.NumExpansionWords != 0) {
    const std::int32_t marker = viewer.ReadInt(p);
    p += 4;
    if (marker > 0) {
      _hasWidths = true;
      if (HasFeature(_features, PacketFeatures::Resolution)) {
        _widths = viewer.ReadFloats(p, CheckedCount(static_cast<std::int64_t>(_header.NumExpansionWords) - 1, "width count"));
      } else {
        _hasWidths = false;
      }
      p += 4 * (static_cast<std::int64_t>(_header.NumExpansionWords) - 1);
    }
    // A marker of 0 or below carries no widths: the noise block follows the marker itself,
    // whatever length the header states for the expansion block.
  }

  if (_header.NumNoiseInfoWords != 0) {
    const std::int64_t size = 4 * static_cast<std::int64_t>(_header.NumNoiseInfoWords);
    if (HasFeature(_features, PacketFeatures::NoiseAndBaseline)) {
      _noisePackets = viewer.ReadSimpleStructureArray<NoiseInfoPacketStruct>(p, CheckedCount(size / NoiseInfoStructSize, "noise record count"));
      _labelStreamData.SetNoiseInfoPackets(_noisePackets);
    }
    p += size;
  }

  if (_header.NumDebugInfoWords != 0) {
    const std::int64_t size = 4 * static_cast<std::int64_t>(_header.NumDebugInfoWords);
    const std::uint32_t words = _header.NumDebugInfoWords;
    _hasExtendedData = true;
    ReaderPtr reader = _viewer;
    _debugBlob = std::make_unique<Data::LazyValue<std::vector<std::uint8_t>>>(
        [reader, p, size] { return reader->ReadLargeData(p, CheckedCount(size, "debug block size")); });
    _extendedDataBlob = std::make_unique<Data::LazyValue<std::shared_ptr<Data::Interfaces::IExtendedScanData>>>(
        [reader, p, words]() -> std::shared_ptr<Data::Interfaces::IExtendedScanData> {
          return std::make_shared<ExtendedScanDataClass>(reader, p, words);
        });
    p += size;
  }
  return p - dataOffset;
}

const PacketBytes& AdvancedPacketBase::ProfileData() const {
  static const PacketBytes kNone;
  return _profileLazy ? _profileLazy->Value() : kNone;
}

std::vector<Data::Business::NoiseAndBaseline> AdvancedPacketBase::NoiseAndBaselines() const {
  std::vector<Data::Business::NoiseAndBaseline> out;
  out.reserve(_noisePackets.size());
  for (const NoiseInfoPacketStruct& n : _noisePackets) out.emplace_back(n.Mass, n.Noise, n.Baseline);
  return out;
}

std::vector<std::uint8_t> AdvancedPacketBase::DebugData() const { return _debugBlob ? _debugBlob->Value() : std::vector<std::uint8_t>{}; }

std::shared_ptr<Data::Interfaces::IExtendedScanData> AdvancedPacketBase::ExtendedData() const {
  if (!_extendedDataBlob) return std::make_shared<EmptyExtendedScanData>();
  return _extendedDataBlob->Value();
}

bool AdvancedPacketBase::ContinueProcessingLabelData() {
  _isExpandChargeLabels = _isExpandExceptionLabels = _isExpandFragmentedLabels = true;
  _isExpandMergedLabels = _isExpandModifiedLabels = _isExpandReferenceLabels = true;
  const std::uint32_t d = _header.DefaultFeatureWord;
  if ((d & PC::LabelBitsValidCheck) == 0) {
    return _header.NumProfileWords != 0 || _hasWidths || d != 0 || _header.NumNonDefaultFeatureWords != 0;
  }
  if (_header.NumProfileWords == 0 && !_hasWidths && (d & PC::CIndexMask) == PC::CIndexMask) return false;
  if ((d & PC::ChargeLabelInvalid) != 0) _isExpandChargeLabels = false;
  if ((d & PC::ReferenceLabelInvalid) != 0) _isExpandReferenceLabels = false;
  if ((d & PC::MergedLabelInvalid) != 0) _isExpandMergedLabels = false;
  if ((d & PC::FragmentedLabelInvalid) != 0) _isExpandFragmentedLabels = false;
  if ((d & PC::ExceptionLabelInvalid) != 0) _isExpandExceptionLabels = false;
  if ((d & PC::ModifiedLabelInvalid) != 0) _isExpandModifiedLabels = false;
  return true;
}

bool AdvancedPacketBase::SetFlags(std::uint32_t feature, std::uint8_t& flags) const {
  bool marked = false;
  if ((feature & PC::ModifiedMask) != 0 && _isExpandModifiedLabels) {
    flags |= (_header.DefaultFeatureWord & PC::TreatModifiedAsSaturated) != 0 ? PC::LabelSaturatedMask
                                                                             : PC::LabelModifiedMask;
  }
  if ((feature & PC::ExceptionMask) != 0 && _isExpandExceptionLabels) {
    flags |= PC::LabelExceptionMask;
    marked = true;
  }
  if ((feature & PC::ReferenceMask) != 0 && _isExpandReferenceLabels) {
    flags |= PC::LabelReferenceMask;
    marked = true;
  }
  if ((feature & PC::MergedMask) != 0 && _isExpandMergedLabels) flags |= PC::LabelMergedMask;
  if ((feature & PC::FragmentedMask) != 0 && _isExpandFragmentedLabels) flags |= PC::LabelFragmentedMask;
  return marked;
}

void AdvancedPacketBase::SetFlagsAndChargeState(std::uint32_t feature, std::uint8_t& flags,
                                                std::uint8_t& chargeState) const {
  if (_isExpandChargeLabels) chargeState = static_cast<std::uint8_t>(feature >> 24);
  if ((feature & PC::AnyFlagMask) != 0) SetFlags(feature, flags);
}

std::vector<std::int32_t> AdvancedPacketBase::CountLabels() const {
  std::vector<std::int32_t> counts;
  counts.reserve(SegmentPeakList.size());
  const std::uint64_t record = static_cast<std::uint64_t>(CentroidRecordSize());
  std::uint64_t offset = 0;
  for (std::size_t s = 0; s < SegmentPeakList.size(); ++s) {
    const std::uint32_t count = _centroidBlob.At<std::uint32_t>(static_cast<std::size_t>(offset), "centroid count");
    offset += 4;
    const std::uint64_t bytes = count * record;
    _centroidBlob.Require(static_cast<std::size_t>(offset), static_cast<std::size_t>(bytes), "centroid records");
    offset += bytes;
    counts.push_back(static_cast<std::int32_t>(count));
  }
  return counts;
}

double AdvancedPacketBase::CentroidMass(std::size_t offset) const {
  return _hasAccurateMassCentroids ? _centroidBlob.At<double>(offset, "centroid mass")
                                   : static_cast<double>(_centroidBlob.At<float>(offset, "centroid mass"));
}

float AdvancedPacketBase::CentroidIntensity(std::size_t offset) const {
  return _centroidBlob.At<float>(offset + (_hasAccurateMassCentroids ? 8 : 4), "centroid intensity");
}

void AdvancedPacketBase::ExpandLabelData() {
  if (_header.NumCentroidWords == 0) return;
  _hasContinueProcessingLabelData = ContinueProcessingLabelData();
  if (!_hasContinueProcessingLabelData) return;
  std::uint8_t defaultFlags = 0;
  std::uint8_t defaultCharge = 0;
  SetFlagsAndChargeState(_header.DefaultFeatureWord, defaultFlags, defaultCharge);

  _centroidCounts = CountLabels();
  std::size_t total = 0;
  for (const std::int32_t c : _centroidCounts) total += static_cast<std::size_t>(c);
  std::vector<LabelPeak> labels;
  labels.reserve(total);
  const std::size_t record = static_cast<std::size_t>(CentroidRecordSize());
  std::size_t offset = 0;
  std::size_t widthIndex = 0;
  for (const std::int32_t count : _centroidCounts) {
    offset += 4;
    for (std::int32_t k = 0; k < count; ++k, offset += record) {
      LabelPeak label;
      label.Mass = CentroidMass(offset);
      label.Intensity = CentroidIntensity(offset);
      // A width table shorter than the centroids leaves the rest without a resolution.
      if (_hasWidths && widthIndex < _widths.size()) label.Resolution = _widths[widthIndex];
      ++widthIndex;
      label.Charge = defaultCharge;
      label._flags = defaultFlags;
      labels.push_back(label);
    }
  }

  const bool charges = _isExpandChargeLabels && HasFeature(_features, PacketFeatures::Chagre);
  std::vector<bool> marked(labels.size(), false);
  for (const std::uint32_t feature : _nonDefaultFeatures) {
    const std::size_t index = feature & PC::CIndexMask;
    if (index >= labels.size()) continue;
    LabelPeak& label = labels[index];
    if (charges) label.Charge = static_cast<std::uint8_t>(feature >> 24);
    if ((feature & PC::AnyFlagMask) != 0 && SetFlags(feature, label._flags)) {
      marked[index] = true;
      if (_includeRefPeaks) _referencePeaks.push_back(label);
    }
  }
  if (!_includeRefPeaks) {
    std::vector<LabelPeak> kept;
    kept.reserve(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      (marked[i] ? _referencePeaks : kept).push_back(labels[i]);
    }
    labels = std::move(kept);
  }
  _labelStreamData.SetLabelPeaks(std::move(labels));
}

void AdvancedPacketBase::ExpandCentroidData() {
  if (_header.NumCentroidWords == 0) return;
  if (_hasContinueProcessingLabelData) {
    if (SegmentPeakList.empty()) throw Data::IndexOutOfRangeException("The packet has centroids but no segment.");
    const std::vector<LabelPeak>& labels = _labelStreamData.Peaks();
    std::vector<DataPeak>& points = SegmentPeakList.front().DataPeaks();
    points.reserve(labels.size());
    for (const LabelPeak& label : labels) points.emplace_back(label);
    return;
  }
  _centroidCounts = CountLabels();
  const PeakOptions options = CreateDefaultFlagSet(_header.DefaultFeatureWord);
  const std::size_t record = static_cast<std::size_t>(CentroidRecordSize());
  std::vector<DataPeak*> all;
  std::size_t offset = 0;
  for (std::size_t s = 0; s < _centroidCounts.size(); ++s) {
    offset += 4;
    std::vector<DataPeak>& points = SegmentPeakList[s].DataPeaks();
    points.reserve(static_cast<std::size_t>(_centroidCounts[s]));
    for (std::int32_t k = 0; k < _centroidCounts[s]; ++k, offset += record) {
      points.emplace_back(CentroidMass(offset), static_cast<double>(CentroidIntensity(offset)), options);
    }
  }
  if (_nonDefaultFeatures.empty()) return;
  for (SegmentData& segment : SegmentPeakList) {
    for (DataPeak& point : segment.DataPeaks()) all.push_back(&point);
  }
  const bool zero = !_includeRefPeaks && Data::HasAnyFlag(options, PeakOptions::Exception | PeakOptions::Reference);
  for (const std::uint32_t feature : _nonDefaultFeatures) {
    const std::size_t index = feature & PC::CIndexMask;
    if (index >= all.size()) {
      throw Data::IndexOutOfRangeException(
          fmt::format("A feature word names centroid {} of a packet of {}.", index, all.size()));
    }
    if (zero) all[index]->SetIntensity(0.0);
  }
}

void AdvancedPacketBase::ExpandSimplifiedCentroidData(std::vector<double>& masses, std::vector<double>& intensities) {
  masses.clear();
  intensities.clear();
  if (_header.NumCentroidWords == 0) return;
  if (_hasContinueProcessingLabelData) {
    for (const LabelPeak& label : _labelStreamData.Peaks()) {
      masses.push_back(label.Mass);
      intensities.push_back(static_cast<double>(label.Intensity));
    }
    return;
  }
  _centroidCounts = CountLabels();
  const std::size_t record = static_cast<std::size_t>(CentroidRecordSize());
  std::size_t offset = 0;
  for (const std::int32_t count : _centroidCounts) {
    offset += 4;
    for (std::int32_t k = 0; k < count; ++k, offset += record) {
      masses.push_back(CentroidMass(offset));
      intensities.push_back(static_cast<double>(CentroidIntensity(offset)));
    }
  }
  const PeakOptions options = CreateDefaultFlagSet(_header.DefaultFeatureWord);
  const bool zero = !_includeRefPeaks && Data::HasAnyFlag(options, PeakOptions::Exception | PeakOptions::Reference);
  for (const std::uint32_t feature : _nonDefaultFeatures) {
    const std::size_t index = feature & PC::CIndexMask;
    if (index >= masses.size()) {
      throw Data::IndexOutOfRangeException(
          fmt::format("A feature word names centroid {} of a packet of {}.", index, masses.size()));
    }
    if (zero) intensities[index] = 0.0;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
