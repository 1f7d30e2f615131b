/*
 * Compares the builder's output with byte sequences spelled out by hand, then checks what happens
 * at the end of the written bytes.
 */
#include "tests/support/ByteBuilder.h"

#include <gtest/gtest.h>

namespace VelmorPexton::Testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteBuilderTest, WritesLittleEndianFieldsAndTexts) {
  struct Case {
    const char* name;
    ByteBuilder built;
    Bytes expected;
  };
  // The expected bytes are literals, so no row relies on the code it tests. The patch row writes
  // at the odd offset 1 and shows that the neighbouring bytes stay zero.
  Case cases[] = {
      {"u16", ByteBuilder().U16(0x1234), {0x34, 0x12}},
      {"i32", ByteBuilder().I32(-2), {0xFE, 0xFF, 0xFF, 0xFF}},
      {"u64", ByteBuilder().U64(0x0102030405060708ull), {8, 7, 6, 5, 4, 3, 2, 1}},
      {"f32", ByteBuilder().F32(1.0f), {0, 0, 0x80, 0x3F}},
      {"f64", ByteBuilder().F64(-2.0), {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"bool", ByteBuilder().Bool32(true), {1, 0, 0, 0}},
      {"stored", ByteBuilder().StoredString("Ab"), {2, 0, 0, 0, 'A', 0, 'b', 0}},
      {"fixed", ByteBuilder().FixedText("Abc", 2), {'A', 0, 'b', 0}},
      {"fixed padded", ByteBuilder().FixedText("A", 3), {'A', 0, 0, 0, 0, 0}},
      {"align", ByteBuilder().U8(1).AlignTo(4), {1, 0, 0, 0}},
      {"pad", ByteBuilder().U8(1).PadTo(3), {1, 0, 0}},
      {"patch", ByteBuilder().Zeros(6).PatchU32(1, 0xAABBCCDD), {0, 0xDD, 0xCC, 0xBB, 0xAA, 0}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.built.Data(), c.expected) << c.name;
  }
}

TEST(ByteBuilderTest, PatchOutsideWrittenBytesThrows) {
  ByteBuilder b;
  b.Zeros(3);
  // The offset is inside the 3 bytes, but the 4-byte value runs one past them.
  EXPECT_THROW(b.PatchU32(0, 1), std::out_of_range);
  EXPECT_EQ(b.Prefix(2).size(), 2u);
  // Asking for 10 bytes returns the 3 that exist, which also shows that the failed patch added
  // none.
  EXPECT_EQ(b.Prefix(10).size(), 3u);
}

}  // namespace
}  // namespace VelmorPexton::Testing
