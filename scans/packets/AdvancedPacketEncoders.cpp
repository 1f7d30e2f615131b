// The encoders of the advanced packets (types 18 to 21): the inverse of their decoders. The
// packet is sized from its header before any block is written, and every block goes straight
// into that one buffer through a cursor that cannot leave it.
#include <cmath>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/WriterHelper.h"
#include "data/events/IScanEvent.h"
#include "data/records/IMsInstrumentData.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/IDataSegment.h"
#include "data/spectra/IExtendedScanData.h"
#include "data/spectra/ITransientSegment.h"
#include "data/spectra/LabelPeak.h"
#include "data/spectra/SegmentedScan.h"
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/PacketConstants.h"
#include "scans/packets/PointValueCheck.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

namespace LE = FileIoStructs::LittleEndian;
namespace PC = PacketConstants;
using Data::PeakOptions;
using PublicLabelPeak = Data::Business::LabelPeak;
using Data::Business::Range;
using Data::Business::SegmentedScan;

namespace {

// Encodes a scan record into the bytes of one packet. The three compress methods follow the same
// path: ReadParts checks the segments and arrays, Labels gathers the label peaks with their
// feature words and widths, CreatePacketHeader turns the counts into block sizes, and Assemble
// writes the blocks in their fixed order. The sizes in the header and the bytes put by the Write
// functions are computed separately, so a change to one needs the same change in the other.
// Assemble refuses a packet whose blocks do not end exactly at its size.
constexpr std::uint32_t kCentroidFeatureWord = 0x10000;
constexpr std::uint32_t kFtFeatureWord = 0x10080;
// Indexes start at zero, so the number of labels that a word can name is one more than the largest
// index the mask holds.
constexpr std::size_t kAddressableLabels = std::size_t{PC::CIndexMask} + 1;

// Writes little-endian values into the packet; a write past its end is a fault of the sizing,
// refused rather than made.
class Cursor {
 public:
  // Keeps a reference to the vector, which has to outlive the cursor.
  Cursor(std::vector<std::uint8_t>& bytes, std::size_t offset) : bytes_(bytes), offset_(offset) {}
  template <typename V>
  void Put(V value) {
    Need(sizeof(V));
    LE::Store<V>(bytes_.data() + offset_, value);
    offset_ += sizeof(V);
  }
  // Copies raw bytes without any byte order conversion, unlike Put.
  void PutBytes(const std::uint8_t* data, std::size_t count) {
    Need(count);
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) std::memcpy(bytes_.data() + offset_, data, count);
    offset_ += count;
  }
  // Moves on without writing, so the skipped bytes keep the zeros that CreatePacketBuffer filled
  // in. Padding relies on that.
  void Skip(std::size_t count) {
    Need(count);
    offset_ += count;
  }
  std::size_t Offset() const { return offset_; }

 private:
  // Compares by subtraction so that offset plus count cannot wrap round; the first test keeps the
  // subtraction itself from going below zero. With 32 bytes and offset 28, a 4-byte value fits
  // because 28 is not above 32 - 4, while offset 29 is refused.
  void Need(std::size_t count) const {
    if (count > bytes_.size() || offset_ > bytes_.size() - count) {
      throw Data::InvalidOperationException("A packet block does not fit the packet's size.");
    }
  }
  std::vector<std::uint8_t>& bytes_;
  std::size_t offset_;
};

// Takes a signed 64-bit count so that the arithmetic of the caller is checked before it is
// narrowed: 4294967295 passes, while 4294967296 and -1 throw. The text in `what` goes into the
// error message.
std::uint32_t Word(std::int64_t value, const char* what) {
  if (value < 0 || value > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
    throw Data::OverflowException(fmt::format("The packet's {} ({}) does not fit a 32-bit word.", what, value));
  }
  return static_cast<std::uint32_t>(value);
}

// What the encoders read of the record, with missing parts as empty ones.
struct ScanParts {
  std::shared_ptr<SegmentedScan> Scan;
  // Set when ReadParts put the placeholder scan in place of a missing one. It lets the linear-trap
  // encoder tell that case from a scan that simply has no points.
  bool WasEmpty = false;
  std::int32_t Segments = 0;
  std::vector<std::int32_t> Lengths;
  std::vector<Range> Ranges;
  Data::SharedArray<double> PositionArray;
  Data::SharedArray<double> IntensityArray;
  Data::SharedArray<Data::Business::NoiseAndBaseline> NoiseArray;
  // The sum of Lengths, in 64 bits because many 32-bit lengths may exceed 32 bits together. While
  // it is zero the position and intensity arrays stay null, so Position and Intensity may be
  // called only with k below Total; they do no check of their own.
  std::int64_t Total = 0;

  // Checked to cover every point of the segments.
  double Position(std::size_t k) const { return (*PositionArray)[k]; }
  double Intensity(std::size_t k) const { return (*IntensityArray)[k]; }
  std::size_t NoiseCount() const { return Data::SharedArraySize(NoiseArray); }
};

