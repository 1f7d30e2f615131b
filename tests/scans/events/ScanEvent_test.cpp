/*
 * Checks how stored scan event records of many revisions are decoded, and what the loaded event
 * then reports. A builder lays out bytes for a given revision, the event loads them through a
 * memory reader, and the tests read back the raw record, the lists and the converted public
 * values. Further tests feed damaged counts and cut-off records, build an event from a public
 * event instead of from bytes, and edit a copy. Raw codes and public values are checked separately
 * because the same code can mean different things in different fields.
 */
#include "scans/events/ScanEvent.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "data/events/ScanEventBuilder.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Readers::MemoryArrayReader;
using Testing::StoredScanEventBuilder;
namespace FE = Data::FilterEnums;

// The same content is asked for at each revision, name included. The layout decides what survives:
// the name reads back as "scan" above revision 64 and as an empty string below that.
StoredScanEventBuilder FullEvent(int revision) {
  StoredScanEventBuilder b(revision);
  // Every stored byte reads 1, so a field the layout holds reads 1 and a field it lacks shows
  // its default.
  b.Fill(1).Reaction(445.5, 2.0, 35.0, 0x0B).MassRange(110, 905).Calibrator(1.5).SourceFragmentation(20);
  b.SourceFragmentationMassRange(100, 200).Name("scan");
  return b;
}

// One row of expected raw values for a record whose bytes are filled with 1. A one-byte field held
// by the layout reads 1, a two-byte one 0x0101 and a four-byte one 0x01010101; anything else in a
// row is the default for a field that revision lacks.
struct RevisionCase {
  int revision;
  std::uint8_t multiplex;       // ParamA ... ParamV alike
  std::uint8_t supplemental;    // MultiStateActivation, CompensationVoltage alike
  // Reads 1 in the rows from revision 63 up and falls back to 4 from 62 down.
  std::uint8_t cvType;
  std::uint8_t pqdType;         // ETD and HCD types alike
  std::uint8_t analyzer;
  std::uint8_t sectorScan;      // Lock, FreeRegion, Ultra, Enhanced, PhotoIonization alike
  std::uint8_t mpdType;         // ECD type alike
  // The fallback is 2, which stands for "off", and not 0, which would decode as internal.
  std::int32_t amWord;
  std::uint8_t wideband;
  // Falls back to -1, since 0 could be taken for a real index.
  std::int32_t scanTypeIndex;
  std::uint8_t sfType;
  std::int32_t upperFlags;
  std::uint16_t lowerFlags;
};

