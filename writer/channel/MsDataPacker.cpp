/*
 * Converts instrument identity, header items, run-header information, scan events, scan statistics
 * and whole scans between objects and flat byte arrays. Writers either grow a list with Put or
 * fill a buffer of precomputed size with PutAt and InsertArray. Readers walk an array by passing
 * one position through Claim, which checks the bounds and then moves it on. Fields carry no tags,
 * so a Pack method and its reader must agree on order and widths, or later fields are read from
 * wrong offsets. Larger forms nest smaller ones: a packed scan is a count followed by four
 * length-prefixed blocks, among them the packed event and statistics.
 */
#include "writer/channel/MsDataPacker.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <sstream>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/WriterHelper.h"
#include "container/support/DeviceErrors.h"
#include "platform/TextEncoding.h"
#include "writer/packing/PeakData.h"
#include "writer/records/GenericHeaderExtension.h"
#include "writer/records/ScanEventExtension.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

namespace LE = FileIoStructs::LittleEndian;
using Bytes = MsDataPacker::Bytes;
using Data::Business::HeaderItem;

// Format errors from the readers end here, so callers see one exception type naming "data". The
// text passed in completes the sentence begun by "The packed data".
[[noreturn]] void Malformed(const std::string& what) {
  throw Data::ArgumentException("The packed data " + what + ".", "data");
}

// Claims `count` bytes at `position` and moves the position past them; the offset of the
// first. Nothing is claimed outside the array.
std::size_t Claim(std::span<const std::uint8_t> data, std::int32_t& position, std::int64_t count, const char* what) {
  // Tested before the unsigned casts below, which would turn -1 into a huge count and report it as
  // truncated input instead.
  if (count < 0) Malformed(std::string("holds a negative length for ") + what);
  // Comparing the count with the bytes left, rather than adding it to the position, cannot wrap
  // around; the test of the position comes first so that the subtraction cannot either. With 10
  // bytes and position 8, a count of 4 exceeds the 2 left and is refused.
  if (position < 0 || static_cast<std::uint64_t>(position) > data.size() ||
      static_cast<std::uint64_t>(count) > data.size() - static_cast<std::uint64_t>(position)) {
    Malformed(std::string("ends inside ") + what);
  }
  const std::int64_t next = static_cast<std::int64_t>(position) + count;
  // Arrays may be longer than an int32 position can express, so a claim that ends beyond that
  // range is refused even though its bytes exist.
  if (next > std::numeric_limits<std::int32_t>::max()) {
    throw Data::OverflowException("The packed data is too large for its positions.");
  }
  const auto at = static_cast<std::size_t>(position);
  // The position changes only after all checks have passed, so a refused claim leaves the caller's
  // position where it was.
  position = static_cast<std::int32_t>(next);
  return at;
}

// The type argument fixes how many bytes are taken, so callers name it explicitly to match the
// width the packing side stored.
template <LE::Value V>
V Read(std::span<const std::uint8_t> data, std::int32_t& position, const char* what) {
  const std::size_t at = Claim(data, position, sizeof(V), what);
  return LE::Load<V>(data.data() + at);
}

// A count read from the data, checked to leave at least `minimumEach` bytes per element.
std::int32_t ReadCount(std::span<const std::uint8_t> data, std::int32_t& position, std::int64_t value,
                       std::int64_t minimumEach, const char* what) {
  if (value < 0) Malformed(std::string("holds a negative count of ") + what);
  // Relies on the position already lying within the array, as it does after a successful Claim.
  // The position is not moved here.
  const std::uint64_t left = data.size() - static_cast<std::uint64_t>(position);
  // Refusing an impossible count now keeps callers from reserving memory on the word of a corrupt
  // number. A count of 3 at 12 bytes each needs 36 bytes left; elements may still prove longer,
  // which their own reads check.
  if (static_cast<std::uint64_t>(value) * static_cast<std::uint64_t>(minimumEach) > left) {
    Malformed(std::string("is too short for its count of ") + what);
  }
  return static_cast<std::int32_t>(value);
}

// Appends to a growing list. The width written is that of the argument's type, so a caller must
// cast when the format wants another one.
template <LE::Value V>
void Put(Bytes& list, V value) {
  std::uint8_t bytes[sizeof(V)];
  LE::Store(bytes, value);
  list.insert(list.end(), bytes, bytes + sizeof(V));
}

