// The instrument method of a generated raw file, written by the library's own method writer,
// exported again through the raw-file reader and through the stand-alone exporter. The exporter's
// factory is bound through the library's one registration call (capi/RegisterLibrary.h), as every
// C++ caller binds it; it stands above this layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "base/Exceptions.h"
#include "data/files/InstrumentMethodExporterFactory.h"
#include "data/files/MirevoFactory.h"
#include "capi/RegisterLibrary.h"
#include "methods/instrument/IInstrumentMethodFileAccess.h"
#include "methods/instrument/InstrumentMethodFileReader.h"
#include "methods/instrument/writing/DeviceMethod.h"
#include "methods/instrument/writing/InstrumentMethodWriter.h"
#include "methods/instrument/writing/RawFileInstrumentMethodAccessor.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Corvane::Mirevo::Writers::DeviceMethod;
using Corvane::Mirevo::Writers::InstrumentMethodExporterAdapter;
using Corvane::Mirevo::Writers::OleInstrumentMethodBuilder;
using Corvane::Mirevo::Writers::RawFileInstrumentMethodAccessor;

using Contents = std::map<std::string, std::pair<std::string, std::map<std::string, Bytes>>>;

// Flattens a method file into plain maps of device name to text and streams, so two files can be
// compared with ==, whatever order their devices come in. It uses EXPECT because GoogleTest's
// ASSERT macros need a function returning void; a failed open is therefore recorded and the
// function carries on.
Contents Read(const std::string& path) {
  const auto file = Corvane::Mirevo::StructWrappers::InstrumentMethodFileReader::OpenMethod(path);
  EXPECT_TRUE(file->IsOpen()) << file->FileError().ErrorMessage();
  Contents contents;
  for (const auto& [name, data] : file->Devices()) {
    contents[name] = {data->MethodText(), {data->StreamBytes().begin(), data->StreamBytes().end()}};
  }
  return contents;
}

class InstrumentMethodExportTest : public ::testing::Test {
 protected:
  // Writes a two-device method to disk, reads it back as the expected contents, then embeds the
  // same bytes in a generated raw file. The order matters: the record's payload is read from the
  // saved method file.
  void SetUp() override {
    // Binds the exporter's factory, which the tests reach through
    // InstrumentMethodExporterFactory::ReadFile.
    VelmorPexton::Corvane::Mirevo::RegisterLibrary();
    OleInstrumentMethodBuilder builder("");
    // The texts hold non-ASCII characters on purpose. The second one has a code point above
    // U+FFFF, which takes a surrogate pair in UTF-16, so a conversion that handles only single
    // units would show up.
    for (const auto& [device, text] : {std::pair<std::string, std::string>{"LC", "Flow 0.3 mL/min \u00b5L"},
                                       {"MS", "Full scan 350-1800 \U0001F9EA"}}) {
      auto method = std::make_shared<DeviceMethod>();
      method->SetMethodText(text);
      // Both device names have two characters, so each stream is 2 * 5000 = 10000 bytes of 0x5A.
      method->GetStreamBytes().emplace_back("Data", Bytes(device.size() * 5000, 0x5A));
      builder.GetDevices().emplace_back(device, method);
    }
    methodPath_ = TempFile::MissingPath(".meth");
    ASSERT_TRUE(builder.SaveAs(methodPath_)) << builder.ErrorMessage();
    // Expected contents come from the stand-alone file through the same Read() as the exports, so
    // later comparisons measure embedding and exporting alone.
    written_ = Read(methodPath_);
    ExampleRawFile example(8);
    MethodRecordFixture record;
    record.originalStorageName = methodPath_;
    record.descriptions = {{"Pump", "LC"}};
    record.payload = TempFile::ReadAll(methodPath_);
    example.SetInstrumentMethod(record);
    raw_ = std::make_unique<TempFile>(example.Build());
  }
  void TearDown() override {
    // The overload with an error code does not throw, which matters because TearDown also runs
    // when SetUp stopped before the file was written.
    std::error_code error;
    fs::remove(methodPath_, error);
  }

  std::string methodPath_;
  Contents written_;
  std::unique_ptr<TempFile> raw_;
};

TEST_F(InstrumentMethodExportTest, TheReaderExportsTheEmbeddedMethodWhole) {
  const auto reader = Corvane::Data::Business::MirevoFactory::ReadFile(raw_->Path());
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  EXPECT_EQ(reader->InstrumentMethodsCount(), 2);
  const std::string target = TempFile::MissingPath(".meth");
  // An existing file there is replaced, with or without forcing.
  for (const bool force : {false, true}) {
    // The temporary stream is closed at the end of this statement, so the old content is on disk
    // before the export starts. Any of it left behind would break the byte comparison below.
    std::ofstream(target) << std::string(100000, 'x');
    ASSERT_TRUE(reader->ExportInstrumentMethod(target, force));
    EXPECT_EQ(TempFile::ReadAll(target), TempFile::ReadAll(methodPath_));
    EXPECT_EQ(Read(target), written_);
  }
  fs::remove(target);
  // A target that cannot be created is reported by an exception, not by a false result.
  EXPECT_THROW(reader->ExportInstrumentMethod("/no/such/folder/m.meth", true), Corvane::Data::Exception);
}

