#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "devices/loading/FileHeaderLoader.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/uv/UvDevice.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/PacketBuilder.h"
#include "tests/support/ScanIndexBuilder.h"
#include "tests/support/StoredScanEventBuilder.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Business::Device;
using Facade::Constants::VirtualDeviceTypes;
using Readers::RawFileAccess;
using Readers::RawFileLoaderHelper;

// The MS device's records after its common part, laid out for a payload starting at the
// absolute position `start`: one segment of one event, a trailer-extra header, one tune-data
// record, the scan index of three FT-centroid scans (0.1, 0.2, 0.3 minutes), then the
// trailer-extra records (one Long per scan) and the packets, whose positions go into `header`.
std::vector<std::uint8_t> MsPayload(std::int64_t start, RunHeaderFixture& header,
                                    std::uint32_t packetType = 20) {
  constexpr int kScans = 3;
  ByteBuilder b;
  b.I32(1).I32(1).Bytes(StoredScanEventBuilder(66).Calibrator(1.5).Build().Take());
  GenericHeaderBuilder trailer;
  trailer.Add(kLong, 0, "Scan:");
  b.Bytes(trailer.Build().Take());
  GenericHeaderBuilder tune;
  tune.Add(kLong, 0, "Spray voltage:");
  b.Bytes(tune.Build().Take()).Bytes(GenericRecordBuilder(tune).I32(0, 3500).Bytes());
  std::vector<std::vector<std::uint8_t>> packets;
  for (int i = 0; i < kScans; ++i) {
    AdvancedPacketSpec advanced;
    advanced.Ranges = {{100, 300}};
    advanced.DefaultFeatureWord = 0x01000000;  // charge 1 on every label
    advanced.Centroids = {{{150.0 + i, 1000.0f}, {250.0 + i, 500.0f * static_cast<float>(i + 1)}}};
    packets.push_back(BuildAdvancedPacket(advanced));
  }
  std::int64_t packetOffset = 0;
  for (int i = 0; i < kScans; ++i) {
    MsIndexRecord r;
    r.ScanNumber = i + 1;
    r.ScanTypeIndex = 0;
    r.TrailerOffset = i;
    r.PacketType = packetType;
    r.StartTime = 0.1 * (i + 1);
    r.DataSize = static_cast<std::int32_t>(packets[static_cast<std::size_t>(i)].size());
    r.DataOffset = packetOffset;
    packetOffset += r.DataSize;
    AppendMsIndexRecord(b, r, 66);
  }
  header.trailerExtraPos = start + static_cast<std::int64_t>(b.Size());
  for (int i = 0; i < kScans; ++i) b.Bytes(GenericRecordBuilder(trailer).I32(0, 100 + i).Bytes());
  header.packetPos = start + static_cast<std::int64_t>(b.Size());
  for (const auto& p : packets) b.Bytes(p);
  header.statusLogPos = start + static_cast<std::int64_t>(b.Size());
  header.firstSpectrum = 1;
  header.lastSpectrum = kScans;
  header.numTrailerExtra = kScans;
  header.numTuneData = 1;
  return b.Take();
}

DeviceFixture MsDevice() {
  DeviceFixture d;
  d.type = 0;
  d.runHeader.revision = 24;
  d.identity.name = "Mass spectrometer";
  d.payload = MsPayload(0, d.runHeader);
  return d;
}

// Lays the MS device's payload out at its place in the built file.
void PlaceMsPayload(RawFileFixture& f, std::uint32_t packetType = 20) {
  RawFileFixture::Layout layout;
  f.Build(&layout);
  auto& ms = f.devices[0];
  const std::size_t common = ms.Build(f.preamble.header.fileRev).size() - ms.payload.size();
  ms.payload = MsPayload(static_cast<std::int64_t>(layout.devices[0] + common), ms.runHeader, packetType);
}

// A UV device with two scans at 0.5 and 1.5 minutes; its index follows the common part.
DeviceFixture UvDeviceFixture() {
  DeviceFixture d;
  d.type = 4;
  d.identity.name = "UV detector";
  d.identity.channelLabels = {"254 nm"};
  d.runHeader.firstSpectrum = 1;
  d.runHeader.lastSpectrum = 2;
  ByteBuilder index;
  for (int i = 0; i < 2; ++i) {
    UvIndexRecord r;
    r.ScanNumber = i + 1;
    r.StartTime = 0.5 + i;
    AppendUvIndexRecord(index, r, 66);
  }
  d.payload = index.Take();
  return d;
}

// Points each device's scan-index position at its payload.
void PlaceIndices(RawFileFixture& f) {
  RawFileFixture::Layout layout;
  f.Build(&layout);
  for (std::size_t i = 0; i < f.devices.size(); ++i) {
    const std::size_t end = i + 1 < f.devices.size() ? layout.devices[i + 1] : layout.preamble.end;
    f.devices[i].runHeader.spectPos = static_cast<std::int64_t>(end - f.devices[i].payload.size());
  }
}

// A finished file with an MS device and a UV device and a valid checksum.
RawFileFixture FinishedFile() {
  RawFileFixture f;
  f.preamble.header.fileRev = 66;
  f.preamble.validChecksum = true;
  f.devices = {MsDevice(), UvDeviceFixture()};
  PlaceMsPayload(f);
  PlaceIndices(f);
  return f;
}

