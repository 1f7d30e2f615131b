/*
 * Turns the stored values of UV, analog and photodiode-array scans into segments of points. The
 * two channel packets read a row of doubles at the index's data offset and make a one-point
 * segment for each requested channel, the UV packet while it is constructed and the analog packet
 * on first request. The array packet loads an index record, locates the integer values through it
 * and spaces them evenly along the record's axis. Stored counts pass a check before they size a
 * read.
 */
#include "scans/packets/DetectorPackets.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/ReaderExtensionMethods.h"
#include "scans/packets/PacketBytes.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

namespace {
// Called from the member initializers, so a null index throws before a constructor body
// dereferences it.
std::shared_ptr<const Scan::UvScanIndex> Required(std::shared_ptr<const Scan::UvScanIndex> index) {
  if (!index) throw Data::ArgumentNullException("scanIndex");
  return index;
}

// Tests the upper bound only: callers take the branch for all channels first when the number is
// negative.
void RequireChannel(std::int32_t channel, std::int32_t channels) {
  if (channel >= channels) {
    throw Data::IndexOutOfRangeException(fmt::format("Channel {} is not one of the {} channels.", channel, channels));
  }
}
}  // namespace

ChannelUvPacket::ChannelUvPacket(const IMemoryReader& viewer, std::int32_t,
                                 std::shared_ptr<const Scan::UvScanIndex> scanIndex, std::int32_t channelNum)
    : channelNum_(channelNum), index_(Required(std::move(scanIndex))) {
  uniformTime_ = index_->IsUniformTime();
  // Uniform time stores one intensity per channel, otherwise an intensity followed by its time.
  // Three channels without uniform time take 6 doubles, and channel 2 has its intensity at 4 and
  // its time at 5.
  numDataPktsPerChannel_ = uniformTime_ ? 1 : 2;
  numChannels_ = CheckedCount(index_->NumberOfChannels(), "channel count");
  // Widened to 64 bits first, so that doubling a large channel count cannot overflow before the
  // check.
  const std::int32_t values =
      CheckedCount(static_cast<std::int64_t>(numChannels_) * numDataPktsPerChannel_, "channel value count");
  // Must come last: the expansion reads the three members set above.
  segmentPeaks_ = ExpandChannelBlob(*index_, viewer.ReadDoubles(index_->DataOffset(), values));
}

std::vector<SegmentData> ChannelUvPacket::ExpandChannelBlob(const Scan::UvScanIndex& scanIndex,
                                                            const std::vector<double>& values) const {
  std::vector<SegmentData> segments;
  // With no values the requested channel is not checked either, so the result is an empty list and
  // not an error.
  if (values.empty()) return segments;
  const MassRangeStruct range{scanIndex.ShortWavelength(), scanIndex.LongWavelength()};
  const std::size_t k = static_cast<std::size_t>(numDataPktsPerChannel_);
  auto add = [&](std::size_t channel) {
    const std::size_t at = channel * k;
    // Scan 600 at frequency 10 gives 600 / 10 / 60 = 1.0.
    const double time = uniformTime_ ? static_cast<double>(scanIndex.ScanNumber()) / scanIndex.Frequency() / 60.0
                                     : values[at + 1];
    segments.emplace_back(std::vector<DataPeak>{DataPeak(time, values[at])}, range);
  };
  if (channelNum_ < 0) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(numChannels_); ++c) add(c);
  } else {
    RequireChannel(channelNum_, numChannels_);
    add(static_cast<std::size_t>(channelNum_));
  }
  return segments;
}

MsAnalogPacket::MsAnalogPacket(const IMemoryReader& viewer, std::int32_t,
                               std::shared_ptr<const Scan::UvScanIndex> scanIndex, std::int32_t channelNum)
    : channelNum_(channelNum), index_(Required(std::move(scanIndex))) {
  numChannels_ = CheckedCount(index_->NumberOfChannels(), "channel count");
  profileBlob_ = viewer.ReadDoubles(index_->DataOffset(), numChannels_);
  lazySegmentPeaks_ = std::make_unique<Data::LazyValue<std::vector<SegmentData>>>([this] {
    std::vector<SegmentData> segments;
    const MassRangeStruct range{index_->ShortWavelength(), index_->LongWavelength()};
    auto add = [&](std::size_t c) {
      segments.emplace_back(std::vector<DataPeak>{DataPeak(index_->StartTime(), profileBlob_[c])}, range);
    };
    if (channelNum_ < 0) {
      for (std::size_t c = 0; c < profileBlob_.size(); ++c) add(c);
    } else {
      // Checked here and not in the constructor, so a bad channel number throws on the first
      // request for the segments.
      RequireChannel(channelNum_, numChannels_);
      add(static_cast<std::size_t>(channelNum_));
    }
    // Swapping with an empty vector frees the memory, which clear() need not do. A second run of
    // this function would find no values, so it relies on the lazy value keeping its result.
    std::vector<double>().swap(profileBlob_);
    return segments;
  });
}

