#pragma once
// A calibration level with its replicates, and the points and fitted line of a calibration
// curve made from levels with a regression the caller supplies.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/settings/CalibrationLevel.h"
#include "data/settings/ICalibrationCurveDataAccess.h"
#include "data/settings/ICalibrationCurvePointAccess.h"
#include "data/settings/ILevelReplicates.h"
#include "data/settings/Replicate.h"

namespace VelmorPexton::Corvane::Data::Business {

class LevelReplicates : public CalibrationLevel, public virtual Interfaces::ILevelReplicates {
 public:
  LevelReplicates() = default;
  // Name and amount of the source as they are; never its replicates. None leaves an empty level.
  explicit LevelReplicates(const Interfaces::ICalibrationLevelAccess* level) : CalibrationLevel(level) {}
  explicit LevelReplicates(const Interfaces::ICalibrationLevel* level)
      : CalibrationLevel(static_cast<const Interfaces::ICalibrationLevelAccess*>(level)) {}
  LevelReplicates(const LevelReplicates&) = default;
  LevelReplicates& operator=(const LevelReplicates&) = default;

  std::int32_t Replicates() const noexcept override { return static_cast<std::int32_t>(replicates_.size()); }
  std::shared_ptr<Interfaces::IReplicate> Replicate(std::int32_t index) const override;
  const std::shared_ptr<Business::Replicate>& operator[](std::size_t index) const { return replicates_.at(index); }
  void Set(std::size_t index, std::shared_ptr<Business::Replicate> replicate) {
    replicates_.at(index) = std::move(replicate);
  }
  std::vector<std::shared_ptr<Interfaces::IReplicate>> ReplicateCollection() const override {
    return {replicates_.begin(), replicates_.end()};
  }

  // Replaces the first replicate with the same keys, appending the new one.
  void AddReplicate(std::shared_ptr<Business::Replicate> replicate);
  void AddReplicates(const std::vector<std::shared_ptr<Business::Replicate>>& replicates);
  // Merges only a level of exactly the same amount and name; a missing level is refused.
  bool AddReplicates(const LevelReplicates* levelReplicates);
  void DeleteAllReplicates() noexcept { replicates_.clear(); }
  // Adds to the counters; they are not reset first.
  void CountReplicates(std::int32_t& included, std::int32_t& excluded) const;
  std::shared_ptr<Business::Replicate> FindReplicateWithKeys(const std::string& key, const std::string& peakKey) const;
  // Texts are never missing here, so the key with an empty peak key is the one looked for.
  std::shared_ptr<Business::Replicate> FindReplicateWithKey(const std::string& key) const {
    return FindReplicateWithKeys(key, "");
  }
  std::shared_ptr<Business::Replicate> FindReplicateWithSameKeys(const Business::Replicate& replicate) const {
    return FindReplicateWithKeys(replicate.Key(), replicate.PeakKey());
  }
  std::shared_ptr<Business::Replicate> FindReplicateWithAmountAndResponse(double amount, double response) const;
  // Over the replicates not excluded; NaN wins, and 0 / the largest double with none.
  double GetResponseHighBound() const;
  double GetResponseLowBound() const;
  // A member-wise copy with copies of every replicate.
  std::shared_ptr<LevelReplicates> Clone() const;

 private:
  std::vector<std::shared_ptr<Business::Replicate>> replicates_;
};

class CalibrationCurvePoint : public virtual Interfaces::ICalibrationCurvePointAccess {
 public:
  CalibrationCurvePoint() = default;
  CalibrationCurvePoint(double amount, double response, std::string key, std::string peakKey)
      : amount_(amount), response_(response), key_(std::move(key)), peakKey_(std::move(peakKey)) {}
  CalibrationCurvePoint(const CalibrationCurvePoint&) = default;
  CalibrationCurvePoint& operator=(const CalibrationCurvePoint&) = default;

  double Amount() const noexcept override { return amount_; }
  void SetAmount(double value) noexcept { amount_ = value; }
  double Response() const noexcept override { return response_; }
  void SetResponse(double value) noexcept { response_ = value; }
  std::string Key() const override { return key_; }
  void SetKey(std::string value) { key_ = std::move(value); }
  std::string PeakKey() const override { return peakKey_; }
  void SetPeakKey(std::string value) { peakKey_ = std::move(value); }

  // Within 1e-8 in amount and response with equal keys; never equal to none. (Hash containers
  // keyed on points must hash by identity: equal points need not hash alike.)
  bool Equals(const CalibrationCurvePoint* other) const;
  // Equals, where two missing points are equal too.
  static bool AreEqual(const CalibrationCurvePoint* a, const CalibrationCurvePoint* b) {
    return a == nullptr ? b == nullptr : a->Equals(b);
  }
  std::shared_ptr<CalibrationCurvePoint> Clone() const { return std::make_shared<CalibrationCurvePoint>(*this); }

