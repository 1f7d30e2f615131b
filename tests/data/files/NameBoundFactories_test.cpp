/*
 * Checks the factories that look up their implementation in ObjectFactoryRegistry under a type
 * name and a method name, and the helpers built around the writers and readers they return. Most
 * names have no registration when they are called here, so those calls are expected to fail with
 * an error naming the function. Device methods are the exception: a fake is registered during
 * static initialisation and also serves WriteSection. The registry, the factories' bindings and
 * gSeededStreams are shared by the whole test program, so a test that changes them affects those
 * that follow.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/files/DeviceMethodFactory.h"
#include "data/files/FactoryNames.h"
#include "data/files/FileHeaderReaderFactory.h"
#include "data/files/InstrumentMethodExporterFactory.h"
#include "data/files/InstrumentMethodReaderFactory.h"
#include "data/files/InstrumentMethodWriterExtensions.h"
#include "data/files/InstrumentMethodWriterFactory.h"
#include "data/files/MirevoFactory.h"
#include "data/files/ProcessingMethodReaderFactory.h"
#include "data/files/RawFileFactory.h"
#include "data/files/SequenceFileReaderExtensions.h"
#include "data/files/SequenceFileReaderFactory.h"
#include "data/files/SequenceFileWriterFactory.h"
#include "data/reader/ObjectFactory.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

namespace DI = Interfaces;
using Bytes = std::vector<std::uint8_t>;

class FakeDeviceMethod : public DI::IDeviceMethod {
 public:
  std::string MethodText() const override { return text_; }
  void SetMethodText(std::string value) override { text_ = std::move(value); }
  StreamTable& GetStreamBytes() override { return streams_; }

 private:
  // Starts as something other than the empty text, so that a test finding "" knows the factory set
  // it.
  std::string text_ = "unset";
  StreamTable streams_;
};

// Streams that the next device methods made by the writers' side start with (none unless a
// test says so).
DI::IDeviceMethod::StreamTable gSeededStreams;

// In this test program the writers' device methods are the fakes above: registered before
// any test runs, so that the factory's one binding always finds them.
const bool kDeviceMethodsRegistered = [] {
  // Runs while the program's statics are initialised; the bool exists to give this call a place to
  // run from.
  ObjectFactoryRegistry::Register(
      FactoryNames::DeviceMethodAdapter, FactoryNames::DeviceMethodCreator,
      [](const std::vector<std::any>&) {
        auto method = std::make_shared<FakeDeviceMethod>();
        // The table is copied at creation, so a change to gSeededStreams reaches only the methods
        // made after it.
        method->GetStreamBytes() = gSeededStreams;
        // std::any remembers the exact type it holds, and a cast to the interface pointer would
        // not match a shared_ptr to the fake. The pointer is therefore converted before it is
        // stored.
        return std::any(std::shared_ptr<DI::IDeviceMethod>(method));
      },
      {});
  return true;
}();

// Builds the full expected message; the assembly part is the same for each factory, so a case
// supplies just the method and the type.
std::string Invocation(const std::string& method, const std::string& type) {
  return "Method invocation failed on Method[" + method + "] Type[" + type +
         "] Assembly[VelmorPexton.Corvane.Mirevo.dll]";
}

TEST(NameBoundFactoriesTest, FunctionsNobodyRegisteredFailWithTheInvocationErrorNamingThem) {
  namespace N = FactoryNames;
  struct Case {
    // Wrapping the call in a void function discards the differing return types, so one table can
    // hold all the factories.
    std::function<void()> call;
    // The name reported is that of the registered function, not of the C++ method called:
    // MirevoFactory::ReadFile fails as "FileFactory".
    std::string method, type;
  };
  const Case cases[] = {
      {[] { MirevoFactory::ReadFile("a.raw"); }, "FileFactory", N::RawFileAdapter},
      {[] { MirevoFactory::CreateThreadManager("a.raw"); }, "ThreadedFileFactory", N::RawFileAdapter},
      {[] { FileHeaderReaderFactory::ReadFile("a.pmd"); }, "FileHeaderFactory", N::RawFileAdapter},
      {[] { InstrumentMethodReaderFactory::ReadFile("a.meth"); }, "OpenMethod", N::InstrumentMethodReader},
      {[] { ProcessingMethodReaderFactory::ReadFile("a.pmd"); }, "OpenProcessingMethod", N::ProcessingMethodReader},
      {[] { SequenceFileReaderFactory::ReadFile("a.sld"); }, "OpenSequence", N::SequenceReader},
      {[] { InstrumentMethodExporterFactory::ReadFile("a.raw"); }, "OpenRawFile", N::InstrumentMethodExporterAdapter},
      {[] { InstrumentMethodWriterFactory::CreateInstrumentMethodWriter("a.meth"); }, "CreateInstrumentMethodWriter",
       N::InstrumentMethodWriterAdapter},
      {[] { InstrumentMethodWriterFactory::CreateInstrumentMethodWriter(); }, "CreateInstrumentMethodWriter",
       N::InstrumentMethodWriterAdapter},
      {[] { SequenceFileWriterFactory::CreateSequenceFileWriter("new.sld", false); }, "CreateSequenceFileWriter",
       N::SequenceFileWriterAdapter},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached when nothing was thrown. It records the failure under the method's name and lets
      // the loop go on to the next case.
      ADD_FAILURE() << c.method;
    } catch (const TargetInvocationException& e) {
      EXPECT_EQ(e.what(), Invocation(c.method, c.type));
    }
  }
  // The raw-file factory reports any failure as one application error carrying the cause.
  RawFileFactory factory;
  try {
    factory.OpenFile("a.raw");
    ADD_FAILURE();
  } catch (const ApplicationException& e) {
    EXPECT_STREQ(e.what(), "Unable to open any files");
    // Has to stop the test when there is no cause, because std::rethrow_exception must not be
    // given a null pointer.
    ASSERT_TRUE(e.InnerException());
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), TargetInvocationException);
  }
}

TEST(NameBoundFactoriesTest, WriterFactoriesCheckTheirArgumentsBeforeTheCall) {
  // Whitespace counts as blank too. The expected message is that of the argument check, not of a
  // failed invocation, which shows that the check comes before the bound function is called.
  for (const std::string blank : {"", "  ", "\t\n"}) {
    try {
      InstrumentMethodWriterFactory::CreateInstrumentMethodWriter(blank);
      ADD_FAILURE();
    } catch (const ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), "fileName");
      EXPECT_STREQ(e.what(), "File name cannot be empty.");
    }
  }
  try {
    // The flag true asks for a file that already exists. With false, as in the table of the first
    // test, a new name goes through to the bound function.
    SequenceFileWriterFactory::CreateSequenceFileWriter("/no/such/dir/run.sld", true);
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "File doesn't exist : /no/such/dir/run.sld");
  }
}

// Fixed input for the copying form of CreateDeviceMethod. Both getters return references to its
// own members, so they are valid no longer than the object.
class MethodData : public DI::IInstrumentMethodDataAccess {
 public:
  MethodData(std::string text, std::map<std::string, Bytes> streams)
      : text_(std::move(text)), streams_(std::move(streams)) {}
  const std::string& MethodText() const override { return text_; }
  const std::map<std::string, Bytes>& StreamBytes() const override { return streams_; }

 private:
  std::string text_;
  std::map<std::string, Bytes> streams_;
};

TEST(NameBoundFactoriesTest, DeviceMethodsStartEmptyOrAsACopyOfADevicesData) {
  const auto empty = DeviceMethodFactory::CreateDeviceMethod();
  ASSERT_TRUE(empty);
  // The fake starts with "unset", so the factory itself must have cleared the text.
  EXPECT_EQ(empty->MethodText(), "");
  EXPECT_TRUE(empty->GetStreamBytes().empty());

  // The map iterates in key order, so the copied table is expected with A before B.
  const auto data =
      std::make_shared<MethodData>("Flow 0.3 mL/min", std::map<std::string, Bytes>{{"A", {1}}, {"B", {2, 3}}});
  const auto copy = DeviceMethodFactory::CreateDeviceMethod(data);
  EXPECT_EQ(copy->MethodText(), "Flow 0.3 mL/min");
  EXPECT_EQ(copy->GetStreamBytes(), (DI::IDeviceMethod::StreamTable{{"A", {1}}, {"B", {2, 3}}}));

  // A stream the new method already holds is not overwritten by the device's copy.
  gSeededStreams = {{"B", {9}}};
  try {
    DeviceMethodFactory::CreateDeviceMethod(data);
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "An item with the same key has already been added. Key: B");
  }
  // The seeds are global: left in place, they would give later device methods, such as those made
  // for WriteSection, a stream B of their own.
  gSeededStreams.clear();
}

// An inert writer that exists to be registered. Its answers do not matter, since the test expects
// that no factory call ever returns it.
class NullWriterTarget : public DI::IInstrumentMethodWriter {
 public:
  std::string FileName() const override { return ""; }
  bool HasError() const override { return false; }
  std::string ErrorMessage() const override { return ""; }
  std::shared_ptr<DI::IFileHeader> FileHeader() const override { return nullptr; }
  void UpdateFileHeader(const DI::IFileHeader&) override {}
  void UpdateFileHeaderDescription(const std::string&) override {}
  DeviceTable& GetDevices() override { return devices_; }
  bool Save() override { return false; }
  bool SaveAs(const std::string&) override { return false; }

 private:
  DeviceTable devices_;
};

TEST(NameBoundFactoriesTest, BothFormsOfTheMethodWriterFactoryShareItsOneBinding) {
  // The first call binds, finding nothing; a writer registered afterwards is not seen by
  // either form, as the binding is made once for the class.
  EXPECT_THROW(InstrumentMethodWriterFactory::CreateInstrumentMethodWriter("a.meth"), TargetInvocationException);
  // Must follow the failing call above; registered before the first binding, the writer could be
  // found and the two checks below would fail. An earlier test may already have made the binding,
  // which leaves the result the same.
  ObjectFactoryRegistry::Register(FactoryNames::InstrumentMethodWriterAdapter,
                                  FactoryNames::InstrumentMethodWriterCreator, [](const std::vector<std::any>&) {
                                    return std::any(std::shared_ptr<DI::IInstrumentMethodWriter>(
                                        std::make_shared<NullWriterTarget>()));
                                  });
  EXPECT_THROW(InstrumentMethodWriterFactory::CreateInstrumentMethodWriter(), TargetInvocationException);
  EXPECT_THROW(InstrumentMethodWriterFactory::CreateInstrumentMethodWriter("a.meth"), TargetInvocationException);
}

// Holds its device table in a public member, so a test can inspect what was written and add
// streams directly. Setting broken makes access to the table throw.
class FakeWriter : public DI::IInstrumentMethodWriter {
 public:
  std::string FileName() const override { return "w.meth"; }
  bool HasError() const override { return false; }
  std::string ErrorMessage() const override { return ""; }
  std::shared_ptr<DI::IFileHeader> FileHeader() const override { return nullptr; }
  void UpdateFileHeader(const DI::IFileHeader&) override {}
  void UpdateFileHeaderDescription(const std::string&) override {}
  DeviceTable& GetDevices() override {
    if (broken) throw InvalidOperationException("device table is closed");
    return devices;
  }
  bool Save() override { return true; }
  bool SaveAs(const std::string&) override { return true; }

  DeviceTable devices;
  bool broken = false;
};

TEST(NameBoundFactoriesTest, WriteSectionAddsOrReplacesADevicesTextAndDataAndAnswersProblemsAsText) {
  using Ext = InstrumentMethodWriterExtensions;
  EXPECT_EQ(Ext::WriteSection(nullptr, {1}, "t", "Pump"), "The instrument method writer cannot be null.");
  auto writer = std::make_shared<FakeWriter>();
  EXPECT_EQ(Ext::WriteSection(writer, {1}, "t", ""), "The device name cannot be null or empty.");

  // An empty answer means success. The bytes go into a stream named "Data" of a new device method,
  // which comes from the registered fake.
  EXPECT_EQ(Ext::WriteSection(writer, {1, 2}, "Flow 0.3", "Pump"), "");
  ASSERT_EQ(writer->devices.size(), 1u);
  EXPECT_EQ(writer->devices[0].first, "Pump");
  EXPECT_EQ(writer->devices[0].second->MethodText(), "Flow 0.3");
  EXPECT_EQ(writer->devices[0].second->GetStreamBytes(), (DI::IDeviceMethod::StreamTable{{"Data", {1, 2}}}));

  // A present device keeps its place and other streams; its text and "Data" are replaced.
  writer->devices[0].second->GetStreamBytes().emplace_back("Extra", Bytes{9});
  // An empty text is a real value here: it replaces "Flow 0.3" instead of leaving it in place.
  EXPECT_EQ(Ext::WriteSection(writer, {7}, "", "Pump"), "");
  ASSERT_EQ(writer->devices.size(), 1u);
  EXPECT_EQ(writer->devices[0].second->MethodText(), "");
  EXPECT_EQ(writer->devices[0].second->GetStreamBytes(),
            (DI::IDeviceMethod::StreamTable{{"Data", {7}}, {"Extra", {9}}}));

  writer->broken = true;
  // The exception thrown by GetDevices does not leave WriteSection; its message becomes the
  // answer.
  EXPECT_EQ(Ext::WriteSection(writer, {7}, "x", "Pump"), "device table is closed");
}

// Plays both the file and its info block, so one object holds the labels and Info hands out a
// second view of it.
class Sequence : public DI::ISequenceFileAccess, public DI::ISequenceInfo {
 public:
  std::shared_ptr<DI::IFileHeader> FileHeader() const override { return nullptr; }
  bool IsError() const override { return false; }
  std::shared_ptr<DI::IFileError> FileError() const override { return nullptr; }
  bool IsOpen() const override { return true; }
  std::shared_ptr<DI::ISequenceInfo> Info() const override {
    // The aliasing constructor shares ownership with the object's existing shared_ptr while
    // pointing at its ISequenceInfo side. A new shared_ptr made from this would have its own count
    // and delete the object twice.
    return hasInfo ? std::shared_ptr<DI::ISequenceInfo>(self.lock(), const_cast<Sequence*>(this)) : nullptr;
  }
  std::vector<std::shared_ptr<SampleInformation>> Samples() const override { return {}; }
  std::vector<std::string> UserLabel() const override { return userLabels; }
  std::vector<std::string> UserPrivateLabel() const override { return privateLabels; }
  std::vector<std::int16_t> ColumnWidth() const override { return {}; }
  std::vector<std::int16_t> TypeToColumnPosition() const override { return {}; }
  BracketType Bracket() const override { return BracketType::Open; }
  std::string TrayConfiguration() const override { return {}; }

  // Weak, because a sequence owning itself would never be freed. The test must set it after
  // make_shared, or the pointer from Info owns nothing.
  std::weak_ptr<Sequence> self;
  bool hasInfo = true;
  std::vector<std::string> userLabels, privateLabels;
};

TEST(NameBoundFactoriesTest, UserColumnLabelsRunOverTheUserThenTheExtraLabels) {
  auto sequence = std::make_shared<Sequence>();
  sequence->self = sequence;
  sequence->userLabels = {"U0", "U1", "U2", "U3", "U4"};
  for (int i = 0; i < 15; ++i) sequence->privateLabels.push_back("P" + std::to_string(i));
  // Five user labels take indexes 0 to 4 and the 15 private ones follow: 7 gives private label 7 -
  // 5 = 2, 19 gives the last one, 14, and 20 is the first index past the end.
  const std::pair<std::int32_t, const char*> cases[] = {{0, "U0"}, {3, "U3"},  {4, "U4"}, {5, "P0"},
                                                        {7, "P2"}, {19, "P14"}, {20, ""}, {25, ""},
                                                        {-1, ""}};
  for (const auto& [index, label] : cases) {
    EXPECT_EQ(SequenceFileReaderExtensions::GetUserColumnLabel(sequence, index), label) << index;
  }
  // Short label lists (a damaged file) give the empty text, never a read past them.
  sequence->privateLabels.resize(2);
  // Index 7 needs private label 2, but after the resize only 0 and 1 are left.
  EXPECT_EQ(SequenceFileReaderExtensions::GetUserColumnLabel(sequence, 7), "");
  sequence->hasInfo = false;
  EXPECT_EQ(SequenceFileReaderExtensions::GetUserColumnLabel(sequence, 0), "");
  EXPECT_EQ(SequenceFileReaderExtensions::GetUserColumnLabel(nullptr, 0), "");
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
