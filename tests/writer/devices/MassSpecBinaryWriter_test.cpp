// The byte-array forms of the mass-spectrometer writer, fed what the channel's packer makes:
// the packed preparation, packed scans with their profile index and trailer event, and
// packets with their type. Counts and records from outside are checked before anything is
// written.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Exceptions.h"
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
#include "scans/index/ScanIndexStruct.h"
#include "tests/support/ByteBuilder.h"
#include "tests/writer/AcquiringRawFile.h"
#include "writer/channel/MsDataPacker.h"
#include "writer/channel/PackedMsInstrumentData.h"
#include "writer/devices/MassSpecDeviceWriter.h"

namespace VelmorPexton::Testing {
namespace {

namespace fs = std::filesystem;
using namespace Corvane::Data::Business;
using Corvane::Data::GenericDataTypes;
using Corvane::Data::MakeSharedArray;
using Corvane::Mirevo::FileIoStructs::ScanIndex::ScanIndexStruct;
using Corvane::Mirevo::Writers::MassSpecDeviceWriter;
using Corvane::Mirevo::Writers::MsDataPacker;
using Corvane::Mirevo::Writers::PackedMsInstrumentData;
using Bytes = std::vector<std::uint8_t>;

// A mass-spectrometer device attached to the file.
struct Session : AcquiringRawFile {
  std::unique_ptr<MassSpecDeviceWriter> ms =
      std::make_unique<MassSpecDeviceWriter>(-1, writer->RawFileName(), true, 66, 1, 1);
  ~Session() { ms->Dispose(); }
  std::uintmax_t RawLength() const { return fs::file_size(writer->RawFileName()); }
};

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PackedHeaders : Corvane::Data::Interfaces::IPackedMassSpecHeaders {
  Bytes trailer, status, tune;
  const Bytes& TrailerExtraHeader() const override { return trailer; }
  void SetTrailerExtraHeader(Bytes value) override { trailer = std::move(value); }
  const Bytes& StatusLogHeader() const override { return status; }
  void SetStatusLogHeader(Bytes value) override { status = std::move(value); }
  const Bytes& TuneHeader() const override { return tune; }
  void SetTuneHeader(Bytes value) override { tune = std::move(value); }
};

// The four arrays of a packed preparation.
struct PackedPreparation {
  Bytes identity, runInfo, events;
  PackedHeaders headers;
  PackedPreparation() {
    InstrumentData instrument;
    instrument.SetName("Trap");
    identity = MsDataPacker::Pack(instrument);
    MassSpecGenericHeaders generic;
    generic.SetTrailerExtraHeader({std::make_shared<HeaderItem>("Charge:", GenericDataTypes::LONG, 0)});
    const auto packed = MsDataPacker::Pack(generic);
    headers.SetTrailerExtraHeader(packed.TrailerExtraHeader());
    headers.SetStatusLogHeader(packed.StatusLogHeader());
    headers.SetTuneHeader(packed.TuneHeader());
    MassSpecRunHeaderInfo info;
    info.SetExpectedRunTime(10);
    info.SetMassResolution(0.5);
    runInfo = MsDataPacker::Pack(info);
    ScanEventsBuilder methodEvents;
    methodEvents.AddSegment({std::make_shared<ScanEventBuilder>()});
    events = MsDataPacker::Pack(methodEvents);
  }
  bool To(MassSpecDeviceWriter& ms) const { return ms.PrepareForRun(identity, &headers, runInfo, events); }
};

// A packed scan as the device writer takes it, with knobs for what came from outside.
struct BinaryScan : Corvane::Data::Interfaces::IBinaryMsInstrumentData {
  Bytes event, packets, profile;
  std::int32_t count = 0;
  std::shared_ptr<ScanStatistics> statistics;
  const Bytes& PackedScanEvent() const override { return event; }
  std::shared_ptr<ScanStatistics> StatisticsData() const override { return statistics; }
  const Bytes& ScanData() const override { return packets; }
  std::int32_t ProfileIndexCount() const override { return count; }
  const Bytes& ProfileData() const override { return profile; }
};

// A low-resolution profile of type 17 (which has profile-index records) packed as the
// sending writer packs it, and read back as a receiver reads it.
BinaryScan PackedProfile(double time) {
  std::vector<double> masses{100, 100.5, 101}, intensities{5, 7, 3};
  auto scan = std::make_shared<SegmentedScan>();
  scan->SetPositions(MakeSharedArray(masses));
  scan->SetIntensities(MakeSharedArray(intensities));
  scan->SetFlags(MakeSharedArray(std::vector<Corvane::Data::PeakOptions>(masses.size())));
  scan->SetSegmentSizes(MakeSharedArray(std::vector<std::int32_t>{3}));
  scan->SetRanges(MakeSharedArray(std::vector<Range>{Range(99, 102)}));
  MsInstrumentData data;
  data.SetScanData(scan);
  auto statistics = std::make_shared<ScanStatistics>();
  statistics->SetPacketType(17);
  statistics->SetStartTime(time);
  data.SetStatisticsData(statistics);
  data.SetEventData(std::make_shared<ScanEventBuilder>());
  const PackedMsInstrumentData packed(MsDataPacker::Pack(data));
  BinaryScan out;
  out.event = packed.PackedScanEvent();
  out.packets = packed.ScanData();
  out.profile = packed.ProfileArray();
  out.count = packed.ProfilePaketCount();
  out.statistics = MsDataPacker::UnpackScanStatistics(packed.PackedScanStats());
  return out;
}

TEST(MassSpecBinaryWriterTest, PackedScansWriteTheirPacketsIndexAndTrailerEvent) {
  Session s;
  ASSERT_TRUE(PackedPreparation().To(*s.ms)) << s.ms->ErrorMessage();
  EXPECT_TRUE(s.ms->IsPreparedForRun());
  const BinaryScan scan = PackedProfile(0.5);
  ASSERT_GT(scan.count, 0);
  ASSERT_TRUE(s.ms->WriteInstData(&scan)) << s.ms->ErrorMessage();
  // Packets of a given type without an index record, then the index with the event as bytes.
  ASSERT_TRUE(s.ms->WriteInstData(Bytes(120, 1), Corvane::Data::SpectrumPacketType::LowResolutionSpectrum))
      << s.ms->ErrorMessage();
  ScanStatistics second;
  second.SetPacketType(1);
  second.SetStartTime(0.75);
  ASSERT_TRUE(s.ms->WriteInstScanIndex(second, std::span<const std::uint8_t>(scan.event))) << s.ms->ErrorMessage();
  ASSERT_TRUE(s.ms->WriteTrailerExtraData(Bytes{2, 0, 0, 0})) << s.ms->ErrorMessage();

  const auto& header = s.ms->RunHeaderRecord();
  EXPECT_EQ(header.LastSpectrum, 2);
  EXPECT_EQ(header.NumTrailerScanEvents, 2);
  EXPECT_EQ(header.NumTrailerExtra, 1);
  const Bytes index = ReadAll(header.SpectrumFile);
  ASSERT_EQ(index.size(), 2 * ScanIndexStruct::kSize);
  const auto first = ScanIndexStruct::Decode(index.data());
  const auto next = ScanIndexStruct::Decode(index.data() + ScanIndexStruct::kSize);
  // The profile's index record addresses its profile-index records behind its packets.
  EXPECT_EQ(first.NumberPackets, scan.count);
  EXPECT_EQ(first.DataSize, scan.count * 28);
  EXPECT_EQ(first.DataOffset, static_cast<std::int64_t>(scan.packets.size()));
  EXPECT_EQ(first.TrailerOffset, 0);
  EXPECT_EQ(next.NumberPackets, 15);
  EXPECT_EQ(next.DataSize, 120);
  EXPECT_EQ(next.TrailerOffset, 1);
  EXPECT_EQ(next.ScanNumber, 2);
  const Bytes events = ReadAll(header.TrailerScanEventsFile);
  EXPECT_EQ(events.size(), 4 + 2 * scan.event.size());
  EXPECT_EQ(s.RawLength(),
            static_cast<std::uintmax_t>(s.ms->DataInitialOffset()) + scan.packets.size() + scan.count * 28u + 120u);
}

TEST(MassSpecBinaryWriterTest, ProfileCountsThatDisagreeWithTheirRecordsWriteNothing) {
  struct Case {
    const char* name;
    std::int32_t countChange;
    std::ptrdiff_t bytesChange;
  } const cases[] = {
      {"negative count", -1000, 0},
      {"one record too many", 1, 0},
      {"a record cut short", 0, -1},
  };
  for (const auto& c : cases) {
    Session s;
    ASSERT_TRUE(PackedPreparation().To(*s.ms)) << s.ms->ErrorMessage();
    BinaryScan scan = PackedProfile(0.5);
    scan.count += c.countChange;
    scan.profile.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(scan.profile.size()) + c.bytesChange));
    const auto before = s.RawLength();
    EXPECT_FALSE(s.ms->WriteInstData(&scan)) << c.name;
    EXPECT_NE(s.ms->ErrorMessage().find("profile-index records do not match"), std::string::npos)
        << c.name << ": " << s.ms->ErrorMessage();
    EXPECT_EQ(s.RawLength(), before) << c.name;
    EXPECT_EQ(s.ms->RunHeaderRecord().LastSpectrum, 0) << c.name;
  }
}

