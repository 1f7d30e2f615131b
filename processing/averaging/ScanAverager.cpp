/*
 * Averaging runs in two steps: a selection fills scanStatsList_, then AverageScans reads and
 * merges the scans listed there. The time-range calls turn times into scan numbers and join the
 * scan-range path, while AverageSpectra stores the caller's list directly. The packet type of the
 * first scan picks the method: the spectrum averager for FT profiles, a sum from the last scan
 * down for other profiles that are not data dependent, and a sum growing outward from the
 * strongest scan for the rest. The list stays in the object after a call, so each selection must
 * finish before its merge starts.
 */
#include "processing/averaging/ScanAverager.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/core/CommonData.h"
#include "data/events/ScanDefinition.h"
#include "data/reader/Extensions.h"
#include "data/reader/IDetectorReader.h"
#include "data/reader/IRawData.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Scan.h"
#include "processing/averaging/SpectrumAverager.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

using Data::Business::Scan;
using Data::Business::ScanStatistics;
using Data::Interfaces::IDetectorReaderPlus;

namespace {
// Both values are compared with the low word of a packet type, so bits above it do not matter:
// 0x10015 has the low word 0x15, which is 21 and matches kFtProfile.
constexpr std::int32_t kFtCentroid = 20;
constexpr std::int32_t kFtProfile = 21;
}  // namespace

// The cast reads rawDataReader_, not the parameter, which is already moved from. This relies on
// rawDataReader_ being declared before rawDataReaderPlus_ in the class. A failed cast leaves a
// null pointer, which RequirePlus and SelectByFilterText test later.
ScanAverager::ScanAverager(std::shared_ptr<Data::Interfaces::IDetectorReaderBase> reader, std::int32_t cacheLimit)
    : rawDataReader_(std::move(reader)),
      rawDataReaderPlus_(std::dynamic_pointer_cast<IDetectorReaderPlus>(rawDataReader_)),
      cacheLimit_(cacheLimit),
      scanReader_(Scan::CreateScanReader(0)) {}

std::shared_ptr<ScanAverager> ScanAverager::FromFile(std::shared_ptr<Data::Interfaces::IRawData> rawFile,
                                                     std::int32_t cacheLimit) {
  if (!rawFile) throw Data::ArgumentNullException("rawFile");
  // The constructor is protected, so std::make_shared could not call it; the object is created
  // with new inside this member instead.
  return std::shared_ptr<ScanAverager>(new ScanAverager(std::move(rawFile), cacheLimit));
}

std::shared_ptr<ScanAverager> ScanAverager::FromDetector(
    std::shared_ptr<Data::Interfaces::IDetectorReader> detectorReader, std::int32_t cacheLimit) {
  if (!detectorReader) throw Data::ArgumentNullException("detectorReader");
  return std::shared_ptr<ScanAverager>(new ScanAverager(std::move(detectorReader), cacheLimit));
}

// Replaces the scan reader, and also overwrites a limit set earlier through the constructor or
// SetCacheLimit. The reverse does not hold: SetCacheLimit leaves scansCached_ and the scan reader
// as they are.
void ScanAverager::SetScansCached(std::int32_t value) {
  scansCached_ = value;
  cacheLimit_ = value;
  scanReader_ = Scan::CreateScanReader(value);
}

Data::ToleranceMode ScanAverager::ConvertUnits(Data::ToleranceUnits units) {
  switch (units) {
    case Data::ToleranceUnits::mmu:
      return Data::ToleranceMode::Mmu;
    case Data::ToleranceUnits::ppm:
      return Data::ToleranceMode::Ppm;
    case Data::ToleranceUnits::amu:
      return Data::ToleranceMode::Amu;
  }
  // Reached when the value matches no case, for example an integer cast to the enum.
  return Data::ToleranceMode::None;
}

IDetectorReaderPlus& ScanAverager::RequirePlus() const {
  if (!rawDataReaderPlus_) {
    throw Data::NotSupportedException(
        "The reader does not offer the run header and filters of its device, which this average needs.");
  }
  return *rawDataReaderPlus_;
}

