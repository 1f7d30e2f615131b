// The data layer alone: no layer has registered the averager's creator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/reader/Extensions.h"
#include "tests/data/reader/ReaderExtensionsFixture.h"

namespace VelmorPexton::Corvane::Data {
namespace {

TEST(ExtensionsAveragingTest, WithoutARegisteredCreatorAveragingFailsWithTheInvocationError) {
  std::shared_ptr<Interfaces::IDetectorReaderPlus> reader = Testing::OpenMs(Testing::AlternatingFile(2));
  const std::string expected =
      "Method invocation failed on Method[FromFile] Type[VelmorPexton.Corvane.BackgroundSubtraction.ScanAveragerPlus] "
      "Assembly[VelmorPexton.Corvane.Mirevo.dll]";
  // The text is compared as well as the type, which EXPECT_THROW cannot do. The explicit failure
  // covers a call that returns normally.
  try {
    Extensions::CreateScanAverager(reader);
    ADD_FAILURE() << "no failure";
  } catch (const TargetInvocationException& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  // A list of one scan still needs the averager: there is no shortcut that returns the single
  // scan, so the same error type comes out here.
  EXPECT_THROW(Extensions::AverageScans(reader, std::vector<std::int32_t>{1}), TargetInvocationException);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
