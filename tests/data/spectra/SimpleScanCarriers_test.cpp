/*
 * Checks the small carriers that pass a simple scan along with its header, event helper and index.
 * A SimpleScanWithHeader is given a header and a scan part, and ScanAndIndex is then built from it
 * and picks the parts out. The scan part is reached through IScanWithSimpleData, implemented here
 * by a stub and by ScanWithSimpleDataLocal. Pointer comparisons show that the parts are shared on
 * the way and not copied.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/spectra/ScanAndIndex.h"
#include "data/events/ScanEventHelper.h"
#include "data/spectra/SimpleScan.h"
#include "data/spectra/SimpleScanHeader.h"
#include "data/spectra/SimpleScanPlus.h"
#include "data/spectra/SimpleScanWithHeader.h"
#include "data/spectra/ScanWithSimpleDataLocal.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;

// Stub scan part with public fields, so a test can fill in the helper and the data separately. The
// getters return whatever is set, null included.
class SimpleData : public Interfaces::IScanWithSimpleData {
 public:
  std::shared_ptr<ScanEventHelper> helper;
  std::shared_ptr<Interfaces::ISimpleScanAccess> data;
  std::shared_ptr<ScanEventHelper> ScanEvent() const override { return helper; }
  std::shared_ptr<Interfaces::ISimpleScanAccess> Data() const override { return data; }
};

TEST(SimpleScanCarriersTest, ScanAndIndexTakesHeaderAndScanPart) {
  SimpleScanWithHeader withHeader;
  withHeader.SetHeader(std::make_shared<SimpleScanHeader>(1.25, 40));
  // No scan part has been set yet, so the data, event and helper stay empty and construction still
  // succeeds.
  const ScanAndIndex headerOnly(withHeader, 3);
  EXPECT_EQ(headerOnly.Header()->ScanNumber(), 40);
  EXPECT_EQ(headerOnly.Header()->RetentionTime(), 1.25);
  EXPECT_EQ(headerOnly.Index(), 3);
  EXPECT_FALSE(headerOnly.Data());
  EXPECT_FALSE(headerOnly.Event());
  EXPECT_FALSE(headerOnly.ScanEvent());

  auto part = std::make_shared<SimpleData>();
  // The helper exists but wraps a null event. This separates ScanEvent, which returns the helper,
  // from Event, which looks inside it and finds nothing.
  part->helper = std::make_shared<ScanEventHelper>(nullptr, -1);
  part->data = std::make_shared<SimpleScan>(MakeSharedArray<double>({1.0}), MakeSharedArray<double>({2.0}));
  withHeader.SetScan(part);
  ScanAndIndex full(withHeader, 5);
  EXPECT_EQ(full.ScanEvent(), part->helper);
  EXPECT_EQ(full.Data(), part->data);
  EXPECT_FALSE(full.Event());  // the wrapper holds no event here
  full.SetIndex(6);
  EXPECT_EQ(full.Index(), 6);
}

TEST(SimpleScanCarriersTest, ScanWithSimpleDataLocalHoldsEventAndData) {
  const ScanWithSimpleDataLocal empty;
  EXPECT_FALSE(empty.ScanEvent());
  EXPECT_FALSE(empty.Data());
  const auto helper = std::make_shared<ScanEventHelper>(std::shared_ptr<Interfaces::IScanEvent>(), -1);
  const auto data = std::make_shared<SimpleScan>(MakeSharedArray<double>({5.0}), MakeSharedArray<double>({6.0}));
  auto local = std::make_shared<ScanWithSimpleDataLocal>(helper, data);
  SimpleScanWithHeader withHeader;
  withHeader.SetHeader(std::make_shared<SimpleScanHeader>(2.5, 7));
  // Header and scan part must be in place before the ScanAndIndex below is built, since its
  // constructor reads them.
  withHeader.SetScan(local);
  const ScanAndIndex item(withHeader, 0);
  EXPECT_EQ(item.ScanEvent(), helper);
  EXPECT_EQ(item.Data(), data);
  // The header object holds this same scan part, so clearing its data here is seen by a
  // ScanAndIndex built afterwards.
  local->SetData(nullptr);
  EXPECT_FALSE(local->Data());
  EXPECT_EQ(ScanAndIndex(withHeader, 1).Data(), nullptr);
}

TEST(SimpleScanCarriersTest, SimpleScanPlusIsASimpleScan) {
  SimpleScanPlus plus;
  EXPECT_FALSE(plus.Masses());
  plus.SetMasses(MakeSharedArray<double>({100.0}));
  plus.SetCharge(MakeSharedArray<std::int32_t>({2}));
  plus.SetResolution(MakeSharedArray<float>({70000.0f}));
  plus.SetNoise(MakeSharedArray<float>({3.0f}));
  // Values set on the concrete class are read back through both interfaces: the base one for the
  // masses, and the extended one for charge, resolution and noise.
  const Interfaces::ISimpleScanAccess& access = plus;
  EXPECT_EQ((*access.Masses())[0], 100.0);
  const Interfaces::ISimpleScanPlus& more = plus;
  EXPECT_EQ((*more.Charge())[0], 2);
  EXPECT_EQ((*more.Resolution())[0], 70000.0f);
  EXPECT_EQ((*more.Noise())[0], 3.0f);
}

}  // namespace