// Overwrites bytes in a buffer that already has its full size. There is no bounds check, so the
// size computed by the caller must cover every field it stores.
template <LE::Value V>
void PutAt(Bytes& target, std::size_t& at, V value) {
  LE::Store(target.data() + at, value);
  at += sizeof(V);
}

// Lengths and counts travel as int32, so a larger size is refused here rather than cut down by the
// cast.
std::int32_t Length(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Data::OverflowException("The data is too large to pack.");
  }
  return static_cast<std::int32_t>(size);
}

// The stream is used as a binary buffer; copying by iterators keeps zero bytes that a C-string
// copy would stop at.
Bytes StreamBytes(const std::ostringstream& stream) {
  const std::string text = stream.str();
  return Bytes(text.begin(), text.end());
}

// The count is in bytes, unlike AppendString's count of UTF-16 units: "ab" gives 4 followed by
// four bytes here, but 2 followed by the same four bytes there. UnpackString reads this form.
void PutByteCountedString(Bytes& list, std::string_view text) {
  const std::vector<std::uint8_t> bytes = Platform::Utf8ToUtf16LeBytes(text);
  Put(list, Length(bytes.size()));
  list.insert(list.end(), bytes.begin(), bytes.end());
}

// A vector of HeaderItem pointers does not convert to a vector of interface pointers, so a new
// vector is built. The items themselves are shared, not copied.
MsDataPacker::HeaderItems AsItems(const std::vector<std::shared_ptr<HeaderItem>>& items) {
  return MsDataPacker::HeaderItems(items.begin(), items.end());
}

}  // namespace

// --- primitive encodings

std::string MsDataPacker::GetString(std::span<const std::uint8_t> data, std::int32_t& position) {
  const auto units = Read<std::int32_t>(data, position, "a text's length");
  if (units < 0) Malformed("holds a negative text length");
  // Doubling in 64 bits keeps the largest int32 unit count from overflowing before Claim can
  // compare it with the bytes left.
  const std::size_t at = Claim(data, position, 2 * static_cast<std::int64_t>(units), "a text");
  return Platform::Utf16LeToUtf8(data.data() + at, static_cast<std::size_t>(units));
}

// Takes its length from the span, so the caller must cut out exactly the text's bytes first, as
// UnpackString does.
std::string MsDataPacker::GetString(std::span<const std::uint8_t> data) {
  if (data.size() % 2 != 0) Malformed("holds a text of an odd number of bytes");
  return Platform::Utf16LeToUtf8(data.data(), data.size() / 2);
}

// The count is of UTF-16 units, not of characters: one outside the Basic Multilingual Plane is a
// surrogate pair and counts as 2.
void MsDataPacker::AppendString(Bytes& list, std::string_view text) {
  const std::u16string units = Platform::Utf8ToUtf16(text);
  Put(list, Length(units.size()));
  for (const char16_t unit : units) Put(list, static_cast<std::uint16_t>(unit));
}

// All four bytes are consumed but only the low 16 bits are returned, without sign extension: a
// stored -1 comes back as 65535, and 65536 as 0. Use it only for values from 0 to 65535.
std::int32_t MsDataPacker::GetInt(std::span<const std::uint8_t> data, std::int32_t& position) {
  return static_cast<std::int32_t>(Read<std::uint32_t>(data, position, "a number") & 0xFFFFu);
}

void MsDataPacker::AppendInt(Bytes& list, std::int32_t value) { Put(list, value); }

bool MsDataPacker::GetBool(std::span<const std::uint8_t> data, std::int32_t& position) {
  return Read<std::uint8_t>(data, position, "a flag") != 0;
}

void MsDataPacker::AppendBool(Bytes& list, bool value) { list.push_back(value ? 1 : 0); }

void MsDataPacker::InsertArray(Bytes& target, std::span<const std::uint8_t> block, std::int32_t& offset) {
  const std::int32_t length = Length(block.size());
  // The target is not grown, so the 4-byte length and the block must both fit from the offset on.
  // The sign is tested first because the cast would make a negative offset huge.
  if (offset < 0 || static_cast<std::uint64_t>(offset) + 4 + block.size() > target.size()) {
    throw Data::ArgumentOutOfRangeException("offset", "The block does not fit its target.");
  }
  auto at = static_cast<std::size_t>(offset);
  PutAt(target, at, length);
  std::copy(block.begin(), block.end(), target.begin() + static_cast<std::ptrdiff_t>(at));
  // Leaves the offset just behind the block, so consecutive calls lay blocks end to end. A 10-byte
  // block inserted at 0 moves it to 14.
  offset = static_cast<std::int32_t>(at + block.size());
}