TEST_F(InstrumentMethodExportTest, TheExporterOpensARawFileByPath) {
  const auto exporter = Corvane::Data::Business::InstrumentMethodExporterFactory::ReadFile(raw_->Path());
  ASSERT_TRUE(exporter);
  ASSERT_FALSE(exporter->HasError()) << exporter->ErrorMessage();
  EXPECT_TRUE(exporter->HasInstrumentMethod());
  EXPECT_EQ(exporter->GetAllInstrumentNamesFromInstrumentMethod(), (std::vector<std::string>{"LC", "MS"}));
  const std::string target = TempFile::MissingPath(".meth");
  ASSERT_TRUE(exporter->ExportInstrumentMethod(target, false));
  EXPECT_EQ(Read(target), written_);
  fs::remove(target);

  // Dispose() is called on the concrete class, not the interface. The cast is unchecked and holds
  // only as long as the factory hands out this type.
  auto& accessor = static_cast<RawFileInstrumentMethodAccessor&>(*exporter);
  accessor.Dispose();
  EXPECT_TRUE(exporter->HasError());
  // Written as try and catch instead of EXPECT_THROW because the message is compared too; the
  // failure line covers the case where nothing is thrown.
  try {
    exporter->GetAllInstrumentNamesFromInstrumentMethod();
    ADD_FAILURE() << "a disposed exporter answered";
  } catch (const Corvane::Data::Exception& e) {
    EXPECT_EQ(std::string(e.what()), RawFileInstrumentMethodAccessor::DisposedMessage);
  }
}

TEST_F(InstrumentMethodExportTest, FilesTheExporterRefuses) {
  using Corvane::Data::ArgumentException;
  // Same bytes as the good raw file under another extension, so only the name can cause the
  // refusal.
  const TempFile wrongExtension(TempFile::ReadAll(raw_->Path()), ".dat");
  const struct {
    std::string path;
    std::string message;
    std::string paramName;
  } refused[] = {
      {" ", "File name cannot be empty.", "fileName"},
      {TempFile::MissingPath(), "File doesn't exist: ", ""},
      {wrongExtension.Path(), "Invalid file extension", ""},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    try {
      // These three cases throw on opening, unlike the files further down, which yield an exporter
      // object that carries its own state.
      InstrumentMethodExporterAdapter::OpenRawFile(c.path);
      ADD_FAILURE() << "opened";
    } catch (const ArgumentException& e) {
      // Compares only the start of the message, so text may follow, as after the colon of "File
      // doesn't exist: ".
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      EXPECT_EQ(e.ParamName(), c.paramName);
    }
  }
  // Files that open but hold no method, or cannot hold one, answer no or throw their reason.
  ExampleRawFile plain(4);
  const TempFile withoutMethod(plain.Build());
  const auto none = InstrumentMethodExporterAdapter::OpenRawFile(withoutMethod.Path());
  EXPECT_FALSE(none->HasError());
  EXPECT_FALSE(none->HasInstrumentMethod());
  // Having no method is not an error: the export returns false, even when forced, and the name
  // list is empty.
  EXPECT_FALSE(none->ExportInstrumentMethod(TempFile::MissingPath(".meth"), true));
  EXPECT_TRUE(none->GetAllInstrumentNamesFromInstrumentMethod().empty());
  auto old = plain.Fixture();
  // Revision 24 is the highest one below the limit of 25 named in the message. Opening still
  // returns an exporter; the export is what throws.
  old.preamble.header.fileRev = 24;
  const TempFile oldFile(old.Build());
  const auto refusedOld = InstrumentMethodExporterAdapter::OpenRawFile(oldFile.Path());
  EXPECT_EQ(refusedOld->ErrorMessage(), "File version less than 25 does not support.");
  EXPECT_THROW(refusedOld->ExportInstrumentMethod(TempFile::MissingPath(".meth"), true), Corvane::Data::Exception);
  Bytes cut = TempFile::ReadAll(raw_->Path());
  // Keeps only the first 2000 bytes. The exporter then reports an error and answers no to
  // HasInstrumentMethod() without throwing.
  cut.resize(2000);
  const TempFile truncated(cut);
  const auto broken = InstrumentMethodExporterAdapter::OpenRawFile(truncated.Path());
  EXPECT_TRUE(broken->HasError());
  EXPECT_FALSE(broken->HasInstrumentMethod());
}

}  // namespace
}  // namespace VelmorPexton::Testing
