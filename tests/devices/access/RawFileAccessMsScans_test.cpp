#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Business::Device;
using Readers::RawFileAccess;
namespace DB = Corvane::Data::Business;

std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Corvane::Data::Exception& e) {
    return e.what();
  }
  return "(no failure)";
}

std::shared_ptr<RawFileAccess> OpenMs(const TempFile& file) {
  auto reader = RawFileAccess::Create(file.Path());
  EXPECT_TRUE(reader->IsOpen());
  reader->SelectInstrument(Device::MS, 1);
  return reader;
}

// Centroids as the packet stores them: masses in double, intensities in single precision.
std::vector<double> MassesOf(const MsScanFixture& scan) {
  std::vector<double> out;
  for (const auto& segment : scan.packet.Centroids)
    for (const auto& peak : segment) out.push_back(peak.Mass);
  return out;
}
std::vector<double> IntensitiesOf(const MsScanFixture& scan) {
  std::vector<double> out;
  for (const auto& segment : scan.packet.Centroids)
    for (const auto& peak : segment) out.push_back(static_cast<double>(peak.Intensity));
  return out;
}

TEST(RawFileAccessMsScansTest, StatisticsEqualTheStoredIndex) {
  const auto fixture = MsRawFileFixture::ThreeScans();
  const TempFile file(fixture.Build());
  auto reader = OpenMs(file);
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    SCOPED_TRACE(scan);
    const auto& stored = fixture.scans[static_cast<std::size_t>(scan - 1)];
    const auto stats = reader->GetScanStatsForScanNumber(scan);
    EXPECT_EQ(stats->ScanNumber(), scan);
    EXPECT_EQ(stats->StartTime(), stored.startTime);
    EXPECT_EQ(stats->TIC(), stored.tic);
    EXPECT_EQ(stats->BasePeakIntensity(), stored.basePeakIntensity);
    EXPECT_EQ(stats->BasePeakMass(), stored.basePeakMass);
    EXPECT_EQ(stats->LowMass(), stored.lowMass);
    EXPECT_EQ(stats->HighMass(), stored.highMass);
    EXPECT_EQ(stats->CycleNumber(), stored.cycleNumber);
    EXPECT_EQ(stats->PacketType(), 20);
    EXPECT_EQ(stats->PacketCount(), 0);
    EXPECT_EQ(stats->ScanEventNumber(), 0);
    EXPECT_EQ(stats->SegmentNumber(), 0);
    EXPECT_TRUE(stats->IsCentroidScan());
    EXPECT_TRUE(reader->IsCentroidScanFromScanNumber(scan));
    // The deferred scan type is the scan's filter text.
    EXPECT_EQ(stats->ScanType(), reader->GetScanType(scan));
    EXPECT_FALSE(stats->ScanType().empty());
    // The MS index record itself.
    const auto index = reader->GetMsScanIndex(scan);
    EXPECT_EQ(index->ScanNumber(), scan);
    EXPECT_EQ(index->StartTime(), stored.startTime);
  }
  // Scans outside the device: all-zero statistics, never a failure.
  for (const std::int32_t scan : {0, 4, -1}) {
    const auto stats = reader->GetScanStatsForScanNumber(scan);
    EXPECT_EQ(stats->ScanNumber(), 0);
    EXPECT_EQ(stats->TIC(), 0.0);
    EXPECT_EQ(stats->PacketType(), 0);
    EXPECT_EQ(reader->GetMsScanIndex(scan)->ScanNumber(), 0);
  }
}

TEST(RawFileAccessMsScansTest, DeferredScanTypeAfterTheReaderIsGone) {
  const TempFile file(MsRawFileFixture::ThreeScans().Build());
  std::shared_ptr<DB::ScanStatistics> stats;
  {
    auto reader = OpenMs(file);
    stats = reader->GetScanStatsForScanNumber(2);
  }
  // The file is closed, so there is no text to produce; the record fails cleanly instead of
  // reading through its dead reader.
  EXPECT_LIBRARY_THROW(stats->ScanType());
  EXPECT_EQ(stats->ScanNumber(), 2);
}

TEST(RawFileAccessMsScansTest, SegmentedScansEqualTheStoredCentroids) {
  const auto fixture = MsRawFileFixture::ThreeScans();
  const TempFile file(fixture.Build());
  auto reader = OpenMs(file);
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    SCOPED_TRACE(scan);
    const auto& stored = fixture.scans[static_cast<std::size_t>(scan - 1)];
    auto stats = std::make_shared<DB::ScanStatistics>();
    const auto segmented = reader->GetSegmentedScanFromScanNumber(scan, stats);
    EXPECT_EQ(stats->TIC(), stored.tic);  // the caller's record is filled too
    EXPECT_EQ(segmented->ScanNumber(), scan);
    EXPECT_EQ(segmented->PositionCount(), 2);
    EXPECT_EQ(*segmented->SegmentSizes(), std::vector<std::int32_t>{2});
    ASSERT_EQ(segmented->Ranges()->size(), 1u);
    EXPECT_EQ((*segmented->Ranges())[0].Low(), 100.0);
    EXPECT_EQ((*segmented->Ranges())[0].High(), 300.0);
    EXPECT_EQ(*segmented->Positions(), MassesOf(stored));
    EXPECT_EQ(*segmented->Intensities(), IntensitiesOf(stored));
    EXPECT_EQ(segmented->Flags()->size(), 2u);

    const auto simple = reader->GetSimplifiedScan(scan);
    EXPECT_EQ(*simple->Masses(), MassesOf(stored));
    EXPECT_EQ(*simple->Intensities(), IntensitiesOf(stored));
    const auto centroids = reader->GetSimplifiedCentroids(scan);
    EXPECT_EQ(*centroids->Masses(), MassesOf(stored));
    EXPECT_EQ(*centroids->Intensities(), IntensitiesOf(stored));
  }
  // Outside the device: the empty scan.
  for (const std::int32_t scan : {0, 4}) {
    const auto segmented = reader->GetSegmentedScanFromScanNumber(scan, nullptr);
    EXPECT_EQ(segmented->PositionCount(), 0);
    EXPECT_EQ(segmented->SegmentCount(), 0);
  }
}

