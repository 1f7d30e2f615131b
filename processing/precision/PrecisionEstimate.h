#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "processing/precision/IPrecisionEstimate.h"

namespace VelmorPexton::Corvane::MassPrecisionEstimator {

// The mass precision of each peak of a scan from its resolution and the number of ions behind
// it (intensity times ion time): mass / (resolution * 2 * sqrt(ions)), never better than a
// floor that depends on the mass analyzer and the ion count. The ion time comes from the
// scan's trailer-extra values: the injection time of trap and FT analyzers, else the elapsed
// scan time spread over the scan's mass range.
//
// The results stay owned by the estimator: the next estimate or disposal empties them. One
// thread at a time.
class PrecisionEstimate : public IPrecisionEstimate {
 public:
  enum class TrapScanType : std::int32_t { Normal = 0, Enhanced = 1, Zoom = 2, UltraZoom = 3 };

  PrecisionEstimate() = default;
  ~PrecisionEstimate() override = default;

  void SetRawfile(std::shared_ptr<Data::Interfaces::IRawDataPlus> value) override { rawFile_ = std::move(value); }
  void SetScanNumber(std::int32_t value) override { scanNumber_ = value; }
  // Fails with "No trailer data to process!" for an empty value list, and with a format error
  // for a time that is not a number of the current culture.
  double GetIonTime(Data::FilterEnums::MassAnalyzerType analyzer, const Data::Business::Scan* scan,
                    const std::vector<std::string>& trailerLabels,
                    const std::vector<std::string>& trailerValues) override;
  // Selects the first mass spectrometer of the file. Fails with "No open RAW file to process"
  // and for a scan outside the run header's range.
  const std::vector<EstimatorResults>& GetMassPrecisionEstimate() override;
  // Fails with "Unable to populate the scan data!" for a scan without the peaks the analyzer
  // needs (FT: a centroid stream with masses, intensities and resolutions of 0.01 or more).
  const std::vector<EstimatorResults>& GetMassPrecisionEstimate(const Data::Business::Scan* scan,
                                                                Data::FilterEnums::MassAnalyzerType analyzer,
                                                                double ionTime, double resolution) override;
  void Dispose() override { estimatorResults_.clear(); }

  // The ion-trap scan type named by blank-delimited letters of a scan-type text.
  static TrapScanType GetIonTrapScanType(std::string_view scanType);

 private:
  void FillFromCentroids(const Data::Business::Scan& scan);
  void FillFromPreferredPeaks(const Data::Business::Scan& scan);
  void ApplyFormula(Data::FilterEnums::MassAnalyzerType analyzer, TrapScanType trapType);

  std::vector<EstimatorResults> estimatorResults_;
  std::shared_ptr<Data::Interfaces::IRawDataPlus> rawFile_;
  double scanResolution_ = 0.0;
  double ionTime_ = 0.0;
  std::int32_t scanNumber_ = 0;
};

}  // namespace VelmorPexton::Corvane::MassPrecisionEstimator
