#pragma once
// Chromatograms of UV, photodiode-array, analog and MS-analog detectors, read scan by scan
// on the calling thread: wavelength sums and maxima, channel traces, and the total from the
// scan index.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/IChromatogramSettings.h"
#include "devices/uv/UvDevice.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class SimpleDetectorChromatogramBuilder {
 public:
  struct ChroResult {
    double BasePeak = 0.0;
    double Intensity = 0.0;
    bool IsSaturated = false;
    double Time = 0.0;
    std::int32_t ScanNumber = 0;
    bool Filled = false;
  };

  // A device that is not UV-type is an argument error.
  explicit SimpleDetectorChromatogramBuilder(std::shared_ptr<DataModel::IDevice> device);

  // One signal per setting over scans startScan ... endScan, each with its delay applied;
  // none for empty settings. A range that the device's scan index does not hold fails before
  // anything is allocated.
  std::shared_ptr<Data::Business::ChromatogramSignal::WrappedChromatogramData> CreateChromatograms(
      const std::vector<std::shared_ptr<Data::Interfaces::IChromatogramSettings>>& settings, std::int32_t startScan,
      std::int32_t endScan) const;

  // 31-38, 41-48 and 11-18 to a channel index from 0; -1 for any other trace.
  static std::int32_t ChannelToIndex(Data::Business::TraceType channel);

 private:
  std::shared_ptr<DataModel::UvDevice> selectedDevice_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
