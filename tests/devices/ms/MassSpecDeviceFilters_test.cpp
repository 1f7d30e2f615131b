#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/FilterPrecisionMode.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/events/ScanEventsRunHeaderInfo.h"
#include "scans/events/TrailerScanEvents.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Business::Device;
using Corvane::Data::Interfaces::FilterPrecisionMode;
using Readers::RawFileAccess;
using Readers::RawFileLoaderHelper;
using StructWrappers::Scan::ScanEvent;
using StructWrappers::Scan::TrailerScanEvents;

StoredScanEventBuilder Ms2Scan(double precursor, double low) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(40, 4).Reaction(precursor, 2.0, 35.0, 1).MassRange(low, 520);
  return e;
}

std::shared_ptr<DataModel::MassSpecDevice> MsOf(const std::shared_ptr<RawFileAccess>& reader) {
  const auto loader = reader->Loader();
  std::shared_ptr<DataModel::IDevice> device;
  RawFileLoaderHelper::GetVirtualControllerInfo(loader.get(), Device::MS, 1,
                                                loader->RawFileInformation()->VirtualControllers(), loader->Devices(),
                                                device);
  auto ms = std::dynamic_pointer_cast<DataModel::MassSpecDevice>(device);
  EXPECT_TRUE(ms) << loader->ErrorMessage();
  return ms;
}

// A trailer table whose position `damaged` names unique event `unique`, whether or not that
// event exists: the events are de-duplicated, then the event at `damaged` is given the index
// `unique` and de-duplicated again, so that its position takes that index.
class DamagedTrailerTable : public TrailerScanEvents {
 public:
  DamagedTrailerTable(std::shared_ptr<DataModel::ScanEventsRunHeaderInfo> header, std::int32_t damaged,
                      std::int32_t unique)
      : TrailerScanEvents(std::move(header)), damaged_(damaged), unique_(unique) {}

 protected:
  void Deduplicate(std::int32_t first, const std::vector<std::shared_ptr<ScanEvent>>& events) override {
    TrailerScanEvents::Deduplicate(first, events);
    events[static_cast<std::size_t>(damaged_ - first)]->SetUniqueScanEventIndex(unique_);
    TrailerScanEvents::Deduplicate(first, events);
  }

 private:
  std::int32_t damaged_;
  std::int32_t unique_;
};

TEST(MassSpecDeviceFiltersTest, TrailerPositionPastTheUniqueEventsFails) {
  // Three scans without a segment event, each on its own trailer position of a distinct event.
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.trailerEvents = {Ms2Scan(400.0, 150), Ms2Scan(500.0, 150), Ms2Scan(600.0, 150)};
  for (std::size_t i = 0; i < f.scans.size(); ++i) {
    f.scans[i].scanTypeIndex = -1;
    f.scans[i].trailerOffset = static_cast<std::int32_t>(i);
  }
  const TempFile file(f.Build());
  struct Case {
    const char* name;
    std::int32_t unique;  // the index that trailer position 1 is given
    bool fails;
  } const cases[] = {
      {"an existing event", 0, false},
      {"the last event", 2, false},
      {"one past the unique events", 3, true},
      {"far past the unique events", 1000, true},
      {"negative: skipped", -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reader = RawFileAccess::Create(file.Path());
    const auto ms = MsOf(reader);
    ASSERT_TRUE(ms);
    const auto header = std::make_shared<DataModel::ScanEventsRunHeaderInfo>();
    header->SetNumTrailerScanEvents(3);
    auto table = std::make_shared<DamagedTrailerTable>(header, 1, c.unique);
    std::vector<std::shared_ptr<ScanEvent>> events;
    for (std::int32_t position = 0; position < 3; ++position) {
      events.push_back(ms->TrailerScanEvents()->GetEvent(position)->CreateEditor());
    }
    table->Load(events);
    ASSERT_EQ(table->IndexToUniqueScanEvents()[1], c.unique);
    ms->SetTrailerScanEvents(table);
    if (c.fails) {
      EXPECT_THROW(ms->GetFilters(-1, -1, FilterPrecisionMode::Auto, 2), Corvane::Data::IndexOutOfRangeException);
    } else {
      EXPECT_NO_THROW(ms->GetFilters(-1, -1, FilterPrecisionMode::Auto, 2));
    }
  }
}

// The filter texts of a device whose scans have no segment event and each its own trailer
// event: MS2 scans of the given precursors, in scan order.
std::vector<std::string> FilterTextsOfPrecursors(const std::vector<double>& precursors) {
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.filterMassPrecision = 2;
  const MsScanFixture scan = f.scans[0];
  f.scans.clear();
  for (std::size_t i = 0; i < precursors.size(); ++i) {
    MsScanFixture s = scan;
    s.startTime = 0.1 * static_cast<double>(i + 1);
    s.scanTypeIndex = -1;
    s.trailerOffset = static_cast<std::int32_t>(i);
    f.scans.push_back(s);
    f.trailerEvents.push_back(Ms2Scan(precursors[i], 150));
  }
  const TempFile file(f.Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto ms = MsOf(reader);
  std::vector<std::string> texts;
  if (!ms) return texts;
  for (const auto& filter : ms->GetFilters(-1, -1, FilterPrecisionMode::Auto, 2)) texts.push_back(filter->ToString());
  return texts;
}

std::string Ms2Text(const char* precursor) {
  return std::string("FTMS + p Full ms2 ") + precursor + "@cid35.00 [150.00-520.00]";
}

TEST(MassSpecDeviceFiltersTest, APrecursorJustBelowZeroIsBinnedInBinZero) {
  // Precursors 10.00, 10.15 and 10.30 mark bins 100, 101 and 103: no three neighbours, so
  // the list is sorted whole with the tolerant comparison and keeps 10.00 and 10.30 apart.
  // A precursor outside the bins makes the bins unusable and asks for grouped sorting, whose
  // exact order lets 10.15 absorb both neighbours. (int)(p * 10) truncates toward zero, so
  // -0.05 lies in bin 0 like 0.05 does; -0.1 and below lie outside.
  EXPECT_EQ(FilterTextsOfPrecursors({0.05, 10.15, 10.00, 10.30}),
            (std::vector<std::string>{Ms2Text("0.05"), Ms2Text("10.00"), Ms2Text("10.30")}));
  EXPECT_EQ(FilterTextsOfPrecursors({-0.05, 10.15, 10.00, 10.30}),
            (std::vector<std::string>{Ms2Text("-0.05"), Ms2Text("10.00"), Ms2Text("10.30")}));
  EXPECT_EQ(FilterTextsOfPrecursors({-0.15, 10.15, 10.00, 10.30}),
            (std::vector<std::string>{Ms2Text("-0.15"), Ms2Text("10.15")}));
}

}  // namespace
}  // namespace VelmorPexton::Testing