TEST(MassSpecBinaryWriterTest, PacketsByTypeKeepAProfileIndexForTheirIndexRecord) {
  Session s;
  ASSERT_TRUE(PackedPreparation().To(*s.ms)) << s.ms->ErrorMessage();
  const auto origin = s.RawLength();
  const Bytes packets(24, 0x11);
  ASSERT_TRUE(s.ms->WriteInstData(packets, Corvane::Data::SpectrumPacketType::LowResolutionSpectrumType3))
      << s.ms->ErrorMessage();
  ByteBuilder record;
  record.I32(0).F32(99).F32(102).F64(0.01).I64(-1);
  ASSERT_TRUE(s.ms->WriteInstData(record.Data(), Corvane::Data::SpectrumPacketType::ProfileIndex))
      << s.ms->ErrorMessage();
  // Kept, not yet written: the index record writes it behind the packets.
  EXPECT_EQ(s.RawLength(), origin + packets.size());
  ScanStatistics statistics;
  statistics.SetPacketType(17);
  ASSERT_TRUE(s.ms->WriteInstScanIndex(statistics, std::span<const std::uint8_t>())) << s.ms->ErrorMessage();

  const Bytes raw = ReadAll(s.writer->RawFileName());
  ASSERT_EQ(raw.size(), origin + packets.size() + 28);
  // The record's data position now addresses the packets, counted from the device's data.
  std::int64_t position = -2;
  std::memcpy(&position, raw.data() + origin + packets.size() + 20, sizeof position);
  EXPECT_EQ(position, 0);
  const Bytes index = ReadAll(s.ms->RunHeaderRecord().SpectrumFile);
  ASSERT_EQ(index.size(), ScanIndexStruct::kSize);
  const auto first = ScanIndexStruct::Decode(index.data());
  EXPECT_EQ(first.NumberPackets, 1);
  EXPECT_EQ(first.DataSize, 28);
  EXPECT_EQ(first.DataOffset, static_cast<std::int64_t>(packets.size()));
  EXPECT_EQ(first.TrailerOffset, -1);
  // A type is taken whole: bits above the low 16 do not make it a type the writer knows.
  EXPECT_FALSE(s.ms->WriteInstData(packets, static_cast<Corvane::Data::SpectrumPacketType>(0x10001)));
  EXPECT_EQ(s.RawLength(), raw.size());
}