TEST(RawFileOpenTest, FinishedFileWithMsAndUvDevices) {
  RawFileFixture::Layout layout;
  const TempFile file(FinishedFile().Build(&layout));
  auto reader = RawFileAccess::Create(file.Path());
  ASSERT_TRUE(reader->IsOpen());
  EXPECT_FALSE(reader->FileError()->HasError()) << reader->FileError()->ErrorMessage();
  EXPECT_EQ(reader->FileError()->ErrorCode(), 0);
  const auto devices = reader->Loader()->Devices();
  ASSERT_EQ(devices.size(), 2u);
  const auto ms = devices[0]->PartialDevice();
  ASSERT_TRUE(ms);
  EXPECT_EQ(ms->DeviceType(), VirtualDeviceTypes::MsDevice);
  EXPECT_NE(std::dynamic_pointer_cast<DataModel::MassSpecDevice>(ms), nullptr);
  // The MS device reads its common part when it is built.
  EXPECT_EQ(ms->GetRunHeader()->NumSpectra(), 3);
  EXPECT_EQ(ms->GetInstrumentId()->Name(), "Mass spectrometer");
  // The UV device reads nothing until it is used.
  const auto uv = devices[1]->PartialDevice();
  EXPECT_NE(std::dynamic_pointer_cast<DataModel::UvDevice>(uv), nullptr);
  EXPECT_EQ(uv->GetRunHeader(), nullptr);
  EXPECT_EQ(reader->Loader()->Header().Revision(), 66);
  EXPECT_EQ(reader->DeviceType(), Device::Other);
  EXPECT_EQ(reader->InstrumentIndex(), -1);
}

TEST(RawFileOpenTest, FilesThatDoNotLoadAreRecorded) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool isOpen;
    std::int32_t code;
    const char* text;
  };
  RawFileFixture wrongSum = FinishedFile();
  wrongSum.preamble.validChecksum = false;
  wrongSum.preamble.header.checkSum = 12345;
  RawFileFixture newer = FinishedFile();
  newer.preamble.header.fileRev = 67;
  RawFileFixture badSignature = FinishedFile();
  badSignature.preamble.header.signature = "Holvardx";
  RawFileFixture revision25 = FinishedFile();
  revision25.preamble.header.fileRev = 25;
  RawFileFixture legacy = FinishedFile();
  legacy.preamble.header.fileRev = 24;
  RawFileFixture newerMs = FinishedFile();
  newerMs.devices[0].runHeader.revision = 25;
  const Case cases[] = {
      {"wrong checksum", wrongSum.Build(), true, -1, "CRC failed [file revision #: 66]"},
      {"revision 67", newer.Build(), true, 5, "The file the version 67 is newer than this application can decode."},
      {"bad signature", badSignature.Build(), true, -1, "The file is not a recognized format!"},
      {"revision 25", revision25.Build(), true, -1, "the version is 25."},
      {"legacy layout", legacy.Build(), true, -1, "older single-file layout"},
      {"newer MS device", newerMs.Build(), true, 5, DataModel::MassSpecDevice::NewerFormatMessage},
      {"shorter than a header", std::vector<std::uint8_t>(100, 0), true, -1,
       "Encountered problems while trying to read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFile file(c.bytes);
    auto reader = RawFileAccess::Create(file.Path());
    EXPECT_EQ(reader->IsOpen(), c.isOpen);
    EXPECT_TRUE(reader->FileError()->HasError());
    EXPECT_EQ(reader->FileError()->ErrorCode(), c.code);
    EXPECT_NE(reader->FileError()->ErrorMessage().find(c.text), std::string::npos)
        << reader->FileError()->ErrorMessage();
    EXPECT_TRUE(reader->Loader()->Devices().empty());
  }
  // The newer-revision line is the whole text, followed by the stream's (empty) error text.
  const TempFile file(newer.Build());
  EXPECT_EQ(RawFileAccess::Create(file.Path())->FileError()->ErrorMessage(),
            "The file the version 67 is newer than this application can decode. An upgarded application may be "
            "needed\n");
}

TEST(RawFileOpenTest, MissingPathIsNotOpen) {
  const std::string path = TempFile::MissingPath();
  auto reader = RawFileAccess::Create(path);
  EXPECT_FALSE(reader->IsOpen());
  EXPECT_TRUE(reader->FileError()->HasError());
  const std::string message = reader->FileError()->ErrorMessage();
  EXPECT_EQ(message.substr(message.size() - path.size() - 1), " " + path);
  EXPECT_TRUE(reader->Loader()->Devices().empty());
  EXPECT_THROW(RawFileAccess::Create("  "), Corvane::Data::ArgumentException);
  EXPECT_THROW(RawFileAccess::Create(path, true, nullptr), Corvane::Data::ArgumentNullException);
}

TEST(RawFileOpenTest, FileNameRule) {
  const std::pair<const char*, const char*> cases[] = {{"run1", "run1.raw"},
                                                       {"RUN1.RAW", "RUN1.RAW"},
                                                       {"run1.Raw", "run1.Raw"},
                                                       {"run1.raw.bak", "run1.raw.bak"},
                                                       {"/data/x.rawfile/run", "/data/x.rawfile/run"}};
  for (const auto& [given, used] : cases) EXPECT_EQ(RawFileAccess::ApplyFileNameRule(given), used);
}

