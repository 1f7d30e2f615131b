/*
 * Checks the 1356-byte file header: its field layout, defaults, validity rules and conversion to
 * and from bytes. LoadHeader turns fixture bytes into a FileHeader, and other headers are made by
 * default, by CreateFileHeader or from a public header object. Several tests write a header with
 * ToBytes or Save and compare the result or load it again, which shows that the stored record and
 * the values returned by the getters agree. Bad dates and unknown kinds are tolerated on loading,
 * while a truncated header fails.
 */
#include "container/file/StoredFileHeader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "container/io/MemoryArrayReader.h"
#include "data/records/FileHeader.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/RawFileFixtures.h"

namespace {

using VelmorPexton::Corvane::Data::Interfaces::FileType;
using VelmorPexton::Corvane::Mirevo::DeviceErrors;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader;
using VelmorPexton::Corvane::Mirevo::StructWrappers::FileHeader;
using VelmorPexton::Corvane::Mirevo::StructWrappers::FileHeaderExtension;
using VelmorPexton::Platform::LocalDateTime;
using VelmorPexton::Platform::ToFileTime;
using VelmorPexton::Testing::FileHeaderFixture;
using VelmorPexton::Testing::FileTimeOf;

FileHeader LoadHeader(const std::vector<std::uint8_t>& bytes) {
  MemoryArrayReader reader(bytes);
  FileHeader header;
  // Load gets revision 0, as the header carries its own. The size is checked here, so tests that
  // use this helper also confirm that the full 1356 bytes were consumed.
  EXPECT_EQ(header.Load(reader, 0, 0), 1356);
  return header;
}

FileHeaderFixture FullFixture() {
  FileHeaderFixture f;
  f.fileType = 8;
  f.fileRev = 63;
  f.created = {FileTimeOf(2023, 11, 5, 9, 8, 7, 654), "login-a", "User A"};
  f.changed = {FileTimeOf(2024, 2, 29, 23, 59, 58), "login-b", "User B"};
  f.checkSum = 0xDEADBEEF;
  f.timesEdited = 7;
  f.timesCalibrated = 3;
  for (std::size_t i = 0; i < f.reserved.size(); ++i) {
    // Numbered values show a shift within the array: element 15 must read back as 0x100F.
    f.reserved[i] = static_cast<std::uint32_t>(0x1000 + i);
  }
  f.description = "Description \xC3\xA9";
  f.endOfData = -5;
  return f;
}

TEST(FileHeaderTest, LoadsEveryFieldAtItsOffset) {
  const FileHeader header = LoadHeader(FullFixture().Build());
  const auto record = header.GetFileHeaderStruct();
  EXPECT_EQ(record.HolvID, 0xA101);
  EXPECT_EQ(record.HolvSig, "Holvarde");
  EXPECT_EQ(header.FileType(), FileType::RawFile);
  EXPECT_EQ(header.Revision(), 63);
  EXPECT_EQ(header.CheckSum(), 0xDEADBEEFu);
  EXPECT_EQ(header.WhoCreatedLogon(), "login-a");
  EXPECT_EQ(header.WhoCreatedId(), "User A");
  EXPECT_EQ(header.WhoModifiedLogon(), "login-b");
  EXPECT_EQ(header.WhoModifiedId(), "User B");
  // The last value counts units of 100 nanoseconds, so the fixture's 654 milliseconds become
  // 6540000.
  EXPECT_EQ(header.CreationDate(), (LocalDateTime{2023, 11, 5, 9, 8, 7, 6540000}));
  EXPECT_EQ(header.ModifiedDate(), (LocalDateTime{2024, 2, 29, 23, 59, 58, 0}));
  EXPECT_EQ(header.NumberOfTimesModified(), 7);
  EXPECT_EQ(header.NumberOfTimesCalibrated(), 3);
  EXPECT_EQ(record.Reserved[15], 0x100Fu);
  EXPECT_EQ(header.FileDescription(), "Description \xC3\xA9");
  EXPECT_EQ(record.EndOfData, -5);
  EXPECT_TRUE(header.AreStampDatesValid());
}

TEST(FileHeaderTest, SavedBytesMatchTheStoredLayout) {
  const auto stored = FullFixture().Build();
  const FileHeader header = LoadHeader(stored);
  std::ostringstream out;
  DeviceErrors errors;
  // The made-up checksum 0xDEADBEEF must come out unchanged, so Save writes the stored value and
  // does not compute a new one.
  ASSERT_TRUE(FileHeaderExtension::Save(header, out, errors));
  const std::string written = out.str();
  EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), stored);
}

