/*
 * Checks that the sizes declared by the on-disk record layouts agree with the library's size table
 * and with fixed byte counts. The two are kept in separate places, so a change to one without the
 * other would make readers step over the wrong number of bytes.
 */
#include <gtest/gtest.h>

#include "container/file/AutoSamplerConfigStruct.h"
#include "container/file/StoredFileHeader.h"
#include "container/file/MassRangeStruct.h"
#include "container/file/RawFileInfoStruct.h"
#include "container/io/StructType.h"
#include "container/support/Utilities.h"
#include "methods/instrument/MethodInfoStruct.h"
#include "methods/sequence/SeqRowInfoStruct.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::FileIoStructs;

// The loop compares the table with the layouts, while the literals below pin the sizes themselves,
// which would otherwise be free to change together.
TEST(RecordSizesTest, LayoutsAgreeWithTheStructureSizeTable) {
  const struct {
    StructType type;
    std::size_t size;
  } cases[] = {
      {StructType::FileHeaderStructType, FileHeaderStruct::kSize},
      {StructType::RawFileInfoStructType, RawFileInfoStruct::kSize},
      {StructType::SeqRowInfoStructType, SeqRowInfoStruct::kSize},
      {StructType::AutoSamplerConfigStructType, AutoSamplerConfigStruct::kSize},
      {StructType::VirtualControllerInfoStruct, VirtualControllerInfoStruct::kSize},
  };
  for (const auto& c : cases) {
    // The enum value is printed as a number, so a failure tells which row was wrong.
    EXPECT_EQ(static_cast<std::size_t>(Utilities::StructSize(c.type)), c.size) << static_cast<int>(c.type);
  }
  EXPECT_EQ(StructWrappers::FileHeaderExtension::FileHeaderStructSize, 1356u);
  EXPECT_EQ(UserIdStampStruct::kSize, 108u);
  EXPECT_EQ(SystemTimeStruct::kSize, 16u);
  EXPECT_EQ(OldVirtualControllerInfo::kSize, 12u);
  EXPECT_EQ(MassRangeStruct::kSize, 16u);
  EXPECT_EQ(MethodInfoStruct::kSize, 4u);
  // The older layouts of the raw-file information are prefixes ending after their last field.
  EXPECT_EQ(RawFileInfoStruct1::kSize, 4u);
  EXPECT_EQ(RawFileInfoStruct2::kSize, 4u + SystemTimeStruct::kSize);
  // With old controller entries of 12 bytes this comes to 36 + 64 * 12 = 804.
  EXPECT_EQ(RawFileInfoStruct3::kSize, 36u + 64u * OldVirtualControllerInfo::kSize);
  EXPECT_EQ(RawFileInfoStruct4::kSize, 816u + 64u * VirtualControllerInfoStruct::kSize);
}

}  // namespace