TEST(ScanEventTest, DecodesEveryRevisionLayoutWithDefaults) {
  constexpr std::int32_t k4 = 0x01010101;
  // Neighbouring rows mostly sit on the two sides of a layout change. From 65 to 64, for example,
  // the first value turns from a stored 1 into the default 2 while the rest stay the same.
  const RevisionCase cases[] = {
      {66, 1, 1, 1, 1, 1, 1, 1, k4, 1, k4, 1, k4, 0x0101},
      {65, 1, 1, 1, 1, 1, 1, 1, k4, 1, k4, 1, k4, 0x0101},
      {64, 2, 1, 1, 1, 1, 1, 1, k4, 1, k4, 1, k4, 0x0101},
      {63, 2, 1, 1, 1, 1, 1, 1, k4, 1, k4, 1, k4, 0x0101},
      {62, 2, 2, 4, 1, 1, 1, 1, k4, 1, k4, 1, k4, 0x0101},
      {54, 2, 2, 4, 2, 1, 1, 1, k4, 1, k4, 1, k4, 0x0101},
      {51, 2, 2, 4, 2, 6, 2, 1, k4, 1, k4, 1, k4, 0x0101},
      {50, 2, 2, 4, 2, 6, 2, 1, 2, 1, k4, 1, k4, 0x0101},
      {47, 2, 2, 4, 2, 6, 2, 1, 2, 2, k4, 1, k4, 0x0101},
      {31, 2, 2, 4, 2, 6, 2, 1, 2, 2, k4, 1, k4, 0x0101},
      {30, 2, 2, 4, 2, 6, 2, 1, 2, 2, -1, 1, k4, 0},
      {29, 2, 2, 4, 2, 6, 2, 1, 2, 2, -1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "revision " << c.revision);
    const auto bytes = FullEvent(c.revision).Build();
    const MemoryArrayReader reader(bytes.Data());
    // Precision 3 and unique index 7 are not part of the stored record, so both must still be
    // there after loading.
    ScanEvent e(3, 7);
    // The fixed part is followed by five lists, each with a four-byte count: one reaction, one
    // 16-byte range, one 8-byte calibrator, one 8-byte fragmentation value and one more 16-byte
    // range. Above revision 64 come a name length and four UTF-16 units. For revision 66 that is
    // 136 + 4 + 56 + 64 + 12 = 272 bytes.
    const std::int64_t expected = static_cast<std::int64_t>(StoredScanEventBuilder::FixedSize(c.revision)) + 4 +
                                  static_cast<std::int64_t>(StoredScanEventBuilder::ReactionSize(c.revision)) + 4 +
                                  16 + 4 + 8 + 4 + 8 + 4 + 16 + (c.revision > 64 ? 4 + 2 * 4 : 0);
    EXPECT_EQ(e.Load(reader, 0, c.revision), expected);
    // Loading a second time into the same event must replace the lists and not append to them; the
    // counts of 1 checked below would otherwise be 2.
    EXPECT_EQ(e.Load(reader, 0, c.revision), static_cast<std::int64_t>(bytes.Size()));
    const auto& r = e.ScanEventInfo();
    EXPECT_EQ(r.Multiplex, c.multiplex);
    EXPECT_EQ(r.ParamV, c.multiplex);
    EXPECT_EQ(r.SupplementalActivation, c.supplemental);
    EXPECT_EQ(r.CompensationVoltage, c.supplemental);
    EXPECT_EQ(r.CompensationVoltageType, c.cvType);
    EXPECT_EQ(r.PulsedQDissociationType, c.pqdType);
    EXPECT_EQ(r.HigherEnergyCIDType, c.pqdType);
    EXPECT_EQ(r.MassAnalyzerType, c.analyzer);
    EXPECT_EQ(r.SectorScan, c.sectorScan);
    EXPECT_EQ(r.PhotoIonization, c.sectorScan);
    EXPECT_EQ(r.MultiPhotonDissociationType, c.mpdType);
    EXPECT_EQ(r.ElectronCaptureDissociationType, c.mpdType);
    EXPECT_EQ(r.AccurateMassType, c.amWord);
    EXPECT_EQ(r.Wideband, c.wideband);
    EXPECT_EQ(r.ScanTypeIndex, c.scanTypeIndex);
    EXPECT_EQ(r.SourceFragmentationType, c.sfType);
    EXPECT_EQ(r.UpperFlags, c.upperFlags);
    EXPECT_EQ(r.LowerFlags, c.lowerFlags);
    EXPECT_EQ(r.Corona, c.revision < 30 ? 2 : 1);
    EXPECT_EQ(r.Detector, 1);
    // Holds in each row for one of two reasons: the default 2 means off, and the filled word
    // 0x01010101 is no known code and also reads as off.
    EXPECT_EQ(e.AccurateMassType(), Facade::Constants::ScanFilterEnums::AccurateMassTypes::Off);
    EXPECT_EQ(e.Name(), c.revision > 64 ? "scan" : "");
    // A loaded event has a stored name even where the layout holds none; it is then empty. An
    // event built from a public event has no stored name at all.
    ASSERT_TRUE(e.StoredName().has_value());
    EXPECT_EQ(e.ScanTypeLocation(), -1);
    EXPECT_EQ(e.UniqueScanEventIndex(), 7);
    EXPECT_EQ(e.HeaderFilterMassPrecision(), 3);
    ASSERT_EQ(e.MassCount(), 1);
    EXPECT_DOUBLE_EQ(e.GetMass(0), 445.5);
    ASSERT_EQ(e.MassRangeCount(), 1);
    EXPECT_DOUBLE_EQ(e.GetMassRange(0).High(), 905);
    EXPECT_DOUBLE_EQ(e.GetMassCalibrator(0), 1.5);
    EXPECT_DOUBLE_EQ(e.GetSourceFragmentationInfo(0), 20);
    EXPECT_DOUBLE_EQ(e.GetSourceFragmentationMassRange(0).Low(), 100);
  }
}

