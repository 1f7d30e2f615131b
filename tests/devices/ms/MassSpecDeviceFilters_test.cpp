#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/FilterPrecisionMode.h"
#include "data/events/ScanFilterHelper.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/ms/MassSpecDevice.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/events/ScanEventsRunHeaderInfo.h"
#include "scans/events/TrailerScanEvents.h"
#include "scans/filters/FilterStringParser.h"
#include "tests/devices/MsDeviceHelpers.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Interfaces::FilterPrecisionMode;
using Readers::RawFileAccess;
using StructWrappers::Scan::ScanEvent;
using StructWrappers::Scan::TrailerScanEvents;

StoredScanEventBuilder Ms2Scan(double precursor, double low) {
  auto e = StoredScanEventBuilder::AnyStates();
  e.Byte(4, 1).Byte(5, 1).Byte(7, 0).Byte(6, 2).Byte(40, 4).Reaction(precursor, 2.0, 35.0, 1).MassRange(low, 520);
  return e;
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
  const TempFile file(MsRawFileFixture::TrailerMs2Scans(precursors).Build());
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

// A device whose scans have no segment event and each its own trailer position: MS2 scans of
// the given precursors, in scan order (scan 1 first).
struct PrecursorDevice {
  explicit PrecursorDevice(const std::vector<double>& precursors, std::optional<std::int32_t> first = {},
                           std::optional<std::int32_t> last = {})
      : file(Build(precursors, first, last)) {
    reader = RawFileAccess::Create(file.Path());
    ms = MsOf(reader);
  }
  static std::vector<std::uint8_t> Build(const std::vector<double>& precursors, std::optional<std::int32_t> first,
                                         std::optional<std::int32_t> last) {
    MsRawFileFixture f = MsRawFileFixture::TrailerMs2Scans(precursors);
    f.firstSpectrum = first;
    f.lastSpectrum = last;
    return f.Build();
  }
  TempFile file;
  std::shared_ptr<RawFileAccess> reader;
  std::shared_ptr<DataModel::MassSpecDevice> ms;
};

Corvane::Data::Business::ScanFilterHelper HelperOf(const std::string& text) {
  StructWrappers::Scan::FilterStringParser parser;
  parser.SetMassPrecision(10);
  EXPECT_NE(parser.ParseFilter(text), StructWrappers::Scan::FilterStringParser::ParseState::Bad) << text;
  return Corvane::Data::Business::ScanFilterHelper(
      std::make_shared<DataModel::WrappedScanFilter>(parser.ToFilterScanEvent(true)), false, 2);
}

TEST(MassSpecDeviceFiltersTest, DistinctVoltageFiltersSelectTheirOwnScans) {
  // Scans 1 to 4 with source fragmentation per range and one compensation voltage each, the
  // compensation voltage last in the shared list: 12, 30, 12.004 and 12.5.
  MsRawFileFixture f = MsRawFileFixture::ThreeScans();
  f.filterMassPrecision = 2;
  f.scans.push_back(f.scans.back());
  f.scans.back().startTime = 0.4;
  const double voltages[] = {12.0, 30.0, 12.004, 12.5};
  for (std::size_t i = 0; i < f.scans.size(); ++i) {
    auto e = StoredScanEventBuilder::AnyStates();
    e.Byte(8, 0).Byte(24, 3).Byte(122, 0).Byte(123, 1).MassRange(300, 310).MassRange(400, 410);
    e.SourceFragmentation(-5).SourceFragmentation(7).SourceFragmentation(voltages[i]);
    f.trailerEvents.push_back(e);
    f.scans[i].scanTypeIndex = -1;
    f.scans[i].trailerOffset = static_cast<std::int32_t>(i);
  }
  const TempFile file(f.Build());
  auto reader = RawFileAccess::Create(file.Path());
  const auto ms = MsOf(reader);
  ASSERT_TRUE(ms);
  std::vector<std::string> texts;
  for (const auto& filter : ms->GetFilters(-1, -1, FilterPrecisionMode::Auto, 2)) texts.push_back(filter->ToString());
  const auto text = [](const char* cv) {
    return std::string("sid cv=") + cv + " [300.00-310.00@-5.00, 400.00-410.00@7.00]";
  };
  EXPECT_EQ(texts, (std::vector<std::string>{text("12.00"), text("12.50"), text("30.00")}));
  struct Case {
    const char* cv;
    std::vector<std::int32_t> scans;
  } const cases[] = {{"12.00", {1, 3}}, {"12.50", {4}}, {"30.00", {2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cv);
    const auto helper = HelperOf(text(c.cv));
    std::vector<std::int32_t> passed;
    for (std::int32_t scan = ms->GetNextScanIndex(0, helper); scan != -1; scan = ms->GetNextScanIndex(scan, helper)) {
      passed.push_back(scan);
    }
    EXPECT_EQ(passed, c.scans);
  }
}

TEST(MassSpecDeviceFiltersTest, NextAndPreviousScanPassingAFilter) {
  // Scans 1..5 of precursors 400, 500, 400, 500, 400; the filter passes scans 2 and 4 only.
  const PrecursorDevice d({400.0, 500.0, 400.0, 500.0, 400.0});
  ASSERT_TRUE(d.ms);
  const auto helper = HelperOf(Ms2Text("500.00"));
  struct Case {
    std::int32_t from;
    std::int32_t next;
    std::int32_t previous;
  } const cases[] = {
      {-7, 2, -1}, {0, 2, -1}, {1, 2, -1}, {2, 4, -1}, {3, 4, 2},
      {4, -1, 2},  {5, -1, 4}, {6, -1, 4}, {1000, -1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(d.ms->GetNextScanIndex(c.from, helper), c.next);
    EXPECT_EQ(d.ms->GetPreviousScanIndex(c.from, helper), c.previous);
  }
  // A filter that no scan passes.
  const auto none = HelperOf(Ms2Text("600.00"));
  EXPECT_EQ(d.ms->GetNextScanIndex(0, none), -1);
  EXPECT_EQ(d.ms->GetPreviousScanIndex(6, none), -1);
}

TEST(MassSpecDeviceFiltersTest, AWalkStopsAtTheLargestScanNumber) {
  // Three scans numbered up to the largest scan number, precursors 400, 500, 400: the 500
  // filter passes the middle scan only, and a walk past the last scan ends there.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const PrecursorDevice d({400.0, 500.0, 400.0}, kMax - 2, kMax);
  ASSERT_TRUE(d.ms);
  const auto match = HelperOf(Ms2Text("500.00"));
  const auto none = HelperOf(Ms2Text("600.00"));
  struct Case {
    const Corvane::Data::Business::ScanFilterHelper* filter;
    std::int32_t from;
    std::int32_t next;
    std::int32_t previous;
  } const cases[] = {
      {&match, kMax - 3, kMax - 1, -1}, {&match, kMax - 1, -1, -1}, {&match, kMax, -1, kMax - 1},
      {&none, kMax - 3, -1, -1},        {&none, kMax - 2, -1, -1},  {&none, kMax, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(d.ms->GetNextScanIndex(c.from, *c.filter), c.next);
    EXPECT_EQ(d.ms->GetPreviousScanIndex(c.from, *c.filter), c.previous);
  }
}

TEST(MassSpecDeviceFiltersTest, UniqueTrailerEventsAndTheirTables) {
  const PrecursorDevice d({400.0, 500.0, 400.0, 600.0});
  ASSERT_TRUE(d.ms);
  EXPECT_EQ(d.ms->GetAllIndicesToUniqueTrailerScanEvents(), (std::vector<std::int32_t>{0, 1, 0, 2}));
  const auto table = d.ms->TrailerScanEvents();
  EXPECT_EQ(d.ms->GetAllUniqueTrailerScanEventIndices(), table->UniqueScanEventIndices());
  EXPECT_EQ(d.ms->GetAllUniqueTrailerScanEventIndices().size(), 3u);
  EXPECT_EQ(d.ms->GetEventAddressTable(), table->EventAddressTable());
  std::vector<std::string> texts;
  const auto filters = d.ms->GetUniqueEvents();
  ASSERT_EQ(filters.size(), table->UniqueEvents().size());
  for (std::size_t i = 0; i < filters.size(); ++i) {
    texts.push_back(filters[i]->ToString());
    // Made from the event: its precision and the resolution of that precision, whatever the
    // precursor tolerance of a filter list.
    std::int32_t precision = table->UniqueEvents()[i]->GetRunHeaderFilterMassPrecision();
    if (precision < 0 || precision > 5) precision = 2;
    EXPECT_EQ(filters[i]->FilterMassPrecision(), precision);
    EXPECT_EQ(filters[i]->FilterMassResolution(),
              StructWrappers::Scan::FilterScanEvent::ResolutionLookup[static_cast<std::size_t>(precision)]);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{Ms2Text("400.00"), Ms2Text("500.00"), Ms2Text("600.00")}));
  // A filter never shares the device's event: editing it leaves the next one made unchanged.
  d.ms->GetUniqueEvents()[0]->SetName("edited");
  EXPECT_EQ(d.ms->GetUniqueEvents()[0]->Name(), "");

  // No table set from outside: every list is empty.
  d.ms->SetTrailerScanEvents(nullptr);
  EXPECT_TRUE(d.ms->GetAllIndicesToUniqueTrailerScanEvents().empty());
  EXPECT_TRUE(d.ms->GetAllUniqueTrailerScanEventIndices().empty());
  EXPECT_TRUE(d.ms->GetEventAddressTable().empty());
  EXPECT_TRUE(d.ms->GetUniqueEvents().empty());
}

}  // namespace
}  // namespace VelmorPexton::Testing
