/*
 * Decodes the annotation and charge-envelope segments that accompany a scan and joins them to a
 * copy of its centroids. JoinAnnotations drives the work: it copies the stream, decodes and checks
 * the segments, strips reference and exception peaks if asked, groups peaks by envelope and
 * attaches the results. Centroids, annotations and envelopes refer to one another by position, so
 * a step that removes or reorders one list must renumber the others. Segments that break a rule
 * are rejected as a whole, and the centroids then go out without annotations.
 */
#include "data/reader/ScanDataExtensions.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/LittleEndian.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using Unfolded = ScanDataExtensions::UnfoldedOvndData;

namespace LittleEndian = Mirevo::FileIoStructs::LittleEndian;

// Callers check that the bytes hold the whole value.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return LittleEndian::Load<std::uint32_t>(bytes.data() + offset);
}

std::uint64_t ReadU64(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return LittleEndian::Load<std::uint64_t>(bytes.data() + offset);
}

}  // namespace

// Classifies a segment by its header and, for extension segments, by the identifier in the first
// four bytes. A segment that matches nothing keeps its initial type, and Decode passes over it.
ScanDataExtensions::UnfoldedOvndData::DebugSubSegment::DebugSubSegment(
    std::shared_ptr<Interfaces::IDataSegment> segment)
    : segment_(std::move(segment)) {
  if (!segment_) return;
  bytes_ = segment_->Bytes();
  const std::size_t length = SharedArraySize(bytes_);
  // Clamped because a plain cast would wrap: a length of 2^32 would become 0.
  size_ = length > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                              : static_cast<std::uint32_t>(length);
  const std::int32_t header = segment_->Header();
  if (header == TransientsDebugHeaderBit) {
    segmentType_ = DebugSegmentType::Transients;
  } else if (header == VortaneExtensionDebugHeaderBit && size_ > 4) {
    // The size test above keeps this read in bounds and requires at least one byte after the
    // identifier, so a segment of exactly four bytes is not classified.
    const auto identifier = static_cast<std::int32_t>(ReadU32(*bytes_, 0));
    if (identifier == VortaneAnnotationSegmentIdentifier || identifier == VortaneChargeEnvelopeSegmentIdentifier) {
      segmentType_ = identifier == VortaneAnnotationSegmentIdentifier ? DebugSegmentType::Annotations
                                                                      : DebugSegmentType::ChargeEnvelopes;
      // Steps past the identifier so that Payload starts at the data. Offset and size must move
      // together: a 12-byte segment leaves 8 payload bytes.
      arrayOffset_ += 4;
      size_ -= 4;
    }
  }
}

std::span<const std::uint8_t> ScanDataExtensions::UnfoldedOvndData::DebugSubSegment::Payload() const {
  const auto offset = static_cast<std::size_t>(arrayOffset_);
  // An offset equal to the size passes this test and gives an empty span; a larger one would make
  // subspan undefined.
  if (!bytes_ || offset > bytes_->size()) return {};
  const std::size_t available = bytes_->size() - offset;
  return std::span<const std::uint8_t>(*bytes_).subspan(offset, std::min<std::size_t>(available, size_));
}

std::optional<std::int32_t> ScanDataExtensions::UnfoldedOvndData::Annotation::ChargeEnvelopeIndex() const {
  // NoEnvelope is both the mask that keeps the index bits and the value meaning none, so an index
  // with all of those bits set can never name an envelope.
  const std::uint16_t index = annotation_ & NoEnvelope;
  if (index == NoEnvelope) return std::nullopt;
  return static_cast<std::int32_t>(index);
}

ScanDataExtensions::UnfoldedOvndData::ChargeEnvelopeStored
ScanDataExtensions::UnfoldedOvndData::ChargeEnvelopeStored::Decode(std::span<const std::uint8_t, StoredSize> bytes) {
  // A record holds the mass in bytes 0-7, the correlation in bytes 8-11 and the centroid index in
  // bytes 12-15. The floating-point bits are copied with memcpy because reading them through a
  // cast pointer would break the aliasing rules.
  ChargeEnvelopeStored stored;
  const std::uint64_t massBits = ReadU64(bytes, 0);
  const std::uint32_t xcorrBits = ReadU32(bytes, 8);
  std::memcpy(&stored.Mass, &massBits, sizeof stored.Mass);
  std::memcpy(&stored.Xcorr, &xcorrBits, sizeof stored.Xcorr);
  stored.Index = static_cast<std::int32_t>(ReadU32(bytes, 12));
  return stored;
}

