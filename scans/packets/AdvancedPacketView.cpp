#include "scans/packets/AdvancedPacketView.h"

#include <algorithm>
#include <climits>

#include "base/LittleEndian.h"
#include "scans/packets/AdvancedPacketBase.h"
#include "scans/packets/LabelPeaks.h"
#include "scans/packets/PacketConstants.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

namespace PC = PacketConstants;
using FileIoStructs::LittleEndian::Load;

namespace {

// As the linear-trap packet bounds its zero filling (AdvancedProfilePackets.cpp).
constexpr std::uint64_t kMaxZeroFilledPoints = std::uint64_t{1} << 22;

// A label the feature words mark as a reference or exception peak, while the list is being
// built; no stored flag uses the bit, and no label that carries it is kept.
constexpr std::uint8_t kDropMark = 0x80;

// The masses of `n` grid points from point `from`. The point's number is a sum of two exact
// integers far below 2^53, so it is the very double a conversion of it gives, and no point
// waits on the one before it. The values are the function's own, so that the writes cannot
// alias them, and the loop runs in blocks an int indexes.
void GridMasses(double* m, std::uint64_t from, std::size_t n, double spacing, double baseAbscissa) {
  constexpr std::size_t kBlock = std::size_t{1} << 30;
  for (std::size_t done = 0; done < n;) {
    const auto block = static_cast<std::int32_t>(std::min(n - done, kBlock));
    const double x0 = static_cast<double>(from + done);
    double* const out = m + done;
    for (std::int32_t i = 0; i < block; ++i) out[i] = (x0 + static_cast<double>(i)) * spacing + baseAbscissa;
    done += static_cast<std::size_t>(block);
  }
}

bool Fits(std::size_t size, std::size_t offset, std::size_t width) { return offset <= size && width <= size - offset; }

// Noise and baseline interpolated onto labels from the packet's noise table as the label list
// does it (LabelPeaks), one label at a time in the labels' order: labels up to the first
// entry's mass take the first entry; then each label takes the line of the first interval at
// or after the previous label's that reaches up to its mass, and once none does, the last entry.
class NoiseWalk {
 public:
  NoiseWalk(const std::uint8_t* table, std::size_t count) : table_(table), count_(count) {}

  void Apply(double mass, float& noise, float& baseline) {
    if (count_ == 0) return;
    if (!started_) {
      const Entry first = At(0);
      if (mass <= first.Mass) {
        noise = first.Noise;
        baseline = first.Baseline;
        return;
      }
      started_ = true;
      k_ = 1;
    }
    // The next interval is mostly this one or the one after it: the first two steps are taken
    // without a branch, since which of them a label falls into follows no pattern.
    const std::size_t last = count_ - 1;
    const bool beyond = k_ <= last && !(mass <= At(std::min(k_, last)).Mass);
    k_ += beyond ? 1 : 0;
    if (beyond && k_ <= last && !(mass <= At(k_).Mass)) {
      do {
        ++k_;
      } while (k_ <= last && !(mass <= At(k_).Mass));
    }
    if (k_ > last) {
      const Entry entry = At(last);
      noise = entry.Noise;
      baseline = entry.Baseline;
      return;
    }
    // Worked out for every label rather than once per interval: the same values, and no
    // branch on whether the interval changed.
    const Entry prev = At(k_ - 1);
    const Entry cur = At(k_);
    noiseIntercept_ = LabelPeaks::InterpolateValues(cur.Noise, prev.Noise, cur.Mass, prev.Mass, noiseSlope_);
    baselineIntercept_ =
        LabelPeaks::InterpolateValues(cur.Baseline, prev.Baseline, cur.Mass, prev.Mass, baselineSlope_);
    noise = static_cast<float>(noiseSlope_ * mass + noiseIntercept_);
    baseline = static_cast<float>(baselineSlope_ * mass + baselineIntercept_);
  }

