#include "devices/access/chromatograms/ScanPointReader.h"

#include <algorithm>
#include <exception>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "devices/ms/MassSpecDevice.h"
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/PacketHelper.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

using StructWrappers::Packets::AdvancedPacketBase;
using StructWrappers::Packets::LinearTrapProfilePacket;
using StructWrappers::Packets::PacketBytes;
using StructWrappers::Packets::PacketFeatures;
using StructWrappers::Packets::PacketHelper;
using StructWrappers::Packets::ReaderPtr;
using StructWrappers::Scan::ScanIndex;

namespace {

// The buffers a thread keeps between traces; a reader takes them while it reads, so that a
// trace started on the same thread meanwhile works on buffers of its own.
struct SpareBuffers {
  std::vector<double> masses, intensities;
};
thread_local SpareBuffers spare;
// Larger buffers (of very long scans) go back to the heap after the trace.
constexpr std::size_t kMostKeptPoints = std::size_t{1} << 17;

// The FT centroid packet's centroids as the simplified FT centroid packet gives them.
class FtCentroidPoints : public AdvancedPacketBase {
 public:
  FtCentroidPoints(ReaderPtr viewer, std::int64_t offset, std::int32_t fileRevision, bool includeRefPeaks)
      : AdvancedPacketBase(std::move(viewer), offset, fileRevision, includeRefPeaks, PacketFeatures::None, false) {}
  void Points(std::vector<double>& masses, std::vector<double>& intensities) {
    ExpandSimplifiedCentroidData(masses, intensities);
  }
};

// The linear-trap profile as the simplified linear-trap profile packet gives it: the stored
// runs without zero padding, a run that steps back taking back the points it repeats.
class LinearTrapProfilePoints : public LinearTrapProfilePacket {
 public:
  LinearTrapProfilePoints(ReaderPtr viewer, std::int64_t offset, std::int32_t fileRevision, bool includeRefPeaks)
      : LinearTrapProfilePacket(std::move(viewer), offset, fileRevision, includeRefPeaks, PacketFeatures::Profile,
                                false, false) {}
  void Points(std::vector<double>& masses, std::vector<double>& intensities) const {
    masses.clear();
    intensities.clear();
    if (!HasFeature(features_, PacketFeatures::Profile) || Header().NumProfileWords == 0) return;
    const PacketBytes& bytes = ProfileData();
    std::size_t offset = 0;
    for (std::size_t s = 0; s < SegmentPeakList.size(); ++s) {
      // The whole segment header must be there (its last word, unused here, too), as the
      // packet requires: a block cut inside it fails the scan.
      bytes.Require(offset, 24, "profile segment");
      const double base = bytes.At<double>(offset, "profile segment");
      const double spacing = bytes.At<double>(offset + 8, "profile segment");
      const std::uint32_t subSegments = bytes.At<std::uint32_t>(offset + 16, "profile segment");
      offset += 24;
      std::uint64_t next = 1;
      for (std::uint32_t sub = 0; sub < subSegments; ++sub) {
        const std::uint64_t k = static_cast<std::uint64_t>(bytes.At<std::uint32_t>(offset, "profile subsegment")) + 1;
        const std::uint32_t wordCount = bytes.At<std::uint32_t>(offset + 4, "profile subsegment");
        offset += 8;
        bytes.Require(offset, 4 * static_cast<std::size_t>(wordCount), "profile intensities");
        if (k < next) {
          const std::size_t keep =
              masses.size() - static_cast<std::size_t>(std::min<std::uint64_t>(next - k, masses.size()));
          masses.resize(keep);
          intensities.resize(keep);
        }
        next = k;
        const std::uint8_t* words = bytes.Span().data() + offset;
        for (std::uint32_t j = 0; j < wordCount; ++j, ++next) {
          masses.push_back(static_cast<double>(next) * spacing + base);
          intensities.push_back(
              static_cast<double>(FileIoStructs::LittleEndian::Load<float>(words + 4 * static_cast<std::size_t>(j))));
        }
        offset += 4 * static_cast<std::size_t>(wordCount);
      }
    }
  }
};

}  // namespace

ScanPointReader::ScanPointReader(DataModel::MassSpecDevice& device, bool includeReferencePeaks)
    : device_(device), includeReferencePeaks_(includeReferencePeaks) {
  masses_.swap(spare.masses);
  intensities_.swap(spare.intensities);
}

ScanPointReader::~ScanPointReader() {
  if (masses_.capacity() <= kMostKeptPoints && intensities_.capacity() <= kMostKeptPoints) {
    spare.masses.swap(masses_);
    spare.intensities.swap(intensities_);
  }
}

bool ScanPointReader::Read(const ScanIndex& record) {
  masses_.clear();
  intensities_.clear();
  try {
    const std::int32_t type = record.PacketType() & 0xFFFF;
    // The types the scan reader reads through a simplified packet, whatever their event.
    if (type == 19 || type == 20) {
      // Lent for this scan alone (the trace holds the device): threads reading the device at
      // once then do not meet on the viewer's count.
      const auto viewer = device_.LentPacketViewer();
      if (!viewer) throw Data::InvalidOperationException("The packets of this device are not open.");
      if (type == 19) {
        LinearTrapProfilePoints(viewer, record.DataOffset(), device_.FileRevision(), includeReferencePeaks_)
            .Points(masses_, intensities_);
      } else {
        FtCentroidPoints(viewer, record.DataOffset(), device_.FileRevision(), includeReferencePeaks_)
            .Points(masses_, intensities_);
      }
      return true;
    }
    const auto event = device_.GetScanEventWithValidScanNumber(record);
    const std::int32_t scan = record.ScanNumber();
    if (PacketHelper::HasLabelPeaks(type) && !event->MassCalibrators().empty()) {
      // Borrowed for the call only.
      const std::shared_ptr<const ScanIndex> held(std::shared_ptr<const ScanIndex>(), &record);
      for (const auto& peak :
           device_.GetLabelPeaks(scan, includeReferencePeaks_, PacketFeatures::None, event, held, nullptr)) {
        masses_.push_back(peak.Mass);
        intensities_.push_back(static_cast<double>(peak.Intensity));
      }
      return true;
    }
    if (const auto packet =
            device_.GetMsPacket(scan, includeReferencePeaks_, PacketFeatures::None, record, event, nullptr, false)) {
      for (const auto& segment : packet->SegmentPeaks()) {
        for (const auto& peak : segment.DataPeaks()) {
          masses_.push_back(peak.Position());
          intensities_.push_back(peak.Intensity());
        }
      }
    }
    return true;
  } catch (const std::exception&) {
    // As the scan reader: a scan that fails to read counts with empty data.
    masses_.clear();
    intensities_.clear();
    return false;
  }
}

double ScanPointReader::RangeSum(double low, double high) const {
  if (masses_.empty() || low > masses_.back()) return 0.0;
  const std::size_t count = std::min(masses_.size(), intensities_.size());
  auto k = static_cast<std::size_t>(std::lower_bound(masses_.begin(), masses_.end(), low) - masses_.begin());
  double sum = 0.0;
  for (; k < count && masses_[k] <= high; ++k) sum += intensities_[k];
  return sum;
}

double ScanPointReader::Value(const std::vector<Data::Business::Range>& ranges) const {
  if (ranges.empty()) {
    double sum = 0.0;
    for (const double v : intensities_) sum += v;
    return sum;
  }
  if (ranges.size() == 1) return RangeSum(ranges.front().Low(), ranges.front().High());
  double sum = 0.0;
  for (const auto& range : ranges) sum += RangeSum(range.Low(), range.High()) * 1.0;
  return sum;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
