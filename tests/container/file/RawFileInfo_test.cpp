/*
 * Checks how the raw file information block is loaded from older and current layouts, and how it
 * is saved. Fixture supplies recognisable values, InFile pads the block to a file-sized buffer,
 * and RawFileInfo::Load fills a record together with the labels, computer name and controller
 * entries. Older records are widened to the current form on loading, and Save writes the current
 * layout whatever revision was read. Device offsets outside the file do not stop the load, unlike
 * an excessive controller count or a truncated block, which do.
 */
#include "container/file/RawFileInfo.h"

#include <gtest/gtest.h>

#include <sstream>

#include <fmt/format.h>

#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/support/StructureConversion.h"
#include "base/Exceptions.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/TempFile.h"

namespace {

using VelmorPexton::Corvane::Data::ArgumentOutOfRangeException;
using VelmorPexton::Corvane::Data::IndexOutOfRangeException;
using VelmorPexton::Corvane::Mirevo::DeviceErrors;
using VelmorPexton::Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes;
using VelmorPexton::Corvane::Mirevo::FileIoStructs::RawFileInfoStruct;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryMappedRawFileManager;
using VelmorPexton::Corvane::Mirevo::StructWrappers::RawFileInfo;
using VelmorPexton::Corvane::Mirevo::StructWrappers::StructureConversion;
using VelmorPexton::Platform::LocalDateTime;
using VelmorPexton::Platform::ToFileTime;
using VelmorPexton::Platform::Guid;
using VelmorPexton::Testing::ByteBuilder;
using VelmorPexton::Testing::RawFileInfoFixture;
using VelmorPexton::Testing::TempFile;

// The block at offset 0 of a buffer that is `fileSize` bytes long (the rest zero), so that
// controller offsets below fileSize lie inside the file.
std::vector<std::uint8_t> InFile(const std::vector<std::uint8_t>& block, std::size_t fileSize = 100000) {
  std::vector<std::uint8_t> file = block;
  // The buffer is grown but not cut, so a block longer than fileSize stays whole.
  if (file.size() < fileSize) file.resize(fileSize, 0);
  return file;
}

RawFileInfo NewInfo(int revision) {
  // Tests feed Load through a reader of their own, so the block does not come from this path.
  return RawFileInfo(MemoryMappedRawFileManager::Instance(), Guid::NewGuid(), "/data/Run.raw", revision);
}

RawFileInfoFixture Fixture(int revision) {
  RawFileInfoFixture f;
  f.revision = revision;
  f.isExpMethodPresent = true;
  f.isInAcquisition = false;
  f.virtualDataOffset32 = 777;
  // Each entry is type, stored index and offset. The stored indexes 9, 3 and 0 differ from the
  // positions 0, 1 and 2, so using them by mistake would show.
  f.controllers = {{0, 9, 5000}, {4, 3, 6000}, {5, 0, 7000}};
  // Differs from the 32-bit value 777 above, so a mix-up between the two fields is visible.
  f.virtualDataOffset = 4321;
  f.blobOffset = 9000;
  f.blobSize = 12;
  f.userLabels = {"Study", "Client", "Lab", "Company", "Phone"};
  f.computerName = "ACQ-PC";
  return f;
}

TEST(RawFileInfoTest, EveryRevisionLayoutLoadsWithItsStoredSize) {
  // The fixed record grows at revisions 7, 25, 64 and 65; each boundary is tested on both sides,
  // so 6 still has 4 bytes and 7 has 20. The flags say which groups of fields the layout holds.
  const struct {
    int revision;
    std::size_t recordSize;
    bool hasTime, hasControllers, hasBlob, hasComputerName;
  } cases[] = {
      {5, 4, false, false, false, false},   {6, 4, false, false, false, false}, {7, 20, true, false, false, true},
      {24, 20, true, false, false, true},   {25, 804, true, true, false, true}, {63, 804, true, true, false, true},
      {64, 1840, true, true, false, true},  {65, 1856, true, true, true, true}, {66, 1856, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    RawFileInfoFixture f = Fixture(c.revision);
    // Set to true so that a false result in the layouts without controllers proves the field was
    // absent, not merely stored as false.
    f.isInAcquisition = true;
    f.nextAvailableControllerIndex = 5;  // distinct from the count beside it
    const auto block = f.Build();
    ASSERT_EQ(RawFileInfoFixture::RecordSize(c.revision), c.recordSize);
    MemoryArrayReader reader(InFile(block));
    RawFileInfo info = NewInfo(c.revision);
    // Taken before the load, because revisions 5 and 6 hold no time and the default must not be
    // earlier than this moment.
    const std::int64_t before = *ToFileTime(VelmorPexton::Platform::LocalNow());
    // Load reports the record and its strings, not the padded buffer of 100000 bytes.
    EXPECT_EQ(info.Load(reader, 0, c.revision), static_cast<std::int64_t>(block.size()));
    EXPECT_TRUE(info.HasExpMethod());
    EXPECT_EQ(info.UserLabels()[0], "Study");
    EXPECT_EQ(info.UserLabels()[4], "Phone");
    EXPECT_EQ(info.ComputerName(), c.hasComputerName ? "ACQ-PC" : "");
    if (c.hasTime) {
      EXPECT_EQ(info.TimeStamp(), (LocalDateTime{2024, 3, 12, 14, 30, 15, 2500000}));
    } else {
      EXPECT_GE(*ToFileTime(info.TimeStamp()), before);  // no stored time: the current local time
    }
    ASSERT_EQ(info.NumberOfVirtualControllers(), c.hasControllers ? 3 : 0);
    if (c.hasControllers) {
      EXPECT_EQ(info.VirtualControllers()[1].VirtualDeviceType(), VirtualDeviceTypes::UvDevice);
      EXPECT_EQ(info.VirtualControllers()[1].Offset(), 6000);
      EXPECT_EQ(info.NumberOfVirtualControllersOfType(VirtualDeviceTypes::MsDevice), 1);
      EXPECT_EQ(info.NumberOfVirtualControllersOfType(VirtualDeviceTypes::PdaDevice), 0);
      EXPECT_EQ(info.NextAvailableControllerIndex(), 5);
    }
    const RawFileInfoStruct record = info.GetRawFileInfoStruct();
    // 12 March 2024 was a Tuesday, which is 2 when Sunday counts as 0.
    EXPECT_EQ(record.TimeStructStamp.DayOfWeek, c.hasTime ? 2 : 0);
    EXPECT_EQ(info.IsInAcquisition(), c.hasControllers);
    EXPECT_EQ(record.VirtualDataOffset32, c.hasControllers ? 777u : 0u);
    // Without the blob fields the start reads -1 rather than 0, as 0 would look like a real
    // offset.
    EXPECT_EQ(info.BlobStart(), c.hasBlob ? 9000 : -1);
    EXPECT_EQ(info.BlobSize(), c.hasBlob ? 12u : 0u);
    // Below revision 64 this stays 0, even where the 32-bit field holds 777: the old value is not
    // carried over.
    EXPECT_EQ(info.MsDataOffset(), c.revision >= 64 ? 4321 : 0);
    EXPECT_FALSE(info.HasError());
  }
}

TEST(RawFileInfoTest, PositionsReplaceStoredDeviceIndexes) {
  RawFileInfoFixture f = Fixture(66);
  // The stored indexes 5, 6 and 7 must become 0, 1 and 2 in both the wrapper and the record. Two
  // entries share type 2, so numbering within a type would give 0, 0, 1 and fail.
  f.controllers = {{0, 5, 100}, {2, 6, 200}, {2, 7, 300}};
  MemoryArrayReader reader(InFile(f.Build()));
  RawFileInfo info = NewInfo(66);
  info.Load(reader, 0, 66);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(info.VirtualControllers()[static_cast<std::size_t>(i)].VirtualDeviceIndex(), i);
    EXPECT_EQ(info.GetRawFileInfoStruct().VirtualControllerInfoStruct[static_cast<std::size_t>(i)].VirtualDeviceIndex,
              i);
  }
}

TEST(RawFileInfoTest, ThirtyTwoBitOffsetsAreSignExtended) {
  RawFileInfoStruct old;
  old.NumberOfVirtualControllers = 3;
  old.VirtualControllerInfoVer3[0] = {0, 0, 0x7FFFFFF0};
  // As a signed 32-bit value this is -2147483648, and the sign must survive widening; filling with
  // zeros would give +2147483648.
  old.VirtualControllerInfoVer3[1] = {4, 1, static_cast<std::int32_t>(0x80000000u)};
  old.VirtualControllerInfoVer3[2] = {5, 2, 0x100};
  const RawFileInfoStruct wide = StructureConversion::ConvertFrom32Bit(old);
  EXPECT_EQ(wide.VirtualControllerInfoStruct[0].Offset, 2147483632);
  EXPECT_EQ(wide.VirtualControllerInfoStruct[1].Offset, -2147483648LL);
  EXPECT_EQ(wide.VirtualControllerInfoStruct[2].Offset, 256);
  EXPECT_EQ(wide.VirtualControllerInfoStruct[1].VirtualDeviceType, 4);
  EXPECT_EQ(wide.VirtualDataOffset, 0);  // never derived from the 32-bit field
}

// Loads the block from a file on disk through a mapped view, as the loader does.
template <typename Check>
void LoadMapped(const std::vector<std::uint8_t>& file, int revision, Check check) {
  auto& manager = *MemoryMappedRawFileManager::Instance();
  TempFile onDisk(file);
  auto view = manager.GetRandomAccessViewer(Guid::NewGuid(), onDisk.Path(), false);
  // The assertion leaves only this helper, so a failed mapping does not stop the caller from going
  // on to its in-memory check.
  ASSERT_NE(view, nullptr);
  RawFileInfo info = NewInfo(revision);
  EXPECT_NO_THROW(info.Load(*view, 0, revision));
  // The check runs while the view is still open; releasing it is the last step.
  check(info);
  VelmorPexton::Corvane::Mirevo::Readers::MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(view, manager);
}

TEST(RawFileInfoTest, OffsetsOutsideTheFileAreKeptAndFailOnlyTheirOwnDevice) {
  // The stored 32-bit offsets 0x7FFFFFF0, 0x80000000 and 0x100 widen to 2147483632,
  // -2147483648 and 256; in a file of 100,000 bytes only the last lies inside.
  const std::int64_t fileLength = 100000;
  // An offset is inside when it is at least 0 and below the file length, so 99999 and 0 pass while
  // 100000 and -5 do not. At revision 30, 0x80000000 is a positive number in this table, but the
  // record keeps 32 bits of it and it loads as -2147483648.
  const struct {
    int revision;
    std::vector<std::int64_t> stored;
    std::vector<std::int64_t> widened;
    std::vector<bool> inside;
  } cases[] = {
      {30, {0x7FFFFFF0, 0x80000000u, 0x100}, {2147483632, -2147483648LL, 256}, {false, false, true}},
      {66, {-5, fileLength, fileLength - 1, 0}, {-5, fileLength, fileLength - 1, 0}, {false, false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.revision);
    RawFileInfoFixture f = Fixture(c.revision);
    f.controllers.clear();
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
      f.controllers.push_back({static_cast<std::int32_t>(i), 0, c.stored[i]});
    }
    const auto file = InFile(f.Build(), static_cast<std::size_t>(fileLength));
    // One set of checks serves the mapped and the in-memory load, so both routes must give the
    // same entries. An ASSERT in here ends the lambda, not the test.
    const auto expect = [&](const RawFileInfo& info) {
      ASSERT_EQ(info.VirtualControllers().size(), c.widened.size());
      EXPECT_FALSE(info.HasError());
      EXPECT_EQ(info.ComputerName(), "ACQ-PC");  // the rest of the block still reads
      for (std::size_t i = 0; i < c.widened.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& entry = info.VirtualControllers()[i];
        EXPECT_EQ(entry.Offset(), c.widened[i]);
        EXPECT_EQ(info.GetRawFileInfoStruct().VirtualControllerInfoStruct[i].Offset, c.widened[i]);
        EXPECT_EQ(entry.OffsetLiesWithin(fileLength), c.inside[i]);
        if (c.inside[i]) {
          EXPECT_NO_THROW(entry.CheckOffsetWithin(fileLength));
        } else {
          // Caught by hand because the message matters too: it must name the device and its
          // widened offset, such as device 0 and 2147483632.
          try {
            entry.CheckOffsetWithin(fileLength);
            ADD_FAILURE() << "no error";
          } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_NE(std::string(e.what()).find(fmt::format("device {0} the offset {1}, which lies outside the file",
                                                             i, c.widened[i])),
                      std::string::npos)
                << e.what();
          }
        }
      }
    };
    LoadMapped(file, c.revision, expect);
    MemoryArrayReader reader(file);
    RawFileInfo inMemory = NewInfo(c.revision);
    ASSERT_NO_THROW(inMemory.Load(reader, 0, c.revision));
    expect(inMemory);
  }
}