TEST(RawFileOpenTest, LastReaderOfALoaderClosesIt) {
  const TempFile file(FinishedFile().Build());
  auto first = RawFileAccess::Create(file.Path());
  auto loader = first->Loader();
  auto second = RawFileAccess::Create(loader);
  first->Dispose();
  first->Dispose();  // a reader gives back its use once
  EXPECT_EQ(loader->Devices().size(), 2u);
  second->Dispose();
  EXPECT_TRUE(loader->Devices().empty());
}

TEST(RawFileOpenTest, HeaderOnlyRead) {
  const TempFile file(FinishedFile().Build());
  EXPECT_EQ(Readers::FileHeaderLoader::LoadFromFile(file.Path()).Revision(), 66);
  EXPECT_THROW(Readers::FileHeaderLoader::LoadFromFile(TempFile::MissingPath()), Corvane::Data::ArgumentException);
}

std::vector<StructWrappers::VirtualControllerInfo> Controllers(const std::vector<std::int32_t>& types) {
  std::vector<StructWrappers::VirtualControllerInfo> list;
  for (std::int32_t t : types) list.emplace_back(FileIoStructs::VirtualControllerInfoStruct(t, 0, 0));
  return list;
}

TEST(RawFileOpenTest, DeviceSelectionFindsTheNthEntryOfItsType) {
  const auto controllers = Controllers({0, 3, 4, 4, 5});
  struct Case {
    Device type;
    std::int32_t index;
    std::int32_t position;
  } const cases[] = {{Device::MS, 1, 0},  {Device::UV, 1, 2},   {Device::UV, 2, 3},     {Device::Pda, 1, 1},
                     {Device::Other, 1, 4}, {Device::MS, 2, -1}, {Device::MS, 0, -1},   {Device::MS, 65, -1},
                     {Device::None, 1, -1}, {static_cast<Device>(6), 1, -1}, {Device::Analog, 1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(RawFileLoaderHelper::InstrumentIndexToControllerIndex(c.type, c.index, controllers), c.position)
        << static_cast<int>(c.type) << "/" << c.index;
  }
  EXPECT_EQ(RawFileLoaderHelper::InstrumentIndexToControllerIndex(Device::MS, 1, {}), -1);
}

TEST(RawFileOpenTest, DeviceThatFailsToInitializeIsRecordedOnTheLoader) {
  RawFileFixture f = FinishedFile();
  f.devices[1].runHeader.lastSpectrum = 100000;  // an index far larger than the file
  f.devices.push_back(UvDeviceFixture());
  f.devices.back().type = 6;  // no known type: an empty slot
  const TempFile file(f.Build());
  auto reader = RawFileAccess::Create(file.Path());
  auto loader = reader->Loader();
  const auto info = loader->RawFileInformation();
  ASSERT_TRUE(info);
  const auto devices = loader->Devices();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[2]->PartialDevice(), nullptr);
  EXPECT_EQ(devices[2]->FullDevice(), nullptr);

  std::shared_ptr<DataModel::IDevice> device;
  // The UV device cannot read its index: its failure is recorded and no entry is given.
  EXPECT_FALSE(RawFileLoaderHelper::GetVirtualControllerInfo(loader.get(), Device::UV, 1, info->VirtualControllers(),
                                                             devices, device));
  EXPECT_EQ(device, nullptr);
  EXPECT_TRUE(loader->HasError());
  // The failure is kept: a second ask raises it again without loading again.
  EXPECT_THROW(devices[1]->FullDevice(), Corvane::Data::Exception);
}

TEST(RawFileOpenTest, ConcurrentFirstUsersShareOneInitialization) {
  const TempFile file(FinishedFile().Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto container = reader->Loader()->Devices()[1];
  std::vector<std::thread> threads;
  std::vector<std::shared_ptr<DataModel::IDevice>> seen(4);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = container->FullDevice(); });
  }
  for (auto& t : threads) t.join();
  for (const auto& d : seen) EXPECT_EQ(d, container->PartialDevice());
}

TEST(RawFileOpenTest, UvDeviceReadsItsIndexWhenFirstUsed) {
  const TempFile file(FinishedFile().Build());
  auto reader = RawFileAccess::Create(file.Path());
  auto loader = reader->Loader();
  std::shared_ptr<DataModel::IDevice> device;
  const auto entry = RawFileLoaderHelper::GetVirtualControllerInfo(
      loader.get(), Device::UV, 1, loader->RawFileInformation()->VirtualControllers(), loader->Devices(), device);
  ASSERT_TRUE(entry) << loader->ErrorMessage();
  ASSERT_TRUE(device);
  EXPECT_DOUBLE_EQ(device->GetRetentionTime(1), 0.5);
  EXPECT_DOUBLE_EQ(device->GetRetentionTime(2), 1.5);
  try {
    device->GetRetentionTime(0);
    ADD_FAILURE();
  } catch (const Corvane::Data::Exception& e) {
    EXPECT_STREQ(e.what(), "The scan nummber must be >= 1 and <= 2.");
  }
  // A UV device's unknown unit is settled once it has scans; the handed-out run header is a copy.
  EXPECT_EQ(device->GetInstrumentId()->AbsorbanceUnit(), Facade::Constants::AbsorbanceUnits::MilliAu);
  const auto handedOut = RawFileLoaderHelper::GetDeviceRunHeader(loader->Manager(), loader->Id(), device);
  EXPECT_NE(handedOut, device->GetRunHeader());
  EXPECT_EQ(handedOut->NumTrailerExtra(), -1);
  EXPECT_EQ(handedOut->NumSpectra(), 2);
  EXPECT_EQ(device->OffsetOfEndOfDevice(), static_cast<std::int64_t>(FinishedFile().Build().size()));
}

