/*
 * Expands stored profile blocks into mass and intensity points. Each walk reads a segment header
 * giving a grid (base and spacing), then sub-segments that each place a run of floats at a grid
 * index. A byte offset and the next free grid index carry the walk forward, so blocks must be read
 * in stored order. The FT packet turns grid values into masses by calibration, on the first
 * request for its segments. The linear-trap packets take the grid value as the mass and expand
 * during construction, unless told not to, in which case points can go straight into a caller's
 * arrays.
 */
#include "scans/packets/AdvancedProfilePackets.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Data::PeakOptions;

namespace {

// Zero filling is the one expansion whose size no stored byte bounds; a grid beyond this many
// filled points is a damaged packet, not a spectrum. Linear-trap grids run to tens of thousands
// of points; 4,194,304 leaves room for any of them and keeps one hostile word at 128 MiB.
constexpr std::uint64_t kMaxZeroFilledPoints = std::uint64_t{1} << 22;

// Reads the 24-byte segment header and leaves `offset` on the first sub-segment. The caller must
// consume every sub-segment exactly, as the next header follows directly: a header at 0 with one
// linear-trap run of 5 words (8 + 20 bytes) puts the next one at 52.
ProfileSegment ReadSegment(const PacketBytes& bytes, std::size_t& offset) {
  ProfileSegment s;
  s.BaseAbscissa = bytes.At<double>(offset, "profile segment");
  s.AbscissaSpacing = bytes.At<double>(offset + 8, "profile segment");
  s.NumSubSegments = bytes.At<std::uint32_t>(offset + 16, "profile segment");
  s.NumExpandedWords = bytes.At<std::uint32_t>(offset + 20, "profile segment");
  offset += 24;
  return s;
}

// A small reserve for a list whose stored count may be hostile: never more than the bytes
// could hold.
std::size_t SafeReserve(std::uint64_t wanted, std::size_t bytesLeft) {
  // With 400 bytes left, a wanted 20,000,000 becomes 400 / 4 + 16 = 116. This is only a starting
  // size: zero points have no stored bytes, so the list may grow past it. The minimum is taken in
  // 64 bits, before the cast can cut anything off.
  return static_cast<std::size_t>(std::min<std::uint64_t>(wanted, bytesLeft / 4 + 16));
}

}  // namespace

// ---- FT profile -----------------------------------------------------------------------------

FtProfilePacket::FtProfilePacket(ReaderPtr viewer, std::int64_t offset, const Calibrators& calibrators,
                                 std::int32_t fileRevision, bool includeRefPeaks,
                                 PacketFeatures packetScanDataFeatures)
    : AdvancedPacketBase(std::move(viewer), offset, fileRevision, includeRefPeaks, packetScanDataFeatures, true) {
  if (HasFeature(features_, PacketFeatures::Profile)) {
    // A missing calibrator gives an empty list, so it meets the same size check as a short one
    // instead of being called. Packets read without the profile feature need no calibration.
    const std::vector<double> values = calibrators ? calibrators() : std::vector<double>{};
    if (values.size() < static_cast<std::size_t>(PacketConstants::NumberOfMassCalibrationCoefficients)) {
      throw Data::ArgumentException("Not enough mass calibration coefficients!");
    }
    // Values 0 and 1 are not used here. A coeff3_ of 0 makes the fourth-power term of
    // CalculateMass vanish.
    coeff1_ = values[2];
    coeff2_ = values[3];
    coeff3_ = values.size() > 4 ? values[4] : 0.0;
  }
  // Expansion waits for SegmentPeaks, so damage in the profile block shows up there and not in the
  // constructor. The lambda holds `this`, which ties it to this object's address.
  expanded_ = std::make_unique<Data::LazyValue<bool>>([this] {
    ExpandProfileBlob();
    return true;
  });
}

// Computes offset + c1/f + c2/f² + c3/f⁴. A frequency of zero is not guarded against; the division
// then gives infinity or NaN.
double FtProfilePacket::CalculateMass(float massOffset, double freq) const {
  return static_cast<double>(massOffset) +
         (coeff3_ / ((freq * freq) * (freq * freq)) + (coeff2_ / (freq * freq) + coeff1_ / freq));
}

// The same sum without the last term, factored to save divisions: c1 = 100, c2 = 200, f = 10 and
// no offset give (100 + 20) / 10 = 12, as 100/10 + 200/100 does.
double FtProfilePacket::CalculateMassWithoutCoeff3(float massOffset, double freq) const {
  return static_cast<double>(massOffset) + (coeff1_ + coeff2_ / freq) / freq;
}

