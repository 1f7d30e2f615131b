/*
 * Checks how a single scan is turned into one chromatogram value. Small scans built in memory go
 * to requests that add up intensities, pick the largest one or return its mass, over the whole
 * scan, a fixed range or a window placed relative to the precursor. Builders then combine the
 * values of several requests, taking their scale into account. Where no peak qualifies the value
 * is 0 and not an error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/chromatograms/ChromatogramPointBuilderFactory.h"
#include "data/chromatograms/ChromatogramPointRequest.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventHelper.h"
#include "data/spectra/ScanAndIndex.h"
#include "data/spectra/ScanWithSimpleDataLocal.h"
#include "data/spectra/SimpleScan.h"
#include "data/spectra/SimpleScanHeader.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

namespace DI = Interfaces;
using Requests = ChromatogramPointRequest;
using Builders = ChromatogramPointBuilderFactory;

// A scan of the given peaks; MS2 of `precursor` when it is above 0.
ScanAndIndex ScanOf(std::vector<double> masses, std::vector<double> intensities, double precursor = 0.0) {
  // The event carries the scan order and the precursor, which is how a neutral loss request learns
  // them. The peaks themselves are added separately below.
  auto event = std::make_shared<ScanEventBuilder>();
  if (precursor > 0) {
    event->SetMSOrder(FilterEnums::MSOrderType::Ms2);
    auto reaction = std::make_shared<MsReaction>();
    reaction->SetPrecursorMass(precursor);
    event->AddMsStage(std::make_shared<MsStage>(std::vector<std::shared_ptr<IReaction>>{reaction}));
  } else {
    event->SetMSOrder(FilterEnums::MSOrderType::Ms);
  }
  SimpleScanWithHeader scan;
  scan.SetHeader(std::make_shared<SimpleScanHeader>(1.0, 1));
  // Masses and intensities are matched by index, so both vectors need the same length. They are
  // moved into shared arrays, which keeps the peaks alive after this function returns.
  scan.SetScan(std::make_shared<ScanWithSimpleDataLocal>(
      std::make_shared<ScanEventHelper>(event, -1),
      std::make_shared<SimpleScan>(MakeSharedArray(std::move(masses)), MakeSharedArray(std::move(intensities)))));
  return ScanAndIndex(scan, 0);
}

TEST(ChromatogramPointRequestTest, SingleIonWindowsFollowTheToleranceUnit) {
  struct Case {
    double tolerance;
    ToleranceMode mode;
    double low, high;
  };
  // Ppm grows with the mass: 500 * 5 / 1,000,000 = 0.0025 to each side. Mmu is a thousandth of a
  // mass unit, so 10 gives 0.01, and Amu is used as it is.
  for (const auto& c : {Case{5, ToleranceMode::Ppm, 499.9975, 500.0025}, Case{10, ToleranceMode::Mmu, 499.99, 500.01},
                        Case{0.5, ToleranceMode::Amu, 499.5, 500.5}}) {
    const auto request = Requests::SingleIonRequest(500.0, c.tolerance, c.mode);
    EXPECT_NEAR(request->MassRange()->Low(), c.low, 1e-9);
    EXPECT_NEAR(request->MassRange()->High(), c.high, 1e-9);
    EXPECT_EQ(request->PointMode(), ChromatogramPointMode::Sum);
  }
}

TEST(ChromatogramPointRequestTest, ModesOverTheWholeScanAndOverInclusiveRanges) {
  // Two peaks share the largest intensity: the lower mass is the base peak.
  const auto scan = ScanOf({100.0, 150.0, 200.0, 250.0}, {3.0, 7.0, 7.0, 1.0});
  struct Case {
    const char* name;
    std::shared_ptr<DI::IChromatogramPointRequest> request;
    double want;
  };
  // The range from 100 to 200 gives 3 + 7 + 7 = 17, so peaks lying exactly on the limits count.
  // The fragment window from 140 to 210 holds two peaks of 7 and yields 7, not 14, because a
  // fragment request takes the largest peak and does not add them up.
  const std::vector<Case> cases = {
      {"sum of all", Requests::TotalIonRequest(), 18.0},
      {"largest of all", Requests::BasePeakRequest(), 7.0},
      {"mass of largest", Requests::BasePeakMassRequest(), 150.0},
      {"sum includes both ends", Requests::MassRangeRequest(100.0, 200.0), 17.0},
      {"largest in range", Requests::BasePeakOverMassRangeRequest(180.0, 260.0), 7.0},
      {"mass of largest in range", Requests::BasePeakMassOverMassRangeRequest(120.0, 260.0), 150.0},
      {"sum above the last mass", Requests::MassRangeRequest(300.0, 400.0), 0.0},
      {"largest above the last mass", Requests::BasePeakOverMassRangeRequest(300.0, 400.0), 0.0},
      {"mass above the last mass", Requests::BasePeakMassOverMassRangeRequest(300.0, 400.0), 0.0},
      {"fixed fragment window", Requests::FragmentRequest(140.0, 210.0, nullptr), 7.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.request->DataForPoint(scan), c.want) << c.name;
  // The same requests run again on a scan without peaks. Mass requests give 0 as well, so a mass
  // of 0 means that nothing was found.
  const auto empty = ScanOf({}, {});
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.request->DataForPoint(empty), 0.0) << c.name << " (no peaks)";
}

TEST(ChromatogramPointRequestTest, NeutralLossUsesTheLastPrecursorOfMs2Scans) {
  // Negative limits are offsets from the precursor, not masses, so a scan without a precursor has
  // no window and gives 0. With null options the window reaches 0.5 to each side. In the MS2 scan
  // the strongest peaks, 50 and 60, lie just outside it and would win if it were any wider.
  const auto loss = Requests::FragmentRequest(-18.0, -18.0, nullptr);
  EXPECT_DOUBLE_EQ(loss->DataForPoint(ScanOf({482.0}, {9.0})), 0.0);  // MS1
  // 500 - 18 +- 0.5: 481.5 to 482.5.
  EXPECT_DOUBLE_EQ(loss->DataForPoint(ScanOf({481.4, 481.5, 482.0, 482.5, 482.6}, {50, 2, 4, 3, 60}, 500.0)), 4.0);
  const MassOptions ppm(1000.0, ToleranceUnits::ppm, 2);  // 0.5 u at 500
  EXPECT_DOUBLE_EQ(Requests::FragmentRequest(-18.0, -18.0, &ppm)->DataForPoint(ScanOf({482.4}, {5.0}, 500.0)), 5.0);
}

TEST(ChromatogramPointBuilderFactoryTest, BuildersCombineTheirRequests) {
  const auto scan = ScanOf({100.0, 200.0, 300.0}, {5.0, 9.0, 9.0});
  const auto rt = std::make_shared<Range>(0.0, 10.0);
  // Stays null throughout, as the values computed here depend on the requests and the scan alone.
  std::shared_ptr<DI::IScanSelect> select;
  // An empty request list gives a null builder, so a caller has to check the pointer before asking
  // for a value.
  EXPECT_EQ(Builders::CreatePointBuilder(rt, select, {}), nullptr);
  EXPECT_EQ(Builders::CreatePointBuilderMassOfMax(rt, select, {}), nullptr);

  auto one = Requests::MassRangeRequest(150.0, 250.0);
  const auto unscaled = Builders::CreatePointBuilder(rt, select, {one});
  // The builder's type is chosen when it is created: a single request with its initial scale gets
  // the unscaled variant. The scale is therefore set on a request before the builder is made, as
  // with the doubled one below.
  EXPECT_NE(dynamic_cast<Builders::SimpleChromatogramPointBuilderUnscaled*>(unscaled.get()), nullptr);
  EXPECT_DOUBLE_EQ(unscaled->ValueForScan(scan), 9.0);
  auto doubled = Requests::MassRangeRequest(150.0, 250.0);
  doubled->SetScale(2.0);
  const auto scaled = Builders::CreatePointBuilder(rt, select, {doubled});
  EXPECT_EQ(dynamic_cast<Builders::SimpleChromatogramPointBuilderUnscaled*>(scaled.get()), nullptr);
  // The range holds only the peak at 200, so the value is 9 * 2 = 18.
  EXPECT_DOUBLE_EQ(scaled->ValueForScan(scan), 18.0);

  const Builders::RequestList two{Requests::MassRangeRequest(50.0, 150.0), doubled};
  // The scale applies to each request before they are combined. The first range gives 5 and the
  // doubled one 18, so the sum is 23, and the largest value on the next line is 18.
  EXPECT_DOUBLE_EQ(Builders::CreatePointBuilder(rt, select, two)->ValueForScan(scan), 23.0);
  EXPECT_DOUBLE_EQ(Builders::CreatePointBuilderMax(rt, select, two)->ValueForScan(scan), 18.0);
  // Compares pointers: the builder hands back the very range object it was given.
  EXPECT_EQ(Builders::CreatePointBuilder(rt, select, two)->RetentionTimeRange(), rt);

  // Largest peaks 5, 9, 9: the first of the two 9s wins.
  const Builders::MassRequestList ranges{
      Builders::ChromatogramBasePeakMassRequest::BasePeakMassOverMassRangeRequest(50.0, 150.0),
      Builders::ChromatogramBasePeakMassRequest::BasePeakMassOverMassRangeRequest(150.0, 250.0),
      Builders::ChromatogramBasePeakMassRequest::BasePeakMassOverMassRangeRequest(250.0, 350.0)};
  // The result is the mass of the winning peak, not its intensity. A later range replaces an
  // earlier one only with a larger peak, so the order of the requests decides a tie.
  EXPECT_DOUBLE_EQ(Builders::CreatePointBuilderMassOfMax(rt, select, ranges)->ValueForScan(scan), 200.0);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