 private:
  struct Entry {
    float Mass, Noise, Baseline;
  };
  Entry At(std::size_t k) const {
    const std::uint8_t* at = table_ + static_cast<std::size_t>(AdvancedPacketBase::NoiseInfoStructSize) * k;
    return {Load<float>(at), Load<float>(at + 4), Load<float>(at + 8)};
  }

  const std::uint8_t* table_;
  std::size_t count_;
  std::size_t k_ = 0;
  bool started_ = false;
  double noiseSlope_ = 0.0, noiseIntercept_ = 0.0, baselineSlope_ = 0.0, baselineIntercept_ = 0.0;
};

}  // namespace

std::optional<AdvancedPacketView> AdvancedPacketView::Open(const Facade::Interfaces::IMemoryReader& viewer,
                                                           std::int64_t dataOffset, PacketFeatures features) noexcept {
  try {
    const std::uint8_t* head = viewer.DirectBytes(dataOffset, AdvancedPacketBase::PacketHeaderStructSize);
    if (head == nullptr) return std::nullopt;
    const auto word = [head](int i) { return Load<std::uint32_t>(head + 4 * i); };
    const PacketHeaderStruct header{word(0), word(1), word(2), word(3), word(4), word(5), word(6), word(7)};
    const std::int64_t packetSize = header.PacketSize();
    if (packetSize > viewer.BytesAvailable(dataOffset)) return std::nullopt;
    const std::uint8_t* bytes = viewer.DirectBytes(dataOffset, static_cast<std::uint64_t>(packetSize));
    if (bytes == nullptr) return std::nullopt;
    // The counts the packet object refuses as beyond an int32.
    if (2 * static_cast<std::int64_t>(header.NumSegments) > INT32_MAX || header.NumNonDefaultFeatureWords > INT32_MAX) {
      return std::nullopt;
    }

    AdvancedPacketView view;
    view.features_ = features;
    view.numSegments_ = header.NumSegments;
    view.defaultFeatureWord_ = header.DefaultFeatureWord;
    const std::uint32_t d = header.DefaultFeatureWord;
    view.accurateMasses_ = (d & PC::HmaCentroidsMask) != 0 && (d & PC::ReservedMask) == 0;
    std::size_t p = AdvancedPacketBase::PacketHeaderStructSize + 8 * static_cast<std::size_t>(header.NumSegments);
    view.profile_ = bytes + p;
    view.profileSize_ = 4 * static_cast<std::size_t>(header.NumProfileWords);
    p += view.profileSize_;
    view.centroids_ = bytes + p;
    view.centroidSize_ = 4 * static_cast<std::size_t>(header.NumCentroidWords);
    p += view.centroidSize_;
    view.featureWords_ = bytes + p;
    view.featureWordCount_ = header.NumNonDefaultFeatureWords;
    p += 4 * view.featureWordCount_;
    if (header.NumExpansionWords != 0) {
      const auto marker = Load<std::int32_t>(bytes + p);
      p += 4;
      if (marker > 0) {
        const std::uint64_t widths = static_cast<std::uint64_t>(header.NumExpansionWords) - 1;
        if (HasFeature(features, PacketFeatures::Resolution)) {
          if (widths > INT32_MAX) return std::nullopt;
          view.hasWidths_ = true;
          view.widths_ = bytes + p;
          view.widthCount_ = static_cast<std::size_t>(widths);
        }
        p += 4 * static_cast<std::size_t>(widths);
      }
      // A marker of 0 or below carries no widths: the noise block follows the marker itself.
    }
    if (header.NumNoiseInfoWords != 0 && HasFeature(features, PacketFeatures::NoiseAndBaseline)) {
      view.noise_ = bytes + p;
      view.noiseCount_ = 4 * static_cast<std::size_t>(header.NumNoiseInfoWords) /
                         static_cast<std::size_t>(AdvancedPacketBase::NoiseInfoStructSize);
    }
    return view;
  } catch (...) {
    return std::nullopt;
  }
}

