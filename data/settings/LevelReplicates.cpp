#include "data/settings/LevelReplicates.h"

#include <cmath>
#include <limits>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {
// IEEE maximum and minimum where a NaN operand wins and +0 is taken over -0.
double MaxNaN(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == b) return std::signbit(a) ? b : a;
  return a > b ? a : b;
}
double MinNaN(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
  if (a == b) return std::signbit(a) ? b : a;
  return a < b ? a : b;
}
double LargestAmount(const CalibrationCurveData::Points& points) {
  double m = 0;
  for (const auto& point : points) m = MaxNaN(m, point->Amount);
  return m;
}
}  // namespace

void LevelReplicates::AddReplicate(std::shared_ptr<Replicate> replicate) {
  if (!replicate) throw ArgumentNullException("replicate");
  for (auto it = replicates_.begin(); it != replicates_.end(); ++it) {
    if ((*it)->Key() == replicate->Key() && (*it)->PeakKey() == replicate->PeakKey()) {
      replicates_.erase(it);
      break;
    }
  }
  replicates_.push_back(std::move(replicate));
}

void LevelReplicates::AddReplicates(const std::vector<std::shared_ptr<Replicate>>& replicates) {
  for (const auto& replicate : replicates) AddReplicate(replicate);
}

bool LevelReplicates::AddReplicates(const LevelReplicates* levelReplicates) {
  if (!levelReplicates) throw ArgumentNullException("levelReplicates");
  if (!(BaseAmount() == levelReplicates->BaseAmount()) || Name() != levelReplicates->Name()) return false;
  AddReplicates(std::vector<std::shared_ptr<Replicate>>(levelReplicates->replicates_));
  return true;
}

void LevelReplicates::CountReplicates(std::int32_t& included, std::int32_t& excluded) const {
  for (const auto& replicate : replicates_) (replicate->ExcludeFromCalibration() ? excluded : included) += 1;
}

std::shared_ptr<Replicate> LevelReplicates::FindReplicateWithKeys(const std::string& key,
                                                                  const std::string& peakKey) const {
  for (const auto& replicate : replicates_) {
    if (replicate->Key() == key && replicate->PeakKey() == peakKey) return replicate;
  }
  return nullptr;
}

std::shared_ptr<Replicate> LevelReplicates::FindReplicateWithAmountAndResponse(double amount, double response) const {
  for (const auto& replicate : replicates_) {
    if (std::fabs(replicate->Amount() - amount) < 1e-4 && std::fabs(replicate->Response() - response) < 1e-4)
      return replicate;
  }
  return nullptr;
}

double LevelReplicates::GetResponseHighBound() const {
  double high = 0;
  for (const auto& replicate : replicates_)
    if (!replicate->ExcludeFromCalibration()) high = MaxNaN(high, replicate->Response());
  return high;
}

double LevelReplicates::GetResponseLowBound() const {
  double low = std::numeric_limits<double>::max();
  for (const auto& replicate : replicates_)
    if (!replicate->ExcludeFromCalibration()) low = MinNaN(low, replicate->Response());
  return low;
}

std::shared_ptr<LevelReplicates> LevelReplicates::Clone() const {
  auto clone = std::make_shared<LevelReplicates>(*this);
  for (auto& replicate : clone->replicates_) replicate = std::make_shared<Replicate>(*replicate);
  return clone;
}

bool CalibrationCurvePoint::Equals(const CalibrationCurvePoint* other) const {
  return other != nullptr && std::fabs(Response - other->Response) < 1e-8 && std::fabs(Amount - other->Amount) < 1e-8 &&
         Key == other->Key && PeakKey == other->PeakKey;
}

CalibrationCurveData::Points CalibrationCurveData::MakePoints(const Levels& calibrationLevels, bool included) {
  Points points;
  for (const auto& level : calibrationLevels) {
    if (!level) continue;
    for (const auto& replicate : level->ReplicateCollection()) {
      if (replicate->ExcludeFromCalibration() == included) continue;
      auto point = std::make_shared<CalibrationCurvePoint>();
      point->Amount = replicate->Amount(), point->Response = replicate->Response();
      point->Key = replicate->Key(), point->PeakKey = replicate->PeakKey();
      points.push_back(std::move(point));
    }
  }
  return points;
}

std::shared_ptr<CalibrationCurveData> CalibrationCurveData::FromReplicates(IRegression* regression,
                                                                           const Levels& current,
                                                                           const Levels* historic,
                                                                           bool isInternalStandard) {
  if (!regression) return nullptr;
  auto curve = std::make_shared<CalibrationCurveData>();
  curve->RSquared = regression->RSquared();
  curve->Equation = regression->Equation();
  curve->Included = MakePoints(current, true);
  curve->Excluded = MakePoints(current, false);
  double m = MaxNaN(LargestAmount(curve->Included), LargestAmount(curve->Excluded));
  if (historic) {
    curve->ExternalIncluded = MakePoints(*historic, true);
    m = MaxNaN(m, LargestAmount(curve->ExternalIncluded));
    curve->ExternalExcluded = MakePoints(*historic, false);
    m = MaxNaN(m, LargestAmount(curve->ExternalExcluded));
  }
  const auto line = isInternalStandard
                        ? regression->PreparePlotData(2, true, regression->MaxXValue() * 2.0)
                        : regression->PreparePlotData(100, true, MaxNaN(m, regression->MaxXValue()) * 1.1);
  if (line) curve->FittedLine = *line;
  curve->IsInternalStandard = isInternalStandard;
  return curve;
}

std::shared_ptr<CalibrationCurveData> CalibrationCurveData::Clone() const {
  auto clone = std::make_shared<CalibrationCurveData>();
  clone->Equation = Equation;
  clone->RSquared = RSquared;
  clone->Excluded = Excluded;
  clone->Included = Included;
  clone->FittedLine = FittedLine;
  return clone;
}

}  // namespace VelmorPexton::Corvane::Data::Business