// Reads by fixed offsets, independent of how the compiler lays out the struct. Bytes 68 to 71 are
// passed over, since the 64-bit position starts at 72.
AsrProfileIndexStruct AsrProfileIndexStruct::Decode(const std::uint8_t* bytes) {
  const FileIoStructs::PackedDecoder in(bytes, kSize);
  AsrProfileIndexStruct r;
  r.IsValidScan = in.Get<std::int32_t>(0);
  r.WavelengthStart = in.Get<std::uint32_t>(4);
  r.WavelengthEnd = in.Get<std::uint32_t>(8);
  r.WavelengthStep = in.Get<std::uint32_t>(12);
  r.TimeWavelengthStart = in.Get<double>(16);
  r.TimeWavelengthEnd = in.Get<double>(24);
  r.TimeWavelengthStep = in.Get<double>(32);
  r.TimeWavelengthExpected = in.Get<double>(40);
  r.AUOffset = in.Get<double>(48);
  r.AUScale = in.Get<double>(56);
  r.NumberOfPackets = in.Get<std::uint32_t>(64);
  r.DataPosition = in.Get<std::int64_t>(72);
  return r;
}

// Uses the same offsets as Decode; a change to one must be made in both.
void AsrProfileIndexStruct::Encode(std::uint8_t* out) const {
  FileIoStructs::PackedEncoder o(out, kSize);
  o.Put<std::int32_t>(0, IsValidScan);
  o.Put<std::uint32_t>(4, WavelengthStart);
  o.Put<std::uint32_t>(8, WavelengthEnd);
  o.Put<std::uint32_t>(12, WavelengthStep);
  o.Put<double>(16, TimeWavelengthStart);
  o.Put<double>(24, TimeWavelengthEnd);
  o.Put<double>(32, TimeWavelengthStep);
  o.Put<double>(40, TimeWavelengthExpected);
  o.Put<double>(48, AUOffset);
  o.Put<double>(56, AUScale);
  o.Put<std::uint32_t>(64, NumberOfPackets);
  o.Put<std::int64_t>(72, DataPosition);
}

std::int64_t AdjustableScanRateProfileIndex::Load(const IMemoryReader& viewer, std::int64_t dataOffset,
                                                  std::int32_t fileRevision) {
  std::int64_t position = dataOffset;
  profileIndex_ = fileRevision < 64
                      ? Readers::ReadPreviousRevisionAndConvertExt<AsrProfileIndexStruct, AsrProfileIndexStructOld>(
                            viewer, position)
                      : Readers::ReadStructureExt<AsrProfileIndexStruct>(viewer, position);
  // The length of the record read, taken from how far the reader moved the position.
  return position - dataOffset;
}

AdjustableScanRateProfilePacket::AdjustableScanRateProfilePacket(const IMemoryReader& viewer, std::int64_t dataOffset,
                                                                 std::int32_t fileRevision,
                                                                 std::shared_ptr<const Scan::UvScanIndex> scanIndex)
    : index_(Required(std::move(scanIndex))) {
  const std::int32_t count = CheckedCount(index_->NumberPackets(), "spectrum count");
  // Every segment is read from the record at the scan's offset; a count of records that the
  // stream could not hold is a damaged entry, not a reason to build that many segments.
  const std::int64_t recordSize = fileRevision < 64 ? AsrProfileIndexStructOld::kSize : AsrProfileIndexStruct::kSize;
  // Dividing the room avoids multiplying an unchecked count: 200 bytes hold two 80-byte records,
  // so a count of 3 is refused.
  if (count > viewer.BytesAvailable(dataOffset) / recordSize) {
    throw Data::IndexOutOfRangeException(
        fmt::format("The scan names {} spectra, more than its data at position {} can hold.", count, dataOffset));
  }
  for (std::int32_t i = 0; i < count; ++i) {
    segmentPeaks_.push_back(CreatePacket(viewer, dataOffset, fileRevision, index_->ScanNumber()));
  }
}

SegmentData AdjustableScanRateProfilePacket::CreatePacket(const IMemoryReader& viewer, std::int64_t dataOffset,
                                                          std::int32_t fileRevision, std::int32_t scanIndexScanNumber) {
  AdjustableScanRateProfileIndex record;
  record.Load(viewer, dataOffset, fileRevision);
  const std::int32_t values = CheckedCount(record.NumberOfPackets(), "value count");
  std::int64_t position = record.DataPosition();
  // A zero position means the values lie directly before the record, four bytes each: 100 values
  // before a record at 1000 start at 600. Scan 1 is exempt, and its zero is used as a real
  // position.
  if (position == 0 && scanIndexScanNumber != 1) position = dataOffset - 4 * static_cast<std::int64_t>(values);
  std::vector<DataPeak> peaks;
  if (values > 0) {
    const std::vector<std::int32_t> data = viewer.ReadInts(position, values);
    peaks.reserve(data.size());
    // Positions are built by repeated addition: start 200 and step 0.5 give 200, 200.5, 201.
    // Computing start + i * step instead could change the last digits.
    double at = record.TimeWavelengthStart();
    for (const std::int32_t v : data) {
      peaks.emplace_back(at, static_cast<double>(v));
      at += record.TimeWavelengthStep();
    }
  }
  indices_.push_back(record);
  return SegmentData(std::move(peaks), MassRangeStruct{static_cast<double>(record.WavelengthStart()),
                                                       static_cast<double>(record.WavelengthEnd())});
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