// Without the profile feature the list is returned as it stands, and nothing is expanded.
const std::vector<SegmentData>& FtProfilePacket::SegmentPeaks() const {
  if (HasFeature(features_, PacketFeatures::Profile)) expanded_->Value();
  return SegmentPeakList;
}

// The running state of one expansion: the grid of the current segment, the mass floor that
// keeps masses increasing, and the list being built.
struct FtProfilePacket::Walk {
  const FtProfilePacket& packet;
  ProfileSegment segment;
  float massOffset = 0.0f;
  // Starts below zero so that a first point of positive mass is never taken for one that fails to
  // rise.
  double minMass = -1.0;
  // Not owned: it points at the list of the segment being expanded and must be set again for each
  // segment.
  std::vector<DataPeak>* points = nullptr;

  double X(std::uint64_t i) const { return static_cast<double>(i) * segment.AbscissaSpacing + segment.BaseAbscissa; }
  double M(std::uint64_t i) const { return packet.Mass(massOffset, X(i)); }
  // A corrected point that would not rise is put 1e-5 above the floor, and the floor follows it.
  // An uncorrected point leaves the floor alone, so AddZeroPackets brings it up to date
  // afterwards.
  void Zero(std::uint64_t i, bool corrected) {
    double mass = M(i);
    if (corrected && mass <= minMass) mass = minMass + 1e-5;
    minMass = corrected ? mass : minMass;
    points->emplace_back(mass, X(i), DataPeak::NoIntensity{});
  }
  void Run(std::uint64_t from, std::uint64_t to, bool corrected) {
    for (std::uint64_t i = from; i < to; ++i) Zero(i, corrected);
  }
  // Four zero points from `from`, all corrected when the first would not rise above the floor.
  void Side(std::uint64_t from) { Run(from, from + 4, M(from) <= minMass); }

  // Fills the gap from `start` up to but excluding `end`. A gap that is too long gets only its
  // edges: 1 to 1000 gives points 1-4 and 996-999. When appending, the tail includes `end` itself,
  // giving 997-1000 and a result of 1001.
  std::uint64_t AddZeroPackets(std::uint64_t start, std::uint64_t end, bool isAppending) {
    std::uint64_t result = end;
    if (end - start <= static_cast<std::uint64_t>(PacketConstants::MaxZeroPackets)) {
      Run(start, end, true);
    } else {
      Side(start);
      if (isAppending) {
        Run(end - 3, end + 1, true);
        result = end + 1;
      } else {
        Side(end - 4);
      }
    }
    if (!points->empty()) minMass = points->back().Position();
    return result;
  }
};

