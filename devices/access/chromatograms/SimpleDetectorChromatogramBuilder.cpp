/*
 * Builds one chromatogram signal per requested trace from a UV-type detector, with one point for
 * each scan of the range. CreateChromatograms checks the scan range, then takes one of two paths
 * by the first setting: channel traces are read channel by channel, the rest from one decoded
 * packet per scan. On the second path ReadRanges fills the wavelength points first and the totals
 * follow through Slot, which hands back a filled point without clearing it. Delays are added last,
 * before MakeSignal turns each row of points into parallel arrays.
 */
#include "devices/access/chromatograms/SimpleDetectorChromatogramBuilder.h"

#include <cmath>
#include <utility>

#include "base/Exceptions.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DB = Data::Business;
namespace DI = Data::Interfaces;
using DB::TraceType;
using Points = std::vector<SimpleDetectorChromatogramBuilder::ChroResult>;

namespace {

bool IsChannel(TraceType t) { return SimpleDetectorChromatogramBuilder::ChannelToIndex(t) >= 0; }
bool IsWavelength(TraceType t) { return t == TraceType::WavelengthRange || t == TraceType::SpectrumMax; }

// Finds the point of trace s by the scan's offset from the first scan: with firstScan 101, scan
// 105 is element 4. The first call for a scan stamps its time and number; later calls leave the
// values alone, so the totals pass does not wipe a wavelength result. The offset is not checked,
// so the scan must lie in the range the table was sized for.
SimpleDetectorChromatogramBuilder::ChroResult& Slot(std::vector<Points>& results, std::size_t s, std::int32_t scan,
                                                   std::int32_t firstScan, double time) {
  auto& p = results[s][static_cast<std::size_t>(scan - firstScan)];
  if (!p.Filled) {
    p = {};
    p.Filled = true;
    p.Time = time;
    p.ScanNumber = scan;
  }
  return p;
}

// A wavelength trace's point of one scan over all of its ranges. The mean (WavelengthRange)
// is over every point that lies in at least one range, each point counted once, and the base
// peak is the position of the largest of them; the maximum (SpectrumMax) is the largest such
// point. With one range this is the mean or the maximum over that range.
void ReadRanges(bool mean, const std::vector<DB::Range>& ranges, const StructWrappers::Packets::IPacket& packet,
                SimpleDetectorChromatogramBuilder::ChroResult& p) {
  double sum = 0.0;
  std::int64_t count = 0;
  // Starts at zero and is compared strictly, so the base peak of a mean needs a positive
  // intensity, and of equal ones the first read wins.
  double largest = 0.0;
  std::vector<char> taken;
  for (const auto& segment : packet.SegmentPeaks()) {
    const auto& peaks = segment.DataPeaks();
    if (peaks.empty()) continue;
    // The marks belong to one segment's peaks, so they start afresh for each segment. With ranges
    // 200-300 and 250-350 a point at 275 is met twice and counted once; a single range cannot meet
    // a point twice and needs no marks.
    if (ranges.size() > 1) taken.assign(peaks.size(), 0);
    for (const auto& range : ranges) {
      const std::int32_t l = segment.FindPeakPos(range.Low());
      if (l < 0) continue;
      for (std::size_t k = static_cast<std::size_t>(l); k < peaks.size() && peaks[k].Position() <= range.High(); ++k) {
        if (ranges.size() > 1) {
          if (taken[k]) continue;
          taken[k] = 1;
        }
        const double v = peaks[k].Intensity();
        // The position passes through single precision, so the base peak carries no more digits
        // than a float holds.
        const double position = static_cast<double>(static_cast<float>(peaks[k].Position()));
        if (mean) {
          sum += v;
          ++count;
          if (v > largest) {
            largest = v;
            p.BasePeak = position;
          }
        } else if (v > p.Intensity) {
          p.Intensity = v;
          p.BasePeak = position;
        }
      }
    }
  }
  // Intensities 10, 20 and 30 give 60 / 3 = 20. With no point in the ranges the intensity stays at
  // the zero that Slot gave it.
  if (mean && count > 0) p.Intensity = sum / static_cast<double>(count);
}

std::shared_ptr<DB::ChromatogramSignal> MakeSignal(const Points& points) {
  const std::size_t n = points.size();
  auto times = Data::MakeZeroedArray<double>(n);
  auto intensities = Data::MakeZeroedArray<double>(n);
  auto scans = Data::MakeZeroedArray<std::int32_t>(n);
  auto basePeaks = Data::MakeZeroedArray<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    // An unfilled point leaves zeros at its place, so the four arrays keep one element per scan
    // and stay aligned.
    if (!points[i].Filled) continue;
    (*times)[i] = points[i].Time;
    (*intensities)[i] = points[i].Intensity;
    (*scans)[i] = points[i].ScanNumber;
    (*basePeaks)[i] = points[i].BasePeak;
  }
  return DB::ChromatogramSignal::FromTimeIntensityScanBasePeak(times, intensities, scans, basePeaks);
}

}  // namespace

