/*
 * Presents UV, analog and photodiode-array scans through the common packet interface, so a caller
 * gets segments and the scan index without knowing the stored layout. Each packet shares ownership
 * of its index and needs the reader only during construction. The UV and array packets are fully
 * decoded by then, while the analog packet keeps its raw values until the segments are first
 * requested. The array packet also keeps its index records beside the segments, in the same order.
 */
#pragma once
// The packets of detectors other than the mass analyzer: UV channels (types 8 and 12), analog
// channels (type 13) and photodiode-array spectra.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/PackedRecord.h"
#include "data/core/LazyValue.h"
#include "scans/index/StoredUvScanIndex.h"
#include "scans/packets/IPacket.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Facade::Interfaces::IMemoryReader;

class ChannelUvPacket : public IPacket {
 public:
  // A negative channel number asks for every channel.
  ChannelUvPacket(const IMemoryReader& viewer, std::int32_t fileRevision,
                  std::shared_ptr<const Scan::UvScanIndex> scanIndex, std::int32_t channelNum);
  const std::vector<SegmentData>& SegmentPeaks() const override { return segmentPeaks_; }
  std::shared_ptr<const Scan::IScanIndex> Index() const override { return index_; }

 private:
  std::vector<SegmentData> ExpandChannelBlob(const Scan::UvScanIndex& scanIndex,
                                             const std::vector<double>& values) const;

  std::int32_t channelNum_;
  // The number of channels stored in the scan, not the number asked for.
  std::int32_t numChannels_;
  // Doubles per channel: 1 with uniform time, else 2.
  std::int32_t numDataPktsPerChannel_;
  bool uniformTime_;
  std::shared_ptr<const Scan::UvScanIndex> index_;
  std::vector<SegmentData> segmentPeaks_;
};

// Reads its doubles at construction and defers only the building of segments, so SegmentPeaks can
// throw when the requested channel does not exist.
class MsAnalogPacket : public IPacket {
 public:
  MsAnalogPacket(const IMemoryReader& viewer, std::int32_t fileRevision,
                 std::shared_ptr<const Scan::UvScanIndex> scanIndex, std::int32_t channelNum);
  const std::vector<SegmentData>& SegmentPeaks() const override { return lazySegmentPeaks_->Value(); }
  std::shared_ptr<const Scan::IScanIndex> Index() const override { return index_; }

 private:
  // The deferred function captures this, so the packet has to stay at its address once
  // constructed.
  std::unique_ptr<Data::LazyValue<std::vector<SegmentData>>> lazySegmentPeaks_;
  std::int32_t channelNum_;
  std::int32_t numChannels_;
  // Emptied once the segments are built; later code must use the segments instead.
  std::vector<double> profileBlob_;
  std::shared_ptr<const Scan::UvScanIndex> index_;
};

// The photodiode-array index record (80 bytes; 72 in files below revision 64, whose 32-bit
// position lands in the reserved bytes and is not used).
struct AsrProfileIndexStruct {
  // The stored size that goes with the offsets in Decode and Encode: the last field starts at 72
  // and takes 8 bytes.
  static constexpr std::size_t kSize = 80;
  std::int32_t IsValidScan = 0;
  std::uint32_t WavelengthStart = 0;
  std::uint32_t WavelengthEnd = 0;
  std::uint32_t WavelengthStep = 0;
  // Position of the first point; TimeWavelengthStep is added for each following one. The integer
  // wavelengths above serve as the segment's range instead.
  double TimeWavelengthStart = 0.0;
  double TimeWavelengthEnd = 0.0;
  double TimeWavelengthStep = 0.0;
  double TimeWavelengthExpected = 0.0;
  double AUOffset = 0.0;
  double AUScale = 0.0;
  // Counts the 32-bit values of the spectrum, four bytes each.
  std::uint32_t NumberOfPackets = 0;
  // Zero stands for values stored just before the record, except in scan 1.
  std::int64_t DataPosition = 0;

  static AsrProfileIndexStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;
};

// Carries only the size of the older record, which picks the conversion in Load and sets the room
// needed per record.
struct AsrProfileIndexStructOld {
  static constexpr std::size_t kSize = 72;
};

// Holds zeros until Load has run. Copies are independent.
class AdjustableScanRateProfileIndex {
 public:
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  double AbsorbanceUnitScale() const { return profileIndex_.AUScale; }
  // Changes this record alone; points already decoded keep their values.
  void SetAbsorbanceUnitScale(double value) { profileIndex_.AUScale = value; }
  double AbsorbanceUnitOffset() const { return profileIndex_.AUOffset; }
  std::int64_t DataPosition() const { return profileIndex_.DataPosition; }
  bool IsValidScan() const { return profileIndex_.IsValidScan > 0; }
  std::uint32_t NumberOfPackets() const { return profileIndex_.NumberOfPackets; }
  double TimeWavelengthStart() const { return profileIndex_.TimeWavelengthStart; }
  double TimeWavelengthStep() const { return profileIndex_.TimeWavelengthStep; }
  std::uint32_t WavelengthEnd() const { return profileIndex_.WavelengthEnd; }
  std::uint32_t WavelengthStart() const { return profileIndex_.WavelengthStart; }

 private:
  AsrProfileIndexStruct profileIndex_;
};

class AdjustableScanRateProfilePacket : public IPacket {
 public:
  AdjustableScanRateProfilePacket(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision,
                                  std::shared_ptr<const Scan::UvScanIndex> scanIndex);
  const std::vector<SegmentData>& SegmentPeaks() const override { return segmentPeaks_; }
  // Moves the segments out, so SegmentPeaks should not be relied on afterwards. The index records
  // stay.
  std::vector<SegmentData> TakeSegmentPeaks() override { return std::move(segmentPeaks_); }
  std::shared_ptr<const Scan::IScanIndex> Index() const override { return index_; }
  const std::vector<AdjustableScanRateProfileIndex>& Indices() const { return indices_; }
  // The segments and records themselves, for the one holder of a packet just decoded that
  // brings its values to the device's unit before anyone else sees them.
  std::vector<SegmentData>& MutableSegmentPeaks() { return segmentPeaks_; }
  std::vector<AdjustableScanRateProfileIndex>& MutableIndices() { return indices_; }

 private:
  // Also appends the loaded record to indices_, which keeps both lists in step.
  SegmentData CreatePacket(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision,
                           std::int32_t scanIndexScanNumber);

  std::shared_ptr<const Scan::UvScanIndex> index_;
  std::vector<SegmentData> segmentPeaks_;
  // Entry i describes segment i.
  std::vector<AdjustableScanRateProfileIndex> indices_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
