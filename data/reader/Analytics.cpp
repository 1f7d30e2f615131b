/*
 * Turns per-scan trailer values and status-log records into histograms, averages, number trends
 * and time signals. Trailer work first makes sure an MS device is selected and then walks the
 * filtered scans; status work walks the log of the reader's current device. Both decode each value
 * by the header item's type, and texts become category codes numbered afresh in each call. The
 * helpers lean on one another: an item lookup validates the key before values are read with it,
 * and the record count and the record getter are switched by the same test.
 */
#include "data/reader/Analytics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "base/Exceptions.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/chromatograms/IChromatogramDataPlus.h"
#include "data/chromatograms/IChromatogramSettingsEx.h"
#include "data/reader/Device.h"
#include "data/reader/Extensions.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/reader/IRawDataExtensions.h"
#include "data/reader/IRawDataPlus.h"
#include "data/records/IConfiguredDetector.h"
#include "data/records/IRunHeader.h"
#include "data/records/IStatusLogEntry.h"

namespace VelmorPexton::Corvane::Data::Business {

using Interfaces::IChromatogramSettingsEx;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

[[noreturn]] void ThrowTypeMismatch() { throw InvalidCastException("Specified cast is not valid."); }

// Demands the exact stored type, with no conversion: a 16-bit value under an item declared LONG
// raises the cast error instead of being widened. A header and a log that disagree are thus not
// read as numbers.
template <class T>
T Expect(const DynamicValue& value) {
  if (const auto* held = std::get_if<T>(&value)) return *held;
  ThrowTypeMismatch();
}

bool IsAbsent(const DynamicValue& value) { return std::holds_alternative<std::monostate>(value); }

bool IsText(GenericDataTypes type) {
  return type == GenericDataTypes::CHAR_STRING || type == GenericDataTypes::WCHAR_STRING;
}

bool IsFlag(GenericDataTypes type) {
  return type == GenericDataTypes::TRUEFALSE || type == GenericDataTypes::YESNO || type == GenericDataTypes::ONOFF;
}

// The value of an integer item of the given width, as the log stores it.
std::optional<std::int64_t> WholeValue(GenericDataTypes type, const DynamicValue& value) {
  switch (type) {
    case GenericDataTypes::CHAR:
      return Expect<std::int8_t>(value);
    case GenericDataTypes::UCHAR:
      return Expect<std::uint8_t>(value);
    case GenericDataTypes::SHORT:
      return Expect<std::int16_t>(value);
    case GenericDataTypes::USHORT:
      return Expect<std::uint16_t>(value);
    case GenericDataTypes::LONG:
      return Expect<std::int32_t>(value);
    case GenericDataTypes::ULONG:
      return Expect<std::uint32_t>(value);
    default:
      return std::nullopt;
  }
}

// The duration stored under the elapsed-time item: any number as it is, anything else 0.
double NumberOrZero(const DynamicValue& value) {
  return std::visit(
      [](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
          return static_cast<double>(v);
        } else {
          return 0.0;
        }
      },
      value);
}

BandedData Histogram(const std::vector<double>& values, std::int32_t bands) {
  // Non-finite values have no band; without finite values there is no histogram.
  std::vector<double> finite;
  finite.reserve(values.size());
  for (double v : values) {
    if (std::isfinite(v)) finite.push_back(v);
  }
  if (finite.empty()) return BandedData();
  const auto [lowest, highest] = std::minmax_element(finite.begin(), finite.end());
  double width = 1.0;
  // The setting for data that is all one value: a single band of width 1 centred on it, which
  // avoids dividing by a zero range. For 7 the edge is 6.5 and the centre 7.
  double lowerEdge = finite.front() - 0.5;
  std::int32_t count = 1;
  bool banded = false;
  if (*lowest < *highest) {
    // Splits the range evenly: 0, 5 and 10 in two bands give a width of 5, centres 2.5 and 7.5,
    // and counts 1 and 2.
    width = (*highest - *lowest) / bands;
    // A range wider than the largest double still has a finite band width.
    if (!std::isfinite(width)) width = *highest / bands - *lowest / bands;
    lowerEdge = *lowest;
    count = bands;
    banded = true;
  }
  auto counts = MakeZeroedArray<double>(static_cast<std::size_t>(count));
  for (double v : finite) {
    const double position = (v - lowerEdge) / width;
    // Clamped as a double first: only an index in range is ever converted.
    std::size_t band = 0;
    // The highest value lands on the upper edge, one past the last band, and is counted in the
    // last one. With 0, 5 and 10 in two bands, 10 has position 2 and goes to band 1.
    if (position >= static_cast<double>(count - 1)) {
      band = static_cast<std::size_t>(count - 1);
    } else if (position > 0.0) {
      band = static_cast<std::size_t>(position);
    }
    (*counts)[band] += 1.0;
  }
  auto centres = MakeZeroedArray<double>(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    (*centres)[static_cast<std::size_t>(i)] = lowerEdge + width / 2.0 + i * width;
  }
  BandedData result;
  result.SetBands(count);
  result.SetBandWidth(width);
  result.SetBandCenters(std::move(centres));
  result.SetBandData(std::move(counts));
  result.SetBanded(banded);
  return result;
}

