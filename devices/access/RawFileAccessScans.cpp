// The selected device's scans: look-up by number and time, statistics, spectra, centroid
// streams and packets.
#include "devices/access/RawFileAccessBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "base/Exceptions.h"
#include "container/support/TypeConverters.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/core/BusinessExceptions.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "data/spectra/SimpleScan.h"
#include "devices/access/chromatograms/SimpleDetectorChromatogramBuilder.h"
#include "devices/adapters/CentroidStreamFactory.h"
#include "devices/adapters/InstrumentDataConverter.h"
#include "devices/adapters/WrappedScanEvents.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/adapters/WrappedRecords.h"
#include "devices/adapters/WrappedRunHeader.h"
#include "devices/adapters/WrappedScanStatistics.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/records/InstrumentId.h"
#include "devices/uv/UvDevice.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/filters/FilterStringParser.h"
#include "scans/packets/DetectorPackets.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DI = Data::Interfaces;
namespace DB = Data::Business;
using Facade::Constants::VirtualDeviceTypes;

namespace {

using StructWrappers::Packets::PacketFeatures;

// The photodiode-array steps of a scan come from the first profile index of its packet.
void SetPdaSteps(DB::ScanStatistics& stats, const StructWrappers::Packets::IPacket* packet) {
  // dynamic_cast gives null for a null packet as well as for a packet of another type, so callers
  // may pass packet.get() unchecked. In those cases, and when the packet has no indices, the steps
  // already in stats stay as they were.
  const auto* profile = dynamic_cast<const StructWrappers::Packets::AdjustableScanRateProfilePacket*>(packet);
  if (!profile || profile->Indices().empty()) return;
  const auto& first = profile->Indices().front();
  stats.SetWavelengthStep(first.TimeWavelengthStep());
  stats.SetAbsorbanceUnitScale(first.AbsorbanceUnitScale());
}

}  // namespace

// ---- scan lookup, statistics, spectra ----

std::int32_t RawFileAccessBase::ScanNumberFromRetentionTime(double time) {
  // Bisects the scan range for the two neighbouring scans that bracket the time, then takes the
  // nearer one. This relies on retention times rising with the scan number. A failure that
  // RethrowResourceFailure does not pass on ends as -1, the same answer as for a device without
  // scans.
  try {
    // No scan is nearest to a time that is not a number.
    if (std::isnan(time)) return -1;
    const auto selection = RequireDevice("RunHeader");
    auto& device = *selection->SelectedDevice;
    const auto header = DeviceRunHeader(selection->SelectedDevice, "RunHeader");
    std::int32_t first = header->FirstSpectrum();
    std::int32_t last = header->LastSpectrum();
    // Scan numbers count from 1, so a first scan of zero or less, or a last scan below the first,
    // means there is nothing to search.
    if (first <= 0 || last < first) return -1;
    // A mass spectrometer's times are read once into a table; a scan the table does not hold
    // is asked of the device, which answers or fails as it always does.
    auto* const ms = selection->MassSpec;
    const std::vector<double>* table = ms != nullptr ? &ms->RetentionTimes() : nullptr;
    const std::int64_t base = ms != nullptr ? ms->FirstScanOfRetentionTimes() : 0;
    const auto timeOf = [&](std::int32_t scan) {
      // The table position is worked out in 64 bits, so the subtraction cannot overflow. A scan
      // before the table's first one gives a negative position, which the range test below turns
      // away before the cast to an unsigned index.
      const std::int64_t at = static_cast<std::int64_t>(scan) - base;
      if (table != nullptr && at >= 0 && at < static_cast<std::int64_t>(table->size())) {
        return (*table)[static_cast<std::size_t>(at)];
      }
      return device.GetRetentionTime(scan);
    };
    double a = timeOf(first);
    // Times at or beyond either end settle on the end scan. What remains lies strictly between a
    // and b, which the bisection needs as its starting state.
    if (time <= a) return first;
    double b = timeOf(last);
    if (time >= b) return last;
    // Throughout the loop a is the time of first, b is the time of last, and a <= time < b. With
    // scans 1 to 5 at 0.1, 0.2, 0.3, 0.4 and 0.5 and a time of 0.34, mid 3 becomes first, then mid
    // 4 becomes last. They are now neighbours, and scan 3 wins because 0.04 is less than 0.06.
    while (last > first + 1) {
      // The sum is taken in 64 bits because two large scan numbers could overflow 32; the half
      // always fits again.
      const std::int32_t mid = static_cast<std::int32_t>((static_cast<std::int64_t>(first) + last) / 2);
      const double t = timeOf(mid);
      if (time >= t) {
        first = mid;
        a = t;
      } else {
        last = mid;
        b = t;
      }
    }
    // The comparison is strict, so a time exactly halfway between two scans gives the later one.
    return std::fabs(time - b) > std::fabs(time - a) ? first : last;
  } catch (...) {
    Data::RethrowResourceFailure();
    return -1;
  }
}

