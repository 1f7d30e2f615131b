#pragma once
// The profile decoders of the advanced packet: the FT profile (type 21), whose grid is a
// frequency turned into mass by the scan event's calibration, and the linear-trap profile
// (type 19), whose grid is the mass itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/core/LazyValue.h"
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/ISimpleMsPacket.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

// A segment's grid in the profile block.
struct ProfileSegment {
  double BaseAbscissa = 0.0;
  double AbscissaSpacing = 0.0;
  std::uint32_t NumSubSegments = 0;
  std::uint32_t NumExpandedWords = 0;
};

class FtProfilePacket : public AdvancedPacketBase {
 public:
  static constexpr std::int32_t HalfZeroPackets = 4;
  using Calibrators = std::function<std::vector<double>()>;

  FtProfilePacket(ReaderPtr viewer, std::int64_t offset, const Calibrators& calibrators, std::int32_t fileRevision,
                  bool includeRefPeaks = false, PacketFeatures packetScanDataFeatures = PacketFeatures::All);
  const std::vector<SegmentData>& SegmentPeaks() const override;

  // The packet of an FT profile scan: runs of positive intensity on the scan's frequency grid,
  // each with the mass offset of its first point, and the label peaks as centroids.
  static std::vector<std::uint8_t> CompressProfiles(const Data::Interfaces::IMsInstrumentData& instData);
  // The step by which the expansion lifts a mass that does not rise.
  static double IncreaseMass(double minMass) { return minMass + 0.00001; }

  double CalculateMass(float massOffset, double freq) const;
  double CalculateMassWithoutCoeff3(float massOffset, double freq) const;

 private:
  struct Walk;
  void ExpandProfileBlob() const;
  double Mass(float massOffset, double freq) const {
    return coeff3_ == 0.0 ? CalculateMassWithoutCoeff3(massOffset, freq) : CalculateMass(massOffset, freq);
  }

  double coeff1_ = 0.0;
  double coeff2_ = 0.0;
  double coeff3_ = 0.0;
  std::unique_ptr<Data::LazyValue<bool>> expanded_;
};

class LinearTrapProfilePacket : public AdvancedPacketBase {
 public:
  // `expand` false leaves the segments without points, for a caller that writes them out
  // with WriteProfilePoints instead.
  LinearTrapProfilePacket(ReaderPtr viewer, std::int64_t offset, std::int32_t fileRevision,
                          bool includeRefPeaks = false, PacketFeatures packetScanDataFeatures = PacketFeatures::All,
                          bool zeroPadding = true, bool expand = true);
  void ExpandProfileData(bool zeroPadding);
  // The points ExpandProfileData gives, segments one after another, written into the first
  // `capacity` places of `masses` and `intensities` (either may be null when `capacity` is 0);
  // the number of points. A run that steps back takes back places it had written, so places
  // at or past the number may hold points too: a caller that must leave them alone passes a
  // `capacity` no larger than the number. Fails where the expansion fails, possibly after
  // writing some: a caller that must leave the arrays alone on failure counts first, with
  // `capacity` 0, which reads only the grid's headers.
  std::size_t WriteProfilePoints(bool zeroPadding, double* masses, double* intensities, std::size_t capacity) const;
  // The packet of a linear-trap profile scan: one evenly spaced run per segment, and the label
  // peaks as centroids.
  static std::vector<std::uint8_t> CompressProfiles(const Data::Interfaces::IMsInstrumentData& instData);
};

class SimplifiedLinearTrapProfilePacket : public AdvancedPacketBase, public ISimpleMsPacket {
 public:
  SimplifiedLinearTrapProfilePacket(ReaderPtr viewer, std::int64_t offset, std::int32_t fileRevision,
                                    bool includeRefPeaks = false,
                                    PacketFeatures packetScanDataFeatures = PacketFeatures::All);
  void ExpandProfileData();
  const std::vector<double>& Mass() const override { return mass_; }
  const std::vector<double>& Intensity() const override { return intensity_; }

 private:
  std::vector<double> mass_;
  std::vector<double> intensity_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