Bytes MsDataPacker::GetByteArrayFromBlob(std::span<const std::uint8_t> data, std::int32_t& position) {
  const auto length = Read<std::int32_t>(data, position, "a block's length");
  // Claim also rejects a negative length, so the conversion to an unsigned size below only sees
  // valid values. A length of zero gives an empty array.
  const std::size_t at = Claim(data, position, length, "a block");
  return Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(length)));
}

std::string MsDataPacker::UnpackString(std::span<const std::uint8_t> data, std::int32_t& position) {
  const auto length = Read<std::int32_t>(data, position, "a text's length");
  if (length < 0) Malformed("holds a negative text length");
  // Tested before the bytes are claimed, so an odd length is reported as such even when it also
  // runs past the end.
  if (length % 2 != 0) Malformed("holds a text of an odd number of bytes");
  const std::size_t at = Claim(data, position, length, "a text");
  return GetString(data.subspan(at, static_cast<std::size_t>(length)));
}

Bytes MsDataPacker::GetBytesWithLength(std::string_view text) {
  Bytes bytes;
  PutByteCountedString(bytes, text);
  return bytes;
}

// --- instrument identity

Bytes MsDataPacker::Pack(const Data::Interfaces::IInstrumentDataAccess& instrumentData) {
  Bytes list;
  list.reserve(100);
  // From here on the order of fields is the format: UnpackInstrumentData reads them back by
  // position alone.
  AppendBool(list, instrumentData.IsValid());
  AppendInt(list, static_cast<std::int32_t>(instrumentData.Units()));
  const std::vector<std::string> labels = instrumentData.ChannelLabels();
  // The reader takes the count's low 16 bits; more labels would be read back as the names.
  if (labels.size() > 0xFFFF) {
    throw Data::ArgumentOutOfRangeException("ChannelLabels", "At most 65535 channel labels can be packed.");
  }
  AppendInt(list, Length(labels.size()));
  for (const auto& label : labels) AppendString(list, label);
  // The eight texts are written in list order, including empty ones, which still take a 4-byte
  // zero count; leaving one out would shift the rest on reading.
  for (const std::string& text : {instrumentData.Name(), instrumentData.Model(), instrumentData.SerialNumber(),
                                  instrumentData.SoftwareVersion(), instrumentData.HardwareVersion(),
                                  instrumentData.Flags(), instrumentData.AxisLabelX(), instrumentData.AxisLabelY()}) {
    AppendString(list, text);
  }
  return list;
}

std::shared_ptr<Data::Business::InstrumentData> MsDataPacker::UnpackInstrumentData(std::span<const std::uint8_t> data) {
  auto instrument = std::make_shared<Data::Business::InstrumentData>();
  std::int32_t position = 0;
  instrument->SetIsValid(GetBool(data, position));
  instrument->SetUnits(static_cast<Data::Business::DataUnits>(GetInt(data, position)));
  const std::int32_t count = GetInt(data, position);
  // Called for its check alone, before the reserve. Each label takes at least the 4 bytes of its
  // own count, even when it is empty.
  ReadCount(data, position, count, 4, "channel labels");
  std::vector<std::string> labels;
  labels.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) labels.push_back(GetString(data, position));
  instrument->SetChannelLabels(std::move(labels));
  instrument->SetName(GetString(data, position));
  instrument->SetModel(GetString(data, position));
  instrument->SetSerialNumber(GetString(data, position));
  instrument->SetSoftwareVersion(GetString(data, position));
  instrument->SetHardwareVersion(GetString(data, position));
  instrument->SetFlags(GetString(data, position));
  instrument->SetAxisLabelX(GetString(data, position));
  instrument->SetAxisLabelY(GetString(data, position));
  return instrument;
}

// --- header items

