#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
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
#include "tests/support/ScanIndexBuilder.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Business::Device;
using Facade::Constants::VirtualDeviceTypes;
using Readers::RawFileAccess;
using Readers::RawFileLoaderHelper;

DeviceFixture MsDevice() {
  DeviceFixture d;
  d.type = 0;
  d.runHeader.revision = 24;
  d.runHeader.firstSpectrum = 1;
  d.runHeader.lastSpectrum = 3;
  d.identity.name = "Mass spectrometer";
  return d;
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
    EXPECT_NE(reader->FileError()->ErrorMessage().find(c.text), std::string::npos) << reader->FileError()->ErrorMessage();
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

TEST(RawFileOpenTest, DeviceOffsetOutsideTheFile) {
  RawFileFixture f = FinishedFile();
  f.preamble.validChecksum = false;  // no stored sum, so that the patched table is read
  RawFileFixture::Layout layout;
  const std::vector<std::uint8_t> built = f.Build(&layout);
  const auto size = static_cast<std::int64_t>(built.size());
  struct Case {
    std::size_t device;
    std::int64_t offset;
  } const cases[] = {{0, size + 100}, {0, size}, {0, -1}, {1, size + 100}, {1, size}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "device " << c.device << " at " << c.offset);
    std::vector<std::uint8_t> bytes = built;
    SetControllerOffset(bytes, layout, c.device, c.offset);
    const TempFile file(bytes);
    auto reader = RawFileAccess::Create(file.Path());
    EXPECT_TRUE(reader->IsOpen());
    if (c.device == 0) {
      // The MS device reads its common part when it is built, so the whole file fails.
      EXPECT_EQ(reader->FileError()->ErrorCode(), -1);
      const std::string expected = fmt::format("Error Encountered while loading MsDevice at offset {0}.\n", c.offset);
      EXPECT_NE(reader->FileError()->ErrorMessage().find(expected), std::string::npos)
          << reader->FileError()->ErrorMessage();
      EXPECT_TRUE(reader->Loader()->Devices().empty());
      continue;
    }
    // A UV device reads nothing until it is used: the file opens and only that device fails.
    EXPECT_FALSE(reader->FileError()->HasError()) << reader->FileError()->ErrorMessage();
    const auto devices = reader->Loader()->Devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_THROW(devices[1]->FullDevice(), Corvane::Data::Exception);
    std::shared_ptr<DataModel::IDevice> device;
    EXPECT_FALSE(RawFileLoaderHelper::GetVirtualControllerInfo(
        reader->Loader().get(), Device::UV, 1, reader->Loader()->RawFileInformation()->VirtualControllers(), devices,
        device));
    EXPECT_EQ(device, nullptr);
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
  const auto part = static_cast<std::size_t>(GetParam());
  const std::size_t first = bounds[part];
  const std::size_t last = bounds[part + 1];
  const TempFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(last)));
  for (std::size_t length = last; length-- > first;) {
    std::filesystem::resize_file(file.Path(), length);
    try {
      auto reader = RawFileAccess::Create(file.Path());
      // Up to the end of the MS device's common part the file fails; a cut in the UV device
      // fails only that device, when it is used.
      if (length < layout.devices[1]) {
        EXPECT_TRUE(reader->FileError()->HasError()) << length;
      }
      for (const auto& container : reader->Loader()->Devices()) {
        try {
          container->FullDevice();
        } catch (const Corvane::Data::Exception&) {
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
