/*
 * Checks which precursor mass a chromatogram request reads from a scan. Scans are built from an
 * event alone, and the request picks the mass at its index when the order is MS2 or MS3. MS1,
 * neutral gain, an index out of range and a missing event give 0.0.
 */
#include "data/settings/PrecursorChromatogramRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using FilterEnums::MSOrderType;

// Header and data are null, so a request that touched either without a check would crash here.
// This matches RequiresScanData() being false.
class EventOnlyScan : public Interfaces::ISimpleScanWithHeader {
 public:
  explicit EventOnlyScan(std::shared_ptr<Interfaces::IScanEvent> event) : event_(std::move(event)) {}
  std::shared_ptr<Interfaces::ISimpleScanHeader> Header() const override { return nullptr; }
  std::shared_ptr<Interfaces::ISimpleScanAccess> Data() const override { return nullptr; }
  std::shared_ptr<Interfaces::IScanEvent> Event() const override { return event_; }

 private:
  std::shared_ptr<Interfaces::IScanEvent> event_;
};

// An event of the given order with one reaction per precursor mass.
EventOnlyScan Scan(MSOrderType order, const std::vector<double>& precursors) {
  auto event = std::make_shared<ScanEventBuilder>();
  event->SetMSOrder(order);
  for (const double mass : precursors) {
    auto reaction = std::make_shared<MsReaction>();
    reaction->SetPrecursorMass(mass);
    // Each mass gets a stage of its own with a single reaction, so the position in the list is the
    // index that the request uses.
    event->AddMsStage(std::make_shared<MsStage>(std::vector<std::shared_ptr<IReaction>>{reaction}));
  }
  return EventOnlyScan(event);
}

TEST(PrecursorChromatogramRequestTest, GivesThePrecursorAtItsIndexForMsnScansOnly) {
  struct Case {
    const char* what;
    MSOrderType order;
    std::vector<double> precursors;
    std::int32_t index;
    double expected;
  };
  // With two masses the valid indexes are 0 and 1: index 1 gives 301.7, while 2 and -1 give 0.0
  // instead of an error. Rows with a mass but an unsuitable order show that the order is checked
  // too.
  const Case cases[] = {
      {"MS1", MSOrderType::Ms, {}, 0, 0.0},
      {"MS1 with a mass listed", MSOrderType::Ms, {445.12}, 0, 0.0},
      {"MS2, first precursor", MSOrderType::Ms2, {445.12}, 0, 445.12},
      {"MS3, second precursor", MSOrderType::Ms3, {445.12, 301.7}, 1, 301.7},
      {"index equal to the mass count", MSOrderType::Ms3, {445.12, 301.7}, 2, 0.0},
      {"negative index", MSOrderType::Ms3, {445.12, 301.7}, -1, 0.0},
      {"neutral gain", MSOrderType::Ng, {445.12}, 0, 0.0},
  };
  for (const auto& c : cases) {
    PrecursorChromatogramRequest request;
    request.SetIndex(c.index);
    EXPECT_EQ(request.ValueForScan(Scan(c.order, c.precursors)), c.expected) << c.what;
  }
  PrecursorChromatogramRequest request;
  EXPECT_EQ(request.Index(), 0);
  EXPECT_FALSE(request.RetentionTimeRange());
  EXPECT_FALSE(request.ScanSelector());
  // A scan without an event gives 0.0 as well.
  EXPECT_EQ(request.ValueForScan(EventOnlyScan(nullptr)), 0.0);
  EXPECT_FALSE(request.RequiresScanData());
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