std::pair<Bytes, DataModel::DataDescriptors> MsDataPacker::PackHeaderItem(const HeaderItems* headerItems) {
  // The bytes are produced from the converted descriptors, not directly from the items, so both
  // halves of the returned pair describe the same layout.
  DataModel::DataDescriptors descriptors = GenericHeaderExtension::ConvertHeaderItemsToGenericHeader(headerItems);
  std::ostringstream stream;
  GenericHeaderExtension::SaveGenericHeaderToMemoryStream(descriptors, stream, descriptors.Count());
  return {StreamBytes(stream), std::move(descriptors)};
}

Bytes MsDataPacker::PackHeaderItems(const HeaderItems* headerItems) { return PackHeaderItem(headerItems).first; }

std::vector<std::shared_ptr<HeaderItem>> MsDataPacker::UnpackItems(std::span<const std::uint8_t> data) {
  std::int32_t position = 0;
  const std::int32_t count =
      ReadCount(data, position, Read<std::int32_t>(data, position, "the item count"), 12, "header items");
  std::vector<std::shared_ptr<HeaderItem>> items;
  items.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    auto item = std::make_shared<HeaderItem>();
    item->SetDataType(static_cast<Data::GenericDataTypes>(Read<std::int32_t>(data, position, "a header item")));
    const auto word = Read<std::uint32_t>(data, position, "a header item");
    item->SetStringLengthOrPrecision(static_cast<std::int32_t>(word & 0xFFFFu));
    // One word carries two settings. 0x00010004 gives precision 4 with scientific notation, while
    // 0x00000004 gives precision 4 without it.
    item->SetIsScientificNotation((word & 0xFFFF0000u) != 0);
    item->SetLabel(UnpackString(data, position));
    items.push_back(std::move(item));
  }
  return items;
}

MsDataPacker::HeaderItems MsDataPacker::UnpackHeaderItem(std::span<const std::uint8_t> data) {
  return AsItems(UnpackItems(data));
}

std::shared_ptr<Facade::Interfaces::IGenericDataPack> MsDataPacker::GetGenericDataPackFromHeaderBytes(
    std::span<const std::uint8_t> data) {
  // Unpacks the items and then runs the same conversion as PackHeaderItem, so a receiver holding
  // only the bytes builds its descriptors the way the sender did.
  const HeaderItems items = UnpackHeaderItem(data);
  return std::make_shared<DataModel::DataDescriptors>(
      GenericHeaderExtension::ConvertHeaderItemsToGenericHeader(&items));
}

// --- the header triple

MassSpecGenericHeadersData MsDataPacker::Pack(const Data::Interfaces::IMassSpecGenericHeaders& massSpecGenericHeaders) {
  MassSpecGenericHeadersData packed;
  // Wraps a failure so the message tells which of the three headers was at fault, and keeps the
  // original exception as the inner one. The first failure ends the call, so no partly filled
  // result is returned.
  const auto packOne = [](const std::vector<std::shared_ptr<HeaderItem>>& items, const char* name) {
    try {
      const HeaderItems list = AsItems(items);
      return PackHeaderItem(&list);
    } catch (const std::exception&) {
      throw Data::ArgumentException(std::string("invalid ") + name, "massSpecGenericHeaders", std::current_exception());
    }
  };
  auto trailer = packOne(massSpecGenericHeaders.TrailerExtraHeader(), "TrailerExtraHeader");
  packed.SetTrailerExtraHeader(std::move(trailer.first));
  packed.SetTrailerExtraDescriptors(std::move(trailer.second));
  auto status = packOne(massSpecGenericHeaders.StatusLogHeader(), "StatusLogHeader");
  packed.SetStatusLogHeader(std::move(status.first));
  packed.SetStatusLogDescriptors(std::move(status.second));
  auto tune = packOne(massSpecGenericHeaders.TuneHeader(), "TuneHeader");
  packed.SetTuneHeader(std::move(tune.first));
  packed.SetTuneDescriptors(std::move(tune.second));
  return packed;
}

Bytes MsDataPacker::Pack(const Data::Interfaces::IPackedMassSpecHeaders& headers) {
  const Bytes& trailer = headers.TrailerExtraHeader();
  const Bytes& status = headers.StatusLogHeader();
  const Bytes& tune = headers.TuneHeader();
  // The 12 bytes are three int32 lengths. Arrays of 10, 0 and 6 bytes give 28 in total, with
  // blocks starting at 0, 14 and 18.
  Bytes joined(12 + trailer.size() + status.size() + tune.size());
  std::int32_t offset = 0;
  InsertArray(joined, trailer, offset);
  InsertArray(joined, status, offset);
  InsertArray(joined, tune, offset);
  return joined;
}

