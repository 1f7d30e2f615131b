#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/core/CorvaneDataObject.h"
#include "data/core/IDeepCloneable.h"
#include "data/reader/IScanAccess.h"
#include "data/spectra/IScanAdd.h"
#include "data/spectra/IScanReader.h"
#include "data/spectra/IScanSubtract.h"
#include "data/spectra/MassToFrequencyConverter.h"
#include "data/spectra/NoiseAndBaseline.h"
#include "data/spectra/Range.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "data/core/SharedArray.h"
#include "data/spectra/ToleranceMode.h"

namespace VelmorPexton::Platform {
class Culture;
}

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReader;
class IDetectorReaderBase;
class IRawData;
class IRunHeader;
class IRunHeaderAccess;
}  // namespace VelmorPexton::Corvane::Data::Interfaces

namespace VelmorPexton::Corvane::Data::Business {

// The complete in-memory spectrum of one scan: segmented data, the optional centroid stream,
// a copy of the scan's statistics, its scan-type text and the tolerance used to combine scans.
class Scan : public CorvaneDataObject,
             public virtual Interfaces::IScanAccess,
             public Interfaces::IDeepCloneable<Scan> {
 public:
  // An empty scan: MassResolution 0.5, PreferCentroids set, no data.
  Scan() = default;
  explicit Scan(std::shared_ptr<Business::MassToFrequencyConverter> converter,
                SharedArray<NoiseAndBaseline> rawFileNoise = nullptr);
  // Shallow: shares converter, noise table, centroid stream, statistics and segmented data and
  // copies the tolerance settings and scan type; the other fields keep their defaults.
  Scan(const Scan& scan);
  Scan& operator=(const Scan&) = delete;
  ~Scan() override = default;

  // Reading. A missing reader is an argument-null error; a scan number below 1 or missing
  // statistics give no scan (null).
  // `formatProvider` plays no part in reading.
  static std::shared_ptr<Scan> FromFile(const std::shared_ptr<Interfaces::IRawData>& rawFile,
                                        std::int32_t scanNumber, const Platform::Culture* formatProvider = nullptr);
  static std::shared_ptr<Scan> FromDetector(const std::shared_ptr<Interfaces::IDetectorReader>& detectorReader,
                                            std::int32_t scanNumber);
  static std::shared_ptr<Scan> AtTime(const std::shared_ptr<Interfaces::IRawData>& rawFile, double time);
  static std::shared_ptr<Scan> AtTime(const std::shared_ptr<Interfaces::IDetectorReader>& detectorReader,
                                      double time);
  // A plain reader for cacheSize <= 0, else one that keeps the last `cacheSize` scans.
  static std::shared_ptr<Interfaces::IScanReader> CreateScanReader(std::int32_t cacheSize);

  // Fill this scan from the reader's selected device (or the detector reader's configured one).
  void ReadFromFile(Interfaces::IRawData& rawFile, std::int32_t scanNumber, const Business::ScanStatistics& stats);
  void ReadFromDetector(Interfaces::IDetectorReader& detectorReader, std::int32_t scanNumber,
                        const Business::ScanStatistics& stats);

  // Takes the run header's tolerance unit and mass resolution.
  void ConvertTolerance(const Interfaces::IRunHeaderAccess& header);
  void ConvertTolerance(const Interfaces::IRunHeader& header);
  // The tolerance in mass units at positions[prof] (the position is read only for ppm).
  double ConvertTolerance(std::int32_t prof, const std::vector<double>& positions) const;

  // IScanAccess.
  bool PreferCentroids() const override { return preferCentroids_; }
  void SetPreferCentroids(bool value) override { preferCentroids_ = value; }
  SharedArray<double> PreferredMasses() const override;
  SharedArray<double> PreferredResolutions() const override;
  SharedArray<double> PreferredNoises() const override;
  SharedArray<double> PreferredIntensities() const override;
  SharedArray<PeakOptions> PreferredFlags() const override;
  SharedArray<double> PreferredBaselines() const;
  double PreferredBasePeakMass() const override;
  double PreferredBasePeakResolution() const override;
  double PreferredBasePeakNoise() const override;
  double PreferredBasePeakIntensity() const override;
  std::shared_ptr<Interfaces::ISegmentedScanAccess> SegmentedScanAccess() const override { return segmentedScan_; }
  std::shared_ptr<Interfaces::ICentroidStreamAccess> CentroidStreamAccess() const override { return centroidScan_; }
  std::shared_ptr<Interfaces::IScanStatisticsAccess> ScanStatisticsAccess() const override { return scanStatistics_; }
  // A centroid stream with a mass array (even an empty one) is present.
  bool HasCentroidStream() const override;
  bool HasNoiseTable() const { return rawFileNoise_ != nullptr; }
  std::string ScanType() const override { return scanType_; }
  void SetScanType(std::string value) { scanType_ = std::move(value); }
  Data::ToleranceMode ToleranceUnit() const override { return toleranceUnit_; }
  void SetToleranceUnit(Data::ToleranceMode value) { toleranceUnit_ = value; }
  double MassResolution() const override { return massFuzz_; }
  void SetMassResolution(double value) { massFuzz_ = value; }
  bool IsUserTolerance() const override { return userTolerance_; }
  void SetIsUserTolerance(bool value) { userTolerance_ = value; }

  const std::shared_ptr<Business::CentroidStream>& CentroidScan() const { return centroidScan_; }
  void SetCentroidScan(std::shared_ptr<Business::CentroidStream> value) { centroidScan_ = std::move(value); }
  std::int32_t ScansCombined() const { return scansCombined_; }
  void SetScansCombined(std::int32_t value) { scansCombined_ = value; }
  const std::shared_ptr<Business::ScanStatistics>& ScanStatistics() const { return scanStatistics_; }
  void SetScanStatistics(std::shared_ptr<Business::ScanStatistics> value) { scanStatistics_ = std::move(value); }
  const std::shared_ptr<Business::SegmentedScan>& SegmentedScan() const { return segmentedScan_; }
  void SetSegmentedScan(std::shared_ptr<Business::SegmentedScan> value) { segmentedScan_ = std::move(value); }
  const std::shared_ptr<Interfaces::IScanSubtract>& SubtractionPointer() const { return subtractionPointer_; }
  void SetSubtractionPointer(std::shared_ptr<Interfaces::IScanSubtract> value) {
    subtractionPointer_ = std::move(value);
  }
  const std::shared_ptr<Interfaces::IScanAdd>& ScanAdder() const { return scanAdder_; }
  void SetScanAdder(std::shared_ptr<Interfaces::IScanAdd> value) { scanAdder_ = std::move(value); }
  bool AlwaysMergeSegments() const { return alwaysMergeSegments_; }
  void SetAlwaysMergeSegments(bool value) { alwaysMergeSegments_ = value; }
  const std::shared_ptr<Business::MassToFrequencyConverter>& MassToFrequencyConverter() const { return converter_; }
  const SharedArray<NoiseAndBaseline>& RawFileNoise() const { return rawFileNoise_; }

  // Deep copies of the centroid stream and segmented data, a field-by-field copy of the
  // statistics, the scan type and the tolerance settings; converter, noise table, adder,
  // subtractor, ScansCombined, AlwaysMergeSegments and the arithmetic's working state are not
  // carried over. Missing parts stay missing.
  std::shared_ptr<Scan> DeepClone() const override;
  void DeepCopyFrom(const Scan& other);

  // One frequency per segmented position (empty without a converter).
  SharedArray<double> GenerateFrequencyTable() const;
  // The supplied noise table, else one entry per centroid (empty when the stream's masses,
  // baselines and noises differ in length).
  SharedArray<NoiseAndBaseline> GenerateNoiseTable() const;

  // Keeps only the data inside `massRanges` (sorted by low end and merged first; the caller's
  // list is not reordered). A missing element is an argument-null error and an empty list an
  // argument-out-of-range error, both for "massRanges".
  virtual std::shared_ptr<Scan> Slice(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& massRanges,
                                      bool trimMassRange = false, bool expandProfiles = true) const;
  // One peak found in a profile segment by the centroider.
  class FragmentResult {
   public:
    double Intensity() const { return intensity_; }
    void SetIntensity(double value) { intensity_ = value; }
    double Mass() const { return mass_; }
    void SetMass(double value) { mass_ = value; }
    PeakOptions Options() const { return options_; }
    void SetOptions(PeakOptions value) { options_ = value; }

   private:
    double intensity_ = 0.0;
    double mass_ = 0.0;
    PeakOptions options_ = PeakOptions::None;
  };
  using FragmentList = std::vector<FragmentResult>;

  // Scan arithmetic. The left operand is the result (except where a profile scan is first
  // centroided); it is changed by giving it new arrays, statistics and streams, never by
  // writing into the ones it held, so nothing it shared with other scans changes and a scan
  // combined with itself gives what combining it with a deep copy gives. The right operand is
  // only read. Missing statistics read as packet type 0; missing segmented data as an empty
  // scan.
  static std::shared_ptr<Scan> op_Addition(const std::shared_ptr<Scan>& currentScanObject,
                                           const std::shared_ptr<Scan>& inputScan);
  static std::shared_ptr<Scan> op_Subtraction(const std::shared_ptr<Scan>& currentScanObject,
                                              const std::shared_ptr<Scan>& inputScan);
  // Divides intensities, TIC, base-peak intensity and the stream's intensities, noises and
  // baselines by `size` (IEEE rules: dividing by 0 gives infinities). A missing scan is
  // returned as it is.
  static std::shared_ptr<Scan> op_Division(const std::shared_ptr<Scan>& inputScan, double size);
  static bool CanMergeScan(bool& identicalFlag, Scan* currentScan, const Scan* toMerge);
  static std::int32_t CheckForIdentical(bool& identicalFlag, const Scan& currentScanObject,
                                        const Scan& inputScanObject);
  static bool TryToMergeSimilarScans(Scan& currentScanObject, const Scan& inputScanObject, bool bothCentroids,
                                     std::int32_t counter, bool canMerge);
  static std::shared_ptr<Scan> AddSegments(bool identicalFlag, const std::shared_ptr<Scan>& leftScan,
                                           const Scan& rightScan, bool processSegments = true);
  static std::shared_ptr<Scan> SubtractSegments(bool identicalFlag, const std::shared_ptr<Scan>& leftScan,
                                                const Scan& rightScan);
  static void ValidateSegmentedScan(const Scan& scan);

  // Centroid-stream arithmetic and mass windows.
  static double CalculateDefaultToleranceFactor(bool isVortaneData) { return isVortaneData ? 1e-7 : 2e-6; }
  static double CalculateMassFuzzForCentroidPeak(double mass, double toleranceFactor, double previouMassFuzz,
                                                 bool isVortaneData, Data::ToleranceMode tolUnit);
  static double CalculateMassFuzzForProfilePeak(double mass, double toleranceFactor, double defaultMassFuzz,
                                                bool isVortaneData, Data::ToleranceMode tolUnit);
  static double CalculateMassFuzz(const Scan& currentScan, const Business::CentroidStream& leftCentroid,
                                  const Business::CentroidStream& rightCentroid, double toleranceFactor,
                                  bool isVortaneData, std::int32_t leftIterator, std::int32_t rightIterator,
                                  bool processSegments);
  static double CalculateToleranceFactorForLabels(const Business::CentroidStream& stream, std::int32_t position,
                                                  bool isVortaneData);
  static std::int32_t SearchBasePeakIndex(double baseMass, const Business::CentroidStream& centroidStream,
                                          std::int32_t peaks);
  // True when no factor could be derived (toleranceFactor is then left alone).
  static bool CalculateToleranceFactor(std::int32_t centroidCount, const Business::CentroidStream& centroidStream,
                                       double baseMass, double& toleranceFactor, bool isVortaneData);
  static void GetToleranceFactor(const Scan& currentScan, const Scan& rightScan,
                                 const Business::CentroidStream& leftCentroid,
                                 const Business::CentroidStream& rightCentroid, std::int32_t rightCentroidCount,
                                 double& toleranceFactor, bool isVortaneData, std::int32_t leftCentroidCount);
  static double ConvertCentroidStreamTolerance(const Scan& currentScan, const Business::CentroidStream& centroidStream,
                                               std::int32_t counter, bool usePeakWidthAsMassFuzz,
                                               double resolutionFactor);
  static void PutLabel(std::int32_t& outputIndex, Business::CentroidStream& outPut,
                       const Business::CentroidStream& input, std::int32_t position, double massFuzz);
  static void SubLabel(std::int32_t& outputIndex, Business::CentroidStream& outPut,
                       const Business::CentroidStream& input, std::int32_t position, double massFuzz);
  static void AddCentroids(Scan& currentScan, const Scan& inputScan);
  static void SubCentroids(Scan& currentScan, const Scan& inputScan);
  static std::shared_ptr<Scan> AddFtCentroidData(const std::shared_ptr<Scan>& currentScan, const Scan& rightScan);
  static std::shared_ptr<Scan> SubFTCentroidData(const std::shared_ptr<Scan>& currentScan, const Scan& rightScan);
  static std::shared_ptr<Business::ScanStatistics> GetSumIndex(const Scan& currentScan, const Scan& rightScan,
                                                               std::int32_t outputPeakCount, double baseHeight,
                                                               double baseMass);
  static std::shared_ptr<Business::ScanStatistics> GetSubtractedIndex(const Scan& currentScan, const Scan& rightScan,
                                                                      std::int32_t outputPeakCount,
                                                                      double baseHeight, double baseMass);
  static std::shared_ptr<Business::CentroidStream> CreateCentroidStream(std::int32_t size, std::int32_t scanNumber);
  static std::shared_ptr<Business::SegmentedScan> CreateSegmentedScan(std::int32_t size);
  static void RemoveZeros(Business::CentroidStream& stream, std::int32_t newSize);
  static void RemoveZeros(Business::SegmentedScan& scan, std::int32_t newSize);
  static void ValidateCentroidScan(const Business::CentroidStream* stream);

  // Centroiding of profile scans without calibration.
  static std::shared_ptr<Scan> ToCentroid(const std::shared_ptr<Scan>& currentScan);
  // The peaks of one segment of this scan's segmented data (empty when there are none).
  FragmentList Fragment(std::int32_t segment) const;
  static std::vector<Range> OrderSegments(const std::vector<Range>& scanRanges, std::vector<FragmentList>& allResults);
  static void MergeSegments(Scan& scan, const std::vector<FragmentList>& allResults);
  static void AppendPeak(FragmentList& results, const FragmentResult& newPeak, double massFuzz);
  static void CombinePeaks(FragmentResult& left, const FragmentResult& right);

  // Merges overlapping (or touching) ranges of a list sorted by low end.
  static std::vector<Range> Compact(const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& massRanges);
  // By low end: -1, 0 or 1.
  static int OrderByLowest(const Interfaces::IRangeAccess& x, const Interfaces::IRangeAccess& y);

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;
  // The arithmetic's working state, kept for the scan operators.
  std::vector<bool>& SegmentSimilar() { return segmentSimilar_; }
  bool& SimilarFlag() { return similarFlag_; }
  // What a read without a selected device gives: empty segments, stream and statistics.
  void BecomeEmpty();
  // A copy of `stats` holding the scan-type text itself, and that text as this scan's type.
  void TakeStatistics(const Business::ScanStatistics& stats);

 private:
  bool UseCentroids() const { return preferCentroids_ && HasCentroidStream(); }

  std::shared_ptr<Business::MassToFrequencyConverter> converter_;
  SharedArray<NoiseAndBaseline> rawFileNoise_;
  double massFuzz_ = 0.5;
  bool preferCentroids_ = true;
  std::vector<bool> segmentSimilar_;
  bool similarFlag_ = false;
  Data::ToleranceMode toleranceUnit_ = Data::ToleranceMode::None;
  bool userTolerance_ = false;
  std::shared_ptr<Business::CentroidStream> centroidScan_;
  std::int32_t scansCombined_ = 0;
  std::shared_ptr<Business::ScanStatistics> scanStatistics_;
  std::string scanType_;
  std::shared_ptr<Business::SegmentedScan> segmentedScan_;
  std::shared_ptr<Interfaces::IScanSubtract> subtractionPointer_;
  std::shared_ptr<Interfaces::IScanAdd> scanAdder_;
  bool alwaysMergeSegments_ = false;
};

// The scan operators as C++ spells them; each forwards to the named operation above.
inline std::shared_ptr<Scan> operator+(const std::shared_ptr<Scan>& left, const std::shared_ptr<Scan>& right) {
  return Scan::op_Addition(left, right);
}
inline std::shared_ptr<Scan> operator-(const std::shared_ptr<Scan>& left, const std::shared_ptr<Scan>& right) {
  return Scan::op_Subtraction(left, right);
}
inline std::shared_ptr<Scan> operator/(const std::shared_ptr<Scan>& scan, double size) {
  return Scan::op_Division(scan, size);
}

}  // namespace VelmorPexton::Corvane::Data::Business
