/*
 * Checks how a scan's extra data segments turn into per-centroid annotations and charge envelopes,
 * and how these stay in step with the centroid stream they index. Raw bytes are sorted by kind,
 * decoded and validated by Unfolded, while the ScanDataExtensions functions renumber, group and
 * combine the results with a stream. The links are positions: annotation i describes centroid i,
 * an annotation carries an envelope index, and an envelope carries the index of its top centroid.
 * Removing a centroid therefore forces changes in the other two lists. The last test sends
 * randomly damaged segments along the whole path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/spectra/IMsScanDecoder.h"
#include "data/reader/ScanDataExtensions.h"
#include "tests/support/InMemoryExtendedScanData.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using VelmorPexton::Testing::AnnotationSegment;
using VelmorPexton::Testing::EnvelopeSegment;
using Envelope = VelmorPexton::Testing::StoredEnvelope;
using Extended = VelmorPexton::Testing::InMemoryExtendedScanData;
using Segment = VelmorPexton::Testing::InMemoryDataSegment;
using Decoder = VelmorPexton::Testing::InMemoryScanDecoder;
// Segments under this header are told apart by their first four bytes: 0, 0, 0, 0 marks
// annotations and 1, 0, 0, 0 marks charge envelopes.
constexpr std::int32_t kExtension = VelmorPexton::Testing::kExtensionSegmentHeader;
using Unfolded = ScanDataExtensions::UnfoldedOvndData;
using SegmentType = Unfolded::DebugSegmentType;

// The low 13 bits of an annotation word, all set, mean that the centroid belongs to no envelope.
// The highest index a word can carry is therefore 0x1FFE.
constexpr std::uint16_t kNone = 0x1FFF;

// A recognised tag is cut off the data: six bytes that start with the annotation tag give offset 4
// and size 2. An unknown segment keeps offset 0 and its full size, tag bytes included, and an
// empty one is accepted as unknown with size 0.
TEST(CentroidAnnotationsTest, SegmentClassification) {
  struct Case {
    std::int32_t header;
    std::vector<std::uint8_t> bytes;
    SegmentType type;
    std::int64_t offset;
    std::uint32_t size;
  } cases[] = {
      {256, {1, 2, 3}, SegmentType::Transients, 0, 3},
      {kExtension, {0, 0, 0, 0, 9, 9}, SegmentType::Annotations, 4, 2},
      {kExtension, {1, 0, 0, 0, 9}, SegmentType::ChargeEnvelopes, 4, 1},
      {kExtension, {0, 0, 0, 0}, SegmentType::Unknown, 0, 4},  // payload of exactly 4 bytes
      {kExtension, {2, 0, 0, 0, 9}, SegmentType::Unknown, 0, 5},
      {kExtension | 256, {0, 0, 0, 0, 9}, SegmentType::Unknown, 0, 5},  // headers are not bit masks
      {7, {}, SegmentType::Unknown, 0, 0},
  };
  for (const Case& c : cases) {
    const Unfolded::DebugSubSegment segment(std::make_shared<Segment>(c.header, c.bytes));
    EXPECT_EQ(segment.SegmentType(), c.type) << c.header;
    EXPECT_EQ(segment.ArrayOffset(), c.offset) << c.header;
    EXPECT_EQ(segment.Size(), c.size) << c.header;
    // The payload view must agree with Size, so that walking it starts after the tag and ends at
    // the last byte.
    EXPECT_EQ(segment.Payload().size(), c.size);
  }
}

// Bit 0x8000 marks a monoisotopic peak and 0x4000 a cluster top, while 0x2000 is inverted: set
// means not resolved. The low 13 bits hold the envelope index, so 0x8005 reads as monoisotopic,
// resolved, envelope 5.
TEST(CentroidAnnotationsTest, AnnotationWordLayout) {
  struct Case {
    std::uint16_t word;
    bool mono, top, resolved;
    // Empty stands for no envelope and must stay distinct from index 0, which the word 0x0000
    // names.
    std::optional<std::int32_t> envelope;
  } cases[] = {
      {0xFFFF, true, true, false, std::nullopt}, {0x0000, false, false, true, 0},
      {0x8005, true, false, true, 5},            {0x4000 | kNone, false, true, true, std::nullopt},
      {0x2000 | 0x1FFE, false, false, false, 0x1FFE},
  };
  for (const Case& c : cases) {
    const Unfolded::Annotation a(c.word);
    EXPECT_EQ(a.IsMonoisotopic(), c.mono) << c.word;
    EXPECT_EQ(a.IsClusterTop(), c.top) << c.word;
    EXPECT_EQ(a.IsIsotopicallyResolved(), c.resolved) << c.word;
    EXPECT_EQ(a.ChargeEnvelopeIndex(), c.envelope) << c.word;
  }
}

// Each case is decoded against ten centroids. Missing data counts as valid, whereas data that
// contradicts itself or the centroid count makes the whole result invalid.
TEST(CentroidAnnotationsTest, DecodingValidity) {
  const std::vector<std::uint16_t> ten(10, kNone);
  auto words = [](std::size_t n) { return std::vector<std::uint16_t>(n, kNone); };
  struct Case {
    const char* name;
    Extended data;
    bool valid;
  };
  std::vector<Case> cases;
  cases.push_back({"no segments", Extended(), true});
  cases.push_back({"only unknown segments", std::move(Extended().Add(256, {1, 2})), true});
  cases.push_back({"ten words", std::move(Extended().Add(kExtension, AnnotationSegment(words(10)))), true});
  cases.push_back({"eleven words", std::move(Extended().Add(kExtension, AnnotationSegment(words(11)))), true});
  // One word beyond the ten centroids is tolerated, two are not. Nine words fail as well, because
  // the last centroid would have no annotation.
  cases.push_back({"twelve words", std::move(Extended().Add(kExtension, AnnotationSegment(words(12)))), false});
  cases.push_back({"nine words", std::move(Extended().Add(kExtension, AnnotationSegment(words(9)))), false});
  {
    auto odd = AnnotationSegment(words(10));
    // Words take two bytes, so one extra byte leaves half a word. That is rejected even though a
    // whole extra word is accepted.
    odd.push_back(0);
    cases.push_back({"odd byte count", std::move(Extended().Add(kExtension, odd)), false});
  }
  cases.push_back(
      {"two annotation segments",
       std::move(Extended().Add(kExtension, AnnotationSegment(ten)).Add(kExtension, AnnotationSegment(ten))), false});
  // Envelopes are reached through annotations, so on their own they do not form a valid set.
  cases.push_back({"envelopes without annotations",
                   std::move(Extended().Add(kExtension, EnvelopeSegment({{500.0, 0.5f, 1}}))), false});
  // The deduced return type is a plain value, so the temporary is moved into the result before it
  // is destroyed, and no reference to it escapes.
  auto withEnvelope = [&](Envelope e) {
    return std::move(Extended().Add(kExtension, AnnotationSegment(ten)).Add(kExtension, EnvelopeSegment({e})));
  };
  // Zero is an exception to the lower mass limit: 0.5 and 1 are both refused, while 500 passes in
  // the cases further down.
  cases.push_back({"mass 0 accepted", withEnvelope({0.0, 0.5f, 1}), true});
  cases.push_back({"mass 0.5 rejected", withEnvelope({0.5, 0.5f, 1}), false});
  cases.push_back({"mass 1 rejected", withEnvelope({1.0, 0.5f, 1}), false});
  cases.push_back({"mass above 1e20 rejected", withEnvelope({2e20, 0.5f, 1}), false});
  // Comparisons with NaN are false, so a check that only looks for values below the minimum or
  // above the maximum would let it through.
  cases.push_back({"NaN mass rejected", withEnvelope({std::numeric_limits<double>::quiet_NaN(), 0.5f, 1}), false});
  cases.push_back({"xcorr 1 accepted", withEnvelope({500.0, 1.0f, 1}), true});
  cases.push_back({"negative xcorr rejected", withEnvelope({500.0, -0.1f, 1}), false});
  cases.push_back({"xcorr above 1 rejected", withEnvelope({500.0, 1.01f, 1}), false});
  cases.push_back({"NaN xcorr rejected", withEnvelope({500.0, std::numeric_limits<float>::quiet_NaN(), 1}), false});
  // Ten centroids have indexes 0 to 9, so 10 is the first value past the end.
  cases.push_back({"top centroid out of range", withEnvelope({500.0, 0.5f, 10}), false});
  cases.push_back({"negative top centroid", withEnvelope({500.0, 0.5f, -1}), false});
  {
    auto truncated = EnvelopeSegment({{500.0, 0.5f, 1}});
    // One byte short of a full record: dividing the size by the record length and dropping the
    // remainder would hide the damage.
    truncated.pop_back();
    cases.push_back({"partial envelope record",
                     std::move(Extended().Add(kExtension, AnnotationSegment(ten)).Add(kExtension, truncated)), false});
  }
  {
    auto pointing = ten;
    pointing[3] = 1;  // envelope 1 of 1
    cases.push_back({"annotation names a missing envelope",
                     std::move(Extended()
                                   .Add(kExtension, AnnotationSegment(pointing))
                                   .Add(kExtension, EnvelopeSegment({{500.0, 0.5f, 1}}))),
                     false});
  }
  for (const Case& c : cases) {
    const Unfolded decoded(&c.data, 10);
    EXPECT_EQ(decoded.IsValid(), c.valid) << c.name;
  }
  // A null source is treated like one without segments.
  EXPECT_TRUE(Unfolded(nullptr, 10).IsValid());
}

TEST(CentroidAnnotationsTest, DecodedValuesAndResolutionMarks) {
  // Centroids 0 and 1 name envelope 0, both as resolved. Centroid 2 names envelope 1 with the
  // not-resolved bit set, centroid 3 names none, and centroid 4 names envelope 1 again, this time
  // as resolved.
  std::vector<std::uint16_t> words{0x8000, 0x4000, 0x2001, kNone, 0x0001};
  Extended data;
  // An unrelated segment placed first must not disturb the decoding of those behind it.
  data.Add(256, {1, 2, 3, 4})
      .Add(kExtension, AnnotationSegment(words))
      .Add(kExtension, EnvelopeSegment({{1000.5, 0.9f, 0}, {2000.25, 0.75f, 4}}));
  const Unfolded decoded(&data, 5);
  ASSERT_TRUE(decoded.IsValid());
  EXPECT_TRUE(decoded.HasChargeEnvelopes());
  const auto annotations = decoded.CentroidAnnotations();
  ASSERT_EQ(annotations.size(), 5u);
  EXPECT_TRUE(annotations[0]->IsMonoisotopic());
  EXPECT_EQ(annotations[2]->ChargeEnvelopeIndex(), 1);
  const auto envelopes = decoded.ChargeEnvelopes();
  ASSERT_EQ(envelopes.size(), 2u);
  EXPECT_EQ(envelopes[0]->MonoisotopicMass(), 1000.5);
  // An envelope stores a single mass. Its resolution mark decides which getter returns that mass,
  // and the other getter gives 0.
  EXPECT_EQ(envelopes[0]->AverageMass(), 0.0);
  EXPECT_TRUE(envelopes[0]->IsIsotopicallyResolved());
  // 0.9f is not exactly 0.9, so the comparison is made in float precision.
  EXPECT_FLOAT_EQ(static_cast<float>(envelopes[0]->CrossCorrelation()), 0.9f);
  // Envelope 1 is named by a not-resolved annotation: its mass is an average mass.
  EXPECT_FALSE(envelopes[1]->IsIsotopicallyResolved());
  // One not-resolved annotation is enough: centroid 4 names the same envelope as resolved, yet the
  // mass stays an average mass.
  EXPECT_EQ(envelopes[1]->MonoisotopicMass(), 0.0);
  EXPECT_EQ(envelopes[1]->AverageMass(), 2000.25);
  EXPECT_EQ(envelopes[1]->TopPeakCentroidId(), 4);
}

// Builds one peak per flag, with masses 100, 101, 102 and so on and intensities 10, 20, 30, so a
// surviving peak can be recognised by its mass.
std::shared_ptr<CentroidStream> Stream(const std::vector<PeakOptions>& flags) {
  std::vector<LabelPeak> peaks;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    LabelPeak p;
    p.SetMass(100.0 + static_cast<double>(i));
    p.SetIntensity(10.0 * static_cast<double>(i + 1));
    p.SetFlag(flags[i]);
    peaks.push_back(p);
  }
  auto stream = std::make_shared<CentroidStream>();
  stream->SetLabelPeaks(peaks);
  return stream;
}

// The stream and the envelopes are changed in place, whereas the filtered annotations come back as
// a new list. Callers have to use the returned list, since the one passed in keeps its old length.
TEST(CentroidAnnotationsTest, StripReferencePeaksRemapsEnvelopes) {
  auto stream = Stream({PeakOptions::None, PeakOptions::None, PeakOptions::Reference, PeakOptions::None,
                        PeakOptions::None});
  auto top4 = std::make_shared<ScanDataExtensions::ChargeEnvelope>();
  top4->SetTopPeakCentroidId(4);
  auto top2 = std::make_shared<ScanDataExtensions::ChargeEnvelope>();
  top2->SetTopPeakCentroidId(2);
  std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> annotations;
  for (std::uint16_t w : std::vector<std::uint16_t>{0, 0, 1, 0, 1})
    annotations.push_back(std::make_shared<Unfolded::Annotation>(w));
  const auto kept = ScanDataExtensions::StripRefPeaks(*stream, {top4, top2}, annotations);
  // Removing centroid 2 moves each later one down by one, so 4 becomes 3. An envelope whose own
  // top peak was removed gets -1 instead of the index of a neighbour.
  EXPECT_EQ(top4->TopPeakCentroidId(), 3);
  EXPECT_EQ(top2->TopPeakCentroidId(), -1);
  EXPECT_EQ(stream->Length(), 4);
  EXPECT_EQ(*stream->Masses(), (std::vector<double>{100.0, 101.0, 103.0, 104.0}));
  ASSERT_EQ(kept.size(), 4u);
  // The annotation objects are shared, not rebuilt: old position 3 is now position 2.
  EXPECT_EQ(kept[2], annotations[3]);

  // Nothing to remove: everything stays, the annotations are handed back as they were.
  auto clean = Stream({PeakOptions::None, PeakOptions::Saturated});
  // The saturated flag is no reason for removal.
  const auto same = ScanDataExtensions::StripRefPeaks(*clean, {}, annotations);
  EXPECT_EQ(same, annotations);
  EXPECT_EQ(clean->Length(), 2);

  // All removed: the stream becomes empty (not left as it was).
  auto allRef = Stream({PeakOptions::Reference, PeakOptions::Exception});
  // Peaks flagged as exceptions go the same way as reference peaks.
  ScanDataExtensions::StripRefPeaks(*allRef, {}, {});
  EXPECT_EQ(allRef->Length(), 0);
  EXPECT_TRUE(allRef->Masses()->empty());

  // Annotations of another count are returned unfiltered.
  auto other = Stream({PeakOptions::Reference, PeakOptions::None, PeakOptions::None});
  EXPECT_EQ(ScanDataExtensions::StripRefPeaks(*other, {}, annotations).size(), annotations.size());
}

TEST(CentroidAnnotationsTest, ChargeGroupsAndCopies) {
  std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> annotations;
  // Centroid 2 names envelope 0, centroids 0 and 3 name envelope 1, and centroid 1 names none.
  // Centroid 4 names envelope 7, which does not exist among the two given, and must be skipped
  // without an out-of-range access.
  for (std::uint16_t w : std::vector<std::uint16_t>{1, kNone, 0, 1, 7})
    annotations.push_back(std::make_shared<Unfolded::Annotation>(w));
  auto e0 = std::make_shared<ScanDataExtensions::ChargeEnvelope>();
  auto e1 = std::make_shared<ScanDataExtensions::ChargeEnvelope>();
  ScanDataExtensions::FindChargeGroups(annotations, {e0, e1});
  EXPECT_EQ(*e0->Peaks(), std::vector<std::int32_t>{2});
  EXPECT_EQ(*e1->Peaks(), (std::vector<std::int32_t>{0, 3}));

  ScanDataExtensions::ExtendedCentroids extended;
  extended.DeepCopyFrom(*Stream({PeakOptions::None}));
  extended.SetChargeEnvelopes({e0, e1});
  extended.SetAnnotations(annotations);
  extended.SetHasChargeEnvelopes(true);
  auto copy = ScanDataExtensions::ExtendedCentroids::CopyFrom(extended);
  // The originals are changed after the copy was made, so a copy that merely shared the envelopes
  // would show 99 and 42 below.
  e1->Peaks()->push_back(99);
  e1->SetTopPeakCentroidId(42);
  const auto copied = copy->ChargeEnvelopes();
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(*copied[1]->Peaks(), (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(copied[1]->TopPeakCentroidId(), 0);
  // Five annotations on a stream of one centroid: copying carries the list over as it is and does
  // not compare the counts.
  EXPECT_EQ(copy->Annotations().size(), 5u);
  EXPECT_TRUE(copy->HasChargeEnvelopes());
  EXPECT_EQ(copy->Length(), 1);
  // Compares the pointers, not the values: the copy must own its own mass array.
  EXPECT_NE(copy->Masses(), extended.Masses());

  const Unfolded::ChargeEnvelopeSummary summary(Unfolded::ChargeEnvelopeStored{700.0, 0.5f, 3});
  const ScanDataExtensions::ChargeEnvelope fromSummary(summary);
  EXPECT_EQ(fromSummary.MonoisotopicMass(), 700.0);
  EXPECT_EQ(fromSummary.TopPeakCentroidId(), 3);
  EXPECT_TRUE(fromSummary.IsIsotopicallyResolved());
  // An envelope built from a summary has no peak list yet, so Peaks must be tested before it is
  // dereferenced.
  EXPECT_FALSE(fromSummary.Peaks());
}

// Well-formed annotations and envelopes, then flipped bytes, truncations and appended bytes:
// decoding never reads outside the segments, and whatever is handed out refers only to
// centroids and envelopes that exist in the returned stream.
TEST(CentroidAnnotationsTest, DamagedSegmentsNeverLeadOutsideTheStream) {
  // The fixed seed makes a failing round repeatable. Adding or reordering draws changes each case
  // after that point.
  std::mt19937_64 rng(3);
  // Returns 0 to n - 1. n must be at least 1, because n - 1 would wrap around at 0 and the range
  // would cover every size_t value.
  auto below = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  for (int round = 0; round < 2000; ++round) {
    const std::size_t count = 1 + below(12);
    std::vector<PeakOptions> flags(count, PeakOptions::None);
    for (auto& f : flags) {
      if (below(4) == 0) f = below(2) == 0 ? PeakOptions::Reference : PeakOptions::Exception;
    }
    const std::size_t envelopeCount = below(4);
    // Half of the rounds carry one surplus word, which decoding accepts but must not hand out as
    // an annotation.
    std::vector<std::uint16_t> words(count + below(2));
    for (auto& w : words) {
      w = static_cast<std::uint16_t>(below(0x10000) & 0xE000);
      // The three top bits stay random. If envelopes exist, about two words in three name one of
      // them, so undamaged input is well-formed and the valid branch gets exercised.
      w |= envelopeCount > 0 && below(3) != 0 ? static_cast<std::uint16_t>(below(envelopeCount)) : kNone;
    }
    std::vector<Envelope> envelopes;
    for (std::size_t e = 0; e < envelopeCount; ++e) {
      envelopes.push_back({500.0 + static_cast<double>(e), 0.5f, static_cast<std::int32_t>(below(count))});
    }
    std::vector<std::vector<std::uint8_t>> payloads{AnnotationSegment(words), EnvelopeSegment(envelopes)};
    // Zero to three rounds of damage, so about a quarter of the inputs stay intact.
    for (int damage = static_cast<int>(below(4)); damage > 0; --damage) {
      auto& bytes = payloads[below(2)];
      switch (below(3)) {
        case 0:
          // An earlier truncation can have emptied the payload, and below must not be called with
          // 0.
          if (!bytes.empty()) bytes[below(bytes.size())] ^= static_cast<std::uint8_t>(1u << below(8));
          break;
        case 1:
          // The new size may be anything from 0 to the current size, both included.
          bytes.resize(below(bytes.size() + 1));
          break;
        default:
          bytes.push_back(static_cast<std::uint8_t>(below(256)));
      }
    }
    Decoder decoder;
    decoder.stream = std::make_shared<CentroidStream>();
    std::vector<LabelPeak> peaks(count);
    for (std::size_t i = 0; i < count; ++i) {
      peaks[i].SetMass(100.0 + static_cast<double>(i));
      peaks[i].SetFlag(flags[i]);
    }
    decoder.stream->SetLabelPeaks(peaks);
    auto extended = std::make_shared<Extended>();
    extended->Add(kExtension, payloads[0]).Add(kExtension, payloads[1]);
    decoder.extended = extended;

    const Unfolded decoded(extended.get(), static_cast<std::int32_t>(count));
    if (decoded.IsValid()) {
      // Nothing at all when the segments no longer name themselves, else one per centroid.
      EXPECT_TRUE(decoded.CentroidAnnotations().empty() || decoded.CentroidAnnotations().size() == count);
      for (const auto& a : decoded.CentroidAnnotations()) {
        if (const auto index = a->ChargeEnvelopeIndex()) {
          // The check needs no envelope to be present: with an empty list, an annotation that
          // names one fails here.
          EXPECT_LT(static_cast<std::size_t>(*index), decoded.ChargeEnvelopes().size());
        }
      }
    }
    for (bool includeAll : {false, true}) {
      const auto result = ScanDataExtensions::CentroidsWithAnnotations(decoder, includeAll);
      // Limits are taken from the returned stream and not from count, since removed peaks make it
      // shorter.
      const auto length = static_cast<std::size_t>(result->Length());
      EXPECT_TRUE(result->TryValidate());
      EXPECT_TRUE(result->Annotations().empty() || result->Annotations().size() == length);
      for (const auto& envelope : result->ChargeEnvelopes()) {
        EXPECT_LT(envelope->TopPeakCentroidId(), static_cast<std::int32_t>(length));
        // -1 is permitted because it marks an envelope whose top peak was removed.
        EXPECT_GE(envelope->TopPeakCentroidId(), -1);
        ASSERT_TRUE(envelope->Peaks());
        // The cast turns a negative index into a huge one, so this single comparison covers both
        // ends.
        for (std::int32_t p : *envelope->Peaks()) EXPECT_LT(static_cast<std::size_t>(p), length);
      }
    }
  }
}

}  // namespace
