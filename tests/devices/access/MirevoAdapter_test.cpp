// The library's factory functions over a generated file: the mapped and the manager-backed
// readers read the same scans, and the header factory reads the header without the devices.
#include <gtest/gtest.h>

#include <memory>

#include "base/Exceptions.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "data/reader/Device.h"
#include "devices/access/MirevoAdapter.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::MemoryMappedRawFileManager;
using Corvane::Mirevo::Readers::MirevoAdapter;

TEST(MirevoAdapterTest, BothFileFactoriesReadTheSameScans) {
  const ExampleRawFile example(8);
  const TempFile file(example.Build());
  const auto mapped = MirevoAdapter::FileFactory(file.Path());
  const auto delegated = MirevoAdapter::DelegatedAccessFileFactory(file.Path(), MemoryMappedRawFileManager::Instance());
  for (const auto& reader : {mapped, delegated}) {
    ASSERT_TRUE(reader->IsOpen());
    EXPECT_FALSE(reader->FileError()->HasError()) << reader->FileError()->ErrorMessage();
    EXPECT_EQ(reader->SelectedInstrument().InstrumentIndex(), -1);  // nothing selected until the caller chooses
    reader->SelectInstrument(Device::MS, 1);
  }
  for (std::int32_t scan = 1; scan <= 8; ++scan) {
    const auto a = mapped->GetSegmentedScanFromScanNumber(scan, nullptr);
    const auto b = delegated->GetSegmentedScanFromScanNumber(scan, nullptr);
    EXPECT_EQ(*a->Positions(), *b->Positions()) << scan;
    EXPECT_EQ(*a->Intensities(), *b->Intensities()) << scan;
  }
  EXPECT_THROW(MirevoAdapter::DelegatedAccessFileFactory(file.Path(), nullptr), Corvane::Data::ArgumentNullException);
}

TEST(MirevoAdapterTest, HeaderFactoryReadsOnlyTheHeader) {
  const TempFile file(ExampleRawFile(4).Build(false));  // a wrong checksum does not matter here
  const auto header = MirevoAdapter::FileHeaderFactory(file.Path());
  EXPECT_EQ(header->Revision(), 66);
  EXPECT_THROW(MirevoAdapter::FileHeaderFactory(TempFile::MissingPath()), Corvane::Data::Exception);
}

}  // namespace
}  // namespace VelmorPexton::Testing