TEST(RawFileInfoTest, ControllerCounts) {
  {
    RawFileInfoFixture f = Fixture(66);
    f.controllers.clear();
    MemoryArrayReader reader(InFile(f.Build()));
    RawFileInfo info = NewInfo(66);
    info.Load(reader, 0, 66);
    EXPECT_EQ(info.NumberOfVirtualControllers(), 0);
    EXPECT_EQ(info.NumberOfVirtualControllersOfType(VirtualDeviceTypes::MsDevice), 0);
  }
  for (int revision : {30, 66}) {
    RawFileInfoFixture f = Fixture(revision);
    // Replaces the count in the record while the three entries stay. A negative count is read as
    // no controllers, without an error.
    f.numberOfControllers = -3;
    MemoryArrayReader reader(InFile(f.Build()));
    RawFileInfo info = NewInfo(revision);
    info.Load(reader, 0, revision);
    EXPECT_EQ(info.NumberOfVirtualControllers(), 0) << revision;
    // One more than the 64 entries a record can hold. Unlike a negative count this throws, since
    // reading on would index past the table.
    f.numberOfControllers = 65;
    MemoryArrayReader tooMany(InFile(f.Build()));
    EXPECT_THROW(info.Load(tooMany, 0, revision), IndexOutOfRangeException) << revision;
  }
}

