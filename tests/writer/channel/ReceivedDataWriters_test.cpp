// The receiving ends of the channel: byte arrays in, device-writer calls out. Malformed arrays
// are argument errors that write nothing and leave the device writer working.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "data/records/HeaderItem.h"
#include "data/core/SharedArray.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/AnalogScanIndex.h"
#include "tests/support/ByteBuilder.h"
#include "tests/writer/AcquiringRawFile.h"
#include "writer/channel/MsDataPacker.h"
#include "writer/channel/ReceivedDataWriters.h"
#include "writer/channel/ReceivedMsDataWriter.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::GenericDataTypes;
using Corvane::Data::Business::Device;
using Corvane::Data::Business::HeaderItem;
using Corvane::Data::Business::InstrumentData;
using Corvane::Data::Business::RawDataDomain;
using Corvane::Mirevo::Writers::MsDataPacker;
using Corvane::Mirevo::Writers::ReceivedAnalogDataWriter;
using Corvane::Mirevo::Writers::ReceivedMsDataWriter;
using Corvane::Mirevo::Writers::ReceivedPdaDataWriter;
using Corvane::Mirevo::Writers::ReceivedUvDataWriter;
using Bytes = std::vector<std::uint8_t>;

// Identity, run time, comments and a one-item status-log header, as a sending writer packs them.
void Prepare(Corvane::Data::Interfaces::IConvertedBaseDataReceiver& receiver) {
  InstrumentData identity;
  identity.SetName("Detector");
  ASSERT_TRUE(receiver.ReceiveInstrumentData(MsDataPacker::Pack(identity)));
  ASSERT_TRUE(receiver.ReceiveExpectedRunTime(5.0));
  // Two empty comments are eight zero bytes.
  ASSERT_TRUE(receiver.ReceiveComments(Bytes(8, 0)));
  const MsDataPacker::HeaderItems items{std::make_shared<HeaderItem>("Lamp:", GenericDataTypes::LONG, 0)};
  ASSERT_TRUE(receiver.ReceiveStatusLogHeader(MsDataPacker::PackHeaderItems(&items)));
}

Bytes UvPacket(std::int32_t channels, std::uint8_t uniform, const std::vector<double>& values) {
  ByteBuilder b;
  b.F64(0.5).F64(10).I32(channels).F64(0).U8(uniform);
  for (const double v : values) b.F64(v);
  return b.Data();
}

TEST(ReceivedDataWritersTest, ScansOfEachKindReachTheirDeviceWriter) {
  AcquiringRawFile s;
  ReceivedUvDataWriter uv(s.writer->RawFileName(), Device::UV, RawDataDomain::Chromatography);
  ReceivedAnalogDataWriter analog(s.writer->RawFileName(), Device::Analog);
  ReceivedPdaDataWriter pda(s.writer->RawFileName(), RawDataDomain::Chromatography);
  Prepare(uv);
  Prepare(analog);
  Prepare(pda);
  // Byte 28 of 2 is a uniform time: one value per channel.
  EXPECT_TRUE(uv.ReceiveUvScan(UvPacket(2, 2, {1, 2})));
  EXPECT_TRUE(uv.ReceiveStatusLog(0.5f, ByteBuilder().I32(7).Data()));
  // Only the first text of an error-log array is read.
  EXPECT_TRUE(
      uv.ReceiveErrorLog(0.5f, ByteBuilder().Bytes(MsDataPacker::GetBytesWithLength("Lamp off")).U32(99).Data()));
  Corvane::Data::Business::AnalogScanIndex analogIndex;
  analogIndex.SetNumberOfChannels(3);
  analogIndex.SetStartTime(0.25);
  const std::vector<double> three{1, 2, 3};
  EXPECT_TRUE(analog.ReceiveAnalogScan(MsDataPacker::PackMsAnalogScan(analogIndex, three)));
  ByteBuilder spectrum;
  spectrum.F64(0.5).F64(60).F64(204).F64(200).F64(2).F64(1).F64(10).F64(20).F64(30);
  EXPECT_TRUE(pda.ReceivePdaScan(spectrum.Data()));
  // A header alone is a scan without values, which a device of channels refuses.
  EXPECT_FALSE(analog.ReceiveAnalogScan(MsDataPacker::PackMsAnalogScan(analogIndex, {})));
}