AdvancedPacketView::LabelRules AdvancedPacketView::Rules() const {
  LabelRules rules;
  const std::uint32_t d = defaultFeatureWord_;
  if ((d & PC::LabelBitsValidCheck) == 0) {
    rules.Read = profileSize_ != 0 || hasWidths_ || d != 0 || featureWordCount_ != 0;
    return rules;
  }
  if (profileSize_ == 0 && !hasWidths_ && (d & PC::CIndexMask) == PC::CIndexMask) return rules;
  rules.Read = true;
  rules.Charge = (d & PC::ChargeLabelInvalid) == 0;
  rules.Reference = (d & PC::ReferenceLabelInvalid) == 0;
  rules.Merged = (d & PC::MergedLabelInvalid) == 0;
  rules.Fragmented = (d & PC::FragmentedLabelInvalid) == 0;
  rules.Exception = (d & PC::ExceptionLabelInvalid) == 0;
  rules.Modified = (d & PC::ModifiedLabelInvalid) == 0;
  return rules;
}

bool AdvancedPacketView::SetFlags(const LabelRules& rules, std::uint32_t feature, std::uint8_t& flags) const {
  bool marked = false;
  if ((feature & PC::ModifiedMask) != 0 && rules.Modified) {
    flags |= (defaultFeatureWord_ & PC::TreatModifiedAsSaturated) != 0 ? PC::LabelSaturatedMask
                                                                       : PC::LabelModifiedMask;
  }
  if ((feature & PC::ExceptionMask) != 0 && rules.Exception) {
    flags |= PC::LabelExceptionMask;
    marked = true;
  }
  if ((feature & PC::ReferenceMask) != 0 && rules.Reference) {
    flags |= PC::LabelReferenceMask;
    marked = true;
  }
  if ((feature & PC::MergedMask) != 0 && rules.Merged) flags |= PC::LabelMergedMask;
  if ((feature & PC::FragmentedMask) != 0 && rules.Fragmented) flags |= PC::LabelFragmentedMask;
  return marked;
}

std::optional<std::size_t> AdvancedPacketView::CountCentroids() const {
  const std::size_t record = CentroidRecordSize();
  std::size_t offset = 0;
  std::size_t total = 0;
  for (std::uint32_t s = 0; s < numSegments_; ++s) {
    if (!Fits(centroidSize_, offset, 4)) return std::nullopt;
    const std::uint32_t count = Load<std::uint32_t>(centroids_ + offset);
    offset += 4;
    const std::size_t bytes = count * record;
    if (!Fits(centroidSize_, offset, bytes)) return std::nullopt;
    offset += bytes;
    total += count;
  }
  return total;
}

double AdvancedPacketView::CentroidMass(const std::uint8_t* record) const {
  return accurateMasses_ ? Load<double>(record) : static_cast<double>(Load<float>(record));
}

float AdvancedPacketView::CentroidIntensity(const std::uint8_t* record) const {
  return Load<float>(record + (accurateMasses_ ? 8 : 4));
}

bool AdvancedPacketView::LabelsReadable() const {
  return centroidSize_ == 0 || !Rules().Read || CountCentroids().has_value();
}

bool AdvancedPacketView::CentroidPointsReadable() const {
  if (centroidSize_ == 0) return true;
  if (Rules().Read) return numSegments_ != 0 && CountCentroids().has_value();
  const auto all = CountCentroids();
  if (!all) return false;
  for (std::size_t w = 0; w < featureWordCount_; ++w) {
    if ((Load<std::uint32_t>(featureWords_ + 4 * w) & PC::CIndexMask) >= *all) return false;
  }
  return true;
}

