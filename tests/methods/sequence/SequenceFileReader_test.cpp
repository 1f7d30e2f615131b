// The sequence-file reader: every revision of the stored records, damaged files and the
// factory. The factory test binds the reader through the library's one registration call
// (capi/RegisterLibrary.h), as every C++ caller does: it stands above this layer.
#include <gtest/gtest.h>

#include <random>

#include "container/io/MemoryArrayReader.h"
#include "data/files/SequenceFileReaderFactory.h"
#include "capi/RegisterLibrary.h"
#include "methods/sequence/SequenceFileAccess.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/SequenceFileFixture.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo::StructWrappers;
using VelmorPexton::Corvane::Data::Business::BracketType;
using VelmorPexton::Corvane::Data::Business::SampleType;
using VelmorPexton::Testing::SequenceFileFixture;
using VelmorPexton::Testing::SequenceRowFixture;
using VelmorPexton::Testing::TempFile;
using Bytes = std::vector<std::uint8_t>;
using Widths = std::vector<std::int16_t>;

// The row number goes into the sample name and the vial, so rows can be told apart: Row(2) gives
// "Plasma 2" and "1:A,2". The vial position is given twice with different values, "A1" in vialName
// and "1:A,n" in vial, which shows which of the two the reader took. Empty texts sit between
// filled ones, so a reader that dropped blanks would shift "u4" out of slot 4.
SequenceRowFixture Row(int number) {
  SequenceRowFixture r;
  r.rowNumber = number;
  r.sampleType = 5;
  r.vialName = "A1";
  r.injectionVolume = 2.5;
  r.dilutionFactor = 4;
  r.sampleName = "Plasma " + std::to_string(number);
  r.userTexts = {"u0", "", "u2", "", "u4"};
  r.inst = "inst.meth";
  r.method = "proc.pmd";
  r.vial = "1:A," + std::to_string(number);
  r.calibFile = "cal.xml";
  r.barcode = "BC";
  r.barcodeStatus = 1;
  // Index 14 comes back as UserText()[19], because the five userTexts come first: 5 + 14 = 19.
  r.extraUserColumns[14] = "last";
  return r;
}

// Builds a two-row sequence for the given revision. Every revision starts from the same values, so
// a difference after reading comes from the record layout alone.
SequenceFileFixture Fixture(int revision) {
  SequenceFileFixture f;
  f.header.fileRev = static_cast<std::uint16_t>(revision);
  f.bracketType = 3;
  f.processingMode = 1;
  // Widths run 1 to 21 and positions run 20 down to 0, so a swapped, shifted or defaulted array
  // cannot pass for the right one.
  for (int i = 0; i < 21; ++i) {
    f.columnWidth[i] = static_cast<std::int16_t>(i + 1);
    f.typeToColumnPosition[i] = static_cast<std::int16_t>(20 - i);
  }
  f.userLabels = {"Dose", "Site", "", "Donor", "Batch"};
  f.trayConfiguration = "96 well";
  f.userPrivateLabels[0] = "First extra";
  f.rows = {Row(1), Row(2)};
  return f;
}

// The temporary file object ends its life on return, after the access object has been constructed.
// Callers therefore check what was taken in during construction.
std::shared_ptr<SequenceFileAccess> Open(const Bytes& bytes) {
  const TempFile file(bytes, ".sld");
  return std::make_shared<SequenceFileAccess>(file.Path());
}

