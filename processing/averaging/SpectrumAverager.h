#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/reader/FtAverageOptions.h"
#include "data/spectra/IScanAdd.h"
#include "data/spectra/IScanCreator.h"
#include "data/spectra/IScanSubtract.h"

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
class ScanStatistics;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReaderBase;
}

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Averages, adds and subtracts Fourier-transform profile scans on one common mass axis built
// from an equally spaced frequency grid that covers every scan.
class SpectrumAverager : public Data::Interfaces::IScanAdd, public Data::Interfaces::IScanSubtract {
 public:
  static constexpr std::int32_t MaxPeakSamplesForDetection = 10;
  static constexpr std::int32_t ZeroPointCompressionLimit = 8;

  SpectrumAverager() = default;
  explicit SpectrumAverager(const Data::Interfaces::FtAverageOptions& options) : ftOptions_(options) {}

  const Data::Interfaces::FtAverageOptions& FtOptions() const { return ftOptions_; }
  void SetFtOptions(const Data::Interfaces::FtAverageOptions& value) { ftOptions_ = value; }

  // The average of the scans the statistics name, read through the creator (null: one reading
  // the reader itself) initialised with their scan numbers and the cache limit.
  std::shared_ptr<Data::Business::Scan> GetAverage(
      const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>& rawFile,
      const std::vector<std::shared_ptr<Data::Business::ScanStatistics>>* scanStatistics,
      const std::shared_ptr<Data::Business::Scan>& firstScan, std::int32_t cacheLimit,
      std::shared_ptr<Data::Interfaces::IScanCreator> scanCreator) const;
  // The average of the listed scans, read from the reader.
  std::shared_ptr<Data::Business::Scan> GetAverage(
      const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>& rawFile,
      const std::vector<std::int32_t>* scanNumbers, const std::shared_ptr<Data::Business::Scan>& firstScan,
      std::int32_t cacheLimit) const;

  // The preferred masses and intensities of what GetAverage gives for the same arguments (the
  // averaged centroids) into `masses` and `intensities`, without the rest of that scan: no
  // charges, no compressed profile, and the common axis in room this thread reuses. The noise
  // is still read, so that a scan whose noise cannot be read fails here as it does there.
  // False, with nothing read, where GetAverage must build the scan whole: one scan, or options
  // that determine no charges (the centroids then come from the compressed profile).
  bool GetAverageCentroids(const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>& rawFile,
                           const std::vector<std::shared_ptr<Data::Business::ScanStatistics>>* scanStatistics,
                           const std::shared_ptr<Data::Business::Scan>& firstScan, std::int32_t cacheLimit,
                           std::shared_ptr<Data::Interfaces::IScanCreator> scanCreator, std::vector<double>& masses,
                           std::vector<double>& intensities) const;

  std::shared_ptr<Data::Business::Scan> Add(const Data::Business::Scan& firstScan,
                                            const Data::Business::Scan& secondScan) override;
  std::shared_ptr<Data::Business::Scan> Subtract(const Data::Business::Scan& foregroundScan,
                                                 const Data::Business::Scan& backgroundScan) override;

 private:
  // The pipeline over the scans the creator serves, the first scan giving the calibration.
  std::shared_ptr<Data::Business::Scan> Average(const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>& rawFile,
                                                Data::Interfaces::IScanCreator& creator,
                                                const std::vector<std::int32_t>& scanNumbers,
                                                const std::shared_ptr<Data::Business::Scan>& firstScan) const;
  // The two-scan sum (or difference) of Add and Subtract.
  std::shared_ptr<Data::Business::Scan> Combine(const Data::Business::Scan& firstScan,
                                                const Data::Business::Scan& secondScan, bool subtract) const;

  Data::Interfaces::FtAverageOptions ftOptions_;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