bool AdvancedPacketView::DecodeLabels(bool includeRefPeaks, std::vector<LabelPeak>& labels) const {
  labels.clear();
  if (centroidSize_ == 0) return true;
  const LabelRules rules = Rules();
  if (!rules.Read) return true;
  const auto total = CountCentroids();
  if (!total) return false;

  std::uint8_t defaultFlags = 0;
  std::uint8_t defaultCharge = 0;
  const std::uint32_t d = defaultFeatureWord_;
  if (rules.Charge) defaultCharge = static_cast<std::uint8_t>(d >> 24);
  if ((d & PC::AnyFlagMask) != 0) SetFlags(rules, d, defaultFlags);

  labels.reserve(*total);
  const std::size_t record = CentroidRecordSize();
  std::size_t offset = 0;
  std::size_t widthIndex = 0;
  for (std::uint32_t s = 0; s < numSegments_; ++s) {
    const std::uint32_t count = Load<std::uint32_t>(centroids_ + offset);
    offset += 4;
    for (std::uint32_t k = 0; k < count; ++k, offset += record) {
      LabelPeak& label = labels.emplace_back();
      label.Mass = CentroidMass(centroids_ + offset);
      label.Intensity = CentroidIntensity(centroids_ + offset);
      // A width table shorter than the centroids leaves the rest without a resolution.
      if (hasWidths_ && widthIndex < widthCount_) label.Resolution = Load<float>(widths_ + 4 * widthIndex);
      ++widthIndex;
      label.Charge = defaultCharge;
      label.flags_ = defaultFlags;
    }
  }

  const bool charges = rules.Charge && HasFeature(features_, PacketFeatures::Chagre);
  bool anyMarked = false;
  for (std::size_t w = 0; w < featureWordCount_; ++w) {
    const std::uint32_t feature = Load<std::uint32_t>(featureWords_ + 4 * w);
    const std::size_t index = feature & PC::CIndexMask;
    if (index >= labels.size()) continue;
    LabelPeak& label = labels[index];
    if (charges) label.Charge = static_cast<std::uint8_t>(feature >> 24);
    if ((feature & PC::AnyFlagMask) != 0 && SetFlags(rules, feature, label.flags_) && !includeRefPeaks) {
      label.flags_ |= kDropMark;
      anyMarked = true;
    }
  }
  if (anyMarked) {
    std::erase_if(labels, [](const LabelPeak& label) { return (label.flags_ & kDropMark) != 0; });
  }

  NoiseWalk noise(noise_, noiseCount_);
  for (LabelPeak& label : labels) noise.Apply(label.Mass, label.Noise, label.Baseline);
  return true;
}

bool AdvancedPacketView::WriteLabels(bool includeRefPeaks, LabelOutputs& out, std::size_t& total) const {
  total = 0;
  out.BasePeakNoise = 0.0;
  out.BasePeakResolution = 0.0;
  if (centroidSize_ == 0) return true;
  const LabelRules rules = Rules();
  if (!rules.Read) return true;
  const auto all = CountCentroids();
  if (!all) return false;
  const std::size_t n = *all;
  // A label that is dropped moves the ones after it: those go through the list.
  if (!includeRefPeaks && DropsLabels(rules, n)) return false;
  const auto defaultCharge =
      static_cast<std::int32_t>(rules.Charge ? static_cast<std::uint8_t>(defaultFeatureWord_ >> 24) : std::uint8_t{0});
  const std::size_t take = std::min(out.Capacity, n);
  // Each output is its own pass over the records, so that each loop does one thing.
  if (accurateMasses_) {
    WriteLabelValues<true>(out, take);
  } else {
    WriteLabelValues<false>(out, take);
  }
  if (out.Charges != nullptr) {
    std::fill_n(out.Charges, take, defaultCharge);
    if (rules.Charge && HasFeature(features_, PacketFeatures::Chagre)) {
      for (std::size_t w = 0; w < featureWordCount_; ++w) {
        const std::uint32_t feature = Load<std::uint32_t>(featureWords_ + 4 * w);
        const std::size_t index = feature & PC::CIndexMask;
        if (index < take) out.Charges[index] = static_cast<std::int32_t>(static_cast<std::uint8_t>(feature >> 24));
      }
    }
  }
  total = n;
  return true;
}