// The first device of `type` through the loader's lookup, or none (the failure recorded).
std::shared_ptr<DataModel::IDevice> Select(const std::shared_ptr<Facade::Interfaces::IRawFileLoader>& loader,
                                           Device type) {
  std::shared_ptr<DataModel::IDevice> device;
  RawFileLoaderHelper::GetVirtualControllerInfo(
      loader.get(), type, 1, loader->RawFileInformation()->VirtualControllers(), loader->Devices(), device);
  return device;
}

std::shared_ptr<DataModel::MassSpecDevice> MsOf(const std::shared_ptr<Facade::Interfaces::IRawFileLoader>& loader) {
  const auto device = std::dynamic_pointer_cast<DataModel::MassSpecDevice>(Select(loader, Device::MS));
  EXPECT_TRUE(device) << loader->ErrorMessage();
  return device;
}

TEST(RawFileOpenTest, MsDeviceReadsItsRecordsAndPackets) {
  const TempFile file(FinishedFile().Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto ms = MsOf(reader->Loader());
  ASSERT_TRUE(ms);
  // Scan index, read one record at a time until the scan list is built.
  EXPECT_FALSE(ms->IsScanListBuilt());
  EXPECT_EQ(ms->ScanIndexTable()->Count(), 3);
  for (int scan = 1; scan <= 3; ++scan) {
    EXPECT_DOUBLE_EQ(ms->GetRetentionTime(scan), 0.1 * scan);
    EXPECT_EQ(ms->GetMsScanIndex(scan)->ScanNumber(), scan);
  }
  // Scan events: one segment of one event, coded (segment << 16) + event.
  EXPECT_EQ(ms->NumScanEventSegments(), 1);
  EXPECT_EQ(ms->NumScanEvents(), 1);
  EXPECT_EQ(ms->GetScanEvent(2)->ScanTypeLocation(), 0);
  EXPECT_EQ(ms->GetScanEvent(2)->MassCalibrators(), std::vector<double>{1.5});
  EXPECT_EQ(ms->TrailerScanEvents()->ScanIndexCount(), 0);
  // Trailer extra (records at their own position) and tune data (records after the header).
  ASSERT_TRUE(ms->TrailerExtras());
  EXPECT_EQ(ms->TrailerExtras()->Count(), 3);
  EXPECT_EQ(ms->TrailerExtrasDataDescriptors()->size(), 1u);
  EXPECT_EQ(ms->TuneData()->Count(), 1);
  EXPECT_EQ(ms->TuneMethodDataDescriptors()->size(), 1u);
  EXPECT_EQ(ms->OffsetOfEndOfDevice(), ms->GetRunHeader()->TrailerExtraPos() + 3 * 4);
  // Status and error logs of the common part.
  EXPECT_EQ(ms->StatusLogEntries()->Count(), 0);
  EXPECT_TRUE(ms->ErrorLogEntries());
  // Packets of each scan, through the decoders, into centroids and simple scans.
  for (int scan = 1; scan <= 3; ++scan) {
    SCOPED_TRACE(scan);
    std::int32_t segments = 0;
    std::int32_t peaks = 0;
    const auto segmentPeaks = ms->GetSegmentPeaks(scan, false, segments, peaks);
    EXPECT_EQ(segments, 1);
    EXPECT_EQ(peaks, 2);
    const auto labels = ms->GetLabelPeaks(scan, false, Corvane::Mirevo::StructWrappers::Packets::PacketFeatures::All,
                                          nullptr, nullptr, nullptr);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_DOUBLE_EQ(labels[0].Mass, 149.0 + scan);
    const auto data = ms->GetAdvancedPacketData(scan, false);
    const auto centroids = data->CentroidData();
    ASSERT_EQ(centroids->Length(), 2);
    EXPECT_DOUBLE_EQ((*centroids->Masses())[1], 249.0 + scan);
    EXPECT_DOUBLE_EQ((*centroids->Intensities())[1], 500.0 * scan);
    EXPECT_EQ(data->CentroidData(), centroids);  // converted once
    const auto simple = ms->GetSimplifiedLabels(scan, false, nullptr, nullptr, true, nullptr);
    EXPECT_EQ(*simple->Masses(), (std::vector<double>{149.0 + scan, 249.0 + scan}));
    // The raw bytes of the packet, and the same bytes through a one-scan sub-range.
    const auto raw = ms->GetBinaryScanData(scan);
    EXPECT_EQ(static_cast<std::int32_t>(raw.size()), ms->GetMsScanIndex(scan)->ScanByteLength());
    const auto range = ms->CreateSubRangeReader(scan, scan);
    EXPECT_EQ(range->ReadBytes(ms->GetMsScanIndex(scan)->DataOffset(), static_cast<std::int32_t>(raw.size())), raw);
    const auto fromRange = ms->GetLabelPeaks(scan, false, Corvane::Mirevo::StructWrappers::Packets::PacketFeatures::All,
                                             nullptr, nullptr, range);
    ASSERT_EQ(fromRange.size(), 2u);
    EXPECT_DOUBLE_EQ(fromRange[1].Mass, labels[1].Mass);
  }
  // The packet reader is the view itself (no reader of the library prefers large reads).
  ASSERT_NE(ms->BufferManager(), nullptr);
  EXPECT_FALSE(ms->BufferManager()->SingleBuffer());
  EXPECT_EQ(ms->BufferManager()->FindReader(1).Reader, ms->PacketViewer());
}

TEST(RawFileOpenTest, MsScanListIsBuiltOnceAndMatchesTheIndex) {
  const TempFile file(FinishedFile().Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto ms = MsOf(reader->Loader());
  ASSERT_TRUE(ms);
  std::vector<const std::vector<DataModel::MassSpecDevice::ScanIndex>*> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &ms->MsScanList(); });
  for (auto& t : threads) t.join();
  for (const auto* list : seen) EXPECT_EQ(list, seen[0]);
  ASSERT_TRUE(ms->IsScanListBuilt());
  ASSERT_EQ(seen[0]->size(), 3u);
  for (int scan = 1; scan <= 3; ++scan) {
    const auto& fromList = (*seen[0])[static_cast<std::size_t>(scan - 1)];
    const auto fromIndex = ms->ScanIndexTable()->Item(scan - 1);
    EXPECT_EQ(fromList.ScanNumber(), fromIndex->ScanNumber());
    EXPECT_EQ(fromList.DataOffset(), fromIndex->DataOffset());
    EXPECT_DOUBLE_EQ(fromList.StartTime(), fromIndex->StartTime());
    // Once built, look-ups answer from the list.
    EXPECT_EQ(ms->GetMsScanIndex(scan).get(), &fromList);
  }
}