// Collects the scan in checked form. A missing scan is replaced when `replaceEmpty` is set and
// otherwise gives zero segments; a scan with segments must bring both ranges and sizes. The noise
// array is taken over even when there are no segments.
ScanParts ReadParts(const Data::Interfaces::IMsInstrumentData& instData, bool replaceEmpty) {
  ScanParts parts;
  parts.Scan = instData.ScanData();
  if (replaceEmpty && Writers::WriterHelper::HasNoScan(parts.Scan.get())) {
    // The placeholder has one segment of size zero, so Total stays 0 although its arrays hold one
    // element each.
    parts.Scan = AdvancedPacketBase::CreateAnEmptySegmentedScan();
    parts.WasEmpty = true;
  }
  if (parts.Scan) {
    parts.Segments = std::max(parts.Scan->SegmentCount(), 0);
  }
  if (parts.Segments > 0) {
    if (!parts.Scan->Ranges()) throw Data::ArgumentNullException("MassRanges");
    if (!parts.Scan->SegmentSizes()) throw Data::ArgumentNullException("SegmentSizes");
    parts.Ranges = parts.Scan->MassRanges();
    parts.Lengths = parts.Scan->SegmentLengths();
    if (parts.Ranges.size() < static_cast<std::size_t>(parts.Segments) ||
        parts.Lengths.size() < static_cast<std::size_t>(parts.Segments)) {
      throw Data::IndexOutOfRangeException("The scan has fewer ranges or sizes than segments.");
    }
    // Surplus entries are cut off because WriteRanges and WriteCentroids walk the whole vectors,
    // while the header counts just the segments. One extra range would push every later block 8
    // bytes on.
    parts.Ranges.resize(static_cast<std::size_t>(parts.Segments));
    parts.Lengths.resize(static_cast<std::size_t>(parts.Segments));
    for (const std::int32_t length : parts.Lengths) {
      if (length < 0) throw Data::ArgumentOutOfRangeException("SegmentSizes", "A segment size is negative.");
      parts.Total += length;
    }
  }
  // Positions and intensities are required just for scans with points. They may be longer than
  // Total, in which case the surplus is ignored, but not shorter.
  if (parts.Total > 0) {
    parts.PositionArray = parts.Scan->Positions();
    parts.IntensityArray = parts.Scan->Intensities();
    if (Data::SharedArraySize(parts.PositionArray) < static_cast<std::size_t>(parts.Total) ||
        Data::SharedArraySize(parts.IntensityArray) < static_cast<std::size_t>(parts.Total)) {
      throw Data::IndexOutOfRangeException(
          fmt::format("The scan's segments hold {} points, more than its positions or intensities.", parts.Total));
    }
  }
  parts.NoiseArray = instData.NoiseData();
  return parts;
}

// The profile points of a scan, checked before a profile packet is built from them (the
// centroid packets check each point as they write it).
void RefuseUnstorablePoints(const ScanParts& parts) {
  const auto total = static_cast<std::size_t>(std::max<std::int64_t>(parts.Total, 0));
  RefuseUnstorableMasses(parts.PositionArray.get(), total, "point");
  RefuseUnstorableIntensities(parts.IntensityArray.get(), total, "point");
}

// The feature word of label `index`: its index, flag bits and charge.
std::uint32_t FeatureWord(std::size_t index, PeakOptions flags, double charge) {
  // Packs the index into the low bits, the flags above it and the charge into the top byte. Index
  // 5 with charge 2 and no flags gives 5 | (2 << 24) = 0x02000005.
  std::uint32_t word = static_cast<std::uint32_t>(index) & PC::CIndexMask;
  // Saturated and modified labels share one bit. The default feature word carries the packet-wide
  // bit that goes with it, see Labels::DefaultWord.
  if (Data::HasAnyFlag(flags, PeakOptions::Saturated | PeakOptions::Modified)) word |= PC::ModifiedMask;
  if (Data::HasAnyFlag(flags, PeakOptions::Exception)) word |= PC::ExceptionMask;
  if (Data::HasAnyFlag(flags, PeakOptions::Reference)) word |= PC::ReferenceMask;
  if (Data::HasAnyFlag(flags, PeakOptions::Merged)) word |= PC::MergedMask;
  if (Data::HasAnyFlag(flags, PeakOptions::Fragmented)) word |= PC::FragmentedMask;
  // The low 8 bits of the whole charge; a double too large for 64 bits is a multiple of 256.
  const double whole = std::trunc(charge);
  // Charge 2.7 is stored as 2, 300 as 44 and -1 as 255. The range test comes first because
  // converting a double outside the 64-bit range is undefined; NaN fails the test as well and
  // gives 0.
  const std::uint32_t chargeByte =
      (whole > -9.2e18 && whole < 9.2e18) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(whole) & 0xFF) : 0;
  return word | (chargeByte << 24);
}