template <bool Accurate>
void AdvancedPacketView::WriteLabelValues(LabelOutputs& out, std::size_t take) const {
  constexpr std::size_t record = Accurate ? 12 : 8;
  const auto mass = [](const std::uint8_t* at) {
    if constexpr (Accurate) {
      return Load<double>(at);
    } else {
      return static_cast<double>(Load<float>(at));
    }
  };
  const auto intensity = [](const std::uint8_t* at) { return static_cast<double>(Load<float>(at + (Accurate ? 8 : 4))); };
  // Calls `body(records, first, count)` for each segment's run of records.
  const auto runs = [this](auto&& body) {
    std::size_t offset = 0;
    std::size_t first = 0;
    for (std::uint32_t s = 0; s < numSegments_; ++s) {
      const std::uint32_t count = Load<std::uint32_t>(centroids_ + offset);
      offset += 4;
      body(centroids_ + offset, first, static_cast<std::size_t>(count));
      offset += count * record;
      first += count;
    }
  };
  const auto below = [take](std::size_t first, std::size_t count) {
    return first < take ? std::min(count, take - first) : std::size_t{0};
  };
  if (out.Masses != nullptr) {
    runs([&](const std::uint8_t* at, std::size_t first, std::size_t count) {
      const std::size_t m = below(first, count);
      for (std::size_t j = 0; j < m; ++j) out.Masses[first + j] = mass(at + j * record);
    });
  }
  if (out.Intensities != nullptr) {
    runs([&](const std::uint8_t* at, std::size_t first, std::size_t count) {
      const std::size_t m = below(first, count);
      for (std::size_t j = 0; j < m; ++j) out.Intensities[first + j] = intensity(at + j * record);
    });
  }
  // The base peak: the most intense label, the earlier of a tie.
  std::size_t basePeak = 0;
  double best = 0.0;
  bool any = false;
  runs([&](const std::uint8_t* at, std::size_t first, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
      const double value = intensity(at + j * record);
      if (!any || value > best) {
        best = value;
        basePeak = first + j;
        any = true;
      }
    }
  });
  out.BasePeakNoise = 0.0;
  // A width table shorter than the centroids leaves the rest without a resolution.
  out.BasePeakResolution =
      any && hasWidths_ && basePeak < widthCount_ ? static_cast<double>(Load<float>(widths_ + 4 * basePeak)) : 0.0;
  if (!any) return;
  // Noise and baseline run from the first label on: through the written ones and the base peak.
  const bool written = out.Noises != nullptr || out.Baselines != nullptr;
  const std::size_t walked = std::max(written ? take : 0, basePeak + 1);
  NoiseWalk noiseWalk(noise_, noiseCount_);
  runs([&](const std::uint8_t* at, std::size_t first, std::size_t count) {
    const std::size_t m = first < walked ? std::min(count, walked - first) : 0;
    for (std::size_t j = 0; j < m; ++j) {
      const std::size_t i = first + j;
      float noise = 0.0f;
      float baseline = 0.0f;
      noiseWalk.Apply(mass(at + j * record), noise, baseline);
      if (i < take) {
        if (out.Noises != nullptr) out.Noises[i] = static_cast<double>(noise);
        if (out.Baselines != nullptr) out.Baselines[i] = static_cast<double>(baseline);
      }
      if (i == basePeak) out.BasePeakNoise = static_cast<double>(noise);
    }
  });
}

std::size_t AdvancedPacketView::WriteLabelOutputs(const std::vector<LabelPeak>& labels, LabelOutputs& out) {
  const std::size_t n = labels.size();
  const std::size_t take = std::min(n, out.Capacity);
  for (std::size_t i = 0; i < take; ++i) {
    const LabelPeak& label = labels[i];
    if (out.Masses != nullptr) out.Masses[i] = label.Mass;
    if (out.Intensities != nullptr) out.Intensities[i] = static_cast<double>(label.Intensity);
    if (out.Baselines != nullptr) out.Baselines[i] = static_cast<double>(label.Baseline);
    if (out.Noises != nullptr) out.Noises[i] = static_cast<double>(label.Noise);
    if (out.Charges != nullptr) out.Charges[i] = static_cast<std::int32_t>(label.Charge);
  }
  // The base peak as the centroid stream finds it: the most intense label, the earlier of a tie.
  out.BasePeakNoise = 0.0;
  out.BasePeakResolution = 0.0;
  double best = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double intensity = static_cast<double>(labels[i].Intensity);
    if (i == 0 || intensity > best) {
      best = intensity;
      out.BasePeakNoise = static_cast<double>(labels[i].Noise);
      out.BasePeakResolution = static_cast<double>(labels[i].Resolution);
    }
  }
  return n;
}

