// Device writers beside a raw-file writer: their refusals, and the scan-index records and
// packets they leave in their streams before any stitching.
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/core/SharedArray.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/records/HeaderItem.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/UvScanIndex.h"
#include "scans/index/ScanIndexStruct.h"
#include "scans/index/UvScanIndexStruct.h"
#include "tests/writer/AcquiringRawFile.h"
#include "writer/devices/MassSpecDeviceWriter.h"
#include "writer/devices/UvDeviceWriter.h"
#include "writer/file/RawFileWriter.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Data::Business;
using Corvane::Data::GenericDataTypes;
using Corvane::Data::MakeSharedArray;
using Corvane::Mirevo::Writers::MassSpecDeviceWriter;
using Corvane::Mirevo::Writers::UvDeviceWriter;

using Session = AcquiringRawFile;

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Prepare(MassSpecDeviceWriter& ms) {
  InstrumentData identity;
  MassSpecGenericHeaders headers;
  headers.SetStatusLogHeader({std::make_shared<HeaderItem>("Vacuum:", GenericDataTypes::DOUBLE, 2),
                              std::make_shared<HeaderItem>("Ready:", GenericDataTypes::YESNO, 0)});
  MassSpecRunHeaderInfo info;
  info.SetExpectedRunTime(10);
  info.SetMassResolution(0.5);
  ScanEventsBuilder events;
  return ms.PrepareForRun(&identity, &headers, &info, &events);
}

std::shared_ptr<MsInstrumentData> Profile(std::int32_t type, int points, double time) {
  std::vector<double> masses, intensities;
  for (int i = 0; i < points; ++i) {
    masses.push_back(100 + i);
    intensities.push_back(1 + i);
  }
  auto scan = std::make_shared<SegmentedScan>();
  scan->SetPositions(MakeSharedArray(masses));
  scan->SetIntensities(MakeSharedArray(intensities));
  scan->SetFlags(MakeSharedArray(std::vector<Corvane::Data::PeakOptions>(masses.size())));
  scan->SetSegmentSizes(MakeSharedArray(std::vector<std::int32_t>{points}));
  scan->SetRanges(MakeSharedArray(std::vector<Range>{Range(99, 100 + points)}));
  auto data = std::make_shared<MsInstrumentData>();
  data->SetScanData(scan);
  auto statistics = std::make_shared<ScanStatistics>();
  statistics->SetPacketType(type);
  statistics->SetStartTime(time);
  data->SetStatisticsData(statistics);
  return data;
}

TEST(MassSpecDeviceWriterTest, RefusalsStickOnceAnErrorIsRecorded) {
  Session s;
  MassSpecDeviceWriter ms(-1, s.writer->RawFileName(), true, 66, 24, 1);
  ASSERT_FALSE(ms.HasError()) << ms.ErrorMessage();
  EXPECT_FALSE(ms.WriteStatusLog(0.1f, std::vector<Corvane::Data::DynamicValue>{}));
  EXPECT_EQ(ms.ErrorMessage(), MassSpecDeviceWriter::ErrorMsgDeviceNotReadyOrHeaderDefSaved);
  // Every later call is refused, preparation included.
  EXPECT_FALSE(Prepare(ms));
  EXPECT_EQ(ms.ErrorMessage(), MassSpecDeviceWriter::ErrorMsgDeviceNotReadyOrHeaderDefSaved);
  ms.Dispose();
  EXPECT_EQ(ms.ErrorMessage(), std::string(MassSpecDeviceWriter::ErrorMsgDeviceNotReadyOrHeaderDefSaved) +
                                   "\nDevice writer has been disposed");
}

TEST(MassSpecDeviceWriterTest, RecordsOfTheWrongSizeAndRepeatedIdentities) {
  struct Case {
    const char* name;
    std::function<bool(MassSpecDeviceWriter&)> call;
    const char* message;
  } const cases[] = {
      {"status record too short",
       [](MassSpecDeviceWriter& ms) { return ms.WriteStatusLog(0.1f, std::vector<std::uint8_t>(3)); },
       "Header size:9 and input data size:3 not matching."},
      {"trailer record without a trailer header",
       [](MassSpecDeviceWriter& ms) { return ms.WriteTrailerExtraData(std::vector<std::uint8_t>(4)); },
       "Header size:0 and input data size:4 not matching."},
      {"second identity",
       [](MassSpecDeviceWriter& ms) { return ms.WriteInstrumentInfo(InstrumentData()); },
       "Either the device writer is not ready or the instrument data has already been written to the file."},
      {"packet type without an encoder",
       [](MassSpecDeviceWriter& ms) { return ms.WriteInstData(Profile(22, 3, 0.1).get()); },
       "HighResolutionCompressedProfile is not supported"},
  };
  for (const auto& c : cases) {
    Session s;
    MassSpecDeviceWriter ms(-1, s.writer->RawFileName(), true, 66, 24, 1);
    ASSERT_TRUE(Prepare(ms)) << ms.ErrorMessage();
    EXPECT_FALSE(c.call(ms)) << c.name;
    EXPECT_NE(ms.ErrorMessage().find(c.message), std::string::npos) << c.name << ": " << ms.ErrorMessage();
  }
}