// A header slot left empty reads as an item of no type.
std::shared_ptr<HeaderItem> HeaderItemAt(const std::vector<std::shared_ptr<HeaderItem>>& header,
                                         std::int32_t indexOfKey) {
  // Checked before the cast, since a negative key would become a huge index. Callers rely on this
  // check when they later use the same key on values.
  if (indexOfKey < 0 || static_cast<std::size_t>(indexOfKey) >= header.size()) {
    throw ArgumentOutOfRangeException("indexOfKey");
  }
  const auto& item = header[static_cast<std::size_t>(indexOfKey)];
  return item ? item : std::make_shared<HeaderItem>();
}

std::shared_ptr<ChromatogramSignal> SignalOf(std::vector<double> times, std::vector<double> values) {
  return ChromatogramSignal::FromTimeAndIntensity(MakeSharedArray(std::move(times)),
                                                  MakeSharedArray(std::move(values)));
}

}  // namespace

// The text categories of one trend call.
class Analytics::TextCategories {
 public:
  explicit TextCategories(std::int32_t maxTextCategories) : limit_(std::clamp(maxTextCategories, 3, 1000)) {}

  // A text keeps the code it got first. On, Off, Standby, Error in that order get 1, 0, 2 and 3:
  // On and Off take their preferred codes, Standby takes the next after the highest, and Error
  // finds its preferred 2 already used.
  std::int32_t ValueForText(const DynamicValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) return 0;
    if (auto found = codes_.find(*text); found != codes_.end()) return found->second;
    // -1 marks a text beyond the limit; CollateNames later gives it a real code. Texts already
    // known are found above, so a full table does not affect them.
    if (codes_.size() >= static_cast<std::size_t>(limit_)) return -1;
    std::int32_t code = highest_ + 1;
    if (auto preferred = Preferred(*text); preferred && !used_.contains(*preferred)) code = *preferred;
    codes_.emplace(*text, code);
    used_.insert(code);
    highest_ = std::max(highest_, code);
    return code;
  }

  // The names of the codes; codes of texts beyond the limit become the "Other" category.
  std::vector<std::string> CollateNames(std::vector<std::int32_t>& codes, std::vector<std::string> fixedNames) const {
    // With no text registered the codes stay as they are, which keeps a genuine -1 in a number
    // trend from being taken for the over-limit mark.
    if (codes_.empty()) return fixedNames;
    const std::int32_t highest = std::max(highest_, -100);
    for (std::int32_t& code : codes) {
      if (code == -1) code = highest + 1;
    }
    // Indexed by code, with one extra place at the end for Other, which is there even when no text
    // went over the limit. Unused codes keep an empty name: On and Error alone give an empty name,
    // On, Error, Other.
    std::vector<std::string> names(static_cast<std::size_t>(highest + 2));
    names[static_cast<std::size_t>(highest + 1)] = "Other";
    for (const auto& [text, code] : codes_) names[static_cast<std::size_t>(code)] = text;
    return names;
  }

 private:
  static std::optional<std::int32_t> Preferred(const std::string& text) {
    static const std::map<std::string, std::int32_t, std::less<>> kPreferred = {
        {"Inject", 0}, {"Off", 0}, {"Load", 1}, {"Running", 1}, {"Connected", 1},
        {"Ready", 1},  {"Ok", 1},  {"On", 1},   {"Error", 2}};
    if (auto found = kPreferred.find(text); found != kPreferred.end()) return found->second;
    return std::nullopt;
  }

  std::int32_t limit_;
  std::map<std::string, std::int32_t> codes_;
  std::set<std::int32_t> used_;
  std::int32_t highest_ = -1;
};

