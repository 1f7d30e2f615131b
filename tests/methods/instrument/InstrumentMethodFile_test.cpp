/*
 * Builds method files from fixtures, opens them and checks what comes back: devices, texts,
 * streams, header and recorded errors. Open takes the way through disk, writing the bytes to a
 * temporary file for InstrumentMethodFileReader, while the checksum tests give
 * MethodFileHeaderExtension a CompoundStorage opened from memory. Several tests start from
 * TwoDevices and change one thing, so that a different outcome has a single cause. A file that
 * cannot be read still yields an access object carrying the error; a null path is expected to
 * throw instead.
 */
#include <gtest/gtest.h>

#include "methods/instrument/CompoundStorage.h"
#include "methods/instrument/InstrumentMethodFileAccess.h"
#include "methods/instrument/InstrumentMethodFileReader.h"
#include "methods/instrument/MethodFileHeaderExtension.h"
#include "tests/support/CompoundFileBuilder.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo::StructWrappers;
using VelmorPexton::Testing::CompoundFileBuilder;
using VelmorPexton::Testing::MethodDeviceFixture;
using VelmorPexton::Testing::MethodFileFixture;
using VelmorPexton::Testing::TempFile;
using VelmorPexton::Testing::Utf16LeBytes;
using Bytes = std::vector<std::uint8_t>;

// Pump is added before MS, although the reader lists MS first. Each device's text becomes its
// stream 0, so the streams given here start at index 1, which the checksum tests rely on when they
// rename "Settings" or change "Large". The 9000 bytes of "Large" exceed the 4096-byte limit below
// which the compound file format packs streams into the mini stream, so both kinds of storage are
// read.
MethodFileFixture TwoDevices() {
  MethodFileFixture f;
  f.header.description = "Gradient 30 min";
  f.Device("Pump", u"Flow 0.3 mL/min", {{"Settings", {1, 2, 3}}, {"Empty", {}}})
      .Device("MS", u"Full scan \u00b5 400-2000", {{"Large", Bytes(9000, 0x42)}});
  return f;
}

// The TempFile is destroyed on return, before the caller looks at the result, so what the tests
// check must not depend on that object still being alive.
std::shared_ptr<VelmorPexton::Corvane::Data::Interfaces::IInstrumentMethodFileAccess> Open(const Bytes& bytes) {
  const TempFile file(bytes, ".meth");
  return InstrumentMethodFileReader::OpenMethod(file.Path());
}

// Uses EXPECT rather than ASSERT because a function that returns a value cannot contain ASSERT.
// After a failure the caller still gets a number, and the test is marked as failed with the
// message.
std::uint32_t Checksum(const Bytes& bytes) {
  const auto root = CompoundStorage::OpenMemory(bytes);
  std::uint32_t checksum = 0;
  std::string message;
  EXPECT_TRUE(MethodFileHeaderExtension::CalcChecksum(root.get(), checksum, message)) << message;
  return checksum;
}

TEST(InstrumentMethodFileTest, OpensDevicesTextsStreamsAndHeader) {
  const auto access = Open(TwoDevices().Build());
  ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();
  EXPECT_FALSE(access->IsError());
  EXPECT_FALSE(access->FileError().HasError());
  EXPECT_EQ(access->FileHeader().FileDescription(), "Gradient 30 min");
  const auto& devices = access->Devices();
  // A wrong count has to stop the test here, since the lines below index the list.
  ASSERT_EQ(devices.size(), 2u);
  // The devices come in directory order: the file lists no descriptions of its own.
  EXPECT_EQ(devices[0].first, "MS");
  // The text is stored as UTF-16 and returned as a narrow string; the micro sign shows that a
  // character outside ASCII survives the conversion.
  EXPECT_EQ(devices[0].second->MethodText(), "Full scan \u00b5 400-2000");
  EXPECT_EQ(devices[0].second->StreamBytes().at("Large"), Bytes(9000, 0x42));
  EXPECT_EQ(devices[1].first, "Pump");
  EXPECT_EQ(devices[1].second->MethodText(), "Flow 0.3 mL/min");
  // The device has three streams, but its text is handed out by MethodText alone, which leaves
  // "Settings" and "Empty". A stream without bytes still gets an entry.
  EXPECT_EQ(devices[1].second->StreamBytes().size(), 2u);
  EXPECT_EQ(devices[1].second->StreamBytes().at("Settings"), (Bytes{1, 2, 3}));
  EXPECT_TRUE(devices[1].second->StreamBytes().at("Empty").empty());
}