// Label peaks counted into segments by their masses (see CalculateLabelsPerSegment).
template <typename MassAt>
std::vector<std::int32_t> CountPerSegment(std::int32_t numSegments, std::size_t labels, MassAt massAt,
                                          const std::vector<Range>& massRanges) {
  std::vector<std::int32_t> counts(static_cast<std::size_t>(std::max(numSegments, 0)), 0);
  // The last step adds to counts.back(), which needs at least one segment.
  if (counts.empty()) return counts;
  std::size_t s = 0;
  std::size_t j = 0;
  // Walks labels and segments together and never goes back, so both should rise in mass. A label
  // goes to the current segment if it is not above its high end; the low end is not looked at.
  // With high ends 100 and 200 and masses 50, 150 and 250, the first segment gets 1 and the second
  // gets 1, and the loop stops with one label left.
  while (j < labels && s < counts.size()) {
    if (s < massRanges.size() && massAt(j) <= massRanges[s].High()) {
      ++counts[s];
      ++j;
    } else {
      ++s;
    }
  }
  // The remaining labels go to the last segment, which makes the example above 1 and 2. The counts
  // thus add up to the number of labels, and WriteCentroids can use them to split the label list
  // without losing any.
  counts.back() += static_cast<std::int32_t>(labels - j);
  return counts;
}

// The labels of the record (the label peaks of its centroid data, read from the stream's
// arrays), their words and widths, and the default feature word.
struct Labels {
  // The number of all labels. Widths holds that many entries when there are widths, but Features
  // stops at kAddressableLabels.
  std::size_t Count = 0;
  Data::SharedArray<double> Masses, Intensities, Resolutions, Charges;
  Data::SharedArray<PeakOptions> Flags;
  bool HasWidths = false;
  std::vector<std::uint32_t> Features;
  std::vector<float> Widths;
  bool AnySaturated = false;

  // Fills words, widths and the saturation mark in one pass over the arrays of the stream. With no
  // centroid data, or an empty stream, Count stays 0 and the vectors stay empty.
  explicit Labels(const Data::Interfaces::IMsInstrumentData& instData) {
    const auto centroids = instData.CentroidData();
    if (centroids && centroids->Length() > 0) {
      Count = static_cast<std::size_t>(centroids->Length());
      Masses = centroids->Masses();
      Intensities = centroids->Intensities();
      Resolutions = centroids->Resolutions();
      Charges = centroids->Charges();
      Flags = centroids->Flags();
    }
    // The first label decides for the whole packet: if its resolution is not above zero, no widths
    // are stored, whatever the later labels carry.
    HasWidths = Count > 0 && Resolution(0) > 0.0;
    const std::size_t addressable = std::min(Count, kAddressableLabels);
    Features.reserve(addressable);
    if (HasWidths) Widths.reserve(Count);
    for (std::size_t i = 0; i < Count; ++i) {
      // Checked here, where every label is read anyway (see RefuseUnstorableMasses).
      const double mass = Mass(i);
      const double intensity = Intensity(i);
      // A mass must be finite, whereas an intensity is refused just for NaN, so an infinite
      // intensity passes this check.
      if (!std::isfinite(mass)) PointValues::Refused("mass", "centroid", i, mass);
      if (std::isnan(intensity)) PointValues::Refused("intensity", "centroid", i, intensity);
      const PeakOptions flags = Data::SharedArrayAt(Flags, i);
      // Runs over all labels, including those past the addressable ones, which get no feature word
      // of their own.
      AnySaturated = AnySaturated || Data::HasAnyFlag(flags, PeakOptions::Saturated);
      if (HasWidths) Widths.push_back(static_cast<float>(Resolution(i)));
      if (i < addressable) Features.push_back(FeatureWord(i, flags, Data::SharedArrayAt(Charges, i)));
    }
  }
  double Mass(std::size_t i) const { return Data::SharedArrayAt(Masses, i); }
  double Intensity(std::size_t i) const { return Data::SharedArrayAt(Intensities, i); }
  double Resolution(std::size_t i) const { return Data::SharedArrayAt(Resolutions, i); }
  // Must be asked after the constructor has seen all labels, since one saturated label changes the
  // default word of the whole packet.
  std::uint32_t DefaultWord(std::uint32_t base) const {
    return AnySaturated ? base | PC::TreatModifiedAsSaturated : base;
  }
};

// The order of the words is the layout of the header: eight words of 4 bytes, the 32 bytes that
// PacketSize counts first.
void WriteHeader(Cursor& out, const PacketHeaderStruct& h) {
  for (const std::uint32_t w : {h.NumSegments, h.NumProfileWords, h.NumCentroidWords, h.DefaultFeatureWord,
                                h.NumNonDefaultFeatureWords, h.NumExpansionWords, h.NumNoiseInfoWords,
                                h.NumDebugInfoWords}) {
    out.Put(w);
  }
}