namespace {

// A field value as a number; NaN when the log holds nothing for it.
template <class Categories>
double DecodeAllGenericNumerics(GenericDataTypes type, const DynamicValue& value, Categories& categories) {
  // Text comes before the absence test because an absent text is decoded as 0, while other absent
  // values become NaN and are dropped by Keep.
  if (IsText(type)) return categories.ValueForText(value);
  if (IsAbsent(value)) return kNaN;
  if (IsFlag(type)) return Expect<bool>(value) ? 1.0 : 0.0;
  if (auto whole = WholeValue(type, value)) return static_cast<double>(*whole);
  if (type == GenericDataTypes::FLOAT) return Expect<float>(value);
  if (type == GenericDataTypes::DOUBLE) return Expect<double>(value);
  return 0.0;
}

// A field value as a category code; none when the log holds nothing for it.
template <class Categories>
std::optional<std::int32_t> DecodeSmallValue(GenericDataTypes type, const DynamicValue& value,
                                             Categories& categories) {
  if (IsText(type)) return categories.ValueForText(value);
  if (IsAbsent(value)) return std::nullopt;
  if (IsFlag(type)) return Expect<bool>(value) ? 1 : 0;
  // An unsigned 32-bit value may not fit the signed code, so it reads as 0, as FLOAT and DOUBLE do
  // at the end.
  if (type == GenericDataTypes::ULONG) return 0;
  if (auto whole = WholeValue(type, value)) return static_cast<std::int32_t>(*whole);
  return 0;
}

}  // namespace

Analytics::Analytics(std::shared_ptr<Interfaces::IDetectorReaderPlus> file) : reader_(std::move(file)) {
  if (!reader_) throw ArgumentNullException("file");
  if (auto raw = std::dynamic_pointer_cast<Interfaces::IRawDataPlus>(reader_)) {
    rawData_ = std::move(raw);
    mode_ = SuppliedInterface::RawPlusMode;
  }
  rawDataExtensions_ = std::dynamic_pointer_cast<Interfaces::IRawDataExtensions>(reader_);
}

// Statistics

