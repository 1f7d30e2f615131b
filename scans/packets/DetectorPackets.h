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
  ChannelUvPacket(const IMemoryReader& viewer, std::int32_t fileRevision, std::shared_ptr<const Scan::UvScanIndex> scanIndex,
                  std::int32_t channelNum);
  const std::vector<SegmentData>& SegmentPeaks() const override { return _segmentPeaks; }
  std::shared_ptr<const Scan::IScanIndex> Index() const override { return _index; }

 private:
  std::vector<SegmentData> ExpandChannelBlob(const Scan::UvScanIndex& scanIndex, const std::vector<double>& values) const;

  std::int32_t _channelNum;
  std::int32_t _numChannels;
  std::int32_t _numDataPktsPerChannel;
  bool _uniformTime;
  std::shared_ptr<const Scan::UvScanIndex> _index;
  std::vector<SegmentData> _segmentPeaks;
};

class MsAnalogPacket : public IPacket {
 public:
  MsAnalogPacket(const IMemoryReader& viewer, std::int32_t fileRevision, std::shared_ptr<const Scan::UvScanIndex> scanIndex,
                 std::int32_t channelNum);
  const std::vector<SegmentData>& SegmentPeaks() const override { return _lazySegmentPeaks->Value(); }
  std::shared_ptr<const Scan::IScanIndex> Index() const override { return _index; }

 private:
  std::unique_ptr<Data::LazyValue<std::vector<SegmentData>>> _lazySegmentPeaks;
  std::int32_t _channelNum;
  std::int32_t _numChannels;
  std::vector<double> _profileBlob;
  std::shared_ptr<const Scan::UvScanIndex> _index;
};

// The photodiode-array index record (80 bytes; 72 in files below revision 64, whose 32-bit
// position lands in the reserved bytes and is not used).
struct AsrProfileIndexStruct {
  static constexpr std::size_t kSize = 80;
  std::int32_t IsValidScan = 0;
  std::uint32_t WavelengthStart = 0;
  std::uint32_t WavelengthEnd = 0;
  std::uint32_t WavelengthStep = 0;
  double TimeWavelengthStart = 0.0;
  double TimeWavelengthEnd = 0.0;
  double TimeWavelengthStep = 0.0;
  double TimeWavelengthExpected = 0.0;
  double AUOffset = 0.0;
  double AUScale = 0.0;
  std::uint32_t NumberOfPackets = 0;
  std::int64_t DataPosition = 0;

  static AsrProfileIndexStruct Decode(const std::uint8_t* bytes);
};

struct AsrProfileIndexStructOld {
  static constexpr std::size_t kSize = 72;
};

class AdjustableScanRateProfileIndex {
 public:
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision);
  double AbsorbanceUnitScale() const { return _profileIndex.AUScale; }
  void SetAbsorbanceUnitScale(double value) { _profileIndex.AUScale = value; }
  double AbsorbanceUnitOffset() const { return _profileIndex.AUOffset; }
  std::int64_t DataPosition() const { return _profileIndex.DataPosition; }
  bool IsValidScan() const { return _profileIndex.IsValidScan > 0; }
  std::uint32_t NumberOfPackets() const { return _profileIndex.NumberOfPackets; }
  double TimeWavelengthStart() const { return _profileIndex.TimeWavelengthStart; }
  double TimeWavelengthStep() const { return _profileIndex.TimeWavelengthStep; }
  std::uint32_t WavelengthEnd() const { return _profileIndex.WavelengthEnd; }
  std::uint32_t WavelengthStart() const { return _profileIndex.WavelengthStart; }

 private:
  AsrProfileIndexStruct _profileIndex;
};

class AdjustableScanRateProfilePacket : public IPacket {
 public:
  AdjustableScanRateProfilePacket(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision,
                                  std::shared_ptr<const Scan::UvScanIndex> scanIndex);
  const std::vector<SegmentData>& SegmentPeaks() const override { return _segmentPeaks; }
  std::shared_ptr<const Scan::IScanIndex> Index() const override { return _index; }
  const std::vector<AdjustableScanRateProfileIndex>& Indices() const { return _indices; }

 private:
  SegmentData CreatePacket(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision,
                           std::int32_t scanIndexScanNumber);

  std::shared_ptr<const Scan::UvScanIndex> _index;
  std::vector<SegmentData> _segmentPeaks;
  std::vector<AdjustableScanRateProfileIndex> _indices;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
