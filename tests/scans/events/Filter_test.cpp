/*
 * Checks that stored filters of revisions 0 to 66 decode into the same record, lists and
 * reactions, and that their text comes out right. StoredFilter fills a record with recognisable
 * values, cuts it to the length the revision has and appends that revision's lists, so a field
 * that reads anything else has taken a default. ListBytes gives the length of those lists, which
 * goes into the byte count expected from Load. AnyStatesRecord is the neutral base for the
 * formatting tests, which patch single offsets and append the lists by hand in the order Load
 * reads them.
 */
#include "scans/events/Filter.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "scans/events/FilterScanEvent.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Readers::MemoryArrayReader;
using Testing::ByteBuilder;

constexpr std::int32_t kStored = 3;  // every stored code; no default is 3
constexpr double kValue = 1.5;       // every stored double

// The stored filter of `revision`: the first `size` bytes of a record whose codes all read 3
// and whose doubles all read 1.5, then the lists that revision stores.
ByteBuilder StoredFilter(int revision, std::size_t size) {
  ByteBuilder record;
  for (std::size_t offset = 0; offset < 224; offset += 4) {
    // A double advances the record by 8 bytes, so offset takes an extra 4 here to stay equal to
    // the bytes written.
    if (offset == 48 || offset == 104 || offset == 120 || offset == 136 || offset == 152 || offset == 168) {
      record.F64(kValue);
      offset += 4;
    } else {
      record.I32(kStored);
    }
  }
  ByteBuilder b;
  // A shorter layout is a prefix of the 224-byte record, and the lists start right after the cut.
  b.Bytes(record.Prefix(size));
  b.I32(2).F64(445.5).F64(600);    // precursor masses
  b.I32(1).F64(100).F64(200);      // mass ranges
  if (revision > 24) {
    b.I32(1).F64(20);              // source-fragmentation values
    b.I32(1).F64(50).F64(60);      // their mass ranges
  }
  if (revision > 30) {
    b.I32(2).F64(35).F64(25);      // precursor energies
    b.I32(2).U32(0).U32(0x0A);     // stored valid words (bit 0 inverted)
    b.I32(1).I32(0);               // source-fragmentation validity codes
  }
  if (revision > 64) {
    b.StoredString("flt");
    b.I32(2).F64(440).F64(450).F64(0).F64(0);  // precursor mass ranges
    b.I32(2).U32(1).U32(0);                    // their validity
  }
  return b;
}

// Byte length of the lists that StoredFilter appends; apart from the name, each is a 4-byte count
// followed by its items. Two precursor masses take 4 + 16 = 20. Revision 66 sums to 40 + 32 + 40 +
// 58 = 170, so Load must report 224 + 170 = 394. A list added to StoredFilter has to be counted
// here too.
std::int64_t ListBytes(int revision) {
  return 20 + 20 + (revision > 24 ? 12 + 20 : 0) + (revision > 30 ? 20 + 12 + 8 : 0) +
         (revision > 64 ? 10 + 36 + 12 : 0);
}

