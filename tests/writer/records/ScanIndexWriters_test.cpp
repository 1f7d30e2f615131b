/*
 * Checks the records that UvScanIndexExtension and AutoSamplerConfigExtension write to a stream,
 * by total size and by selected bytes or decoded fields. It also covers how a failed stream is
 * reported and which values a scan index takes from scan statistics.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "container/file/AutoSamplerConfig.h"
#include "data/spectra/ScanStatistics.h"
#include "writer/records/AutoSamplerConfigExtension.h"
#include "writer/records/UvScanIndexExtension.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::Writers;
using Corvane::Mirevo::DeviceErrors;
using Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct;
using Corvane::Mirevo::FileIoStructs::ScanIndex::UvScanIndexStruct;

// Has the same name as a helper in another test source; the unnamed namespace keeps the two from
// clashing at link time.
std::vector<std::uint8_t> Bytes(const std::ostringstream& out) {
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

TEST(UvScanIndexExtensionTest, RecordsGoOutWholeAndComeFromTheirSources) {
  ScanIndexStruct ms;
  ms.DataSize = 7;
  ms.CycleNumber = 9;
  ms.HighMass = 2000;
  std::ostringstream out;
  DeviceErrors errors;
  ASSERT_TRUE(UvScanIndexExtension::Save(ms, out, errors));
  const auto msBytes = Bytes(out);
  // Has to stop the test on a mismatch, because Decode below gets a bare pointer and no length.
  ASSERT_EQ(msBytes.size(), 88u);
  EXPECT_EQ(ScanIndexStruct::Decode(msBytes.data()).CycleNumber, 9);
  EXPECT_EQ(ScanIndexStruct::Decode(msBytes.data()).HighMass, 2000);
  // Decoded fields would not show these closing four bytes, so they are compared raw: 84 + 4 = 88.
  EXPECT_EQ(std::vector<std::uint8_t>(msBytes.begin() + 84, msBytes.end()), std::vector<std::uint8_t>(4, 0));

  UvScanIndexStruct uv;
  uv.NumberOfChannels = 3;
  std::ostringstream uvOut;
  ASSERT_TRUE(UvScanIndexExtension::Save(uv, uvOut, errors));
  EXPECT_EQ(Bytes(uvOut).size(), 72u);
  std::ostringstream closed;
  // With badbit set every insertion into the stream fails, which stands for a failed write without
  // needing a real file.
  closed.setstate(std::ios::badbit);
  EXPECT_FALSE(UvScanIndexExtension::Save(uv, closed, errors));
  EXPECT_TRUE(errors.HasError());

  Corvane::Data::Business::ScanStatistics statistics;
  statistics.SetScanNumber(12);
  statistics.SetPacketType(21);
  statistics.SetStartTime(1.5);
  statistics.SetLowMass(100);
  const auto index = UvScanIndexExtension::ConvertToScanIndex(statistics);
  // The statistics were given no offsets, so -1 here and 0 for DataOffset are what the index holds
  // before data has been placed.
  EXPECT_EQ(index->ScanIndexStructInfo().TrailerOffset, -1);
  EXPECT_EQ(index->ScanIndexStructInfo().ScanNumber, 12);
  EXPECT_EQ(index->ScanIndexStructInfo().PacketType, 21u);
  EXPECT_EQ(index->ScanIndexStructInfo().StartTime, 1.5);
  EXPECT_EQ(index->ScanIndexStructInfo().LowMass, 100);
  EXPECT_EQ(index->ScanIndexStructInfo().DataOffset, 0);
}

TEST(AutoSamplerConfigExtensionTest, RecordThenTrayName) {
  Corvane::Mirevo::StructWrappers::AutoSamplerConfig config;
  config.SetTrayIndex(2);
  config.SetVialsPerTrayY(5);
  config.SetTrayName("A");
  std::ostringstream out;
  DeviceErrors errors;
  ASSERT_TRUE(AutoSamplerConfigExtension::Save(config, out, errors));
  const auto bytes = Bytes(out);
  // 24 bytes of record, 4 of name length and 2 for the single character: 30 in all.
  ASSERT_EQ(bytes.size(), 24u + 4 + 2);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[16], 5);
  // Length 1 as a little-endian 32-bit number, then 'A' as one 16-bit unit. The extra parentheses
  // around the expected vector keep the macro from splitting it at its commas.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 24, bytes.end()),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 'A', 0}));
  // Both progress messages appear in the warning text even though the save succeeded.
  EXPECT_NE(errors.WarningMessage().find("Start Save Autosampler Config"), std::string::npos);
  EXPECT_NE(errors.WarningMessage().find("End Save Autosampler Config"), std::string::npos);
}

}  // namespace
}  // namespace VelmorPexton::Testing