SimpleDetectorChromatogramBuilder::SimpleDetectorChromatogramBuilder(std::shared_ptr<DataModel::IDevice> device)
    : selectedDevice_(std::dynamic_pointer_cast<DataModel::UvDevice>(std::move(device))) {
  // The cast gives null both for a null device and for one of another type, so one test covers the
  // two.
  if (!selectedDevice_) throw Data::ArgumentException("The device is not a detector device.", "device");
}

std::int32_t SimpleDetectorChromatogramBuilder::ChannelToIndex(TraceType channel) {
  // Each family of eight channel traces is numbered in order from its first member.
  const auto c = static_cast<std::int32_t>(channel);
  for (const auto& [first, last] : {std::pair{TraceType::ChannelA, TraceType::ChannelH},
                                    std::pair{TraceType::A2DChannel1, TraceType::A2DChannel8},
                                    std::pair{TraceType::Analog1, TraceType::Analog8}}) {
    const auto low = static_cast<std::int32_t>(first);
    // The distance from the family's first member is the index: A2DChannel3 gives 2, and so do
    // ChannelC and Analog3, so the index alone does not tell the families apart.
    if (c >= low && c <= static_cast<std::int32_t>(last)) return c - low;
  }
  return -1;
}

std::shared_ptr<DB::ChromatogramSignal::WrappedChromatogramData> SimpleDetectorChromatogramBuilder::CreateChromatograms(
    const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, std::int32_t startScan,
    std::int32_t endScan) const {
  if (settings.empty()) return nullptr;
  for (const auto& s : settings) {
    if (!s) throw Data::ArgumentNullException("settings");
  }
  // The point table is sized from the scan range: both ends must be scans of the index first.
  selectedDevice_->GetValidIndexIntoScanIndices(startScan);
  selectedDevice_->GetValidIndexIntoScanIndices(endScan);
  if (endScan < startScan)
    throw Data::ArgumentOutOfRangeException("startScan", "Scan limits (startScan and endScan) out of range");
  // Both ends count: scans 5 to 9 make 5 points.
  const auto scans = static_cast<std::size_t>(endScan - startScan + 1);

  // The ranges of each wavelength setting; a setting without ranges takes the device's whole
  // range.
  std::vector<std::vector<DB::Range>> ranges(settings.size());
  std::int32_t others = 0;
  const auto header = selectedDevice_->GetRunHeader();
  for (std::size_t j = 0; j < settings.size(); ++j) {
    if (!IsWavelength(settings[j]->Trace())) {
      ++others;
      continue;
    }
    for (const auto& r : settings[j]->MassRanges()) {
      if (r) ranges[j].emplace_back(r->Low(), r->High());
    }
    // Without a run header the range falls back to 0 to 0, so a wavelength setting still has one
    // range.
    if (ranges[j].empty()) ranges[j].emplace_back(header ? header->LowMass() : 0.0, header ? header->HighMass() : 0.0);
  }

  std::vector<Points> results(settings.size(), Points(scans));
  // The first setting picks the path. The channel reads run only when each setting maps to a
  // channel index.
  if (IsChannel(settings.front()->Trace())) {
    std::vector<std::int32_t> channels;
    bool allChannels = true;
    for (const auto& s : settings) {
      channels.push_back(ChannelToIndex(s->Trace()));
      allChannels = allChannels && channels.back() >= 0;
    }
    if (allChannels) {
      for (std::int32_t i = startScan; i <= endScan; ++i) {
        const auto index = selectedDevice_->GetUvIndex(i);
        for (std::size_t j = 0; j < settings.size(); ++j) {
          const auto packet = selectedDevice_->GetChannelPacket(index, channels[j]);
          double t = 0.0, v = 0.0;
          // A missing or empty packet gives time 0 and value 0 in place of an error.
          if (packet && !packet->SegmentPeaks().empty() && !packet->SegmentPeaks().front().DataPeaks().empty()) {
            const auto& peak = packet->SegmentPeaks().front().DataPeaks().front();
            t = peak.Position();
            v = peak.Intensity();
          }
          auto& p = results[j][static_cast<std::size_t>(i - startScan)];
          p = {};
          p.Filled = true;
          p.Time = t;
          // A scan can hold fewer channels than were asked for. With two channels, index 2 is past
          // the end: the point keeps its time but gets scan number -1 and intensity 0.
          if (channels[j] < index->NumberOfChannels()) {
            p.ScanNumber = i;
            p.Intensity = v;
          } else {
            p.ScanNumber = -1;
          }
        }
      }
    }
  } else {
    for (std::int32_t i = startScan; i <= endScan; ++i) {
      const auto index = selectedDevice_->GetUvIndex(i);
      const double time = index->StartTime();
      // Every trace of the scan comes from its decoded packet: the device brings its values and
      // its total to one unit, and a scan it cannot read fails the request.
      const auto packet =
          selectedDevice_->GetPacket(i, false, -1, static_cast<StructWrappers::Packets::PacketFeatures>(7));
      for (std::size_t s = 0; s < settings.size(); ++s) {
        // After the loop above only wavelength settings have ranges, so this passes over the
        // others.
        if (ranges[s].empty()) continue;
        // The point is taken before the packet is tested, so a scan without a packet still gets
        // its time and number, with intensity 0.
        auto& p = Slot(results, s, i, startScan, time);
        if (packet) ReadRanges(settings[s]->Trace() == TraceType::WavelengthRange, ranges[s], *packet, p);
      }
      if (others > 0) {
        std::shared_ptr<const StructWrappers::Scan::IScanIndex> decoded = packet ? packet->Index() : nullptr;
        // The decoded packet's own total comes first; the scan index's total stands in when there
        // is no packet or it has no index.
        const double total = decoded ? decoded->Tic() : index->Tic();
        for (std::size_t s = 0; s < settings.size(); ++s) {
          // For a wavelength setting this returns the point ReadRanges has filled, and neither
          // branch below changes it.
          auto& p = Slot(results, s, i, startScan, time);
          const auto trace = settings[s]->Trace();
          if (trace == TraceType::TIC || trace == TraceType::TotalAbsorbance) {
            p.Intensity = total;
          } else if (static_cast<int>(trace) >= 11 && static_cast<int>(trace) <= 18) {
            p.Intensity = 0.0;
          }
        }
      }
    }
  }

  std::vector<std::shared_ptr<DB::ChromatogramSignal>> signals;
  for (std::size_t s = 0; s < settings.size(); ++s) {
    const double delay = settings[s]->DelayInMin();
    // A delay too small to matter is not added. Unfilled points are passed over, so their time
    // stays 0.
    if (std::abs(delay) > 1e-10) {
      for (auto& p : results[s]) {
        if (p.Filled) p.Time += delay;
      }
    }
    signals.push_back(MakeSignal(results[s]));
  }
  return std::make_shared<DB::ChromatogramSignal::WrappedChromatogramData>(signals);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