TEST(FilterTest, DecodesEveryRevisionLayoutWithDefaults) {
  struct Case {
    int revision;
    std::size_t size;
    std::int32_t multiplex;     // ParamA, ParamB, ParamF, SpsMultiNotch, ParamR, ParamV alike
    std::int32_t supplemental;  // MultiStateActivation, CompensationVoltage alike
    std::int32_t cvType;
    std::int32_t pqdState;      // ETD and HCD states alike
    double pqdValue;            // ETD and HCD values alike
    std::int32_t analyzer;
    std::int32_t sectorScan;    // Lock, FreeRegion, Ultra, Enhanced, PhotoIonization alike
    std::int32_t mpdState;      // ECD state alike
    double mpdValue;            // ECD value alike
    std::int32_t accurateMass;
    std::int32_t wideband;
    std::int32_t sidType;
    // The value in the decoded record; the accessor ScanTypeIndex() answers -1 regardless.
    std::int32_t storedScanTypeIndex;
    std::int32_t ionization;
    std::int32_t corona;
    std::int32_t detector;
    double detectorValue;
    std::int32_t turbo;
    std::int32_t metaFilters;
  };
  constexpr std::int32_t S = kStored;
  constexpr double V = kValue;
  // S and V mark a field taken from the record, other values are its default. A default does not
  // follow from the length alone: revisions 51 and 50 both hold 72 bytes, yet 51 takes the
  // accurate mass from them while 50 reports 4.
  const Case cases[] = {
      {66, 224, S, S, S, S, V, S, S, S, V, S, S, S, S, S, S, S, V, S, S},
      {65, 224, S, S, S, S, V, S, S, S, V, S, S, S, S, S, S, S, V, S, S},
      {64, 192, 2, S, S, S, V, S, S, S, V, S, S, S, S, S, S, S, V, S, 0},
      {63, 192, 2, S, S, S, V, S, S, S, V, S, S, S, S, S, S, S, V, S, 0},
      {62, 176, 2, 2, 4, S, V, S, S, S, V, S, S, S, S, S, S, S, V, S, 0},
      {61, 136, 2, 2, 4, 2, 0, S, S, S, V, S, S, S, S, S, S, S, V, S, 0},
      {54, 136, 2, 2, 4, 2, 0, S, S, S, V, S, S, S, S, S, S, S, V, S, 0},
      {53, 72, 2, 2, 4, 2, 0, 6, 2, 1, 0, S, S, S, S, S, S, S, V, S, 0},
      {51, 72, 2, 2, 4, 2, 0, 6, 2, 1, 0, S, S, S, S, S, S, S, V, S, 0},
      {50, 72, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, S, S, S, S, S, S, V, S, 0},
      {48, 72, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, S, S, S, S, S, S, V, S, 0},
      {47, 64, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, S, S, S, S, S, V, S, 0},
      {40, 64, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, S, S, S, S, S, V, S, 0},
      {31, 64, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, S, S, S, S, S, V, S, 0},
      {30, 56, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, 4, -1, S, S, S, V, S, 0},
      {25, 56, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, 4, -1, S, S, S, V, S, 0},
      {24, 32, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, 4, -1, 10, 2, 1, 0, S, 0},
      {14, 32, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, 4, -1, 10, 2, 1, 0, S, 0},
      {13, 28, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, 4, -1, 10, 2, 1, 0, 2, 0},
      {0, 28, 2, 2, 4, 2, 0, 6, 2, 1, 0, 4, 2, 4, -1, 10, 2, 1, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "revision " << c.revision);
    const ByteBuilder bytes = StoredFilter(c.revision, c.size);
    Filter f;
    // The returned count catches a list that is skipped or read at the wrong width even where the
    // decoded values look right.
    EXPECT_EQ(f.Load(MemoryArrayReader(bytes.Data()), 0, c.revision),
              static_cast<std::int64_t>(c.size) + ListBytes(c.revision));
    const auto& r = f.FilterInfo();
    // Fields every layout holds.
    EXPECT_EQ(r.ScanData, S);
    EXPECT_EQ(r.MSOrder, S);
    EXPECT_EQ(r.IsComplete, S);
    for (std::int32_t v : {r.Multiplex, r.ParamA, r.ParamB, r.ParamF, r.SpsMultiNotch, r.ParamR, r.ParamV}) {
      EXPECT_EQ(v, c.multiplex);
    }
    for (std::int32_t v : {r.SupplementalActivation, r.MultiStateActivation, r.CompensationVoltage}) {
      EXPECT_EQ(v, c.supplemental);
    }
    EXPECT_EQ(r.CompensationVoltageType, c.cvType);
    for (std::int32_t v : {r.PulsedQDissociationState, r.ElectronTransferDissociationState, r.HigherenergyCiDState}) {
      EXPECT_EQ(v, c.pqdState);
    }
    for (double v : {r.PulsedQDissociationValue, r.ElectronTransferDissociationValue, r.HigherenergyCiDValue}) {
      EXPECT_EQ(v, c.pqdValue);
    }
    EXPECT_EQ(r.MassAnalyzer, c.analyzer);
    for (std::int32_t v : {r.SectorScan, r.Lock, r.FreeRegion, r.Ultra, r.Enhanced, r.PhotoIonization}) {
      EXPECT_EQ(v, c.sectorScan);
    }
    EXPECT_EQ(r.MultiPhotonDissociationState, c.mpdState);
    EXPECT_EQ(r.ElectronCaptureDissociationState, c.mpdState);
    EXPECT_EQ(r.MultiPhotonDissociationValue, c.mpdValue);
    EXPECT_EQ(r.ElectronCaptureDissociationValue, c.mpdValue);
    EXPECT_EQ(r.AccurateMass, c.accurateMass);
    EXPECT_EQ(r.Wideband, c.wideband);
    EXPECT_EQ(r.SourceCIDType, c.sidType);
    EXPECT_EQ(r.ScanTypeIndex, c.storedScanTypeIndex);
    EXPECT_EQ(r.IonizationMode, c.ionization);
    EXPECT_EQ(r.Corona, c.corona);
    EXPECT_EQ(r.DetectorState, c.detector);
    EXPECT_EQ(r.DetectorValue, c.detectorValue);
    EXPECT_EQ(r.TurboScan, c.turbo);
    EXPECT_EQ(r.MetaFilters, c.metaFilters);

    // The view's fixed answers, whatever is stored.
    EXPECT_EQ(f.ScanTypeIndex(), -1);
    EXPECT_FALSE(f.IsCustom());
    EXPECT_TRUE(f.IsValid());
    EXPECT_TRUE(f.MassCalibrators().empty());
    EXPECT_EQ(f.GetRunHeaderFilterMassPrecision(), 6);

    // The lists and the reactions made from them.
    ASSERT_EQ(f.MassRanges().size(), 1u);
    EXPECT_EQ(f.SourceFragmentations().size(), c.revision > 24 ? 1u : 0u);
    EXPECT_EQ(f.SourceFragmentationMassRanges().size(), c.revision > 24 ? 1u : 0u);
    EXPECT_EQ(f.SourceFragmentationInfoValid().size(), c.revision > 30 ? 1u : 0u);
    EXPECT_EQ(f.Name(), c.revision > 64 ? "flt" : "");
    // One reaction is built per precursor mass, with energies, valid words and ranges matched to
    // it by index.
    ASSERT_EQ(f.Reactions().size(), 2u);
    const Reaction& first = f.Reactions()[0];
    const Reaction& second = f.Reactions()[1];
    EXPECT_EQ(first.PrecursorMass(), 445.5);
    // The lists carry no isolation widths, so a reaction gets width 1 and offset 0.
    EXPECT_EQ(first.IsolationWidth(), 1.0);
    EXPECT_EQ(first.IsolationWidthOffset(), 0.0);
    if (c.revision > 30) {
      EXPECT_EQ(first.CollisionEnergy(), 35);
      // Bit 0 is flipped on loading: the stored 0 becomes 1, a valid energy, and the stored 0x0A
      // becomes 0x0B.
      EXPECT_EQ(first.CollisionEnergyValidEx(), 1u);
      EXPECT_TRUE(first.CollisionEnergyValid());
      EXPECT_EQ(second.CollisionEnergyValidEx(), 0x0Bu);
    } else {
      // No stored energies: every valid word is 1, which reads inverted as "not valid".
      EXPECT_EQ(first.CollisionEnergy(), 0);
      EXPECT_EQ(first.CollisionEnergyValidEx(), 0u);
      EXPECT_FALSE(first.CollisionEnergyValid());
      EXPECT_EQ(second.CollisionEnergyValidEx(), 0u);
    }
    // The stored ranges are 440 to 450 with validity 1 and 0 to 0 with validity 0, so only the
    // first reaction has a range.
    EXPECT_EQ(first.PrecursorRangeIsValid(), c.revision > 64);
    EXPECT_EQ(first.FirstPrecursorMass(), c.revision > 64 ? 440 : 0);
    EXPECT_EQ(first.LastPrecursorMass(), c.revision > 64 ? 450 : 0);
    EXPECT_FALSE(second.PrecursorRangeIsValid());
    EXPECT_EQ(second.FirstPrecursorMass(), 0);
  }
}