// Throws through RequirePlus when the reader lacks the run header, so the overloads without a
// tolerance need the richer interface. The overloads that take one can work without it.
void ScanAverager::RunHeaderTolerance(double& tolerance, Data::ToleranceMode& mode) const {
  auto header = RequirePlus().RunHeaderEx();
  tolerance = header->MassResolution();
  mode = ConvertUnits(header->ToleranceUnit());
}

std::shared_ptr<Scan> ScanAverager::GetAverageScanInTimeRange(double startTime, double endTime,
                                                              const std::string& filter) {
  double tolerance = 0.0;
  Data::ToleranceMode mode = Data::ToleranceMode::None;
  RunHeaderTolerance(tolerance, mode);
  return GetAverageScanInTimeRange(startTime, endTime, filter, tolerance, mode);
}

std::shared_ptr<Scan> ScanAverager::GetAverageScanInTimeRange(double startTime, double endTime,
                                                              const std::string& filter, double tolerance,
                                                              Data::ToleranceMode toleranceMode) {
  const std::int32_t first = rawDataReader_->ScanNumberFromRetentionTime(startTime);
  const std::int32_t last = rawDataReader_->ScanNumberFromRetentionTime(endTime);
  return AverageScanInScanRange(filter, tolerance, toleranceMode, first, last);
}

std::shared_ptr<Scan> ScanAverager::GetAverageScanInScanRange(std::int32_t startScan, std::int32_t endScan,
                                                              const std::string& filter) {
  double tolerance = 0.0;
  Data::ToleranceMode mode = Data::ToleranceMode::None;
  RunHeaderTolerance(tolerance, mode);
  return AverageScanInScanRange(filter, tolerance, mode, startScan, endScan);
}

std::shared_ptr<Scan> ScanAverager::GetAverageScanInScanRange(std::int32_t startScan, std::int32_t endScan,
                                                              const std::string& filter, double tolerance,
                                                              Data::ToleranceMode toleranceMode) {
  return AverageScanInScanRange(filter, tolerance, toleranceMode, startScan, endScan);
}

std::shared_ptr<Scan> ScanAverager::AverageSpectra(const StatisticsList& scanStatsList) {
  double tolerance = 0.0;
  Data::ToleranceMode mode = Data::ToleranceMode::None;
  // Comes before the list is stored: if the header cannot be had, the exception leaves the
  // previous scanStatsList_ in place.
  RunHeaderTolerance(tolerance, mode);
  scanStatsList_ = scanStatsList;
  return AverageScans(true, tolerance, mode, false);
}

std::shared_ptr<Scan> ScanAverager::AverageScanInScanRange(const std::string& filter, double tolerance,
                                                           Data::ToleranceMode toleranceMode, std::int32_t startScan,
                                                           std::int32_t endScan) {
  SelectByFilterText(filter, startScan, endScan);
  return AverageScans(true, tolerance, toleranceMode, false);
}

// A start above the end selects nothing, which later makes the average null. The new list is built
// in a local variable and moved into scanStatsList_ at the end, so an exception while testing
// scans keeps the old list.
void ScanAverager::SelectByFilterText(const std::string& filter, std::int32_t startScan, std::int32_t endScan) {
  StatisticsList selected;
  if (rawDataReaderPlus_) {
    auto helper = Data::Extensions::BuildFilterHelper(*rawDataReaderPlus_, filter);
    // The counter is 64 bits wide because endScan may be the largest 32-bit number; a 32-bit
    // counter could not step past it to end the loop.
    for (std::int64_t scan = startScan; scan <= endScan; ++scan) {
      const auto number = static_cast<std::int32_t>(scan);
      if (Data::Extensions::TestScan(*rawDataReaderPlus_, number, helper.get())) {
        selected.push_back(rawDataReaderPlus_->GetScanStatsForScanNumber(number));
      }
    }
  } else {
    // Without the filtering interface the scan-type texts are compared as scan definitions,
    // masses exactly.
    const auto wanted = Data::Business::ScanDefinition::FromString(filter);
    const Data::Business::MassOptions exact(0.0, Data::ToleranceUnits::mmu, 1);
    for (std::int64_t scan = startScan; scan <= endScan; ++scan) {
      const auto number = static_cast<std::int32_t>(scan);
      const auto actual = Data::Business::ScanDefinition::FromString(rawDataReader_->GetScanType(number));
      if (wanted.Match(actual, &exact)) selected.push_back(rawDataReader_->GetScanStatsForScanNumber(number));
    }
  }
  scanStatsList_ = std::move(selected);
}