TEST(RawFileInfoTest, ImpossibleAcquisitionDateIsRecordedAndTheRestReads) {
  RawFileInfoFixture f = Fixture(66);
  // Month 13 cannot form a date. The time falls back to the default value and the error is
  // recorded, but the load still consumes the whole block and reads the fields after the time.
  f.time.month = 13;
  MemoryArrayReader reader(InFile(f.Build()));
  RawFileInfo info = NewInfo(66);
  EXPECT_EQ(info.Load(reader, 0, 66), static_cast<std::int64_t>(f.Build().size()));
  EXPECT_TRUE(info.HasError());
  EXPECT_NE(info.ErrorMessage().find("not a valid date"), std::string::npos);
  EXPECT_EQ(info.TimeStamp(), LocalDateTime());
  EXPECT_EQ(info.NumberOfVirtualControllers(), 3);
  EXPECT_EQ(info.ComputerName(), "ACQ-PC");
}

TEST(RawFileInfoTest, BlobStartNeedsASize) {
  RawFileInfoFixture f = Fixture(66);
  // The stored offset is still 9000, yet an empty blob reports -1 as its start.
  f.blobSize = 0;
  MemoryArrayReader reader(InFile(f.Build()));
  RawFileInfo info = NewInfo(66);
  info.Load(reader, 0, 66);
  EXPECT_EQ(info.BlobStart(), -1);
}