TEST(FilterTest, EveryTruncationAndHostileCountFailsCleanly) {
  // 66 stores every list, 40 stops before the name and the precursor ranges, and 24 has only
  // precursor masses and mass ranges. Their full lengths are 394, 176 and 72 bytes.
  for (int revision : {66, 40, 24}) {
    const ByteBuilder bytes = StoredFilter(revision, revision > 64 ? 224 : (revision > 30 ? 64 : 32));
    for (std::size_t n = 0; n < bytes.Size(); ++n) {
      Filter f;
      // A cut at any byte must end in Data::Exception. Another exception type is not caught here
      // and fails the test, and so does a prefix that loads.
      try {
        f.Load(MemoryArrayReader(bytes.Prefix(n)), 0, revision);
        ADD_FAILURE() << "revision " << revision << " prefix " << n << " loaded";
      } catch (const Data::Exception&) {
      }
    }
  }
  // This is the count of the first list, directly after the record. -1 must not be taken as a
  // length, and 2147483647 doubles would need about 17 GB; both have to surface as
  // Data::Exception, so a std::bad_alloc would fail the test.
  for (std::int32_t count : {-1, std::numeric_limits<std::int32_t>::max()}) {
    ByteBuilder b;
    b.Zeros(224).I32(count);
    Filter f;
    EXPECT_THROW(f.Load(MemoryArrayReader(b.Data()), 0, 66), Data::Exception) << count;
  }
}

