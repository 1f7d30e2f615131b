#pragma once
// Decodes one encoded scan (its packet bytes, index record and file revision) without the
// file: the bytes and the index are kept for the decoder's whole life and decoded again on
// every call. Safe for concurrent calls: nothing is changed after construction.
#include <cstdint>
#include <memory>
#include <vector>

#include "container/io/MemoryArrayReader.h"
#include "data/spectra/IMsScanDecoder.h"
#include "data/spectra/IMsScanIndexAccess.h"
#include "scans/packets/IMsPacket.h"
#include "scans/packets/PacketFeatures.h"
#include "scans/packets/SegmentData.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MsScanDecoder : public Data::Interfaces::IMsScanDecoder {
 public:
  // `index` is the scan's index record as handed in: scan statistics or an MS scan-index
  // record; its packet type (low 16 bits) chooses the decoder. `startAddress` is where the
  // packet lies within the bytes (0 for an encoded scan).
  MsScanDecoder(const Data::SharedArray<std::uint8_t>& scanData, std::int64_t startAddress,
                std::shared_ptr<const Data::Interfaces::IMsScanIndexAccess> index, std::int32_t fileRevision);

  std::shared_ptr<Data::Interfaces::ISimpleScanAccess> DecodeSimplifiedCentroids(
      bool includeReferenceAndExceptionData) override;
  std::shared_ptr<Data::Interfaces::ISimpleScanAccess> DecodeSimplifiedScan(
      bool includeReferenceAndExceptionData, const Data::SharedArray<double>& calibrators) override;
  std::shared_ptr<Data::Interfaces::IAdvancedPacketData> DecodeAdvancedPacketData(
      bool includeReferenceAndExceptionData, const Data::SharedArray<double>& calibrators) override;
  std::shared_ptr<Data::Business::CentroidStream> DecodeCentroidStream(bool includeReferenceAndExceptionPeaks) override;
  std::shared_ptr<Data::Business::SegmentedScan> DecodeSegmentedScan(
      bool includeReferenceAndExceptionData, const Data::SharedArray<double>& coefficients) override;
  std::shared_ptr<Data::Interfaces::IExtendedScanData> DecodeExtendedScanData() override;

  // Where the profile-index records of a single scan's bytes start: the byte count less one
  // record (20 bytes below revision 64, else 28) per index record of the scan.
  static std::int64_t SingleScanDataOffset(std::int64_t byteCount, std::int32_t packetCount, std::int32_t version);

 private:
  // The packet decoded with the given features; fails with a not-implemented error for packet
  // types without a decoder.
  std::shared_ptr<StructWrappers::Packets::IMsPacket> ReadMsPacket(
      bool includeReferenceAndExceptionData, StructWrappers::Packets::PacketFeatures packetScanDataFeatures,
      const Data::SharedArray<double>& calibrators) const;
  std::vector<StructWrappers::Packets::SegmentData> GetSegmentPeaks(
      const Data::SharedArray<double>& calibrators, std::int32_t& numSegments, std::int32_t& numAllPeaks,
      bool includeReferenceAndExceptionData, StructWrappers::Packets::PacketFeatures features) const;
  std::int32_t LowPacketType() const { return index_->PacketType() & 0xFFFF; }

  std::shared_ptr<const Data::Interfaces::IMsScanIndexAccess> index_;
  std::shared_ptr<const MemoryArrayReader> reader_;
  std::int32_t version_;
  std::int64_t startAddress_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