double Analytics::Average(const std::vector<double>* data) {
  if (data == nullptr) return 0.0;
  double sum = 0.0;
  std::size_t count = 0;
  for (double v : *data) {
    // NaN is left out of both sum and count, so 1, NaN, 3 averages 2; with nothing left the result
    // is 0.
    if (std::isnan(v)) continue;
    sum += v;
    ++count;
  }
  return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

double Analytics::Mode(const std::vector<double>* data, std::int32_t bands) {
  // The mode is a band centre, not a value from the data: 1, 1, 9 in 4 bands have width 2, and the
  // fullest band is centred on 2. On a tie max_element returns the first, so the lowest band wins.
  const BandedData banded = GetBandedData(data, bands);
  const auto& counts = banded.BandData();
  const auto& centres = banded.BandCenters();
  if (!counts || !centres || counts->empty()) return 0.0;
  const auto fullest = std::max_element(counts->begin(), counts->end());
  return SharedArrayAt(centres, static_cast<std::size_t>(fullest - counts->begin()));
}

// The types that DecodeSmallValue does not put in a 32-bit code and reads as 0, so their values
// belong in the double trends.
bool Analytics::IsLargeNumeric(GenericDataTypes dataType) {
  return dataType == GenericDataTypes::ULONG || dataType == GenericDataTypes::FLOAT ||
         dataType == GenericDataTypes::DOUBLE;
}

BandedData Analytics::GetBandedData(const std::vector<double>* data, std::int32_t bands) {
  if (data == nullptr) throw ArgumentNullException("data");
  if (bands <= 0) throw ArgumentException("Bands must be > 0", "bands");
  return Histogram(*data, bands);
}

BandedData Analytics::GetBandedData(const std::vector<std::int32_t>* data, std::int32_t defaultBands,
                                    std::int32_t maxBands) {
  if (data == nullptr) throw ArgumentNullException("data");
  if (data->empty()) return BandedData();
  const auto [lowest, highest] = std::minmax_element(data->begin(), data->end());
  // Counted in 64 bits because the span of two 32-bit values can exceed 32 bits. With a narrow
  // span each integer has its own band: 3, 3, 5 give centres 3, 4, 5 and counts 2, 0, 1.
  const std::int64_t span = static_cast<std::int64_t>(*highest) - *lowest + 1;
  if (span > maxBands) {
    if (defaultBands <= 0) throw ArgumentException("Number of bands must be > 0", "defaultBands");
    return Histogram(std::vector<double>(data->begin(), data->end()), defaultBands);
  }
  auto counts = MakeZeroedArray<double>(static_cast<std::size_t>(span));
  auto centres = MakeZeroedArray<double>(static_cast<std::size_t>(span));
  for (std::int64_t i = 0; i < span; ++i) (*centres)[static_cast<std::size_t>(i)] = static_cast<double>(*lowest + i);
  for (std::int32_t v : *data) (*counts)[static_cast<std::size_t>(static_cast<std::int64_t>(v) - *lowest)] += 1.0;
  BandedData result;
  result.SetBands(static_cast<std::int32_t>(span));
  result.SetBandWidth(1.0);
  result.SetBandCenters(std::move(centres));
  result.SetBandData(std::move(counts));
  result.SetBanded(false);
  return result;
}

// Device and scans

bool Analytics::EnsureMsDetector() {
  // A raw-plus reader is switched to its MS data, and nothing here switches it back, so later
  // reads are affected; with a plainer reader the device already configured has to be MS. Callers
  // stop on false.
  if (mode_ == SuppliedInterface::RawPlusMode) return Extensions::SelectMsData(*rawData_);
  const auto detector = reader_->ConfiguredDetector();
  return detector && detector->DeviceType() == Device::MS;
}

// Returns an empty signal instead of null when there is no data, so callers can read times and
// scans without a test.
std::shared_ptr<ChromatogramSignal> Analytics::TicSignal(bool filtered) {
  auto settings = std::make_shared<ChromatogramTraceSettings>(TraceType::TIC);
  if (filtered) {
    settings->SetFilter(filter_);
    if (!compoundNames_.empty()) settings->SetCompoundNames(compoundNames_);
  }
  const std::vector<std::shared_ptr<IChromatogramSettingsEx>> request{settings};
  const std::shared_ptr<Interfaces::IChromatogramData> data = reader_->GetChromatogramDataEx(request, -1, -1);
  if (data) {
    auto signals = ChromatogramSignal::FromChromatogramData(data);
    if (!signals.empty() && signals.front()) return signals.front();
  }
  return std::make_shared<ChromatogramSignal>();
}

std::vector<std::int32_t> Analytics::FilteredScans() {
  std::vector<std::int32_t> scans;
  for (std::int32_t scan : Extensions::GetFilteredScanEnumerator(*reader_, filter_)) scans.push_back(scan);
  return scans;
}

std::vector<std::pair<std::int32_t, double>> Analytics::FilteredScanTimes() {
  std::vector<std::pair<std::int32_t, double>> pairs;
  if (!EnsureMsDetector()) return pairs;
  const auto signal = TicSignal(true);
  const auto times = signal->Times();
  const auto scans = signal->Scans();
  const std::size_t count = std::min(times.size(), scans.size());
  pairs.reserve(count);
  for (std::size_t i = 0; i < count; ++i) pairs.emplace_back(scans[i], times[i]);
  return pairs;
}

std::vector<double> Analytics::DeltaTimes() {
  const auto pairs = FilteredScanTimes();
  std::vector<double> deltas;
  // Differences between neighbours in the filtered list, so the time of scans left out by the
  // filter is part of the gap: 0.10, 0.15 and 0.25 give 0.05 and 0.10. Fewer than two scans give
  // no deltas, and AverageDeltaTime then answers 0.
  for (std::size_t i = 1; i < pairs.size(); ++i) {
    const double delta = pairs[i].second - pairs[i - 1].second;
    if (!std::isnan(delta)) deltas.push_back(delta);
  }
  return deltas;
}

double Analytics::AverageDeltaTime() {
  const auto deltas = DeltaTimes();
  return Average(&deltas);
}

std::vector<double> Analytics::ScanDurations() {
  std::vector<double> durations;
  if (!EnsureMsDetector()) return durations;
  const auto header = reader_->GetTrailerExtraHeaderInformation();
  std::int32_t key = -1;
  // The loop has no break: if several items carry the label, the last numeric one is used.
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (!header[i] || header[i]->Label() != ElapsedKey) continue;
    const GenericDataTypes type = header[i]->DataType();
    // CHAR is tested apart and the others as a range, so this leans on the numeric types standing
    // together from UCHAR to DOUBLE in the enum; a type inserted between them would be accepted as
    // well.
    if (type == GenericDataTypes::CHAR || (type >= GenericDataTypes::UCHAR && type <= GenericDataTypes::DOUBLE)) {
      key = static_cast<std::int32_t>(i);
    }
  }
  if (key >= 0) {
    for (std::int32_t scan : FilteredScans()) {
      durations.push_back(NumberOrZero(reader_->GetTrailerExtraValue(scan, key)));
    }
    return durations;
  }
  // Without the instrument's own figure a scan lasts until the next scan of the device starts.
  // Scans are found by number in the device's own list, so numbering need not start at 1.
  const auto all = TicSignal(false);
  const auto allTimes = all->Times();
  const auto allScans = all->Scans();
  std::unordered_map<std::int32_t, std::size_t> positions;
  for (std::size_t i = 0; i < std::min(allTimes.size(), allScans.size()); ++i) positions.emplace(allScans[i], i);
  // The duration to use when a scan has no usable successor: such a scan repeats the last duration
  // found, and if none was found yet it counts as 1 minute, or 60 seconds.
  double previous = 1.0;  // minutes
  for (const auto& [scan, time] : FilteredScanTimes()) {
    // Starts at 0.50 and 0.52 give 0.02 minutes, stored as 1.2 seconds. The bound test keeps the
    // device's last scan from reading past the end.
    if (auto found = positions.find(scan); found != positions.end() && found->second + 1 < allTimes.size()) {
      const double duration = allTimes[found->second + 1] - allTimes[found->second];
      if (!std::isnan(duration)) previous = duration;
    }
    durations.push_back(previous * 60.0);
  }
  return durations;
}