// Only splits the blob into its three arrays; their contents are not examined until Unpack decodes
// the items. The blocks are told apart by order alone.
std::shared_ptr<SplitHeaders> MsDataPacker::HeadersFromBytes(std::span<const std::uint8_t> data) {
  auto headers = std::make_shared<SplitHeaders>();
  std::int32_t position = 0;
  headers->SetTrailerExtraHeader(GetByteArrayFromBlob(data, position));
  headers->SetStatusLogHeader(GetByteArrayFromBlob(data, position));
  headers->SetTuneHeader(GetByteArrayFromBlob(data, position));
  return headers;
}

std::shared_ptr<Data::Business::MassSpecGenericHeaders> MsDataPacker::Unpack(
    const Data::Interfaces::IPackedMassSpecHeaders& headers) {
  auto unpacked = std::make_shared<Data::Business::MassSpecGenericHeaders>();
  // Each array must hold at least its 4-byte item count. A header without items is therefore four
  // zero bytes, and an array of no bytes at all is refused.
  unpacked->SetTrailerExtraHeader(UnpackItems(headers.TrailerExtraHeader()));
  unpacked->SetStatusLogHeader(UnpackItems(headers.StatusLogHeader()));
  unpacked->SetTuneHeader(UnpackItems(headers.TuneHeader()));
  return unpacked;
}

// --- run-header information

