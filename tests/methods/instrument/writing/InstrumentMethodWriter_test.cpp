// The instrument-method writer and builder: the compound files they write, read back, and their
// failures. The factory test binds the writers through the library's one registration call
// (capi/RegisterLibrary.h), as every C++ caller does: it stands above this layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "base/Exceptions.h"
#include "data/files/DeviceMethodFactory.h"
#include "data/files/InstrumentMethodWriterExtensions.h"
#include "data/files/InstrumentMethodWriterFactory.h"
#include "methods/instrument/CompoundStorage.h"
#include "methods/instrument/InstrumentMethodFileReader.h"
#include "capi/RegisterLibrary.h"
#include "methods/instrument/writing/DeviceMethod.h"
#include "methods/instrument/writing/InstrumentMethodWriter.h"
#include "tests/support/TempFile.h"

namespace {

namespace fs = std::filesystem;
using namespace VelmorPexton::Corvane::Mirevo::StructWrappers;
using VelmorPexton::Corvane::Mirevo::Writers::DeviceMethod;
using VelmorPexton::Corvane::Mirevo::Writers::OleInstrumentMethodBuilder;
using VelmorPexton::Testing::TempFile;
using VelmorPexton::Testing::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Appends one device without checking it: a name or stream that the compound file cannot take is
// passed on, so that SaveAs is what refuses it. The streams come by value, so moving them into the
// method leaves the caller's table as it was.
void AddDevice(OleInstrumentMethodBuilder& builder, const std::string& name, const std::string& text,
               DeviceMethod::StreamTable streams) {
  auto method = std::make_shared<DeviceMethod>();
  // Empty text skips the setter and leaves the device as constructed; the device named Bare shows
  // that it still reads back as empty text.
  if (!text.empty()) method->SetMethodText(text);
  for (auto& stream : streams) method->GetStreamBytes().push_back(std::move(stream));
  builder.GetDevices().emplace_back(name, method);
}

// Every device's text and streams as the reader sees them, by device name.
std::map<std::string, std::pair<std::string, std::map<std::string, Bytes>>> Contents(
    const VelmorPexton::Corvane::Data::Interfaces::IInstrumentMethodFileAccess& file) {
  // Both maps sort by name, so comparisons ignore the order of devices and streams. Equal names
  // would fold into one entry, which is why the round-trip test also checks the number of devices.
  std::map<std::string, std::pair<std::string, std::map<std::string, Bytes>>> contents;
  for (const auto& [name, data] : file.Devices()) {
    contents[name] = {data->MethodText(), {data->StreamBytes().begin(), data->StreamBytes().end()}};
  }
  return contents;
}

TEST(InstrumentMethodWriterTest, AnEmptyBuilderWritesTheAuditTrailAndTheHeaderOnly) {
  const TempFolder folder;
  OleInstrumentMethodBuilder builder("");
  // The target has no extension, so the save adds .meth, and Name() then gives the path really
  // written.
  ASSERT_TRUE(builder.SaveAs(folder / "empty")) << builder.ErrorMessage();
  EXPECT_EQ(builder.Name(), folder / "empty.meth");
  const auto root = CompoundStorage::OpenMemory(TempFile::ReadAll(builder.Name()));
  const auto entries = root->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, "AuditData");
  EXPECT_EQ(entries[1].Name, "Varq Header");
  // Parentheses matter here: Bytes(4, 0) is four zero bytes, while Bytes{4, 0} would be the two
  // bytes 4 and 0.
  EXPECT_EQ(root->OpenStream("AuditData")->ReadAll(), Bytes(4, 0));
  EXPECT_EQ(root->OpenStream("Varq Header")->ReadAll().size(), 1356u);
  const auto file = InstrumentMethodFileReader::OpenMethod(builder.Name());
  EXPECT_TRUE(file->IsOpen()) << file->FileError().ErrorMessage();
  EXPECT_EQ(file->FileHeader().FileType(), VelmorPexton::Corvane::Data::Interfaces::FileType::MethodFile);
  EXPECT_EQ(file->FileHeader().NumberOfTimesModified(), 1);
  EXPECT_TRUE(file->Devices().empty());
}