BandedData Analytics::GetScanDurationBands(std::int32_t bands) {
  if (bands < 1) throw ArgumentException("Bands must be > 0", "bands");
  auto durations = ScanDurations();
  // Seconds become milliseconds here, so 0.25 is banded as 250, and widths and centres come out in
  // milliseconds.
  for (double& duration : durations) duration *= 1000.0;
  return GetBandedData(&durations, bands);
}

// Trends

std::shared_ptr<HeaderItem> Analytics::TrailerItem(std::int32_t indexOfKey) {
  return HeaderItemAt(reader_->GetTrailerExtraHeaderInformation(), indexOfKey);
}

std::shared_ptr<HeaderItem> Analytics::StatusItem(std::int32_t indexOfKey) {
  return HeaderItemAt(reader_->GetStatusLogHeaderInformation(), indexOfKey);
}

std::int32_t Analytics::StatusRecordCount() {
  // Must take the same branch as StatusRecord: an index is meaningful only against the count of
  // the same view of the log.
  if (rawDataExtensions_) return reader_->GetStatusLogEntriesCount();
  const auto header = reader_->RunHeaderEx();
  return header ? header->StatusLogCount() : 0;
}

std::shared_ptr<Interfaces::IStatusLogEntry> Analytics::StatusRecord(std::int32_t index) {
  if (rawDataExtensions_) return rawDataExtensions_->GetSortedStatusLogEntry(index);
  return reader_->GetStatusLogEntry(index);
}