// Throws rather than skipping an entry, so one unreadable scan ends the whole average instead of
// silently changing the divisor.
std::shared_ptr<Scan> ScanAverager::ReadEntry(std::size_t index) {
  const auto& stats = scanStatsList_[index];
  if (!stats) throw Data::ArgumentNullException("scanStatsList", "The scan list holds an entry without statistics.");
  auto scan = scanReader_->GetScanFromScanNumber(rawDataReader_, stats->ScanNumber());
  if (!scan) throw Data::InvalidOperationException(fmt::format("Scan {0} could not be read.", stats->ScanNumber()));
  // A centroid scan without centroids is read with a stream of no arrays; it takes part in
  // the average as an empty scan, so its stream gets empty arrays.
  const auto& stream = scan->CentroidScan();
  // All seven arrays must be missing. A stream holding even one of them is kept as read, as is one
  // with a non-zero length.
  const bool noArrays = stream && !stream->Masses() && !stream->Intensities() && !stream->Baselines() &&
                        !stream->Noises() && !stream->Resolutions() && !stream->Charges() && !stream->Flags();
  if (noArrays && stream->Length() == 0 && scan->ScanStatistics() &&
      Data::Business::CommonData::LOWord(scan->ScanStatistics()->PacketType()) == kFtCentroid) {
    // The clearing is done on a clone, which then replaces the scan's stream.
    auto empty = stream->Clone();
    empty->Clear();
    scan->SetCentroidScan(std::move(empty));
  }
  return scan;
}

std::shared_ptr<Scan> ScanAverager::AverageScans(bool userTolerance, double tolerance, Data::ToleranceMode unitType,
                                                 bool alwaysMergeSegments) {
  if (scanStatsList_.empty()) return nullptr;
  // The first scan is read up front because its packet type decides how the whole list is merged.
  // It is passed on so that it need not be read again.
  return AverageScansFrom(ReadEntry(0), userTolerance, tolerance, unitType, alwaysMergeSegments);
}

// Tries the short way for FT profiles first. If GetAverageCentroids returns false, or the first
// scan is of another type, the full average is made and its preferred peaks are copied out.
bool ScanAverager::AveragePreferred(bool userTolerance, double tolerance, Data::ToleranceMode unitType,
                                    bool alwaysMergeSegments, std::vector<double>& masses,
                                    std::vector<double>& intensities) {
  if (scanStatsList_.empty()) return false;
  auto firstScan = ReadEntry(0);
  // A scan without statistics counts as packet type 0, which does not match kFtProfile.
  const std::int32_t packetType = firstScan->ScanStatistics() ? firstScan->ScanStatistics()->PacketType() : 0;
  if (Data::Business::CommonData::LOWord(packetType) == kFtProfile &&
      SpectrumAverager(ftOptions_)
          .GetAverageCentroids(rawDataReader_, &scanStatsList_, firstScan, cacheLimit_, scanCreator_, masses,
                               intensities)) {
    return true;
  }
  // firstScan is given up here; nothing below uses it, and the packet type was taken from it
  // earlier.
  const auto result = AverageScansFrom(std::move(firstScan), userTolerance, tolerance, unitType, alwaysMergeSegments);
  const auto positions = result ? result->PreferredMasses() : nullptr;
  if (!positions) return false;
  const auto values = result->PreferredIntensities();
  masses.assign(positions->begin(), positions->end());
  if (values) {
    intensities.assign(values->begin(), values->end());
  } else {
    // Masses may come without intensities. Clearing removes values left from the caller's earlier
    // use, so the two vectors can then differ in length.
    intensities.clear();
  }
  return true;
}

