#pragma once
// The byte forms in which a device's data travels from a sending writer to the receiver that
// writes it into a raw file, and their readers. All numbers are little-endian. A flag is one
// byte (any non-zero byte reads as true); a "widened short" is written as an int32 and read as
// its low 16 bits; a character-counted string is an int32 count of UTF-16 units, then the
// units; a byte-counted string is an int32 count of bytes, then the UTF-16LE bytes; a block is
// an int32 length, then the bytes.
//
// Every reader checks each count and length against the bytes that remain before it copies or
// allocates anything: input too short, a negative count or length, a count or length that runs
// past the end, or an odd byte count of a string is an argument error naming "data".
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "container/records/IGenericDataPack.h"
#include "data/events/IScanEvent.h"
#include "data/events/IScanEvents.h"
#include "data/records/HeaderItem.h"
#include "data/records/IHeaderItem.h"
#include "data/records/IInstrumentDataAccess.h"
#include "data/records/IMassSpecGenericHeaders.h"
#include "data/records/IMassSpecRunHeaderInfo.h"
#include "data/records/IMsInstrumentData.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/spectra/IAnalogScanIndex.h"
#include "data/spectra/IScanStatisticsAccess.h"
#include "data/spectra/ScanStatistics.h"
#include "writer/channel/MassSpecGenericHeadersData.h"
#include "writer/channel/PackedMsInstrumentData.h"
#include "writer/channel/SplitHeaders.h"
#include "writer/channel/UnpackedMsInstrumentData.h"
#include "writer/channel/ChannelScanHeaders.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class MsDataPacker {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using HeaderItems = std::vector<std::shared_ptr<Data::Interfaces::IHeaderItem>>;

  // Bytes of the packed scan statistics.
  static constexpr std::int32_t ScanStatisticsSize = 118;
  // Header bytes of the analog, UV and photodiode-array scan packets, before the values.
  static constexpr std::int32_t AnalogScanHeaderSize = AnalogScanHeader::kSize;
  static constexpr std::int32_t UvScanHeaderSize = UvScanHeader::kSize;
  static constexpr std::int32_t PdaScanHeaderSize = PdaScanHeader::kSize;

  MsDataPacker() = delete;

  // Instrument identity: IsValid flag, Units and the channel-label count as widened shorts,
  // each label, then name, model, serial number, software and hardware version, flags and the
  // two axis labels, all character-counted. More than 65535 labels are an out-of-range error
  // ("ChannelLabels"): they would not read back.
  static Bytes Pack(const Data::Interfaces::IInstrumentDataAccess& instrumentData);
  // The three header-item arrays in the order trailer extra, status log, tune; a failure of
  // one is an argument error "invalid TrailerExtraHeader" (StatusLogHeader, TuneHeader) naming
  // "massSpecGenericHeaders".
  static MassSpecGenericHeadersData Pack(const Data::Interfaces::IMassSpecGenericHeaders& massSpecGenericHeaders);
  // The three packed arrays joined as blocks: trailer extra, status log, tune.
  static Bytes Pack(const Data::Interfaces::IPackedMassSpecHeaders& headers);
  // Expected run time and mass resolution (doubles), precision (int32), the two comments
  // byte-counted.
  static Bytes Pack(const Data::Interfaces::IMassSpecRunHeaderInfo& runHeaderInfo);
  // The method scan events as the mass-spectrometer writer stores them: segment count, then
  // per segment its event count and the event records. An event that cannot be written is an
  // argument error "invalid data" naming "scanEvents" (the bytes would not read back).
  static Bytes Pack(const Data::Interfaces::IScanEvents& scanEvents);
  // One trailer scan-event record; one that cannot be written is an argument error "invalid
  // data" naming "scanEvent".
  static Bytes Pack(const Data::Interfaces::IScanEvent* scanEvent);
  // The 118 bytes of the statistics (the scan-type text is not carried).
  static Bytes Pack(const Data::Interfaces::IScanStatisticsAccess& statistics);
  // The joined form of PackedMsInstrumentData: trailer event, statistics, the scan's packets
  // and its profile-index records.
  static Bytes Pack(const Data::Interfaces::IMsInstrumentData& instData);

  static std::shared_ptr<Data::Business::InstrumentData> UnpackInstrumentData(std::span<const std::uint8_t> data);
  static std::shared_ptr<SplitHeaders> HeadersFromBytes(std::span<const std::uint8_t> data);
  static std::shared_ptr<Data::Business::MassSpecGenericHeaders> Unpack(
      const Data::Interfaces::IPackedMassSpecHeaders& headers);
  // The statistics unpacked; the event, packet and profile-index bytes as they came. A count of
  // profile-index records that their bytes cannot hold is an argument error.
  static std::shared_ptr<UnpackedMsInstrumentData> Unpack(const Data::Interfaces::IPackedMsInstrumentData& packed);
  // One new header item per entry: precision = the word's low 16 bits, scientific notation when
  // any of its upper 16 bits is set.
  static HeaderItems UnpackHeaderItem(std::span<const std::uint8_t> data);
  static std::shared_ptr<Data::Business::MassSpecRunHeaderInfo> UnpackRunHeader(std::span<const std::uint8_t> data);
  static std::shared_ptr<Data::Business::ScanStatistics> UnpackScanStatistics(std::span<const std::uint8_t> data);
  // A byte-counted string at `position`, which moves past it.
  static std::string UnpackString(std::span<const std::uint8_t> data, std::int32_t& position);

  // Header items: count (0 for a missing array), then per item its type, the length-and-format
  // word and the label byte-counted (0 alone for a blank one); with the descriptors made.
  static std::pair<Bytes, DataModel::DataDescriptors> PackHeaderItem(const HeaderItems* headerItems);
  static Bytes PackHeaderItems(const HeaderItems* headerItems);
  // A byte-counted string.
  static Bytes GetBytesWithLength(std::string_view text);
  // Start time and TIC (doubles), channel count (int32), then the values.
  static Bytes PackMsAnalogScan(const Data::Interfaces::IAnalogScanIndex& scanIndex, std::span<const double> values);
  // The descriptors of packed header items, which turn value lists into record bytes.
  static std::shared_ptr<Facade::Interfaces::IGenericDataPack> GetGenericDataPackFromHeaderBytes(
      std::span<const std::uint8_t> data);

 private:
  friend class PackedMsInstrumentData;

  static std::vector<std::shared_ptr<Data::Business::HeaderItem>> UnpackItems(std::span<const std::uint8_t> data);

  // A character-counted string at `position`; the whole array decoded as UTF-16LE.
  static std::string GetString(std::span<const std::uint8_t> data, std::int32_t& position);
  static std::string GetString(std::span<const std::uint8_t> data);
  static void AppendString(Bytes& list, std::string_view text);
  // A widened short at `position` (moves 4 bytes on).
  static std::int32_t GetInt(std::span<const std::uint8_t> data, std::int32_t& position);
  static void AppendInt(Bytes& list, std::int32_t value);
  static bool GetBool(std::span<const std::uint8_t> data, std::int32_t& position);
  static void AppendBool(Bytes& list, bool value);
  // A block written at `offset`, which moves past it.
  static void InsertArray(Bytes& target, std::span<const std::uint8_t> block, std::int32_t& offset);
  // A block read at `position`, which moves past it.
  static Bytes GetByteArrayFromBlob(std::span<const std::uint8_t> data, std::int32_t& position);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