TEST(FileHeaderTest, DefaultHeaderIsACurrentRawFileHeader) {
  const FileHeader header;
  const auto record = header.GetFileHeaderStruct();
  EXPECT_EQ(record.HolvID, 0xA101);
  EXPECT_TRUE(header.IsSignatureValid());
  EXPECT_EQ(header.FileType(), FileType::RawFile);
  EXPECT_EQ(header.Revision(), 66);
  EXPECT_EQ(header.NumberOfTimesModified(), 1);
  EXPECT_EQ(header.CheckSum(), 0u);
  EXPECT_TRUE(header.IsValidRevision());
  EXPECT_FALSE(header.IsNewerRevision());
}

TEST(FileHeaderTest, CreatedHeaderCarriesKindDescriptionAndStamps) {
  // Taken before the header is made, so its creation stamp cannot be earlier.
  const std::int64_t before = *ToFileTime(VelmorPexton::Platform::LocalNow());
  const FileHeader header = FileHeader::CreateFileHeader(FileType::SampleList, "batch");
  EXPECT_EQ(header.FileType(), FileType::SampleList);
  EXPECT_EQ(header.FileDescription(), "batch");
  EXPECT_EQ(header.WhoCreatedId(), header.WhoCreatedLogon());
  EXPECT_EQ(header.WhoModifiedId(), header.WhoCreatedId());
  EXPECT_GE(*ToFileTime(header.CreationDate()), before);
  // The date is held both as a local time and as a file time in the record; the two must describe
  // the same moment.
  EXPECT_EQ(header.GetFileHeaderStruct().Created.TimeStamp,
            static_cast<std::uint64_t>(*ToFileTime(header.CreationDate())));
}

TEST(FileHeaderTest, CopiesAPublicHeaderIntoTheRecordAndTheStamps) {
  VelmorPexton::Corvane::Data::Business::FileHeader source;
  source.SetFileType(FileType::ProcessingMethod);
  source.SetFileDescription("from caller");
  source.SetNumberOfTimesCalibrated(4);
  source.SetNumberOfTimesModified(9);
  source.SetRevision(60);
  source.SetCreationDate(LocalDateTime{2020, 1, 2, 3, 4, 5, 0});
  source.SetModifiedDate(LocalDateTime{2021, 6, 7, 8, 9, 10, 0});
  source.SetWhoCreatedId("creator");
  source.SetWhoCreatedLogon("clogin");
  source.SetWhoModifiedId("modifier");
  source.SetWhoModifiedLogon("mlogin");

  const FileHeader header(source);
  // Going through bytes proves that the values reached the record that gets written, not just the
  // getters of the first object.
  const FileHeader reread = LoadHeader(header.ToBytes());
  EXPECT_EQ(reread.FileType(), FileType::ProcessingMethod);
  EXPECT_EQ(reread.FileDescription(), "from caller");
  EXPECT_EQ(reread.NumberOfTimesCalibrated(), 4);
  EXPECT_EQ(reread.NumberOfTimesModified(), 9);
  EXPECT_EQ(reread.Revision(), 60);
  EXPECT_EQ(reread.CreationDate(), (LocalDateTime{2020, 1, 2, 3, 4, 5, 0}));
  EXPECT_EQ(reread.ModifiedDate(), (LocalDateTime{2021, 6, 7, 8, 9, 10, 0}));
  EXPECT_EQ(reread.WhoCreatedId(), "creator");
  EXPECT_EQ(reread.WhoCreatedLogon(), "clogin");
  EXPECT_EQ(reread.WhoModifiedId(), "modifier");
  EXPECT_EQ(reread.WhoModifiedLogon(), "mlogin");
  EXPECT_EQ(reread.GetFileHeaderStruct().HolvID, 0xA101);

  EXPECT_FALSE(FileHeaderExtension::CheckIsWhoModifiedChanged(header, source));
  // Only the case differs from the copied login, and that already counts as a change, so the
  // comparison is case-sensitive.
  source.SetWhoModifiedLogon("MLOGIN");
  EXPECT_TRUE(FileHeaderExtension::CheckIsWhoModifiedChanged(header, source));
}

