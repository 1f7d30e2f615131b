#pragma once
#include <memory>

#include "data/spectra/NoiseAndBaseline.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Business {
class CentroidStream;
class ScanStatistics;
class SegmentedScan;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {

class IExtendedScanData;
class IScanEvent;

// One mass-spectrometer scan as a writer receives it: its event, statistics, spectrum,
// noise table, centroids, frequencies and extended data.
class IMsInstrumentData {
 public:
  virtual ~IMsInstrumentData() = default;

  virtual std::shared_ptr<IScanEvent> EventData() const = 0;
  virtual std::shared_ptr<Business::ScanStatistics> StatisticsData() const = 0;
  virtual std::shared_ptr<Business::SegmentedScan> ScanData() const = 0;
  virtual SharedArray<Business::NoiseAndBaseline> NoiseData() const = 0;
  virtual std::shared_ptr<Business::CentroidStream> CentroidData() const = 0;
  virtual SharedArray<double> Frequencies() const = 0;
  // Scans without extended data answer a new, empty extended-data object.
  virtual std::shared_ptr<IExtendedScanData> ExtendedData() const;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
