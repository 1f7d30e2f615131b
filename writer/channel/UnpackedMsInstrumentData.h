#pragma once
// A mass-spectrometer scan as it arrives over the channel: the trailer event and the packets
// still packed, the statistics unpacked.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/spectra/ScanStatistics.h"
#include "writer/devices/ConvertedDataReceivers.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class UnpackedMsInstrumentData : public Data::Interfaces::IBinaryMsInstrumentData {
 public:
  UnpackedMsInstrumentData(std::vector<std::uint8_t> packedScanEvent,
                           std::shared_ptr<Data::Business::ScanStatistics> statisticsData,
                           std::vector<std::uint8_t> scanData, std::int32_t profileIndexCount,
                           std::vector<std::uint8_t> profileData)
      : _packedScanEvent(std::move(packedScanEvent)),
        _statisticsData(std::move(statisticsData)),
        _scanData(std::move(scanData)),
        _profileIndexCount(profileIndexCount),
        _profileData(std::move(profileData)) {}

  const std::vector<std::uint8_t>& PackedScanEvent() const override { return _packedScanEvent; }
  std::shared_ptr<Data::Business::ScanStatistics> StatisticsData() const override { return _statisticsData; }
  const std::vector<std::uint8_t>& ScanData() const override { return _scanData; }
  std::int32_t ProfileIndexCount() const override { return _profileIndexCount; }
  // ProfileIndexCount records of 28 bytes each.
  const std::vector<std::uint8_t>& ProfileData() const override { return _profileData; }

 private:
  std::vector<std::uint8_t> _packedScanEvent;
  std::shared_ptr<Data::Business::ScanStatistics> _statisticsData;
  std::vector<std::uint8_t> _scanData;
  std::int32_t _profileIndexCount = 0;
  std::vector<std::uint8_t> _profileData;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
