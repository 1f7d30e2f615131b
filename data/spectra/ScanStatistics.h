#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "data/core/CorvaneDataObject.h"
#include "data/core/IDeepCloneable.h"
#include "data/spectra/IScanStatisticsAccess.h"
#include "data/core/LazyValue.h"
#include "data/spectra/SpectrumPacketType.h"

namespace VelmorPexton::Corvane::Data::Business {

// Per-scan summary as the scan index records it, plus the fields of ultraviolet and analog
// scans. The scan-type (filter) text may be deferred: a producer installed by the device layer
// runs on the first read, once, and copies made without `deep` share that producer.
class ScanStatistics : public CorvaneDataObject,
                       public Interfaces::IScanStatisticsAccess,
                       public Interfaces::IDeepCloneable<ScanStatistics> {
 public:
  using LazyText = LazyValue<std::string>;

  ScanStatistics() = default;
  // Field-by-field copy sharing the deferred producer.
  ScanStatistics(const ScanStatistics& source);
  // A missing source is an argument-null error ("source"); otherwise source->CopyTo(this, deep).
  explicit ScanStatistics(const ScanStatistics* source, bool deep = false);
  ScanStatistics& operator=(const ScanStatistics& source);
  ~ScanStatistics() override = default;

  // Copies every field into `stats` (nothing when it is missing). With `deep` the scan-type
  // text is evaluated here and set on the target, which then defers nothing.
  void CopyTo(ScanStatistics* stats, bool deep = false) const;

  std::int32_t PacketType() const override { return packetType_; }
  void SetPacketType(std::int32_t value) { packetType_ = value; }
  double HighMass() const override { return highMass_; }
  void SetHighMass(double value) { highMass_ = value; }
  double LowMass() const override { return lowMass_; }
  void SetLowMass(double value) { lowMass_ = value; }
  double LongWavelength() const override { return longWavelength_; }
  void SetLongWavelength(double value) { longWavelength_ = value; }
  double ShortWavelength() const override { return shortWavelength_; }
  void SetShortWavelength(double value) { shortWavelength_ = value; }
  double BasePeakIntensity() const override { return basePeakIntensity_; }
  void SetBasePeakIntensity(double value) { basePeakIntensity_ = value; }
  double BasePeakMass() const override { return basePeakMass_; }
  void SetBasePeakMass(double value) { basePeakMass_ = value; }
  double TIC() const override { return tic_; }
  void SetTIC(double value) { tic_ = value; }
  double StartTime() const override { return startTime_; }
  void SetStartTime(double value) { startTime_ = value; }
  std::int32_t PacketCount() const override { return packetCount_; }
  void SetPacketCount(std::int32_t value) { packetCount_ = value; }
  std::int32_t NumberOfChannels() const override { return numberOfChannels_; }
  void SetNumberOfChannels(std::int32_t value) { numberOfChannels_ = value; }
  std::int32_t ScanNumber() const override { return scanNumber_; }
  void SetScanNumber(std::int32_t value) { scanNumber_ = value; }
  std::int32_t ScanEventNumber() const override { return scanEventNumber_; }
  void SetScanEventNumber(std::int32_t value) { scanEventNumber_ = value; }
  std::int32_t SegmentNumber() const override { return segmentNumber_; }
  void SetSegmentNumber(std::int32_t value) { segmentNumber_ = value; }
  bool IsCentroidScan() const override { return isCentroidScan_; }
  void SetIsCentroidScan(bool value) { isCentroidScan_ = value; }
  double Frequency() const override { return frequency_; }
  void SetFrequency(double value) { frequency_ = value; }
  bool IsUniformTime() const override { return isUniformTime_; }
  void SetIsUniformTime(bool value) { isUniformTime_ = value; }
  double AbsorbanceUnitScale() const override { return absorbanceUnitScale_; }
  void SetAbsorbanceUnitScale(double value) { absorbanceUnitScale_ = value; }
  double WavelengthStep() const override { return wavelengthStep_; }
  void SetWavelengthStep(double value) { wavelengthStep_ = value; }
  std::int32_t CycleNumber() const override { return cycleNumber_; }
  void SetCycleNumber(std::int32_t value) { cycleNumber_ = value; }

  // The low 16 bits of PacketType; codes of 25 and above read as ProfileSpectrum.
  Data::SpectrumPacketType SpectrumPacketType() const;

  // The stored text, or the deferred producer's value (computed once), which is then stored.
  std::string ScanType() const override;
  // Stores the text and drops the deferred producer.
  void SetScanType(std::string value);

  // The deferred producer of the scan-type text (the device layer installs it).
  std::shared_ptr<LazyText> LazyScanType() const;
  void SetLazyScanType(std::shared_ptr<LazyText> value);
  void SetLazyScanType(std::function<std::string()> producer) {
    SetLazyScanType(std::make_shared<LazyText>(std::move(producer)));
  }

  // Both are field-by-field copies sharing the deferred producer.
  std::shared_ptr<ScanStatistics> Clone() const { return std::make_shared<ScanStatistics>(*this); }
  std::shared_ptr<ScanStatistics> DeepClone() const override { return Clone(); }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  void CopyValuesTo(ScanStatistics& target) const;

  std::int32_t packetType_ = 0;
  double highMass_ = 0.0;
  double lowMass_ = 0.0;
  double longWavelength_ = 0.0;
  double shortWavelength_ = 0.0;
  double basePeakIntensity_ = 0.0;
  double basePeakMass_ = 0.0;
  double tic_ = 0.0;
  double startTime_ = 0.0;
  std::int32_t packetCount_ = 0;
  std::int32_t numberOfChannels_ = 0;
  std::int32_t scanNumber_ = 0;
  std::int32_t scanEventNumber_ = 0;
  std::int32_t segmentNumber_ = 0;
  bool isCentroidScan_ = false;
  double frequency_ = 0.0;
  bool isUniformTime_ = false;
  double absorbanceUnitScale_ = 0.0;
  double wavelengthStep_ = 0.0;
  // Guards the deferred producer and the text, which a read may fill in.
  mutable std::mutex scanTypeMutex_;
  std::shared_ptr<LazyText> lazyScanType_;
  mutable std::string scanType_;
  std::int32_t cycleNumber_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
