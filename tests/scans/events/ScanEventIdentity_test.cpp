/*
 * Checks how two scan events are ordered and when they count as equal. Each test writes a revision
 * 66 record with a builder, changes a field or two, loads both records into events and compares
 * them. The full comparison, its two partial stages and the comparison on the bare record are held
 * against each other, so a change to the order of fields in one of them shows up here.
 */
#include <gtest/gtest.h>

#include <random>

#include "container/io/MemoryArrayReader.h"
#include "scans/events/ScanEvent.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Readers::MemoryArrayReader;
using Testing::StoredScanEventBuilder;

// The event outlives both the local bytes and the temporary reader, so loading has to leave it
// with nothing that points into them.
std::shared_ptr<ScanEvent> Load(const StoredScanEventBuilder& b) {
  auto e = std::make_shared<ScanEvent>();
  const auto bytes = b.Build();
  e->Load(MemoryArrayReader(bytes.Data()), 0, 66);
  return e;
}

// A plain current-revision event: every state "any" (2), detector valid.
StoredScanEventBuilder Base() {
  StoredScanEventBuilder b(66);
  // Fill must come first, since the later calls overwrite parts of it. Four-byte fields need their
  // own values: left alone they would read 0x02020202 instead of 2.
  b.Fill(2).Byte(3, 0).Int(12, 0).Int(28, -1).Int(36, 3).Byte(26, 0).Byte(27, 0);
  for (std::size_t o : {16u, 48u, 64u, 80u, 96u, 112u}) b.Double(o, 0.0);
  return b;
}

TEST(ScanEventIdentityTest, StagedComparisonsDecideByTheFirstDifference) {
  struct Case {
    const char* what;
    StoredScanEventBuilder a;
    StoredScanEventBuilder b;
    int sign;
  };
  // The name pair with U+1F600 and U+FF21 tells the encodings apart. In UTF-16 the first starts
  // with 0xD83D, below 0xFF21, so it sorts first; by UTF-8 bytes, 0xF0 against 0xEF, it would sort
  // last.
  Case cases[] = {
      {"ParamA", Base().Byte(125, 0), Base().Byte(125, 1), -1},
      {"detector within 0.001", Base().Double(16, 10.0), Base().Double(16, 10.0005), 0},
      {"detector beyond 0.001", Base().Double(16, 10.0), Base().Double(16, 10.002), -1},
      {"signed MS order", Base().Byte(6, static_cast<std::uint8_t>(-1)), Base().Byte(6, 1), -1},
      {"calibrators within 0.01", Base().Calibrator(1.000), Base().Calibrator(1.005), 0},
      {"ranges within 5e-7", Base().MassRange(100.0000001, 200), Base().MassRange(100.0000004, 200), 0},
      {"ranges beyond 5e-7", Base().MassRange(100.0, 200), Base().MassRange(100.00001, 200), -1},
      {"source-fragmentation ranges", Base(), Base().SourceFragmentationMassRange(1, 2), -1},
      {"names", Base().Name("a"), Base().Name("b"), -1},
      {"supplementary after BMP in UTF-16 order", Base().Name("\xF0\x9F\x98\x80"), Base().Name("\xEF\xBC\xA1"), -1},
      {"HCD energy when on", Base().Byte(104, 0).Double(112, 25), Base().Byte(104, 0).Double(112, 35), -1},
      {"HCD energy ignored when any", Base().Double(112, 25), Base().Double(112, 35), 0},
      {"upper flags", Base().Int(12, 1), Base().Int(12, 2), -1},
      {"reactions", Base().Reaction(400, 1, 30, 1), Base().Reaction(500, 1, 30, 1), -1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto a = Load(c.a);
    const auto b = Load(c.b);
    const int ab = a->CompareTo(*b);
    EXPECT_EQ((ab > 0) - (ab < 0), c.sign);
    // Swapping the operands must flip the sign, or a sort would depend on which side an event is
    // passed.
    const int ba = b->CompareTo(*a);
    EXPECT_EQ((ba > 0) - (ba < 0), -c.sign);
  }
}

TEST(ScanEventIdentityTest, NamesCountOnlyWhenAsked) {
  const auto a = Load(Base().Name("one"));
  const auto b = Load(Base().Name("two"));
  EXPECT_NE(a->CompareTo(*b), 0);
  EXPECT_EQ(a->ComparePart2(*b, false), 0);
  EXPECT_EQ(a->ComparePart1(*b), 0);
}

TEST(ScanEventIdentityTest, ComparisonLeavesBothEventsUnchanged) {
  auto a = Load(Base());
  auto b = Load(Base());
  // Indices -1 and 4 differ while the events still compare equal, so the index is no part of
  // identity.
  a->SetUniqueScanEventIndex(-1);
  b->SetUniqueScanEventIndex(4);
  EXPECT_EQ(a->CompareTo(*b), 0);
  EXPECT_TRUE(a->Equals(*b));
  EXPECT_EQ(a->UniqueScanEventIndex(), -1);
}

TEST(ScanEventIdentityTest, StagedRecordOrderEqualsFullOrder) {
  // The fixed seed makes a failing pair repeatable. Codes agree about one time in three, so some
  // pairs are decided by later fields.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> code(0, 2);
  for (int i = 0; i < 2000; ++i) {
    StoredScanEventBuilder a = Base();
    StoredScanEventBuilder b = Base();
    for (std::size_t offset : {2u, 3u, 4u, 5u, 6u, 7u, 10u, 11u, 32u, 121u, 122u, 124u, 125u, 126u, 127u, 128u, 129u,
                               130u, 40u, 41u, 43u, 44u, 45u, 46u, 56u, 72u, 73u, 88u, 104u, 120u, 123u, 24u}) {
      a.Byte(offset, static_cast<std::uint8_t>(code(random)));
      b.Byte(offset, static_cast<std::uint8_t>(code(random)));
    }
    const auto ea = Load(a);
    const auto eb = Load(b);
    const int staged = ea->ComparePart1(*eb);
    const int full = ea->ScanEventInfo().ComparePart1(eb->ScanEventInfo());
    ASSERT_EQ(staged, full) << i;
  }
}

TEST(ScanEventIdentityTest, CodesOutsideTheHashPackingStillCompareFieldByField) {
  // HCD type 1 and photo-ionization 64 pack to the same bits; the events differ.
  const auto a = Load(Base().Byte(104, 1).Byte(72, 0));
  const auto b = Load(Base().Byte(104, 0).Byte(72, 64));
  // The low 32 bits must collide first; otherwise the inequality below would not show that the
  // fields themselves were compared.
  ASSERT_EQ(a->ScanEventInfo().GetHash4() & 0xFFFFFFFFu, (b->ScanEventInfo().GetHash4() & 0xFFFFFFFFu) + 0);
  EXPECT_NE(a->CompareTo(*b), 0);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
