/*
 * Presents an in-memory reader to tests as an IDetectorReaderPlus, so that code which looks for a
 * wider interface at run time does not find one. A read passes its arguments unchanged to the
 * method of the same name on the shared inner reader and returns that result as it came, errors
 * included. Only the configured detector is answered here, from the device type given at
 * construction. That answer and the device selected on the inner reader are independent: nothing
 * here selects a device, so a test has to set up the inner reader itself and keep the two in step.
 */
#pragma once
// A device reader that offers the device interfaces alone: not the whole-file interface nor
// the sorted status log. It forwards every read to an in-memory reader and answers its device
// selection itself.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/reader/Device.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/records/IConfiguredDetector.h"
#include "tests/support/InMemoryRawData.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Holds no scan data and caches no result, so a change made to the inner reader through another
// owner shows up in the next read. The class can be created only while it overrides each pure
// virtual method of its interface; a method added there needs a forwarder here too.
class DetectorOnlyReader : public virtual IDetectorReaderPlus {
 public:
  // The inner reader must not be null: it is not checked here, and the forwarding methods
  // dereference it directly. The pointer is taken by value and moved, which saves one change of
  // the reference count. The device type is wrapped once, so it stays fixed for the life of the
  // reader.
  DetectorOnlyReader(std::shared_ptr<Testing::InMemoryRawData> inner, Business::Device configured)
      : inner_(std::move(inner)), configured_(std::make_shared<Configured>(configured)) {}

  using IDetectorReaderPlus::GetChromatogramDataEx;
  using IDetectorReaderPlus::GetTrailerExtraValues;
  using IDetectorReaderPlus::GetTuneDataValues;

  // Hands out the same object on each call, so two results compare equal as pointers. The inner
  // reader is not asked, and a later device selection on it leaves this answer as it was.
  std::shared_ptr<IConfiguredDetector> ConfiguredDetector() override { return configured_; }