TEST(ScanEventTest, PackedOldRecordAndAccurateMassWord) {
  StoredScanEventBuilder old(29);
  // Byte 0 packs two flags. The value 3 sets both bits: the lowest gives IsValid 1, and the next
  // is kept at its bit value, so IsCustom is 2 and not 1.
  old.Byte(0, 3).Byte(3, static_cast<std::uint8_t>(-1)).Double(16, 12.5);
  const auto oldBytes = old.Build();
  ScanEvent e;
  // The old fixed part takes 24 bytes and is followed by five empty lists of one four-byte count
  // each, 44 bytes in total.
  EXPECT_EQ(e.Load(MemoryArrayReader(oldBytes.Data()), 0, 29), 24 + 5 * 4);
  EXPECT_EQ(e.ScanEventInfo().IsValid, 1);
  EXPECT_EQ(e.ScanEventInfo().IsCustom, 2);
  EXPECT_TRUE(e.IsCustom());
  EXPECT_EQ(e.ScanEventInfo().MSOrder, -1);
  EXPECT_DOUBLE_EQ(e.DetectorValue(), 12.5);
  EXPECT_EQ(e.MassCount(), 0);

  using AM = Facade::Constants::ScanFilterEnums::AccurateMassTypes;
  const std::pair<std::int32_t, AM> words[] = {{0, AM::Internal}, {1, AM::External}, {2, AM::Off},
                                               {3, AM::AcceptAnyAccurateMass}, {9, AM::Off}};
  for (const auto& [word, expected] : words) {
    const auto bytes = StoredScanEventBuilder(52).Int(36, word).Build();
    ScanEvent am;
    am.Load(MemoryArrayReader(bytes.Data()), 0, 52);
    EXPECT_EQ(am.AccurateMassType(), expected) << word;
  }
}

// A count has to be checked against the bytes that are left before memory is reserved. 0x7FFFFFFF
// reactions of 56 bytes would ask for about 120 GB, and the resulting allocation error would not
// be the exception expected here. Negative counts must fail in the same way.
TEST(ScanEventTest, HostileCountsFailBeforeAllocating) {
  std::vector<StoredScanEventBuilder> hostile;
  hostile.push_back(StoredScanEventBuilder(66).ReactionCount(0x7FFFFFFF));
  hostile.push_back(StoredScanEventBuilder(66).ReactionCount(-3));
  hostile.push_back(StoredScanEventBuilder(66).MassRangeCount(-1));
  hostile.push_back(StoredScanEventBuilder(66).MassRangeCount(0x7FFFFFFF));
  hostile.push_back(StoredScanEventBuilder(66).CalibratorCount(0x7FFFFFFF));
  hostile.push_back(StoredScanEventBuilder(66).CalibratorCount(-5));
  for (const auto& h : hostile) {
    const auto bytes = h.Build();
    ScanEvent e;
    EXPECT_THROW(e.Load(MemoryArrayReader(bytes.Data()), 0, 66), Data::Exception);
  }
}

TEST(ScanEventTest, EveryTruncationFailsCleanly) {
  for (int revision : {66, 62, 30, 29}) {
    const auto bytes = FullEvent(revision).Build();
    // The loop stops one byte short of the full size, so each prefix lacks something the layout
    // needs. Any exception of another type escapes the catch and fails the test.
    for (std::size_t n = 0; n < bytes.Size(); ++n) {
      ScanEvent e;
      try {
        e.Load(MemoryArrayReader(bytes.Prefix(n)), 0, revision);
        ADD_FAILURE() << "revision " << revision << " prefix " << n << " loaded";
      } catch (const Data::Exception&) {
      }
    }
  }
}

