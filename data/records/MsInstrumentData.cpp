/*
 * Provides the interface's fallback for extended data and gathers a scan's parts into one writer
 * bundle.
 */
#include "data/records/MsInstrumentData.h"

#include <cstdint>
#include <vector>

#include "data/spectra/IExtendedScanData.h"
#include "data/spectra/Scan.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
namespace {

// Has no state; the zero header and empty lists let callers loop over the result without a null
// test.
class EmptyExtendedData : public IExtendedScanData {
 public:
  std::int64_t Header() const override { return 0; }
  std::vector<std::shared_ptr<ITransientSegment>> Transients() const override { return {}; }
  std::vector<std::shared_ptr<IDataSegment>> DataSegments() const override { return {}; }
};

}  // namespace

std::shared_ptr<IExtendedScanData> IMsInstrumentData::ExtendedData() const {
  return std::make_shared<EmptyExtendedData>();
}

}  // namespace VelmorPexton::Corvane::Data::Interfaces

namespace VelmorPexton::Corvane::Data::Business {

// Being a static member, it fills the private fields directly. A null event is stored as it is,
// and since the extended data are not set here, the bundle's own getter returns null for them.
std::shared_ptr<MsInstrumentData> MsInstrumentData::FromScanAndEvent(
    const Scan& scan, std::shared_ptr<Interfaces::IScanEvent> scanEvent) {
  auto data = std::make_shared<MsInstrumentData>();
  data->eventData_ = std::move(scanEvent);
  data->statisticsData_ = scan.ScanStatistics();
  data->scanData_ = scan.SegmentedScan();
  data->centroidData_ = scan.CentroidScan();
  data->noiseData_ = scan.GenerateNoiseTable();
  data->frequencies_ = scan.GenerateFrequencyTable();
  return data;
}

}  // namespace VelmorPexton::Corvane::Data::Business
