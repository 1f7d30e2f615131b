/*
 * Tests the bundle that gathers the parts of one scan: statistics, segmented data, centroids,
 * noise and extended data. A minimal implementation of the interface shows what the interface
 * supplies by itself, and the concrete class shows where it differs, since it returns null until
 * extended data is set. The last test builds a bundle from a scan and checks which parts are
 * passed on as the same objects and which are derived.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/spectra/CentroidStream.h"
#include "data/spectra/IExtendedScanData.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/Scan.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// A bundle that leaves the extended data to the interface.
class PlainBundle : public Interfaces::IMsInstrumentData {
 public:
  std::shared_ptr<Interfaces::IScanEvent> EventData() const override { return nullptr; }
  std::shared_ptr<ScanStatistics> StatisticsData() const override { return nullptr; }
  std::shared_ptr<SegmentedScan> ScanData() const override { return nullptr; }
  SharedArray<NoiseAndBaseline> NoiseData() const override { return nullptr; }
  std::shared_ptr<CentroidStream> CentroidData() const override { return nullptr; }
  SharedArray<double> Frequencies() const override { return nullptr; }
};

TEST(MsInstrumentDataTest, InterfaceDefaultsToEmptyExtendedData) {
  const PlainBundle bundle;
  const auto extended = bundle.ExtendedData();
  // The pointer must be checked with an assertion that ends the test, because the lines below
  // dereference it.
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(extended->Header(), 0);
  EXPECT_TRUE(extended->Transients().empty());
  EXPECT_TRUE(extended->DataSegments().empty());
  EXPECT_NE(bundle.ExtendedData(), extended);  // a new object each time
}

TEST(MsInstrumentDataTest, OwnExtendedDataIsMissingUnlessSet) {
  MsInstrumentData data;
  EXPECT_EQ(data.ExtendedData(), nullptr);
  const PlainBundle other;
  data.SetExtendedData(other.ExtendedData());
  EXPECT_NE(data.ExtendedData(), nullptr);
}

TEST(MsInstrumentDataTest, FromScanAndEventTakesTheScansParts) {
  Scan scan;
  auto stats = std::make_shared<ScanStatistics>();
  stats->SetScanNumber(12);
  scan.SetScanStatistics(stats);
  auto segmented = std::make_shared<SegmentedScan>();
  scan.SetSegmentedScan(segmented);
  auto centroids = std::make_shared<CentroidStream>();
  // The three arrays run in parallel, one entry per peak. The factory joins them by index into
  // noise records, so index 1 yields mass 200, noise 2 and baseline 0.25.
  centroids->SetMasses(MakeSharedArray<double>({100.0, 200.0}));
  centroids->SetNoises(MakeSharedArray<double>({1.0, 2.0}));
  centroids->SetBaselines(MakeSharedArray<double>({0.5, 0.25}));
  scan.SetCentroidScan(centroids);

  const auto data = MsInstrumentData::FromScanAndEvent(scan, nullptr);
  EXPECT_EQ(data->StatisticsData(), stats);
  EXPECT_EQ(data->ScanData(), segmented);
  EXPECT_EQ(data->CentroidData(), centroids);
  ASSERT_NE(data->NoiseData(), nullptr);
  ASSERT_EQ(data->NoiseData()->size(), 2u);
  // The records return floats although the arrays hold doubles. The sample numbers are exact in
  // both types, so plain equality works; a value such as 0.1 would not compare equal to its
  // double.
  EXPECT_EQ((*data->NoiseData())[1].Mass(), 200.0f);
  EXPECT_EQ((*data->NoiseData())[1].Noise(), 2.0f);
  EXPECT_EQ((*data->NoiseData())[1].Baseline(), 0.25f);
  EXPECT_EQ(data->ExtendedData(), nullptr);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
