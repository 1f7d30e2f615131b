// The averaging wrappers of Extensions: each makes an averager through the name-bound creator
// of the averaging subsystem and hands the call on.
#include <any>
#include <vector>

#include "base/Exceptions.h"
#include "data/files/FactoryNames.h"
#include "data/reader/Extensions.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/reader/ObjectFactory.h"
#include "data/spectra/IScanAveragePlus.h"
#include "data/spectra/Range.h"
#include "data/spectra/Scan.h"

namespace VelmorPexton::Corvane::Data {

using Business::MassOptions;
using Business::Scan;
using Interfaces::FtAverageOptions;
using Interfaces::IDetectorReaderPlus;
using Interfaces::IRangeAccess;
using Interfaces::IScanAveragePlus;
using Interfaces::IScanFilter;

namespace {

// The scans of every background range, range by range, in the order the ranges are given.
template <class ScansOfRange>
std::vector<std::int32_t> BackgroundScans(const std::vector<std::shared_ptr<IRangeAccess>>& ranges,
                                          ScansOfRange scansOfRange) {
  // Ranges are not merged or sorted, and duplicates stay: ranges yielding {3, 4, 5} and {5, 6}
  // give {3, 4, 5, 5, 6}, so scan 5 is listed twice. No ranges give an empty list.
  std::vector<std::int32_t> scans;
  for (const auto& range : ranges) {
    // Checked inside the loop because the range is dereferenced next. A null entry ends the whole
    // call, even when earlier ranges have already been looked up.
    if (!range) throw ArgumentNullException("timeRange");
    const auto found = scansOfRange(*range);
    scans.insert(scans.end(), found.begin(), found.end());
  }
  return scans;
}

}  // namespace

// The reader is taken by value, so callers keep their own reference while this copy is moved into
// the creator's argument. Null averageOptions means that no options are set on the new averager.
// The other wrappers here get their averager from this method and keep none between calls.
std::shared_ptr<IScanAveragePlus> Extensions::CreateScanAverager(std::shared_ptr<IDetectorReaderPlus> rawData,
                                                                 const FtAverageOptions* averageOptions) {
  using Reader = std::shared_ptr<IDetectorReaderPlus>;
  // Bound on every call rather than once: a registration made after a first failed call
  // still takes effect.
  ObjectFactory<IScanAveragePlus> factory(FactoryNames::ScanAveragerPlus, FactoryNames::ReaderLibrary,
                                          FactoryNames::ScanAveragerCreator, {typeid(Reader)}, true);
  // std::any is matched by exact type, so the argument is wrapped as the same Reader type that the
  // factory was given in its parameter list. Wrapping a derived pointer type instead would not
  // match. After this line rawData is empty.
  auto averager = factory.SpecifiedMethod()({std::any(Reader(std::move(rawData)))});
  // Options have to be set before the averager is handed out, since the wrappers start averaging
  // on it at once. A null averager skips this step and is returned as null.
  if (averager && averageOptions) averager->SetFtOptions(*averageOptions);
  return averager;
}

// The filter text is handed on unparsed, so its interpretation belongs to the averager. The time
// bounds also pass through as given.
std::shared_ptr<Scan> Extensions::AverageScansInTimeRange(const std::shared_ptr<IDetectorReaderPlus>& data,
                                                          double startTime, double endTime,
                                                          const std::string& filter,
                                                          const std::shared_ptr<MassOptions>& options,
                                                          const FtAverageOptions* averageOptions) {
  return CreateScanAverager(data, averageOptions)->AverageScansInTimeRange(startTime, endTime, filter, options);
}

// Differs from the text version only in the filter's type, which selects the averager's overload
// for a filter that is already parsed.
std::shared_ptr<Scan> Extensions::AverageScansInTimeRange(const std::shared_ptr<IDetectorReaderPlus>& data,
                                                          double startTime, double endTime,
                                                          const std::shared_ptr<IScanFilter>& filter,
                                                          const std::shared_ptr<MassOptions>& options,
                                                          const FtAverageOptions* averageOptions) {
  return CreateScanAverager(data, averageOptions)->AverageScansInTimeRange(startTime, endTime, filter, options);
}

// Takes scan numbers instead of times, so no conversion through the reader is needed. The order
// and limits of startScan and endScan are left to the averager.
std::shared_ptr<Scan> Extensions::AverageScansInScanRange(const std::shared_ptr<IDetectorReaderPlus>& rawData,
                                                          std::int32_t startScan, std::int32_t endScan,
                                                          const std::string& filter,
                                                          const std::shared_ptr<MassOptions>& options,
                                                          const FtAverageOptions* averageOptions) {
  return CreateScanAverager(rawData, averageOptions)->AverageScansInScanRange(startScan, endScan, filter, options);
}

std::shared_ptr<Scan> Extensions::AverageScansInScanRange(const std::shared_ptr<IDetectorReaderPlus>& rawData,
                                                          std::int32_t startScan, std::int32_t endScan,
                                                          const std::shared_ptr<IScanFilter>& filter,
                                                          const std::shared_ptr<MassOptions>& options,
                                                          const FtAverageOptions* averageOptions) {
  return CreateScanAverager(rawData, averageOptions)->AverageScansInScanRange(startScan, endScan, filter, options);
}

// Averages an explicit list, which need not be one contiguous run of scans. The caller decides
// about segment merging here, whereas the compound methods always pass true and the subtracting
// ones for filters or scan lists pass false.
std::shared_ptr<Scan> Extensions::AverageScans(const std::shared_ptr<IDetectorReaderPlus>& rawData,
                                               const std::vector<std::int32_t>& scans,
                                               const std::shared_ptr<MassOptions>& options,
                                               const FtAverageOptions* averageOptions, bool alwaysMergeSegments) {
  return CreateScanAverager(rawData, averageOptions)->AverageScans(scans, options, alwaysMergeSegments);
}

std::shared_ptr<Scan> Extensions::AverageScans(const std::shared_ptr<IDetectorReaderPlus>& data,
                                               const std::vector<std::shared_ptr<Business::ScanStatistics>>* scans,
                                               const std::shared_ptr<MassOptions>& options,
                                               const FtAverageOptions* averageOptions) {
  // The list comes as a pointer, so null can be told from empty: null throws before an averager is
  // made, while an empty list goes on to the averager.
  if (scans == nullptr) throw ArgumentNullException("scans");
  return CreateScanAverager(data, averageOptions)->AverageScans(*scans, options);
}

std::shared_ptr<Scan> Extensions::AverageCompoundScansInScanRange(const std::shared_ptr<IDetectorReaderPlus>& rawData,
                                                                  std::int32_t startScan, std::int32_t endScan,
                                                                  const std::string& compound,
                                                                  const std::shared_ptr<MassOptions>& options,
                                                                  const FtAverageOptions* averageOptions) {
  // Needed here because the scan lookup below dereferences the reader before CreateScanAverager is
  // reached.
  if (!rawData) throw ArgumentNullException("rawData");
  // The compound is resolved to scan numbers first, so the averager sees a plain list and never
  // the compound name. If the lookup throws, no averager has been created.
  const std::vector<std::int32_t> scans = GetCompoundScansListByScanRange(*rawData, compound, startScan, endScan);
  return CreateScanAverager(rawData, averageOptions)->AverageScans(scans, options, true);
}

std::shared_ptr<Scan> Extensions::AverageCompoundScansInTimeRange(const std::shared_ptr<IDetectorReaderPlus>& rawData,
                                                                  double startTime, double endTime,
                                                                  const std::string& compound,
                                                                  const std::shared_ptr<MassOptions>& options,
                                                                  const FtAverageOptions* averageOptions) {
  if (!rawData) throw ArgumentNullException("rawData");
  // Turns the times into first and last scan numbers, then leaves the rest to the scan range
  // version. If the times map to scans 120 to 240, that method is called with 120 and 240 and
  // picks the compound's scans between them.
  const ScanRange scans = ScanRangeFromTimeRange(*rawData, Business::Range(startTime, endTime));
  return AverageCompoundScansInScanRange(rawData, scans.first, scans.second, compound, options, averageOptions);
}

std::shared_ptr<Scan> Extensions::AverageAndSubtractScans(const std::shared_ptr<IDetectorReaderPlus>& data,
                                                          const std::vector<std::int32_t>* foregroundScans,
                                                          const std::vector<std::int32_t>* backgroundScans,
                                                          const std::shared_ptr<MassOptions>& options,
                                                          const FtAverageOptions* averageOptions) {
  // Both lists are checked before any averaging, so a missing background is reported without first
  // spending time on the foreground. When both are null, the foreground is the one named.
  if (foregroundScans == nullptr) throw ArgumentNullException("foregroundScans");
  if (backgroundScans == nullptr) throw ArgumentNullException("backgroundScans");
  // One averager serves both averages and the subtraction, so the same options hold for all three
  // steps.
  auto averager = CreateScanAverager(data, averageOptions);
  auto foreground = averager->AverageScans(*foregroundScans, options, false);
  auto background = averager->AverageScans(*backgroundScans, options, false);
  // The order of the operands matters: the background is taken away from the foreground, and
  // swapping them would reverse the result.
  return averager->SubtractScans(foreground, background, nullptr);
}

std::shared_ptr<Scan> Extensions::AverageAndSubtractScans(
    const std::shared_ptr<IDetectorReaderPlus>& data, const IRangeAccess& foregroundTimeRange,
    const std::vector<std::shared_ptr<IRangeAccess>>* backgroundTimeRanges, const std::shared_ptr<IScanFilter>& filter,
    const std::shared_ptr<MassOptions>& options, const FtAverageOptions* averageOptions) {
  if (backgroundTimeRanges == nullptr) throw ArgumentNullException("backgroundTimeRanges");
  auto averager = CreateScanAverager(data, averageOptions);
  // The foreground is a single range, so the averager can select its scans by time and filter
  // itself. The background may be several ranges and has to be collected into a list first.
  auto foreground = averager->AverageScansInTimeRange(foregroundTimeRange.Low(), foregroundTimeRange.High(), filter,
                                                      options);
  // Capturing by reference is fine because BackgroundScans runs the lambda only before it returns.
  // Each range is converted to scan numbers, and the filter then picks the matching scans between
  // them.
  const auto backgroundScans = BackgroundScans(*backgroundTimeRanges, [&](const IRangeAccess& range) {
    const ScanRange scans = ScanRangeFromTimeRange(*data, range);
    return GetFilteredScansListByScanRange(*data, filter, scans.first, scans.second);
  });
  // All background ranges go into one average rather than an average per range: ranges with 10 and
  // 30 matching scans make a single list of 40.
  auto background = averager->AverageScans(backgroundScans, options, false);
  return averager->SubtractScans(foreground, background, nullptr);
}

std::shared_ptr<Scan> Extensions::AverageAndSubtractScans(
    const std::shared_ptr<IDetectorReaderPlus>& data, const IRangeAccess& foregroundTimeRange,
    const std::vector<std::shared_ptr<IRangeAccess>>* backgroundTimeRanges, const std::string& filter,
    const std::shared_ptr<MassOptions>& options, const FtAverageOptions* averageOptions) {
  // The reader is dereferenced to parse the filter, so it is checked before the other overload is
  // called. A null range list is found only there, after parsing.
  if (!data) throw ArgumentNullException("data");
  // The text is parsed once, and the same filter object then serves the foreground and every
  // background range.
  return AverageAndSubtractScans(data, foregroundTimeRange, backgroundTimeRanges, ParseFilter(*data, filter), options,
                                 averageOptions);
}

std::shared_ptr<Scan> Extensions::AverageAndSubtractScansForCompound(
    const std::shared_ptr<IDetectorReaderPlus>& rawData, const IRangeAccess& foregroundTimeRange,
    const std::vector<std::shared_ptr<IRangeAccess>>* backgroundTimeRanges, const std::string& compound,
    const std::shared_ptr<MassOptions>& options, const FtAverageOptions* averageOptions) {
  // The ranges are checked before the reader, so when both are null the exception names
  // backgroundTimeRanges.
  if (backgroundTimeRanges == nullptr) throw ArgumentNullException("backgroundTimeRanges");
  if (!rawData) throw ArgumentNullException("rawData");
  auto averager = CreateScanAverager(rawData, averageOptions);
  // Scans are chosen by compound name for foreground and background alike, through the same
  // lookup, so both sides follow one selection rule. Both averages also pass true for segment
  // merging, unlike the filter version.
  auto foreground =
      averager->AverageScans(GetCompoundScanListByTimeRange(*rawData, compound, foregroundTimeRange), options, true);
  const auto backgroundScans = BackgroundScans(*backgroundTimeRanges, [&](const IRangeAccess& range) {
    return GetCompoundScanListByTimeRange(*rawData, compound, range);
  });
  auto background = averager->AverageScans(backgroundScans, options, true);
  // No foreground scan leaves nothing to mark; the subtraction then names the missing operand.
  if (foreground) foreground->SetAlwaysMergeSegments(true);
  return averager->SubtractScans(foreground, background, nullptr);
}

std::shared_ptr<Scan> Extensions::SubtractScans(const std::shared_ptr<IDetectorReaderPlus>& data,
                                                const std::shared_ptr<Scan>& foreground,
                                                const std::shared_ptr<Scan>& background) {
  // The operands come from the caller here, so they are checked before an averager is created. No
  // averaging options are given, as both scans already exist.
  if (!foreground) throw ArgumentNullException("foreground");
  if (!background) throw ArgumentNullException("background");
  return CreateScanAverager(data)->SubtractScans(foreground, background, nullptr);
}

}  // namespace VelmorPexton::Corvane::Data
