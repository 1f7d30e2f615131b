/*
 * Checks that the autosampler record and arrays of mass ranges are read from raw bytes with the
 * right sizes, positions and failures. A fixture or byte builder makes the stored bytes, a
 * MemoryArrayReader serves them, and the loaded values are compared with those put in.
 * AutoSamplerConfig::Load returns the number of bytes it consumed, while
 * MassRangeStruct::LoadArray moves the caller's position forward, so consecutive arrays are read
 * by repeated calls.
 */
#include "container/file/AutoSamplerConfig.h"

#include <gtest/gtest.h>

#include "container/file/MassRangeStruct.h"
#include "container/io/MemoryArrayReader.h"
#include "base/Exceptions.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/RawFileFixtures.h"

namespace {

using VelmorPexton::Corvane::Data::Business::TrayShape;
using VelmorPexton::Corvane::Mirevo::FileIoStructs::MassRangeStruct;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader;
using VelmorPexton::Corvane::Mirevo::StructWrappers::AutoSamplerConfig;
using VelmorPexton::Testing::AutoSamplerFixture;
using VelmorPexton::Testing::ByteBuilder;

TEST(AutoSamplerConfigTest, LoadsEveryFieldAndTheTrayName) {
  AutoSamplerFixture f;
  f.trayIndex = 2;
  f.vialIndex = 17;
  f.vialsPerTray = 96;
  f.vialsPerTrayX = 12;
  f.vialsPerTrayY = 8;
  f.trayShape = 1;
  f.trayName = "Tray \xE2\x98\x85";
  const auto bytes = f.Build();
  MemoryArrayReader reader(bytes, 500);
  AutoSamplerConfig config;
  // Reader and load both start at 500; the result is the 40 bytes consumed, not the end position
  // 540.
  EXPECT_EQ(config.Load(reader, 500, 66), static_cast<std::int64_t>(bytes.size()));
  // Six 4-byte integers, a 4-byte count and six 2-byte characters: the star is three bytes in
  // UTF-8 but one UTF-16 unit, so 24 + 4 + 12 = 40.
  EXPECT_EQ(bytes.size(), 24u + 4u + 2u * 6u);
  EXPECT_EQ(config.TrayIndex(), 2);
  EXPECT_EQ(config.VialIndex(), 17);
  EXPECT_EQ(config.VialsPerTray(), 96);
  EXPECT_EQ(config.VialsPerTrayX(), 12);
  EXPECT_EQ(config.VialsPerTrayY(), 8);
  EXPECT_EQ(config.TrayShape(), TrayShape::Circular);
  EXPECT_EQ(config.TrayName(), "Tray \xE2\x98\x85");
}

TEST(AutoSamplerConfigTest, OlderFilesHoldNoRecordAndKeepTheDefaults) {
  AutoSamplerConfig config;
  config.SetTrayIndex(5);
  config.SetTrayName("kept");
  MemoryArrayReader reader(std::vector<std::uint8_t>{});
  // Revision 35 consumes nothing, while revision 36 in the next test reads a record. The numbers
  // are reset to -1, replacing the 5 set above, but the name is left alone.
  EXPECT_EQ(config.Load(reader, 0, 35), 0);
  EXPECT_EQ(config.TrayIndex(), -1);
  EXPECT_EQ(config.VialIndex(), -1);
  EXPECT_EQ(config.VialsPerTray(), -1);
  EXPECT_EQ(config.VialsPerTrayX(), -1);
  EXPECT_EQ(config.VialsPerTrayY(), -1);
  EXPECT_EQ(config.TrayShape(), TrayShape::Unknown);
  EXPECT_EQ(config.TrayName(), "kept");
}

TEST(AutoSamplerConfigTest, EmptyTrayNameConsumesTwentyEightBytes) {
  AutoSamplerFixture f;
  f.revision = 36;
  MemoryArrayReader reader(f.Build());
  AutoSamplerConfig config;
  EXPECT_EQ(config.Load(reader, 0, 36), 28);
  EXPECT_EQ(config.TrayName(), "");
}

TEST(AutoSamplerConfigTest, OutOfRangeShapeIsKeptAsStored) {
  AutoSamplerFixture f;
  f.trayShape = 42;
  MemoryArrayReader reader(f.Build());
  AutoSamplerConfig config;
  config.Load(reader, 0, 66);
  EXPECT_EQ(static_cast<int>(config.TrayShape()), 42);
}

TEST(AutoSamplerConfigTest, HostileNameCountFailsWithoutReadingPastTheEnd) {
  // A negative count, a count of 7 where two characters are stored, and a count whose byte length
  // overflows 32 bits when doubled.
  for (std::int32_t count : {-1, 7, 0x7FFFFFFF}) {
    AutoSamplerFixture f;
    f.trayName = "ab";
    f.trayNameCount = count;
    MemoryArrayReader reader(f.Build());
    AutoSamplerConfig config;
    EXPECT_LIBRARY_THROW(config.Load(reader, 0, 66)) << count;
  }
}

TEST(MassRangeStructTest, LoadArrayAdvancesPastTheCountAndPairs) {
  ByteBuilder b;
  // The leading 0 is an empty array of 4 bytes. The second array adds a 4-byte count and two
  // 16-byte pairs, so the position ends at 4 + 4 + 32 = 40, before the trailing word.
  b.I32(0).I32(2).F64(100.5).F64(200.25).F64(300).F64(400).U32(0xCAFE);
  MemoryArrayReader reader(b.Data());
  std::int64_t position = 0;
  EXPECT_TRUE(MassRangeStruct::LoadArray(reader, position).empty());
  EXPECT_EQ(position, 4);
  const auto ranges = MassRangeStruct::LoadArray(reader, position);
  EXPECT_EQ(position, 40);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0], MassRangeStruct(100.5, 200.25));
  EXPECT_EQ(ranges[1], MassRangeStruct(300, 400));
}

TEST(MassRangeStructTest, BadCountsFailBeforeAnyAllocation) {
  // One 16-byte pair follows the count, so 3 would need 48 bytes.
  for (std::int32_t count : {-1, 3, 0x7FFFFFFF}) {
    ByteBuilder b;
    b.I32(count).F64(1).F64(2);
    MemoryArrayReader reader(b.Data());
    std::int64_t position = 0;
    EXPECT_LIBRARY_THROW(MassRangeStruct::LoadArray(reader, position)) << count;
  }
  // A negative count must fail with this exact exception type.
  ByteBuilder b;
  b.I32(-1);
  MemoryArrayReader reader(b.Data());
  std::int64_t position = 0;
  EXPECT_THROW(MassRangeStruct::LoadArray(reader, position), VelmorPexton::Corvane::Data::OverflowException);
}

}  // namespace
