// The instrument method embedded in a raw file, read through its record: device
// descriptions, method texts and the export of the compound file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "container/file/AutoSamplerConfig.h"
#include "container/file/RawFileInfo.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "methods/instrument/Method.h"
#include "methods/sequence/SequenceRow.h"
#include "tests/support/CompoundFileBuilder.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Platform::Guid;
using VelmorPexton::Testing::MethodFileFixture;
using VelmorPexton::Testing::MethodRecordFixture;
using VelmorPexton::Testing::RawFilePreambleFixture;
using VelmorPexton::Testing::TempFile;
using Bytes = std::vector<std::uint8_t>;

// Besides the three devices with texts there is a fourth storage, "NoText", which holds data only;
// its method text has to read as empty. The storages are added as LC, MS, C, NoText, but the
// directory sorts them by length and then by letters as C, LC, MS, NoText.
Bytes ThreeDevices() {
  MethodFileFixture f;
  f.Device("LC", u"Flow 0.3 mL/min", {{"Gradient", {1, 2, 3, 4}}})
      .Device("MS", u"Full scan 400-2000 \u00b5")
      .Device("C", u"Column oven 40 \u00b0C");
  f.devices.push_back({"NoText", {{"Data", {7}}}});
  return f.Build();
}

// A raw file with the method record behind the raw-file information, and data after it.
Bytes RawFile(std::uint16_t methodHeaderRevision, Bytes payload,
              std::vector<std::pair<std::string, std::string>> descriptions) {
  RawFilePreambleFixture f;
  f.row.sampleName = "S1";
  // LoadMethod checks this flag through HasExpMethod before it reads the record.
  f.info.isExpMethodPresent = true;
  f.info.userLabels = {"a", "b", "c", "d", "e"};
  MethodRecordFixture m;
  // This is the revision of the record's own header, separate from that of the raw file. It alone
  // decides whether descriptions are stored.
  m.header.fileRev = methodHeaderRevision;
  m.originalStorageName = "C:\\Methods\\gradient.meth";
  m.descriptions = std::move(descriptions);
  m.payload = std::move(payload);
  f.method = m;
  // With data behind the record, a payload read past its stated size would pick up 0x11 bytes
  // instead of stopping at the end of the file.
  f.trailer = Bytes(100, 0x11);
  return f.Build();
}

// Reads the preamble as the raw-file loader does and returns the method record.
std::unique_ptr<StructWrappers::Method> LoadMethod(const Facade::Interfaces::IMemoryReader& reader) {
  std::int64_t position = 0;
  StructWrappers::FileHeader header;
  // Each Load returns the number of bytes it consumed, and adding these up gives the next
  // position. The header is read first, with revision 0, because the revision needed by the later
  // parts comes out of it.
  position += header.Load(reader, position, 0);
  const int revision = header.Revision();
  StructWrappers::SequenceRow row;
  position += row.Load(reader, position, revision);
  StructWrappers::AutoSamplerConfig autoSampler;
  position += autoSampler.Load(reader, position, revision);
  StructWrappers::RawFileInfo info(Readers::MemoryMappedRawFileManager::Instance(), Guid::NewGuid(), "file.raw",
                                   revision);
  position += info.Load(reader, position, revision);
  // The record is expected directly behind the information block, so position is already right for
  // it.
  EXPECT_TRUE(info.HasExpMethod());
  auto method = std::make_unique<StructWrappers::Method>();
  method->Load(reader, position, revision);
  return method;
}

// The description comes first here, whereas StorageDescription's constructor takes the storage
// name first.
struct Expected {
  std::string description, storageName, methodText;
};

void ExpectDescriptions(const StructWrappers::Method& method, const std::vector<Expected>& expected) {
  const auto& list = method.StorageDescriptions();
  // ASSERT only leaves this helper; the calling test goes on. It still protects the loop from
  // indexing past a shorter list.
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list[i].Description(), expected[i].description) << i;
    EXPECT_EQ(list[i].StorageName(), expected[i].storageName) << i;
    EXPECT_EQ(list[i].MethodText(), expected[i].methodText) << i;
  }
}

TEST(EmbeddedMethodTest, DescribedDevicesComeFirstThenTheFilesOthers) {
  // The pairs hold description, then storage name. LC and MS keep the order in which they are
  // stored, and C and NoText follow in directory order, described by their own storage names.
  const auto file = RawFile(66, ThreeDevices(), {{"Pump", "LC"}, {"Mass spectrometer", "MS"}});
  Readers::MemoryArrayReader reader(file);
  const auto method = LoadMethod(reader);
  ExpectDescriptions(*method, {{"Pump", "LC", "Flow 0.3 mL/min"},
                               {"Mass spectrometer", "MS", "Full scan 400-2000 \u00b5"},
                               {"C", "C", "Column oven 40 \u00b0C"},
                               {"NoText", "NoText", ""}});
  // Built once: later calls hand out the same list.
  EXPECT_EQ(&method->StorageDescriptions(), &method->StorageDescriptions());
}

TEST(EmbeddedMethodTest, HeadersBelowRevision44TakeTheDevicesFromTheFileAlone) {
  // Below revision 44 the record has no place for descriptions, so "ignored" must not turn up.
  // Without described devices to put first, the whole list is in directory order and C leads.
  const auto file = RawFile(43, ThreeDevices(), {{"ignored", "LC"}});
  Readers::MemoryArrayReader reader(file);
  const auto method = LoadMethod(reader);
  ExpectDescriptions(*method, {{"C", "C", "Column oven 40 \u00b0C"},
                               {"LC", "LC", "Flow 0.3 mL/min"},
                               {"MS", "MS", "Full scan 400-2000 \u00b5"},
                               {"NoText", "NoText", ""}});
}