TEST(MassSpecDeviceWriterTest, ScanIndexRecordsCountPacketsByType) {
  Session s;
  MassSpecDeviceWriter ms(-1, s.writer->RawFileName(), true, 66, 24, 1);
  ASSERT_TRUE(Prepare(ms)) << ms.ErrorMessage();
  // 15 low-resolution points are 120 bytes of 8-byte records; 10 high-resolution points are
  // 160 bytes of 16-byte records.
  ASSERT_TRUE(ms.WriteInstData(Profile(1, 15, 0.5).get())) << ms.ErrorMessage();
  ASSERT_TRUE(ms.WriteInstData(Profile(2, 10, 0.25).get())) << ms.ErrorMessage();
  const auto bytes = ReadAll(ms.RunHeaderRecord().SpectrumFile);
  ASSERT_EQ(bytes.size(), 2 * Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct::kSize);
  const auto first = Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct::Decode(bytes.data());
  const auto second = Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct::Decode(bytes.data() + 88);
  EXPECT_EQ(first.ScanNumber, 1);
  EXPECT_EQ(first.NumberPackets, 15);
  EXPECT_EQ(first.DataSize, 120);
  EXPECT_EQ(first.DataOffset, 0);
  EXPECT_EQ(first.TrailerOffset, -1);  // no trailer event was given
  EXPECT_EQ(second.ScanNumber, 2);
  EXPECT_EQ(second.NumberPackets, 10);
  EXPECT_EQ(second.DataOffset, 120);
  EXPECT_EQ(ms.RunHeaderRecord().LastSpectrum, 2);
  EXPECT_EQ(ms.RunHeaderRecord().StartTime, 0.25);
  EXPECT_EQ(ms.RunHeaderRecord().EndTime, 0.5);
}

TEST(UvDeviceWriterTest, ValueCountsAndTheirRefusal) {
  Session s;
  UvDeviceWriter uv(Device::UV, -1, s.writer->RawFileName(), true, 2, 66);
  ASSERT_TRUE(uv.PrepareForRun(InstrumentData(), 5.0, {})) << uv.ErrorMessage();
  UvScanIndex index;
  index.SetNumberOfChannels(3);
  index.SetIsUniformTime(false);
  const std::vector<double> six{1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(uv.WriteInstData(&six, &index)) << uv.ErrorMessage();
  EXPECT_EQ(ReadAll(uv.RunHeaderRecord().DataPktFile).size(), 48u);
  const auto record = Corvane::Mirevo::FileIoStructs::ScanIndex::UvScanIndexStruct::Decode(
      ReadAll(uv.RunHeaderRecord().SpectrumFile).data());
  EXPECT_EQ(record.NumberPackets, 1);
  EXPECT_EQ(record.ScanNumber, 1);
  EXPECT_EQ(record.PacketType, 12);
  const std::vector<double> three{1, 2, 3};
  EXPECT_FALSE(uv.WriteInstData(&three, &index));
  EXPECT_EQ(
      uv.ErrorMessage(),
      "You're using Device type: UV, Packet type: UvChannel, 3 channels and IsUniformTime flag: False, which needs "
      "6 data value(s), but 3 value(s) is/are included.");
}

TEST(UvDeviceWriterTest, StatusDevicesWriteLogsButNoScans) {
  Session s;
  UvDeviceWriter other(Device::Other, -1, s.writer->RawFileName(), true, 1, 66);
  ASSERT_TRUE(other.PrepareForRun(InstrumentData(), 5.0, {})) << other.ErrorMessage();
  EXPECT_TRUE(other.WriteErrorLog(0.5f, "Door open")) << other.ErrorMessage();
  UvScanIndex index;
  index.SetNumberOfChannels(1);
  const std::vector<double> one{1};
  EXPECT_FALSE(other.WriteInstData(&one, &index));
  EXPECT_EQ(other.ErrorMessage(), "InvalidPacket is not supported");
}

}  // namespace
}  // namespace VelmorPexton::Testing
