/*
 * Checks how the iterator finds the nearest scan before and after a position whose own filter text
 * matches a given filter, and how it guards its position and its arguments. Each test builds a
 * small raw file, opens it through RawFileAccess and takes the mass spectrometer device from the
 * loader. That device and a parsed filter feed the iterator. The temporary file is declared before
 * the reader and the device, so it outlives both. In the main test the steps share one iterator,
 * so their order is part of the expectation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "devices/adapters/WrappedFilteredScanIterator.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "scans/filters/FilterStringParser.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Business::Device;
using DataModel::WrappedFilteredScanIterator;
using Readers::RawFileAccess;
using StructWrappers::Scan::FilterScanEvent;
using StructWrappers::Scan::FilterStringParser;

// The helper hands back a general device through its last argument, and the cast narrows it. When
// the controller found is no mass spectrometer the result is null, which is why callers assert on
// it before use.
std::shared_ptr<DataModel::MassSpecDevice> MsOf(const std::shared_ptr<RawFileAccess>& reader) {
  const auto loader = reader->Loader();
  std::shared_ptr<DataModel::IDevice> device;
  Readers::RawFileLoaderHelper::GetVirtualControllerInfo(
      loader.get(), Device::MS, 1, loader->RawFileInformation()->VirtualControllers(), loader->Devices(), device);
  return std::dynamic_pointer_cast<DataModel::MassSpecDevice>(device);
}

// A text the parser calls Bad is reported with the text itself, but the function goes on to build
// a filter, because EXPECT_NE does not stop the test.
std::shared_ptr<FilterScanEvent> FilterOf(const std::string& text) {
  FilterStringParser parser;
  parser.SetMassPrecision(10);
  EXPECT_NE(parser.ParseFilter(text), FilterStringParser::ParseState::Bad) << text;
  return parser.ToFilterScanEvent(true);
}

const std::string kMs2At500 = "FTMS + p Full ms2 500.00@cid35.00 [150.00-520.00]";

TEST(WrappedFilteredScanIteratorTest, WalksTheMatchingScansFromThePosition) {
  // Scans 1..5 of precursors 400, 500, 400, 500, 400: the filter passes scans 2 and 4.
  const TempFile file(MsRawFileFixture::TrailerMs2Scans({400.0, 500.0, 400.0, 500.0, 400.0}).Build());
  const auto reader = RawFileAccess::Create(file.Path());
  const auto ms = MsOf(reader);
  ASSERT_TRUE(ms);
  const auto filter = FilterOf(kMs2At500);
  // A value far from 0.4 is set first, so that the check below proves the constructor replaced it.
  filter->SetFilterMassResolution(0.01);
  WrappedFilteredScanIterator iterator(ms, filter);
  // Not an instrument that needs accurate precursors: the usual resolution.
  EXPECT_EQ(filter->FilterMassResolution(), 0.4);
  EXPECT_EQ(iterator.Filter(), kMs2At500);

  // The two extremes catch range checks that compute position + 1 or position - 1 and overflow.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Steps in order; a position outside First - 1 .. Last + 1 leaves the previous one.
  struct Step {
    const char* name;
    bool set;
    std::int32_t position;
    std::int32_t previous, next;
    // These answers follow from the position alone, not from the filter. On scan 4 of 5
    // mayHaveNext is true, since scan 5 lies ahead, yet NextScan gives -1 because scan 5 has
    // precursor 400.
    bool mayHavePrevious, mayHaveNext;
  } const steps[] = {
      {"at start", false, 0, -1, 2, false, true},
      {"on scan 1", true, 1, -1, 2, false, true},
      {"on scan 3", true, 3, 2, 4, true, true},
      {"on a matching scan", true, 4, 2, -1, true, true},
      {"on the last scan", true, 5, 4, -1, true, false},
      {"one past the last", true, 6, 4, -1, true, false},
      {"two past the last: ignored", true, 7, 4, -1, true, false},
      {"far past: ignored", true, kMax, 4, -1, true, false},
      {"one before the first", true, 0, -1, 2, false, true},
      {"two before the first: ignored", true, -1, -1, 2, false, true},
      {"far before: ignored", true, kMin, -1, 2, false, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // The first step sets nothing and so tests the starting position, which behaves like 0. An
    // ignored step repeats the answers of the step before it: 7 still gives 4 and -1, as 6 did.
    if (s.set) iterator.SetSpectrumPosition(s.position);
    EXPECT_EQ(iterator.PreviousScan(), s.previous);
    EXPECT_EQ(iterator.NextScan(), s.next);
    // Looking does not move the position.
    EXPECT_EQ(iterator.NextScan(), s.next);
    EXPECT_EQ(iterator.MayHavePrevious(), s.mayHavePrevious);
    EXPECT_EQ(iterator.MayHaveNext(), s.mayHaveNext);
  }
}

TEST(WrappedFilteredScanIteratorTest, MissingDeviceOrFilterIsAnArgumentError) {
  const TempFile file(MsRawFileFixture::TrailerMs2Scans({400.0}).Build());
  const auto reader = RawFileAccess::Create(file.Path());
  const auto ms = MsOf(reader);
  ASSERT_TRUE(ms);
  // The other argument is valid in each call, so the error can be blamed on the null one.
  EXPECT_THROW(WrappedFilteredScanIterator(nullptr, FilterOf(kMs2At500)), Corvane::Data::ArgumentNullException);
  EXPECT_THROW(WrappedFilteredScanIterator(ms, nullptr), Corvane::Data::ArgumentNullException);
}

}  // namespace
}  // namespace VelmorPexton::Testing