TEST(ReceivedDataWritersTest, MalformedArraysAreArgumentErrorsThatWriteNothing) {
  AcquiringRawFile s;
  ReceivedUvDataWriter uv(s.writer->RawFileName(), Device::UV, RawDataDomain::Chromatography);
  ReceivedPdaDataWriter pda(s.writer->RawFileName(), RawDataDomain::Chromatography);
  Prepare(uv);
  Prepare(pda);
  const Bytes good = UvPacket(1, 1, {4});
  struct Case {
    const char* name;
    std::function<bool()> call;
  } const cases[] = {
      {"packet under 8 bytes", [&] { return uv.ReceiveUvScan(Bytes(7, 0)); }},
      {"packet shorter than its header", [&] { return uv.ReceiveUvScan(Bytes(good.begin(), good.begin() + 28)); }},
      {"values not whole doubles", [&] { return uv.ReceiveUvScan(Bytes(good.begin(), good.end() - 1)); }},
      {"PDA packet shorter than its header", [&] { return pda.ReceivePdaScan(Bytes(40, 0)); }},
      {"comment longer than its array", [&] { return uv.ReceiveComments(ByteBuilder().I32(10).U16('a').Data()); }},
      {"negative comment length", [&] { return uv.ReceiveComments(ByteBuilder().I32(-2).I32(0).Data()); }},
      {"odd comment length", [&] { return uv.ReceiveComments(ByteBuilder().I32(3).U16('a').U8(0).I32(0).Data()); }},
      {"second comment missing", [&] { return uv.ReceiveComments(ByteBuilder().I32(0).Data()); }},
      {"error text cut short", [&] { return uv.ReceiveErrorLog(1.0f, ByteBuilder().I32(0x7FFFFFFE).U16('x').Data()); }},
      {"empty error-log array", [&] { return uv.ReceiveErrorLog(1.0f, Bytes()); }},
      {"identity cut short",
       [&] {
         InstrumentData identity;
         identity.SetName("Detector");
         const Bytes packed = MsDataPacker::Pack(identity);
         return uv.ReceiveInstrumentData(Bytes(packed.begin(), packed.end() - 3));
       }},
      {"identity with a huge label count",
       [&] { return uv.ReceiveInstrumentData(ByteBuilder().U8(1).I32(0).I32(0xFFFF).Data()); }},
      {"negative header-item count", [&] { return uv.ReceiveStatusLogHeader(ByteBuilder().I32(-1).Data()); }},
      {"header items cut short", [&] { return uv.ReceiveStatusLogHeader(ByteBuilder().I32(2).I32(8).I32(0).Data()); }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.call(), Corvane::Data::ArgumentException) << c.name;
  }
  // Nothing of it reached the device writers, which still take good data.
  EXPECT_TRUE(uv.ReceiveUvScan(good));
  ByteBuilder spectrum;
  spectrum.F64(0.5).F64(60).F64(202).F64(200).F64(2).F64(1).F64(10).F64(20);
  EXPECT_TRUE(pda.ReceivePdaScan(spectrum.Data()));
}


// A prepared mass spectrometer fed over the channel, and one low-resolution scan packed.
struct MsChannel {
  AcquiringRawFile s;
  ReceivedMsDataWriter ms{s.writer->RawFileName()};
  Bytes scan, statistics, event;
  MsChannel() {
    InstrumentData identity;
    Corvane::Data::Business::MassSpecGenericHeaders headers;
    Corvane::Data::Business::MassSpecRunHeaderInfo info;
    info.SetExpectedRunTime(10);
    info.SetMassResolution(0.5);
    Corvane::Data::Business::ScanEventsBuilder events;
    EXPECT_TRUE(ms.ReceivePrepareForRun(MsDataPacker::Pack(identity), MsDataPacker::Pack(MsDataPacker::Pack(headers)),
                                        MsDataPacker::Pack(info), MsDataPacker::Pack(events)));
    Corvane::Data::Business::MsInstrumentData data;
    auto segmented = std::make_shared<Corvane::Data::Business::SegmentedScan>();
    segmented->SetPositions(Corvane::Data::MakeSharedArray(std::vector<double>{100, 101}));
    segmented->SetIntensities(Corvane::Data::MakeSharedArray(std::vector<double>{5, 6}));
    segmented->SetFlags(Corvane::Data::MakeSharedArray(std::vector<Corvane::Data::PeakOptions>(2)));
    segmented->SetSegmentSizes(Corvane::Data::MakeSharedArray(std::vector<std::int32_t>{2}));
    segmented->SetRanges(Corvane::Data::MakeSharedArray(std::vector<Corvane::Data::Business::Range>{{99, 102}}));
    data.SetScanData(segmented);
    auto stats = std::make_shared<Corvane::Data::Business::ScanStatistics>();
    stats->SetPacketType(1);
    data.SetStatisticsData(stats);
    auto trailer = std::make_shared<Corvane::Data::Business::ScanEventBuilder>();
    data.SetEventData(trailer);
    scan = MsDataPacker::Pack(data);
    statistics = MsDataPacker::Pack(*stats);
    event = MsDataPacker::Pack(trailer.get());
  }
};