TEST(FileHeaderTest, SignatureMustBeExactlyTheWord) {
  // The longer strings begin with the right word, so a prefix comparison would wrongly accept
  // them.
  const struct {
    std::string signature;
    bool valid;
  } cases[] = {{"Holvarde", true}, {"holvarde", false}, {"Holvarde!", false}, {"HolvardeHolvarde", false}, {"", false}};
  for (const auto& c : cases) {
    FileHeaderFixture f;
    f.signature = c.signature;
    EXPECT_EQ(LoadHeader(f.Build()).IsSignatureValid(), c.valid) << c.signature;
  }
}

TEST(FileHeaderTest, RevisionRulesByKind) {
  // The refused revisions depend on the kind: 25 fails for kind 8, 11 fails for 4096 where 12
  // passes, and kind 64 refuses 26 and 33 but takes 24 and 34. The two unknown kinds use revisions
  // 5 and 30, below the first limit and inside the second range.
  const struct {
    std::uint16_t kind;
    std::uint16_t rev;
    bool valid;
  } cases[] = {
      {8, 0, false},    {8, 25, false},   {8, 24, true},    {8, 66, true},   {4096, 11, false}, {4096, 12, true},
      {4160, 11, false}, {64, 26, false}, {64, 33, false},  {64, 24, true},  {64, 34, true},
      // An unknown kind reads NotSupported, so neither kind rule applies.
      {0x1001, 5, true}, {65, 30, true},
  };
  for (const auto& c : cases) {
    FileHeaderFixture f;
    f.fileType = c.kind;
    f.fileRev = c.rev;
    const FileHeader header = LoadHeader(f.Build());
    EXPECT_EQ(header.IsValidRevision(), c.valid) << "kind " << c.kind << " rev " << c.rev;
  }
  FileHeaderFixture f;
  f.fileType = 0x1001;
  EXPECT_EQ(LoadHeader(f.Build()).FileType(), FileType::NotSupported);
  // One above the current revision 66. The check for newer files works from the number, even for a
  // kind that is not supported.
  f.fileRev = 67;
  EXPECT_TRUE(LoadHeader(f.Build()).IsNewerRevision());
}

TEST(FileHeaderTest, LongTextsAreCutWhenWritten) {
  FileHeader header;
  // The setters take the long texts and the cut comes with the stored form: 600 characters are
  // read back as 511, and 30 as 24.
  header.SetFileDescription(std::string(600, 'd'));
  header.SetWhoCreatedId(std::string(30, 'u'));
  const FileHeader reread = LoadHeader(header.ToBytes());
  EXPECT_EQ(reread.FileDescription(), std::string(511, 'd'));
  EXPECT_EQ(reread.WhoCreatedId(), std::string(24, 'u'));
}

TEST(FileHeaderTest, ImpossibleStampReadsAsTheEarliestDateWithoutFailingTheHeader) {
  FileHeaderFixture f;
  // The largest 64-bit value is beyond any date that can be represented. The stamp reads as the
  // default date and AreStampDatesValid turns false, but the rest of the header stays usable.
  f.created.timeStamp = 0xFFFFFFFFFFFFFFFFull;
  const FileHeader header = LoadHeader(f.Build());
  EXPECT_FALSE(header.AreStampDatesValid());
  EXPECT_EQ(header.CreationDate(), LocalDateTime());
  EXPECT_TRUE(header.IsValidRevision());
}

TEST(FileHeaderTest, TruncatedHeaderFailsToLoad) {
  const auto bytes = FileHeaderFixture().Build();
  // 1000 of the 1356 bytes are present, and a partial header must throw rather than load with some
  // fields left at their defaults.
  MemoryArrayReader reader(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 1000));
  FileHeader header;
  EXPECT_LIBRARY_THROW(header.Load(reader, 0, 66));
}

}  // namespace