// A current record whose every state is any, as a current record writes it.
ByteBuilder AnyStatesRecord() {
  // The code for any differs by field: 2 for many states, but 5 at offset 20, 10 at offset 32 and
  // 1 at offset 40. The values must add up to 224 bytes, because the lists that the tests append
  // start there.
  ByteBuilder b;
  const std::int32_t codes[] = {2, 2, 0, 2, 2, 5, 0, 2, 10, 2, 1};  // offsets 0 to 40
  for (std::int32_t code : codes) b.I32(code);
  b.I32(0).F64(0).I32(4).I32(7).I32(2).I32(4).I32(6);                  // 44 to 75; scan-type index 7
  for (int i = 0; i < 5; ++i) b.I32(2);                                // 76 to 95
  b.I32(1).I32(0).F64(0).I32(1).I32(0).F64(0).I32(2).I32(2).F64(0);    // 96 to 143
  b.I32(2).I32(0).F64(0).I32(2).I32(0).F64(0);                         // 144 to 175
  b.I32(2).I32(2).I32(2).I32(4);                                       // 176 to 191
  for (int i = 0; i < 7; ++i) b.I32(2);                                // 192 to 219
  b.I32(0);                                                            // meta filters
  return b;
}

TEST(FilterTest, FormatsWithFourDecimalsWhileItsFilterFormTakesTwo) {
  // An MS2 scan of one precursor.
  ByteBuilder b = AnyStatesRecord();
  b.PatchI32(8, 2);                                                    // MS order 2
  b.I32(1).F64(445.5).I32(1).F64(110).F64(905.25);
  // No source-fragmentation values or ranges, then the energy 35 with the stored word 0. That
  // loads as 1, energy valid and activation CID, which is why the text has @cid35.00.
  b.I32(0).I32(0).I32(1).F64(35).I32(1).U32(0).I32(0);
  b.StoredString("").I32(0).I32(0);
  Filter f;
  // Consuming exactly b.Size() bytes shows that the hand-written lists line up with what Load
  // reads, so a wrong text below is not caused by misplaced test data.
  ASSERT_EQ(f.Load(MemoryArrayReader(b.Data()), 0, 66), static_cast<std::int64_t>(b.Size()));
  // The four decimals apply to masses; the energy keeps two.
  EXPECT_EQ(f.ToAutoFilterString(f), "ms2 445.5000@cid35.00 [110.0000-905.2500]");
  const FilterScanEvent filter(f, false);
  EXPECT_EQ(filter.FilterMassPrecision(), 2);  // precision 6 lies outside 0 to 5
  EXPECT_EQ(filter.ToString(), "ms2 445.50@cid35.00 [110.00-905.25]");
}

TEST(FilterTest, PerRangeSourceFragmentationLeavesTheListsLastValueToTheCompensationVoltage) {
  ByteBuilder b = AnyStatesRecord();
  b.PatchI32(16, 0).PatchI32(56, 3).PatchI32(184, 0).PatchI32(188, 1);  // sid per range, one cv
  b.I32(0).I32(2).F64(300).F64(310).F64(400).F64(410);                  // no precursors; two ranges
  // One list serves both voltages: the two mass ranges take -5 and 7 for source fragmentation, and
  // 12 is left for the single compensation voltage.
  b.I32(3).F64(-5).F64(7).F64(12).I32(0);                               // the voltages; no ranges of theirs
  b.I32(0).I32(0).I32(3).I32(0).I32(0).I32(2);                          // no energies; the stored codes
  b.StoredString("").I32(0).I32(0);
  Filter f;
  ASSERT_EQ(f.Load(MemoryArrayReader(b.Data()), 0, 66), static_cast<std::int64_t>(b.Size()));
  // The validity codes come back as stored, and the 2 beside the third value does not keep 12 from
  // being written as cv.
  EXPECT_EQ(f.SourceFragmentationInfoValid(), (std::vector<std::int32_t>{0, 0, 2}));
  EXPECT_EQ(f.ToAutoFilterString(f), "sid cv=12.00 [300.0000-310.0000@-5.00, 400.0000-410.0000@7.00]");
  const FilterScanEvent filter(f, false);
  // The filter form splits the shared list into one list per voltage, and its text must still
  // match apart from the mass decimals.
  EXPECT_EQ(filter.SourceCidValues(), (std::vector<double>{-5, 7}));
  EXPECT_EQ(filter.CompensationVoltages(), std::vector<double>{12});
  EXPECT_EQ(filter.ToString(), "sid cv=12.00 [300.00-310.00@-5.00, 400.00-410.00@7.00]");
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
