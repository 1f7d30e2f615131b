/*
 * Keeps the replicates of a calibration level and turns sets of levels into the data of a
 * calibration curve. The bulk and merge forms of adding go through AddReplicate, which matches on
 * key and peak key together. Every FromReplicates overload ends in the four-argument one over
 * Levels, which reads the fit from the regression, sorts replicates into points with MakePoints
 * and asks the regression for the line to plot. The points hold values taken at that moment, so a
 * later change to a replicate does not reach a curve already built.
 */
#include "data/settings/LevelReplicates.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {
// IEEE maximum and minimum where a NaN operand wins and +0 is taken over -0.
double MaxNaN(double a, double b) {
  // std::fmax would drop a NaN; returning it here lets a single one survive a whole fold over a
  // list.
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == b) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}
double MinNaN(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == b) return std::signbit(a) ? b : a;
  return a < b ? a : b;
}
double LargestAmount(const CalibrationCurveData::PointList& points) {
  // The start value is also the result for an empty list or for amounts that are all negative.
  double m = 0;
  for (const auto& point : points) m = MaxNaN(m, point->Amount());
  return m;
}
}  // namespace

std::shared_ptr<Interfaces::IReplicate> LevelReplicates::Replicate(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= replicates_.size()) {
    throw ArgumentOutOfRangeException("index", fmt::format("There is no replicate {0} of {1}.", index,
                                                           replicates_.size()));
  }
  return replicates_[static_cast<std::size_t>(index)];
}

void LevelReplicates::AddReplicate(std::shared_ptr<Business::Replicate> replicate) {
  if (!replicate) throw ArgumentNullException("replicate");
  // A replaced replicate does not keep its place: with keys A, B, C, adding a new B gives A, C, B.
  // The loop must stop after the erase, which invalidates its iterator.
  for (auto it = replicates_.begin(); it != replicates_.end(); ++it) {
    if ((*it)->Key() == replicate->Key() && (*it)->PeakKey() == replicate->PeakKey()) {
      replicates_.erase(it);
      break;
    }
  }
  replicates_.push_back(std::move(replicate));
}

void LevelReplicates::AddReplicates(const std::vector<std::shared_ptr<Business::Replicate>>& replicates) {
  for (const auto& replicate : replicates) AddReplicate(replicate);
}

bool LevelReplicates::AddReplicates(const LevelReplicates* levelReplicates) {
  if (!levelReplicates) throw ArgumentNullException("levelReplicates");
  // Amounts are compared without a tolerance, and a NaN amount matches nothing. A mismatch returns
  // before anything is added.
  if (!(BaseAmount() == levelReplicates->BaseAmount()) || Name() != levelReplicates->Name()) return false;
  // The copy matters when a level is merged with itself: AddReplicate erases from and appends to
  // replicates_, which would invalidate a loop running over that same vector.
  AddReplicates(std::vector<std::shared_ptr<Business::Replicate>>(levelReplicates->replicates_));
  return true;
}

void LevelReplicates::CountReplicates(std::int32_t& included, std::int32_t& excluded) const {
  for (const auto& replicate : replicates_) (replicate->ExcludeFromCalibration() ? excluded : included) += 1;
}

std::shared_ptr<Business::Replicate> LevelReplicates::FindReplicateWithKeys(const std::string& key,
                                                                  const std::string& peakKey) const {
  for (const auto& replicate : replicates_) {
    if (replicate->Key() == key && replicate->PeakKey() == peakKey) return replicate;
  }
  return nullptr;
}

std::shared_ptr<Business::Replicate> LevelReplicates::FindReplicateWithAmountAndResponse(double amount, double response) const {
  for (const auto& replicate : replicates_) {
    // Both differences must be strictly under 1e-4, whatever the size of the values: 10.00005
    // matches 10, 10.0002 does not. The earliest match wins, and NaN never matches.
    if (std::fabs(replicate->Amount() - amount) < 1e-4 && std::fabs(replicate->Response() - response) < 1e-4)
      return replicate;
  }
  return nullptr;
}

double LevelReplicates::GetResponseHighBound() const {
  // Starting from 0 keeps the bound from falling below it: responses of -3 and -1 give 0.
  double high = 0;
  for (const auto& replicate : replicates_)
    if (!replicate->ExcludeFromCalibration()) high = MaxNaN(high, replicate->Response());
  return high;
}

double LevelReplicates::GetResponseLowBound() const {
  // With no included replicate this stays above the high bound of 0, so the two bounds come out
  // reversed.
  double low = std::numeric_limits<double>::max();
  for (const auto& replicate : replicates_)
    if (!replicate->ExcludeFromCalibration()) low = MinNaN(low, replicate->Response());
  return low;
}

std::shared_ptr<LevelReplicates> LevelReplicates::Clone() const {
  auto clone = std::make_shared<LevelReplicates>(*this);
  // The member-wise copy still shares the replicate objects, so each pointer is replaced in place,
  // through the reference, by one to a copy.
  for (auto& replicate : clone->replicates_) replicate = std::make_shared<Business::Replicate>(*replicate);
  return clone;
}