bool AdvancedPacketView::DropsLabels(const LabelRules& rules, std::size_t labels) const {
  for (std::size_t w = 0; w < featureWordCount_; ++w) {
    const std::uint32_t feature = Load<std::uint32_t>(featureWords_ + 4 * w);
    std::uint8_t flags = 0;
    if ((feature & PC::CIndexMask) < labels && (feature & PC::AnyFlagMask) != 0 && SetFlags(rules, feature, flags)) {
      return true;
    }
  }
  return false;
}

void AdvancedPacketView::WriteRecordPoints(double* masses, double* intensities, std::size_t take) const {
  const std::size_t record = CentroidRecordSize();
  std::size_t offset = 0;
  std::size_t written = 0;
  for (std::uint32_t s = 0; s < numSegments_ && written < take; ++s) {
    const std::uint32_t count = Load<std::uint32_t>(centroids_ + offset);
    offset += 4;
    const std::size_t here = std::min<std::size_t>(count, take - written);
    for (std::size_t k = 0; k < here; ++k, offset += record) {
      masses[written] = CentroidMass(centroids_ + offset);
      intensities[written] = static_cast<double>(CentroidIntensity(centroids_ + offset));
      ++written;
    }
    offset += (count - here) * record;
  }
}

bool AdvancedPacketView::WriteCentroidPoints(bool includeRefPeaks, std::vector<LabelPeak>& scratch, double* masses,
                                             double* intensities, std::size_t capacity, std::size_t& total) const {
  total = 0;
  if (centroidSize_ == 0) return true;
  const LabelRules rules = Rules();
  if (rules.Read) {
    // The labels are the points, all in the first segment, which must exist.
    if (numSegments_ == 0) return false;
    const auto all = CountCentroids();
    if (!all) return false;
    // Labels that keep their places are the records themselves.
    if (includeRefPeaks || !DropsLabels(rules, *all)) {
      WriteRecordPoints(masses, intensities, std::min(capacity, *all));
      total = *all;
      return true;
    }
    if (!DecodeLabels(includeRefPeaks, scratch)) return false;
    const std::size_t take = std::min(capacity, scratch.size());
    for (std::size_t i = 0; i < take; ++i) {
      masses[i] = scratch[i].Mass;
      intensities[i] = static_cast<double>(scratch[i].Intensity);
    }
    total = scratch.size();
    return true;
  }
  const auto all = CountCentroids();
  if (!all) return false;
  for (std::size_t w = 0; w < featureWordCount_; ++w) {
    if ((Load<std::uint32_t>(featureWords_ + 4 * w) & PC::CIndexMask) >= *all) return false;
  }
  const std::size_t take = std::min(capacity, *all);
  WriteRecordPoints(masses, intensities, take);
  // Every peak the feature words name loses its intensity when the default marks all peaks as
  // reference or exception peaks and those are not wanted.
  const Data::PeakOptions options = AdvancedPacketBase::CreateDefaultFlagSet(defaultFeatureWord_);
  if (!includeRefPeaks && Data::HasAnyFlag(options, Data::PeakOptions::Exception | Data::PeakOptions::Reference)) {
    for (std::size_t w = 0; w < featureWordCount_; ++w) {
      const std::size_t index = Load<std::uint32_t>(featureWords_ + 4 * w) & PC::CIndexMask;
      if (index < take) intensities[index] = 0.0;
    }
  }
  total = *all;
  return true;
}

