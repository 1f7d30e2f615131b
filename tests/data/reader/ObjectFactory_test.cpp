/*
 * Checks how a factory built from a type name, library and method name finds its function in a
 * registry, and how errors from the call reach the caller. The registry is reached through static
 * calls, so what one test registers is not tied to a factory object; each test therefore registers
 * before it constructs. A factory that finds no function still hands out a callable, and the
 * failure comes when that is invoked.
 */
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
    EXPECT_STREQ(
        e.what(),
        "Method invocation failed on Method[CreateDeviceMethod] "
        "Type[VelmorPexton.Corvane.Mirevo.Writers.DeviceMethodAdapter] Assembly[VelmorPexton.Corvane.Mirevo.dll]");
  }
}

TEST(ObjectFactoryTest, ARegisteredFunctionIsCalledWithItsArguments) {
  // The file name selects the outcome: empty raises an argument error, "wrong" returns an int
  // where a shared pointer is expected, "fail" raises a standard exception, and other names open.
  ObjectFactoryRegistry::Register("Test.Opener", "FileFactory", [](const std::vector<std::any>& args) -> std::any {
    const auto& name = std::any_cast<const std::string&>(args.at(0));
    if (name.empty()) throw ArgumentException("empty", "fileName");
    if (name == "wrong") return std::any(42);
    if (name == "fail") throw std::runtime_error("disk");
    return std::any(std::make_shared<Opened>(Opened{name}));
  });
  // The method name is empty, yet the function registered as "FileFactory" is bound, and the error
  // text below shows that name.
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
    // The std::runtime_error is wrapped, with the original kept as the inner exception, whereas
    // the ArgumentException above came through as it was.
    EXPECT_TRUE(e.InnerException() != nullptr);
  }
}

TEST(ObjectFactoryTest, ParameterTypesSelectTheFunctionBehindSpecifiedMethod) {
  using Types = ObjectFactoryRegistry::ParameterTypes;
  ObjectFactoryRegistry::Register(
      "Test.Writer", "CreateWriter",
      [](const std::vector<std::any>& args) -> std::any {
        const auto& name = std::any_cast<const std::string&>(args.at(0));
        const bool existing = std::any_cast<bool>(args.at(1));
        return std::any(std::make_shared<Opened>(Opened{name + (existing ? "+" : "-")}));
      },
      Types{typeid(std::string), typeid(bool)});
  ObjectFactory<Opened> factory("Test.Writer", "lib", "CreateWriter", Types{typeid(std::string), typeid(bool)}, true);
  ASSERT_TRUE(factory.Initialized());
  // A factory selected by parameter types is called through SpecifiedMethod, and OpenFile stays
  // empty.
  EXPECT_FALSE(factory.OpenFile());
  // std::string is spelled out because any_cast needs the exact stored type; a bare literal would
  // be held as const char* and the cast would throw. The true flag adds "+", giving "w.sld+".
  EXPECT_EQ(factory.SpecifiedMethod()({std::any(std::string("w.sld")), std::any(true)})->name, "w.sld+");
  // Same names, other parameter types: nothing is bound, and the call fails.
  ObjectFactory<Opened> other("Test.Writer", "lib", "CreateWriter", Types{typeid(std::string)}, true);
  EXPECT_FALSE(other.Initialized());
  EXPECT_THROW(other.SpecifiedMethod()({std::any(std::string("w.sld"))}), TargetInvocationException);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
