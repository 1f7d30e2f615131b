/*
 * Turns times into scan ranges, tests the scans of a range against a filter or a compound name,
 * and returns the matches as vectors or lazy walks. Filter text is parsed once by the reader and
 * wrapped in a helper, which the scan loops then reuse for every scan. Mass-window queries share
 * one walker that finds its start by binary search and hands each peak to a callback. The token
 * formatters build a small scan event and let the reader turn it into text, after switching the
 * reader to its MS device.
 */
#include "data/reader/Extensions.h"

#include <cmath>
#include <limits>

#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventHelper.h"
#include "data/reader/IDetectorReader.h"
#include "data/reader/IRawDataPlus.h"
#include "data/spectra/Range.h"
#include "data/spectra/Scan.h"

namespace VelmorPexton::Corvane::Data {

using Business::Device;
using Business::ScanFilterHelper;
using Interfaces::IDetectorReaderPlus;
using Interfaces::IScanFilter;

bool Extensions::HasMsData(Interfaces::IRawData& data) { return data.GetInstrumentCountOfType(Device::MS) > 0; }

bool Extensions::SelectMsData(Interfaces::IRawData& data) {
  if (!HasMsData(data)) return false;
  data.SelectInstrument(Device::MS, 1);
  return true;
}

// The local pointer keeps the reader's header object alive while the returned value is built from
// it.
Business::RunHeader Extensions::RunHeader(Interfaces::IRawData& data) {
  auto header = data.RunHeader();
  return Business::RunHeader(header.get());
}

// Each call fills a new object from the run header, so one caller's changes to its options do not
// reach another's.
std::shared_ptr<Business::MassOptions> Extensions::DefaultMassOptions(IDetectorReaderPlus& rawData) {
  auto header = rawData.RunHeaderEx();
  auto options = std::make_shared<Business::MassOptions>();
  options->SetTolerance(header->MassResolution());
  options->SetPrecision(header->FilterMassPrecision());
  options->SetToleranceUnits(header->ToleranceUnit());
  return options;
}

Interfaces::FilterPrecisionMode Extensions::Configure(Interfaces::FilterPrecisionMode /*mode*/, bool useSpecified,
                                                      bool fromInstrument, bool extendDataDependent,
                                                      Interfaces::ExtendToleranceBy extendBy, bool findMidPoint) {
  // Bits 0 to 3 hold the four flags and the extension choice starts at bit 4. With useSpecified
  // and findMidPoint set and an extendBy of value 1, the result is 2 | 8 | 16 = 26.
  std::int32_t bits = 0;
  if (useSpecified) bits |= 2;
  if (fromInstrument) bits |= 1;
  if (extendDataDependent) bits |= 4;
  if (findMidPoint) bits |= 8;
  bits |= static_cast<std::int32_t>(extendBy) << 4;
  return static_cast<Interfaces::FilterPrecisionMode>(bits);
}

// Both ends are taken as the reader maps them, with no trimming, so the end scans can lie a little
// outside the time range. ScanRangeWithinTimeRange is the strict form.
Extensions::ScanRange Extensions::ScanRangeFromTimeRange(Interfaces::IDetectorReaderBase& rawData,
                                                         const Interfaces::IRangeAccess& timeRange) {
  return {rawData.ScanNumberFromRetentionTime(timeRange.Low()), rawData.ScanNumberFromRetentionTime(timeRange.High())};
}

// Maps both ends to scans, then steps inward past an end scan that lies outside the range. If
// scans 1, 2 and 3 start at 1.0, 2.0 and 3.0 and the reader picks the nearest, the range 1.2 to
// 2.8 maps to 1 and 3 and is trimmed to (2, 2).
Extensions::ScanRange Extensions::ScanRangeWithinTimeRange(IDetectorReaderPlus& rawFile,
                                                           const Interfaces::IRangeAccess& timeRange) {
  std::int32_t first = rawFile.ScanNumberFromRetentionTime(timeRange.Low());
  std::int32_t last = rawFile.ScanNumberFromRetentionTime(timeRange.High());
  auto header = rawFile.RunHeaderEx();
  const std::int32_t firstSpectrum = header->FirstSpectrum();
  const std::int32_t lastSpectrum = header->LastSpectrum();
  const ScanRange none{0, 0};
  // This must come before the retention time lookup, which would otherwise be asked about a scan
  // number outside the run.
  if (first < firstSpectrum || first > lastSpectrum) return none;
  if (timeRange.Low() > rawFile.RetentionTimeFromScanNumber(first)) {
    // The final scan starts before the range does, so there is no later scan to step to.
    if (first == lastSpectrum) return none;
    ++first;
  }
  if (last < firstSpectrum || last > lastSpectrum) return none;
  if (rawFile.RetentionTimeFromScanNumber(last) > timeRange.High()) {
    if (last == firstSpectrum) return none;
    --last;
  }
  // A range that falls in the gap between two scans ends up with first above last. With the scans
  // above, 1.2 to 1.4 maps to 1 and 1, first moves to 2, and the answer is none.
  return last >= first ? ScanRange{first, last} : none;
}

// Both outputs are written even when the result is false, so callers may use them only after a
// true result.
bool Extensions::ScansIncludedInTimeRange(IDetectorReaderPlus& data, double startTime, double endTime,
                                          std::int32_t& first, std::int32_t& last) {
  first = data.ScanNumberFromRetentionTime(startTime);
  // The reader's -1 means that it has no scan for this time; stop before using it as a scan
  // number.
  if (first == -1) {
    last = -1;
    return false;
  }
  auto header = data.RunHeaderEx();
  // The nearest scan may lie outside the range. At the ends of the run there is no next (or
  // previous) scan to step to: the range then holds no scan at all, rather than the end scan.
  if (startTime > data.RetentionTimeFromScanNumber(first)) {
    if (first >= header->LastSpectrum()) {
      last = -1;
      return false;
    }
    ++first;
  }
  last = data.ScanNumberFromRetentionTime(endTime);
  if (endTime < data.RetentionTimeFromScanNumber(last)) {
    if (last <= header->FirstSpectrum()) return false;
    --last;
  }
  // Stepping inward from both sides can make the ends cross, which means that the range lies
  // between two neighbouring scans.
  return last >= first;
}

// A null from the reader becomes an exception here, so the callers can use the result without a
// null check of their own.
std::shared_ptr<IScanFilter> Extensions::ParseFilter(IDetectorReaderPlus& data, const std::string& filter) {
  auto parsed = data.GetFilterFromString(filter);
  if (!parsed) throw ArgumentException("Invalid filter format: " + filter, "filter");
  return parsed;
}

std::shared_ptr<ScanFilterHelper> Extensions::BuildFilterHelper(IDetectorReaderPlus& rawData,
                                                                const std::string& filter) {
  return BuildFilterHelper(rawData, ParseFilter(rawData, filter));
}

std::shared_ptr<ScanFilterHelper> Extensions::BuildFilterHelper(IDetectorReaderPlus& data, const std::string& filter,
                                                                std::int32_t precision) {
  return BuildFilterHelper(data, ParseFilter(data, filter), precision);
}

// Takes the precision from the run header. The filter is checked first, so a null filter is
// reported before the header is read.
std::shared_ptr<ScanFilterHelper> Extensions::BuildFilterHelper(IDetectorReaderPlus& data,
                                                                const std::shared_ptr<IScanFilter>& filter) {
  if (!filter) throw ArgumentNullException("filter");
  return BuildFilterHelper(data, filter, data.RunHeaderEx()->FilterMassPrecision());
}

std::shared_ptr<ScanFilterHelper> Extensions::BuildFilterHelper(IDetectorReaderPlus& data,
                                                                const std::shared_ptr<IScanFilter>& filter,
                                                                std::int32_t precision) {
  // Checked again because callers can enter through this overload directly.
  if (!filter) throw ArgumentNullException("filter");
  auto instrument = data.GetInstrumentData();
  // A reader that returns no instrument data is treated as having no accurate precursors.
  const bool accuratePrecursors = instrument && instrument->IsZqtSorvelFile();
  return std::make_shared<ScanFilterHelper>(filter, accuratePrecursors, precision);
}

// Builds a helper for this one scan. To test many scans, build the helper once and call the other
// overload, as ScansPassing does.
bool Extensions::TestScan(IDetectorReaderPlus& data, std::int32_t scan, const std::shared_ptr<IScanFilter>& filter) {
  auto helper = BuildFilterHelper(data, filter);
  return TestScan(data, scan, helper.get());
}

bool Extensions::TestScan(IDetectorReaderPlus& data, std::int32_t scan, const ScanFilterHelper* filterHelper) {
  if (filterHelper == nullptr) throw ArgumentNullException("filterHelper");
  Business::ScanEventHelper event(data.GetScanEventForScanNumber(scan), -1);
  return event.TestScanAgainstFilter(*filterHelper);
}

// The text is parsed during this call, so an invalid filter throws here and not at the first step
// of the walk.
LazySequence<std::int32_t> Extensions::GetFilteredScanEnumerator(IDetectorReaderPlus& data, const std::string& filter) {
  return data.GetFilteredScanEnumerator(ParseFilter(data, filter));
}

LazySequence<std::int32_t> Extensions::GetFilteredScanEnumeratorOverTime(IDetectorReaderPlus& data,
                                                                         const std::string& filter, double startTime,
                                                                         double endTime) {
  return data.GetFilteredScanEnumeratorOverTime(ParseFilter(data, filter), startTime, endTime);
}

std::vector<std::shared_ptr<IScanFilter>> Extensions::GetFiltersForTimeRange(IDetectorReaderPlus& data,
                                                                            double startTime, double endTime) {
  std::int32_t first = 0;
  std::int32_t last = 0;
  // A range without scans gives an empty list; the outputs are not passed on in that case.
  if (!ScansIncludedInTimeRange(data, startTime, endTime, first, last)) return {};
  return data.GetFiltersForScanRange(first, last);
}

std::vector<std::shared_ptr<IScanFilter>> Extensions::GetAccurateFiltersForTimeRange(
    IDetectorReaderPlus& data, double startTime, double endTime, Interfaces::FilterPrecisionMode mode,
    std::int32_t decimalPlaces) {
  std::int32_t first = 0;
  std::int32_t last = 0;
  if (!ScansIncludedInTimeRange(data, startTime, endTime, first, last)) return {};
  return data.GetAccurateFiltersForScanRange(first, last, mode, decimalPlaces);
}

std::vector<std::string> Extensions::GetCompoundNamesForTimeRange(IDetectorReaderPlus& data, double startTime,
                                                                  double endTime) {
  std::int32_t first = 0;
  std::int32_t last = 0;
  if (!ScansIncludedInTimeRange(data, startTime, endTime, first, last)) return {};
  return data.GetCompoundNamesForScanRange(first, last);
}

namespace {

// Gives the empty text when the reader makes no filter from the event.
std::string FilterTextOf(Interfaces::IRawDataPlus& data, std::shared_ptr<Business::ScanEventBuilder> event) {
  auto filter = data.CreateFilterFromScanEvent(event);
  return filter ? filter->ToString() : std::string();
}

}  // namespace

// The event is new and only its ionization mode is set, so no setting from an earlier call can
// enter the text. FormatMassAnalyzer works the same way with the analyzer.
std::string Extensions::FormatIonizationMode(Interfaces::IRawDataPlus& data, FilterEnums::IonizationModeType mode) {
  if (!SelectMsData(data)) return std::string();
  auto event = std::make_shared<Business::ScanEventBuilder>();
  event->SetIonizationMode(mode);
  return FilterTextOf(data, event);
}

std::string Extensions::FormatMassAnalyzer(Interfaces::IRawDataPlus& data, FilterEnums::MassAnalyzerType analyzer) {
  if (!SelectMsData(data)) return std::string();
  auto event = std::make_shared<Business::ScanEventBuilder>();
  event->SetMassAnalyzer(analyzer);
  return FilterTextOf(data, event);
}

// An activation type belongs to a reaction, so the event needs an MS stage holding one before the
// reader can write the token. The token is then cut out of the whole filter text.
std::string Extensions::FormatActivationType(Interfaces::IRawDataPlus& data, FilterEnums::ActivationType mode) {
  if (!SelectMsData(data)) return std::string();
  auto event = std::make_shared<Business::ScanEventBuilder>();
  event->SetMSOrder(FilterEnums::MSOrderType::Par);
  auto reaction = std::make_shared<Business::MsReaction>();
  reaction->SetActivationType(mode);
  reaction->SetMultipleActivation(true);
  event->AddMsStage(std::make_shared<Business::MsStage>(std::vector<std::shared_ptr<Business::IReaction>>{reaction}));
  const std::string text = FilterTextOf(data, event);
  const auto at = text.find('@');
  // Keeps everything after the first '@': a text ending in "@hcd" gives "hcd". Without an '@'
  // there is no token to return.
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}

std::vector<std::int32_t> Extensions::ScansPassing(IDetectorReaderPlus& data, const ScanFilterHelper& helper,
                                                   std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> scans;
  // The counter is 64-bit because a 32-bit one would overflow when last is the largest int32
  // value, and the loop could not end. A first above last gives an empty list.
  for (std::int64_t scan = first; scan <= last; ++scan) {
    if (TestScan(data, static_cast<std::int32_t>(scan), &helper)) scans.push_back(static_cast<std::int32_t>(scan));
  }
  return scans;
}

std::vector<std::int32_t> Extensions::GetFilteredScansListByScanRange(IDetectorReaderPlus& detectorReader,
                                                                      const std::string& filter,
                                                                      std::int32_t startScanNumber,
                                                                      std::int32_t endScanNumber) {
  auto header = detectorReader.RunHeaderEx();
  // The bounds are inclusive and come from the run header. Both ends are tested before the filter
  // is parsed, so a bad scan number is reported ahead of bad filter text.
  const auto inDevice = [&](std::int32_t scan) {
    return scan >= header->FirstSpectrum() && scan <= header->LastSpectrum();
  };
  if (!inDevice(startScanNumber)) throw ArgumentException("Scan number out of range", "startScanNumber");
  if (!inDevice(endScanNumber)) throw ArgumentException("Scan number out of range", "endScanNumber");
  // One helper serves the whole range, so the text is parsed only once however many scans follow.
  auto helper = BuildFilterHelper(detectorReader, filter);
  return ScansPassing(detectorReader, *helper, startScanNumber, endScanNumber);
}

std::vector<std::int32_t> Extensions::GetFilteredScansListByScanRange(IDetectorReaderPlus& rawFile,
                                                                      const std::shared_ptr<IScanFilter>& filter,
                                                                      std::int32_t startScanNumber,
                                                                      std::int32_t endScanNumber) {
  auto helper = BuildFilterHelper(rawFile, filter);
  return ScansPassing(rawFile, *helper, startScanNumber, endScanNumber);
}

std::vector<std::int32_t> Extensions::GetFilteredScansListByTimeRange(Interfaces::IRawDataPlus& rawFile,
                                                                      const std::shared_ptr<IScanFilter>& filter,
                                                                      double startTime, double endTime) {
  // The range can live on the stack: the callee returns a finished vector, so its address is not
  // needed after the call.
  const Business::Range range(startTime, endTime);
  return GetFilteredScansListByTimeRange(rawFile, filter, &range);
}

std::vector<std::int32_t> Extensions::GetFilteredScansListByTimeRange(Interfaces::IDetectorReader& rawFile,
                                                                      const std::shared_ptr<IScanFilter>& filter,
                                                                      double startTime, double endTime) {
  const Business::Range range(startTime, endTime);
  return GetFilteredScansListByTimeRange(rawFile, filter, &range);
}

std::vector<std::int32_t> Extensions::GetFilteredScansListByTimeRange(Interfaces::IRawDataPlus& rawFile,
                                                                      const std::shared_ptr<IScanFilter>& filter,
                                                                      const Interfaces::IRangeAccess* timeRange) {
  if (timeRange == nullptr) throw ArgumentNullException("timeRange");
  // The ends are not trimmed, so a scan just outside the time range can be tested and listed too.
  const ScanRange scans = ScanRangeFromTimeRange(rawFile, *timeRange);
  return GetFilteredScansListByScanRange(rawFile, filter, scans.first, scans.second);
}

std::vector<std::int32_t> Extensions::GetFilteredScansListByTimeRange(Interfaces::IDetectorReader& rawFile,
                                                                      const std::shared_ptr<IScanFilter>& filter,
                                                                      const Interfaces::IRangeAccess* timeRange) {
  if (timeRange == nullptr) throw ArgumentNullException("timeRange");
  // Must be tested on the times themselves: both ends of a reversed range can map to the same
  // scan, which would then look like a valid range of one scan.
  if (timeRange->Low() > timeRange->High()) throw ArgumentException("Invalid time range", "timeRange");
  const ScanRange scans = ScanRangeFromTimeRange(rawFile, *timeRange);
  return GetFilteredScansListByScanRange(rawFile, filter, scans.first, scans.second);
}

std::vector<std::int32_t> Extensions::GetFilteredScansListByTimeRange(IDetectorReaderPlus& rawFile,
                                                                      const std::string& filter, double startTime,
                                                                      double endTime) {
  const ScanRange scans = ScanRangeFromTimeRange(rawFile, Business::Range(startTime, endTime));
  // This goes to the text overload, so a time that the reader maps to a number outside the run
  // ends in its "Scan number out of range" error.
  return GetFilteredScansListByScanRange(rawFile, filter, scans.first, scans.second);
}

std::vector<std::int32_t> Extensions::GetFilteredScansListWithinTimeRange(IDetectorReaderPlus& rawFile,
                                                                          const std::shared_ptr<IScanFilter>& filter,
                                                                          const Interfaces::IRangeAccess* timeRange) {
  if (timeRange == nullptr) throw ArgumentNullException("timeRange");
  const ScanRange scans = ScanRangeWithinTimeRange(rawFile, *timeRange);
  return GetFilteredScansListByScanRange(rawFile, filter, scans.first, scans.second);
}

// Walks the range with the same 64-bit counter as ScansPassing. A scan without an event is
// skipped, and a start above the end gives an empty list.
std::vector<std::int32_t> Extensions::GetCompoundScansListByScanRange(IDetectorReaderPlus& rawData,
                                                                      const std::string& compound,
                                                                      std::int32_t startScanNumber,
                                                                      std::int32_t endScanNumber) {
  std::vector<std::int32_t> scans;
  for (std::int64_t scan = startScanNumber; scan <= endScanNumber; ++scan) {
    auto event = rawData.GetScanEventForScanNumber(static_cast<std::int32_t>(scan));
    if (event && event->Name() == compound) scans.push_back(static_cast<std::int32_t>(scan));
  }
  return scans;
}

// Uses untrimmed ends, unlike GetCompoundScanEnumeratorOverTime. With scans 1 to 3 at 1.0, 2.0 and
// 3.0, and a reader that picks the nearest, 1.2 to 2.8 tests all three scans here but only scan 2
// there.
std::vector<std::int32_t> Extensions::GetCompoundScanListByTimeRange(IDetectorReaderPlus& data,
                                                                     const std::string& compound,
                                                                     const Interfaces::IRangeAccess& range) {
  const ScanRange scans = ScanRangeFromTimeRange(data, range);
  return GetCompoundScansListByScanRange(data, compound, scans.first, scans.second);
}

namespace {

LazySequence<std::int32_t> CompoundScans(std::shared_ptr<IDetectorReaderPlus> data, std::string compound,
                                         std::function<Extensions::ScanRange(IDetectorReaderPlus&)> range) {
  // Tested outside the lambdas, so a null reader fails at the call and not when the sequence is
  // first walked.
  if (!data) throw ArgumentNullException("data");
  // The range is found when a walk starts, so that a file still in acquisition is seen as it
  // is then.
  return LazySequence<std::int32_t>([data, compound = std::move(compound), range = std::move(range)] {
    // The outer lambda starts a walk and this inner one is the walk itself. It holds its own
    // copies and position, so two walks over one sequence do not disturb each other. The initial 0
    // and -1 form an empty range.
    return [data, compound, range, next = std::int64_t{0}, last = std::int64_t{-1},
            started = false]() mutable -> std::optional<std::int32_t> {
      if (!started) {
        // Set before the range is looked up: if that lookup throws, a further step finds the empty
        // initial range and ends instead of trying again.
        started = true;
        const Extensions::ScanRange scans = range(*data);
        next = scans.first;
        last = scans.second;
      }
      while (next <= last) {
        // The position moves on before the scan is read, so the next step continues after this
        // scan whether it matched, did not match or failed to read.
        const auto scan = static_cast<std::int32_t>(next++);
        auto event = data->GetScanEventForScanNumber(scan);
        if (event && event->Name() == compound) return scan;
      }
      // Here next is past last and stays there, so further steps keep reporting the end.
      return std::nullopt;
    };
  });
}

}  // namespace

LazySequence<std::int32_t> Extensions::GetCompoundScanEnumerator(std::shared_ptr<IDetectorReaderPlus> data,
                                                                 std::string compound) {
  return CompoundScans(std::move(data), std::move(compound), [](IDetectorReaderPlus& reader) {
    // Asks for the header inside the lambda, so each walk takes the run's bounds as they are when
    // it starts.
    auto header = reader.RunHeaderEx();
    return ScanRange{header->FirstSpectrum(), header->LastSpectrum()};
  });
}

LazySequence<std::int32_t> Extensions::GetCompoundScanEnumeratorOverTime(std::shared_ptr<IDetectorReaderPlus> data,
                                                                         std::string compound, double startTime,
                                                                         double endTime) {
  // The times are captured by value because the lambda runs after this function has returned.
  return CompoundScans(std::move(data), std::move(compound), [startTime, endTime](IDetectorReaderPlus& reader) {
    return ScanRangeWithinTimeRange(reader, Business::Range(startTime, endTime));
  });
}

LazySequence<std::shared_ptr<Business::Scan>> Extensions::GetScans(std::shared_ptr<Interfaces::IRawData> data,
                                                                   std::int32_t firstScan, std::int32_t lastScan) {
  return LazySequence<std::shared_ptr<Business::Scan>>([data, firstScan, lastScan] {
    // The 64-bit position can step past the largest int32 scan number without overflow. A
    // firstScan above lastScan gives an empty sequence.
    return [data, next = std::int64_t{firstScan},
            last = std::int64_t{lastScan}]() mutable -> std::optional<std::shared_ptr<Business::Scan>> {
      if (next > last) return std::nullopt;
      return Business::Scan::FromFile(data, static_cast<std::int32_t>(next++));
    };
  });
}

LazySequence<std::shared_ptr<Business::Scan>> Extensions::GetScans(std::shared_ptr<Interfaces::IRawData> data,
                                                                   const std::vector<std::int32_t>* scanNumber) {
  if (scanNumber == nullptr) throw ArgumentNullException("scanNumber");
  // Copies the list, so the caller may change or destroy its vector before the walk. Scans come in
  // the list's own order, and a number listed twice is read twice.
  return LazySequence<std::shared_ptr<Business::Scan>>([data, scans = *scanNumber] {
    return [data, scans, next = std::size_t{0}]() mutable -> std::optional<std::shared_ptr<Business::Scan>> {
      if (next >= scans.size()) return std::nullopt;
      return Business::Scan::FromFile(data, scans[next++]);
    };
  });
}

// Both ends belong to the range. A NaN value is in no range, since each comparison with it is
// false.
bool Extensions::Contains(const Interfaces::IRangeAccess& range, double value) {
  return range.Low() <= value && value <= range.High();
}

std::int32_t Extensions::FastBinarySearch(const SharedArray<double>& data, double start) {
  if (!data || data->empty()) return -1;
  const auto& values = *data;
  // These two tests settle a start at or before the first element and one beyond the last. An
  // array of one element is also settled here for any ordinary number.
  if (start <= values.front()) return 0;
  if (start > values.back()) return -1;
  std::size_t lo = 0;
  std::size_t hi = values.size() - 1;
  // Throughout the loop values[lo] < start <= values[hi], so hi is the answer once the two are
  // neighbours. Searching 200 in {100, 200, 200, 300} first tries index 1, moves hi there and
  // returns 1, the first of the equal elements.
  while (lo + 1 < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (start > values[mid]) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return SharedArrayCount(hi);
}

namespace {

// The peaks from the first mass at or above `low` while the mass is at most `high`; calls
// `visit(mass, intensity)` for each. Only indexes both arrays hold are visited.
template <typename Visit>
void WalkWindow(const Interfaces::ISimpleScanAccess& scan, double low, double high, Visit visit) {
  const auto masses = scan.Masses();
  const auto intensities = scan.Intensities();
  // A scan without either array counts as having no peaks, so the callers return their zero
  // results.
  if (!intensities || !masses) return;
  const std::int32_t start = Extensions::FastBinarySearch(masses, low);
  // Negative means that there are no masses or that all of them lie below `low`.
  if (start < 0) return;
  const std::size_t count = std::min(masses->size(), intensities->size());
  // The start comes from the masses alone and may already be past count when the intensities are
  // shorter; then nothing is visited. For masses 100, 200 and 300, the window 150 to 250 visits
  // only 200, and a reversed window visits nothing.
  for (std::size_t i = static_cast<std::size_t>(start); i < count && (*masses)[i] <= high; ++i) {
    visit((*masses)[i], (*intensities)[i]);
  }
}

}  // namespace

double Extensions::IntensitySum(const Interfaces::ISimpleScanAccess& scan, double lowMassLimit, double highMassLimit) {
  double sum = 0.0;
  WalkWindow(scan, lowMassLimit, highMassLimit, [&](double, double intensity) { sum += intensity; });
  return sum;
}

double Extensions::LargestIntensity(const Interfaces::ISimpleScanAccess& centroids, double lowMassLimit,
                                    double highMassLimit) {
  // Starting from zero means that a window with no peaks, or with none above zero, gives 0.
  double largest = 0.0;
  WalkWindow(centroids, lowMassLimit, highMassLimit, [&](double, double intensity) {
    if (intensity > largest) largest = intensity;
  });
  return largest;
}

double Extensions::MassAtLargestIntensity(const Interfaces::ISimpleScanAccess& centroids, double lowMassLimit,
                                          double highMassLimit) {
  return MassAndIntensityAtLargestIntensity(centroids, lowMassLimit, highMassLimit).first;
}

std::pair<double, double> Extensions::MassAndIntensityAtLargestIntensity(const Interfaces::ISimpleScanAccess& centroids,
                                                                         double lowMassLimit, double highMassLimit) {
  std::pair<double, double> best{0.0, 0.0};
  WalkWindow(centroids, lowMassLimit, highMassLimit, [&](double mass, double intensity) {
    // The strict comparison keeps the first of equal peaks, which is the one at the lowest mass:
    // 50 at mass 100 and 50 at mass 200 give (100, 50). With no intensity above zero the result
    // stays (0, 0).
    if (intensity > best.second) best = {mass, intensity};
  });
  return best;
}

double Extensions::MassAtLargestIntensity(const Interfaces::ISimpleScanAccess& centroids) {
  return MassAndIntensityAtLargestIntensity(centroids).first;
}

std::pair<double, double> Extensions::MassAndIntensityAtLargestIntensity(
    const Interfaces::ISimpleScanAccess& centroids) {
  // Infinite limits take in the whole spectrum: the search returns index 0 at once, and no mass
  // exceeds the upper limit.
  return MassAndIntensityAtLargestIntensity(centroids, -std::numeric_limits<double>::infinity(),
                                            std::numeric_limits<double>::infinity());
}

// The first header item alone decides, given the number of items. An empty list or a null first
// item counts as not variable.
bool Extensions::HasVariableRecords(const std::vector<std::shared_ptr<Business::HeaderItem>>& headers) {
  if (headers.empty() || !headers.front()) return false;
  return headers.front()->IsVariableHeader(SharedArrayCount(headers.size()));
}

bool Extensions::HasVariableTrailers(Interfaces::IDetectorReaderBase& data) {
  return HasVariableRecords(data.GetTrailerExtraHeaderInformation());
}

std::pair<std::vector<bool>, std::vector<DynamicValue>> Extensions::GetTrailerExtraDataForScanWithValidation(
    IDetectorReaderPlus& file, std::int32_t scan, const std::vector<std::shared_ptr<Business::HeaderItem>>* headers) {
  // Declared outside the if because `headers` may point to it until the function returns.
  std::vector<std::shared_ptr<Business::HeaderItem>> own;
  if (headers == nullptr) {
    own = file.GetTrailerExtraHeaderInformation();
    headers = &own;
  }
  const bool variable = HasVariableRecords(*headers);
  std::vector<DynamicValue> values = file.GetTrailerExtraValues(scan);
  std::vector<bool> valid(values.size(), false);
  // Null when there are no values or the first one is not a string; the record is then handled as
  // one without a mask.
  const std::string* mask = values.empty() ? nullptr : std::get_if<std::string>(&values.front());
  if (variable && mask != nullptr) {
    // The mask has one character for each value after itself, so n values need at least n - 1
    // characters. For four values and the mask TAB, space, TAB, the flags are false, true, false,
    // true; the first stays false because it belongs to the mask.
    if (mask->size() + 1 >= values.size()) {
      for (std::size_t i = 1; i < values.size(); ++i) valid[i] = (*mask)[i - 1] == '\t';
    }
    // The mask points into the values, so they may be moved out only after the last flag has been
    // read.
    return {std::move(valid), std::move(values)};
  }
  // With a fixed layout, or without a text mask, every value counts as present.
  valid.assign(values.size(), true);
  return {std::move(valid), std::move(values)};
}

}  // namespace VelmorPexton::Corvane::Data