void FtProfilePacket::ExpandProfileBlob() const {
  if (Header().NumProfileWords == 0) return;
  const PacketBytes& bytes = ProfileData();
  const std::vector<LabelPeak>& refs = ReferencePeakArray();
  const std::vector<std::int32_t>& centroidCounts = CentroidCounts();
  // The longer sub-segment header carries a float mass offset after the start index and word
  // count.
  const std::size_t subHeader = UseFtProfileSubSegment() ? 12 : 8;
  // One walk serves the whole packet: the mass floor, like `refIndex`, carries over from segment
  // to segment, while the grid and mass offset are set afresh.
  Walk walk{*this, {}, 0.0f, -1.0, nullptr};
  std::size_t refIndex = 0;
  std::size_t offset = 0;
  for (std::size_t s = 0; s < SegmentPeakList.size(); ++s) {
    walk.segment = ReadSegment(bytes, offset);
    walk.massOffset = 0.0f;
    std::vector<DataPeak> points;
    points.reserve(SafeReserve(20ull * walk.segment.NumSubSegments, bytes.Size() - std::min(offset, bytes.Size())));
    walk.points = &points;
    std::uint64_t next = 1;
    for (std::uint32_t sub = 0; sub < walk.segment.NumSubSegments; ++sub) {
      const std::uint32_t startIndex = bytes.At<std::uint32_t>(offset, "profile subsegment");
      const std::uint32_t wordCount = bytes.At<std::uint32_t>(offset + 4, "profile subsegment");
      if (UseFtProfileSubSegment()) walk.massOffset = bytes.At<float>(offset + 8, "profile subsegment");
      offset += subHeader;
      // An empty run has no first or last point for the code below to look at, so it is passed
      // over before its start index can open a gap.
      if (wordCount == 0) continue;
      bytes.Require(offset, 4 * static_cast<std::size_t>(wordCount), "profile intensities");
      if (startIndex >= next) {
        next = walk.AddZeroPackets(next, startIndex, false);
      } else if (!points.empty()) {
        // A run starting at or before the last point replaces that one point, however far back it
        // starts. The floor still holds the removed point's mass, so the new points are lifted
        // above it where needed.
        points.pop_back();
        next = startIndex;
      }
      const std::size_t firstAdded = points.size();
      bool correcting = true;
      for (std::uint32_t j = 0; j < wordCount; ++j, ++next) {
        const float intensity = bytes.At<float>(offset + 4 * static_cast<std::size_t>(j), "profile intensities");
        double mass = walk.M(next);
        // Only the leading points are corrected, up to the first that rises by itself. With a
        // floor of 500, masses 499.9, 499.95 and 500.1 become 500.00001, 500.00002 and 500.1.
        if (correcting && mass <= walk.minMass) {
          mass = walk.minMass + 1e-5;
          walk.minMass = mass;
        } else {
          correcting = false;
        }
        points.emplace_back(mass, intensity, walk.X(next));
      }
      offset += 4 * static_cast<std::size_t>(wordCount);
      walk.minMass = points.back().Position();

      if (refIndex < refs.size()) {
        const std::int32_t centroids = s < centroidCounts.size() ? centroidCounts[s] : 0;
        // A single run holding several centroids cannot be assigned to one reference peak, so none
        // of its points are marked.
        if (walk.segment.NumSubSegments == 1 && centroids > 1) continue;
        const double first = points[firstAdded].Position();
        while (refIndex < refs.size() && refs[refIndex].Mass < first) ++refIndex;
        // The search only moves forward, which relies on reference peaks in rising mass order. A
        // match does not advance `refIndex`, so the same peak can also mark the next run.
        if (refIndex < refs.size() && refs[refIndex].Mass >= first && refs[refIndex].Mass <= walk.minMass) {
          const LabelPeak& ref = refs[refIndex];
          for (std::size_t k = firstAdded; k < points.size(); ++k) {
            DataPeak& point = points[k];
            // Points above the reference peak's intensity are left as they are: for a peak of
            // 1000, points of 400 and 1000 are marked and one of 1200 is not.
            if (point.Intensity() > static_cast<double>(ref.Intensity)) continue;
            if (ref.IsReference()) point.SetOptions(point.Options() | PeakOptions::Reference);
            if (ref.IsException()) point.SetOptions(point.Options() | PeakOptions::Exception);
            if (!IncludeRefPeaks()) point.SetIntensity(0.0);
          }
        }
      }
    }
    // The grid may go on past the last stored run; its tail is filled with zero points.
    if (next < walk.segment.NumExpandedWords) walk.AddZeroPackets(next, walk.segment.NumExpandedWords, true);
    SegmentPeakList[s].SetDataPeaks(std::move(points));
  }
}

// ---- Linear-trap profile --------------------------------------------------------------------

LinearTrapProfilePacket::LinearTrapProfilePacket(ReaderPtr viewer, std::int64_t offset, std::int32_t fileRevision,
                                                 bool includeRefPeaks, PacketFeatures packetScanDataFeatures,
                                                 bool zeroPadding, bool expand)
    : AdvancedPacketBase(std::move(viewer), offset, fileRevision, includeRefPeaks, packetScanDataFeatures, true) {
  // With `expand` false the segments get no points here, which suits a caller that uses
  // WriteProfilePoints instead.
  if (expand && HasFeature(features_, PacketFeatures::Profile)) ExpandProfileData(zeroPadding);
}