TEST(RawFileAccessMsScansTest, CentroidStreamsEqualTheStoredLabels) {
  const auto fixture = MsRawFileFixture::ThreeScans();
  const TempFile file(fixture.Build());
  auto reader = OpenMs(file);
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    SCOPED_TRACE(scan);
    const auto& stored = fixture.scans[static_cast<std::size_t>(scan - 1)];
    const auto stream = reader->GetCentroidStream(scan, false);
    EXPECT_EQ(stream->ScanNumber(), scan);
    EXPECT_EQ(stream->Length(), 2);
    EXPECT_EQ(*stream->Masses(), MassesOf(stored));
    EXPECT_EQ(*stream->Intensities(), IntensitiesOf(stored));
    EXPECT_EQ(*stream->Charges(), (std::vector<double>{1.0, 1.0}));
    // The event's calibrators.
    EXPECT_EQ(stream->CoefficientsCount(), 1);
    EXPECT_EQ(*stream->Coefficients(), std::vector<double>{1.5});
    // The advanced data carry the same centroids.
    const auto advanced = reader->GetAdvancedPacketData(scan);
    EXPECT_EQ(*advanced->CentroidData()->Masses(), MassesOf(stored));
    // The encoded form: the packet bytes, the calibrators and the index.
    const auto encoded = reader->ReadEncodedScan(scan);
    EXPECT_EQ(*encoded->ScanData(), BuildAdvancedPacket(stored.packet));
    EXPECT_EQ(*reader->ReadScanBinaryData(scan), BuildAdvancedPacket(stored.packet));
    EXPECT_EQ(*encoded->MassCalibrators(), std::vector<double>{1.5});
    EXPECT_EQ(encoded->ScanIndex()->ScanNumber(), scan);
    const auto indexAndEvent = reader->ReadEventAndIndex(scan);
    EXPECT_EQ(indexAndEvent->ScanIndex()->ScanNumber(), scan);
    EXPECT_EQ(indexAndEvent->ScanEvent()->ToString(), reader->GetScanEventStringForScanNumber(scan));
  }
}

TEST(RawFileAccessMsScansTest, ScansOutsideTheDeviceFailWithTheDevicesText) {
  const TempFile file(MsRawFileFixture::ThreeScans().Build());
  auto reader = OpenMs(file);
  const std::function<void()> calls[] = {
      [&] { reader->GetCentroidStream(4, false); },  [&] { reader->GetSimplifiedScan(0); },
      [&] { reader->GetSimplifiedCentroids(4); },    [&] { reader->ReadScanBinaryData(4); },
      [&] { reader->ReadEncodedScan(0); },           [&] { reader->RetentionTimeFromScanNumber(4); },
  };
  for (const auto& call : calls) {
    EXPECT_LIBRARY_THROW(call());
    EXPECT_NE(MessageOf(call).find("The scan number must be >= 1 and <= 3."), std::string::npos) << MessageOf(call);
  }
}

TEST(RawFileAccessMsScansTest, MsMembersWithoutADeviceFailWithTheirReason) {
  const TempFile file(MsRawFileFixture::ThreeScans().Build());
  auto reader = RawFileAccess::Create(file.Path());
  struct Case {
    std::function<void()> call;
    const char* reason;
  } const cases[] = {
      {[&] { reader->GetCentroidStream(1, false); }, "GetCentroidStream"},
      {[&] { reader->GetSimplifiedScan(1); }, "GetSimplifiedScan"},
      {[&] { reader->GetSimplifiedCentroids(1); }, "GetSimplifiedCentroids"},
      {[&] { reader->GetAdvancedPacketData(1); }, "GetAdvancedPacketData"},
      {[&] { reader->GetAdditionalScanData(1); }, "GetAdditionalScanData"},
      {[&] { reader->GetExtendedScanData(1); }, "GetExtendedScanData"},
      {[&] { reader->ReadScanBinaryData(1); }, "ReadScanBinaryData"},
      {[&] { reader->ReadEventAndIndex(1); }, "GetMsScanIndexForScan"},
      {[&] { reader->ReadEncodedScan(1); }, "GetMsScanIndexForScan"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.call(), DB::NoSelectedMsDeviceException);
    EXPECT_EQ(MessageOf(c.call), c.reason);
  }
  EXPECT_EQ(reader->GetMsScanIndex(1)->ScanNumber(), 0);
  EXPECT_EQ(reader->GetSegmentedScanFromScanNumber(1, nullptr)->PositionCount(), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