TEST(SequenceFileReaderTest, EveryRecordLayoutReadsIntoTheCurrentOne) {
  Widths current(21);
  Widths positions(21);
  for (int i = 0; i < 21; ++i) {
    current[i] = static_cast<std::int16_t>(i + 1);
    positions[i] = static_cast<std::int16_t>(20 - i);
  }
  // Twenty old widths gain the bracket column as a copy of the one before it.
  Widths varq = {1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // Revision 24 is expected to yield positions 0 to 20 in order, although the fixture sets them
  // reversed.
  Widths identity(21);
  for (int i = 0; i < 21; ++i) identity[i] = static_cast<std::int16_t>(i);
  // Bracket type 3 makes the reader hide column 6, which it shows by a negative width. The
  // expected value is therefore -7 for the current layout and -6 for the widened one, where index
  // 6 is a copy of index 5.
  for (auto* widths : {&current, &varq}) (*widths)[6] = static_cast<std::int16_t>(-(*widths)[6]);
  // Neighbouring revisions pin the steps between layouts: barcodes appear from 40 to 41, the
  // processing mode from 41 to 42, private labels and extra user columns from 57 to 58. A false
  // flag means the field must read as its default, even though the fixture sets it.
  const struct {
    int revision;
    Widths widths, positions;
    std::int32_t processingMode;
    bool tray, privateLabels, vialString, barcode, extras;
  } cases[] = {
      {24, varq, identity, 0, false, false, false, false, false},
      {26, current, positions, 0, true, false, true, false, false},
      {40, current, positions, 0, true, false, true, false, false},
      {41, current, positions, 0, true, false, true, true, false},
      {42, current, positions, 1, true, false, true, true, false},
      {57, current, positions, 1, true, false, true, true, false},
      {58, current, positions, 1, true, true, true, true, true},
      {66, current, positions, 1, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    const auto access = Open(Fixture(c.revision).Build());
    ASSERT_FALSE(access->IsError()) << access->FileError()->ErrorMessage();
    EXPECT_TRUE(access->IsOpen());
    EXPECT_EQ(access->FileHeader()->Revision(), c.revision);
    const auto& info = *access->Loader()->SequenceInfo();
    EXPECT_EQ(info.ColumnWidth(), c.widths);
    EXPECT_EQ(info.TypeToColumnPosition(), c.positions);
    EXPECT_EQ(info.Info().ProcessingMode, c.processingMode);
    EXPECT_EQ(info.Bracket(), BracketType::NonOverlapped);
    EXPECT_EQ(info.UserLabel(), (std::vector<std::string>{"Dose", "Site", "", "Donor", "Batch"}));
    EXPECT_EQ(info.TrayConfiguration(), c.tray ? "96 well" : "");
    EXPECT_EQ(info.UserPrivateLabel()[0], c.privateLabels ? "First extra" : "");
    const auto samples = access->Samples();
    ASSERT_EQ(samples.size(), 2u);
    // The second row is the one checked because it is found correctly only if the first was read
    // at its exact length.
    const auto& second = *samples[1];
    EXPECT_EQ(second.RowNumber(), 2);
    EXPECT_EQ(second.SampleType(), SampleType::StdBracket);
    EXPECT_EQ(second.SampleName(), "Plasma 2");
    // Without a stored vial string the reader falls back to the vial name, "A1".
    EXPECT_EQ(second.Vial(), c.vialString ? "1:A,2" : "A1");
    EXPECT_EQ(second.CalibrationFile(), c.vialString ? "cal.xml" : "");
    EXPECT_EQ(second.Barcode(), c.barcode ? "BC" : "");
    EXPECT_EQ(static_cast<int>(second.BarcodeStatus()), c.barcode ? 1 : 0);
    EXPECT_EQ(second.InstrumentMethodFile(), "inst.meth");
    EXPECT_EQ(second.ProcessingMethodFile(), "proc.pmd");
    EXPECT_EQ(second.DilutionFactor(), 4.0);
    // The list holds 20 entries in every revision, with blanks where no extra columns are stored.
    // The assertion also guards the index 19 used below.
    ASSERT_EQ(second.UserText().size(), 20u);
    EXPECT_EQ(second.UserText()[4], "u4");
    EXPECT_EQ(second.UserText()[19], c.extras ? "last" : "");
  }
}

TEST(SequenceFileReaderTest, TheBracketColumnIsHiddenUnlessTheSequenceHasNoBrackets) {
  // Hiding makes a width negative but keeps its size. It must not simply flip the sign: with
  // bracket type 4, both 7 and -7 read as -7. Type 2 leaves the stored width alone, so a column
  // already hidden stays hidden, and zero stays zero.
  const struct {
    std::int32_t bracket;
    std::int16_t stored, read;
  } cases[] = {{2, 7, 7}, {2, -7, -7}, {0, 7, -7}, {4, 7, -7}, {4, -7, -7}, {1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bracket);
    auto fixture = Fixture(66);
    fixture.bracketType = c.bracket;
    fixture.columnWidth[6] = c.stored;
    const auto access = Open(fixture.Build());
    ASSERT_FALSE(access->IsError());
    EXPECT_EQ(access->Info()->ColumnWidth()[6], c.read);
  }
}

TEST(SequenceFileReaderTest, AnEmptySequenceHasNoSamples) {
  auto fixture = Fixture(66);
  fixture.rows.clear();
  const auto access = Open(fixture.Build());
  ASSERT_FALSE(access->IsError());
  EXPECT_TRUE(access->Samples().empty());
}

TEST(SequenceFileReaderTest, UnreadableFilesGiveTheirReason) {
  auto signature = Fixture(66);
  signature.header.signature = "Holvardx";
  auto newer = Fixture(66);
  newer.header.fileRev = 67;
  auto negative = Fixture(66);
  // This overrides only the count that is written; the two rows stay in the fixture.
  negative.rowCount = -1;
  auto tooMany = Fixture(66);
  tooMany.rowCount = 1000000;
  const Bytes whole = Fixture(66).Build();
  // Each message is a fragment looked up in the full text. A negative count gets its own message,
  // while a count too large for the data ends in the same general one as a file cut short.
  const struct {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"signature", signature.Build(), "is either not a Velmor Pexton Sequence file or the version is 66."},
      {"newer", newer.Build(), "The file the version 67 is newer than this application can decode."},
      {"negative count", negative.Build(), "The sequence file lists -1 rows."},
      {"count beyond the file", tooMany.Build(), "as a Sequence File!"},
      {"header only", Bytes(whole.begin(), whole.begin() + 1356), "as a Sequence File!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto access = Open(c.bytes);
    EXPECT_TRUE(access->IsError());
    EXPECT_EQ(access->FileError()->ErrorCode(), -1);
    EXPECT_NE(access->FileError()->ErrorMessage().find(c.message), std::string::npos)
        << access->FileError()->ErrorMessage();
    EXPECT_NE(access->FileError()->ErrorMessage().find("Encountered problems while trying to read '"),
              std::string::npos);
  }
  // A missing file is an error that never opened, unlike a damaged one, and asking it for samples
  // must still give an empty list.
  const auto missing = std::make_shared<SequenceFileAccess>(TempFile::MissingPath(".sld"));
  EXPECT_TRUE(missing->IsError());
  EXPECT_FALSE(missing->IsOpen());
  EXPECT_TRUE(missing->Samples().empty());
}

TEST(SequenceFileReaderTest, EveryTruncationAndRandomDamageIsRefusedCleanly) {
  const Bytes whole = Fixture(66).Build();
  // The full size is left out because the whole file loads; each shorter prefix, down to zero
  // bytes, must throw.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    // Reading from memory calls the loader directly, so its exception reaches the test instead of
    // being recorded by SequenceFileAccess.
    VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader reader(cut);
    SequenceFileLoader loader;
    EXPECT_LIBRARY_THROW(loader.Load(reader));
  }
  // The fixed seed repeats the same damage on each run.
  std::mt19937 random(37);
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = whole;
    for (int flip = 0; flip < 4; ++flip) {
      // Flips one bit of one byte; a draw of 3, for example, gives the mask 8.
      damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
    }
    VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader reader(damaged);
    SequenceFileLoader loader;
    // Damage may land in plain text and still load, so success is accepted here. Any exception
    // other than the library's own escapes the catch and fails the test.
    try {
      loader.Load(reader);
    } catch (const VelmorPexton::Corvane::Data::Exception&) {
    }
  }
  // Through a file, a truncated one is recorded rather than thrown.
  const auto access = Open(Bytes(whole.begin(), whole.end() - 3));
  EXPECT_TRUE(access->IsError());
  EXPECT_TRUE(access->IsOpen());
}

