/*
 * Reads the scans of a chromatogram in parallel and gives each header its event, masses and
 * intensities. ParallelReader may first rent one reader spanning the whole batch, then cuts the
 * headers into ranges whose tasks call Reader, and finally hands the rented reader back. Reader
 * looks up the event, applies the common filter and chooses between label peaks, a simplified
 * packet and the full packet. The tasks share the device, the filter and the rented reader, but
 * write only to their own result slots. A standard exception while reading one scan is caught in
 * Reader, so the rest of the batch goes on.
 */
#include "devices/access/chromatograms/FastScanFromMsData.h"

#include <algorithm>
#include <exception>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "base/Exceptions.h"
#include "data/events/ScanEventHelper.h"
#include "data/spectra/ScanWithSimpleDataLocal.h"
#include "data/spectra/SimpleScan.h"
#include "devices/ms/MassSpecDevice.h"
#include "scans/packets/PacketHelper.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DB = Data::Business;
using DataModel::MassSpecDevice;
using StructWrappers::Packets::PacketFeatures;
using StructWrappers::Packets::PacketHelper;

FastScanFromMsData::FastScanFromMsData(std::shared_ptr<MassSpecDevice> msData,
                                       std::shared_ptr<const DB::ScanFilterHelper> helper,
                                       bool includeReferenceAndExceptionData,
                                       std::shared_ptr<Facade::Interfaces::IBufferPool> pool)
    : msDevice_(std::move(msData)),
      helper_(std::move(helper)),
      includeReferenceAndExceptionData_(includeReferenceAndExceptionData),
      pool_(std::move(pool)) {
  // Tests the member because the parameter has already been moved from. The other methods use the
  // device without a check.
  if (!msDevice_) throw Data::ArgumentNullException("msData");
}

bool FastScanFromMsData::ShouldBuffer() const { return msDevice_->ShouldBuffer(); }

std::int32_t FastScanFromMsData::RangeSize(std::int32_t headerCount) noexcept {
  // 1000 headers give ranges of 50, so 20 tasks; 40 headers would give 2 and are raised to 3,
  // which keeps tasks from becoming tiny.
  return std::max<std::int32_t>(3, headerCount / 20);
}

std::vector<std::pair<std::int32_t, std::int32_t>> FastScanFromMsData::Ranges(std::int32_t headerCount) {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  const std::int32_t size = RangeSize(headerCount);
  // 10 headers have size 3 and give [0,3), [3,6), [6,9) and [9,10); the last range is cut at the
  // header count. No headers give no ranges.
  for (std::int32_t begin = 0; begin < headerCount; begin += size) {
    ranges.emplace_back(begin, std::min(headerCount, begin + size));
  }
  return ranges;
}

// The list must not be empty, which ParallelReader ensures by returning early. A null result is no
// error: Reader then works without a batch reader.
FastScanFromMsData::ReaderPtr FastScanFromMsData::RentSubRangeReader(const std::vector<HeaderPtr>& scanIndex) const {
  const auto& first = scanIndex.front();
  const auto& last = scanIndex.back();
  if (!first || !last) return nullptr;
  const auto firstRecord = std::dynamic_pointer_cast<const MassSpecDevice::ScanIndex>(first);
  const auto lastRecord = std::dynamic_pointer_cast<const MassSpecDevice::ScanIndex>(last);
  try {
    // The overload taking index records needs both ends to be records; otherwise the range is
    // named by scan numbers.
    if (firstRecord && lastRecord)
      return msDevice_->CreateRentableSubRangeReader(*firstRecord, *lastRecord, pool_.get());
    return msDevice_->CreateRentableSubRangeReader(first->ScanNumber(), last->ScanNumber(), pool_.get());
  } catch (const std::exception&) {
    // A range that cannot be read in one piece (a damaged end scan, or a buffer that cannot
    // be had) is read scan by scan, so that only the damaged scans come out empty.
    return nullptr;
  }
}

std::vector<DB::SimpleScanWithHeader> FastScanFromMsData::ParallelReader(
    const std::vector<HeaderPtr>& scanIndex) const {
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(scanIndex.size(), INT32_MAX));
  // Sized before the tasks start, so that each writes its own element without a lock and the
  // results keep the headers' order.
  std::vector<DB::SimpleScanWithHeader> results(static_cast<std::size_t>(n));
  if (n == 0) return results;
  const ReaderPtr subRangeReader = ShouldBuffer() ? RentSubRangeReader(scanIndex) : nullptr;
  const auto ranges = Ranges(n);
  try {
    // Grain size 1 with the simple partitioner makes each entry of ranges a task of its own, so
    // RangeSize alone decides how much work a task gets.
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, ranges.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& r) {
          for (std::size_t k = r.begin(); k != r.end(); ++k) {
            for (std::int32_t i = ranges[k].first; i < ranges[k].second; ++i) {
              const auto at = static_cast<std::size_t>(i);
              results[at] = Reader(scanIndex[at], subRangeReader);
            }
          }
        },
        tbb::simple_partitioner());
  } catch (...) {
    // parallel_for rethrows only after its running tasks have ended, so no task still uses the
    // reader when it is released here.
    msDevice_->ReleaseSubRangeReader(subRangeReader, pool_.get());
    throw;
  }
  msDevice_->ReleaseSubRangeReader(subRangeReader, pool_.get());
  return results;
}

