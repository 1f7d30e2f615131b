/*
 * Checks the numeric values of the file kinds and the header record that keeps who created and
 * changed a file, when, and how often. The first test walks the enum by member name to check a
 * rule about one kind's bits. The second fills a single header through its setters and reads it
 * back through two interface references to the same object, so a value has to come out unchanged
 * through the interface as well as the record.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "data/records/FileHeader.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using Interfaces::FileType;

TEST(FileTypeTest, EveryLayoutKindCarriesTheLayoutBit) {
  // The name decides the expected answer: a member with "Layout" in its name must contain the bits
  // of LayoutFile, and a member without it must not. Adding a layout kind without those bits, or
  // another kind with them, fails here.
  for (const auto& member : EnumMembers<FileType>()) {
    const bool isLayout = member.Name.find("Layout") != std::string_view::npos;
    EXPECT_EQ((member.Value & FileType::LayoutFile) == FileType::LayoutFile, isLayout) << member.Name;
  }
  EXPECT_EQ(static_cast<std::int32_t>(FileType::RawFile), 8);
  EXPECT_EQ(static_cast<std::int32_t>(FileType::MethodFile), 256);
  // 6144 is 4096 + 2048, so this kind has two bits set. That is why the loop above masks before it
  // compares.
  EXPECT_EQ(static_cast<std::int32_t>(FileType::ResultsLayout), 6144);
}

TEST(FileHeaderTest, HoldsStampsThroughItsViews) {
  FileHeader header;
  EXPECT_EQ(header.FileType(), FileType::NotSupported);
  EXPECT_EQ(header.Revision(), 0);

  const Platform::LocalDateTime created{2024, 2, 29, 23, 59, 58, 1234567};
  const Platform::LocalDateTime modified{2025, 1, 1, 0, 0, 0, 0};
  header.SetWhoCreatedId("jdoe");
  header.SetWhoCreatedLogon("LAB\\jdoe");
  header.SetWhoModifiedId("asmith");
  header.SetWhoModifiedLogon("LAB\\asmith");
  header.SetFileType(FileType::RawFile);
  header.SetRevision(66);
  header.SetCreationDate(created);
  header.SetModifiedDate(modified);
  header.SetNumberOfTimesModified(3);
  header.SetNumberOfTimesCalibrated(1);
  header.SetFileDescription("Plasma \u00b5L run");

  const Interfaces::IFileHeader& view = header;
  EXPECT_EQ(view.WhoModifiedId(), "asmith");
  EXPECT_EQ(view.WhoModifiedLogon(), "LAB\\asmith");
  EXPECT_EQ(view.FileType(), FileType::RawFile);
  EXPECT_EQ(view.Revision(), 66);
  EXPECT_EQ(view.CreationDate(), created);
  EXPECT_EQ(view.ModifiedDate(), modified);
  EXPECT_EQ(view.NumberOfTimesModified(), 3);
  EXPECT_EQ(view.NumberOfTimesCalibrated(), 1);

  const Interfaces::IFileHeaderUpdate& update = header;
  EXPECT_EQ(update.WhoCreatedId(), "jdoe");
  EXPECT_EQ(update.WhoCreatedLogon(), "LAB\\jdoe");
  EXPECT_EQ(update.FileDescription(), "Plasma \u00b5L run");
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