TEST(InstrumentMethodWriterTest, DevicesReadBackWithTheirTextsAndStreams) {
  const TempFolder folder;
  OleInstrumentMethodBuilder builder("");
  Bytes large(70000);
  // The pattern runs through all 256 byte values before it repeats, since 7 is odd. At 70000 bytes
  // the stream lies well above the 4096-byte limit below which a compound file uses its mini
  // stream, while Settings with 3 bytes lies below it, so both ways of storing are covered.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7);
  AddDevice(builder, "Pump", "ABC", {{"Settings", {1, 2, 3}}, {"Empty", {}}});
  // U+1F9EA lies outside the 16-bit range and takes two UTF-16 units, D83E and DDEA, so a
  // conversion that handles one unit per character would damage this text.
  AddDevice(builder, "Mass spectrometer \u00b5", "Full scan \u6e29\u5ea6 \U0001F9EA 400-2000", {{"Large", large}});
  AddDevice(builder, "Bare", "", {});
  builder.UpdateFileHeaderDescription("Gradient \u00e9 30 min");
  ASSERT_TRUE(builder.SaveAs(folder / "run.METH")) << builder.ErrorMessage();
  // An extension that is already there is kept in its own case, and no second .meth is added.
  EXPECT_EQ(builder.Name(), folder / "run.METH");

  const auto file = InstrumentMethodFileReader::OpenMethod(builder.Name());
  ASSERT_TRUE(file->IsOpen()) << file->FileError().ErrorMessage();
  EXPECT_EQ(file->FileHeader().FileDescription(), "Gradient \u00e9 30 min");
  const auto contents = Contents(*file);
  using Streams = std::map<std::string, Bytes>;
  EXPECT_EQ(contents.size(), 3u);
  EXPECT_EQ(contents.at("Pump"), std::make_pair(std::string("ABC"), Streams{{"Settings", {1, 2, 3}}, {"Empty", {}}}));
  EXPECT_EQ(contents.at("Mass spectrometer \u00b5"),
            std::make_pair(std::string("Full scan \u6e29\u5ea6 \U0001F9EA 400-2000"), Streams{{"Large", large}}));
  EXPECT_EQ(contents.at("Bare"), std::make_pair(std::string(), Streams{}));
  const auto root = CompoundStorage::OpenMemory(TempFile::ReadAll(builder.Name()));
  // Text is stored as UTF-16 little-endian with no byte-order mark and no terminator: three
  // letters give six bytes.
  EXPECT_EQ(root->OpenStorage("Pump")->OpenStream("Text")->ReadAll(), (Bytes{'A', 0, 'B', 0, 'C', 0}));

  // A builder started from the file holds the same devices and saves them again.
  OleInstrumentMethodBuilder again(builder.Name());
  ASSERT_FALSE(again.HasError()) << again.ErrorMessage();
  ASSERT_EQ(again.GetDevices().size(), 3u);
  ASSERT_TRUE(again.SaveAs(folder / "copy"));
  EXPECT_EQ(Contents(*InstrumentMethodFileReader::OpenMethod(folder / "copy.meth")), contents);
}

TEST(InstrumentMethodWriterTest, SavingOverAFileKeepsItsCreationAndCountsTheChange) {
  const TempFolder folder;
  OleInstrumentMethodBuilder first("");
  AddDevice(first, "LC", "one", {});
  ASSERT_TRUE(first.SaveAs(folder / "m.meth"));
  const auto created = InstrumentMethodFileReader::OpenMethod(folder / "m.meth")->FileHeader().CreationDate();

  OleInstrumentMethodBuilder second(folder / "m.meth");
  ASSERT_FALSE(second.HasError());
  // The pointer is shared with the builder, so this edits the device that will be saved. The cast
  // is unchecked and depends on loaded devices being DeviceMethod objects.
  static_cast<DeviceMethod&>(*second.GetDevices()[0].second).SetMethodText("two");
  // An update that names another modifier keeps that modifier; one that does not lets the
  // save stamp the current user.
  FileHeader update = second.FileHeader();
  update.SetWhoModifiedLogon("reviewer");
  second.UpdateFileHeader(update);
  ASSERT_TRUE(second.SaveAs(folder / "m.meth"));
  auto file = InstrumentMethodFileReader::OpenMethod(folder / "m.meth");
  ASSERT_TRUE(file->IsOpen());
  EXPECT_EQ(file->FileHeader().CreationDate(), created);
  EXPECT_EQ(file->FileHeader().NumberOfTimesModified(), 2);
  EXPECT_EQ(file->FileHeader().WhoModifiedLogon(), "reviewer");
  EXPECT_EQ(file->Devices()[0].second->MethodText(), "two");
  EXPECT_EQ(folder.Count(), 1u);

  OleInstrumentMethodBuilder third(folder / "m.meth");
  // The header goes back unchanged, still naming reviewer from the last save. The same name counts
  // as no new modifier, so the save replaces it.
  third.UpdateFileHeader(third.FileHeader());
  ASSERT_TRUE(third.SaveAs(folder / "m.meth"));
  file = InstrumentMethodFileReader::OpenMethod(folder / "m.meth");
  EXPECT_NE(file->FileHeader().WhoModifiedLogon(), "reviewer");
  EXPECT_EQ(file->FileHeader().NumberOfTimesModified(), 3);
}