ScanDataExtensions::UnfoldedOvndData::UnfoldedOvndData(const Interfaces::IExtendedScanData* extendedScanData,
                                                       std::int32_t centroidCount) {
  // A negative count is treated as zero. Check IsValid before using the contents, since a failed
  // decode may already have added some envelopes.
  isValid_ = Decode(extendedScanData, static_cast<std::size_t>(std::max(centroidCount, 0)));
}

bool ScanDataExtensions::UnfoldedOvndData::Decode(const Interfaces::IExtendedScanData* extendedScanData,
                                                  std::size_t centroidCount) {
  // Having no extended data is valid and simply leaves the lists empty; false is kept for data
  // that contradict themselves or the centroid count.
  if (extendedScanData == nullptr) return true;
  const auto segments = extendedScanData->DataSegments();
  if (segments.empty()) return true;

  std::optional<DebugSubSegment> annotations;
  std::optional<DebugSubSegment> envelopes;
  for (const auto& segment : segments) {
    DebugSubSegment classified(segment);
    if (classified.SegmentType() == DebugSegmentType::Annotations) {
      // A second segment of the same kind fails the decode, as nothing tells which of the two
      // belongs to the centroids.
      if (annotations) return false;
      annotations.emplace(std::move(classified));
    } else if (classified.SegmentType() == DebugSegmentType::ChargeEnvelopes) {
      if (envelopes) return false;
      hasChargeEnvelopes_ = true;
      envelopes.emplace(std::move(classified));
    }
  }
  // Envelopes are reached through annotations, so envelopes alone are invalid, while having
  // neither is fine.
  if (!annotations) return !envelopes;

  const std::span<const std::uint8_t> words = annotations->Payload();
  if (words.size() % 2 != 0) return false;
  const std::size_t wordCount = words.size() / 2;
  // Each centroid has one 16-bit word, and one surplus word is tolerated but never read. With 5
  // centroids, payloads of 10 or 12 bytes pass and 14 bytes fail.
  if (wordCount != centroidCount && wordCount != centroidCount + 1) return false;
  std::vector<Annotation> read;
  read.reserve(centroidCount);
  for (std::size_t i = 0; i < centroidCount; ++i) {
    read.emplace_back(LittleEndian::Load<std::uint16_t>(words.data() + 2 * i));
  }

  if (envelopes) {
    const std::span<const std::uint8_t> records = envelopes->Payload();
    if (records.size() % ChargeEnvelopeStored::StoredSize != 0) return false;
    const std::size_t recordCount = records.size() / ChargeEnvelopeStored::StoredSize;
    for (std::size_t r = 0; r < recordCount; ++r) {
      const auto stored = ChargeEnvelopeStored::Decode(
          records.subspan(r * ChargeEnvelopeStored::StoredSize).first<ChargeEnvelopeStored::StoredSize>());
      // NaN would pass every comparison below; such records are as malformed as out-of-range ones.
      if (std::isnan(stored.Mass) || std::isnan(stored.Xcorr)) return false;
      // Accepts exactly 0, or a mass above 1 and up to 1e20; 1.0 itself and negative values fail.
      if (stored.Mass > 1e20 || (stored.Mass <= 1.0 && stored.Mass != 0.0)) return false;
      // The next float above 1 is about 1.00000012 and fails this limit, so 1.0f is the largest
      // correlation that passes.
      if (stored.Xcorr < 0.0f || static_cast<double>(stored.Xcorr) > 1.0000001) return false;
      if (stored.Index < 0 || static_cast<std::size_t>(stored.Index) >= centroidCount) return false;
      // Record order must be kept, because an annotation names its envelope by position in this
      // list.
      chargeEnvelopes_.push_back(std::make_shared<ChargeEnvelopeSummary>(stored));
    }
  }

  // Runs after the envelopes are loaded, since each index is checked against their count. Without
  // an envelope segment that count is 0, so any annotation that names an envelope fails the
  // decode.
  for (const Annotation& annotation : read) {
    const auto index = annotation.ChargeEnvelopeIndex();
    if (!index) continue;
    if (static_cast<std::size_t>(*index) >= chargeEnvelopes_.size()) return false;
    // One unresolved peak is enough to mark the whole envelope; later resolved peaks do not undo
    // it.
    if (!annotation.IsIsotopicallyResolved()) {
      chargeEnvelopes_[static_cast<std::size_t>(*index)]->SetIsNonIsotopicallyResolved(true);
    }
  }
  // Filled only after every check has passed, so a failed decode leaves this list empty.
  centroidAnnotations_.reserve(read.size());
  for (const Annotation& annotation : read) centroidAnnotations_.push_back(std::make_shared<Annotation>(annotation));
  return true;
}