TEST(SequenceFileReaderTest, TheExtensionIsAppendedUnlessPresentAndTheFactoryOpensFiles) {
  // The extension is matched without regard to case and only at the end of the name, so ".sld.bak"
  // still gains ".sld".
  EXPECT_EQ(SequenceFileAccess::SequenceFileName("/d/run"), "/d/run.sld");
  EXPECT_EQ(SequenceFileAccess::SequenceFileName("/d/run.SlD"), "/d/run.SlD");
  EXPECT_EQ(SequenceFileAccess::SequenceFileName("/d/run.sld.bak"), "/d/run.sld.bak.sld");
  const TempFile file(Fixture(66).Build(), ".sld");
  // Dropping the four characters of ".sld" makes the factory add the extension itself to find the
  // file.
  const std::string base = file.Path().substr(0, file.Path().size() - 4);
  // Registration has to come before ReadFile, since it binds the reader that the factory uses.
  VelmorPexton::Corvane::Mirevo::RegisterLibrary();
  const auto access = VelmorPexton::Corvane::Data::Business::SequenceFileReaderFactory::ReadFile(base);
  ASSERT_TRUE(access);
  EXPECT_FALSE(access->IsError());
  EXPECT_EQ(access->Samples().size(), 2u);
}

}  // namespace