TEST(MassSpecBinaryWriterTest, BytesBehindTheCountedProfileRecordsAreNotWritten) {
  Session s;
  ASSERT_TRUE(PackedPreparation().To(*s.ms)) << s.ms->ErrorMessage();
  BinaryScan scan = PackedProfile(0.5);
  const std::size_t counted = scan.profile.size();
  scan.profile.resize(counted + 28, 0xEE);
  const auto before = s.RawLength();
  ASSERT_TRUE(s.ms->WriteInstData(&scan)) << s.ms->ErrorMessage();
  EXPECT_EQ(s.RawLength(), before + scan.packets.size() + counted);
  const Bytes index = ReadAll(s.ms->RunHeaderRecord().SpectrumFile);
  ASSERT_EQ(index.size(), ScanIndexStruct::kSize);
  EXPECT_EQ(ScanIndexStruct::Decode(index.data()).NumberPackets, scan.count);
}

TEST(MassSpecBinaryWriterTest, PackedMethodScanEventsAreLaidOverTheStreamUncut) {
  // The stream starts as a 32-bit zero: bytes shorter than that leave its tail, longer ones
  // replace it, and either way the bytes stand as they came.
  const struct {
    const char* name;
    Bytes events;
    Bytes stored;
  } cases[] = {
      {"shorter than the initial count", {7, 1}, {7, 1, 0, 0}},
      {"as packed", PackedPreparation().events, PackedPreparation().events},
  };
  for (const auto& c : cases) {
    Session s;
    PackedPreparation p;
    p.events = c.events;
    ASSERT_TRUE(p.To(*s.ms)) << c.name << ": " << s.ms->ErrorMessage();
    EXPECT_EQ(ReadAll(s.ms->RunHeaderRecord().ScanEventsFile), c.stored) << c.name;
  }
}