double RawFileAccessBase::RetentionTimeFromScanNumber(std::int32_t scanNumber) {
  // Unlike the look-up by time, nothing is caught here: a missing device or a bad scan number
  // reaches the caller as an exception.
  return RequireDevice("RetentionTimeFromScanNumber")->SelectedDevice->GetRetentionTime(scanNumber);
}

std::shared_ptr<DB::ScanStatistics> RawFileAccessBase::GetScanStatsForScanNumber(std::int32_t scanNumber) {
  try {
    // RequireDevice is called inside the try, so its failure too becomes a blank record instead of
    // an exception, unless it is a resource failure.
    return ScanStatsOf(*RequireDevice("GetScanStatsForScanNumber"), scanNumber);
  } catch (...) {
    Data::RethrowResourceFailure();
    return std::make_shared<DB::ScanStatistics>();
  }
}

// Builds the record from whichever typed pointer the selection carries, Uv being asked first. It
// works on the selection it is given, not on the reader's current one, so a caller sees one device
// throughout. An unknown scan, a device of neither kind and an ordinary failure all give a blank
// record, never null.
std::shared_ptr<DB::ScanStatistics> RawFileAccessBase::ScanStatsOf(const Selection& selection,
                                                                   std::int32_t scanNumber) {
  try {
    if (auto* const uv = selection.Uv) {
      const auto index = uv->GetUvIndex(scanNumber);
      if (!index) return std::make_shared<DB::ScanStatistics>();
      auto stats = std::make_shared<DataModel::WrappedScanStatistics>(*index);
      // Only a photodiode array needs its packet decoded for statistics, as its wavelength step
      // and absorbance scale are held there and not in the index. Other UV-type devices are served
      // by the index alone.
      if (uv->DeviceType() == VirtualDeviceTypes::PdaDevice) {
        const auto packet = uv->GetPacket(scanNumber, includeReferenceAndExceptionData_, -1,
                                          PacketFeatures::NoiseAndBaseline | PacketFeatures::Chagre |
                                              PacketFeatures::Resolution);
        SetPdaSteps(*stats, packet.get());
      }
      return stats;
    }
    if (selection.MassSpec == nullptr) return std::make_shared<DB::ScanStatistics>();
    auto stats = std::make_shared<DataModel::WrappedScanStatistics>(selection.MassSpec->MsScanIndexValue(scanNumber));
    SetLazyScanTypeOf(selection, *stats, scanNumber);
    return stats;
  } catch (...) {
    Data::RethrowResourceFailure();
    return std::make_shared<DB::ScanStatistics>();
  }
}

void RawFileAccessBase::SetLazyScanTypeOf(const Selection& selection, DB::ScanStatistics& stats,
                                          std::int32_t scanNumber) {
  // The lazy text is set only for a true MS device; for anything else the record keeps the scan
  // type it already has.
  if (selection.MassSpec == nullptr || selection.MassSpec->DeviceType() != VirtualDeviceTypes::MsDevice) return;
  // The text needs the scan's event and a formatter; most callers never read it. The
  // producer holds the device, not this reader, so the record may outlive the reader.
  std::shared_ptr<DataModel::MassSpecDevice> ms(selection.SelectedDevice, selection.MassSpec);
  // The scan number and the owning pointer are captured by value because the producer can run long
  // after this method and its selection are gone. The pointer shares ownership with SelectedDevice
  // while pointing at the MassSpec view of the same object.
  stats.SetLazyScanType([ms = std::move(ms), scanNumber] { return FilterScanEventForScan(scanNumber, *ms)->ToString(); });
}