Bytes MsDataPacker::Pack(const Data::Interfaces::IMassSpecRunHeaderInfo& runHeaderInfo) {
  const std::vector<std::uint8_t> comment1 = Platform::Utf8ToUtf16LeBytes(runHeaderInfo.Comment1());
  const std::vector<std::uint8_t> comment2 = Platform::Utf8ToUtf16LeBytes(runHeaderInfo.Comment2());
  // The 28 bytes are two doubles, the int32 precision and two int32 comment lengths. With comments
  // "ab" and "", the first length is at 20, its text at 24, the second length at 28, and the total
  // is 32.
  Bytes bytes(28 + comment1.size() + comment2.size());
  std::size_t at = 0;
  PutAt(bytes, at, runHeaderInfo.ExpectedRunTime());
  PutAt(bytes, at, runHeaderInfo.MassResolution());
  PutAt(bytes, at, runHeaderInfo.Precision());
  for (const auto* comment : {&comment1, &comment2}) {
    PutAt(bytes, at, Length(comment->size()));
    std::copy(comment->begin(), comment->end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += comment->size();
  }
  return bytes;
}

std::shared_ptr<Data::Business::MassSpecRunHeaderInfo> MsDataPacker::UnpackRunHeader(
    std::span<const std::uint8_t> data) {
  auto info = std::make_shared<Data::Business::MassSpecRunHeaderInfo>();
  std::int32_t position = 0;
  info->SetExpectedRunTime(Read<double>(data, position, "the run-header information"));
  info->SetMassResolution(Read<double>(data, position, "the run-header information"));
  info->SetPrecision(Read<std::int32_t>(data, position, "the run-header information"));
  info->SetComment1(UnpackString(data, position));
  info->SetComment2(UnpackString(data, position));
  return info;
}

// --- scan events

Bytes MsDataPacker::Pack(const Data::Interfaces::IScanEvents& scanEvents) {
  std::ostringstream stream;
  DeviceErrors errors;
  const int segments = scanEvents.Segments();
  WriterHelper::WriteInt(stream, segments);
  for (int segment = 0; segment < segments; ++segment) {
    // Records carry no length of their own, so these counts are all a reader has to tell where a
    // segment ends.
    const int count = scanEvents.GetEventCount(segment);
    WriterHelper::WriteInt(stream, count);
    for (int i = 0; i < count; ++i) {
      // A record that stops half way would shift every later one, so the blob is refused.
      if (!ScanEventExtension::SaveScanEvent(scanEvents.GetEvent(segment, i).get(), stream, errors)) {
        throw Data::ArgumentException("invalid data", "scanEvents");
      }
    }
  }
  return StreamBytes(stream);
}

Bytes MsDataPacker::Pack(const Data::Interfaces::IScanEvent* scanEvent) {
  std::ostringstream stream;
  DeviceErrors errors;
  if (!ScanEventExtension::SaveScanEvent(scanEvent, stream, errors)) {
    throw Data::ArgumentException("invalid data", "scanEvent");
  }
  return StreamBytes(stream);
}

// --- scan statistics

Bytes MsDataPacker::Pack(const Data::Interfaces::IScanStatisticsAccess& statistics) {
  // The fields add up to 118 bytes without padding: seven int32 values (28), eleven doubles (88)
  // and two one-byte flags. Adding or widening a field means changing ScanStatisticsSize and
  // UnpackScanStatistics too, since PutAt does not check the buffer's end.
  Bytes bytes(ScanStatisticsSize);
  std::size_t at = 0;
  PutAt(bytes, at, statistics.ScanEventNumber());
  PutAt(bytes, at, statistics.ScanNumber());
  PutAt(bytes, at, statistics.PacketType());
  PutAt(bytes, at, statistics.StartTime());
  PutAt(bytes, at, statistics.TIC());
  PutAt(bytes, at, statistics.BasePeakIntensity());
  PutAt(bytes, at, statistics.BasePeakMass());
  // The high mass goes before the low one, and likewise the long wavelength before the short one
  // below. The reader relies on this order, and a swap on one side would raise no error.
  PutAt(bytes, at, statistics.HighMass());
  PutAt(bytes, at, statistics.LowMass());
  PutAt(bytes, at, statistics.CycleNumber());
  PutAt(bytes, at, statistics.LongWavelength());
  PutAt(bytes, at, statistics.ShortWavelength());
  PutAt(bytes, at, statistics.AbsorbanceUnitScale());
  PutAt(bytes, at, statistics.NumberOfChannels());
  PutAt(bytes, at, statistics.Frequency());
  // The two flags occupy offsets 100 and 101, so the packet count after them starts at 102.
  PutAt(bytes, at, static_cast<std::uint8_t>(statistics.IsUniformTime() ? 1 : 0));
  PutAt(bytes, at, static_cast<std::uint8_t>(statistics.IsCentroidScan() ? 1 : 0));
  PutAt(bytes, at, statistics.PacketCount());
  PutAt(bytes, at, statistics.WavelengthStep());
  PutAt(bytes, at, statistics.SegmentNumber());
  return bytes;
}

std::shared_ptr<Data::Business::ScanStatistics> MsDataPacker::UnpackScanStatistics(std::span<const std::uint8_t> data) {
  // Checking the whole size first gives one clear error instead of a failure at some field. Longer
  // input is accepted and its tail ignored.
  if (data.size() < static_cast<std::size_t>(ScanStatisticsSize)) Malformed("is too short for scan statistics");
  auto stats = std::make_shared<Data::Business::ScanStatistics>();
  std::int32_t p = 0;
  const char* what = "the scan statistics";
  stats->SetScanEventNumber(Read<std::int32_t>(data, p, what));
  stats->SetScanNumber(Read<std::int32_t>(data, p, what));
  stats->SetPacketType(Read<std::int32_t>(data, p, what));
  stats->SetStartTime(Read<double>(data, p, what));
  stats->SetTIC(Read<double>(data, p, what));
  stats->SetBasePeakIntensity(Read<double>(data, p, what));
  stats->SetBasePeakMass(Read<double>(data, p, what));
  stats->SetHighMass(Read<double>(data, p, what));
  stats->SetLowMass(Read<double>(data, p, what));
  stats->SetCycleNumber(Read<std::int32_t>(data, p, what));
  stats->SetLongWavelength(Read<double>(data, p, what));
  stats->SetShortWavelength(Read<double>(data, p, what));
  stats->SetAbsorbanceUnitScale(Read<double>(data, p, what));
  stats->SetNumberOfChannels(Read<std::int32_t>(data, p, what));
  stats->SetFrequency(Read<double>(data, p, what));
  stats->SetIsUniformTime(GetBool(data, p));
  stats->SetIsCentroidScan(GetBool(data, p));
  stats->SetPacketCount(Read<std::int32_t>(data, p, what));
  stats->SetWavelengthStep(Read<double>(data, p, what));
  stats->SetSegmentNumber(Read<std::int32_t>(data, p, what));
  return stats;
}

// --- mass-spectrometer scans

Bytes MsDataPacker::Pack(const Data::Interfaces::IMsInstrumentData& instData) {
  PackedMsInstrumentData packed;
  packed.SetPackedScanEvent(Pack(instData.EventData().get()));
  const auto statistics = instData.StatisticsData();
  if (!statistics) throw Data::ArgumentNullException("StatisticsData");
  packed.SetPackedScanStats(Pack(*statistics));
  // Filled by the conversion on the next line. If it stays unset or empty, the packed scan keeps
  // its initial record count and array.
  std::optional<std::vector<std::uint8_t>> profileIndex;
  packed.SetScanData(PeakData::ConvertRawScanIntoPackets(instData, profileIndex));
  if (profileIndex && !profileIndex->empty()) {
    const std::size_t records = profileIndex->size() / PackedMsInstrumentData::ProfileRecordSize;
    // Cuts off a trailing partial record so that the count and the bytes agree. Two whole records
    // plus 3 bytes become two records and a count of 2; less than one record becomes a count of 0.
    profileIndex->resize(records * PackedMsInstrumentData::ProfileRecordSize);
    packed.SetProfilePaketCount(Length(records));
    packed.SetProfileArray(std::move(*profileIndex));
  }
  return packed.ToByteArray();
}

std::shared_ptr<UnpackedMsInstrumentData> MsDataPacker::Unpack(
    const Data::Interfaces::IPackedMsInstrumentData& packed) {
  const std::int32_t count = packed.ProfilePaketCount();
  // The product is formed in 64 bits so a large count cannot wrap to a small size and pass. Bytes
  // beyond the counted records are allowed.
  if (count < 0 ||
      static_cast<std::uint64_t>(count) * PackedMsInstrumentData::ProfileRecordSize > packed.ProfileArray().size()) {
    Malformed("holds more profile-index records than their bytes");
  }
  return std::make_shared<UnpackedMsInstrumentData>(packed.PackedScanEvent(),
                                                    UnpackScanStatistics(packed.PackedScanStats()), packed.ScanData(),
                                                    count, packed.ProfileArray());
}

// Reads the layout ToByteArray writes: the count, then the event, statistics, scan data and
// profile index as blocks. The count is compared with the record bytes only in
// MsDataPacker::Unpack.
PackedMsInstrumentData::PackedMsInstrumentData(std::span<const std::uint8_t> data) {
  std::int32_t position = 0;
  profilePaketCount_ = Read<std::int32_t>(data, position, "the profile-index count");
  if (profilePaketCount_ < 0) Malformed("holds a negative count of profile-index records");
  packedScanEvent_ = MsDataPacker::GetByteArrayFromBlob(data, position);
  packedScanStats_ = MsDataPacker::GetByteArrayFromBlob(data, position);
  scanData_ = MsDataPacker::GetByteArrayFromBlob(data, position);
  profileArray_ = MsDataPacker::GetByteArrayFromBlob(data, position);
}

std::vector<std::uint8_t> PackedMsInstrumentData::ToByteArray() const {
  // The 20 bytes are the int32 count and four int32 block lengths. InsertArray refuses a block
  // that does not fit, so a further block needs 4 more bytes here.
  Bytes bytes(20 + packedScanEvent_.size() + packedScanStats_.size() + scanData_.size() + profileArray_.size());
  std::size_t at = 0;
  PutAt(bytes, at, profilePaketCount_);
  // PutAt has moved past the count, so the first block starts at offset 4.
  auto offset = static_cast<std::int32_t>(at);
  for (const auto* block : {&packedScanEvent_, &packedScanStats_, &scanData_, &profileArray_}) {
    MsDataPacker::InsertArray(bytes, *block, offset);
  }
  return bytes;
}

// --- non-scanning packets

Bytes MsDataPacker::PackMsAnalogScan(const Data::Interfaces::IAnalogScanIndex& scanIndex,
                                     std::span<const double> values) {
  // Each value takes 8 bytes behind the fixed header, so three values give kSize + 24 and none
  // gives the header alone.
  Bytes bytes(AnalogScanHeader::kSize + 8 * values.size());
  // The header is built from the scan index only; the number of values passed in does not
  // influence it, so the caller must supply an index that matches them.
  AnalogScanHeader::Of(scanIndex).Encode(bytes.data());
  std::size_t at = AnalogScanHeader::kSize;
  for (const double value : values) PutAt(bytes, at, value);
  return bytes;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