  std::shared_ptr<Business::InstrumentData> GetInstrumentData() override { return inner_->GetInstrumentData(); }
  std::int32_t ScanNumberFromRetentionTime(double time) override { return inner_->ScanNumberFromRetentionTime(time); }
  // The scan number is not checked against the run here; what happens to a number outside it is
  // decided by the inner reader.
  std::shared_ptr<Business::ScanStatistics> GetScanStatsForScanNumber(std::int32_t scanNumber) override {
    return inner_->GetScanStatsForScanNumber(scanNumber);
  }
  // The statistics pointer is passed by reference to the inner reader, not rebuilt, so both sides
  // work with the caller's own object and a null arrives there as null.
  std::shared_ptr<Business::SegmentedScan> GetSegmentedScanFromScanNumber(
      std::int32_t scanNumber, const std::shared_ptr<Business::ScanStatistics>& stats) override {
    return inner_->GetSegmentedScanFromScanNumber(scanNumber, stats);
  }
  bool IsCentroidScanFromScanNumber(std::int32_t scanNumber) override {
    return inner_->IsCentroidScanFromScanNumber(scanNumber);
  }
  std::vector<std::string> GetAutoFilters() override { return inner_->GetAutoFilters(); }
  std::string GetScanType(std::int32_t scanNumber) override { return inner_->GetScanType(scanNumber); }
  double RetentionTimeFromScanNumber(std::int32_t scanNumber) override {
    return inner_->RetentionTimeFromScanNumber(scanNumber);
  }
  // The flag goes through as the caller gave it. It is not combined with
  // UseReferenceAndExceptionData of the configured detector, which is fixed at false, so a caller
  // passing true still asks the inner reader for those peaks.
  std::shared_ptr<Business::CentroidStream> GetCentroidStream(std::int32_t scanNumber,
                                                              bool includeReferenceAndExceptionPeaks) override {
    return inner_->GetCentroidStream(scanNumber, includeReferenceAndExceptionPeaks);
  }
  // Looks up by time, while GetStatusLogValues below looks up by position in the log. The two keys
  // are not interchangeable, and no conversion between them happens here.
  std::shared_ptr<ILogEntryAccess> GetStatusLogForRetentionTime(double retentionTime) override {
    return inner_->GetStatusLogForRetentionTime(retentionTime);
  }
  std::int32_t GetStatusLogEntriesCount() override { return inner_->GetStatusLogEntriesCount(); }
  std::vector<std::shared_ptr<Business::HeaderItem>> GetStatusLogHeaderInformation() override {
    return inner_->GetStatusLogHeaderInformation();
  }
  std::shared_ptr<Business::StatusLogValues> GetStatusLogValues(std::int32_t statusLogIndex,
                                                                bool ifFormatted) override {
    return inner_->GetStatusLogValues(statusLogIndex, ifFormatted);
  }
  std::shared_ptr<ILogEntryAccess> GetTuneData(std::int32_t tuneDataIndex) override {
    return inner_->GetTuneData(tuneDataIndex);
  }
  std::int32_t GetTuneDataCount() override { return inner_->GetTuneDataCount(); }
  std::vector<std::shared_ptr<Business::HeaderItem>> GetTuneDataHeaderInformation() override {
    return inner_->GetTuneDataHeaderInformation();
  }
  std::shared_ptr<Business::TuneDataValues> GetTuneDataValues(std::int32_t tuneDataIndex, bool ifFormatted) override {
    return inner_->GetTuneDataValues(tuneDataIndex, ifFormatted);
  }
  // Calls the three-argument form of the inner reader instead of passing a null tolerance to the
  // longer one. The inner reader thus applies its own rule for missing tolerance options.
  std::shared_ptr<IChromatogramData> GetChromatogramData(
      const std::vector<std::shared_ptr<IChromatogramSettings>>& settings, std::int32_t startScan,
      std::int32_t endScan) override {
    return inner_->GetChromatogramData(settings, startScan, endScan);
  }
  std::shared_ptr<IChromatogramData> GetChromatogramData(
      const std::vector<std::shared_ptr<IChromatogramSettings>>& settings, std::int32_t startScan, std::int32_t endScan,
      const std::shared_ptr<Business::MassOptions>& toleranceOptions) override {
    return inner_->GetChromatogramData(settings, startScan, endScan, toleranceOptions);
  }
  std::vector<std::shared_ptr<Business::HeaderItem>> GetTrailerExtraHeaderInformation() override {
    return inner_->GetTrailerExtraHeaderInformation();
  }
  std::vector<std::string> GetTrailerExtraValues(std::int32_t scanNumber, bool ifFormatted) override {
    return inner_->GetTrailerExtraValues(scanNumber, ifFormatted);
  }
  std::shared_ptr<ILogEntryAccess> GetTrailerExtraInformation(std::int32_t scanNumber) override {
    return inner_->GetTrailerExtraInformation(scanNumber);
  }
  std::vector<std::vector<std::string>> GetSegmentEventTable() override { return inner_->GetSegmentEventTable(); }
  std::shared_ptr<IRunHeader> RunHeaderEx() override { return inner_->RunHeaderEx(); }
  std::vector<std::shared_ptr<IScanFilter>> GetFilters() override { return inner_->GetFilters(); }
  // Both bounds are plain integers, so swapping them would still compile. Their order has to match
  // the inner call, as in the other methods that take a scan range.
  std::vector<std::shared_ptr<IScanFilter>> GetFiltersForScanRange(std::int32_t startScan,
                                                                   std::int32_t endScan) override {
    return inner_->GetFiltersForScanRange(startScan, endScan);
  }
  std::shared_ptr<IScanFilter> GetFilterForScanNumber(std::int32_t scan) override {
    return inner_->GetFilterForScanNumber(scan);
  }
  std::shared_ptr<IScanFilter> GetFilterFromString(const std::string& filter) override {
    return inner_->GetFilterFromString(filter);
  }
  std::shared_ptr<IScanFilter> CreateFilterFromScanEvent(const std::shared_ptr<IScanEvent>& scanEvent) override {
    return inner_->CreateFilterFromScanEvent(scanEvent);
  }
  // Overload with an explicit precision. It must forward both arguments, since dropping the second
  // would still compile and quietly use the shorter form above.
  std::shared_ptr<IScanFilter> GetFilterFromString(const std::string& filter, std::int32_t precision) override {
    return inner_->GetFilterFromString(filter, precision);
  }
  std::shared_ptr<IFilteredScanIterator> GetFilteredScanIterator(const std::shared_ptr<IScanFilter>& filter) override {
    return inner_->GetFilteredScanIterator(filter);
  }
  // The sequence is returned without being walked, so wrapping the reader does not force any
  // values to be read early.
  LazySequence<std::int32_t> GetFilteredScanEnumerator(const std::shared_ptr<IScanFilter>& filter) override {
    return inner_->GetFilteredScanEnumerator(filter);
  }
  // The two times are both doubles and follow the filter; as with scan ranges, the compiler would
  // not notice if they were exchanged.
  LazySequence<std::int32_t> GetFilteredScanEnumeratorOverTime(const std::shared_ptr<IScanFilter>& filter,
                                                               double startTime, double endTime) override {
    return inner_->GetFilteredScanEnumeratorOverTime(filter, startTime, endTime);
  }
  std::shared_ptr<IScanEvents> ScanEvents() override { return inner_->ScanEvents(); }
  std::vector<std::string> UserLabel() override { return inner_->UserLabel(); }
  std::shared_ptr<IScanEvent> GetScanEventForScanNumber(std::int32_t scan) override {
    return inner_->GetScanEventForScanNumber(scan);
  }
  std::string GetScanEventStringForScanNumber(std::int32_t scan) override {
    return inner_->GetScanEventStringForScanNumber(scan);
  }
  std::shared_ptr<IErrorLogEntry> GetErrorLogItem(std::int32_t index) override {
    return inner_->GetErrorLogItem(index);
  }
  std::vector<std::pair<std::string, std::int32_t>> StatusLogPlottableData() override {
    return inner_->StatusLogPlottableData();
  }
  std::shared_ptr<ISingleValueStatusLog> GetStatusLogAtPosition(std::int32_t position) override {
    return inner_->GetStatusLogAtPosition(position);
  }
  std::shared_ptr<IScanDependents> GetScanDependents(std::int32_t scanNumber,
                                                     std::int32_t filterPrecisionDecimals) override {
    return inner_->GetScanDependents(scanNumber, filterPrecisionDecimals);
  }
  std::vector<std::string> GetCompoundNames() override { return inner_->GetCompoundNames(); }
  std::vector<std::string> GetCompoundNamesForScanRange(std::int32_t startScan, std::int32_t endScan) override {
    return inner_->GetCompoundNamesForScanRange(startScan, endScan);
  }
  std::vector<std::string> GetCompoundNames(const std::string& scanFilter) override {
    return inner_->GetCompoundNames(scanFilter);
  }
  std::vector<std::string> GetScanFiltersFromCompoundName(const std::string& compoundName) override {
    return inner_->GetScanFiltersFromCompoundName(compoundName);
  }
  std::vector<std::vector<std::string>> GetScanFiltersFromCompoundNames(
      const std::vector<std::string>& compoundNames) override {
    return inner_->GetScanFiltersFromCompoundNames(compoundNames);
  }
  // Declaring a name in this class hides the base overloads of that name. The using declarations
  // at the top bring them back, so calls through this type and calls through the interface see the
  // same set.
  std::shared_ptr<IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan, const std::shared_ptr<Business::MassOptions>& toleranceOptions) override {
    return inner_->GetChromatogramDataEx(settings, startScan, endScan, toleranceOptions);
  }
  std::shared_ptr<IChromatogramDataPlus> GetChromatogramDataEx(
      const std::vector<std::shared_ptr<IChromatogramSettingsEx>>& settings, std::int32_t startScan,
      std::int32_t endScan) override {
    return inner_->GetChromatogramDataEx(settings, startScan, endScan);
  }
  bool TestScan(std::int32_t scan, const std::string& filter) override { return inner_->TestScan(scan, filter); }
  DynamicValue GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t field) override {
    return inner_->GetTrailerExtraValue(scanNumber, field);
  }
  // Returns typed values, whereas the overload with the ifFormatted flag returns text. The number
  // of arguments alone selects between them.
  std::vector<DynamicValue> GetTrailerExtraValues(std::int32_t scanNumber) override {
    return inner_->GetTrailerExtraValues(scanNumber);
  }
  std::vector<DynamicValue> GetTuneDataValues(std::int32_t index) override { return inner_->GetTuneDataValues(index); }
  // The argument type selects the overload: a call with 2 asks for the entry at index 2, a call
  // with 2.0 for the entry at time 2.0. The parameter types must therefore stay exact in both
  // forwarders.
  std::shared_ptr<IStatusLogEntry> GetStatusLogEntry(std::int32_t index) override {
    return inner_->GetStatusLogEntry(index);
  }
  std::shared_ptr<IStatusLogEntry> GetStatusLogEntry(double retentionTime) override {
    return inner_->GetStatusLogEntry(retentionTime);
  }
  std::shared_ptr<IAdvancedPacketData> GetAdvancedPacketData(std::int32_t scanNumber) override {
    return inner_->GetAdvancedPacketData(scanNumber);
  }
  // Mode and decimal places are forwarded as a pair; no precision is worked out in this class.
  std::vector<std::shared_ptr<IScanFilter>> GetAccurateFiltersForScanRange(std::int32_t startScan, std::int32_t endScan,
                                                                           FilterPrecisionMode mode,
                                                                           std::int32_t decimalPlaces) override {
    return inner_->GetAccurateFiltersForScanRange(startScan, endScan, mode, decimalPlaces);
  }

 private:
  // Fixed description of one device. The class is private, but its constructor is public because
  // make_shared creates the object from outside the class.
  class Configured : public IConfiguredDetector {
   public:
    explicit Configured(Business::Device device) : device_(device) {}
    // The index does not depend on the device type, so this class cannot present a second device
    // of the same type.
    std::int32_t InstrumentIndex() const override { return 1; }
    Business::Device DeviceType() const override { return device_; }
    bool UseReferenceAndExceptionData() const override { return false; }

   private:
    // Set once by the constructor and without a setter, so callers sharing the object see one
    // unchanging type.
    Business::Device device_;
  };

  // Shared ownership keeps the inner reader alive as long as this one, while a test can hold its
  // own pointer to change or inspect it.
  std::shared_ptr<Testing::InMemoryRawData> inner_;
  // Kept as the concrete type and converted to the interface when it is returned.
  std::shared_ptr<Configured> configured_;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