TEST(InstrumentMethodWriterTest, FailedSavesLeaveThePreviousFileWhole) {
  const TempFolder folder;
  OleInstrumentMethodBuilder good("");
  AddDevice(good, "LC", "kept", {});
  ASSERT_TRUE(good.SaveAs(folder / "m.meth"));
  const Bytes before = TempFile::ReadAll(folder / "m.meth");
  // Compound files allow 31 UTF-16 units in an entry name, forbid the slash and compare names
  // without regard to case. So 32 letters are one too many, and Data and DATA collide within one
  // storage.
  const struct {
    const char* name;
    std::string device;
    DeviceMethod::StreamTable streams;
  } cases[] = {
      {"device name too long", std::string(32, 'D'), {}},
      {"slash in a name", "LC/Pump", {}},
      {"stream twice", "LC", {{"Data", {1}}, {"DATA", {2}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OleInstrumentMethodBuilder builder("");
    AddDevice(builder, c.device, "x", c.streams);
    EXPECT_FALSE(builder.SaveAs(folder / "m.meth"));
    EXPECT_NE(builder.ErrorMessage().find("The compound file cannot hold"), std::string::npos)
        << builder.ErrorMessage();
    // The error stays: the builder saves nothing more.
    EXPECT_FALSE(builder.SaveAs(folder / "other.meth"));
    EXPECT_EQ(TempFile::ReadAll(folder / "m.meth"), before);
    // One file means that neither other.meth nor a leftover of the failed save remains.
    EXPECT_EQ(folder.Count(), 1u);
  }
  // An existing file that does not read leaves the builder in error.
  const TempFile damaged(Bytes(600, 1), ".meth");
  // Six hundred bytes of value 1 carry no compound-file signature. The constructor records the
  // failure instead of throwing, and the later save is refused with the file's bytes unchanged.
  OleInstrumentMethodBuilder broken(damaged.Path());
  EXPECT_TRUE(broken.HasError());
  EXPECT_FALSE(broken.SaveAs(damaged.Path()));
  EXPECT_EQ(TempFile::ReadAll(damaged.Path()), Bytes(600, 1));
  // A blank path is a caller's mistake and throws, unlike the recorded save errors above. The
  // builder used here has no error of its own that could hide the check.
  EXPECT_THROW(good.SaveAs("  "), VelmorPexton::Corvane::Data::ArgumentException);
}

TEST(InstrumentMethodWriterTest, TheFactoriesCreateWritersAndDeviceMethods) {
  // Registration has to come before the factory calls below, which reach the writers it binds.
  VelmorPexton::Corvane::Mirevo::RegisterLibrary();
  namespace Business = VelmorPexton::Corvane::Data::Business;
  const TempFolder folder;
  const auto writer = Business::InstrumentMethodWriterFactory::CreateInstrumentMethodWriter(folder / "f");
  ASSERT_TRUE(writer);
  // Success is an empty error text. The section creates the device Pump in the fresh writer, and
  // its bytes land in a stream named Data, as the read-back below shows.
  EXPECT_EQ(Business::InstrumentMethodWriterExtensions::WriteSection(writer, {9, 8}, "text \u00b5", "Pump"), "");
  const auto method = Business::DeviceMethodFactory::CreateDeviceMethod();
  method->SetMethodText("uv");
  writer->GetDevices().emplace_back("UV", method);
  ASSERT_TRUE(writer->Save()) << writer->ErrorMessage();
  EXPECT_EQ(writer->FileName(), folder / "f.meth");
  const auto contents = Contents(*InstrumentMethodFileReader::OpenMethod(writer->FileName()));
  EXPECT_EQ(contents.at("Pump").first, "text \u00b5");
  EXPECT_EQ(contents.at("Pump").second.at("Data"), (Bytes{9, 8}));
  EXPECT_EQ(contents.at("UV").first, "uv");
  EXPECT_EQ(writer->FileHeader()->NumberOfTimesModified(), 1);
}

}  // namespace