// Overwrites the caller's record in every ordinary outcome: with the scan's statistics if they can
// be read, otherwise with a blank record. The caller therefore never keeps values left from an
// earlier scan.
void RawFileAccessBase::CopyScanStatsTo(const Selection& selection, std::int32_t scanNumber,
                                        DB::ScanStatistics& stats) {
  const bool usable = HasDevice(selection);
  // The common case without a record on the heap: a mass spectrometer's scan.
  try {
    if (usable && selection.MassSpec != nullptr && selection.Uv == nullptr) {
      DataModel::WrappedScanStatistics fresh(selection.MassSpec->MsScanIndexValue(scanNumber));
      SetLazyScanTypeOf(selection, fresh, scanNumber);
      fresh.CopyTo(&stats, false);
      return;
    }
  } catch (...) {
    // An ordinary failure is not final here. Control falls through to ScanStatsOf, which tries
    // again and turns a second failure into a blank record.
    Data::RethrowResourceFailure();
  }
  (usable ? ScanStatsOf(selection, scanNumber) : std::make_shared<DB::ScanStatistics>())->CopyTo(&stats, false);
}

bool RawFileAccessBase::IsCentroidScanFromScanNumber(std::int32_t scanNumber) {
  // RequireDevice stands outside ScanStatsOf's handler, so a missing device throws, while a scan
  // that cannot be read is answered from a blank record.
  return ScanStatsOf(*RequireDevice("IsCentroidScanFromScanNumber"), scanNumber)->IsCentroidScan();
}

// Prefers the plain MS index record and falls back to full statistics, which serve the same
// interface. The fallback covers other device types, a scan without an index and an ordinary
// failure, so the result is not null.
std::shared_ptr<DI::IMsScanIndexAccess> RawFileAccessBase::GetMsScanIndex(std::int32_t scan) {
  const auto selection = CurrentSelection();
  try {
    const auto ms = std::dynamic_pointer_cast<DataModel::MassSpecDevice>(selection->SelectedDevice);
    if (ms && ms->DeviceType() == VirtualDeviceTypes::MsDevice) {
      // The caller gets a copy of the index record, so it neither shares the device's own object
      // nor depends on its lifetime.
      if (const auto index = ms->GetMsScanIndex(scan)) return std::make_shared<DataModel::MassSpecDevice::ScanIndex>(*index);
    }
  } catch (...) {
    Data::RethrowResourceFailure();
  }
  return HasDevice(*selection) ? ScanStatsOf(*selection, scan) : std::make_shared<DB::ScanStatistics>();
}