DynamicValue Analytics::StatusValue(const Interfaces::IStatusLogEntry& record, std::int32_t indexOfKey) {
  const auto& values = record.Values();
  // A record may hold fewer values than the header has items, so its own length is tested.
  // Negative keys were already refused by StatusItem, which runs first in both callers.
  if (static_cast<std::size_t>(indexOfKey) >= values.size()) {
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  return values[static_cast<std::size_t>(indexOfKey)];
}

bool Analytics::Keep(double value, DataFilter dataMode) {
  // NaN stands for a missing value and is dropped in each mode, even when nothing else is
  // filtered.
  if (std::isnan(value)) return false;
  if (dataMode == DataFilter::PositiveOnly) return value > 0.0;
  if (dataMode == DataFilter::PositiveAndZero) return value >= 0.0;
  return true;
}

std::vector<double> Analytics::TrailerValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode) {
  std::vector<double> trend;
  if (!EnsureMsDetector()) return trend;
  const auto item = TrailerItem(indexOfKey);
  // One set of categories serves the whole walk, so a text keeps its code from scan to scan.
  // CollateNames is not called here, so over-limit texts stay at -1 and the sign filter can drop
  // them.
  TextCategories categories(maxTextCategories_);
  for (std::int32_t scan : FilteredScans()) {
    const double value =
        DecodeAllGenericNumerics(item->DataType(), reader_->GetTrailerExtraValue(scan, indexOfKey), categories);
    if (Keep(value, dataMode)) trend.push_back(value);
  }
  return trend;
}

std::shared_ptr<ChromatogramSignal> Analytics::TrailerValueSignalFromKey(std::int32_t indexOfKey, DataFilter dataMode) {
  std::vector<double> times;
  std::vector<double> values;
  if (!EnsureMsDetector()) return SignalOf(std::move(times), std::move(values));
  const auto item = TrailerItem(indexOfKey);
  TextCategories categories(maxTextCategories_);
  for (std::int32_t scan : FilteredScans()) {
    const double value =
        DecodeAllGenericNumerics(item->DataType(), reader_->GetTrailerExtraValue(scan, indexOfKey), categories);
    if (!Keep(value, dataMode)) continue;
    const double time = reader_->RetentionTimeFromScanNumber(scan);
    if (std::isnan(time)) continue;
    times.push_back(time);
    values.push_back(value);
  }
  return SignalOf(std::move(times), std::move(values));
}

std::pair<std::vector<double>, std::vector<double>> Analytics::StatusValues(std::int32_t indexOfKey,
                                                                            DataFilter dataMode,
                                                                            std::int32_t& startRecord,
                                                                            bool withTimes) {
  const auto item = StatusItem(indexOfKey);
  const std::int32_t count = StatusRecordCount();
  // startRecord lets a caller read a growing log in steps: it comes in as the first record to read
  // and goes out as the count, where the next call resumes. A negative start reads from the
  // beginning.
  const std::int32_t first = std::max(startRecord, 0);
  TextCategories categories(maxTextCategories_);
  std::vector<double> times;
  std::vector<double> values;
  // The log's clock may stand still (several records at one time), which would make the signal
  // go back on itself, or may restart, which begins a new run. Records at a standing time are
  // nudged 1e-6 min apart; when the log opens with a run of records all at one time, those are
  // spread evenly up to the first later time.
  double previousRawTime = 0.0;
  double lastStoredTime = 0.0;
  bool leadingRun = first == 0;
  std::int32_t duplicates = 0;
  for (std::int32_t index = first; index < count; ++index) {
    const auto record = StatusRecord(index);
    if (!record) continue;
    const double value = DecodeAllGenericNumerics(item->DataType(), StatusValue(*record, indexOfKey), categories);
    if (!Keep(value, dataMode)) continue;
    // Without times none of the clock handling applies, so values from before a restart stay in a
    // trend although a signal drops them.
    if (!withTimes) {
      values.push_back(value);
      continue;
    }
    const double time = record->Time();
    if (std::isnan(time)) continue;
    double stored = time;
    if (index == 0) {
      stored = time;
    } else if (time < previousRawTime) {
      // The clock went back, so the points gathered so far are dropped and the signal holds the
      // run that starts here.
      times.clear();
      values.clear();
    } else if (time <= lastStoredTime) {
      // The test is against the stored time, as earlier nudges may have run ahead of the clock:
      // raw 5, 5, 5 become 5, 5.000001, 5.000002, and a raw 5.000001 next becomes 5.000003.
      stored = lastStoredTime + 1e-6;
      ++duplicates;
    } else if (leadingRun) {
      // Only when every stored point but the first is such a duplicate.
      if (duplicates > 0 && index == duplicates + 1 && times.size() == static_cast<std::size_t>(index)) {
        // Spacing starts from 0: three records at time 0 followed by one at 0.3 give index 3 and a
        // step of 0.1, so they become 0, 0.1 and 0.2 before 0.3 is added.
        for (std::size_t k = 0; k < times.size(); ++k) times[k] = static_cast<double>(k) * (time / index);
      }
      leadingRun = false;
    }
    times.push_back(stored);
    values.push_back(value);
    previousRawTime = time;
    lastStoredTime = stored;
  }
  startRecord = count;
  return {std::move(times), std::move(values)};
}

