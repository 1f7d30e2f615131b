#pragma once
// An advanced packet (types 18 to 21) read where its bytes lie, for callers that want a scan's
// points or labels in arrays of their own: no packet object and nothing on the heap but the
// caller's reused label list. It gives what the packet objects give (AdvancedPacketBase with the
// linear-trap and centroid packets), value for value, and declines wherever they would fail or
// would read the bytes other than in place: Open gives none, a write answers false, and the
// caller takes the object road, which then fails with its own message or fallback.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "scans/packets/PacketFeatures.h"
#include "scans/packets/StoredLabelPeak.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

class AdvancedPacketView {
 public:
  // The packet at `dataOffset`, decoded with `features` as a packet object given them would
  // be. None when its bytes are not in one piece of the reader's memory or its header is one
  // the packet object refuses.
  static std::optional<AdvancedPacketView> Open(const Facade::Interfaces::IMemoryReader& viewer,
                                                std::int64_t dataOffset, PacketFeatures features) noexcept;

  // Whether the points of a centroid packet (types 18 and 20) can be read: the FT centroid
  // packet reads them as it is made, so its labels fail where they fail.
  bool CentroidPointsReadable() const;
  // The label peaks of the packet (its LabelPeaks()), with noise and baseline where the
  // features ask for them, in place of what `labels` held (its room is reused).
  bool DecodeLabels(bool includeRefPeaks, std::vector<LabelPeak>& labels) const;
  // Where a scan's labels go, each array (when not null) in its first `Capacity` places, with
  // the noise and resolution of the base peak (the most intense label, the earlier of a tie;
  // zero without labels).
  struct LabelOutputs {
    double* Masses = nullptr;
    double* Intensities = nullptr;
    double* Baselines = nullptr;
    double* Noises = nullptr;
    std::int32_t* Charges = nullptr;
    std::size_t Capacity = 0;
    double BasePeakNoise = 0.0;
    double BasePeakResolution = 0.0;
  };
  // The labels DecodeLabels gives, written straight into `out`; their number goes to `total`.
  // Declines, before writing anything, a packet whose feature words drop labels that are not
  // wanted (DecodeLabels takes those).
  bool WriteLabels(bool includeRefPeaks, LabelOutputs& out, std::size_t& total) const;
  // Labels already decoded, written into `out`; their number.
  static std::size_t WriteLabelOutputs(const std::vector<LabelPeak>& labels, LabelOutputs& out);
  // The points of a centroid packet (types 18 and 20), segments one after another, into the
  // first `capacity` places of the arrays (either may be null when `capacity` is 0); their
  // number goes to `total`. `scratch` holds the labels the points are made of, where they are.
  bool WriteCentroidPoints(bool includeRefPeaks, std::vector<LabelPeak>& scratch, double* masses,
                           double* intensities, std::size_t capacity, std::size_t& total) const;
  // The points of a linear-trap profile packet (type 19) as LinearTrapProfilePacket expands
  // them, the same way. Nothing is written when it answers false.
  bool WriteLinearTrapProfile(bool zeroPadding, double* masses, double* intensities, std::size_t capacity,
                              std::size_t& total) const;

 private:
  // Which label marks the packet's default word leaves to be read, and whether labels are
  // read at all.
  struct LabelRules {
    bool Read = false;
    bool Charge = true, Exception = true, Fragmented = true, Merged = true, Modified = true, Reference = true;
  };
  LabelRules Rules() const;
  // Sets the flags a feature word marks; true when it marks a reference or exception peak.
  bool SetFlags(const LabelRules& rules, std::uint32_t feature, std::uint8_t& flags) const;
  // The number of centroids over every segment's count, or none when a count or its records
  // overrun the centroid block.
  std::optional<std::size_t> CountCentroids() const;
  // Whether a feature word marks one of the first `labels` labels as a peak to drop when
  // reference and exception peaks are not wanted.
  bool DropsLabels(const LabelRules& rules, std::size_t labels) const;
  // The first `take` centroid records as points, segments one after another.
  void WriteRecordPoints(double* masses, double* intensities, std::size_t take) const;
  std::size_t CentroidRecordSize() const { return accurateMasses_ ? 12 : 8; }
  double CentroidMass(const std::uint8_t* record) const;
  float CentroidIntensity(const std::uint8_t* record) const;
  // Whether the packet object's constructor, which expands the labels, would succeed.
  bool LabelsReadable() const;
  template <bool Accurate>
  void WriteLabelValues(LabelOutputs& out, std::size_t take) const;
  template <bool Write>
  bool WalkLinearTrapProfile(bool zeroPadding, double* masses, double* intensities, std::size_t capacity,
                             std::size_t& total) const;

  PacketFeatures features_ = PacketFeatures::None;
  std::uint32_t numSegments_ = 0;
  std::uint32_t defaultFeatureWord_ = 0;
  const std::uint8_t* profile_ = nullptr;
  std::size_t profileSize_ = 0;
  const std::uint8_t* centroids_ = nullptr;
  std::size_t centroidSize_ = 0;
  const std::uint8_t* featureWords_ = nullptr;
  std::size_t featureWordCount_ = 0;
  const std::uint8_t* widths_ = nullptr;
  std::size_t widthCount_ = 0;
  bool hasWidths_ = false;
  const std::uint8_t* noise_ = nullptr;
  std::size_t noiseCount_ = 0;
  bool accurateMasses_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
