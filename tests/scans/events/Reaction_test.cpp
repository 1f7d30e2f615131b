/*
 * Checks how a stored reaction is decoded for each layout, how its activation word is split up,
 * and how reactions are copied and ordered. StoredReaction writes the longest layout, and Load has
 * to read only the part its revision has. In the word, bit 0 marks the energy valid, the bits
 * above it hold the activation code, and 0x1000 marks a multiple activation.
 */
#include "scans/events/Reaction.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Data::FilterEnums::ActivationType;
using Testing::ByteBuilder;

// Three doubles end at byte 24, the word and the range flag at 32, the first and last precursor
// mass at 48 and the isolation offset at 56. These are the counts that revisions 30, 64, 65 and 66
// consume.
std::vector<std::uint8_t> StoredReaction(std::uint32_t word) {
  ByteBuilder b;
  b.F64(445.5).F64(2.0).F64(35.0).U32(word).I32(1).F64(440.0).F64(450.0).F64(0.25);
  return b.Take();
}

struct LayoutCase {
  int revision;
  std::int64_t consumed;
  std::uint32_t word;
  bool energyValid;
  ActivationType type;
  bool named;
  bool multiple;
  bool range;
  double first;
  double isolationOffset;
};

TEST(ReactionTest, DecodesEveryRevisionLayout) {
  // 0x0A is code 5 with bit 0 clear, so its energy is not valid; unlike in a stored filter, bit 0
  // is not inverted here. 0x1FF holds code 255, which has to read as CID.
  const LayoutCase cases[] = {
      {66, 56, 0x0A, false, ActivationType::HigherEnergyCollisionalDissociation, true, false, true, 440.0, 0.25},
      {66, 56, 0x1009, true, ActivationType::ElectronTransferDissociation, true, true, true, 440.0, 0.25},
      {66, 56, 0x1FF, true, ActivationType::CollisionInducedDissociation, true, false, true, 440.0, 0.25},
      {65, 48, 0x0B, true, ActivationType::HigherEnergyCollisionalDissociation, true, false, true, 440.0, 0.0},
      {64, 32, 0x0B, true, ActivationType::HigherEnergyCollisionalDissociation, true, false, false, 0.0, 0.0},
      {31, 32, 0x01, true, ActivationType::CollisionInducedDissociation, false, false, false, 0.0, 0.0},
      // Before revision 31 the stored word is ignored: energy valid, CID, not named.
      {30, 24, 0x0A, true, ActivationType::CollisionInducedDissociation, false, false, false, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "revision " << c.revision << " word " << c.word);
    const Readers::MemoryArrayReader reader(StoredReaction(c.word));
    Reaction r;
    EXPECT_EQ(r.Load(reader, 0, c.revision), c.consumed);
    EXPECT_DOUBLE_EQ(r.PrecursorMass(), 445.5);
    EXPECT_DOUBLE_EQ(r.IsolationWidth(), 2.0);
    EXPECT_DOUBLE_EQ(r.CollisionEnergy(), 35.0);
    EXPECT_EQ(r.CollisionEnergyValid(), c.energyValid);
    EXPECT_EQ(r.IsPrecursorEnergiesValid(), c.energyValid);
    EXPECT_EQ(r.ActivationType(), c.type);
    EXPECT_EQ(r.UseNamedActivation(), c.named);
    EXPECT_EQ(r.MultipleActivation(), c.multiple);
    EXPECT_EQ(r.PrecursorRangeIsValid(), c.range);
    EXPECT_DOUBLE_EQ(r.FirstPrecursorMass(), c.first);
    EXPECT_DOUBLE_EQ(r.IsolationWidthOffset(), c.isolationOffset);
  }
}

TEST(ReactionTest, TruncatedRecordFailsWithReaderError) {
  const auto bytes = StoredReaction(1);
  // 40 bytes lie between the 32 that revision 64 needs and the 48 of revision 65. The failed load
  // must also leave r usable for the next one.
  const Readers::MemoryArrayReader reader(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 40));
  Reaction r;
  EXPECT_THROW(r.Load(reader, 0, 65), Data::Exception);
  EXPECT_EQ(r.Load(reader, 0, 64), 32);
}

TEST(ReactionTest, CopyRebuildsTheActivationWord) {
  const Reaction source(0x1009, false, 500.0, 1.0, 25.0, 0, 0, 0);
  // The cast picks the constructor that takes the interface, which has to put 0x1009 together
  // again from code 4 shifted left by one, the valid bit and 0x1000.
  const Reaction copy(static_cast<const Data::Business::IReaction&>(source));
  EXPECT_EQ(copy.CollisionEnergyValidEx(), 0x1009u);
  EXPECT_TRUE(copy.MultipleActivation());
  EXPECT_EQ(copy.ActivationType(), ActivationType::ElectronTransferDissociation);
}

TEST(ReactionTest, ComparesWithTolerance) {
  const Reaction a(1, false, 500.0, 1.0, 35.0, 0, 0, 0);
  // 5e-7 lies within the mass tolerance, 2e-6 outside it.
  const Reaction near(1, false, 500.0 + 5e-7, 2.0, 35.0, 0, 0, 0);
  const Reaction far(1, false, 500.0 + 2e-6, 0.5, 35.0, 0, 0, 0);
  EXPECT_LT(a.CompareTo(near), 0);  // masses equal, width decides
  EXPECT_LT(a.CompareTo(far), 0);   // mass decides although the width is smaller
  EXPECT_GT(far.CompareTo(a), 0);
  // Activation codes decide; the valid and multiple bits do not.
  const Reaction hcd(0x0B, false, 500.0, 1.0, 35.0, 0, 0, 0);
  // 0x1001 has code 0 like a, while 0x0B above has code 5 and sorts later.
  const Reaction multiple(0x1001, false, 500.0, 1.0, 35.0, 0, 0, 0);
  EXPECT_LT(a.CompareTo(hcd), 0);
  EXPECT_TRUE(a.Equals(multiple));
  const Reaction ranged(1, true, 500.0, 1.0, 35.0, 490, 510, 0);
  // With mass, width, energy and activation equal, the reaction with a precursor range sorts after
  // the one without.
  EXPECT_GT(ranged.CompareTo(a), 0);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
