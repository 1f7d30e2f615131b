// The sequence-file writer: the files it writes, read back, and its failures.
// The factory test binds the writers through the library's one registration call
// (capi/RegisterLibrary.h), as every C++ caller does: it stands above this layer.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "container/io/MemoryArrayReader.h"
#include "data/files/SequenceFileWriterFactory.h"
#include "capi/RegisterLibrary.h"
#include "methods/sequence/SequenceRow.h"
#include "methods/sequence/SequenceFileAccess.h"
#include "methods/sequence/SequenceFileWriter.h"
#include "tests/support/SequenceFileFixture.h"
#include "tests/support/TempFile.h"

namespace {

namespace fs = std::filesystem;
using namespace VelmorPexton::Corvane::Mirevo::StructWrappers;
using VelmorPexton::Corvane::Data::Business::BarcodeStatusType;
using VelmorPexton::Corvane::Data::Business::BracketType;
using VelmorPexton::Corvane::Data::Business::SampleInformation;
using VelmorPexton::Corvane::Data::Business::SampleType;
using VelmorPexton::Corvane::Mirevo::Writers::SequenceFileWriter;
using VelmorPexton::Testing::SequenceFileFixture;
using VelmorPexton::Testing::TempFile;
using VelmorPexton::Testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Builds a sample whose texts carry its number, so that rows read back in the wrong order would
// not compare equal. The texts mix accents, CJK and an emoji with a run of 300 letters, to try
// both encoding and length. The amounts (2.5 times the number, 0.125, 0.75) are exact in binary,
// which lets the comparison do without a tolerance. The result depends on the number alone, so a
// second call gives an equal sample.
std::shared_ptr<SampleInformation> Sample(int number) {
  auto s = std::make_shared<SampleInformation>();
  s->SetRowNumber(number);
  s->SetSampleType(SampleType::MatrixSpike);
  s->SetSampleName("Plasma \u00e9chantillon \U0001F9EA " + std::string(300, 'x') + std::to_string(number));
  s->SetSampleId("ID-" + std::to_string(number));
  s->SetComment("\u6e29\u5ea6 37 \u00b0C");
  s->SetCalibrationLevel("L" + std::to_string(number));
  s->SetCalibrationFile("cal.xml");
  s->SetVial("1:A," + std::to_string(number));
  s->SetBarcode("BC-" + std::to_string(number));
  s->SetBarcodeStatus(BarcodeStatusType::Unreadable);
  s->SetInjectionVolume(2.5 * number);
  s->SetSampleWeight(0.125);
  s->SetSampleVolume(10.0);
  s->SetIstdAmount(0.75);
  s->SetDilutionFactor(4.0);
  s->SetInstrumentMethodFile("/methods/\u00b5LC.meth");
  s->SetProcessingMethodFile("proc.pmd");
  s->SetRawFileName("run" + std::to_string(number) + ".raw");
  s->SetPath("/data/\u65e5\u672c");
  std::vector<std::string> texts;
  // Indexes 0, 3, 6 up to 18 stay empty. An empty text has to keep its place between filled ones,
  // or the later texts would move up a column.
  for (int i = 0; i < 20; ++i) texts.push_back(i % 3 == 0 ? "" : "t" + std::to_string(i) + "\U0001F600");
  s->SetUserText(texts);
  return s;
}

// Compares through the getters with EXPECT and not ASSERT, so one run reports each field that
// differs. Doubles are compared exactly: storing a row must not round them.
void ExpectSameSample(const SampleInformation& read, const SampleInformation& written) {
  EXPECT_EQ(read.RowNumber(), written.RowNumber());
  EXPECT_EQ(read.SampleType(), written.SampleType());
  EXPECT_EQ(read.SampleName(), written.SampleName());
  EXPECT_EQ(read.SampleId(), written.SampleId());
  EXPECT_EQ(read.Comment(), written.Comment());
  EXPECT_EQ(read.CalibrationLevel(), written.CalibrationLevel());
  EXPECT_EQ(read.CalibrationFile(), written.CalibrationFile());
  EXPECT_EQ(read.Vial(), written.Vial());
  EXPECT_EQ(read.Barcode(), written.Barcode());
  EXPECT_EQ(read.BarcodeStatus(), written.BarcodeStatus());
  EXPECT_EQ(read.InjectionVolume(), written.InjectionVolume());
  EXPECT_EQ(read.SampleWeight(), written.SampleWeight());
  EXPECT_EQ(read.SampleVolume(), written.SampleVolume());
  EXPECT_EQ(read.IstdAmount(), written.IstdAmount());
  EXPECT_EQ(read.DilutionFactor(), written.DilutionFactor());
  EXPECT_EQ(read.InstrumentMethodFile(), written.InstrumentMethodFile());
  EXPECT_EQ(read.ProcessingMethodFile(), written.ProcessingMethodFile());
  EXPECT_EQ(read.RawFileName(), written.RawFileName());
  EXPECT_EQ(read.Path(), written.Path());
  EXPECT_EQ(read.UserText(), written.UserText());
}

// The stored checksum recomputed with zlib: the header with its checksum field zeroed, then
// the rest of the file.
std::uint32_t OracleChecksum(Bytes bytes) {
  // The checksum lies in bytes 148 to 151 of the header and cannot cover its own value, so it
  // counts as zero. The bytes are a by-value copy, so the caller's buffer keeps its checksum.
  std::fill(bytes.begin() + 148, bytes.begin() + 152, 0);
  // The sum starts from 0, not from the 1 that zlib gives as the usual first value. Starting from
  // 1 would give another result for the same bytes.
  const auto seed = adler32(0, bytes.data(), 1356);
  // Carrying the header's sum on gives the same value as one pass over the whole file. The buffer
  // must hold at least the 1356 header bytes, since the unsigned subtraction would wrap for a
  // shorter one.
  return static_cast<std::uint32_t>(adler32(seed, bytes.data() + 1356, static_cast<uInt>(bytes.size() - 1356)));
}

std::uint32_t StoredChecksum(const Bytes& bytes) {
  // Puts the four bytes together lowest first, whatever the byte order of the machine. The top
  // byte is widened to unsigned before its shift, because a value of 128 or more moved up 24 bits
  // does not fit a signed int.
  return bytes[148] | (bytes[149] << 8) | (bytes[150] << 16) | (static_cast<std::uint32_t>(bytes[151]) << 24);
}

// Saves a new file with texts outside ASCII and reads it back through SequenceFileAccess, a
// separate object, so the values compared come from the disk and not from the writer's memory.
TEST(SequenceFileWriterTest, ANewFileReadsBackFieldForField) {
  const TempFolder folder;
  const std::string name = folder / ("s\u00e9quence \u65e5\u672c " + std::string(120, 'n'));
  SequenceFileWriter writer(name, false);
  // The name came without an extension, so the writer adds one. The later steps ask the writer for
  // its name for this reason and do not use the one passed in.
  EXPECT_EQ(writer.FileName(), name + ".sld");
  writer.SetSamples({Sample(1), Sample(2), Sample(3)});
  writer.SetBracket(BracketType::None);
  writer.SetTrayConfiguration("Tray \U0001F9EA 96");
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(writer.SetUserColumnLabel(i, "Label \u00e9 " + std::to_string(i)));
  // Stops the test when the save fails, as the checks below would then only report a missing or
  // unreadable file.
  ASSERT_TRUE(writer.Save()) << writer.FileError()->ErrorMessage();

  const SequenceFileAccess access(writer.FileName());
  ASSERT_FALSE(access.IsError()) << access.FileError()->ErrorMessage();
  EXPECT_EQ(access.FileHeader()->Revision(), 66);
  EXPECT_EQ(access.FileHeader()->FileType(), VelmorPexton::Corvane::Data::Interfaces::FileType::SampleList);
  // The first save already counts as a modification, so a new file starts at 1 and not at 0.
  EXPECT_EQ(access.FileHeader()->NumberOfTimesModified(), 1);
  const auto info = access.Info();
  EXPECT_EQ(info->Bracket(), BracketType::None);
  EXPECT_EQ(info->TrayConfiguration(), "Tray \U0001F9EA 96");
  EXPECT_EQ(info->ColumnWidth(), writer.Info()->ColumnWidth());
  EXPECT_EQ(info->TypeToColumnPosition(), writer.Info()->TypeToColumnPosition());
  EXPECT_EQ(access.Loader()->SequenceInfo()->NumRows(), 3);
  for (int i = 0; i < 20; ++i) {
    // The twenty labels live in two lists: 0 to 4 in UserLabel, 5 to 19 in UserPrivateLabel with 5
    // taken off. Label 7, for example, is UserPrivateLabel()[2].
    EXPECT_EQ(i < 5 ? info->UserLabel()[i] : info->UserPrivateLabel()[i - 5], "Label \u00e9 " + std::to_string(i));
  }
  const auto samples = access.Samples();
  ASSERT_EQ(samples.size(), 3u);
  for (std::size_t i = 0; i < samples.size(); ++i) ExpectSameSample(*samples[i], *writer.Samples()[i]);
  const Bytes bytes = TempFile::ReadAll(writer.FileName());
  EXPECT_EQ(StoredChecksum(bytes), OracleChecksum(bytes));
  // One file in the folder means that the save left no helper file next to the result.
  EXPECT_EQ(folder.Count(), 1u);
}

// Opens files of several revisions, saves them in place and expects revision 66 afterwards. 24 has
// neither the full vial, the barcode nor the extra columns, 41 is the first with a barcode and 58
// the first with extra columns, so the rewrite has to fill in what the older layouts lack.
TEST(SequenceFileWriterTest, OlderFilesAreRewrittenInTheCurrentLayout) {
  for (const int revision : {24, 41, 58, 66}) {
    SCOPED_TRACE(revision);
    SequenceFileFixture fixture;
    fixture.header.fileRev = static_cast<std::uint16_t>(revision);
    fixture.header.timesEdited = 4;
    fixture.userLabels[1] = "Site";
    fixture.trayConfiguration = "tray";
    VelmorPexton::Testing::SequenceRowFixture row;
    row.rowNumber = 9;
    row.vialName = "B2";
    // The same short text as vialName. A revision 24 row stores only the short one, and two
    // characters fit it uncut.
    row.vial = "B2";
    row.sampleName = "kept";
    row.barcode = "BC";
    row.extraUserColumns[3] = "extra";
    fixture.rows = {row};
    const TempFile file(fixture.Build(), ".sld");
    // The yardstick is what the old file reads as, not what the fixture was given: a revision 24
    // file drops the barcode and the extra column, so comparing with the fixture would fail. It
    // has to be read before the save replaces the file.
    const SequenceFileAccess before(file.Path());
    ASSERT_FALSE(before.IsError()) << before.FileError()->ErrorMessage();

    SequenceFileWriter writer(file.Path(), true);
    ASSERT_FALSE(writer.IsError());
    EXPECT_EQ(writer.FileName(), file.Path());
    ASSERT_TRUE(writer.Save()) << writer.FileError()->ErrorMessage();
    const SequenceFileAccess after(file.Path());
    ASSERT_FALSE(after.IsError()) << after.FileError()->ErrorMessage();
    EXPECT_EQ(after.FileHeader()->Revision(), 66);
    // The count goes on from the stored 4, so one save makes it 5.
    EXPECT_EQ(after.FileHeader()->NumberOfTimesModified(), 5);
    EXPECT_EQ(after.FileHeader()->CreationDate(), before.FileHeader()->CreationDate());
    EXPECT_EQ(after.Info()->ColumnWidth(), before.Info()->ColumnWidth());
    // The rewritten file has 21 widths whichever revision it came from.
    EXPECT_EQ(after.Info()->ColumnWidth().size(), 21u);
    EXPECT_EQ(after.Info()->UserLabel(), before.Info()->UserLabel());
    EXPECT_EQ(after.Info()->TrayConfiguration(), before.Info()->TrayConfiguration());
    ASSERT_EQ(after.Samples().size(), 1u);
    ExpectSameSample(*after.Samples()[0], *before.Samples()[0]);
  }
}

TEST(SequenceFileWriterTest, SavesCountModificationsAndAShorterListShortensTheFile) {
  const TempFolder folder;
  SequenceFileWriter writer(folder / "run.SLD", false);
  // The extension is matched without regard to case: .SLD is kept as given and no second one is
  // added.
  EXPECT_EQ(writer.FileName(), folder / "run.SLD");
  writer.SetSamples({Sample(1), Sample(2)});
  ASSERT_TRUE(writer.Save());
  const Bytes first = TempFile::ReadAll(writer.FileName());
  const auto created = SequenceFileAccess(writer.FileName()).FileHeader()->CreationDate();
  // Samples() hands out the writer's own list, so removing the last entry here changes what the
  // next save writes.
  writer.Samples().pop_back();
  ASSERT_TRUE(writer.Save());
  const Bytes second = TempFile::ReadAll(writer.FileName());
  EXPECT_LT(second.size(), first.size());
  // Bytes left over from the longer first save would enter the recomputed sum, so a match also
  // shows that the file was properly shortened.
  EXPECT_EQ(StoredChecksum(second), OracleChecksum(second));
  const SequenceFileAccess access(writer.FileName());
  // A writer can save more than once. Each of the two saves adds one to the count, while the
  // creation date stays that of the first.
  EXPECT_EQ(access.FileHeader()->NumberOfTimesModified(), 2);
  EXPECT_EQ(access.FileHeader()->CreationDate(), created);
  EXPECT_EQ(access.Samples().size(), 1u);

  // A new writer on a taken name writes beside it and leaves it alone.
  SequenceFileWriter beside(folder / "run.SLD", false);
  // The other name is chosen when the writer is built, before anything is saved.
  EXPECT_NE(beside.FileName(), writer.FileName());
  // A backward search that starts at position 0 can match only there, so a result of 0 means that
  // the name begins with this text.
  EXPECT_EQ(beside.FileName().rfind(folder / "run_", 0), 0u);
  // Only the length is compared. The letters stand in for the 14 digits of a time, which the test
  // cannot know in advance.
  EXPECT_EQ(beside.FileName().size(), (folder / "run_yyyyMMddHHmmss.SLD").size());
  ASSERT_TRUE(beside.Save());
  EXPECT_EQ(TempFile::ReadAll(writer.FileName()), second);
  EXPECT_EQ(folder.Count(), 2u);
}

TEST(SequenceFileWriterTest, TheShortVialIsCutOnACharacterBoundary) {
  // The short vial has room for three UTF-16 units. "12345" is cut to "123". "1:" and an emoji
  // need 1 + 1 + 2 = 4 units, and a cut after three would split the emoji's pair, so it is dropped
  // whole. The emoji followed by "A" needs 2 + 1 = 3 and stays as it is.
  const struct {
    const char* vial;
    const char* shortVial;
  } cases[] = {{"12345", "123"}, {"1:\U0001F600", "1:"}, {"\U0001F600A", "\U0001F600A"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vial);
    const TempFolder folder;
    SequenceFileWriter writer(folder / "vial", false);
    auto sample = std::make_shared<SampleInformation>();
    sample->SetVial(c.vial);
    writer.SetSamples({sample});
    ASSERT_TRUE(writer.Save());
    const Bytes bytes = TempFile::ReadAll(writer.FileName());
    // Header, information, five empty labels, empty tray, fifteen empty labels, row count.
    const std::int64_t rowStart = 1356 + 100 + 4 * 21 + 4;
    VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader reader(bytes);
    SequenceRow row;
    // The row starts at 1356 + 100 + 84 + 4 = 1544, where 84 is 21 empty strings of 4 bytes each.
    // This holds only while the writer is given no label and no tray text. The revision is 66
    // because that is the layout Save writes.
    row.Load(reader, rowStart, 66);
    EXPECT_EQ(row.RowInformation().VialName, c.shortVial);
    // The cut touches the short text alone; the full vial is stored beside it unshortened.
    EXPECT_EQ(row.Vial(), c.vial);
  }
}

TEST(SequenceFileWriterTest, LabelIndexesOutsideTheTwentyColumnsAreRefused) {
  const TempFolder folder;
  SequenceFileWriter writer(folder / "labels", false);
  // -1 and 20 lie directly outside the valid range 0 to 19, and 25 lies further out.
  for (const int index : {-1, 20, 25}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(writer.SetUserColumnLabel(index, "x"));
    // Reading a bad index gives an empty text, which a valid but unset label may give too, so a
    // caller has to look at FileError to tell them apart.
    EXPECT_EQ(writer.GetUserColumnLabel(index), "");
    EXPECT_EQ(writer.FileError()->ErrorMessage(), "Index out of range.");
    EXPECT_EQ(writer.FileError()->ErrorCode(), -1);
  }
  // An earlier refusal does not block the writer: the next valid index is accepted. 19 is the last
  // one and lands at 19 - 5 = 14 in the private list.
  EXPECT_TRUE(writer.SetUserColumnLabel(19, "last"));
  EXPECT_EQ(writer.GetUserColumnLabel(19), "last");
  EXPECT_EQ(writer.Info()->UserPrivateLabel()[14], "last");
}

TEST(SequenceFileWriterTest, FailedSavesKeepWhatWasThere) {
  // An existing file that does not read leaves nothing to save, and stays as it was.
  const TempFile damaged(Bytes(100, 7), ".sld");
  // 100 bytes are fewer than the 1356 of the header, so the file cannot be read. The constructor
  // does not throw; it reports this through IsError.
  SequenceFileWriter broken(damaged.Path(), true);
  EXPECT_TRUE(broken.IsError());
  EXPECT_EQ(broken.FileError()->ErrorCode(), -1);
  EXPECT_FALSE(broken.Save());
  // The refused save leaves the reading error in place, so the caller still learns the first
  // cause.
  EXPECT_NE(broken.FileError()->ErrorMessage().find("as a Sequence File!"), std::string::npos);
  EXPECT_EQ(TempFile::ReadAll(damaged.Path()), Bytes(100, 7));

  const TempFolder folder;
  SequenceFileWriter disposed(folder / "gone", false);
  disposed.Dispose();
  EXPECT_FALSE(disposed.Save());
  EXPECT_EQ(disposed.FileError()->ErrorMessage(), SequenceFileWriter::DisposedMessage);
  // Neither building a writer nor a refused save creates a file.
  EXPECT_EQ(folder.Count(), 0u);

  // A folder that cannot be written: the save fails and leaves no file behind.
  if (geteuid() != 0) {
    // Root is not held back by permission bits, so this part runs for other users only. The writer
    // is built while the folder is still writable, which leaves the save as the step that fails.
    SequenceFileWriter locked(folder / "locked", false);
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(locked.Save());
    EXPECT_NE(locked.FileError()->ErrorMessage().find("Cannot write the file"), std::string::npos);
    // Gives the write permission back, since without it no entry can be removed from the folder.
    fs::permissions(folder.Path(), fs::perms::owner_all);
    EXPECT_EQ(folder.Count(), 0u);
  }
}

TEST(SequenceFileWriterTest, TheFactoryCreatesWriters) {
  VelmorPexton::Corvane::Mirevo::RegisterLibrary();
  const TempFolder folder;
  const auto writer =
      VelmorPexton::Corvane::Data::Business::SequenceFileWriterFactory::CreateSequenceFileWriter(folder / "f", false);
  ASSERT_TRUE(writer);
  writer->SetSamples({Sample(4)});
  ASSERT_TRUE(writer->Save());
  // Opened by the full name, because the first writer added .sld to "f". The flag true makes the
  // factory read the existing file and not start a new one.
  const auto reopened = VelmorPexton::Corvane::Data::Business::SequenceFileWriterFactory::CreateSequenceFileWriter(
      folder / "f.sld", true);
  ASSERT_FALSE(reopened->IsError()) << reopened->FileError()->ErrorMessage();
  ASSERT_EQ(reopened->Samples().size(), 1u);
  ExpectSameSample(*reopened->Samples()[0], *Sample(4));
}

}  // namespace
