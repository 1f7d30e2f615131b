/*
 * Builds ready-to-use centroid packets on top of AdvancedPacketBase, doing all decoding in the
 * constructors. The base constructor loads the packet and, when its last argument is true, expands
 * the labels; the derived body then converts the result into segment points or plain arrays.
 */
#pragma once
// The centroid decoders of the advanced packet: FT (type 20) and linear trap (type 18) as
// segments, and the FT centroids as plain arrays.
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/ISimpleMsPacket.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

class FtCentroidPacket : public AdvancedPacketBase {
 public:
  FtCentroidPacket(ReaderPtr viewer, std::int64_t offset, std::int32_t fileRevision, bool includeRefPeaks = false,
                   PacketFeatures packetScanDataFeatures = PacketFeatures::All)
      : AdvancedPacketBase(std::move(viewer), offset, fileRevision, includeRefPeaks, packetScanDataFeatures, true) {
    // Runs after the base constructor has built the labels, which it prefers over the raw centroid
    // records.
    ExpandCentroidData();
  }
};

class LinearTrapCentroidPacket : public AdvancedPacketBase {
 public:
  LinearTrapCentroidPacket(ReaderPtr viewer, std::int64_t offset, std::int32_t fileRevision,
                           bool includeRefPeaks = false, PacketFeatures packetScanDataFeatures = PacketFeatures::All)
      : AdvancedPacketBase(std::move(viewer), offset, fileRevision, includeRefPeaks, packetScanDataFeatures, true) {
    ExpandCentroidData();
  }
};

// Passes false for the labels, so the base constructor builds no label list and the arrays come
// from the centroid records.
class SimplifiedFtCentroidPacket : public AdvancedPacketBase, public ISimpleMsPacket {
 public:
  SimplifiedFtCentroidPacket(ReaderPtr viewer, std::int64_t offset, std::int32_t fileRevision,
                             bool includeRefPeaks = false, PacketFeatures packetScanDataFeatures = PacketFeatures::All)
      : AdvancedPacketBase(std::move(viewer), offset, fileRevision, includeRefPeaks, packetScanDataFeatures, false) {
    ExpandSimplifiedCentroidData(mass_, intensity_);
  }
  const std::vector<double>& Mass() const override { return mass_; }
  const std::vector<double>& Intensity() const override { return intensity_; }

 private:
  // Parallel arrays: the same index in both describes one centroid.
  std::vector<double> mass_;
  std::vector<double> intensity_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
