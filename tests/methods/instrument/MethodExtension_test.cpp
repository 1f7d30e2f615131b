// The embedded instrument-method record as the raw-file writer writes it, read back as the
// raw-file loaders read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "container/io/MemoryArrayReader.h"
#include "methods/instrument/MethodExtension.h"
#include "methods/instrument/writing/DeviceMethod.h"
#include "methods/instrument/writing/InstrumentMethodWriter.h"
#include "tests/support/TempFile.h"

namespace {

namespace fs = std::filesystem;
using namespace VelmorPexton::Corvane::Mirevo;
using StructWrappers::EmbeddedMethod;
using StructWrappers::Method;
using StructWrappers::MethodExtension;
using VelmorPexton::Testing::TempFile;
using Bytes = std::vector<std::uint8_t>;
using Description = DataModel::StorageDescription;

// Gives each test a real method file on disk with the devices LC and MS, together with its path
// and header. The tests build a Method from these two and save it through an EmbeddedMethod, so
// the file must stay in place until a test removes or changes it on purpose.
class MethodExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Writers::OleInstrumentMethodBuilder builder("");
    // The first pair names its type in full so that the list's element type can be deduced; the
    // second then needs only braces.
    for (const auto& [device, text] : {std::pair<std::string, std::string>{"LC", "Flow"}, {"MS", "Full scan"}}) {
      auto method = std::make_shared<Writers::DeviceMethod>();
      method->SetMethodText(text);
      builder.GetDevices().emplace_back(device, method);
    }
    // MissingPath only supplies a name; SaveAs creates the file there.
    path_ = TempFile::MissingPath(".meth");
    ASSERT_TRUE(builder.SaveAs(path_));
    header_ = builder.FileHeader();
  }
  void TearDown() override {
    std::error_code error;
    // Some tests have already deleted the file. The overload with an error code lets that pass
    // without an exception.
    fs::remove(path_, error);
  }
  // The record written after a 10-byte prefix, and the method read back from it.
  std::pair<Bytes, std::unique_ptr<Method>> RoundTrip(EmbeddedMethod& embedded) const {
    std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
    // The prefix makes the record start at offset 10, so an offset counted from the record instead
    // of from the stream would show up.
    out << "0123456789";
    DeviceErrors errors;
    EXPECT_TRUE(MethodExtension::Save(embedded, out, errors)) << errors.ErrorMessage();
    const std::string text = out.str();
    Bytes bytes(text.begin(), text.end());
    Readers::MemoryArrayReader reader(bytes);
    auto method = std::make_unique<Method>();
    // Load returns the length it consumed, not the end position: all bytes but the 10 of the
    // prefix. The file revision stays 66 whatever revision the record's own header carries.
    EXPECT_EQ(method->Load(reader, 10, 66), static_cast<std::int64_t>(bytes.size()) - 10);
    return {bytes, std::move(method)};
  }

  std::string path_;
  StructWrappers::FileHeader header_;
};