std::vector<std::shared_ptr<Interfaces::IChargeEnvelopeSummary>>
ScanDataExtensions::UnfoldedOvndData::ChargeEnvelopes() const {
  return {chargeEnvelopes_.begin(), chargeEnvelopes_.end()};
}

// Takes over the summary values only. The peak list is set separately, by DeepClone or
// FindChargeGroups.
ScanDataExtensions::ChargeEnvelope::ChargeEnvelope(const Interfaces::IChargeEnvelopeSummary& envelope)
    : monoisotopicMass_(envelope.MonoisotopicMass()),
      crossCorrelation_(envelope.CrossCorrelation()),
      topPeakCentroidId_(envelope.TopPeakCentroidId()),
      isIsotopicallyResolved_(envelope.IsIsotopicallyResolved()),
      averageMass_(envelope.AverageMass()) {}

std::shared_ptr<ScanDataExtensions::ChargeEnvelope> ScanDataExtensions::ChargeEnvelope::DeepClone(
    const Interfaces::IChargeEnvelope& other) {
  auto copy = std::make_shared<ChargeEnvelope>(other);
  copy->SetPeaks(CopySharedArray(other.Peaks()));
  return copy;
}

std::shared_ptr<ScanDataExtensions::ExtendedCentroids> ScanDataExtensions::ExtendedCentroids::CopyFrom(
    const ExtendedCentroids& extended) {
  auto copy = std::make_shared<ExtendedCentroids>();
  copy->DeepCopyFrom(extended);
  // Annotations are immutable values: copying the list is a full copy.
  copy->annotations_ = extended.annotations_;
  copy->chargeEnvelopes_.reserve(extended.chargeEnvelopes_.size());
  for (const auto& envelope : extended.chargeEnvelopes_) {
    // Envelopes can be changed through their setters, so each is cloned to keep the copies
    // independent. Null entries stay in place, or the annotations' indices would point at the
    // wrong envelope.
    copy->chargeEnvelopes_.push_back(envelope ? ChargeEnvelope::DeepClone(*envelope) : nullptr);
  }
  copy->hasChargeEnvelopes_ = extended.hasChargeEnvelopes_;
  return copy;
}

bool ScanDataExtensions::ExtendedCentroids::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  using E = ExtendedCentroids;
  // The inherited comparison comes first, and a mismatch there skips the members listed here. A
  // new field takes part in equality only if it is added to this list.
  return CentroidStream::PerformEquals(other, deep) &&
         CompareMembers(*this, other, deep, Member(&E::annotations_), Member(&E::chargeEnvelopes_),
                        Member(&E::hasChargeEnvelopes_));
}

