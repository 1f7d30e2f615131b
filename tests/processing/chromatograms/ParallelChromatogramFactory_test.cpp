/*
 * Feeds a chromatogram generator from an in-memory reader and checks the total-ion trace it then
 * produces, point by point, against what was written into the scans. The factory call comes first
 * because it supplies the scan list and the filter precision that the generator works with.
 * Results arrive through a delivery object, which is read only after each returned task has been
 * waited for. The same generator is then offered a reader with a UV device alone, which must be
 * refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/chromatograms/ChromatogramPointBuilderFactory.h"
#include "data/chromatograms/ChromatogramPointRequest.h"
#include "data/chromatograms/ChromatogramSignal.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanSelect.h"
#include "data/spectra/Range.h"
#include "processing/chromatograms/ChromatogramBatchGenerator.h"
#include "processing/chromatograms/ParallelChromatogramFactory.h"
#include "tests/support/InMemoryRawData.h"

namespace VelmorPexton::Testing {
namespace {

namespace DB = Corvane::Data::Business;
namespace DI = Corvane::Data::Interfaces;

// Keeps the request it was built with and the last signal handed to Process. The signal is null
// until then.
class Keep : public DI::IChromatogramDelivery {
 public:
  explicit Keep(std::shared_ptr<DI::IChromatogramRequest> r) : r_(std::move(r)) {}
  std::shared_ptr<DI::IChromatogramRequest> Request() const override { return r_; }
  void Process(std::shared_ptr<DB::ChromatogramSignal> s) override { signal = std::move(s); }
  std::shared_ptr<DB::ChromatogramSignal> signal;

 private:
  std::shared_ptr<DI::IChromatogramRequest> r_;
};

TEST(ParallelChromatogramFactoryTest, ConfiguresAGeneratorFromAnyReader) {
  auto file = std::make_shared<InMemoryFile>();
  file->Devices.emplace_back();
  // Time, second mass and first intensity all change with n, so a point taken from the wrong scan
  // shows up. Scan 10 gets time 2.5 and intensities 10 and 2, hence a total of 12.
  for (int n = 1; n <= 300; ++n) {
    auto& scan = file->Devices[0].AddScan(n, 0.25 * n, {100.0, 200.0 + n}, {1.0 * n, 2.0});
    scan.Event = std::make_shared<DB::ScanEventBuilder>();
  }
  auto raw = InMemoryRawData::Open(file);
  DB::ChromatogramBatchGenerator generator;
  DB::ParallelChromatogramFactory::FromRawData(generator, raw);
  ASSERT_EQ(generator.AvailableScans()->size(), 300u);
  EXPECT_EQ(generator.FilterMassPrecision(), 2);
  EXPECT_EQ(generator.ParallelScanReader(), nullptr);
  auto tic = std::make_shared<Keep>(DB::ChromatogramPointBuilderFactory::CreatePointBuilder(
      std::make_shared<DB::Range>(0.0, 1e9), std::make_shared<DB::ScanSelect>(),
      {DB::ChromatogramPointRequest::TotalIonRequest()}));
  for (const auto& task : generator.GenerateChromatograms({tic})) task.get();
  ASSERT_EQ(tic->signal->Length(), 300);
  for (int n = 1; n <= 300; ++n) {
    EXPECT_EQ(tic->signal->Scans()[static_cast<std::size_t>(n - 1)], n);
    EXPECT_EQ(tic->signal->Times()[static_cast<std::size_t>(n - 1)], 0.25 * n);
    EXPECT_EQ(tic->signal->Intensities()[static_cast<std::size_t>(n - 1)], n + 2.0);
  }

  auto noMs = std::make_shared<InMemoryFile>();
  noMs->Devices.emplace_back();
  noMs->Devices[0].Type = DB::Device::UV;
  // Caught by hand rather than with EXPECT_THROW, because both the message and the parameter name
  // are compared.
  try {
    DB::ParallelChromatogramFactory::FromRawData(generator, InMemoryRawData::Open(noMs));
    ADD_FAILURE() << "no error";
  } catch (const Corvane::Data::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Supplied raw data has no MS data");
    EXPECT_EQ(e.ParamName(), "rawData");
  }
  // The two sizes are not in proportion: 20000 scans make 50 ranges of 400, while 300 scans make
  // 30 ranges of 10.
  EXPECT_EQ(DB::ParallelChromatogramFactory::RangeSize(20000), 400);
  EXPECT_EQ(DB::ParallelChromatogramFactory::RangeSize(300), 10);
}

}  // namespace
}  // namespace VelmorPexton::Testing
