/*
 * Checks the writers that put single values and whole records at fixed places in a raw file or its
 * shared memory maps. Run header values go through an in-memory accessor and are read back at
 * their byte offsets, while logs and audit trails go to string streams and are compared byte for
 * byte. The controller table uses a real named map, which the test must create first and keep
 * open. Failures are expected as a false or -1 result with the reason in DeviceErrors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/DataFileAccessMode.h"
#include "container/io/MemoryArrayAccessor.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "platform/Guid.h"
#include "writer/records/LogItemWriters.h"
#include "writer/records/RawFileInfoExtension.h"
#include "writer/records/RunHeaderExtension.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::Writers;
using Corvane::Mirevo::DeviceErrors;
using Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes;
using Corvane::Mirevo::Readers::DataFileAccessMode;
using Corvane::Mirevo::Readers::MemoryArrayAccessor;
using Corvane::Mirevo::Readers::MemoryMappedRawFileManager;
using Corvane::Mirevo::Readers::PersistenceMode;
using Platform::Guid;

std::vector<std::uint8_t> Bytes(const std::ostringstream& out) {
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

TEST(RawFileInfoExtensionTest, SlotsAreTakenOnceAndTheTableStaysInside) {
  // A new GUID in the name keeps this map apart from those of other runs on the same machine. The
  // first request comes before the map exists and must fail, not create it.
  const std::string map = "acquiring-" + Guid::NewGuid().ToStringN() + ".rawQRDL_RAWFILEINFO";
  DeviceErrors missingErrors;
  EXPECT_EQ(RawFileInfoExtension::GetAvailableControllerIndex(Guid::NewGuid(), map, missingErrors), -1);
  EXPECT_EQ(missingErrors.ErrorMessage(), "Unable to access the RawFileInfo shared memory object.");

  // The raw-file writer's map of the information block.
  auto owner = MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(
      Guid::NewGuid(), map, 0, 1856, true, DataFileAccessMode::OpenCreateReadWrite, PersistenceMode::NonPersisted);
  ASSERT_NE(owner, nullptr);
  // Each new device gets the next free index, 0 to 63, which fills the table; the request after
  // the loop is the 65th.
  for (std::int32_t slot = 0; slot < 64; ++slot) {
    DeviceErrors errors;
    ASSERT_EQ(RawFileInfoExtension::GetAvailableControllerIndex(Guid::NewGuid(), map, errors), slot)
        << errors.ErrorMessage();
  }
  DeviceErrors full;
  EXPECT_EQ(RawFileInfoExtension::GetAvailableControllerIndex(Guid::NewGuid(), map, full), -1);
  EXPECT_EQ(full.ErrorMessage(), "Exceeded the maximum number of devices (64) which can be used for writing.");
  // The count of taken slots at offset 32 stays at 64, so the refused request did not raise it.
  EXPECT_EQ(owner->ReadInt(32), 64);

  DeviceErrors errors;
  // Slot 3 keeps its device type at 864, its index at 868 and a double at 872. The separate count
  // of added controllers, at offset 28, goes from 0 to 1.
  ASSERT_TRUE(RawFileInfoExtension::AddControllerInfo(Guid::NewGuid(), VirtualDeviceTypes::UvDevice, 3, map, errors));
  EXPECT_EQ(owner->ReadInt(28), 1);
  EXPECT_EQ(owner->ReadInt(864), static_cast<std::int32_t>(VirtualDeviceTypes::UvDevice));
  EXPECT_EQ(owner->ReadInt(868), 3);
  EXPECT_EQ(owner->ReadDouble(872), 0.0);
  // Valid slots are 0 to 63, so 64 is the first one past the end. The count at 28 is read again
  // after the loop to show that refused calls leave it alone.
  for (const std::int32_t outside : {-1, 64, 66}) {
    DeviceErrors refused;
    EXPECT_FALSE(RawFileInfoExtension::AddControllerInfo(Guid::NewGuid(), VirtualDeviceTypes::MsDevice, outside, map,
                                                         refused));
    EXPECT_TRUE(refused.HasError());
  }
  EXPECT_EQ(owner->ReadInt(28), 1);
  // The id is taken while the accessor is still open, because Close needs it after Dispose.
  const std::string id = owner->StreamId();
  owner->Dispose();
  MemoryMappedRawFileManager::Instance()->Close(id);
}

TEST(RunHeaderExtensionTest, CountsAndFlagsLandAtTheirOffsets) {
  MemoryArrayAccessor header(std::vector<std::uint8_t>(7576, 0));
  DeviceErrors errors;
  // The save functions share one signature, so a pointer to each can stand beside the offset it
  // must write to.
  struct Case {
    bool (*Save)(RunHeaderExtension::Writer&, std::int32_t, DeviceErrors&);
    std::int64_t Offset;
  };
  const Case cases[] = {
      {RunHeaderExtension::SaveScanNum, 12},           {RunHeaderExtension::SaveNumStatusLog, 16},
      {RunHeaderExtension::SaveNumErrorLog, 20},       {RunHeaderExtension::SaveNumTrailerScanEvents, 7376},
      {RunHeaderExtension::SaveNumTrailerExtra, 7380}, {RunHeaderExtension::SaveNumTuneData, 7384}};
  // The value grows with each case, 11 at offset 12 up to 16 at offset 7384, so a function that
  // wrote to a neighbour's offset would show a wrong number.
  std::int32_t value = 11;
  for (const Case& c : cases) {
    ASSERT_TRUE(c.Save(header, value, errors));
    EXPECT_EQ(header.ReadInt(c.Offset), value);
    ++value;
  }
  ASSERT_TRUE(RunHeaderExtension::SaveIsInAcquisition(header, true, errors));
  // The flag is stored as a 32-bit 1, not as a single byte.
  EXPECT_EQ(header.ReadInt(584), 1);
  // Offset 7384 lies far outside these 100 bytes. The failed write must come back as false with an
  // error set.
  MemoryArrayAccessor shortHeader(std::vector<std::uint8_t>(100, 0));
  EXPECT_FALSE(RunHeaderExtension::SaveNumTuneData(shortHeader, 3, errors));
  EXPECT_TRUE(errors.HasError());
}

TEST(RunHeaderExtensionTest, WholeRecordsGoToTheMapOrTheFileAndOnlyWhole) {
  std::vector<std::uint8_t> record(7576);
  // 7 and 256 have no common factor, so the pattern repeats only after 256 bytes and a shifted or
  // shortened copy does not match. For example, byte 37 is 259 - 256 = 3.
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 7);
  // The 0xEE filler differs from a zeroed map, so bytes that were skipped stay visible.
  MemoryArrayAccessor header(std::vector<std::uint8_t>(7576, 0xEE));
  DeviceErrors errors;
  ASSERT_TRUE(RunHeaderExtension::SaveRunHeader(record, header, errors)) << errors.ErrorMessage();
  EXPECT_EQ(header.ReadBytes(0, 7576), record);

  std::ostringstream file;
  // Text already in the stream shows that the record is added at the current position and does not
  // overwrite from the start.
  file << "ahead";
  ASSERT_TRUE(RunHeaderExtension::SaveToRawFile(record, file, errors));
  std::vector<std::uint8_t> want = {'a', 'h', 'e', 'a', 'd'};
  want.insert(want.end(), record.begin(), record.end());
  EXPECT_EQ(Bytes(file), want);
  // The progress notes are collected in the warning text, so they do not count as an error.
  EXPECT_EQ(errors.WarningMessage(),
            "Information: Start RunHeader SaveToRawFile\nInformation: End RunHeader SaveToRawFile\n");
  EXPECT_FALSE(errors.HasError());

  // A record cut short, or one too long, writes nothing anywhere.
  const std::vector<std::uint8_t> cut(record.begin(), record.end() - 1);
  MemoryArrayAccessor untouched(std::vector<std::uint8_t>(7576, 0xEE));
  DeviceErrors refused;
  EXPECT_FALSE(RunHeaderExtension::SaveRunHeader(cut, untouched, refused));
  EXPECT_TRUE(refused.HasError());
  EXPECT_EQ(untouched.ReadBytes(0, 7576), std::vector<std::uint8_t>(7576, 0xEE));
  std::vector<std::uint8_t> longer = record;
  longer.push_back(0);
  std::ostringstream none;
  DeviceErrors refusedToo;
  EXPECT_FALSE(RunHeaderExtension::SaveToRawFile(longer, none, refusedToo));
  EXPECT_TRUE(refusedToo.HasError());
  EXPECT_TRUE(Bytes(none).empty());
  // A map smaller than the record fails the write, reported like any other.
  MemoryArrayAccessor small(std::vector<std::uint8_t>(100, 0));
  DeviceErrors failed;
  EXPECT_FALSE(RunHeaderExtension::SaveRunHeader(record, small, failed));
  EXPECT_TRUE(failed.HasError());
}

TEST(RecordWritersTest, LogItemsAndIndexRecords) {
  DeviceErrors errors;
  std::ostringstream log;
  ASSERT_TRUE(ErrorLogExtension::SaveErrorLogItem(log, 1.5f, "AB", errors));
  ASSERT_TRUE(ErrorLogExtension::SaveErrorLogItem(log, 2.0f, "  ", errors));
  const std::vector<std::uint8_t> packed{9, 8};
  ASSERT_TRUE(ErrorLogExtension::SaveErrorLogItem(log, 1.5f, packed, errors));
  // The times are little-endian floats: 1.5 is 0x3FC00000 and 2.0 is 0x40000000. A text item
  // follows with its character count, 0 for the blank one, whereas packed bytes follow the time
  // directly with no count.
  EXPECT_EQ(Bytes(log), (std::vector<std::uint8_t>{0, 0, 0xC0, 0x3F, 2, 0, 0, 0, 'A', 0, 'B', 0,  //
                                                   0, 0, 0, 0x40, 0, 0, 0, 0,                        //
                                                   0, 0, 0xC0, 0x3F, 9, 8}));
  std::ostringstream items;
  ASSERT_TRUE(GenericDataItemExtension::SaveGenericDataItem(items, 2.0f, packed, errors));
  ASSERT_TRUE(GenericDataItemExtension::SaveGenericDataItem(items, packed, errors));
  // The first call puts the time in front of the packed bytes and the second writes the bytes
  // alone, hence 4 + 2 + 2 bytes.
  EXPECT_EQ(Bytes(items), (std::vector<std::uint8_t>{0, 0, 0, 0x40, 9, 8, 9, 8}));
  std::ostringstream closed;
  // With badbit set, writes to the stream fail, which stands in for a broken file.
  closed.setstate(std::ios::badbit);
  EXPECT_FALSE(GenericDataItemExtension::SaveGenericDataItem(closed, packed, errors));
  EXPECT_TRUE(errors.HasError());

  std::ostringstream audit;
  EXPECT_TRUE(AuditTrailExtension::Save(audit, errors));
  // Without a trail to save, a count of 0 is written.
  EXPECT_EQ(Bytes(audit), (std::vector<std::uint8_t>{0, 0, 0, 0}));

  // A raw file's trail: the count, then per entry the stamp, four zero bytes, what changed as
  // an int64 and the comment counted in UTF-16 units (a blank one as 0).
  AuditDataItem changed;
  changed.Time.TimeStamp = 0x0102030405060708;
  changed.Time.WindowsLogin = "lab";
  changed.Time.UserName = "Ann";
  changed.WhatChanged = -2;
  // The escape \xA9 ends at the t because t is not a hex digit. The five UTF-8 bytes become three
  // UTF-16 units.
  changed.Comment = "\xC3\xA9t\xC3\xA9";  // "été"
  AuditDataItem blank;
  blank.Comment = "  ";
  const std::vector<AuditDataItem> trail{changed, blank};
  std::ostringstream raw;
  DeviceErrors trailErrors;
  ASSERT_TRUE(AuditTrailExtension::Save(trail, raw, trailErrors)) << trailErrors.ErrorMessage();
  const auto stored = Bytes(raw);
  // Four bytes of count, then two entries with a fixed part of 120 bytes and a 4-byte comment
  // count each. The first comment adds 3 units of 2 bytes, so the total is 4 + 130 + 124 = 258.
  ASSERT_EQ(stored.size(), 4u + (120 + 4 + 6) + (120 + 4));
  namespace LE = Corvane::Mirevo::FileIoStructs::LittleEndian;
  EXPECT_EQ(LE::Load<std::int32_t>(stored.data()), 2);
  const std::uint8_t* entry = stored.data() + 4;
  EXPECT_EQ(LE::Load<std::uint64_t>(entry), 0x0102030405060708u);
  // The login starts right after the 8-byte stamp and the user name at 58, which leaves the login
  // 50 bytes. The name has the same room, up to the zero bytes at 108.
  EXPECT_EQ(std::vector<std::uint8_t>(entry + 8, entry + 14), (std::vector<std::uint8_t>{'l', 0, 'a', 0, 'b', 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(entry + 58, entry + 64), (std::vector<std::uint8_t>{'A', 0, 'n', 0, 'n', 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(entry + 108, entry + 112), std::vector<std::uint8_t>(4, 0));
  EXPECT_EQ(LE::Load<std::int64_t>(entry + 112), -2);
  EXPECT_EQ(std::vector<std::uint8_t>(entry + 120, entry + 130),
            (std::vector<std::uint8_t>{3, 0, 0, 0, 0xE9, 0, 't', 0, 0xE9, 0}));
  // The second entry begins 130 bytes after the first, and its comment count sits 120 bytes into
  // it.
  EXPECT_EQ(LE::Load<std::int32_t>(entry + 130 + 120), 0);
  std::ostringstream failing;
  failing.setstate(std::ios::badbit);
  EXPECT_FALSE(AuditTrailExtension::Save(trail, failing, trailErrors));
  EXPECT_TRUE(trailErrors.HasError());
}

}  // namespace
}  // namespace VelmorPexton::Testing

namespace VelmorPexton::Testing {
namespace {

// Covers the limits of the checked doubles and the cutting of the two comments, all against one
// zeroed header so that later calls meet what earlier ones stored.
TEST(RunHeaderExtensionTest, CheckedValuesAndComments) {
  Corvane::Mirevo::Readers::MemoryArrayAccessor header(std::vector<std::uint8_t>(7576, 0));
  struct Case {
    double Value;
    bool Accepted;
  };
  // Both ends of the range are accepted, 0.1 and 1e20. NaN needs its own case, because ordinary
  // comparisons with it are false and a plain range test could let it through.
  for (const Case c : {Case{0.1, true}, Case{1e20, true}, Case{0.099, false}, Case{std::nan(""), false},
                       Case{2e20, false}}) {
    // A new error object for each case keeps the text of an earlier refusal out of the prefix
    // check.
    Corvane::Mirevo::DeviceErrors errors;
    EXPECT_EQ(Corvane::Mirevo::Writers::RunHeaderExtension::SaveExpectedRunime(header, c.Value, errors), c.Accepted)
        << c.Value;
    if (c.Accepted) {
      EXPECT_EQ(header.ReadDouble(3720), c.Value);
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix; the rest of the message is left open.
      EXPECT_EQ(errors.ErrorMessage().rfind("Invalid run time value : ", 0), 0u) << errors.ErrorMessage();
      EXPECT_EQ(errors.ErrorCode(), -1);
    }
  }
  Corvane::Mirevo::DeviceErrors errors;
  const double before = header.ReadDouble(3720);
  // -1.0 is outside the range but is reported as success, and the stored run time stays as it was.
  EXPECT_TRUE(Corvane::Mirevo::Writers::RunHeaderExtension::SaveExpectedRunime(header, -1.0, errors));
  EXPECT_EQ(header.ReadDouble(3720), before);
  // The limits are 0.01 and 100, both included.
  for (const Case c : {Case{0.01, true}, Case{100, true}, Case{100.5, false}}) {
    Corvane::Mirevo::DeviceErrors e;
    EXPECT_EQ(Corvane::Mirevo::Writers::RunHeaderExtension::SaveMassResolution(header, c.Value, e), c.Accepted);
    if (c.Accepted) {
      EXPECT_EQ(header.ReadDouble(3712), c.Value);
    } else {
      EXPECT_EQ(e.ErrorMessage().rfind("Invalid mass resolution value : ", 0), 0u);
    }
  }
  EXPECT_TRUE(Corvane::Mirevo::Writers::RunHeaderExtension::SaveFilterMassPrecision(header, 4, errors));
  EXPECT_EQ(header.ReadInt(7404), 4);

  std::string one, two;
  const std::string forty(40, 'a');
  // A pair that the cut would split stays out whole.
  const std::string pairAtTheCut = std::string(62, 'b') + "\xF0\x9F\x98\x80";
  ASSERT_TRUE(Corvane::Mirevo::Writers::RunHeaderExtension::SaveComment1AndComment2(header, forty, pairAtTheCut, one,
                                                                                     two, errors));
  // The first field spans 352 to 432, or 40 units. One is kept for the terminator, so 39 of the 40
  // letters remain, and the zero is at 352 + 78 = 430. The shortened texts are also handed back in
  // one and two.
  EXPECT_EQ(one, std::string(39, 'a'));
  EXPECT_EQ(two, std::string(62, 'b'));
  EXPECT_EQ(header.ReadUnsignedShort(352 + 2 * 38), 'a');
  EXPECT_EQ(header.ReadUnsignedShort(352 + 2 * 39), 0);
  EXPECT_EQ(header.ReadUnsignedShort(432), 'b');
  EXPECT_EQ(header.ReadUnsignedShort(432 + 2 * 62), 0);
  // Thirty-nine characters fit exactly and are not cut. The empty second comment must still write
  // its terminator, or the letters from the call before would remain at 432.
  ASSERT_TRUE(Corvane::Mirevo::Writers::RunHeaderExtension::SaveComment1AndComment2(header, std::string(39, 'c'), "",
                                                                                    one, two, errors));
  EXPECT_EQ(one, std::string(39, 'c'));
  EXPECT_EQ(header.ReadUnsignedShort(432), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