// The selection is taken once and used for both the statistics and the data, so the two describe
// the same device even if another is selected meanwhile. Ordinary failures, including the
// exceptions thrown below, come back as an empty scan.
std::shared_ptr<DB::SegmentedScan> RawFileAccessBase::GetSegmentedScanFromScanNumber(
    std::int32_t scanNumber, const std::shared_ptr<DB::ScanStatistics>& stats) {
  try {
    const auto selection = CurrentSelection();
    const bool usable = HasDevice(*selection);
    // The statistics are filled before the device is checked, so a caller that gets an empty scan
    // still finds its record overwritten rather than stale.
    if (stats) CopyScanStatsTo(*selection, scanNumber, *stats);
    if (!usable) throw DB::NoSelectedDeviceException("GetSegmentedScanFromScanNumber");
    const auto type = selection->Entry->VirtualDeviceType();
    auto& device = *selection->SelectedDevice;
    // Device types are compared by their numeric order: everything above UvDevice is refused.
    // Adding or reordering enumerators changes which devices pass, here and in CopySpectrumPoints.
    if (static_cast<std::int32_t>(type) > static_cast<std::int32_t>(VirtualDeviceTypes::UvDevice)) {
      throw Data::ArgumentException("settings are not valid for selected instrument");
    }
    std::int32_t numSegments = 0;
    std::int32_t numAllPeaks = 0;
    std::vector<StructWrappers::Packets::SegmentData> segments;
    if (type == VirtualDeviceTypes::PdaDevice && stats) {
      // The photodiode-array steps come with the packet, so it is decoded here once.
      const auto packet = device.GetPacket(scanNumber, includeReferenceAndExceptionData_, -1, PacketFeatures::All);
      if (packet) {
        segments = packet->SegmentPeaks();
        numSegments = static_cast<std::int32_t>(segments.size());
        // The peaks are summed in 64 bits and capped at the 32-bit maximum, as numAllPeaks is a
        // 32-bit count and a wrapped negative value would be taken as no peaks.
        std::int64_t peaks = 0;
        for (const auto& segment : segments) peaks += static_cast<std::int64_t>(segment.DataPeaks().size());
        numAllPeaks = static_cast<std::int32_t>(std::min<std::int64_t>(peaks, std::numeric_limits<std::int32_t>::max()));
      }
      // The packet may be null here; SetPdaSteps then changes nothing, and the scan is formatted
      // with no segments but with its scan number.
      SetPdaSteps(*stats, packet.get());
    } else {
      segments = device.GetSegmentPeaks(scanNumber, includeReferenceAndExceptionData_, numSegments, numAllPeaks);
    }
    return FormatSegmentedScan(scanNumber, numSegments, numAllPeaks, segments);
  } catch (...) {
    Data::RethrowResourceFailure();
    return std::make_shared<DB::SegmentedScan>();
  }
}

// An empty optional means the spectrum could not be read, while zero means it was read and has no
// points. The current settings for reference and exception data apply, as they do for the
// segmented scan.
std::optional<std::size_t> RawFileAccessBase::CopySpectrumPoints(std::int32_t scanNumber, double* masses,
                                                                 double* intensities, std::size_t capacity) {
  // Fails as GetSegmentedScanFromScanNumber does: whatever that call turns into an empty scan
  // gives none here. It needs no statistics: those it fills only go to its caller.
  try {
    const auto selection = CurrentSelection();
    if (!HasDevice(*selection)) return std::nullopt;
    const auto type = selection->Entry->VirtualDeviceType();
    if (static_cast<std::int32_t>(type) > static_cast<std::int32_t>(VirtualDeviceTypes::UvDevice)) return std::nullopt;
    // A mass spectrometer writes straight into the caller's arrays, which avoids building the
    // segment lists that the path below needs.
    if (auto* const ms = selection->MassSpec) {
      return ms->CopySpectrumPoints(scanNumber, includeReferenceAndExceptionData_, masses, intensities, capacity);
    }
    std::int32_t numSegments = 0;
    std::int32_t numAllPeaks = 0;
    const auto segments = selection->SelectedDevice->GetSegmentPeaks(scanNumber, includeReferenceAndExceptionData_,
                                                                     numSegments, numAllPeaks);
    // The points FormatSegmentedScan keeps: the counts bound by the lists.
    const std::size_t used =
        numSegments > 0 ? std::min<std::size_t>(static_cast<std::size_t>(numSegments), segments.size()) : 0;
    // A negative count is turned into zero before the cast, as it would otherwise become a huge
    // unsigned limit.
    const std::size_t limit = numAllPeaks > 0 ? static_cast<std::size_t>(numAllPeaks) : 0;
    std::size_t total = 0;
    for (std::size_t k = 0; k < used; ++k) {
      for (const auto& point : segments[k].DataPeaks()) {
        // This leaves only the inner loop. Any later segment stops at its first point in the same
        // way, so total stays at the limit.
        if (total == limit) break;
        // Counting goes on past the capacity, so the result is the number of points the scan has,
        // not the number written. With room for 100 and 250 points, 100 are stored and 250 is
        // returned, which tells the caller how much room to provide.
        if (total < capacity) {
          masses[total] = point.Position();
          intensities[total] = point.Intensity();
        }
        ++total;
      }
    }
    return total;
  } catch (...) {
    Data::RethrowResourceFailure();
    return std::nullopt;
  }
}

