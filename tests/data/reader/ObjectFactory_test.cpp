#include "data/reader/ObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace VelmorPexton::Corvane::Data {
namespace {

struct Opened {
  std::string name;
};

TEST(ObjectFactoryTest, AnUnregisteredNameFailsWithTheInvocationError) {
  // Averaging, chromatogram and writer functions are not registered in the data layer.
  ObjectFactory<Opened> factory(".raw", "VelmorPexton.Corvane.Mirevo.Writers.DeviceMethodAdapter",
                                "VelmorPexton.Corvane.Mirevo.dll", "CreateDeviceMethod", true);
  EXPECT_FALSE(factory.Initialized());
  try {
    factory.OpenFile()("a.raw");
    ADD_FAILURE();
  } catch (const TargetInvocationException& e) {
    EXPECT_STREQ(e.what(),
                 "Method invocation failed on Method[CreateDeviceMethod] "
                 "Type[VelmorPexton.Corvane.Mirevo.Writers.DeviceMethodAdapter] Assembly[VelmorPexton.Corvane.Mirevo.dll]");
  }
}

TEST(ObjectFactoryTest, ARegisteredFunctionIsCalledWithItsArguments) {
  ObjectFactoryRegistry::Register("Test.Opener", "FileFactory", [](const std::vector<std::any>& args) -> std::any {
    const auto& name = std::any_cast<const std::string&>(args.at(0));
    if (name.empty()) throw ArgumentException("empty", "fileName");
    if (name == "wrong") return std::any(42);
    if (name == "fail") throw std::runtime_error("disk");
    return std::any(std::make_shared<Opened>(Opened{name}));
  });
  ObjectFactory<Opened> factory(".raw", "Test.Opener", "lib", "", true);
  ASSERT_TRUE(factory.Initialized());
  EXPECT_EQ(factory.OpenFile()("x.raw")->name, "x.raw");
  EXPECT_THROW(factory.OpenFile()(""), ArgumentException);  // passes through unchanged
  try {
    factory.OpenFile()("wrong");
    ADD_FAILURE();
  } catch (const InvalidCastException& e) {
    EXPECT_STREQ(e.what(), "Failed to cast returned object to T.");
  }
  try {
    factory.OpenFile()("fail");
    ADD_FAILURE();
  } catch (const TargetInvocationException& e) {
    EXPECT_STREQ(e.what(), "Method invocation failed on Method[FileFactory] Type[Test.Opener] Assembly[lib]");
    EXPECT_TRUE(e.InnerException() != nullptr);
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