// Both ends are narrowed to float, so a range takes 8 bytes and may read back slightly rounded.
void WriteRanges(Cursor& out, const std::vector<Range>& ranges) {
  for (const Range& r : ranges) {
    out.Put(static_cast<float>(r.Low()));
    out.Put(static_cast<float>(r.High()));
  }
}

template <typename MassAt, typename IntensityAt>
void WriteCentroids(Cursor& out, const std::vector<std::int32_t>& counts, std::size_t available, MassAt massAt,
                    IntensityAt intensityAt) {
  // `next` runs on across the segments, so the points are taken in one sequence and the counts
  // alone mark where a segment ends.
  std::size_t next = 0;
  for (const std::int32_t count : counts) {
    // `next` never passes `available`, so the difference cannot wrap. A negative count turns into
    // a huge unsigned value and is refused here too.
    if (static_cast<std::size_t>(count) > available - next) {
      throw Data::IndexOutOfRangeException("The segments count more centroids than there are.");
    }
    out.Put(count);
    for (std::int32_t k = 0; k < count; ++k, ++next) {
      // Put takes its width from the type it is given. `massAt` has to return a double: 8 bytes of
      // mass and 4 of intensity make the three words per centroid that CreatePacketHeader counts.
      out.Put(massAt(next));
      out.Put(static_cast<float>(intensityAt(next)));
    }
  }
}

void WriteLabels(Cursor& out, const Labels& labels) {
  for (const std::uint32_t w : labels.Features) out.Put(w);
  if (labels.HasWidths && labels.Count > 0) {
    // This leading word is the extra one in NumExpansionWords: with 10 labels and widths the block
    // has 11 words.
    out.Put(std::int32_t{1});
    for (const float w : labels.Widths) out.Put(w);
  }
}

// A record has to come to three 32-bit words, as the header counts them. The width written follows
// the return types of the accessors, so a wider type there would break the packet's size.
void WriteNoise(Cursor& out, const std::vector<Data::Business::NoiseAndBaseline>& noise) {
  for (const auto& n : noise) {
    out.Put(n.Mass());
    out.Put(n.Noise());
    out.Put(n.Baseline());
  }
}

// Used both for sizing and for writing, so the two agree on whether the block exists. When both
// lists are empty, not even the leading header word is stored.
bool HasExtensions(const Data::Interfaces::IExtendedScanData* extensions) {
  return extensions != nullptr && (!extensions->Transients().empty() || !extensions->DataSegments().empty());
}

// Writes one header word, then the transients, then the data segments, each with its own header
// and a length in words before its data. CreatePacketHeader sums up the same layout, so both must
// change together.
void WriteExtensions(Cursor& out, const Data::Interfaces::IExtendedScanData* extensions) {
  if (!HasExtensions(extensions)) return;
  out.Put(static_cast<std::uint32_t>(static_cast<std::uint64_t>(extensions->Header())));
  for (const auto& transient : extensions->Transients()) {
    const auto data = transient->Data();
    out.Put(static_cast<std::uint32_t>(transient->Header()));
    // A transient without data is still stored, with length 0, which keeps its header.
    out.Put(static_cast<std::uint32_t>(data ? data->size() : 0));
    if (data) {
      for (const std::int32_t v : *data) out.Put(v);
    }
  }
  for (const auto& segment : extensions->DataSegments()) {
    const auto bytes = segment->Bytes();
    const std::size_t length = bytes ? bytes->size() : 0;
    // A length that is not a whole number of words is padded with zeros, so that the block
    // stays readable.
    const std::size_t words = (length + 3) / 4;
    out.Put(static_cast<std::uint32_t>(segment->Header()));
    out.Put(static_cast<std::uint32_t>(words));
    if (bytes) out.PutBytes(bytes->data(), length);
    // With 5 bytes, words is (5 + 3) / 4 = 2, so 5 bytes are copied and 4 * 2 - 5 = 3 are skipped.
    out.Skip(4 * words - length);
  }
}

// The frame shared by the three encoders: header, ranges, the profile block written by
// `profile`, centroids, labels, noise and debug data.
template <typename Profile, typename Centroids>
std::vector<std::uint8_t> Assemble(const PacketHeaderStruct& header, const ScanParts& parts, const Labels& labels,
                                   const Data::Interfaces::IExtendedScanData* extensions, Profile&& profile,
                                   Centroids&& centroids) {
  // The calls below give the order of the blocks in the packet. No block carries its position; a
  // block starts where the one before it ends, so the order cannot change on its own.
  std::vector<std::uint8_t> bytes = AdvancedPacketBase::CreatePacketBuffer(header);
  Cursor out(bytes, 0);
  WriteHeader(out, header);
  WriteRanges(out, parts.Ranges);
  profile(out);
  centroids(out);
  WriteLabels(out, labels);
  if (parts.NoiseArray) WriteNoise(out, *parts.NoiseArray);
  WriteExtensions(out, extensions);
  // The cursor already refuses to write too much; this catches writing too little, which would
  // leave trailing zeros that the header counts as data.
  if (out.Offset() != bytes.size()) {
    throw Data::InvalidOperationException("The packet's blocks do not fill the packet's size.");
  }
  return bytes;
}