// Removes flagged peaks from labelData in place, renumbers the top peaks of the envelopes in
// place, and returns the annotations that match the peaks left.
std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> ScanDataExtensions::StripRefPeaks(
    CentroidStream& labelData, const std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>>& envelopes,
    const std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>>& annotations) {
  const std::size_t oldCount = static_cast<std::size_t>(std::max(labelData.Length(), 0));
  const SharedArray<PeakOptions> flags = labelData.Flags();
  // Maps old positions to new ones, with -1 for a removed peak. If peak 1 of 4 is flagged, the map
  // becomes 0, -1, 1, 2.
  std::vector<std::int32_t> newPosition(oldCount, -1);
  std::vector<LabelPeak> kept;
  for (std::size_t i = 0; i < oldCount; ++i) {
    if (HasAnyFlag(SharedArrayAt(flags, i), PeakOptions::Exception | PeakOptions::Reference)) continue;
    newPosition[i] = static_cast<std::int32_t>(kept.size());
    kept.push_back(*labelData.GetLabelPeak(static_cast<std::int32_t>(i)));
  }
  if (kept.size() == oldCount) return annotations;

  if (kept.empty()) {
    labelData.Clear();
  } else {
    labelData.SetLabelPeaks(kept);
  }
  std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> result = annotations;
  // Filtering by position makes sense only with one annotation per old centroid; a list of any
  // other length, such as an empty one, is returned unchanged.
  if (annotations.size() == oldCount) {
    result.clear();
    for (std::size_t i = 0; i < oldCount; ++i) {
      if (newPosition[i] >= 0) result.push_back(annotations[i]);
    }
  }
  for (const auto& envelope : envelopes) {
    if (!envelope) continue;
    const std::int32_t top = envelope->TopPeakCentroidId();
    if (top >= 0 && static_cast<std::size_t>(top) < oldCount) {
      // With the map 0, -1, 1, 2, a top peak of 2 becomes 1, and a top peak of 1, which was
      // removed, becomes -1.
      envelope->SetTopPeakCentroidId(newPosition[static_cast<std::size_t>(top)]);
    }
  }
  return result;
}

void ScanDataExtensions::FindChargeGroups(
    const std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>>& annotations,
    const std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>>& envelopes) {
  std::vector<SharedArray<std::int32_t>> peaks;
  peaks.reserve(envelopes.size());
  for (const auto& envelope : envelopes) {
    // The envelope must keep this very array, because the positions are pushed into it afterwards.
    // Null envelopes get one too, so that indices stay aligned.
    peaks.push_back(MakeSharedArray<std::int32_t>());
    if (envelope) envelope->SetPeaks(peaks.back());
  }
  for (std::size_t j = 0; j < annotations.size(); ++j) {
    if (!annotations[j]) continue;
    const auto index = annotations[j]->ChargeEnvelopeIndex();
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < envelopes.size()) {
      // Annotations with envelope indices 0, none, 1, 0 give envelope 0 the peaks 0 and 3, and
      // envelope 1 the peak 2.
      peaks[static_cast<std::size_t>(*index)]->push_back(static_cast<std::int32_t>(j));
    }
  }
}

std::shared_ptr<ScanDataExtensions::ExtendedCentroids> ScanDataExtensions::JoinAnnotations(
    std::shared_ptr<CentroidStream> stream, const Interfaces::IExtendedScanData* extendedScanData,
    bool includeReferenceAndExceptionPeaks) {
  // Work on a copy: the reader's stream may be shared with others.
  auto result = std::make_shared<ExtendedCentroids>();
  if (stream) result->DeepCopyFrom(*stream);
  // Decoding must come before stripping, because the stored words and top-peak indices count the
  // full centroid list.
  const UnfoldedOvndData decoded(extendedScanData, result->Length());
  if (!decoded.IsValid()) {
    // Half-decoded annotations would be taken for real ones: hand out the centroids alone.
    if (!includeReferenceAndExceptionPeaks) StripRefPeaks(*result, {}, {});
    return result;
  }
  std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>> envelopes;
  for (const auto& summary : decoded.ChargeEnvelopes()) envelopes.push_back(std::make_shared<ChargeEnvelope>(*summary));
  std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> annotations = decoded.CentroidAnnotations();
  if (!includeReferenceAndExceptionPeaks) annotations = StripRefPeaks(*result, envelopes, annotations);
  // Grouped by the annotations that go out with the (possibly stripped) stream, so that the
  // peak positions and the top-centroid ids refer to the same centroid list.
  FindChargeGroups(annotations, envelopes);
  result->SetChargeEnvelopes(std::move(envelopes));
  result->SetAnnotations(std::move(annotations));
  result->SetHasChargeEnvelopes(decoded.HasChargeEnvelopes());
  return result;
}

}  // namespace VelmorPexton::Corvane::Data::Business