// Returns the full number of points even when it exceeds `capacity`. A call with capacity 0
// touches neither array and so tells the caller how much room is needed. If it throws on damaged
// data, points written before that remain in the arrays.
std::size_t LinearTrapProfilePacket::WriteProfilePoints(bool zeroPadding, double* masses, double* intensities,
                                                        std::size_t capacity) const {
  if (!HasFeature(features_, PacketFeatures::Profile) || Header().NumProfileWords == 0) return 0;
  // The same walk as ExpandProfileData: a point goes to its place in the segment's run, and a
  // run that steps back overwrites what it takes back, so the places below `capacity` end as
  // the expanded list holds them.
  const PacketBytes& bytes = ProfileData();
  std::size_t offset = 0;
  std::uint64_t filled = 0;
  std::size_t total = 0;
  for (std::size_t s = 0; s < SegmentPeakList.size(); ++s) {
    const ProfileSegment seg = ReadSegment(bytes, offset);
    const std::size_t base = total;
    std::size_t count = 0;
    // Points past `capacity` are only counted.
    const auto room = [&] { return base + count < capacity ? capacity - (base + count) : std::size_t{0}; };
    const auto fill = [&](std::uint64_t from, std::uint64_t to) {
      if (to <= from) return;
      // Counted over all segments of the packet and not reduced when a run steps back. The check
      // comes before the loop, so an oversized gap fails without being written.
      filled += to - from;
      if (filled > kMaxZeroFilledPoints) {
        throw Data::IndexOutOfRangeException(fmt::format(
            "The profile grid needs more than {} zero points; the packet is damaged.", kMaxZeroFilledPoints));
      }
      // Taken once before the loop, because `room` shrinks as `count` grows.
      const std::uint64_t written = std::min<std::uint64_t>(to - from, room());
      for (std::uint64_t i = from; i < from + written; ++i) {
        masses[base + count] = static_cast<double>(i) * seg.AbscissaSpacing + seg.BaseAbscissa;
        intensities[base + count] = 0.0;
        ++count;
      }
      count += static_cast<std::size_t>(to - from - written);
    };
    std::uint64_t next = 1;
    for (std::uint32_t sub = 0; sub < seg.NumSubSegments; ++sub) {
      // Stored indices start at 0 and the grid at 1. Widening before the addition keeps 0xFFFFFFFF
      // from wrapping to 0.
      const std::uint64_t k = static_cast<std::uint64_t>(bytes.At<std::uint32_t>(offset, "profile subsegment")) + 1;
      const std::uint32_t wordCount = bytes.At<std::uint32_t>(offset + 4, "profile subsegment");
      offset += 8;
      bytes.Require(offset, 4 * static_cast<std::size_t>(wordCount), "profile intensities");
      if (k > next) {
        if (zeroPadding) fill(next, k);
      } else if (k < next) {
        // With points up to 10 placed, `next` is 11; a stored start of 7 gives k = 8 and takes
        // back 3. The limit to `count` keeps the step within this segment, as unfilled gaps can
        // make the index distance larger than the number of points.
        count -= static_cast<std::size_t>(std::min<std::uint64_t>(next - k, count));
      }
      next = k;
      const std::uint8_t* words = bytes.Span().data() + offset;
      const std::uint32_t written = static_cast<std::uint32_t>(std::min<std::size_t>(wordCount, room()));
      for (std::uint32_t j = 0; j < written; ++j, ++next) {
        const float intensity = FileIoStructs::LittleEndian::Load<float>(words + 4 * static_cast<std::size_t>(j));
        masses[base + count] = static_cast<double>(next) * seg.AbscissaSpacing + seg.BaseAbscissa;
        intensities[base + count] = static_cast<double>(intensity);
        ++count;
      }
      // Points that did not fit still advance both counters, so later runs keep their right places
      // and masses.
      count += wordCount - written;
      next += wordCount - written;
      offset += 4 * static_cast<std::size_t>(wordCount);
    }
    // The upper bound is excluded, and nothing is added when the stored runs already reach it.
    if (zeroPadding) fill(next, seg.NumExpandedWords);
    total = base + count;
  }
  return total;
}