TEST(EmbeddedMethodTest, ReadsThroughAMappedViewAsThroughMemory) {
  const auto file = RawFile(66, ThreeDevices(), {{"Pump", "LC"}});
  const TempFile onDisk(file);
  auto mapped =
      Readers::MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(Guid::NewGuid(), onDisk.Path(), false);
  ASSERT_NE(mapped, nullptr);
  auto method = LoadMethod(*mapped);
  mapped.reset();  // the record keeps its bytes: the list is built after the view is gone
  // One described device, LC, plus the three others found in the compound file.
  ASSERT_EQ(method->StorageDescriptions().size(), 4u);
  EXPECT_EQ(method->StorageDescriptions()[0].MethodText(), "Flow 0.3 mL/min");
}

TEST(EmbeddedMethodTest, AnUnreadableCompoundFileFailsTheMethodAlone) {
  // Load only copies these bytes. They are not parsed until the descriptions are asked for, which
  // is why the record loads and the failure comes later.
  const Bytes garbage(2000, 0x5A);
  const auto file = RawFile(66, garbage, {{"Pump", "LC"}});
  Readers::MemoryArrayReader reader(file);
  const auto method = LoadMethod(reader);  // the record itself loads
  EXPECT_EQ(method->MethodFileBytes(), garbage);
  EXPECT_EQ(method->StoredDescriptions().size(), 1u);
  // Every use reports the failure, not only the first.
  EXPECT_LIBRARY_THROW(method->StorageDescriptions());
  EXPECT_LIBRARY_THROW(method->StorageDescriptions());

  // A described storage the file does not hold fails the same way.
  const auto missing = RawFile(66, ThreeDevices(), {{"Autosampler", "AS"}});
  Readers::MemoryArrayReader missingReader(missing);
  EXPECT_LIBRARY_THROW(LoadMethod(missingReader)->StorageDescriptions());
}

TEST(EmbeddedMethodTest, ACompoundFileThatDoesNotOpenFailsOnlyWhenADescriptionNeedsIt) {
  struct Case {
    const char* what;
    Bytes payload;
    std::vector<std::pair<std::string, std::string>> descriptions;
    bool fails;
  };
  // Bytes that do not open as a compound file matter only if a stored description has to be looked
  // up in them. Without one the list is simply empty, whether the bytes are absent or foreign.
  const Case cases[] = {
      {"no bytes, a description", {}, {{"Pump", "LC"}}, true},
      {"no bytes, no description", {}, {}, false},
      {"foreign bytes, no description", Bytes(2000, 0x5A), {}, false},
  };
  for (const auto& c : cases) {
    const auto file = RawFile(66, c.payload, c.descriptions);
    Readers::MemoryArrayReader reader(file);
    const auto method = LoadMethod(reader);
    if (c.fails) {
      EXPECT_LIBRARY_THROW(method->StorageDescriptions()) << c.what;
    } else {
      EXPECT_TRUE(method->StorageDescriptions().empty()) << c.what;
    }
  }
}

TEST(EmbeddedMethodTest, ThreadsAskingTogetherShareOneList) {
  const auto file = RawFile(66, ThreeDevices(), {{"Pump", "LC"}});
  Readers::MemoryArrayReader reader(file);
  const auto method = LoadMethod(reader);
  // Sized before the threads start, so each writes only its own element and the vector needs no
  // lock. The list has not been built yet, so the threads compete for the first call.
  std::vector<const void*> seen(6);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = &method->StorageDescriptions(); });
  }
  // The results may be read only once all threads have ended. Equal addresses mean that no thread
  // was given a list of its own.
  for (auto& t : threads) t.join();
  for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
}

TEST(EmbeddedMethodTest, SettingTheListReplacesIt) {
  StructWrappers::Method method;
  EXPECT_TRUE(method.StorageDescriptions().empty());
  // The call above has already produced an empty list, so this also shows that the setter replaces
  // a list that was handed out before.
  method.SetStorageDescriptions({DataModel::StorageDescription("LC", "Pump", "text")});
  ASSERT_EQ(method.StorageDescriptions().size(), 1u);
  EXPECT_EQ(method.StorageDescriptions()[0].StorageName(), "LC");
  EXPECT_EQ(method.StorageDescriptions()[0].Description(), "Pump");
  EXPECT_EQ(method.StorageDescriptions()[0].MethodText(), "text");
}

TEST(EmbeddedMethodTest, SavesTheCompoundFileToTheGivenPath) {
  const auto payload = ThreeDevices();
  const auto file = RawFile(66, payload, {});
  Readers::MemoryArrayReader reader(file);
  const auto method = LoadMethod(reader);
  const std::string path = TempFile::MissingPath(".meth");
  {
    std::ofstream old(path, std::ios::binary);
    old << std::string(payload.size() * 2, 'x');  // longer than the method: must not survive
  }
  // The round without force comes first and meets the old, longer file, so an existing file is
  // replaced even then. The forced round overwrites the result of the first.
  for (const bool force : {false, true}) {
    method->SaveMethodFile(path, force);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, payload) << force;
  }
  std::filesystem::remove(path);
  // Force does not help where the folder is missing; the failure is thrown, not ignored.
  EXPECT_LIBRARY_THROW(method->SaveMethodFile("/nonexistent/folder/x.meth", true));
}

}  // namespace