TEST(InstrumentMethodFileTest, DevicesWithoutTextOrStreamsAndTextWithNuls) {
  MethodFileFixture f;
  f.devices.push_back(MethodDeviceFixture{"Bare", {}});
  f.devices.push_back(MethodDeviceFixture{"NoText", {{"Data", {9}}}});
  f.devices.push_back(MethodDeviceFixture{"Nuls", {{"Text", Utf16LeBytes(u"ABC", 2)}}});
  const auto access = Open(f.Build());
  ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();
  const auto& d = access->Devices();
  ASSERT_EQ(d.size(), 3u);
  // Compound file directories sort by name length first and then by letters, so "Bare" and "Nuls"
  // with four letters come before "NoText" with six, although NoText was added second.
  EXPECT_EQ(d[0].first, "Bare");
  // A missing text stream gives an empty string and no error; the file as a whole stays open.
  EXPECT_EQ(d[0].second->MethodText(), "");
  EXPECT_TRUE(d[0].second->StreamBytes().empty());
  EXPECT_EQ(d[1].first, "Nuls");
  EXPECT_EQ(d[1].second->MethodText(), "ABC");
  EXPECT_EQ(d[2].second->MethodText(), "");
  EXPECT_EQ(d[2].second->StreamBytes().at("Data"), Bytes{9});
}

// The codes tell the stages apart: 1 when the file cannot be opened as a compound file, 2 when its
// header stream is absent or too short, 3 when the checksum differs. In each case the device list
// has to stay empty, so that callers never see half a file.
TEST(InstrumentMethodFileTest, FailuresAreRecordedWithTheirCodes) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::int32_t code;
    std::string message;  // empty: any
  };
  // With storeChecksum off, the fixture keeps the value set in the header instead of storing the
  // matching one, so 12345 reaches the file and disagrees with the content.
  auto wrongSum = TwoDevices();
  wrongSum.storeChecksum = false;
  wrongSum.header.checkSum = 12345;
  auto shortHeader = CompoundFileBuilder().Stream("Varq Header", Bytes(1000, 0)).Storage("LC").Build();
  auto noHeader = CompoundFileBuilder().Stream("AuditData", Bytes(4, 0)).Build();
  const Case cases[] = {
      {"not a compound file", Bytes(3000, 0x17), 1, ""},
      {"header too short", shortHeader, 2, "Unable to read from stream"},
      {"no header stream", noHeader, 2, ""},
      {"wrong checksum", wrongSum.Build(), 3, "Checksum value does not match; the file may be corrupt."},
  };
  for (const auto& c : cases) {
    const auto access = Open(c.bytes);
    EXPECT_FALSE(access->IsOpen()) << c.what;
    EXPECT_TRUE(access->IsError()) << c.what;
    EXPECT_TRUE(access->FileError().HasError()) << c.what;
    EXPECT_EQ(access->FileError().ErrorCode(), c.code) << c.what;
    EXPECT_FALSE(access->FileError().ErrorMessage().empty()) << c.what;
    if (!c.message.empty()) {
      EXPECT_EQ(access->FileError().ErrorMessage(), c.message) << c.what;
    }
    EXPECT_TRUE(access->Devices().empty()) << c.what;
  }
  // A path without a file shares code 1 with a file that is not a compound file.
  const auto missing = InstrumentMethodFileReader::OpenMethod(TempFile::MissingPath(".meth"));
  EXPECT_EQ(missing->FileError().ErrorCode(), 1);
  // The cast gives the null a pointer type, so the call is made with a C string. Null counts as a
  // caller's mistake and throws, unlike the recorded failures above.
  EXPECT_THROW(InstrumentMethodFileReader::OpenMethod(static_cast<const char*>(nullptr)),
               VelmorPexton::Corvane::Data::ArgumentNullException);
}