bool AdvancedPacketView::WriteLinearTrapProfile(bool zeroPadding, double* masses, double* intensities,
                                                std::size_t capacity, std::size_t& total) const {
  total = 0;
  if (!LabelsReadable()) return false;
  if (!HasFeature(features_, PacketFeatures::Profile) || profileSize_ == 0) return true;
  // Counted first, so that a damaged grid is refused before anything is written, and so that
  // the writing stops at the count: a run that steps back near the end would otherwise leave
  // the points it takes back in the places after it.
  std::size_t counted = 0;
  if (!WalkLinearTrapProfile<false>(zeroPadding, nullptr, nullptr, 0, counted)) return false;
  const std::size_t places = std::min(capacity, counted);
  if (places != 0) WalkLinearTrapProfile<true>(zeroPadding, masses, intensities, places, counted);
  total = counted;
  return true;
}

// The walk of LinearTrapProfilePacket::WriteProfilePoints: a point goes to its place in its
// segment's run, and a run that steps back overwrites what it takes back.
template <bool Write>
bool AdvancedPacketView::WalkLinearTrapProfile(bool zeroPadding, double* masses, double* intensities,
                                               std::size_t capacity, std::size_t& total) const {
  const std::uint8_t* bytes = profile_;
  const std::size_t size = profileSize_;
  std::size_t offset = 0;
  std::uint64_t filled = 0;
  std::size_t sum = 0;
  for (std::uint32_t s = 0; s < numSegments_; ++s) {
    if (!Fits(size, offset, 24)) return false;
    const double baseAbscissa = Load<double>(bytes + offset);
    const double spacing = Load<double>(bytes + offset + 8);
    const std::uint32_t subSegments = Load<std::uint32_t>(bytes + offset + 16);
    const std::uint32_t expandedWords = Load<std::uint32_t>(bytes + offset + 20);
    offset += 24;
    const auto grid = [spacing, baseAbscissa](double* m, std::uint64_t from, std::size_t n) {
      GridMasses(m, from, n, spacing, baseAbscissa);
    };
    const std::size_t first = sum;
    std::size_t count = 0;
    // Places left below `capacity`; points past it are only counted.
    const auto room = [&] { return first + count < capacity ? capacity - (first + count) : std::size_t{0}; };
    const auto fill = [&](std::uint64_t from, std::uint64_t to) {
      if (to <= from) return true;
      filled += to - from;
      if (filled > kMaxZeroFilledPoints) return false;
      if constexpr (Write) {
        // No pointer is formed past the caller's arrays: places beyond them are only counted.
        const auto written = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, room()));
        if (written != 0) {
          grid(masses + first + count, from, written);
          std::fill_n(intensities + first + count, written, 0.0);
        }
      }
      count += static_cast<std::size_t>(to - from);
      return true;
    };
    std::uint64_t next = 1;
    for (std::uint32_t sub = 0; sub < subSegments; ++sub) {
      if (!Fits(size, offset, 8)) return false;
      const std::uint64_t k = static_cast<std::uint64_t>(Load<std::uint32_t>(bytes + offset)) + 1;
      const std::uint32_t wordCount = Load<std::uint32_t>(bytes + offset + 4);
      offset += 8;
      if (!Fits(size, offset, 4 * static_cast<std::size_t>(wordCount))) return false;
      if (k > next) {
        if (zeroPadding && !fill(next, k)) return false;
      } else if (k < next) {
        count -= static_cast<std::size_t>(std::min<std::uint64_t>(next - k, count));
      }
      next = k;
      if constexpr (Write) {
        const std::size_t written = std::min<std::size_t>(wordCount, room());
        if (written != 0) {
          const std::uint8_t* const words = bytes + offset;
          grid(masses + first + count, next, written);
          double* const y = intensities + first + count;
          for (std::size_t j = 0; j < written; ++j) y[j] = static_cast<double>(Load<float>(words + 4 * j));
        }
      }
      count += wordCount;
      next += wordCount;
      offset += 4 * static_cast<std::size_t>(wordCount);
    }
    if (zeroPadding && !fill(next, expandedWords)) return false;
    sum = first + count;
  }
  total = sum;
  return true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
