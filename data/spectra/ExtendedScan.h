#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/spectra/IExtendedCentroids.h"
#include "data/spectra/IExtendedScanAccess.h"
#include "data/spectra/Scan.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IRawDataExtended;
}

namespace VelmorPexton::Corvane::Data::Business {

// A scan read together with its centroid annotations and charge envelopes. Its centroid-stream
// members answer with those of its centroid stream.
class ExtendedScan : public Scan,
                     public virtual Interfaces::IExtendedScanAccess,
                     public virtual Interfaces::IExtendedCentroids {
 public:
  ExtendedScan() = default;
  // Shallow, as Scan(scan).
  explicit ExtendedScan(const Scan& scan) : Scan(scan) {}
  ExtendedScan(const ExtendedScan& scan) = delete;
  ~ExtendedScan() override = default;

  // A missing reader is an argument-null error ("rawFile"); scan numbers below 1 and missing
  // statistics give no scan.
  static std::shared_ptr<ExtendedScan> FromFile(const std::shared_ptr<Interfaces::IRawDataExtended>& rawFile,
                                                std::int32_t scanNumber);
  void ReadFromFileExtended(Interfaces::IRawDataExtended& rawFile, std::int32_t scanNumber,
                            const Business::ScanStatistics& stats);

  // A deep copy that keeps the annotations and (copied) envelopes.
  std::shared_ptr<Scan> DeepClone() const override;
  // Annotations and envelopes are not carried over into a slice.
  std::shared_ptr<Scan> Slice(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& massRanges,
                              bool trimMassRange = false, bool expandProfiles = true) const override;

  bool HasChargeEnvelopes() const override { return hasChargeEnvelopes_; }
  void SetHasChargeEnvelopes(bool value) { hasChargeEnvelopes_ = value; }
  std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> Annotations() const override { return annotations_; }
  void SetAnnotations(std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> value) {
    annotations_ = std::move(value);
  }
  std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>> ChargeEnvelopes() const override {
    return chargeEnvelopes_;
  }
  void SetChargeEnvelopes(std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>> value) {
    chargeEnvelopes_ = std::move(value);
  }
  const Interfaces::IExtendedCentroids& ExtendedCentroidsAccess() const override { return *this; }

  // The centroid stream's values (empty without a stream).
  std::int32_t ScanNumber() const override;
  std::int32_t Length() const override;
  std::int32_t CoefficientsCount() const override;
  SharedArray<double> Coefficients() const override;
  SharedArray<double> Resolutions() const override;
  SharedArray<double> Baselines() const override;
  SharedArray<double> Noises() const override;
  SharedArray<double> Charges() const override;
  SharedArray<PeakOptions> Flags() const override;
  std::vector<std::shared_ptr<Interfaces::ICentroidPeak>> GetCentroids() const override;
  SharedArray<double> Masses() const override;
  SharedArray<double> Intensities() const override;

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  bool hasChargeEnvelopes_ = false;
  std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> annotations_;
  std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>> chargeEnvelopes_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
