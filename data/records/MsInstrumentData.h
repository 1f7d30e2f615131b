/*
 * Groups the parts of one scan so that a writer can fetch them through a single interface. A
 * bundle is filled either by setters or in one step from a scan and its event. The parts are
 * stored independently: nothing checks that statistics, spectrum and centroids describe the same
 * scan, so whoever sets them must keep them matched.
 */
#pragma once
#include <memory>
#include <utility>

#include "data/records/IMsInstrumentData.h"

namespace VelmorPexton::Corvane::Data::Business {

// A declaration is enough because Scan appears here only as a reference parameter.
class Scan;

// The writer-side bundle of one mass-spectrometer scan.
class MsInstrumentData : public Interfaces::IMsInstrumentData {
 public:
  MsInstrumentData() = default;

  // The bundle of a scan: its statistics, segmented scan, centroids, noise table and
  // frequency table, with scanEvent as its event; the extended data stay missing.
  static std::shared_ptr<MsInstrumentData> FromScanAndEvent(const Scan& scan,
                                                            std::shared_ptr<Interfaces::IScanEvent> scanEvent);

  // Null until set, like the other shared-pointer getters, so callers must test before use. The
  // returned pointer shares ownership, which keeps the object alive after the bundle is gone.
  std::shared_ptr<Interfaces::IScanEvent> EventData() const override { return eventData_; }
  void SetEventData(std::shared_ptr<Interfaces::IScanEvent> value) { eventData_ = std::move(value); }
  std::shared_ptr<ScanStatistics> StatisticsData() const override { return statisticsData_; }
  void SetStatisticsData(std::shared_ptr<ScanStatistics> value) { statisticsData_ = std::move(value); }
  std::shared_ptr<SegmentedScan> ScanData() const override { return scanData_; }
  void SetScanData(std::shared_ptr<SegmentedScan> value) { scanData_ = std::move(value); }
  SharedArray<NoiseAndBaseline> NoiseData() const override { return noiseData_; }
  void SetNoiseData(SharedArray<NoiseAndBaseline> value) { noiseData_ = std::move(value); }
  std::shared_ptr<CentroidStream> CentroidData() const override { return centroidData_; }
  void SetCentroidData(std::shared_ptr<CentroidStream> value) { centroidData_ = std::move(value); }
  SharedArray<double> Frequencies() const override { return frequencies_; }
  void SetFrequencies(SharedArray<double> value) { frequencies_ = std::move(value); }
  // Missing unless set.
  std::shared_ptr<Interfaces::IExtendedScanData> ExtendedData() const override { return extendedData_; }
  // Because the getter is overridden, the interface's empty fallback is not used for this class.
  // Pass an object here when the receiver expects one, or null to mark the data as missing again.
  void SetExtendedData(std::shared_ptr<Interfaces::IExtendedScanData> value) { extendedData_ = std::move(value); }

 private:
  std::shared_ptr<Interfaces::IScanEvent> eventData_;
  std::shared_ptr<ScanStatistics> statisticsData_;
  std::shared_ptr<SegmentedScan> scanData_;
  SharedArray<NoiseAndBaseline> noiseData_;
  std::shared_ptr<CentroidStream> centroidData_;
  SharedArray<double> frequencies_;
  // Left null by both the default constructor and FromScanAndEvent.
  std::shared_ptr<Interfaces::IExtendedScanData> extendedData_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