// The centroid block of the profile types: the label peaks, by segment.
auto LabelCentroids(const Labels& labels, const std::vector<std::int32_t>& counts) {
  // The returned function holds references, so `labels` and `counts` must live until Assemble has
  // run. Both encoders that use it keep them as locals.
  return [&labels, &counts](Cursor& out) {
    WriteCentroids(out, counts, labels.Count, [&](std::size_t i) { return labels.Mass(i); },
                   [&](std::size_t i) { return labels.Intensity(i); });
  };
}

}  // namespace

// ---- Helpers ---------------------------------------------------------------------------------

std::vector<PublicLabelPeak> AdvancedPacketBase::GetLabelPeaks(const Data::Business::CentroidStream* centroidData,
                                                         bool& hasWidths) {
  std::vector<PublicLabelPeak> peaks;
  if (centroidData != nullptr) {
    if (const auto got = centroidData->GetLabelPeaks()) peaks = *got;
  }
  // Set on every path, so the caller need not initialise it; without peaks it is false.
  hasWidths = !peaks.empty() && peaks.front().Resolution() > 0.0;
  return peaks;
}

bool AdvancedPacketBase::ExtractLabelsInfo(const std::vector<PublicLabelPeak>& labelPeaks, bool hasWidths,
                                           std::vector<std::uint32_t>& features, std::vector<float>& widths) {
  // Earlier contents of both vectors are dropped. The loop applies the same rules as the Labels
  // constructor, which reads the stream's arrays instead of label objects, so the two should be
  // kept in step.
  features.clear();
  widths.clear();
  bool anySaturated = false;
  // A word names its label by an 18-bit index; the labels after that cannot be named and keep
  // the default flags rather than passing theirs on to another label.
  const std::size_t addressable = std::min(labelPeaks.size(), kAddressableLabels);
  features.reserve(addressable);
  for (std::size_t i = 0; i < labelPeaks.size(); ++i) {
    const PublicLabelPeak& label = labelPeaks[i];
    anySaturated = anySaturated || Data::HasAnyFlag(label.Flag(), PeakOptions::Saturated);
    if (hasWidths) widths.push_back(static_cast<float>(label.Resolution()));
    if (i < addressable) features.push_back(FeatureWord(i, label.Flag(), label.Charge()));
  }
  return anySaturated;
}

std::vector<std::int32_t> AdvancedPacketBase::CalculateLabelsPerSegment(std::int32_t numSegments,
                                                                       const std::vector<PublicLabelPeak>& labelPeaks,
                                                                       const std::vector<Range>& massRanges) {
  return CountPerSegment(numSegments, labelPeaks.size(), [&](std::size_t j) { return labelPeaks[j].Mass(); },
                         massRanges);
}

PacketHeaderStruct AdvancedPacketBase::CreatePacketHeader(std::int64_t numSegments, std::int64_t numLabelPeaks,
                                                          std::int64_t totalCentroids, std::int64_t numNoisePackets,
                                                          std::int64_t totalProfilePoints,
                                                          std::int64_t totalSubSegments, bool hasWidths,
                                                          std::uint32_t defaultFeatureWord,
                                                          std::int32_t sizeOfProfileSubSegmentStruct,
                                                          const Data::Interfaces::IExtendedScanData* extensions) {
  // Starts from zeros, so a block that is skipped below keeps a word count of 0. Each count goes
  // through Word and throws if it does not fit.
  PacketHeaderStruct h;
  h.NumSegments = Word(numSegments, "segment count");
  // Without points there is no profile block at all, not even the 24 bytes per segment. The
  // profile writers return early under the same condition.
  if (totalProfilePoints >= 1) {
    // Adds 24 bytes per segment, the run headers and 4 bytes per intensity. A linear-trap segment
    // with one run of 10 points gives (24 + 8 + 40) / 4 = 18 words; an FT segment with two runs
    // and 10 points gives (24 + 2 * 12 + 40) / 4 = 22.
    h.NumProfileWords =
        Word((24 * numSegments + sizeOfProfileSubSegmentStruct * totalSubSegments + 4 * totalProfilePoints) / 4,
             "profile word count");
  }
  // Three words per centroid plus the count word of each segment: 5 centroids in 2 segments need
  // 17 words. Segments without centroids still need their count words.
  if (totalCentroids > 0 || numSegments != 0)
    h.NumCentroidWords = Word(3 * totalCentroids + numSegments, "centroid word count");
  h.DefaultFeatureWord = defaultFeatureWord;
  // Capped in the same way as Labels::Features, while the widths below are counted for every
  // label.
  h.NumNonDefaultFeatureWords = Word(std::min<std::int64_t>(numLabelPeaks, kAddressableLabels), "feature word count");
  if (numLabelPeaks > 0 && hasWidths) h.NumExpansionWords = Word(numLabelPeaks + 1, "expansion word count");
  h.NumNoiseInfoWords = Word(3 * numNoisePackets, "noise word count");
  if (HasExtensions(extensions)) {
    // The 4 bytes are the leading header word. One transient of 10 values and one data segment of
    // 5 bytes give 4 + (8 + 40) + (8 + 8) = 68 bytes, or 17 words.
    std::int64_t bytes = 4;
    for (const auto& t : extensions->Transients())
      bytes += 8 + 4 * static_cast<std::int64_t>(Data::SharedArraySize(t->Data()));
    for (const auto& d : extensions->DataSegments()) {
      bytes += 8 + 4 * ((static_cast<std::int64_t>(Data::SharedArraySize(d->Bytes())) + 3) / 4);
    }
    h.NumDebugInfoWords = Word(bytes / 4, "debug word count");
  }
  return h;
}