std::vector<double> Analytics::StatusValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode) {
  std::int32_t startRecord = 0;
  return StatusValueTrendFromKey(indexOfKey, dataMode, startRecord);
}

std::vector<double> Analytics::StatusValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode,
                                                       std::int32_t& startRecord) {
  return StatusValues(indexOfKey, dataMode, startRecord, false).second;
}

std::shared_ptr<ChromatogramSignal> Analytics::StatusValueSignalFromKey(std::int32_t indexOfKey, DataFilter dataMode) {
  std::int32_t startRecord = 0;
  return StatusValueSignalFromKey(indexOfKey, dataMode, startRecord);
}

std::shared_ptr<ChromatogramSignal> Analytics::StatusValueSignalFromKey(std::int32_t indexOfKey, DataFilter dataMode,
                                                                        std::int32_t& startRecord) {
  auto [times, values] = StatusValues(indexOfKey, dataMode, startRecord, true);
  return SignalOf(std::move(times), std::move(values));
}

Analytics::SmallTrend Analytics::MakeSmallTrend(const HeaderItem& item, const std::vector<DynamicValue>& values,
                                                DataFilter dataMode) const {
  const GenericDataTypes type = item.DataType();
  // An item of no type, which HeaderItemAt gives for an empty slot, has no trend and no names.
  if (type == GenericDataTypes::Null) return {};
  TextCategories categories(maxTextCategories_);
  // Codes of flags and texts are names, not amounts, so the sign filter must pass them by;
  // PositiveOnly would otherwise drop each Off or No.
  const bool named = IsFlag(type) || IsText(type);
  std::vector<std::int32_t> codes;
  for (const auto& value : values) {
    const auto code = DecodeSmallValue(type, value, categories);
    if (!code) continue;
    if (!named && !Keep(*code, dataMode)) continue;
    codes.push_back(*code);
  }
  std::vector<std::string> fixedNames;
  if (type == GenericDataTypes::TRUEFALSE) fixedNames = {"False", "True"};
  if (type == GenericDataTypes::YESNO) fixedNames = {"No", "Yes"};
  if (type == GenericDataTypes::ONOFF) fixedNames = {"Off", "On"};
  // Has to run after the last value is decoded, when the highest code is known. ONOFF values true,
  // false, true give codes 1, 0, 1 with the names Off and On.
  auto names = categories.CollateNames(codes, std::move(fixedNames));
  return {std::move(codes), std::move(names)};
}

Analytics::SmallTrend Analytics::SmallTrailerValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode) {
  if (!EnsureMsDetector()) return {};
  const auto item = TrailerItem(indexOfKey);
  std::vector<DynamicValue> values;
  for (std::int32_t scan : FilteredScans()) values.push_back(reader_->GetTrailerExtraValue(scan, indexOfKey));
  return MakeSmallTrend(*item, values, dataMode);
}

Analytics::SmallTrend Analytics::SmallStatusValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode) {
  const auto item = StatusItem(indexOfKey);
  const std::int32_t count = StatusRecordCount();
  std::vector<DynamicValue> values;
  for (std::int32_t index = 0; index < count; ++index) {
    // A missing record is skipped, so positions in the trend may not match record numbers.
    if (const auto record = StatusRecord(index)) values.push_back(StatusValue(*record, indexOfKey));
  }
  return MakeSmallTrend(*item, values, dataMode);
}

}  // namespace VelmorPexton::Corvane::Data::Business