TEST(RawFileOpenTest, MsScanRangeAndEmptyRange) {
  struct Case {
    std::int32_t first, last;
    std::size_t listSize;
  } const cases[] = {{1, 3, 3}, {0, 3, 0}, {3, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    RawFileFixture f = FinishedFile();
    f.devices[0].runHeader.firstSpectrum = c.first;
    f.devices[0].runHeader.lastSpectrum = c.last;
    const TempFile file(f.Build());
    auto reader = RawFileAccess::Create(file.Path());
    const auto ms = MsOf(reader->Loader());
    ASSERT_TRUE(ms);
    EXPECT_EQ(ms->MsScanList().size(), c.listSize);
    const std::string text = fmt::format("The scan number must be >= {0} and <= {1}.", c.first, c.last);
    for (const std::int32_t scan : {c.first - 1, c.last + 1}) {
      try {
        ms->GetRetentionTime(scan);
        ADD_FAILURE() << scan;
      } catch (const Corvane::Data::IndexOutOfRangeException& e) {
        EXPECT_EQ(e.what(), text);
      }
    }
  }
}

TEST(RawFileOpenTest, MsPerScanFailuresNameTheScan) {
  const TempFile file(FinishedFile().Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto ms = MsOf(reader->Loader());
  ASSERT_TRUE(ms);
  using Corvane::Mirevo::StructWrappers::Packets::PacketFeatures;
  const std::string range = "The scan number must be >= 1 and <= 3.";
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string text;
  } const cases[] = {
      {"label peaks", [&] { ms->GetLabelPeaks(9, false, PacketFeatures::All, nullptr, nullptr, nullptr); },
       "Error while retrieving centroid peaks for 9. " + range},
      {"additional data", [&] { ms->GetAdditionalScanData(9); },
       "Error while retrieving centroid peaks for 9. " + range},
      {"extended data", [&] { ms->GetExtendedScanData(0); }, "Error while retrieving centroid peaks for 0. " + range},
      {"advanced data", [&] { ms->GetAdvancedPacketData(4, false); },
       "Error while retrieving noise and baseline data for 4. " + range},
      {"binary data", [&] { ms->GetBinaryScanData(-2); }, "Error while retrieving scan data for scan -2. " + range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE();
    } catch (const Corvane::Data::Exception& e) {
      EXPECT_EQ(e.what(), c.text);
      ASSERT_TRUE(e.InnerException());
      EXPECT_THROW(std::rethrow_exception(e.InnerException()), Corvane::Data::IndexOutOfRangeException);
    }
  }
}

TEST(RawFileOpenTest, MsPacketRangeWhoseEndsLieTooFarApartIsARangeError) {
  // Mass-spectrometry data: the packet sizes come from the index, so nothing is read before the
  // range is measured.
  RawFileFixture f = FinishedFile();
  f.devices[0].runHeader.dataDomain = 1;
  const TempFile file(f.Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto ms = MsOf(reader->Loader());
  ASSERT_TRUE(ms);
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Index entries whose packet positions are extremes: the range between them, or the end of
  // the last packet, exists in no 64-bit position.
  struct Case {
    std::int64_t first, last;  // DataOffset of scans 1 and 3
  } const cases[] = {{kMin, 100}, {1000, kMin}, {0, kMax}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    auto first = ms->GetMsScanIndex(1)->ScanIndexStructInfo();
    auto last = ms->GetMsScanIndex(3)->ScanIndexStructInfo();
    first.DataOffset = c.first;
    last.DataOffset = c.last;
    EXPECT_THROW(ms->CreateRentableSubRangeReader(DataModel::MassSpecDevice::ScanIndex(first),
                                                  DataModel::MassSpecDevice::ScanIndex(last), nullptr),
                 Corvane::Data::ArgumentOutOfRangeException);
  }
}

TEST(RawFileOpenTest, MsPacketTypesWithoutADecoder) {
  using Corvane::Mirevo::StructWrappers::Packets::PacketFeatures;
  struct Case {
    std::uint32_t type;
    const char* failure;  // of GetMsPacket; none: no packet
  } const cases[] = {{4, "CompressedAccurateSpectrum is not yet implemented"},
                     {23, "LowResolutionCompressedProfile is not yet implemented"},
                     {25, nullptr},
                     {30, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    RawFileFixture f = FinishedFile();
    PlaceMsPayload(f, c.type);
    const TempFile file(f.Build());
    auto reader = RawFileAccess::Create(file.Path());
    const auto ms = MsOf(reader->Loader());
    ASSERT_TRUE(ms);
    const auto record = ms->GetMsScanIndex(1);
    if (c.failure) {
      try {
        ms->GetMsPacket(1, false, PacketFeatures::All, *record, nullptr, nullptr, true);
        ADD_FAILURE();
      } catch (const Corvane::Data::NotImplementedException& e) {
        EXPECT_STREQ(e.what(), c.failure);
      }
    } else {
      EXPECT_EQ(ms->GetMsPacket(1, false, PacketFeatures::All, *record, nullptr, nullptr, true), nullptr);
      const auto data = ms->GetAdvancedPacketData(1, false);
      EXPECT_EQ(data->CentroidData()->Length(), 0);
      EXPECT_TRUE(data->Frequencies()->empty());
    }
    // Types without label peaks give none, without decoding.
    if (c.type < 26) {
      EXPECT_TRUE(ms->GetLabelPeaks(1, false, PacketFeatures::All, nullptr, nullptr, nullptr).empty());
    }
  }
}

TEST(RawFileOpenTest, UvChannelBeyondTheScanGivesAnEmptyPacket) {
  RawFileFixture f = FinishedFile();
  const TempFile file(f.Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto uv = std::dynamic_pointer_cast<DataModel::UvDevice>(Select(reader->Loader(), Device::UV));
  ASSERT_TRUE(uv);
  auto index = uv->GetUvIndex(1);
  index->SetPacketType(8);
  const auto packet = uv->GetChannelPacket(index, index->NumberOfChannels());
  ASSERT_TRUE(packet);
  EXPECT_TRUE(packet->SegmentPeaks().empty());
  EXPECT_EQ(packet->Index(), index);
}

// A file of one channel UV detector (unit Au) and one photodiode array (unit MilliAu), each
// with one scan whose packet precedes its index in the device's payload.
RawFileFixture DetectorFile() {
  RawFileFixture f;
  f.preamble.header.fileRev = 66;
  DeviceFixture uv;
  uv.type = 4;
  uv.identity.absorbanceUnit = 1;  // Au
  uv.identity.channelLabels = {"254 nm", "280 nm"};
  ByteBuilder uvPayload;
  uvPayload.F64(0.002).F64(0.004);  // one value per channel, uniform time
  UvIndexRecord channels;
  channels.PacketType = 12;
  channels.NumberOfChannels = 2;
  channels.UniformTime = 1;
  channels.Frequency = 1.0;
  channels.TIC = 2.0;
  AppendUvIndexRecord(uvPayload, channels, 66);
  uv.payload = uvPayload.Take();
  DeviceFixture pda;
  pda.type = 3;
  pda.identity.absorbanceUnit = 2;  // MilliAu
  ByteBuilder pdaPayload;
  pdaPayload.I32(10).I32(20).I32(30).I32(40);
  AsrIndexRecordSpec spectrum;
  spectrum.WavelengthStart = 200;
  spectrum.WavelengthEnd = 400;
  spectrum.TimeWavelengthStart = 200.0;
  spectrum.TimeWavelengthStep = 0.5;
  spectrum.AUScale = 2.0;
  spectrum.NumberOfPackets = 4;
  AppendAsrIndexRecord(pdaPayload, spectrum, 66);
  UvIndexRecord array;
  array.PacketType = 0;
  array.TIC = 1.0;
  array.DataOffset = 16;  // the spectrum's record, its values just before it
  AppendUvIndexRecord(pdaPayload, array, 66);
  pda.payload = pdaPayload.Take();
  f.devices = {uv, pda};
  RawFileFixture::Layout layout;
  f.Build(&layout);
  for (std::size_t i = 0; i < f.devices.size(); ++i) {
    auto& d = f.devices[i];
    d.runHeader.firstSpectrum = 1;
    d.runHeader.lastSpectrum = 1;
    const std::size_t start = layout.devices[i] + d.Build(66).size() - d.payload.size();
    d.runHeader.packetPos = static_cast<std::int64_t>(start);
    d.runHeader.spectPos = static_cast<std::int64_t>(start + (i == 0 ? 16 : 16 + 80));
  }
  return f;
}

TEST(RawFileOpenTest, DetectorPacketsAreScaledToMicroAbsorbance) {
  const TempFile file(DetectorFile().Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto loader = reader->Loader();
  const auto uv = Select(loader, Device::UV);
  ASSERT_TRUE(uv) << loader->ErrorMessage();
  // Every channel: intensities times 1,000,000; the entry's TIC rescaled once and divided by
  // the packet's point count, one per channel.
  const auto all = uv->GetPacket(1, false, -1, Corvane::Mirevo::StructWrappers::Packets::PacketFeatures::All);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->SegmentPeaks().size(), 2u);
  EXPECT_DOUBLE_EQ(all->SegmentPeaks()[0].DataPeaks().at(0).Intensity(), 2000.0);
  EXPECT_DOUBLE_EQ(all->SegmentPeaks()[1].DataPeaks().at(0).Intensity(), 4000.0);
  EXPECT_DOUBLE_EQ(all->Index()->Tic(), 1e6 * 2.0 / 2);
  const auto second = uv->GetPacket(1, false, 1, Corvane::Mirevo::StructWrappers::Packets::PacketFeatures::All);
  ASSERT_EQ(second->SegmentPeaks().size(), 1u);
  EXPECT_DOUBLE_EQ(second->SegmentPeaks()[0].DataPeaks().at(0).Intensity(), 4000.0);
  EXPECT_DOUBLE_EQ(second->Index()->Tic(), 2e6);
  // The photodiode array: values divided by AUScale x 0.001, the TIC by that scale times the
  // point count.
  const auto pda = Select(loader, Device::Pda);
  ASSERT_TRUE(pda) << loader->ErrorMessage();
  const auto spectrum = pda->GetPacket(1, false, -1, Corvane::Mirevo::StructWrappers::Packets::PacketFeatures::All);
  ASSERT_TRUE(spectrum);
  ASSERT_EQ(spectrum->SegmentPeaks().size(), 1u);
  const auto& points = spectrum->SegmentPeaks()[0].DataPeaks();
  ASSERT_EQ(points.size(), 4u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_DOUBLE_EQ(points[i].Position(), 200.0 + 0.5 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(points[i].Intensity(), 10.0 * static_cast<double>(i + 1) / 0.002);
  }
  EXPECT_DOUBLE_EQ(spectrum->Index()->Tic(), 1.0 / (0.002 * 4));
  // Each request decodes afresh: the scaling is not applied twice.
  EXPECT_DOUBLE_EQ(pda->GetPacket(1, false, -1, Corvane::Mirevo::StructWrappers::Packets::PacketFeatures::All)
                       ->SegmentPeaks()[0]
                       .DataPeaks()[0]
                       .Intensity(),
                   5000.0);
}

TEST(RawFileOpenTest, RunHeaderHandedOutPerDeviceKind) {
  RawFileFixture f = FinishedFile();
  f.devices[0].runHeader.numTrailerExtra = 4;
  const TempFile file(f.Build());
  auto reader = RawFileAccess::Create(file.Path());
  auto loader = reader->Loader();
  const auto ms = loader->Devices()[0]->PartialDevice();
  EXPECT_EQ(RawFileLoaderHelper::GetDeviceRunHeader(loader->Manager(), loader->Id(), ms), ms->GetRunHeader());
  EXPECT_THROW(RawFileLoaderHelper::GetDeviceRunHeader(loader->Manager(), loader->Id(), nullptr),
               Corvane::Data::Exception);
}

// Points controller entry `device` of a built file at `offset`: the wide controller table
// starts at 816 of the information block, each 16-byte entry's offset 8 bytes into it.
void SetControllerOffset(std::vector<std::uint8_t>& bytes, const RawFileFixture::Layout& layout, std::size_t device,
                         std::int64_t offset) {
  const std::size_t entry = layout.preamble.info + 816 + 16 * device + 8;
  for (int i = 0; i < 8; ++i) bytes[entry + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (8 * i));
}

TEST(RawFileOpenTest, UvIndexPositionOutsideTheFileFailsThatDevice) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Positions no view can hold, down to ones whose distance from the view overflows. An empty
  // index reads nothing at its position, which must still lie where the device can count back
  // to its common part from: `fromView` places it exactly INT64_MIN from the view's start.
  struct Case {
    std::int32_t lastSpectrum;
    std::int64_t position;
    bool fromView;
  } const cases[] = {{2, kMin, false}, {2, -1, false}, {2, kMax, false}, {0, kMin, true}};
  for (const auto& c : cases) {
    RawFileFixture f = FinishedFile();
    RawFileFixture::Layout layout;
    f.Build(&layout);
    const std::int64_t position = c.position + (c.fromView ? static_cast<std::int64_t>(layout.devices[1]) : 0);
    SCOPED_TRACE(testing::Message() << position << ", last scan " << c.lastSpectrum);
    f.devices[1].runHeader.lastSpectrum = c.lastSpectrum;
    f.devices[1].runHeader.spectPos = position;
    const TempFile file(f.Build());
    auto reader = RawFileAccess::Create(file.Path());
    auto loader = reader->Loader();
    EXPECT_EQ(Select(loader, Device::UV), nullptr);
    EXPECT_TRUE(loader->HasError());
    EXPECT_THROW(loader->Devices()[1]->FullDevice(), Corvane::Data::Exception);
  }
}

TEST(RawFileOpenTest, DeviceOffsetOutsideTheFileFailsOnlyThatDevice) {
  RawFileFixture f = FinishedFile();
  f.preamble.validChecksum = false;  // no stored sum, so that the patched table is read
  RawFileFixture::Layout layout;
  const std::vector<std::uint8_t> built = f.Build(&layout);
  const auto size = static_cast<std::int64_t>(built.size());
  struct Case {
    std::size_t device;
    std::int64_t offset;
    const char* type;
  } const cases[] = {{0, size + 100, "MsDevice"}, {0, size, "MsDevice"},   {0, -1, "MsDevice"},
                     {1, size + 100, "UvDevice"}, {1, size, "UvDevice"},   {1, -8, "UvDevice"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.offset);
    std::vector<std::uint8_t> bytes = built;
    SetControllerOffset(bytes, layout, c.device, c.offset);
    const TempFile file(bytes);
    auto reader = RawFileAccess::Create(file.Path());
    ASSERT_TRUE(reader->IsOpen());
    EXPECT_FALSE(reader->FileError()->HasError()) << reader->FileError()->ErrorMessage();
    const auto devices = reader->Loader()->Devices();
    ASSERT_EQ(devices.size(), 2u);
    // The damaged entry's device fails when it loads, with the loading error and the reason.
    const std::string expected = fmt::format("Error Encountered while loading {0} at offset {1}.\n", c.type, c.offset);
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        devices[c.device]->FullDevice();
        ADD_FAILURE() << "the device loaded from outside the file";
      } catch (const Corvane::Data::Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("lies outside the file"), std::string::npos) << e.what();
        EXPECT_TRUE(e.InnerException());
      }
    }
    // The other device of the same file still reads.
    if (c.device == 0) {
      const auto uv = Select(reader->Loader(), Device::UV);
      ASSERT_TRUE(uv) << reader->Loader()->ErrorMessage();
      EXPECT_DOUBLE_EQ(uv->GetRetentionTime(2), 1.5);
      EXPECT_EQ(Select(reader->Loader(), Device::MS), nullptr);
    } else {
      const auto ms = Select(reader->Loader(), Device::MS);
      ASSERT_TRUE(ms) << reader->Loader()->ErrorMessage();
      EXPECT_DOUBLE_EQ(ms->GetRetentionTime(3), 0.3);
      EXPECT_EQ(Select(reader->Loader(), Device::UV), nullptr);
    }
    EXPECT_TRUE(reader->FileError()->HasError());
  }
}

// Every cut of a finished file, one part of the file per test so that the cuts spread over
// the test runner's jobs. Each part's file is written once and shortened in place, from the
// longest cut down.
enum class FilePart { Preamble, MsDevice, UvDevice };

class EveryTruncationTest : public testing::TestWithParam<FilePart> {};

TEST_P(EveryTruncationTest, OpensWithoutCrashing) {
  RawFileFixture f = FinishedFile();
  f.preamble.validChecksum = false;  // so that the devices are read, not refused by the sum
  RawFileFixture::Layout layout;
  const auto bytes = f.Build(&layout);
  const std::size_t bounds[] = {0, layout.devices[0], layout.devices[1], bytes.size()};
  const std::size_t msCommonEnd =
      layout.devices[0] + f.devices[0].Build(f.preamble.header.fileRev).size() - f.devices[0].payload.size();
  const auto part = static_cast<std::size_t>(GetParam());
  const std::size_t first = bounds[part];
  const std::size_t last = bounds[part + 1];
  const TempFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(last)));
  for (std::size_t length = last; length-- > first;) {
    std::filesystem::resize_file(file.Path(), length);
    try {
      auto reader = RawFileAccess::Create(file.Path());
      // A cut inside the MS device's common part fails the file; a cut exactly where a
      // device's data begin, or anywhere after, fails only the devices it reaches, when used.
      if (length < msCommonEnd && length != layout.devices[0]) {
        EXPECT_TRUE(reader->FileError()->HasError()) << length;
      }
      for (const auto& container : reader->Loader()->Devices()) {
        try {
          container->FullDevice();
        } catch (const Corvane::Data::Exception&) {
          // A damaged device fails with the library's own error; anything else escapes.
        }
      }
    } catch (const Corvane::Data::Exception& e) {
      ADD_FAILURE() << "length " << length << ": " << e.what();
    }
  }
}

std::string FilePartName(const testing::TestParamInfo<FilePart>& info) {
  switch (info.param) {
    case FilePart::Preamble:
      return "Preamble";
    case FilePart::MsDevice:
      return "MsDevice";
    case FilePart::UvDevice:
      return "UvDevice";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(RawFileOpenTest, EveryTruncationTest,
                         testing::Values(FilePart::Preamble, FilePart::MsDevice, FilePart::UvDevice), FilePartName);

}  // namespace
}  // namespace VelmorPexton::Testing
