/*
 * Holds one scan in the form the device writer takes. The arrays come in by value and are moved
 * into place, so a caller that moves them too pays for no copy. There are no setters: arrays and
 * count stay as constructed, while the statistics object is shared with whoever else holds it.
 */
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
  // Nothing is checked here: the caller must see to it that `profileData` really holds
  // `profileIndexCount` records. Three records, for instance, need 84 bytes.
  UnpackedMsInstrumentData(std::vector<std::uint8_t> packedScanEvent,
                           std::shared_ptr<Data::Business::ScanStatistics> statisticsData,
                           std::vector<std::uint8_t> scanData, std::int32_t profileIndexCount,
                           std::vector<std::uint8_t> profileData)
      : packedScanEvent_(std::move(packedScanEvent)),
        statisticsData_(std::move(statisticsData)),
        scanData_(std::move(scanData)),
        profileIndexCount_(profileIndexCount),
        profileData_(std::move(profileData)) {}

  const std::vector<std::uint8_t>& PackedScanEvent() const override { return packedScanEvent_; }
  // Hands out the same non-const object each time, so a change made through the pointer is seen by
  // its other holders.
  std::shared_ptr<Data::Business::ScanStatistics> StatisticsData() const override { return statisticsData_; }
  const std::vector<std::uint8_t>& ScanData() const override { return scanData_; }
  std::int32_t ProfileIndexCount() const override { return profileIndexCount_; }
  // ProfileIndexCount records of 28 bytes each.
  const std::vector<std::uint8_t>& ProfileData() const override { return profileData_; }

 private:
  std::vector<std::uint8_t> packedScanEvent_;
  std::shared_ptr<Data::Business::ScanStatistics> statisticsData_;
  std::vector<std::uint8_t> scanData_;
  std::int32_t profileIndexCount_ = 0;
  std::vector<std::uint8_t> profileData_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