std::size_t RawFileAccessBase::CopyCentroids(std::int32_t scanNumber, CentroidOutputs& outputs) {
  // The selection is held for the call; the device needs no reference of its own, which every
  // thread reading the device at once would share.
  const auto selection = CurrentSelection();
  DataModel::MassSpecDevice* const ms = selection->MassSpec;
  // Failures leave this method as exceptions; there is no fallback to an empty result as in
  // CopySpectrumPoints.
  if (ms == nullptr) throw DB::NoSelectedMsDeviceException("GetCentroidStream");
  // The arguments match those of GetCentroidStream called without reference and exception peaks,
  // and must change together with them if both are to give the same centroids.
  const std::size_t n = ms->CopyLabels(scanNumber, false, PacketFeatures::All & ~PacketFeatures::Profile, outputs);
  // GetCentroidStream also looks up the scan's event, for the calibration of the stream; the
  // outputs hold none of it, and that look-up wraps each of its failures in the one exception
  // it then swallows, so it could change nothing here and is not made.
  return n;
}

std::shared_ptr<DB::SegmentedScan> RawFileAccessBase::FormatSegmentedScan(
    std::int32_t scanNumber, std::int32_t numSegments, std::int32_t numAllPeaks,
    const std::vector<StructWrappers::Packets::SegmentData>& segPeaks) {
  // Counts come from the caller; the lists are the bound, so no count can read past them.
  const std::size_t segments = numSegments > 0 ? std::min<std::size_t>(static_cast<std::size_t>(numSegments), segPeaks.size()) : 0;
  std::size_t totalPeaks = 0;
  for (std::size_t k = 0; k < segments; ++k) totalPeaks += segPeaks[k].DataPeaks().size();
  // The peak count is bound both by what the caller states and by what the used segments hold.
  // Zero or negative counts give an empty scan.
  const std::size_t peaks = numAllPeaks > 0 ? std::min<std::size_t>(static_cast<std::size_t>(numAllPeaks), totalPeaks) : 0;

  // The arrays share one block on the heap (each keeps it alive on its own), so they cost one
  // allocation and one for each array's elements. The scan stays apart: it holds the block.
  struct Block {
    std::vector<std::int32_t> sizes;
    std::vector<DB::Range> ranges;
    std::vector<double> positions, intensities;
    std::vector<Data::PeakOptions> flags;
  };
  auto block = std::make_shared<Block>();
  auto& sizes = block->sizes;
  auto& ranges = block->ranges;
  auto& positions = block->positions;
  auto& intensities = block->intensities;
  auto& flags = block->flags;
  // These two are sized up front because they are written by index, one entry per segment; the
  // peak arrays are only reserved and grow by push_back.
  sizes.resize(segments);
  ranges.resize(segments);
  // Filled in one pass, without zeroing first.
  positions.reserve(peaks);
  intensities.reserve(peaks);
  flags.reserve(peaks);
  for (std::size_t k = 0; k < segments; ++k) {
    const auto& segment = segPeaks[k];
    sizes[k] = static_cast<std::int32_t>(segment.DataPeaks().size());
    ranges[k] = DB::Range(segment.MassRange().LowMass, segment.MassRange().HighMass);
    // The three peak arrays grow in step, so the size of positions tells how many peaks are
    // already placed. With segments of 3 and 4 peaks and a total of 5, the first gives 3 and the
    // second min(4, 5 - 3) = 2.
    const std::size_t take = std::min(segment.DataPeaks().size(), peaks - positions.size());
    for (std::size_t i = 0; i < take; ++i) {
      const auto& peak = segment.DataPeaks()[i];
      positions.push_back(peak.Position());
      intensities.push_back(peak.Intensity());
      flags.push_back(peak.Options());
    }
  }
  auto scan = std::make_shared<DB::SegmentedScan>();
  scan->SetSegmentSizes(Data::SharedArray<std::int32_t>(block, &sizes));
  scan->SetRanges(Data::SharedArray<DB::Range>(block, &ranges));
  scan->SetPositions(Data::SharedArray<double>(block, &positions));
  scan->SetIntensities(Data::SharedArray<double>(block, &intensities));
  scan->SetFlags(Data::SharedArray<Data::PeakOptions>(block, &flags));
  // The cast cannot lose anything: peaks is at most numAllPeaks, itself a 32-bit count.
  scan->SetPositionCount(static_cast<std::int32_t>(peaks));
  scan->SetScanNumber(scanNumber);
  return scan;
}

