#pragma once
// Conversions from the records of an older single-file raw file into the records of the
// current format: the label/value headers of trailer extra, tune data and status log, the scan
// events of the method and of every scan, and the records of the converted buffers.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "legacy/records/MsMethod.h"
#include "legacy/records/RunDataRecords.h"
#include "legacy/records/TuneData.h"
#include "scans/events/ScanEvent.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class VarqConverter {
 public:
  using Buffer = std::vector<std::uint8_t>;
  using TrailerStruct = FileIoStructs::TrailerStruct;

  // Legacy time stamps count units of 0.1 ms.
  static constexpr double TicsPerMin = 600000.0;
  static double MsToMin(std::int32_t ticks) noexcept { return static_cast<double>(ticks) / TicsPerMin; }

  // The converted record sizes.
  static constexpr std::int32_t TrailerExtraSize = 26;
  static constexpr std::int32_t TuneRecordSize = 236;
  static constexpr std::int32_t ScanIndexSize = 72;
  static constexpr std::int32_t UvScanIndexSize = 64;

  static std::shared_ptr<DataDescriptors> VarqCreateZandTrailerExtraHeader();
  static std::shared_ptr<DataDescriptors> VarqCreateZandTuneMethodHeader();
  static std::shared_ptr<DataDescriptors> VarqCreateZandStatusLogHeader(bool hasAutosampler, bool hasLc);

  // The event of one scan. An MS order below 1, or one whose stages the scan header cannot
  // hold, fails with an index error.
  static std::shared_ptr<StructWrappers::Scan::ScanEvent> VarqCreateZandTrailerScanEvent(
      std::int32_t filterMassPrecision, const TrailerStruct& t, std::int32_t index);
  static std::shared_ptr<StructWrappers::Scan::ScanEvent> VarqCreateZandScanEvent(const MsScanEvent& m);

  // Each writes one record at `offset` of `buffer`; a record that does not fit fails. A scan
  // names its segment event (segment - 1 in the high half, event - 1 in the low half) only when
  // the file has a segment table; otherwise its index is -1 and it keeps its own event.
  static void VarqWriteZandScanIndex(Buffer& buffer, const TrailerStruct& t, std::int32_t index,
                                     bool hasSegmentTable, std::int64_t offset);
  static void VarqWriteZandUvScanIndex(Buffer& buffer, const TrailerStruct& t, std::int32_t channelCount,
                                       std::int32_t index, std::int64_t offset);
  static void VarqWriteZandUvChannelData(Buffer& buffer, std::span<const float> inputs, std::uint8_t mask,
                                         std::int64_t offset);
  static void VarqWriteZandTrailerExtra(Buffer& buffer, const TrailerStruct& t, std::int64_t offset);
  static void VarqWriteZandTuneData(Buffer& buffer, const FileIoStructs::TuneDataStruct& tune, std::int64_t offset);
  static void VarqWriteZandStatusLog(Buffer& buffer, const FileIoStructs::InstStatusStruct& status,
                                     bool hasAutosampler, bool hasLc, std::int32_t entrySize, std::int64_t offset);

  // The table entry at `index` ("Unknown" outside the table) as UTF-16LE, cut or zero-padded to
  // `length` units.
  static std::vector<std::uint8_t> EncodeStatusMessage(std::int32_t index, std::span<const std::string_view> table,
                                                       std::int32_t length);
  static std::uint8_t BoolToOnOffByte(bool value) noexcept { return value ? 0 : 1; }
  static std::uint8_t ByteToZeroOne(std::uint8_t value) noexcept { return value == 0 ? 1 : 0; }
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