TEST(MassSpecBinaryWriterTest, PackedPreparationThatDoesNotUnpackDisablesTheWriter) {
  {
    Session s;
    PackedPreparation p;
    p.identity.resize(p.identity.size() - 2);
    EXPECT_FALSE(p.To(*s.ms));
    EXPECT_TRUE(s.ms->HasError());
    EXPECT_FALSE(s.ms->IsPreparedForRun());
    // The error sticks: good bytes later are refused too.
    EXPECT_FALSE(PackedPreparation().To(*s.ms));
  }
  {
    Session s;
    PackedPreparation p;
    p.runInfo = Bytes(12, 0);  // shorter than its fixed fields
    EXPECT_FALSE(p.To(*s.ms));
    EXPECT_TRUE(s.ms->HasError());
  }
  {
    Session s;
    PackedPreparation p;
    Bytes header = p.headers.TrailerExtraHeader();
    header[0] = 0xFF, header[1] = 0xFF, header[2] = 0xFF, header[3] = 0x7F;  // a count no array holds
    p.headers.SetTrailerExtraHeader(header);
    EXPECT_FALSE(p.To(*s.ms));
    EXPECT_TRUE(s.ms->HasError());
  }
  {
    Session s;
    const PackedPreparation p;
    EXPECT_THROW(s.ms->PrepareForRun(Bytes(), &p.headers, p.runInfo, p.events), Corvane::Data::ArgumentNullException);
    EXPECT_THROW(s.ms->PrepareForRun(p.identity, nullptr, p.runInfo, p.events), Corvane::Data::ArgumentNullException);
    EXPECT_THROW(s.ms->PrepareForRun(p.identity, &p.headers, p.runInfo, Bytes()), Corvane::Data::ArgumentNullException);
    EXPECT_THROW(s.ms->WriteInstData(static_cast<const Corvane::Data::Interfaces::IBinaryMsInstrumentData*>(nullptr)),
                 Corvane::Data::ArgumentNullException);
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
