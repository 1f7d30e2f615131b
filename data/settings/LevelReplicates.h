#pragma once
// A calibration level with its replicates, and the points and fitted line of a calibration
// curve made from levels with a regression the caller supplies.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/settings/CalibrationLevel.h"
#include "data/settings/Replicate.h"

namespace VelmorPexton::Corvane::Data::Business {

class LevelReplicates : public CalibrationLevel {
 public:
  LevelReplicates() = default;
  // Name and amount of the source as they are; never its replicates.
  explicit LevelReplicates(const Interfaces::ICalibrationLevelAccess* level) : CalibrationLevel(level) {}

  std::int32_t Replicates() const noexcept { return static_cast<std::int32_t>(replicates_.size()); }
  const std::shared_ptr<Replicate>& operator[](std::size_t index) const { return replicates_.at(index); }
  void Set(std::size_t index, std::shared_ptr<Replicate> replicate) { replicates_.at(index) = std::move(replicate); }
  const std::vector<std::shared_ptr<Replicate>>& ReplicateCollection() const noexcept { return replicates_; }

  // Replaces the first replicate with the same keys, appending the new one.
  void AddReplicate(std::shared_ptr<Replicate> replicate);
  void AddReplicates(const std::vector<std::shared_ptr<Replicate>>& replicates);
  // Merges only a level of exactly the same amount and name; a missing level is refused.
  bool AddReplicates(const LevelReplicates* levelReplicates);
  void DeleteAllReplicates() noexcept { replicates_.clear(); }
  // Adds to the counters; they are not reset first.
  void CountReplicates(std::int32_t& included, std::int32_t& excluded) const;
  std::shared_ptr<Replicate> FindReplicateWithKeys(const std::string& key, const std::string& peakKey) const;
  // Texts are never missing here, so the key with an empty peak key is the one looked for.
  std::shared_ptr<Replicate> FindReplicateWithKey(const std::string& key) const {
    return FindReplicateWithKeys(key, "");
  }
  std::shared_ptr<Replicate> FindReplicateWithSameKeys(const Replicate& replicate) const {
    return FindReplicateWithKeys(replicate.Key(), replicate.PeakKey());
  }
  std::shared_ptr<Replicate> FindReplicateWithAmountAndResponse(double amount, double response) const;
  // Over the replicates not excluded; NaN wins, and 0 / the largest double with none.
  double GetResponseHighBound() const;
  double GetResponseLowBound() const;
  std::shared_ptr<LevelReplicates> Clone() const;

 private:
  std::vector<std::shared_ptr<Replicate>> replicates_;
};

class CalibrationCurvePoint {
 public:
  double Amount = 0, Response = 0;
  std::string Key, PeakKey;
  // Within 1e-8 in amount and response with equal keys. (Hash containers keyed on points must
  // hash by identity: equal points need not hash alike.)
  bool Equals(const CalibrationCurvePoint* other) const;
  std::shared_ptr<CalibrationCurvePoint> Clone() const { return std::make_shared<CalibrationCurvePoint>(*this); }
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

class CalibrationCurveData {
 public:
  using Points = std::vector<std::shared_ptr<CalibrationCurvePoint>>;
  using Levels = std::vector<std::shared_ptr<LevelReplicates>>;

  // No curve without a regression.
  static std::shared_ptr<CalibrationCurveData> FromReplicates(IRegression* regression, const Levels& current,
                                                              const Levels* historic = nullptr,
                                                              bool isInternalStandard = false);
  // The replicates of every level whose exclusion differs from `included`, in order.
  static Points MakePoints(const Levels& calibrationLevels, bool included);
  std::shared_ptr<CalibrationCurveData> Clone() const;

  Points Excluded, ExternalExcluded, ExternalIncluded, Included, FittedLine;
  std::string Equation;
  double PercentCv = 0, RSquared = 0, PercentRsd = 0;
  bool IsInternalStandard = false;
};

}  // namespace VelmorPexton::Corvane::Data::Business