TEST_F(MethodExtensionTest, TheRecordReadsBackWithItsDescriptionsAndTheWholeMethodFile) {
  // 44 is the first header revision with stored descriptions, so 44 and 43 test both sides of the
  // limit.
  for (const int revision : {66, 44, 43}) {
    SCOPED_TRACE(revision);
    StructWrappers::FileHeader header = header_;
    header.SetRevision(revision);
    auto method = std::make_shared<Method>(header, path_);
    // The size is taken from the file when the Method is built, and later saves depend on it.
    EXPECT_EQ(method->MethodSize(), static_cast<std::int32_t>(fs::file_size(path_)));
    // The arguments are storage name, then description. MS is left out on purpose: reading must
    // add it from the method file under its storage name, and fill in both texts.
    method->SetStorageDescriptions({Description("LC", "Pump")});
    EmbeddedMethod embedded(method);
    embedded.SetIsPartialSave(false);
    const auto [bytes, read] = RoundTrip(embedded);
    // EndOffset is a position in the stream, so it includes the 10 bytes before the record.
    EXPECT_EQ(embedded.EndOffset(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(read->MethodFileBytes(), TempFile::ReadAll(path_));
    EXPECT_EQ(read->OriginalStorageName(), path_);
    EXPECT_EQ(read->Header().Revision(), revision);
    // Headers below revision 44 carry no descriptions: the devices then come from the file.
    const std::vector<Description> expected =
        revision >= 44
            ? std::vector<Description>{Description("LC", "Pump", "Flow"), Description("MS", "MS", "Full scan")}
            : std::vector<Description>{Description("LC", "LC", "Flow"), Description("MS", "MS", "Full scan")};
    EXPECT_EQ(read->StorageDescriptions(), expected);
  }
}

TEST_F(MethodExtensionTest, ASecondWholeSaveWritesTheRecordAgainAndMovesPastTheMethodBytes) {
  auto method = std::make_shared<Method>(header_, path_);
  EmbeddedMethod embedded(method);
  embedded.SetIsPartialSave(false);
  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  DeviceErrors errors;
  ASSERT_TRUE(MethodExtension::Save(embedded, out, errors));
  const std::string first = out.str();
  const std::int64_t end = embedded.EndOffset();
  // The rewind makes the second save meet its own earlier output. It has to end where the first
  // one ended, behind the method bytes, because whatever is written next starts there.
  out.seekp(0);
  ASSERT_TRUE(MethodExtension::Save(embedded, out, errors)) << errors.ErrorMessage();
  EXPECT_EQ(static_cast<std::int64_t>(out.tellp()), end);
  EXPECT_EQ(out.str(), first);

  // A description list that grew since would run into the method bytes: refused, the bytes kept.
  method->SetStorageDescriptions({Description("LC", "Pump")});
  out.seekp(0);
  // A fresh error object, so that the message checked below can only come from the refused save.
  DeviceErrors grown;
  EXPECT_FALSE(MethodExtension::Save(embedded, out, grown));
  EXPECT_NE(grown.ErrorMessage().find("no longer fits"), std::string::npos) << grown.ErrorMessage();
  const std::string after = out.str();
  // The method file is the last part of the record, so the final file_size bytes are exactly the
  // ones that must survive. What lies before them is not compared.
  EXPECT_EQ(after.substr(after.size() - fs::file_size(path_)), first.substr(first.size() - fs::file_size(path_)));
}

TEST_F(MethodExtensionTest, PartialSavesStoreTheBytesOfTheFirstSaveOnceTheFileHasGone) {
  auto method = std::make_shared<Method>(header_, path_);
  const Bytes original = TempFile::ReadAll(path_);
  // The second argument hands the file over for deletion.
  EmbeddedMethod embedded(method, true);
  std::stringstream first(std::ios::in | std::ios::out | std::ios::binary);
  DeviceErrors errors;
  ASSERT_TRUE(embedded.SaveMethod(first, errors, true)) << errors.ErrorMessage();
  // With the file gone, the next save can only succeed from bytes kept by the first one.
  fs::remove(path_);
  std::stringstream again(std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(embedded.SaveMethod(again, errors, true)) << errors.ErrorMessage();
  EXPECT_EQ(again.str(), first.str());
  const std::string text = again.str();
  EXPECT_EQ(Bytes(text.end() - static_cast<std::ptrdiff_t>(original.size()), text.end()), original);
  // The start and end notes are recorded as warnings even when the saves succeed.
  EXPECT_NE(errors.WarningMessage().find("Start SaveMethod"), std::string::npos);
  EXPECT_NE(errors.WarningMessage().find("End SaveMethod"), std::string::npos);
}

TEST_F(MethodExtensionTest, DisposeDeletesOnlyAMethodFileHandedOverForThat) {
  // The order matters: the first round leaves the file in place, and the second needs it to build
  // its Method. Swapped, the second round would start without a file.
  for (const bool handedOver : {false, true}) {
    SCOPED_TRACE(handedOver);
    {
      // The inner block ends the object's life, so the check after it sees what the destructor
      // did.
      EmbeddedMethod embedded(std::make_shared<Method>(header_, path_), handedOver);
    }
    EXPECT_EQ(fs::exists(path_), !handedOver);
  }
}

TEST_F(MethodExtensionTest, AMethodFileThatIsGoneOrChangedIsRecorded) {
  // Must come before the file grows, since the Method notes the size it finds now. The four bytes
  // appended next make the file differ from that size.
  auto method = std::make_shared<Method>(header_, path_);
  {
    std::ofstream grow(path_, std::ios::app | std::ios::binary);
    grow << "more";
  }
  EmbeddedMethod changed(method);
  changed.SetIsPartialSave(false);
  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  DeviceErrors errors;
  EXPECT_FALSE(MethodExtension::Save(changed, out, errors));
  EXPECT_NE(errors.ErrorMessage().find("not the"), std::string::npos) << errors.ErrorMessage();
  // The same object now meets a missing file, which has to give its own message and not the one
  // for a changed file.
  fs::remove(path_);
  DeviceErrors gone;
  EXPECT_FALSE(MethodExtension::Save(changed, out, gone));
  EXPECT_NE(gone.ErrorMessage().find("no longer exists"), std::string::npos) << gone.ErrorMessage();
  // Without a method, saving has to report an error and return false.
  EmbeddedMethod empty(nullptr);
  empty.SetIsPartialSave(false);
  DeviceErrors none;
  EXPECT_FALSE(MethodExtension::Save(empty, out, none));
  EXPECT_TRUE(none.HasError());
}

}  // namespace