TEST(InstrumentMethodFileTest, ChecksumIsTestedFromRevision50On) {
  // Both files hold the same wrong checksum. At 49 it is ignored and the file opens with code 0;
  // at 50 it is compared and gives code 3.
  for (const std::uint16_t revision : {49, 50}) {
    auto f = TwoDevices();
    f.header.fileRev = revision;
    f.storeChecksum = false;
    f.header.checkSum = 0xDEADBEEF;
    const auto access = Open(f.Build());
    EXPECT_EQ(access->IsOpen(), revision == 49) << revision;
    EXPECT_EQ(access->FileError().ErrorCode(), revision == 49 ? 0 : 3) << revision;
  }
}

TEST(InstrumentMethodFileTest, ChecksumFollowsNamesAndContentNotOrderOrItsOwnField) {
  const Bytes base = TwoDevices().Build();
  const std::uint32_t sum = Checksum(base);
  // The helper computes the sum separately from the fixture's parts. The four zero bytes of
  // "AuditData" have to be passed too, so a stream directly under the root counts as well as the
  // header and the devices.
  EXPECT_EQ(sum, VelmorPexton::Testing::ExpectedMethodChecksum(
                     TwoDevices().header.Build(), {{"AuditData", {0, 0, 0, 0}}}, TwoDevices().devices));

  // The checksum field must not feed into the sum; otherwise storing the result would change the
  // value it has to match.
  auto otherField = TwoDevices();
  otherField.storeChecksum = false;
  otherField.header.checkSum = 777;
  EXPECT_EQ(Checksum(otherField.Build()), sum);

  auto reordered = TwoDevices();
  std::swap(reordered.devices[0], reordered.devices[1]);
  EXPECT_EQ(Checksum(reordered.Build()), sum);

  auto renamedDevice = TwoDevices();
  // The new name has the same length and the content is unchanged, so only the name can cause the
  // difference.
  renamedDevice.devices[1].storageName = "MT";
  EXPECT_NE(Checksum(renamedDevice.Build()), sum);
  auto renamedStream = TwoDevices();
  renamedStream.devices[0].streams[1].first = "Settingz";
  EXPECT_NE(Checksum(renamedStream.Build()), sum);
  auto changedData = TwoDevices();
  // Index 8999 is the last of the 9000 bytes, so a sum that stopped early in a long stream would
  // miss this change.
  changedData.devices[1].streams[1].second[8999] = 0x43;
  EXPECT_NE(Checksum(changedData.Build()), sum);

  // Storages nested in a device do not count, neither by name nor by content.
  std::uint32_t nested = 0;
  std::string message;
  // A header stream of 200 bytes is enough for CalcChecksum, whereas the reader refuses one of
  // 1000 bytes as too short.
  const auto withNested = CompoundStorage::OpenMemory(CompoundFileBuilder()
                                                          .Stream("Varq Header", Bytes(200, 1))
                                                          .Stream("LC/Text", {1, 0})
                                                          .Stream("LC/Inner/X", {5})
                                                          .Build());
  ASSERT_TRUE(MethodFileHeaderExtension::CalcChecksum(withNested.get(), nested, message));
  const auto withoutNested = CompoundStorage::OpenMemory(
      CompoundFileBuilder().Stream("Varq Header", Bytes(200, 1)).Stream("LC/Text", {1, 0}).Build());
  std::uint32_t plain = 0;
  ASSERT_TRUE(MethodFileHeaderExtension::CalcChecksum(withoutNested.get(), plain, message));
  EXPECT_EQ(nested, plain);

  std::uint32_t none = 1;
  EXPECT_THROW(MethodFileHeaderExtension::CalcChecksum(nullptr, none, message),
               VelmorPexton::Corvane::Data::ArgumentNullException);
  // A root without the header stream is reported through the return value and the message; only a
  // null root throws.
  const auto headless = CompoundStorage::OpenMemory(CompoundFileBuilder().Stream("A", {1}).Build());
  EXPECT_FALSE(MethodFileHeaderExtension::CalcChecksum(headless.get(), none, message));
  EXPECT_EQ(message, "Cannot Read from Varq Header");
}

