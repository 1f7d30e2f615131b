// Writes a starting corpus for every fuzz target from the fixture builders, so that each
// target starts from valid structures: write-seeds FOLDER makes FOLDER/<target>/<seed>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/CallPlan.h"
#include "fuzz/WriterCalls.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/FtProfileRawFile.h"
#include "tests/support/CompoundFileBuilder.h"
#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/LegacyRawFile.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/PacketBuilder.h"
#include "tests/support/ProcessingMethodFileBuilder.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/SequenceFileFixture.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/spectra/ScanStatistics.h"
#include "writer/channel/MsDataPacker.h"

namespace {

using namespace VelmorPexton::Testing;
namespace fs = std::filesystem;

fs::path root;

void Write(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const fs::path folder = root / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Preambles() {
  for (const int revision : {66, 63, 57, 50, 40, 25}) {
    RawFilePreambleFixture f;
    f.header.fileRev = static_cast<std::uint16_t>(revision);
    f.header.description = "seed";
    f.row.revision = f.autoSampler.revision = f.info.revision = revision;
    f.row.sampleName = "S1";
    f.row.vial = "A:1";
    f.autoSampler.trayName = "Tray";
    f.info.userLabels = {"a", "b", "c", "d", "e"};
    f.info.computerName = "PC";
    f.info.controllers = {{0, 0, 2000}, {4, 0, 2100}};
    if (revision >= 57) {
      MethodRecordFixture m;
      m.descriptions = {{"Pump", "LC"}};
      m.payload = std::vector<std::uint8_t>(64, 0x5A);
      f.method = m;
      f.info.isExpMethodPresent = true;
    }
    f.trailer = std::vector<std::uint8_t>(64, 0x11);
    f.validChecksum = true;
    Write("preamble", "revision-" + std::to_string(revision), f.Build());
  }
}

GenericHeaderBuilder MixedHeader() {
  GenericHeaderBuilder b;
  b.Add(kCharString, 6, "Mode")
      .Number(kDouble, "Temp", 2)
      .Number(kFloat, "Vac", 3, true)
      .Add(kYesNo, 0, "Ready")
      .Add(kShort, 0, "S")
      .Add(kWideCharString, 5, "Name")
      .Add(kEmpty, 0, "Heading");
  return b;
}

std::vector<std::uint8_t> Record(const GenericHeaderBuilder& header, int i) {
  GenericRecordBuilder r(header);
  r.Ascii(0, "run").F64(1, 20.5 + i).F32(2, 1e-6f * static_cast<float>(i + 1)).U8(3, i & 1).I16(4, -i);
  r.Wide(5, "ab");
  return r.Bytes();
}

void Logs() {
  const auto header = MixedHeader();
  std::vector<std::pair<float, std::vector<std::uint8_t>>> records;
  for (int i = 0; i < 6; ++i) records.emplace_back(static_cast<float>(i) * 0.5f, Record(header, i));
  ByteBuilder status;
  status.I32(static_cast<std::int32_t>(records.size())).U8(66).U32(0).Append(BuildStatusLog(header, records));
  Write("status_log", "mixed", status.Take());
  // A log as instruments write them: a few hundred items, many of them headings, over many
  // records (grown from one).
  GenericHeaderBuilder wide;
  for (int i = 0; i < 1000; ++i) {
    if (i % 50 == 0) {
      wide.Number(kFloat, "Value " + std::to_string(i), 2);
    } else {
      wide.Add(kEmpty, 0, "Heading " + std::to_string(i));
    }
  }
  GenericRecordBuilder wideRecord(wide);
  ByteBuilder many;
  const auto wideLog = BuildStatusLog(wide, {{0.5f, wideRecord.Bytes()}});
  const std::uint32_t grown = 2u << 20;
  many.I32(static_cast<std::int32_t>(grown / (4 + wideRecord.Bytes().size()))).U8(66).U32(grown).Append(wideLog);
  Write("status_log", "many-items-many-records", many.Take());

  ByteBuilder errors;
  errors.I32(3).U8(66).Append(BuildErrorLog({{2.0f, "pump"}, {1.0f, "valve"}, {3.0f, ""}}));
  Write("error_log", "three", errors.Take());

  // Processing methods of the layouts that differ most, each with one calibrated component.
  for (const int revision : {66, 55, 46, 39, 24, 11, 5}) {
    ProcessingMethodFileBuilder method;
    method.revision = revision;
    method.dilutionLevels = {{1.0, 10.0, "low"}};
    method.searchList = {"main"};
    method.individualConstraints = {{u"Cl", 1, 2}};
    method.sampleReports = {"sample"};
    method.programs = {"program"};
    method.summaryReports = {"summary"};
    method.detectionEvents = {{29, 1, 1.5, 2.0, 0}};
    PmdComponentFixture component;
    component.massRanges = {{194.0, 195.0}};
    PmdLevelFixture level;
    level.name = "L1";
    level.replicates = {{1.0, 0.5, 0.5, false, "a.raw"}};
    component.calibrationLevels = {level};
    component.ionRatioTests = {{138.0, 20.0, 30.0}};
    component.ionRatios = {std::string(20, 'r')};
    component.events = {{21, 0, 0, 100.0, 0}};
    method.components = {component};
    Write("processing_method", "revision-" + std::to_string(revision), method.Build());
  }

  // Tables: tune data (records after the header) and trailer extra (records at a position),
  // small and grown past the cached-table size, read in memory and through a mapping.
  const ByteBuilder headerBytes = header.Build();
  for (const std::uint8_t flags : {0, 1, 2, 5, 7, 14}) {
    // The target caches tables below 64 KiB: grown ones pass it.
    for (const std::uint32_t grown : {0u, 80u << 10}) {
      ByteBuilder table;
      const std::int32_t count = grown == 0 ? 4 : static_cast<std::int32_t>(grown / header.RecordSize());
      table.I32(count).U32(grown).U8(flags).Append(headerBytes);
      for (int i = 0; i < 4; ++i) table.Bytes(Record(header, i));
      Write("generic_records", "flags-" + std::to_string(flags) + (grown == 0 ? "-small" : "-grown"), table.Take());
    }
  }
  // A table of one one-byte item per record, grown past the cached-table size.
  GenericHeaderBuilder flag;
  flag.Add(kYesNo, 0, "Ready");
  ByteBuilder flags;
  const std::uint32_t flagsGrown = 72u << 10;
  flags.I32(static_cast<std::int32_t>(flagsGrown - 64)).U32(flagsGrown).U8(4).Append(flag.Build()).U8(1).U8(0);
  Write("generic_records", "one-byte-records", flags.Take());
}

void Readers() {
  ByteBuilder data;
  data.U8(7).I16(-2).I32(123456).F64(1.5).StoredString("text").StoredString("").F32(2.5f);
  data.I32(2).StoredString("a").StoredString("bc");
  const std::vector<std::uint8_t> payload = data.Take();
  ByteBuilder ops;
  ops.U8(13);
  // One of each read, at the place its value was stored where it has one.
  const std::int32_t at[] = {
      0, 1, 3, 7, 0, 7, 0, 3, 0, 0, 15, 15, payload.size() > 8 ? static_cast<std::int32_t>(payload.size()) - 15 : 0};
  for (std::uint8_t code = 0; code < 13; ++code) ops.U8(code).I32(at[code]).I16(code < 4 ? 0 : 4);
  ops.Bytes(payload);
  Write("readers_agree", "each-read", ops.Take());
}

// A packet seed: the control words of spectrum_packets_fuzz, then the packet's bytes.
void Packet(const std::string& name, std::uint8_t code, std::uint8_t flags, std::int32_t count, bool old,
            std::int32_t channel, const std::vector<std::uint8_t>& bytes) {
  ByteBuilder b;
  b.U8(code).U8(flags).I32(count).U8(old ? 1 : 0).I32(channel).Bytes(bytes);
  Write("spectrum_packets", name, b.Take());
}

void Packets() {
  ByteBuilder flat;
  flat.U8(0x80).U8(0x12).U8(0x34).U8(0x56).U16(100).U16(0x8000).U8(1).U8(0xFF).U8(0xFF).U8(0xFF).U16(256).U16(0);
  const std::vector<std::uint8_t> lowRes = flat.Take();
  Packet("type-1", 1, 0, 2, false, 0, lowRes);
  Packet("type-15", 15, 0, 2, false, 0, lowRes);
  ByteBuilder high;
  high.U8(0).U8(5).U8(0).U8(0).U16(0).U32(0x40590000u).U8(0).U8(0x10).I32(0);
  high.U8(0x81).U8(1).U8(0).U8(0).U16(0).U32(0x40690000u).U8(0).U8(0).I32(0);
  Packet("type-2", 2, 1, 2, false, 0, high.Take());
  ByteBuilder accurate;
  accurate.U16(0x000A).U16(0xFFFF).U8(0x00).U8(0x90).U8(0x01).U8(0x00).U8(0x8C).U8(0x01);
  accurate.U16(0x0008).U16(0).U8(0x00).U8(0xA0).U8(0x01).Zeros(3);
  Packet("type-5", 5, 0, 3, false, 0, accurate.Take());

  for (const bool old : {false, true}) {
    const std::int32_t revision = old ? 63 : 66;
    const std::string suffix = old ? "-rev63" : "-rev66";
    ByteBuilder words;
    words.U32(5).U32(0x80000064).U32(0).U32(0x80000010).U32(0xB0000002).U32(1).U32(0x80000003);
    ByteBuilder profile = words;
    AppendProfileIndexRecords(profile, {{100, 110, 0.5, 0}, {110, 120, 0.25, 16}, {0, 0, 0, 28}}, revision);
    const std::vector<std::uint8_t> indexed = profile.Take();
    for (const std::uint8_t code : {0, 14, 16}) {
      Packet("type-" + std::to_string(code) + suffix, code, 0, 3, old, 28, indexed);
    }
    ByteBuilder pairs;
    for (const float m : {150.0f, 180.0f, 320.0f}) pairs.F32(m).F32(m / 10);
    ByteBuilder centroids = pairs;
    AppendProfileIndexRecords(centroids, {{100, 200, 0, 0}, {300, 400, 0, 0}, {0, 0, 0, 0}}, revision);
    Packet("type-17" + suffix, 17, 0, 3, old, 24, centroids.Take());
    ByteBuilder flagged = pairs;
    flagged.U8(0x49).U8(0x30).U8(2);
    AppendProfileIndexRecords(flagged, {{100, 200, 0, 0}, {300, 400, 0, 0}, {-1, 0, 0, 0}}, revision);
    Packet("type-24" + suffix, 24, 0, 3, old, 27, flagged.Take());
  }

  AdvancedPacketSpec centroid;
  centroid.Ranges = {{100, 200}, {200, 300}};
  centroid.Centroids = {{{150, 10}}, {{210, 20}, {250, 30}}};
  centroid.DefaultFeatureWord = 0x20000 | 0x01000000;
  centroid.FeatureWords = {0x03300001, 0x00080002};
  centroid.ExpansionWords = {1, 0x3F800000u, 0x40000000u, 0x40400000u};
  centroid.NoiseTriples = {100, 10, 1, 300, 30, 3};
  centroid.DebugWords = {0, 0x100, 2, 7, 8, 0x80000, 1, 0x04030201};
  const std::vector<std::uint8_t> centroidBytes = BuildAdvancedPacket(centroid);
  Packet("type-18", 18, 4, 0, false, 0, centroidBytes);
  Packet("type-20", 20, 4, 0, false, 0, centroidBytes);
  AdvancedPacketSpec profile = centroid;
  profile.Profile = {{1e4, -1.0, 100, {{10, {1, 2}}, {17, {3}}, {40, {4}}, {79, {5}}}}, {1e4, -2.0, 10, {{1, {6}}}}};
  Packet("type-21", 21, 4, 0, false, 0, BuildAdvancedPacket(profile));
  AdvancedPacketSpec offsets = profile;
  offsets.DefaultFeatureWord |= 0x10080;
  Packet("type-21-offsets", 21, 5 | 128, 0, false, 0, BuildAdvancedPacket(offsets));
  AdvancedPacketSpec linear = centroid;
  linear.Profile = {{100.0, 0.1, 10, {{2, {5, 6, 7}}}}, {0.0, 1.0, 0, {{0, {1, 2, 3}}, {1, {8, 9}}}}};
  Packet("type-19", 19, 4 | 2, 0, false, 0, BuildAdvancedPacket(linear));

  ByteBuilder channels;
  for (const double v : {1.0, 0.5, 5.0, 0.75}) channels.F64(v);
  const std::vector<std::uint8_t> channelBytes = channels.Take();
  Packet("uv-channels-pairs", 25, 1, 2, false, -1, channelBytes);
  Packet("uv-channels-uniform", 25, 8, 4, false, 1, channelBytes);
  Packet("uv-analog", 25, 2 | 8, 4, false, -1, channelBytes);
  for (const bool old : {false, true}) {
    ByteBuilder pda;
    pda.I32(-5).I32(6);
    AsrIndexRecordSpec r;
    r.WavelengthStart = 200;
    r.WavelengthEnd = 400;
    r.TimeWavelengthStart = 200.0;
    r.TimeWavelengthStep = 0.5;
    r.NumberOfPackets = 2;
    AppendAsrIndexRecord(pda, r, old ? 63 : 66);
    Packet(old ? "pda-rev63" : "pda-rev66", 26, 16, 1, old, 0, pda.Take());
  }
}

}  // namespace

void MethodCompoundFiles() {
  MethodFileFixture method;
  method.Device("LC", u"Flow 0.3 mL/min", {{"Gradient", {1, 2, 3, 4}}, {"Empty", {}}})
      .Device("MS", u"Full scan", {{"Large", std::vector<std::uint8_t>(5000, 0x42)}});
  Write("method_compound", "method", method.Build());
  method.header.fileRev = 49;
  Write("method_compound", "method-unchecked", method.Build());
  Write("method_compound", "nested",
        CompoundFileBuilder().Stream("Varq Header", std::vector<std::uint8_t>(1356, 0)).Stream("A/B/C/s", {1}).Build());
}

// Sequence files of the revisions whose layouts differ, with rows whose texts are all set.
void SequenceFiles() {
  for (const int revision : {66, 58, 42, 41, 26, 24}) {
    SequenceFileFixture f;
    f.header.fileRev = static_cast<std::uint16_t>(revision);
    f.userLabels[0] = "Dose";
    f.trayConfiguration = "96";
    f.userPrivateLabels[14] = "Last";
    for (int i = 0; i < 2; ++i) {
      SequenceRowFixture row;
      row.rowNumber = i + 1;
      row.vialName = "A1";
      row.vial = "1:A," + std::to_string(i);
      row.sampleName = "S" + std::to_string(i);
      row.userTexts[2] = "u";
      row.barcode = "B";
      row.extraUserColumns[0] = "x";
      f.rows.push_back(row);
    }
    Write("sequence_file", "revision" + std::to_string(revision), f.Build());
  }
}

// Whole files: the example acquisition (linear-trap profile and FT centroid scans), three FT
// centroid scans, three FT profile scans, three scans with every kind of log record and a
// master scan with its dependents, with the harness storing the checksum (flag 1), and two
// files of the older single-file layout;
// the example also as written (a wrong checksum, which stops at the header).
void WholeFiles() {
  const ExampleRawFile example(12);
  for (const std::uint8_t flags : {1, 0}) {
    ByteBuilder b;
    b.U8(flags).Bytes(example.Build(flags == 0 ? false : true));
    Write("whole_file", flags != 0 ? "example" : "example-wrong-checksum", b.Take());
  }
  ByteBuilder centroids;
  centroids.U8(1).Bytes(MsRawFileFixture::ThreeScans().Build());
  Write("whole_file", "ft-centroid-scans", centroids.Take());
  ByteBuilder profiles;
  profiles.U8(1).Bytes(FtProfileRawFile().Build());
  Write("whole_file", "ft-profile-scans", profiles.Take());
  ByteBuilder logs;
  logs.U8(1).Bytes(MsRawFileFixture::WithLogs().Build());
  Write("whole_file", "every-log-kind", logs.Take());
  ByteBuilder dependents;
  dependents.U8(1).Bytes(MsRawFileFixture::DataDependentScans({500.5, 600.25}, 700.75).Build());
  Write("whole_file", "data-dependent-scans", dependents.Take());
  // Older single-file files (no checksum is verified for them), with and without an instrument
  // file.
  for (const bool withInstrumentFile : {true, false}) {
    ByteBuilder legacy;
    legacy.U8(0).Bytes(ExampleLegacyFile(withInstrumentFile).Build());
    Write("whole_file", withInstrumentFile ? "legacy-with-instrument-file" : "legacy-bare", legacy.Take());
  }

  // The C functions take a plan of calls, then the file; the harness always stores the
  // checksum. Together the plans call every function of the table on every device type.
  const auto plans = VelmorPexton::Fuzzing::SeedPlans(VelmorPexton::Fuzzing::PlannedFunctionNames().size());
  const std::pair<const char*, std::vector<std::uint8_t>> files[] = {{"example", ExampleRawFile(8).Build()},
                                                                    {"ft-profile-scans", FtProfileRawFile().Build()}};
  for (const auto& [name, file] : files) {
    for (std::size_t i = 0; i < plans.size(); ++i) {
      std::vector<std::uint8_t> seed(plans[i].begin(), plans[i].end());
      seed.insert(seed.end(), file.begin(), file.end());
      Write("c_functions", std::string(name) + "-plan" + std::to_string(i), seed);
    }
  }
}

void FilterTexts() {
  const char* texts[] = {
      "FTMS + p ESI Full ms [100.00-1500.00]",
      "ITMS + c NSI d Full ms2 445@cid35 [110-905]",
      "ms3 500.00@cid35@hcd25 600.00@etd",
      "FTMS {1,2} - c APCI SIM ms [300.0-310.0@-40.00, 400.0-410.0]",
      "cv SIM [300.0-310.0@-40.00, 400.0-410.0@-50]",
      "sid=10.00-20.00 cv=-5 det=5.5 mpd@3.5 !ecd",
      "e g !h q !s x y A !B F Q Y t E a b f r v w u",
      "hcd msn 3d",
      "msx ms2 400.00@hcd30 500.00@hcd30",
      "TQMS + FAB SRM ms2 500.00@cid20 [100.00-110.00, 120.00-130.00]",
      "pr 400.00@cid",
      "AMI BSCAN lock ffr1 !sps sa !msa Q1MS",
  };
  int i = 0;
  for (const char* t : texts) {
    const std::string s(t);
    Write("filter_parser", "text" + std::to_string(i++), std::vector<std::uint8_t>(s.begin(), s.end()));
  }
}

// The channel's byte forms as the packer writes them, behind the byte that picks their reader.
void ChannelForms() {
  using namespace VelmorPexton::Corvane;
  using Mirevo::Writers::MsDataPacker;
  const auto seed = [](int which, const std::string& name, std::vector<std::uint8_t> bytes) {
    bytes.insert(bytes.begin(), static_cast<std::uint8_t>(which));
    Write("channel_unpack", name, bytes);
  };
  Data::Business::InstrumentData identity;
  identity.SetChannelLabels({"A", "\xC2\xB5V"});
  identity.SetName("Detector");
  identity.SetUnits(Data::Business::DataUnits::MilliVolts);
  seed(0, "identity", MsDataPacker::Pack(identity));
  Data::Business::MassSpecGenericHeaders headers;
  headers.SetTrailerExtraHeader(
      {std::make_shared<Data::Business::HeaderItem>("Charge:", Data::GenericDataTypes::LONG, 0),
       std::make_shared<Data::Business::HeaderItem>("Ion time", Data::GenericDataTypes::DOUBLE, 3, true)});
  const auto packed = MsDataPacker::Pack(headers);
  seed(1, "header-items", packed.TrailerExtraHeader());
  seed(2, "header-triple", MsDataPacker::Pack(packed));
  Data::Business::MassSpecRunHeaderInfo info;
  info.SetComment1("first");
  seed(3, "run-header", MsDataPacker::Pack(info));
  Data::Business::ScanStatistics stats;
  stats.SetScanNumber(1);
  const auto statistics = MsDataPacker::Pack(stats);
  seed(4, "statistics", statistics);
  Mirevo::Writers::PackedMsInstrumentData scan;
  scan.SetPackedScanStats(statistics);
  scan.SetProfilePaketCount(1);
  scan.SetProfileArray(std::vector<std::uint8_t>(28, 1));
  seed(5, "scan", scan.ToByteArray());
  seed(6, "texts", MsDataPacker::GetBytesWithLength("error text"));
}

// Writer call sequences: a whole acquisition with every packet type, packets handed over
// before their index records, saves and refreshes between the writes, and calls that are
// refused with a reason.
void WriterCallSeeds() {
  namespace W = VelmorPexton::Fuzzing::WriterCalls;
  using W::Builder;
  auto scan = [](std::uint8_t type, std::uint8_t points, std::uint8_t segments, std::uint8_t labels = 0) {
    W::ScanShape s;
    s.type = type;
    s.points = points;
    s.segments = segments;
    s.baseMass = static_cast<std::uint16_t>(2000 + 300 * type);
    s.step = static_cast<std::uint8_t>(1 + 3 * type);
    s.labels = labels;
    // No special value (8 is none), one bit away from the special masses of the types whose
    // points sit in their segments' ranges.
    if (type == 3 || type == 4) s.special = 8;
    return s;
  };
  auto uvScan = [](Builder& b, std::uint8_t channels, bool uniform) {
    b.Call(W::UvScan).Byte(channels).Byte(uniform ? 1 : 0).Byte(3).Byte(19);
    const int values = (1 + channels % 3) * (uniform ? 1 : 2);
    for (int i = 0; i < values; ++i) b.Byte(static_cast<std::uint8_t>(40 + 9 * i)).Byte(4);
  };
  auto attachMs = [](Builder& b) { b.Call(W::CreateMs).Call(W::Refresh).Call(W::PrepareMs); };
  auto attachUv = [](Builder& b) { b.Call(W::CreateUv).Call(W::Refresh).Call(W::PrepareUv).Byte(0); };

  Builder acquisition;
  acquisition.Call(W::PartialSave);
  attachMs(acquisition);
  attachUv(acquisition);
  for (std::uint8_t type = 0; type < W::kScanTypeCount; ++type) {
    acquisition.Scan(W::MsScan, scan(type, 6, 1, static_cast<std::uint8_t>(type & 1)));
    acquisition.Call(W::TrailerExtra).Byte(2).Byte(0).Byte(0);
    acquisition.Call(W::StatusLog).Byte(0).Byte(type).Byte(0).Byte(50).Byte(0);
    uvScan(acquisition, type, type % 2 == 0);
  }
  acquisition.Call(W::StatusLog).Byte(1).Byte(9).Byte(0).Byte(7).Byte(0);
  acquisition.Call(W::ErrorLog).Byte(0).Call(W::ErrorLog).Byte(1).Call(W::TuneData).Byte(0x5E).Byte(1).Byte(0);
  acquisition.Call(W::DisposeMs).Call(W::DisposeUv).Call(W::FullSave);
  Write("writer_calls", "acquisition", acquisition.Bytes());

  // Segmented scans of the types that keep segments, with labels.
  Builder segments;
  segments.Call(W::PartialSave);
  attachMs(segments);
  for (const std::uint8_t type : {3, 4, 5, 6, 7, 8}) segments.Scan(W::MsScan, scan(type, 12, 2, 1));
  segments.Call(W::DisposeMs).Call(W::FullSave);
  Write("writer_calls", "segmented-scans", segments.Bytes());

  // Packets handed over alone, each followed by its index record.
  Builder split;
  split.Call(W::PartialSave);
  attachMs(split);
  for (const std::uint8_t type : {0, 3, 1, 4, 5, 6, 8}) {
    split.Scan(W::MsPackets, scan(type, 5, 2)).Scan(W::MsScanIndex, scan(type, 0, 0)).Byte(type & 1);
  }
  split.Call(W::DisposeMs).Call(W::FullSave);
  Write("writer_calls", "packets-then-index", split.Bytes());

  // The UV detector first, saves and refreshes between the writes, a save refused while the
  // mass spectrometer still acquires, and a second full save.
  Builder between;
  between.Call(W::PartialSave);
  attachUv(between);
  uvScan(between, 1, true);
  between.Call(W::PartialSave);
  attachMs(between);
  between.Scan(W::MsScan, scan(0, 4, 0)).Call(W::Refresh).Call(W::PartialSave);
  uvScan(between, 2, false);
  between.Scan(W::MsScan, scan(7, 8, 1)).Call(W::DisposeUv).Call(W::FullSave);
  between.Scan(W::MsScan, scan(2, 3, 0)).Call(W::DisposeMs).Call(W::FullSave).Call(W::FullSave);
  Write("writer_calls", "saves-between-writes", between.Bytes());

  // Refused calls: a packet type no encoder writes, a second preparation, a UV scan with one
  // value too many; the save then goes on with what was written.
  Builder refused;
  refused.Call(W::PartialSave);
  attachMs(refused);
  attachUv(refused);
  refused.Scan(W::MsScan, scan(1, 3, 0)).Scan(W::MsScan, scan(9, 3, 0)).Call(W::PrepareMs);
  refused.Call(W::UvScan).Byte(0).Byte(0x0E).Byte(0).Byte(0).Byte(1).Byte(2).Byte(3).Byte(4).Byte(5).Byte(6);
  refused.Call(W::DisposeMs).Call(W::DisposeUv).Call(W::FullSave).Call(W::DisposeFile).Call(W::FullSave);
  Write("writer_calls", "refused-calls", refused.Bytes());

  // What the target found before the writers refused these orders, minimised: a device
  // never prepared (alone, and beside a written one), a scan index before any data, a device
  // that joins a file already saved in full, and a mass a packet type cannot hold.
  const std::pair<const char*, const char*> found[] = {
      {"found-ms-never-prepared", "0d00f81d32"},
      {"found-uv-never-prepared",
       "0d000205000c00000000000000000000000000000000000000000000000000000000000000000164008900000000f81d428c"},
      {"found-index-before-data", "0d0002070500000000000000000000f81d7a"},
      {"found-device-after-full-save", "0e000d020562ff63653462653234626532"},
      {"found-non-finite-mass",
       "0d00020300050006000000000000000000000000000000000000000032050304000000003100000000000000000000001000090000"
       "000b0e"},
  };
  for (const auto& [name, hex] : found) {
    std::vector<std::uint8_t> bytes;
    for (const char* h = hex; h[0] != '\0' && h[1] != '\0'; h += 2) {
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(h, 2), nullptr, 16)));
    }
    Write("writer_calls", name, bytes);
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  root = argv[1];
  Preambles();
  MethodCompoundFiles();
  SequenceFiles();
  FilterTexts();
  WholeFiles();
  Logs();
  Readers();
  Packets();
  ChannelForms();
  WriterCallSeeds();
  return 0;
}