 private:
  double amount_ = 0, response_ = 0;
  std::string key_, peakKey_;
};

// A regression over calibration points, supplied by the caller.
class IRegression {
 public:
  virtual ~IRegression() = default;
  virtual double RSquared() const = 0;
  virtual std::string Equation() const = 0;
  virtual double MaxXValue() const = 0;
  // The fitted line's points, or none.
  virtual std::optional<std::vector<std::shared_ptr<CalibrationCurvePoint>>> PreparePlotData(
      std::int32_t requiredPoints, bool useMaxValue, double maxValue) = 0;
};

class CalibrationCurveData : public virtual Interfaces::ICalibrationCurveDataAccess {
 public:
  using PointList = std::vector<std::shared_ptr<CalibrationCurvePoint>>;
  using PointAccessList = std::vector<std::shared_ptr<const Interfaces::ICalibrationCurvePointAccess>>;
  using Levels = std::vector<std::shared_ptr<const Interfaces::ILevelReplicatesAccess>>;

  CalibrationCurveData() = default;

  // No curve without a regression; without historic levels the external lists stay empty.
  static std::shared_ptr<CalibrationCurveData> FromReplicates(IRegression* regression, const Levels& calibrationLevels);
  static std::shared_ptr<CalibrationCurveData> FromReplicates(IRegression* regression, const Levels& calibrationLevels,
                                                              bool isInternalStandard);
  static std::shared_ptr<CalibrationCurveData> FromReplicates(IRegression* regression, const Levels& current,
                                                              const Levels* historic);
  static std::shared_ptr<CalibrationCurveData> FromReplicates(IRegression* regression, const Levels& current,
                                                              const Levels* historic, bool isInternalStandard);
  // The collection forms: a missing collection of current levels is refused ("levels") even
  // without a regression; missing historic levels are none.
  static std::shared_ptr<CalibrationCurveData> FromReplicates(
      IRegression* regression, const std::vector<std::shared_ptr<LevelReplicates>>* levels);
  static std::shared_ptr<CalibrationCurveData> FromReplicates(
      IRegression* regression, const std::vector<std::shared_ptr<Interfaces::ILevelReplicates>>* levels,
      const std::vector<std::shared_ptr<Interfaces::ILevelReplicates>>* historicLevels, bool isInternalStandard);
  // The replicates of every level whose exclusion differs from `included`, in order. Missing
  // levels are refused ("calibrationLevels").
  static PointList MakePoints(const Levels* calibrationLevels, bool included);
  // The equation, fit and the current and fitted points (the same objects); the historic
  // lists, percentages and internal-standard flag keep their defaults.
  std::shared_ptr<CalibrationCurveData> Clone() const;

  PointList& Excluded() noexcept { return excluded_; }
  const PointList& Excluded() const noexcept { return excluded_; }
  PointList& ExternalExcluded() noexcept { return externalExcluded_; }
  const PointList& ExternalExcluded() const noexcept { return externalExcluded_; }
  PointList& ExternalIncluded() noexcept { return externalIncluded_; }
  const PointList& ExternalIncluded() const noexcept { return externalIncluded_; }
  PointList& Included() noexcept { return included_; }
  const PointList& Included() const noexcept { return included_; }
  // The fitted line's points.
  PointList& Points() noexcept { return points_; }
  const PointList& Points() const noexcept { return points_; }

  PointAccessList ExcludedPoints() const override { return Snapshot(excluded_); }
  PointAccessList ExternalExcludedPoints() const override { return Snapshot(externalExcluded_); }
  PointAccessList ExternalIncludedPoints() const override { return Snapshot(externalIncluded_); }
  PointAccessList IncludedPoints() const override { return Snapshot(included_); }
  PointAccessList FittedLinePoints() const override { return Snapshot(points_); }

  std::string Equation() const override { return equation_; }
  void SetEquation(std::string value) { equation_ = std::move(value); }
  double RSquared() const noexcept override { return coefficientOfDetermination_; }
  void SetRSquared(double value) noexcept { coefficientOfDetermination_ = value; }
  double PercentCv() const noexcept override { return percentCv_; }
  void SetPercentCv(double value) noexcept { percentCv_ = value; }
  double PercentRsd() const noexcept override { return percentRsd_; }
  void SetPercentRsd(double value) noexcept { percentRsd_ = value; }
  bool IsInternalStandard() const noexcept override { return isInternalStandard_; }
  void SetIsInternalStandard(bool value) noexcept { isInternalStandard_ = value; }

 private:
  static PointAccessList Snapshot(const PointList& points) { return {points.begin(), points.end()}; }

  PointList excluded_, externalExcluded_, externalIncluded_, included_, points_;
  std::string equation_;
  double percentCv_ = 0, coefficientOfDetermination_ = 0;
  bool isInternalStandard_ = false;
  double percentRsd_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
