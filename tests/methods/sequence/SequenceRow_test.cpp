/*
 * Checks how a single sequence row is read from bytes and written back. A fixture with known
 * values is turned into the bytes of a chosen file revision, a MemoryArrayReader supplies them,
 * and SequenceRow::Load picks the fields that this revision has and returns the number of bytes it
 * used. The save tests go on from a loaded row to a string stream; what they write is compared
 * byte for byte or loaded again as revision 66, the layout that saving produces whatever revision
 * the row came from.
 */
#include "methods/sequence/SequenceRow.h"

#include <gtest/gtest.h>

#include <sstream>

#include "container/io/MemoryArrayReader.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/RawFileFixtures.h"

namespace {

using VelmorPexton::Corvane::Data::Business::SampleType;
using VelmorPexton::Corvane::Mirevo::DeviceErrors;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader;
using VelmorPexton::Corvane::Mirevo::StructWrappers::SequenceRow;
using VelmorPexton::Corvane::Mirevo::StructWrappers::SequenceRowExtension;
using VelmorPexton::Testing::SequenceRowFixture;

// Fills the row with texts that differ from each other, so two fields read in the wrong order show
// up. The revision decides which of them Build stores: the later ones are set here for old
// revisions too and are then absent from the bytes. rowRevision is the row's own number, apart
// from the file's.
SequenceRowFixture Fixture(int revision) {
  SequenceRowFixture f;
  f.revision = revision;
  f.rowRevision = 3;
  f.rowNumber = 12;
  f.sampleType = 5;
  f.vialName = "A1";
  f.injectionVolume = 2.5;
  f.sampleWeight = 0.125;
  f.sampleVolume = 10;
  f.istdAmount = 0.75;
  f.dilutionFactor = 4;
  f.calLevel = "L3";
  f.sampleName = "Plasma 7";
  f.sampleId = "ID-7";
  f.comment = "spiked";
  f.userTexts = {"u0", "u1", "", "u3", "u4"};
  f.inst = "inst.meth";
  f.method = "proc.pmd";
  f.rawFileName = "run7.raw";
  f.path = "/data";
  f.vial = "1:A,1";
  f.calibFile = "cal.xml";
  f.barcode = "BC-99";
  f.barcodeStatus = 1;
  for (std::size_t i = 0; i < f.extraUserColumns.size(); ++i) f.extraUserColumns[i] = "x" + std::to_string(i);
  return f;
}

TEST(SequenceRowTest, LayoutFollowsTheFileRevision) {
  // The revisions stand on both sides of each change in layout: the full vial and calibration file
  // come with 25, the barcode and its status with 41, the extra columns with 58.
  const struct {
    int revision;
    bool vial, barcode, extra;
  } cases[] = {{24, false, false, false}, {25, true, false, false}, {40, true, false, false},
               {41, true, true, false},   {57, true, true, false},  {58, true, true, true},
               {66, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    const auto bytes = Fixture(c.revision).Build();
    // The buffer stands for the part of a file that begins at 1356, so Load is given the same
    // start.
    MemoryArrayReader reader(bytes, 1356);
    SequenceRow row;
    // Load returns the length of the row, not the position after it, which would be 1356 higher.
    // Equality with the buffer size also shows that no stored byte was passed over.
    EXPECT_EQ(row.Load(reader, 1356, c.revision), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(row.Revision(), 3);
    EXPECT_EQ(row.RowNumber(), 12);
    EXPECT_EQ(row.SampleType(), SampleType::StdBracket);
    EXPECT_EQ(row.RowInformation().VialName, "A1");
    EXPECT_EQ(row.InjectionVolume(), 2.5);
    EXPECT_EQ(row.SampleWeight(), 0.125);
    EXPECT_EQ(row.SampleVolume(), 10);
    EXPECT_EQ(row.InternalStandardAmount(), 0.75);
    EXPECT_EQ(row.ConcentrationDilutionFactor(), 4);
    EXPECT_EQ(row.CalLevel(), "L3");
    EXPECT_EQ(row.SampleName(), "Plasma 7");
    EXPECT_EQ(row.SampleId(), "ID-7");
    EXPECT_EQ(row.Comment(), "spiked");
    EXPECT_EQ(row.UserTexts()[3], "u3");
    EXPECT_EQ(row.Inst(), "inst.meth");
    EXPECT_EQ(row.Method(), "proc.pmd");
    EXPECT_EQ(row.RawFileName(), "run7.raw");
    EXPECT_EQ(row.Path(), "/data");
    EXPECT_EQ(row.Vial(), c.vial ? "1:A,1" : "A1");  // older rows take the short vial text
    // A field that the revision does not have reads as empty or 0 and is not an error.
    EXPECT_EQ(row.CalibFile(), c.vial ? "cal.xml" : "");
    EXPECT_EQ(row.Barcode(), c.barcode ? "BC-99" : "");
    EXPECT_EQ(row.BarcodeStatus(), c.barcode ? 1 : 0);
    // Index 14 is the last of the fifteen extra columns, so a list read too short would show here.
    EXPECT_EQ(row.ExtraUserColumns()[14], c.extra ? "x14" : "");
  }
}

// Tests the fixture itself, on which the expected lengths in the other tests rest. The 13 strings
// of revision 24 are the level, name, id, comment, five user texts, two method files, raw file
// name and path, which gives 64 + 52 = 116 bytes.
TEST(SequenceRowTest, FixedPartHasItsStoredSize) {
  SequenceRowFixture f;
  f.revision = 24;
  // 64 fixed bytes and 13 empty stored strings.
  EXPECT_EQ(f.Build().size(), 64u + 13u * 4u);
}

TEST(SequenceRowTest, SaveWritesTheCurrentLayoutThatLoadsBack) {
  for (int revision : {24, 66}) {
    SCOPED_TRACE(revision);
    const auto bytes = Fixture(revision).Build();
    MemoryArrayReader reader(bytes);
    SequenceRow row;
    row.Load(reader, 0, revision);
    // Longer than the short vial can hold, so the test can tell the full text from the short one
    // after reloading.
    row.SetVial("LONGVIAL");
    // Changes a copy of the fixed part and sets it back on the row.
    auto fixed = row.RowInformation();
    fixed.VialName = "ABCDE";
    row.SetRowInformation(fixed);

    std::ostringstream out;
    DeviceErrors errors;
    ASSERT_TRUE(SequenceRowExtension::Save(row, out, errors));
    // Progress notes go into the warning text even when the save succeeds, so a text there is no
    // sign of failure.
    EXPECT_EQ(errors.WarningMessage(), "Information: Start Save Sequence Row\nInformation: End Save Sequence Row\n");
    const std::string saved = out.str();
    MemoryArrayReader again(std::vector<std::uint8_t>(saved.begin(), saved.end()));
    SequenceRow reread;
    // Read as 66 although the first row may have come from revision 24. Using up the whole saved
    // text shows that the newer fields were written as well, if only as empty ones.
    EXPECT_EQ(reread.Load(again, 0, 66), static_cast<std::int64_t>(saved.size()));
    EXPECT_EQ(reread.RowInformation().VialName, "ABC");  // three characters and a NUL
    EXPECT_EQ(reread.Vial(), "LONGVIAL");
    EXPECT_EQ(reread.SampleName(), "Plasma 7");
    EXPECT_EQ(reread.ConcentrationDilutionFactor(), 4);
    EXPECT_EQ(reread.UserTexts(), row.UserTexts());
    EXPECT_EQ(reread.ExtraUserColumns(), row.ExtraUserColumns());
    EXPECT_EQ(reread.Barcode(), row.Barcode());
    EXPECT_EQ(reread.CalibFile(), row.CalibFile());
  }
}

// Nothing is changed between loading and saving, so the bytes must match in full, including the
// row revision 3. The short vial "A1" fits its room and is not cut.
TEST(SequenceRowTest, SaveReproducesACurrentRowByteForByte) {
  const auto bytes = Fixture(66).Build();
  MemoryArrayReader reader(bytes);
  SequenceRow row;
  row.Load(reader, 0, 66);
  std::ostringstream out;
  DeviceErrors errors;
  ASSERT_TRUE(SequenceRowExtension::Save(row, out, errors));
  const std::string saved = out.str();
  EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()), bytes);
}

TEST(SequenceRowTest, TruncatedRowFailsToLoad) {
  const auto bytes = Fixture(66).Build();
  // Cuts the row after 0, 7, 14 and so on bytes, always short of its full length, so the end falls
  // in different fields. Load must throw and not hand back a half-filled row.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    MemoryArrayReader reader(
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    SequenceRow row;
    EXPECT_LIBRARY_THROW(row.Load(reader, 0, 66)) << cut;
  }
}

}  // namespace