std::vector<std::uint8_t> AdvancedPacketBase::CreatePacketBuffer(const PacketHeaderStruct& packetHeaderInfo) {
  const std::int64_t size = packetHeaderInfo.PacketSize();
  // The sum is checked before the allocation, so an oversized header fails with a clear error and
  // not by running out of memory.
  if (size > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Data::OverflowException(fmt::format("A packet of {} bytes is larger than a packet can be.", size));
  }
  return std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0);
}

std::shared_ptr<SegmentedScan> AdvancedPacketBase::CreateAnEmptySegmentedScan() {
  auto scan = std::make_shared<SegmentedScan>();
  // The size of 0 is what makes the scan empty; the single zeros in the arrays below belong to no
  // segment.
  scan->SetSegmentSizes(Data::MakeSharedArray<std::int32_t>({0}));
  scan->SetRanges(Data::MakeSharedArray<Range>({Range(0.0, 0.0)}));
  scan->SetPositions(Data::MakeSharedArray<double>({0.0}));
  scan->SetIntensities(Data::MakeSharedArray<double>({0.0}));
  scan->SetFlags(Data::MakeSharedArray<PeakOptions>({PeakOptions::None}));
  return scan;
}

void AdvancedPacketBase::GetCoeffValues(const Data::Interfaces::IScanEvent* scanEvent, double& coeff0, double& coeff1,
                                        double& coeff2, double& coeff3) {
  // On an early return the arguments are left as they were, so the caller has to initialise them.
  if (scanEvent == nullptr) return;
  const int count = scanEvent->MassCalibratorCount();
  if (count < 4) return;
  coeff0 = scanEvent->GetMassCalibrator(1);
  coeff1 = scanEvent->GetMassCalibrator(2);
  coeff2 = scanEvent->GetMassCalibrator(3);
  // Index 4 exists just from five calibrators on. With exactly four, the last coefficient is 0 and
  // its term drops out of the mass formula.
  coeff3 = count > 4 ? scanEvent->GetMassCalibrator(4) : 0.0;
}

// ---- Types 18 and 20 -------------------------------------------------------------------------

std::vector<std::uint8_t> AdvancedPacketBase::CompressCentroids(const Data::Interfaces::IMsInstrumentData& instData) {
  // No placeholder is asked for here, so a record without a scan gives a packet with zero
  // segments.
  const ScanParts parts = ReadParts(instData, false);
  const Labels labels(instData);
  const auto extensions = instData.ExtendedData();
  // The centroid count comes from the points of the scan, not from the labels; the labels add just
  // feature words and widths. The zeros for profile points and runs keep the profile block out,
  // which matches the empty profile writer below.
  const PacketHeaderStruct header =
      CreatePacketHeader(parts.Segments, static_cast<std::int64_t>(labels.Count), parts.Total,
                         static_cast<std::int64_t>(parts.NoiseCount()), 0, 0, labels.HasWidths,
                         labels.DefaultWord(kCentroidFeatureWord), 0, extensions.get());
  return Assemble(header, parts, labels, extensions.get(), [](Cursor&) {}, [&](Cursor& out) {
    WriteCentroids(
        out, parts.Lengths, static_cast<std::size_t>(parts.Total),
        [&](std::size_t i) {
          const double mass = parts.Position(i);
          if (!std::isfinite(mass)) PointValues::Refused("mass", "point", i, mass);
          return mass;
        },
        [&](std::size_t i) {
          const double intensity = parts.Intensity(i);
          if (std::isnan(intensity)) PointValues::Refused("intensity", "point", i, intensity);
          return intensity;
        });
  });
}

// ---- Type 19 ---------------------------------------------------------------------------------