std::shared_ptr<Scan> ScanAverager::AverageScansFrom(std::shared_ptr<Scan> firstScan, bool userTolerance,
                                                     double tolerance, Data::ToleranceMode unitType,
                                                     bool alwaysMergeSegments) {
  const std::size_t n = scanStatsList_.size();
  const std::int32_t packetType = firstScan->ScanStatistics() ? firstScan->ScanStatistics()->PacketType() : 0;
  if (Data::Business::CommonData::LOWord(packetType) == kFtProfile) {
    // The spectrum averager resamples the whole list on one axis and returns its own average.
    const SpectrumAverager averager(ftOptions_);
    // The tolerance arguments and alwaysMergeSegments have no effect on this path, and the
    // combined-scan count is not set here.
    return averager.GetAverage(rawDataReader_, &scanStatsList_, firstScan, cacheLimit_, scanCreator_);
  }
  // The seed must be set up before the first addition, since the adder and tolerance settings are
  // placed on it and not on the scans that join.
  auto prepare = [&](Scan& seed) {
    seed.SetScanAdder(std::make_shared<SpectrumAverager>(ftOptions_));
    seed.SetToleranceUnit(unitType);
    seed.SetMassResolution(tolerance);
    seed.SetIsUserTolerance(userTolerance);
  };
  std::int32_t count = 1;
  std::shared_ptr<Scan> result;
  // Data-dependent profiles go to the other branch, where each scan must pass CanMergeScan before
  // it is added.
  if (Data::Business::CommonData::IsProfileScan(packetType) &&
      !Data::Business::ScanDefinition::FromString(firstScan->ScanType()).DataDependent()) {
    // Profiles are summed from the last scan down; every scan counts towards the divisor.
    result = n == 1 ? firstScan : ReadEntry(n - 1);
    prepare(*result);
    // With n = 4 the seed is entry 3 and the loop adds 2, 1 and 0, giving a count of 4. With n = 1
    // the body does not run. Testing before the decrement keeps the unsigned index from being used
    // after it wraps below zero.
    for (std::size_t i = n - 1; i-- > 0;) {
      result = result + (i == 0 ? firstScan : ReadEntry(i));
      ++count;
    }
  } else {
    // The strongest scan is the seed; the others join nearest first, alternating below and
    // above it, when they can be merged with what has been summed so far.
    std::size_t seed = 0;
    // The comparison is strict, so the earliest of equal scans wins: totals of 3, 8 and 8 choose
    // entry 1. If no total is above zero, entry 0 stays the seed.
    double highest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      // A null entry counts as zero here, but it still fails the average when ReadEntry reaches
      // it.
      const double tic = scanStatsList_[i] ? scanStatsList_[i]->TIC() : 0.0;
      if (tic > highest) {
        highest = tic;
        seed = i;
      }
    }
    result = seed == 0 ? firstScan : ReadEntry(seed);
    prepare(*result);
    result->SetAlwaysMergeSegments(alwaysMergeSegments);
    auto addEntry = [&](std::size_t index) {
      auto scan = index == 0 ? firstScan : ReadEntry(index);
      bool identical = false;
      // A scan that does not fit is left out of both the sum and the count, so the divisor matches
      // what was added. The test is against the running sum, so the order of joining can affect
      // which scans are accepted.
      if (!Scan::CanMergeScan(identical, result.get(), scan.get())) return;
      result = result + scan;
      ++count;
    };
    // The distance covers the longer side. With n = 5 and seed = 3 the reach is 3, and the entries
    // join as 2, 4, 1, 0. The two bounds checks skip the side that has run out, and the first also
    // prevents an unsigned underflow.
    const std::size_t reach = std::max(seed, n - seed);
    for (std::size_t d = 1; d <= reach; ++d) {
      if (seed >= d) addEntry(seed - d);
      if (seed + d < n) addEntry(seed + d);
    }
  }
  // A single scan is not divided, but it still gets its combined count of 1.
  if (count > 1) result = result / static_cast<double>(count);
  result->SetScansCombined(count);
  return result;
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