TEST(ReceivedMsDataWriterTest, MalformedScansAreArgumentErrorsThatWriteNothing) {
  MsChannel c;
  // Count, then the event block's length at offset 4.
  const auto withBlockLength = [&](std::int32_t length) {
    ByteBuilder b;
    b.Bytes(c.scan).PatchI32(4, length);
    return b.Data();
  };
  struct Case {
    const char* name;
    std::function<bool()> call;
  } const cases[] = {
      {"scan under 4 bytes", [&] { return c.ms.ReceiveInstData(Bytes(3, 0)); }},
      {"scan cut short", [&] { return c.ms.ReceiveInstData(Bytes(c.scan.begin(), c.scan.end() - 1)); }},
      {"negative block length", [&] { return c.ms.ReceiveInstData(withBlockLength(-4)); }},
      {"block past the end", [&] { return c.ms.ReceiveInstData(withBlockLength(0x7FFFFFF0)); }},
      {"negative profile count",
       [&] {
         Bytes bad = c.scan;
         bad[3] = 0x80;
         return c.ms.ReceiveInstData(bad);
       }},
      {"profile count its records cannot hold",
       [&] {
         Bytes bad = c.scan;
         bad[0] = 5;
         return c.ms.ReceiveInstData(bad);
       }},
      {"statistics cut short",
       [&] { return c.ms.ReceiveInstScanIndex(Bytes(c.statistics.begin(), c.statistics.end() - 1), c.event); }},
      {"error text cut short", [&] { return c.ms.ReceiveErrorLog(0.5f, ByteBuilder().I32(6).U16('x').Data()); }},
      {"headers cut short",
       [&] { return c.ms.ReceivePrepareForRun(Bytes(4, 0), Bytes(7, 0), Bytes(4, 0), Bytes(4, 0)); }},
  };
  for (const auto& k : cases) {
    EXPECT_THROW(k.call(), Corvane::Data::ArgumentException) << k.name;
  }
  // Nothing of it reached the device writer, which still takes a good scan, packets by type
  // (a profile index kept for the next index record) and the index with its event bytes.
  EXPECT_TRUE(c.ms.ReceiveInstData(c.scan));
  EXPECT_TRUE(c.ms.ReceiveInstData(Bytes(16, 0), 1));
  EXPECT_TRUE(c.ms.ReceiveInstScanIndex(c.statistics, c.event));
  EXPECT_TRUE(c.ms.ReceiveInstData(Bytes(16, 0), 1));
  EXPECT_TRUE(c.ms.ReceiveInstScanIndex(c.statistics, Bytes()));
  // A packet type with no encoder is the device writer's refusal, which disables it.
  EXPECT_FALSE(c.ms.ReceiveInstData(Bytes(16, 0), 4));
  EXPECT_FALSE(c.ms.ReceiveInstData(c.scan));
}

TEST(ReceivedMsDataWriterTest, PacketsByTypeWithAProfileIndexThenTheirIndexRecord) {
  // Packets of type 17, then their profile-index record as type 3, then the index record.
  MsChannel c;
  ASSERT_TRUE(c.ms.ReceiveInstData(Bytes(24, 0x11), 17));
  ASSERT_TRUE(c.ms.ReceiveInstData(ByteBuilder().I32(0).F32(99).F32(102).F64(0.01).I64(0).Data(), 3));
  Corvane::Data::Business::ScanStatistics statistics;
  statistics.SetPacketType(17);
  ASSERT_TRUE(c.ms.ReceiveInstScanIndex(MsDataPacker::Pack(statistics), c.event));
  // The type arrives whole: bits above the low 16 do not make it a type the writer knows.
  EXPECT_FALSE(c.ms.ReceiveInstData(Bytes(24, 0x11), 0x10001));
}

TEST(ReceivedMsDataWriterTest, AProfileIndexTooShortForItsRecordIsRefused) {
  // Packet type 3 is kept as the scan's profile index; three bytes cannot hold its first record.
  MsChannel c;
  EXPECT_FALSE(c.ms.ReceiveInstData(Bytes(3, 0), 3));
  EXPECT_FALSE(c.ms.ReceiveInstScanIndex(c.statistics, c.event));
}

}  // namespace
}  // namespace VelmorPexton::Testing