TEST(RawFileInfoTest, SaveWritesTheCurrentLayoutThatLoadsBack) {
  for (int revision : {30, 66}) {
    // Revision 30 starts from the 804-byte record with 32-bit offsets, so this also covers the
    // upgrade to the 1856-byte layout on saving.
    MemoryArrayReader reader(InFile(Fixture(revision).Build()));
    RawFileInfo info = NewInfo(revision);
    info.Load(reader, 0, revision);
    info.UserLabels()[2] = "   ";  // blank texts are stored empty
    std::ostringstream out;
    DeviceErrors errors;
    ASSERT_TRUE(info.Save(out, errors));
    EXPECT_EQ(errors.WarningMessage(),
              "Information: Start: Save RawFileInfo\nInformation: End: Save RawFileInfo (success)\n");
    const std::string saved = out.str();
    const std::vector<std::uint8_t> bytes(saved.begin(), saved.end());
    std::size_t strings = 0;
    for (const char* s : {"Study", "Client", "", "Company", "Phone", "ACQ-PC"})
      strings += 4 + 2 * std::string(s).size();
    EXPECT_EQ(bytes.size(), 1856 + strings);

    MemoryArrayReader again(InFile(bytes));
    // Reread as revision 66 even when the source was revision 30, because the saved bytes have the
    // current layout.
    RawFileInfo reread = NewInfo(66);
    EXPECT_EQ(reread.Load(again, 0, 66), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(reread.NumberOfVirtualControllers(), 3);
    EXPECT_EQ(reread.VirtualControllers()[2].Offset(), 7000);
    EXPECT_EQ(reread.UserLabels()[2], "");
    EXPECT_EQ(reread.UserLabels()[3], "Company");
    EXPECT_EQ(reread.ComputerName(), "ACQ-PC");
    EXPECT_EQ(reread.TimeStamp(), info.TimeStamp());
    EXPECT_EQ(reread.GetRawFileInfoStruct().VirtualControllerInfoStruct,
              info.GetRawFileInfoStruct().VirtualControllerInfoStruct);
  }
}

TEST(RawFileInfoTest, SaveReproducesACurrentBlockByteForByte) {
  RawFileInfoFixture f = Fixture(66);
  f.controllers = {{0, 0, 5000}, {4, 1, 6000}, {5, 2, 7000}};  // indexes already the positions
  f.isInAcquisition = true;
  f.nextAvailableControllerIndex = 5;
  // Other indexes would be renumbered on loading, and the saved bytes could then not equal this
  // block.
  const auto block = f.Build();
  MemoryArrayReader reader(InFile(block));
  RawFileInfo info = NewInfo(66);
  info.Load(reader, 0, 66);
  std::ostringstream out;
  DeviceErrors errors;
  ASSERT_TRUE(info.Save(out, errors));
  const std::string saved = out.str();
  EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()), block);
}