namespace {

std::shared_ptr<DB::SimpleScan> MassesAndIntensities(std::vector<double> masses, std::vector<double> intensities) {
  return std::make_shared<DB::SimpleScan>(Data::MakeSharedArray(std::move(masses)),
                                          Data::MakeSharedArray(std::move(intensities)));
}

}  // namespace

DB::SimpleScanWithHeader FastScanFromMsData::Reader(const HeaderPtr& simpleScanHeader,
                                                    const ReaderPtr& subRangeReader) const {
  // Declared outside the try block so that an event already found survives a later failure to read
  // the peaks.
  std::shared_ptr<DB::ScanEventHelper> helper;
  std::shared_ptr<Data::Interfaces::ISimpleScanAccess> data;
  DB::SimpleScanWithHeader result;
  result.SetHeader(simpleScanHeader);
  try {
    const auto record = std::dynamic_pointer_cast<const MassSpecDevice::ScanIndex>(simpleScanHeader);
    // A header of another kind skips all reading and gets the default event and empty data below.
    if (record) {
      const auto event = msDevice_->GetScanEventWithValidScanNumber(*record);
      helper = std::make_shared<DB::ScanEventHelper>(event, event->ScanTypeLocation());
      // A scan that does not pass the common filter is not read.
      if (helper_ && !helper->TestScanAgainstFilter(*helper_)) return result;
      const std::int32_t scan = record->ScanNumber();
      const bool flag = includeReferenceAndExceptionData_;
      // Gives null when there is no packet, which leaves data unset for the fallbacks further
      // down.
      const auto simplified = [&]() -> std::shared_ptr<Data::Interfaces::ISimpleScanAccess> {
        const auto packet =
            msDevice_->GetSimplifiedMsPacket(scan, flag, PacketFeatures::None, *record, event, subRangeReader, false);
        if (!packet) return nullptr;
        return MassesAndIntensities(packet->Mass(), packet->Intensity());
      };
      // Only the low 16 bits of the packet type are tested. Label peaks are used only if the event
      // also carries mass calibrators.
      if (PacketHelper::HasLabelPeaks(record->PacketType() & 0xFFFF) && !event->MassCalibrators().empty()) {
        if (MassSpecDevice::SupportsSimplifiedPacket(*record)) {
          data = simplified();
        } else {
          // Tasks read extendedData_ without a lock, so SetExtendedData must not be called while a
          // batch is running.
          const auto features = extendedData_ ? static_cast<PacketFeatures>(7) : PacketFeatures::None;
          auto s = MassSpecDevice::LabelPeaksToSimpleScan(
              msDevice_->GetLabelPeaks(scan, flag, features, event, record, subRangeReader), extendedData_);
          // A label result without masses is dropped, so that the block below reads the packet
          // instead.
          if (s && s->Masses()) data = std::move(s);
        }
      }
      if (!data) {
        if (MassSpecDevice::SupportsSimplifiedPacket(*record)) {
          data = simplified();
        } else {
          std::vector<double> masses, intensities;
          if (const auto packet =
                  msDevice_->GetMsPacket(scan, flag, PacketFeatures::None, *record, event, subRangeReader, false)) {
            // Peaks of all segments are joined into one list in segment order; without a packet
            // both lists stay empty.
            for (const auto& segment : packet->SegmentPeaks()) {
              for (const auto& peak : segment.DataPeaks()) {
                masses.push_back(peak.Position());
                intensities.push_back(peak.Intensity());
              }
            }
          }
          data = MassesAndIntensities(std::move(masses), std::move(intensities));
        }
      }
    }
  } catch (const std::exception&) {
    // Whatever stops one scan (a damaged packet, or a failure of a caller's batch reader)
    // must not stop the chromatogram: the scan keeps what was made so far and comes with
    // empty data.
  }
  // From here on a result has both data and an event, whatever failed above; only a scan rejected
  // by the filter has returned earlier with neither.
  if (!data) data = MassesAndIntensities({}, {});
  if (!helper) helper = std::make_shared<DB::ScanEventHelper>(std::make_shared<MassSpecDevice::ScanEvent>(), -1);
  result.SetScan(std::make_shared<DB::ScanWithSimpleDataLocal>(std::move(helper), std::move(data)));
  return result;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