std::vector<std::uint8_t> LinearTrapProfilePacket::CompressProfiles(
    const Data::Interfaces::IMsInstrumentData& instData) {
  const ScanParts parts = ReadParts(instData, true);
  // A scan that has segments but no points gives an empty vector instead of a packet. The
  // placeholder scan goes on and becomes a packet with one empty segment and no profile block.
  if (parts.Total <= 0 && !parts.WasEmpty) return {};
  RefuseUnstorablePoints(parts);
  const Labels labels(instData);
  const auto counts = CountPerSegment(
      parts.Segments, labels.Count, [&](std::size_t j) { return labels.Mass(j); }, parts.Ranges);
  const auto extensions = instData.ExtendedData();
  const auto labelCount = static_cast<std::int64_t>(labels.Count);
  // The label count is passed twice because the label peaks are also the centroids here. The
  // segment count stands for the runs as well, since each segment is written as exactly one run.
  const PacketHeaderStruct header =
      CreatePacketHeader(parts.Segments, labelCount, labelCount, static_cast<std::int64_t>(parts.NoiseCount()),
                         parts.Total, parts.Segments, labels.HasWidths, labels.DefaultWord(kCentroidFeatureWord),
                         SizeOfLtProfileSubSegmentStruct, extensions.get());
  return Assemble(header, parts, labels, extensions.get(),
                  [&](Cursor& out) {
                    if (parts.Total <= 0) return;
                    std::size_t b = 0;
                    for (std::int32_t s = 0; s < parts.Segments; ++s) {
                      const auto length = static_cast<std::size_t>(parts.Lengths[static_cast<std::size_t>(s)]);
                      double base = 0.0;
                      double spacing = 0.0;
                      if (length > 0) {
                        // The grid through the first and last points, so that evenly spaced
                        // points come back where they were wherever the range begins.
                        const double first = parts.Position(b);
                        const double low = parts.Ranges[static_cast<std::size_t>(s)].Low();
                        // Positions 100, 100.5 and 101 give a spacing of 0.5 and a base of 99.5,
                        // so point k, counted from 0, lies at base + (k + 1) * spacing. A single
                        // point at 100.3 in a range from 100 gives a spacing of 0.3 and a base of
                        // 100. The length test also avoids a division by zero.
                        spacing = length > 1
                                      ? (parts.Position(b + length - 1) - first) / static_cast<double>(length - 1)
                                      : first - low;
                        base = first - spacing;
                      }
                      // The first four values are the 24-byte segment header, the next two the
                      // 8-byte header of its single run. An empty segment writes them as well,
                      // because the header has counted them.
                      out.Put(base);
                      out.Put(spacing);
                      out.Put(std::uint32_t{1});
                      out.Put(static_cast<std::uint32_t>(length));
                      out.Put(std::uint32_t{0});
                      out.Put(static_cast<std::uint32_t>(length));
                      for (std::size_t k = 0; k < length; ++k) out.Put(static_cast<float>(parts.Intensity(b + k)));
                      b += length;
                    }
                  },
                  LabelCentroids(labels, counts));
}

// ---- Type 21 ---------------------------------------------------------------------------------

namespace {

// One stored run of an FT profile while it is encoded.
struct ProfileSubsegment {
  std::size_t Start = 0;  // index of its first point in the scan
  std::uint32_t ProfilePoints = 0;
  // The residual of the run's first point, narrowed to float when it is stored; the comparison
  // that ends a run uses the unrounded value.
  float MassOffset = 0.0f;
};

}  // namespace