// Flattens the segments into one mass list and one intensity list of equal length, dropping
// segment borders and peak flags. At most numAllPeaks peaks are taken, and a count of zero or less
// gives two empty arrays.
std::shared_ptr<DB::SimpleScan> RawFileAccessBase::SegmentedDataToSimpleScan(
    std::int32_t numAllPeaks, const std::vector<StructWrappers::Packets::SegmentData>& dataPeaks) {
  auto scan = std::make_shared<DB::SimpleScan>();
  std::vector<double> masses, intensities;
  if (numAllPeaks > 0) {
    masses.reserve(static_cast<std::size_t>(numAllPeaks));
    intensities.reserve(static_cast<std::size_t>(numAllPeaks));
    for (const auto& segment : dataPeaks) {
      for (const auto& peak : segment.DataPeaks()) {
        // Only the inner loop ends here; once the limit is reached, each further segment is left
        // at its first peak.
        if (masses.size() >= static_cast<std::size_t>(numAllPeaks)) break;
        masses.push_back(peak.Position());
        intensities.push_back(peak.Intensity());
      }
    }
  }
  scan->SetMasses(Data::MakeSharedArray(std::move(masses)));
  scan->SetIntensities(Data::MakeSharedArray(std::move(intensities)));
  return scan;
}

std::shared_ptr<DB::CentroidStream> RawFileAccessBase::GetCentroidStream(std::int32_t scanNumber,
                                                                       bool includeReferenceAndExceptionPeaks) {
  const auto ms = RequireMassSpec("GetCentroidStream");
  // Profile is masked out of the requested features because only the centroids are used. The flag
  // for reference peaks comes from the caller, not from the reader's own setting.
  const auto labels = ms->GetLabelPeaks(scanNumber, includeReferenceAndExceptionPeaks,
                                        PacketFeatures::All & ~PacketFeatures::Profile, nullptr, nullptr, nullptr);
  auto stream = DataModel::CentroidStreamFactory::CreateCentroidStream(labels);
  stream->SetScanNumber(scanNumber);
  // The labels were read, so the scan exists; an event that cannot be found only leaves the
  // stream without calibration.
  std::vector<double> coefficients;
  // Only the library's own exceptions are absorbed. Anything else, such as a failed allocation,
  // still reaches the caller.
  try {
    if (const auto event = ms->GetScanEvent(scanNumber)) coefficients = event->MassCalibrators();
  } catch (const Data::Exception&) {
  }
  // The count must be read before the vector is moved from on the next line, or it would no longer
  // describe the coefficients.
  const auto count = static_cast<std::int32_t>(coefficients.size());
  stream->SetCoefficients(Data::MakeSharedArray(std::move(coefficients)));
  stream->SetCoefficientsCount(count);
  return stream;
}

std::shared_ptr<DI::ISimpleScanAccess> RawFileAccessBase::GetSimplifiedScan(std::int32_t scanNumber) {
  const auto ms = RequireMassSpec("GetSimplifiedScan");
  std::int32_t numSegments = 0;
  std::int32_t numAllPeaks = 0;
  // Reference and exception peaks are left out whatever the reader's setting says, whereas
  // GetSimplifiedCentroids follows that setting.
  const auto segments = ms->GetSegmentPeaks(scanNumber, false, numSegments, numAllPeaks);
  return SegmentedDataToSimpleScan(numAllPeaks, segments);
}

std::shared_ptr<DI::ISimpleScanAccess> RawFileAccessBase::GetSimplifiedCentroids(std::int32_t scanNumber) {
  const auto ms = RequireMassSpec("GetSimplifiedCentroids");
  return DataModel::MassSpecDevice::LabelPeaksToSimpleScan(
      ms->GetLabelPeaks(scanNumber, includeReferenceAndExceptionData_, PacketFeatures::None, nullptr, nullptr, nullptr),
      false);
}

