#pragma once
// One mass-spectrometer scan packed for the channel: the trailer event, the statistics, the
// spectrum packets and the profile-index records, each as its own byte array.
//
// Joined form: int32 profile-index count, then the event, statistics, packets and
// profile-index records as length-prefixed blocks (int32 length, then the bytes).
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "writer/devices/ConvertedDataReceivers.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class PackedMsInstrumentData : public Data::Interfaces::IPackedMsInstrumentData {
 public:
  // Each profile-index record: three 32-bit values, then two 64-bit ones.
  static constexpr std::int32_t ProfileRecordSize = 28;

  PackedMsInstrumentData() = default;
  // Reads the joined form. Too few bytes for the count, a block that runs past the end, or a
  // negative count or length are an argument error ("data"); a count that its records' block
  // cannot hold is refused when the scan is unpacked (MsDataPacker::Unpack).
  explicit PackedMsInstrumentData(std::span<const std::uint8_t> data);

  std::vector<std::uint8_t> ToByteArray() const;

  const std::vector<std::uint8_t>& PackedScanEvent() const override { return packedScanEvent_; }
  void SetPackedScanEvent(std::vector<std::uint8_t> value) { packedScanEvent_ = std::move(value); }
  const std::vector<std::uint8_t>& PackedScanStats() const override { return packedScanStats_; }
  void SetPackedScanStats(std::vector<std::uint8_t> value) { packedScanStats_ = std::move(value); }
  const std::vector<std::uint8_t>& ScanData() const override { return scanData_; }
  void SetScanData(std::vector<std::uint8_t> value) { scanData_ = std::move(value); }
  std::int32_t ProfilePaketCount() const override { return profilePaketCount_; }
  void SetProfilePaketCount(std::int32_t value) { profilePaketCount_ = value; }
  const std::vector<std::uint8_t>& ProfileArray() const override { return profileArray_; }
  void SetProfileArray(std::vector<std::uint8_t> value) { profileArray_ = std::move(value); }

 private:
  std::vector<std::uint8_t> packedScanEvent_;
  std::vector<std::uint8_t> packedScanStats_;
  std::vector<std::uint8_t> scanData_;
  std::int32_t profilePaketCount_ = 0;
  std::vector<std::uint8_t> profileArray_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