std::vector<std::uint8_t> FtProfilePacket::CompressProfiles(const Data::Interfaces::IMsInstrumentData& instData) {
  const ScanParts parts = ReadParts(instData, true);
  RefuseUnstorablePoints(parts);
  std::vector<double> frequencies;
  // A record without frequencies leaves the vector empty. That is an error just when a point with
  // positive intensity asks for one.
  if (const auto f = instData.Frequencies()) frequencies = *f;
  double coeff0 = 0.0, coeff1 = 0.0, coeff2 = 0.0, coeff3 = 0.0;
  const auto event = instData.EventData();
  GetCoeffValues(event.get(), coeff0, coeff1, coeff2, coeff3);
  auto residual = [&](std::size_t k) {
    if (k >= frequencies.size()) {
      throw Data::IndexOutOfRangeException("The scan has fewer frequencies than points.");
    }
    const double f = frequencies[k];
    // The measured mass minus the mass that the calibration gives for the point's frequency. With
    // all coefficients zero, and a frequency that is not zero, the residual is the mass itself.
    return parts.Position(k) - (coeff2 / (f * f) + coeff1 / f + coeff3 / ((f * f) * (f * f)));
  };

  // Runs of positive intensity; a run also ends where its residual rises more than 0.00005
  // above that of its first point. Each run keeps the residual of its own first point.
  std::vector<std::vector<ProfileSubsegment>> runs(static_cast<std::size_t>(parts.Segments));
  std::int64_t storedPoints = 0;
  std::int64_t subSegments = 0;
  std::size_t k = 0;
  for (std::int32_t s = 0; s < parts.Segments && parts.Total > 0; ++s) {
    auto& list = runs[static_cast<std::size_t>(s)];
    // Reset for each segment, so no run reaches across a segment border, although `k` keeps
    // counting through the whole scan.
    bool inRun = false;
    double first = 0.0;
    const auto length = static_cast<std::size_t>(parts.Lengths[static_cast<std::size_t>(s)]);
    for (std::size_t j = 0; j < length; ++j, ++k) {
      const bool positive = parts.Intensity(k) > 0.0;
      if (!positive) {
        inRun = false;
        continue;
      }
      const double r = residual(k);
      // Just a rise ends a run, a fall does not. After a first residual of 0.00010, a point at
      // 0.00014 stays in the run, while one at 0.00016 starts a new run and becomes the value to
      // compare with.
      if (!inRun || r - first > 0.00005) {
        list.push_back({k, 1, static_cast<float>(r)});
        first = r;
        inRun = true;
      } else {
        ++list.back().ProfilePoints;
      }
    }
    for (const auto& run : list) storedPoints += run.ProfilePoints;
    subSegments += static_cast<std::int64_t>(list.size());
  }

  // Every segment is stored on the grid of the whole scan, which a reader expands segment by
  // segment: the points of a later segment would read back at other masses.
  if (storedPoints > 0 && parts.Segments > 1) {
    // Reached just when there are points to store; several segments without any positive intensity
    // pass, as they have no profile block.
    throw Data::ArgumentException(
        fmt::format("An FT profile scan of several segments cannot be stored: its {} segments would share one "
                    "frequency grid.",
                    parts.Segments),
        "instData");
  }
  double delta = 0.0;
  double base = 0.0;
  std::uint32_t expanded = 0;
  auto gridIndex = [&](double f) {
    // Adding 0.5 before the cut to a whole number rounds to the nearest grid step. Dividing by
    // `delta` also works for falling frequencies: with base 1001 and delta -1, frequency 996 gives
    // 5.5 and so index 5.
    const double index = (f - base) / delta + 0.5;
    // Written as a negated range test so that NaN is refused too; the limit keeps the conversion
    // to 32 bits defined.
    if (!(index >= 0.0 && index < 4294967296.0)) {
      throw Data::ArgumentOutOfRangeException("Frequencies", "A frequency lies off the scan's frequency grid.");
    }
    return static_cast<std::uint32_t>(index);
  };
  if (storedPoints > 0) {
    if (frequencies.size() < 2) throw Data::IndexOutOfRangeException("A profile needs at least two frequencies.");
    delta = frequencies[1] - frequencies[0];
    if (!(std::isfinite(delta) && delta != 0.0)) {
      throw Data::ArgumentOutOfRangeException("Frequencies", "The first two frequencies give no grid step.");
    }
    // The base lies one step before the first frequency, which therefore has index 1, just as the
    // linear-trap grid starts one spacing before its first point.
    base = frequencies[0] - delta;
    expanded = gridIndex(frequencies.back()) ;
  }

  const Labels labels(instData);
  const auto counts = CountPerSegment(
      parts.Segments, labels.Count, [&](std::size_t j) { return labels.Mass(j); }, parts.Ranges);
  const auto extensions = instData.ExtendedData();
  const auto labelCount = static_cast<std::int64_t>(labels.Count);
  // Counts the stored points and runs, not Total: points without positive intensity take no space
  // in the packet.
  const PacketHeaderStruct header = CreatePacketHeader(
      parts.Segments, labelCount, labelCount, static_cast<std::int64_t>(parts.NoiseCount()), storedPoints, subSegments,
      labels.HasWidths, labels.DefaultWord(kFtFeatureWord), SizeOfFtProfileSubSegmentStruct, extensions.get());
  return Assemble(header, parts, labels, extensions.get(),
                  [&](Cursor& out) {
                    if (storedPoints <= 0 || parts.Segments <= 0) return;
                    for (const auto& list : runs) {
                      if (list.empty()) {
                        out.Skip(24);
                        continue;
                      }
                      out.Put(base);
                      out.Put(delta);
                      out.Put(static_cast<std::uint32_t>(list.size()));
                      out.Put(expanded);
                      for (const auto& run : list) {
                        // Looks up the frequency by the point's index in the scan and stores its
                        // place on the grid, so the gap left by dropped points is kept between
                        // runs.
                        out.Put(gridIndex(frequencies[run.Start]));
                        out.Put(run.ProfilePoints);
                        out.Put(run.MassOffset);
                        for (std::uint32_t p = 0; p < run.ProfilePoints; ++p) {
                          // A run holds consecutive points of the scan, because any point without
                          // positive intensity ends it, so Start + p reaches each of them.
                          out.Put(static_cast<float>(parts.Intensity(run.Start + p)));
                        }
                      }
                    }
                  },
                  LabelCentroids(labels, counts));
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