void LinearTrapProfilePacket::ExpandProfileData(bool zeroPadding) {
  if (Header().NumProfileWords == 0) return;
  const PacketBytes& bytes = ProfileData();
  std::size_t offset = 0;
  std::uint64_t filled = 0;
  auto fill = [&](std::vector<DataPeak>& points, const ProfileSegment& seg, std::uint64_t from, std::uint64_t to) {
    if (to <= from) return;
    filled += to - from;
    // Checked before the list grows, so a damaged index ends in this exception and not in a huge
    // allocation.
    if (filled > kMaxZeroFilledPoints) {
      throw Data::IndexOutOfRangeException(
          fmt::format("The profile grid needs more than {} zero points; the packet is damaged.", kMaxZeroFilledPoints));
    }
    for (std::uint64_t i = from; i < to; ++i) {
      points.emplace_back(static_cast<double>(i) * seg.AbscissaSpacing + seg.BaseAbscissa, 0.0);
    }
  };
  for (SegmentData& segmentData : SegmentPeakList) {
    const ProfileSegment seg = ReadSegment(bytes, offset);
    std::vector<DataPeak> points;
    // A padded grid ends at the segment's expanded size, within what the zero-fill bound has
    // left for the packet.
    if (zeroPadding) {
      points.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(
          seg.NumExpandedWords, kMaxZeroFilledPoints - std::min(filled, kMaxZeroFilledPoints))));
    }
    std::uint64_t next = 1;
    for (std::uint32_t sub = 0; sub < seg.NumSubSegments; ++sub) {
      const std::uint64_t k = static_cast<std::uint64_t>(bytes.At<std::uint32_t>(offset, "profile subsegment")) + 1;
      const std::uint32_t wordCount = bytes.At<std::uint32_t>(offset + 4, "profile subsegment");
      offset += 8;
      bytes.Require(offset, 4 * static_cast<std::size_t>(wordCount), "profile intensities");
      if (k > next) {
        if (zeroPadding) fill(points, seg, next, k);
      } else if (k < next) {
        // The list belongs to this segment alone, so a step back can at most empty it.
        points.resize(points.size() - static_cast<std::size_t>(std::min<std::uint64_t>(next - k, points.size())));
      }
      next = k;
      // The words were checked as one block above.
      const std::uint8_t* words = bytes.Span().data() + offset;
      for (std::uint32_t j = 0; j < wordCount; ++j, ++next) {
        const float intensity = FileIoStructs::LittleEndian::Load<float>(words + 4 * static_cast<std::size_t>(j));
        points.emplace_back(static_cast<double>(next) * seg.AbscissaSpacing + seg.BaseAbscissa,
                            static_cast<double>(intensity));
      }
      offset += 4 * static_cast<std::size_t>(wordCount);
    }
    if (zeroPadding) fill(points, seg, next, seg.NumExpandedWords);
    segmentData.SetDataPeaks(std::move(points));
  }
}

SimplifiedLinearTrapProfilePacket::SimplifiedLinearTrapProfilePacket(ReaderPtr viewer, std::int64_t offset,
                                                                     std::int32_t fileRevision, bool includeRefPeaks,
                                                                     PacketFeatures packetScanDataFeatures)
    : AdvancedPacketBase(std::move(viewer), offset, fileRevision, includeRefPeaks, packetScanDataFeatures, true) {
  if (HasFeature(features_, PacketFeatures::Profile)) ExpandProfileData();
}

// Gathers stored points of all segments into two parallel arrays and leaves the segment lists
// unfilled. Gaps are skipped without zero points, so the stored words bound the size and no fill
// limit is needed.
void SimplifiedLinearTrapProfilePacket::ExpandProfileData() {
  mass_.clear();
  intensity_.clear();
  if (Header().NumProfileWords == 0) return;
  const PacketBytes& bytes = ProfileData();
  std::size_t offset = 0;
  for (std::size_t s = 0; s < SegmentPeakList.size(); ++s) {
    const ProfileSegment seg = ReadSegment(bytes, offset);
    std::uint64_t next = 1;
    for (std::uint32_t sub = 0; sub < seg.NumSubSegments; ++sub) {
      const std::uint64_t k = static_cast<std::uint64_t>(bytes.At<std::uint32_t>(offset, "profile subsegment")) + 1;
      const std::uint32_t wordCount = bytes.At<std::uint32_t>(offset + 4, "profile subsegment");
      offset += 8;
      bytes.Require(offset, 4 * static_cast<std::size_t>(wordCount), "profile intensities");
      if (k < next) {
        const std::size_t keep =
            mass_.size() - static_cast<std::size_t>(std::min<std::uint64_t>(next - k, mass_.size()));
        // Both arrays are cut to the same length, since a mass and its intensity share an index.
        mass_.resize(keep);
        intensity_.resize(keep);
      }
      next = k;
      for (std::uint32_t j = 0; j < wordCount; ++j, ++next) {
        mass_.push_back(static_cast<double>(next) * seg.AbscissaSpacing + seg.BaseAbscissa);
        intensity_.push_back(
            static_cast<double>(bytes.At<float>(offset + 4 * static_cast<std::size_t>(j), "profile intensities")));
      }
      offset += 4 * static_cast<std::size_t>(wordCount);
    }
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