TEST(InstrumentMethodFileTest, UpdatingTheHeaderChecksumStoresTheComputedValue) {
  const Bytes bytes = TwoDevices().Build();
  const auto root = CompoundStorage::OpenMemory(bytes);
  FileHeader header;
  VelmorPexton::Corvane::Mirevo::DeviceErrors errors;
  // The header passed in is a fresh one, yet it ends up with the sum of the file's bytes: the
  // value is computed from the storage, not from this object.
  ASSERT_TRUE(MethodFileHeaderExtension::UpdateFileHeaderChecksum(header, root.get(), errors));
  EXPECT_EQ(header.CheckSum(), Checksum(bytes));
  // Here a null root is recorded as error -1 and does not throw, unlike in CalcChecksum.
  EXPECT_FALSE(MethodFileHeaderExtension::UpdateFileHeaderChecksum(header, nullptr, errors));
  EXPECT_EQ(errors.ErrorCode(), -1);
}

// Another extension is kept and ".meth" is added behind it, so "/data/run.raw" becomes
// "/data/run.raw.meth". An extension already there keeps its spelling, which matters where file
// names are case-sensitive.
TEST(InstrumentMethodFileTest, MethodExtensionIsAppendedUnlessPresentInAnyCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"/data/run", "/data/run.meth"},
      {"/data/run.meth", "/data/run.meth"},
      {"/data/Run.METH", "/data/Run.METH"},
      {"/data/run.Meth", "/data/run.Meth"},
      {"/data/run.raw", "/data/run.raw.meth"},
      {"", ".meth"},
  };
  for (const auto& [given, expected] : cases) {
    EXPECT_EQ(InstrumentMethodFileAccess::MethodFileName(given), expected) << given;
  }
  // The name keeps its case on disk: a file named in lower case opens without extension.
  const TempFile file(TwoDevices().Build(), ".meth");
  // Cuts the five characters of ".meth", so that OpenMethod has to add them again to find the
  // file.
  const std::string stem = file.Path().substr(0, file.Path().size() - 5);
  EXPECT_TRUE(InstrumentMethodFileReader::OpenMethod(stem)->IsOpen());
}

TEST(InstrumentMethodFileTest, StoragesNestedInADeviceAreNoDevices) {
  // The subtree walk also meets storages below a device; they cannot be opened from the
  // root, so they are left out rather than failing the whole file.
  auto nested = CompoundFileBuilder()
                    .Stream("Varq Header", [] {
                      // Revision 49 lies below the first one whose checksum is tested, so this
                      // hand-built file opens without a matching sum.
                      VelmorPexton::Testing::FileHeaderFixture h;
                      h.fileType = 256;
                      h.fileRev = 49;
                      return h.Build();
                    }())
                    .Stream("LC/Text", Utf16LeBytes(u"pump"))
                    .Stream("LC/Sub/Text", Utf16LeBytes(u"inner"))
                    .Build();
  const auto access = Open(nested);
  ASSERT_TRUE(access->IsOpen()) << access->FileError().ErrorMessage();
  ASSERT_EQ(access->Devices().size(), 1u);
  EXPECT_EQ(access->Devices()[0].second->MethodText(), "pump");
  // "Sub" appears neither as a device nor as a stream of LC.
  EXPECT_TRUE(access->Devices()[0].second->StreamBytes().empty());
}

}  // namespace
