// The index records of profile packets, written by the raw-file writer and read by the
// decoders: each field lands at its offset, and what is encoded decodes back whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/LittleEndian.h"
#include "scans/packets/DetectorPackets.h"
#include "scans/packets/ProfileIndexPackets.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::StructWrappers::Packets;
namespace LE = Corvane::Mirevo::FileIoStructs::LittleEndian;

TEST(ProfileIndexRecordsTest, TheMassSpectrometerRecordEncodesAsItDecodes) {
  ProfileDataPacket64 record;
  // The top bit is set, so the position must be handled as unsigned; 0x80000040 read as a signed
  // number would be negative.
  record.DataPos = 0x80000040u;
  record.LowMass = -1.0f;
  record.HighMass = 1800.5f;
  record.MassTick = 0.5;
  // Each byte has a different value, so a truncated, swapped or shifted position cannot compare
  // equal.
  record.DataPosOffSet = 0x0102030405060708;
  std::vector<std::uint8_t> bytes(ProfileDataPacket64::kSize, 0);
  record.Encode(bytes.data());
  // The fields are read back at fixed offsets first, because a round trip alone would also pass if
  // Encode and Decode shared the same wrong layout. The double sits at 12, which is not a multiple
  // of 8, so the record is packed without alignment gaps.
  EXPECT_EQ(LE::Load<std::uint32_t>(bytes.data()), 0x80000040u);
  EXPECT_EQ(LE::Load<float>(bytes.data() + 4), -1.0f);
  EXPECT_EQ(LE::Load<float>(bytes.data() + 8), 1800.5f);
  EXPECT_EQ(LE::Load<double>(bytes.data() + 12), 0.5);
  EXPECT_EQ(LE::Load<std::int64_t>(bytes.data() + ProfileIndexDataPacket::Offset64BitDataPos), record.DataPosOffSet);
  const ProfileDataPacket64 back = ProfileDataPacket64::Decode(bytes.data());
  EXPECT_EQ(back.DataPos, record.DataPos);
  EXPECT_EQ(back.LowMass, record.LowMass);
  EXPECT_EQ(back.HighMass, record.HighMass);
  EXPECT_EQ(back.MassTick, record.MassTick);
  EXPECT_EQ(back.DataPosOffSet, record.DataPosOffSet);
}

TEST(ProfileIndexRecordsTest, ThePhotodiodeArrayRecordEncodesAsItDecodesWithItsPaddingZero) {
  AsrProfileIndexStruct record;
  record.IsValidScan = 1;
  record.WavelengthStart = 200;
  record.WavelengthEnd = 600;
  record.WavelengthStep = 2;
  record.TimeWavelengthStart = 200.5;
  record.TimeWavelengthEnd = 600.25;
  record.TimeWavelengthStep = 1.5;
  record.TimeWavelengthExpected = 3.0;
  record.AUOffset = -0.125;
  // 0.001 has no exact binary form, yet exact equality is right below, since encoding has to carry
  // the bits over unchanged.
  record.AUScale = 1e-3;
  record.NumberOfPackets = 201;
  // The two halves differ, so a position cut to 32 bits would come back as 1.
  record.DataPosition = 0x7FFFFFFF00000001;
  std::vector<std::uint8_t> bytes(AsrProfileIndexStruct::kSize, 0);
  record.Encode(bytes.data());
  EXPECT_EQ(LE::Load<std::uint32_t>(bytes.data() + 64), 201u);
  // The count ends at 68 and the 64-bit position starts at 72, a multiple of 8. The four bytes
  // between belong to no field and have to stay zero.
  EXPECT_EQ(LE::Load<std::uint32_t>(bytes.data() + 68), 0u);
  EXPECT_EQ(LE::Load<std::int64_t>(bytes.data() + 72), record.DataPosition);
  const AsrProfileIndexStruct back = AsrProfileIndexStruct::Decode(bytes.data());
  EXPECT_EQ(back.IsValidScan, 1);
  EXPECT_EQ(back.WavelengthStart, 200u);
  EXPECT_EQ(back.WavelengthEnd, 600u);
  EXPECT_EQ(back.WavelengthStep, 2u);
  EXPECT_EQ(back.TimeWavelengthStart, 200.5);
  EXPECT_EQ(back.TimeWavelengthEnd, 600.25);
  EXPECT_EQ(back.TimeWavelengthStep, 1.5);
  EXPECT_EQ(back.TimeWavelengthExpected, 3.0);
  EXPECT_EQ(back.AUOffset, -0.125);
  EXPECT_EQ(back.AUScale, 1e-3);
  EXPECT_EQ(back.NumberOfPackets, 201u);
  EXPECT_EQ(back.DataPosition, record.DataPosition);
}

}  // namespace
}  // namespace VelmorPexton::Testing