std::shared_ptr<DI::IAdvancedPacketData> RawFileAccessBase::GetAdvancedPacketData(std::int32_t scanNumber) {
  return RequireMassSpec("GetAdvancedPacketData")->GetAdvancedPacketData(scanNumber, includeReferenceAndExceptionData_);
}

Data::SharedArray<std::uint8_t> RawFileAccessBase::GetAdditionalScanData(std::int32_t scan) {
  return Data::MakeSharedArray(RequireMassSpec("GetAdditionalScanData")->GetAdditionalScanData(scan));
}

std::shared_ptr<DI::IExtendedScanData> RawFileAccessBase::GetExtendedScanData(std::int32_t scan) {
  return RequireMassSpec("GetExtendedScanData")->GetExtendedScanData(scan);
}

Data::SharedArray<std::uint8_t> RawFileAccessBase::ReadScanBinaryData(std::int32_t scan) {
  return Data::MakeSharedArray(RequireMassSpec("ReadScanBinaryData")->GetBinaryScanData(scan));
}

namespace {

// The index record and event of a scan of one device; none for a scan without an MS index.
std::shared_ptr<DI::IIndexAndEvent> EventAndIndexOf(DataModel::MassSpecDevice& ms, std::int32_t scan) {
  // The cast yields null both when there is no record and when the record is of another kind, so
  // one test covers both.
  const auto record = std::dynamic_pointer_cast<const DataModel::MassSpecDevice::ScanIndex>(ms.GetScanIndex(scan));
  if (!record) return nullptr;
  auto result = std::make_shared<DI::IDetectorReaderPlus::IndexAndEvent>();
  result->SetScanIndex(std::make_shared<DataModel::MassSpecDevice::ScanIndex>(*record));
  // The event is looked up from the record just found, so the scan number has already been proven
  // valid at this point.
  result->SetScanEvent(ms.GetScanEventWithValidScanNumber(*record));
  return result;
}

// Holds the three parts of an encoded scan together. They are set once at construction, and the
// accessors hand out shared handles, so a part can outlive this object.
class EncodedScan : public DI::IEncodedScan {
 public:
  EncodedScan(Data::SharedArray<std::uint8_t> data, Data::SharedArray<double> calibrators,
              std::shared_ptr<DI::IMsScanIndexAccess> index)
      : data_(std::move(data)), calibrators_(std::move(calibrators)), index_(std::move(index)) {}
  Data::SharedArray<std::uint8_t> ScanData() const override { return data_; }
  Data::SharedArray<double> MassCalibrators() const override { return calibrators_; }
  std::shared_ptr<DI::IMsScanIndexAccess> ScanIndex() const override { return index_; }

 private:
  Data::SharedArray<std::uint8_t> data_;
  Data::SharedArray<double> calibrators_;
  std::shared_ptr<DI::IMsScanIndexAccess> index_;
};

}  // namespace

std::shared_ptr<DI::IIndexAndEvent> RawFileAccessBase::ReadEventAndIndex(std::int32_t scan) {
  // A scan without an MS index gives null here, while ReadEncodedScan turns the same case into an
  // exception.
  return EventAndIndexOf(*RequireMassSpec("GetMsScanIndexForScan"), scan);
}

std::shared_ptr<DI::IEncodedScan> RawFileAccessBase::ReadEncodedScan(std::int32_t scan) {
  // One device throughout, also while another thread selects another.
  const auto ms = RequireMassSpec("GetMsScanIndexForScan");
  const auto indexAndEvent = EventAndIndexOf(*ms, scan);
  if (!indexAndEvent || !indexAndEvent->ScanEvent()) {
    throw Data::InvalidOperationException(fmt::format("Scan {0} has no encoded form.", scan));
  }
  // An event of another class is no error: the scan is still returned, only with an empty
  // calibrator list.
  const auto* event = dynamic_cast<const StructWrappers::Scan::ScanEvent*>(indexAndEvent->ScanEvent().get());
  std::vector<double> calibrators = event ? event->MassCalibrators() : std::vector<double>{};
  return std::make_shared<EncodedScan>(Data::MakeSharedArray(ms->GetBinaryScanData(scan)),
                                       Data::MakeSharedArray(std::move(calibrators)),
                                       indexAndEvent->ScanIndex());
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