TEST(ScanEventTest, PublicViewConvertsStoredCodes) {
  auto load = [](StoredScanEventBuilder b) {
    auto e = std::make_shared<ScanEvent>();
    const auto bytes = b.Build();
    e->Load(MemoryArrayReader(bytes.Data()), 0, 66);
    return e;
  };
  // Codes are specific to their field. A 1 at offset 10 reads as dependent on, a 1 at offset 46 as
  // photon dissociation "any", and a 2 at offset 56 as electron capture off. One shared conversion
  // for these fields would break some of them.
  auto e = load(StoredScanEventBuilder(66).Byte(10, 1).Byte(32, 1).Byte(42, 1).Byte(46, 1).Byte(56, 2).Byte(7, 255)
                    .Byte(3, 3).Int(36, 3).Int(12, 4).Int(28, -1).Byte(26, 0x01));
  EXPECT_EQ(e->Dependent(), FE::TriState::On);
  EXPECT_EQ(e->Wideband(), FE::TriState::On);
  EXPECT_EQ(e->Lock(), FE::TriState::Off);
  EXPECT_EQ(e->MultiplePhotonDissociation(), FE::TriState::Any);
  EXPECT_EQ(e->ElectronCaptureDissociation(), FE::TriState::Off);
  EXPECT_EQ(e->ScanMode(), FE::ScanModeType::Any);
  EXPECT_EQ(e->Detector(), FE::DetectorType::Any);
  EXPECT_EQ(e->AccurateMass(), FE::EventAccurateMass::Off);  // filter code 4 (any)
  EXPECT_EQ(e->ScanTypeIndex(), -1);
  EXPECT_EQ(e->GetUpperCaseFlag(Data::Interfaces::UpperCaseFilterFlags::UpperF), FE::TriState::On);
  // The word 4 sets a single bit, the one for UpperF. A clear bit reads as "any" and not as off.
  EXPECT_EQ(e->GetUpperCaseFlag(Data::Interfaces::UpperCaseFilterFlags::UpperA), FE::TriState::Any);
  EXPECT_EQ(e->GetLowerCaseFlag(Data::Interfaces::LowerCaseFilterFlags::LowerE), FE::TriState::On);
  EXPECT_EQ(e->GetLowerCaseFlag(Data::Interfaces::LowerCaseFilterFlags::LowerG), FE::TriState::Any);
  EXPECT_EQ(e->MirevoView().UpperCaseApplied(), ScanEvent::AllUpperCase);
  EXPECT_EQ(e->MirevoView().LowerCaseApplied(), ScanEvent::AllLowerCase);
  EXPECT_THROW(e->GetMass(0), Data::IndexOutOfRangeException);
  EXPECT_THROW(e->GetMassRange(-1), Data::IndexOutOfRangeException);
  // The view must share ownership of the event: the caller's pointer is dropped on the next line
  // and the view is still read after that.
  auto view = ScanEvent::MirevoView(std::shared_ptr<const ScanEvent>(e));
  e.reset();
  EXPECT_EQ(view->DependentDataFlag(), Facade::Constants::ScanFilterEnums::IsDependent::Yes);

  auto dependentNo = load(StoredScanEventBuilder(66).Byte(10, 0).Byte(0, 1));
  EXPECT_EQ(dependentNo->Dependent(), FE::TriState::Off);
  auto valid = load(StoredScanEventBuilder(66).Reaction(400, 1, 30, 1));
  EXPECT_EQ(valid->GetEnergyValid(0), FE::EnergyType::Valid);
}

// Goes the opposite way, from public values to stored codes: off becomes 0, on becomes 1, and a
// detector that is not valid becomes 2. The order -1 must survive as a signed value.
TEST(ScanEventTest, FromEventKeepsCodesAndCopiesLists) {
  Data::Business::ScanEventBuilder source;
  source.SetMSOrder(static_cast<FE::MSOrderType>(-1));
  source.SetDependent(FE::TriState::Off);
  source.SetWideband(FE::TriState::On);
  source.SetDetector(FE::DetectorType::NotValid);
  source.AddMassRange(Data::Business::Range(100, 200));
  const auto e = ScanEvent::FromEvent(source);
  EXPECT_EQ(e->ScanEventInfo().MSOrder, -1);
  EXPECT_EQ(e->ScanEventInfo().DependentData, 0);
  EXPECT_EQ(e->ScanEventInfo().Wideband, 1);
  EXPECT_EQ(e->ScanEventInfo().Detector, 2);
  EXPECT_EQ(e->ScanEventInfo().IsValid, 1);
  EXPECT_EQ(e->MassRangeCount(), 1);
  EXPECT_FALSE(e->StoredName().has_value());
  // 136 bytes is the fixed part of a revision 66 record, the same size the trailer tests use to
  // find a field inside a stream.
  EXPECT_EQ(e->GetBytesFromScanEventInfo().size(), 136u);
}

TEST(ScanEventTest, EditorIsAnIndependentCopy) {
  const auto bytes = StoredScanEventBuilder(66).Reaction(400, 1, 30, 1).MassRange(1, 2).Build();
  ScanEvent e;
  e.Load(MemoryArrayReader(bytes.Data()), 0, 66);
  auto editor = e.CreateEditor();
  // Replacing the reaction in the editor must leave the source at 400, so the list has to be
  // copied and not shared.
  editor->EditableReactions()[0] = Reaction(1, false, 999, 1, 1, 0, 0, 0);
  EXPECT_DOUBLE_EQ(e.GetMass(0), 400);
  EXPECT_DOUBLE_EQ(editor->GetMass(0), 999);
  EXPECT_EQ(editor->MassRangeCount(), 1);
  // Compares addresses: the editor's view must refer to the editor's own list, or edits would not
  // show through the view.
  EXPECT_EQ(&editor->MirevoView().Reactions(), &editor->Reactions());
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
