#pragma once
// How an acquisition ran rather than what it measured: the time between scans and how long
// each took, histograms of such numbers, and how one status-log or trailer-extra field evolved
// over the run (as numbers, as a time signal, or as category codes with their names).
//
// Everything reads one device through the reader interfaces; nothing is cached between calls.
//
// Values the library defines where the data leave a statistic open:
//  - an empty list has mean 0, no delta times, average delta time 0 and an empty histogram;
//  - NaN and infinite values take no part in a histogram (all of them: an empty histogram),
//    and NaN takes no part in a mean;
//  - a delta time next to a scan whose time is NaN is left out; a scan duration that would
//    need such a time reuses the previous duration, as the last scan does;
//  - a trend leaves out NaN values and values the log does not hold (nothing stored), so a
//    field that no scan stores gives an empty trend; a signal leaves out points whose time is
//    NaN;
//  - a status record too short to hold the field fails with an index error, a key outside the
//    header with an argument-out-of-range error naming indexOfKey.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/chromatograms/ChromatogramSignal.h"
#include "data/core/DynamicValue.h"
#include "data/reader/BandedData.h"
#include "data/reader/DataFilter.h"
#include "data/records/GenericDataTypes.h"
#include "data/records/HeaderItem.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReaderPlus;
class IRawDataPlus;
class IRawDataExtensions;
class IStatusLogEntry;
}  // namespace VelmorPexton::Corvane::Data::Interfaces

namespace VelmorPexton::Corvane::Data::Business {

class Analytics {
 public:
  // The trailer-extra label of a scan's own duration.
  static constexpr std::string_view ElapsedKey = "Elapsed Scan Time (sec):";

  // Which reader interface the analytics were given.
  enum class SuppliedInterface : std::int32_t { RawPlusMode = 0, DetectorPlusMode = 1 };

  // One text category of a small trend.
  class NameData {
   public:
    NameData() = default;
    NameData(std::string name, std::int32_t value) : name_(std::move(name)), value_(value) {}
    const std::string& Name() const { return name_; }
    void SetName(std::string value) { name_ = std::move(value); }
    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }

   private:
    std::string name_;
    std::int32_t value_ = 0;
  };

  // Category codes, one per kept value, and the name of each code (index = code); a code no
  // category took has the empty name.
  using SmallTrend = std::pair<std::vector<std::int32_t>, std::vector<std::string>>;

  // A null `file` is an argument error.
  explicit Analytics(std::shared_ptr<Interfaces::IDetectorReaderPlus> file);

  // The filter text selecting the scans analysed; empty for every scan.
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string value) { filter_ = std::move(value); }
  // Compound names restricting the scan-time signal; empty for none.
  const std::vector<std::string>& CompoundNames() const { return compoundNames_; }
  void SetCompoundNames(std::vector<std::string> value) { compoundNames_ = std::move(value); }
  // How many distinct texts become categories (used clamped to 3..1000).
  std::int32_t MaxTextCategories() const { return maxTextCategories_; }
  void SetMaxTextCategories(std::int32_t value) { maxTextCategories_ = value; }

  // Statistics. A null `data` is "no array".
  static double Average(const std::vector<double>* data);
  // The centre of the fullest band (the first of equal ones); 0 for no values.
  static double Mode(const std::vector<double>* data, std::int32_t bands);
  static bool IsLargeNumeric(GenericDataTypes dataType);
  static BandedData GetBandedData(const std::vector<double>* data, std::int32_t bands);
  // One band per value when the values span at most `maxBands` integers, else `defaultBands`
  // bands over their range.
  static BandedData GetBandedData(const std::vector<std::int32_t>* data, std::int32_t defaultBands,
                                  std::int32_t maxBands = 1000);

  // Scan times. Each is empty (or 0) when the device is not a mass spectrometer.
  // (scan number, retention time) of the scans passing Filter and CompoundNames.
  std::vector<std::pair<std::int32_t, double>> FilteredScanTimes();
  // Minutes between consecutive scans of FilteredScanTimes.
  std::vector<double> DeltaTimes();
  double AverageDeltaTime();
  // Seconds per scan passing Filter.
  std::vector<double> ScanDurations();
  // Histogram of ScanDurations in milliseconds.
  BandedData GetScanDurationBands(std::int32_t bands);

  // Trends of one field, by its position in the trailer-extra or status-log header.
  std::vector<double> TrailerValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode);
  std::vector<double> StatusValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode);
  // From record `startRecord`; on return it holds the record count, so that a later call
  // continues where this one ended.
  std::vector<double> StatusValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode,
                                              std::int32_t& startRecord);
  std::shared_ptr<ChromatogramSignal> TrailerValueSignalFromKey(std::int32_t indexOfKey, DataFilter dataMode);
  std::shared_ptr<ChromatogramSignal> StatusValueSignalFromKey(std::int32_t indexOfKey, DataFilter dataMode);
  std::shared_ptr<ChromatogramSignal> StatusValueSignalFromKey(std::int32_t indexOfKey, DataFilter dataMode,
                                                               std::int32_t& startRecord);
  SmallTrend SmallTrailerValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode);
  SmallTrend SmallStatusValueTrendFromKey(std::int32_t indexOfKey, DataFilter dataMode);

 private:
  class TextCategories;

  bool EnsureMsDetector();
  // The first trace of a TIC request over the whole run; an empty signal when the reader has
  // none.
  std::shared_ptr<ChromatogramSignal> TicSignal(bool filtered);
  std::vector<std::int32_t> FilteredScans();
  std::shared_ptr<HeaderItem> TrailerItem(std::int32_t indexOfKey);
  std::shared_ptr<HeaderItem> StatusItem(std::int32_t indexOfKey);
  std::int32_t StatusRecordCount();
  std::shared_ptr<Interfaces::IStatusLogEntry> StatusRecord(std::int32_t index);
  static DynamicValue StatusValue(const Interfaces::IStatusLogEntry& record, std::int32_t indexOfKey);
  static bool Keep(double value, DataFilter dataMode);
  // (times, values) of the status records from `startRecord`.
  std::pair<std::vector<double>, std::vector<double>> StatusValues(std::int32_t indexOfKey, DataFilter dataMode,
                                                                   std::int32_t& startRecord, bool withTimes);
  SmallTrend MakeSmallTrend(const HeaderItem& item, const std::vector<DynamicValue>& values, DataFilter dataMode) const;

  std::shared_ptr<Interfaces::IRawDataPlus> rawData_;
  std::string filter_;
  std::vector<std::string> compoundNames_;
  std::int32_t maxTextCategories_ = 10;
  SuppliedInterface mode_ = SuppliedInterface::DetectorPlusMode;
  std::shared_ptr<Interfaces::IDetectorReaderPlus> reader_;
  std::shared_ptr<Interfaces::IRawDataExtensions> rawDataExtensions_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
