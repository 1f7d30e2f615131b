#pragma once
// Packing one scan's spectrum into the bytes of a stored packet, and the positions of a
// device's packet stream while it grows: where the current scan's data starts, where the next
// begins, and the pending profile-index records of a scan whose packet type has them.
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

#include "container/support/DeviceErrors.h"
#include "data/records/IMsInstrumentData.h"
#include "data/spectra/SegmentedScan.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class PeakData {
 public:
  static constexpr std::int32_t DataSizeLowResSpType3 = 8;
  static constexpr std::int32_t DataSizeLowResSpType4 = 9;

  PeakData();

  // The packet of a scan by the low 16 bits of its packet type, and, for types 17 and 24, its
  // profile-index records (none otherwise). Types without an encoder are refused; codes with
  // no packet give an empty array. A record without scan data is an argument error.
  static std::vector<std::uint8_t> ConvertRawScanIntoPackets(const Data::Interfaces::IMsInstrumentData& instData,
                                                             std::optional<std::vector<std::uint8_t>>& profileIndex);
  // True, or a not-supported error for the types no encoder writes.
  static bool IsSupportedPacketTypes(std::int32_t type);
  // One record per segment and a closing one: ranges narrowed to float, each segment's byte
  // offset from the scan's data at `bytesPerPoint` a point, the total in the closing record.
  static std::vector<std::uint8_t> GenerateProfileIndexDataPackets(const Data::Business::SegmentedScan& scan,
                                                                  std::int32_t bytesPerPoint);

  // Appends packet bytes and flushes; false with the reason in `errors` on failure.
  bool WriteInstData(std::ostream& writer, std::span<const std::uint8_t> data, DeviceErrors& errors);
  // Keeps the first `count` bytes of `index` as pending records, their first record pointing
  // back at the current scan's data; the index then follows that data.
  bool WriteInstIndex(std::vector<std::uint8_t> index, std::int32_t count);
  // Appends the pending records: (number of records, bytes left over).
  std::pair<std::int32_t, std::int32_t> WriteIndices(std::ostream& writer);

  std::int32_t PacketType() const { return packetType_; }
  void SetPacketType(std::int32_t value) { packetType_ = value; }
  std::int64_t CurrentStartOfData() const { return currentStartOfData_; }
  void SetCurrentStartOfData(std::int64_t value) { currentStartOfData_ = value; }
  std::int64_t NextStartOfData() const { return nextStartOfData_; }
  std::int64_t DataInitialOffset() const { return dataInitialOffset_; }
  void SetDataInitialOffset(std::int64_t value) { dataInitialOffset_ = value; }
  // A stream that already holds `position` bytes: the current and the next scan both start
  // there, so a scan index written before any data covers no bytes instead of a negative run.
  void StartAt(std::int64_t position) {
    currentStartOfData_ = position;
    nextStartOfData_ = position;
    endOfPosition_ = position;
  }

 private:
  std::int32_t IndexRecordSize() const;

  std::int64_t asrDataPositionOffset_ = 72;
  std::int64_t profileDataPacket64DataPositionOffset_ = 20;
  std::int32_t asrProfileIndexStructSize_;
  std::int32_t profileDataPacket64Size_;
  std::vector<std::uint8_t> indexBuffer_;
  std::int64_t endOfPosition_ = 0;
  std::int64_t currentStartOfData_ = 0;
  std::int64_t nextStartOfData_ = 0;
  std::int32_t currentIndex_ = 0;
  std::int32_t packetType_ = 0;
  std::int64_t dataInitialOffset_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