bool CalibrationCurvePoint::Equals(const CalibrationCurvePoint* other) const {
  // Closeness does not chain: amounts 0, 6e-9 and 12e-9 are equal pair by pair, yet the first and
  // last are not.
  return other != nullptr && std::fabs(response_ - other->response_) < 1e-8 &&
         std::fabs(amount_ - other->amount_) < 1e-8 && key_ == other->key_ && peakKey_ == other->peakKey_;
}

CalibrationCurveData::PointList CalibrationCurveData::MakePoints(const Levels* calibrationLevels, bool included) {
  if (!calibrationLevels) throw ArgumentNullException("calibrationLevels");
  PointList points;
  for (const auto& level : *calibrationLevels) {
    if (!level) continue;
    for (const auto& replicate : level->ReplicateCollection()) {
      // With `included` true this skips the excluded replicates, with false the others, so two
      // calls split a level without overlap.
      if (!replicate || replicate->ExcludeFromCalibration() == included) continue;
      points.push_back(std::make_shared<CalibrationCurvePoint>(replicate->Amount(), replicate->Response(),
                                                               replicate->Key(), replicate->PeakKey()));
    }
  }
  return points;
}

std::shared_ptr<CalibrationCurveData> CalibrationCurveData::FromReplicates(IRegression* regression,
                                                                           const Levels& calibrationLevels) {
  return FromReplicates(regression, calibrationLevels, nullptr, false);
}

std::shared_ptr<CalibrationCurveData> CalibrationCurveData::FromReplicates(IRegression* regression,
                                                                           const Levels& calibrationLevels,
                                                                           bool isInternalStandard) {
  return FromReplicates(regression, calibrationLevels, nullptr, isInternalStandard);
}

// Without this overload a historic pointer would convert to bool and select the internal-standard
// form.
std::shared_ptr<CalibrationCurveData> CalibrationCurveData::FromReplicates(IRegression* regression,
                                                                           const Levels& current,
                                                                           const Levels* historic) {
  return FromReplicates(regression, current, historic, false);
}

std::shared_ptr<CalibrationCurveData> CalibrationCurveData::FromReplicates(
    IRegression* regression, const std::vector<std::shared_ptr<LevelReplicates>>* levels) {
  if (!levels) throw ArgumentNullException("levels");
  return FromReplicates(regression, Levels(levels->begin(), levels->end()), nullptr, false);
}

std::shared_ptr<CalibrationCurveData> CalibrationCurveData::FromReplicates(
    IRegression* regression, const std::vector<std::shared_ptr<Interfaces::ILevelReplicates>>* levels,
    const std::vector<std::shared_ptr<Interfaces::ILevelReplicates>>* historicLevels, bool isInternalStandard) {
  if (!levels) throw ArgumentNullException("levels");
  const Levels current(levels->begin(), levels->end());
  if (!historicLevels) return FromReplicates(regression, current, nullptr, isInternalStandard);
  const Levels historic(historicLevels->begin(), historicLevels->end());
  return FromReplicates(regression, current, &historic, isInternalStandard);
}

std::shared_ptr<CalibrationCurveData> CalibrationCurveData::FromReplicates(IRegression* regression,
                                                                           const Levels& current,
                                                                           const Levels* historic,
                                                                           bool isInternalStandard) {
  // This comes before any level is read, so a missing regression gives no curve even when the
  // levels are empty.
  if (!regression) return nullptr;
  auto curve = std::make_shared<CalibrationCurveData>();
  curve->coefficientOfDetermination_ = regression->RSquared();
  curve->equation_ = regression->Equation();
  curve->included_ = MakePoints(&current, true);
  curve->excluded_ = MakePoints(&current, false);
  // Excluded points count too, so the plotted range takes them in although they are left out of
  // calibration.
  double m = MaxNaN(LargestAmount(curve->included_), LargestAmount(curve->excluded_));
  if (historic) {
    curve->externalIncluded_ = MakePoints(historic, true);
    m = MaxNaN(m, LargestAmount(curve->externalIncluded_));
    curve->externalExcluded_ = MakePoints(historic, false);
    m = MaxNaN(m, LargestAmount(curve->externalExcluded_));
  }
  // An internal standard gets two points up to twice the regression's own maximum, ignoring m;
  // otherwise 100 points reach 10% past the larger of both. With m 50 and a maximum of 40, the
  // limits are 80 and 55.
  const auto line = isInternalStandard
                        ? regression->PreparePlotData(2, true, regression->MaxXValue() * 2.0)
                        : regression->PreparePlotData(100, true, MaxNaN(m, regression->MaxXValue()) * 1.1);
  if (line) curve->points_ = *line;
  curve->isInternalStandard_ = isInternalStandard;
  return curve;
}

std::shared_ptr<CalibrationCurveData> CalibrationCurveData::Clone() const {
  auto clone = std::make_shared<CalibrationCurveData>();
  clone->equation_ = equation_;
  clone->coefficientOfDetermination_ = coefficientOfDetermination_;
  // The lists are copied but their points are shared: appending to the clone's list leaves this
  // curve alone, while editing a point changes both.
  clone->excluded_ = excluded_;
  clone->included_ = included_;
  clone->points_ = points_;
  return clone;
}

}  // namespace VelmorPexton::Corvane::Data::Business