TEST(RawFileInfoTest, UpdateVirtualControllerRegistersADevice) {
  RawFileInfo info = NewInfo(66);
  // Entry 1 is registered on an empty object, so the count of 2 includes entry 0, which was not
  // set here. The 1234 comes back as the MS data offset and 5678 as the offset of the device.
  info.UpdateVirtualController(2, 1234, 5678, 1, VirtualDeviceTypes::PdaDevice);
  ASSERT_EQ(info.NumberOfVirtualControllers(), 2);
  EXPECT_EQ(info.NextAvailableControllerIndex(), 2);
  EXPECT_EQ(info.MsDataOffset(), 1234);
  EXPECT_EQ(info.VirtualControllers()[1].VirtualDeviceType(), VirtualDeviceTypes::PdaDevice);
  EXPECT_EQ(info.VirtualControllers()[1].Offset(), 5678);
  // Valid indexes run from 0 to 63, so 64 and -1 are the nearest values outside.
  EXPECT_THROW(info.UpdateVirtualController(1, 0, 0, 64, VirtualDeviceTypes::MsDevice), IndexOutOfRangeException);
  EXPECT_THROW(info.UpdateVirtualController(1, 0, 0, -1, VirtualDeviceTypes::MsDevice), IndexOutOfRangeException);
}

TEST(RawFileInfoTest, MapNameIsTheLowerCasedPathWithoutSlashes) {
  RawFileInfo info(MemoryMappedRawFileManager::Instance(), Guid::NewGuid(), "C:\\Data/Run1.RAW", 66);
  // Both kinds of slash are dropped and the colon stays. The suffix keeps its capitals, so it is
  // not lower-cased with the path.
  EXPECT_EQ(info.DataFileMapName(), "c:datarun1.rawQRDL_RAWFILEINFO");
  EXPECT_EQ(info.FileRevision(), 66);
  EXPECT_EQ(info.HeaderFileMapName(), "");
}

TEST(RawFileInfoTest, TruncatedBlockFailsToLoad) {
  const auto block = Fixture(66).Build();
  // The cuts leave nothing, part of the record, the record less one byte, the full record without
  // its strings, and the block less its last byte.
  for (std::size_t cut : {std::size_t{0}, std::size_t{100}, std::size_t{1855}, std::size_t{1856}, block.size() - 1}) {
    // Not padded through InFile: the added zeros would give the reader enough bytes and hide the
    // cut.
    MemoryArrayReader reader(
        std::vector<std::uint8_t>(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut)));
    RawFileInfo info = NewInfo(66);
    EXPECT_LIBRARY_THROW(info.Load(reader, 0, 66)) << cut;
  }
}

}  // namespace
