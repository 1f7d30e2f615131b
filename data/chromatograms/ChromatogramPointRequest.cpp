#include "data/chromatograms/ChromatogramPointRequest.h"

#include <algorithm>
#include <cmath>

#include "data/reader/Extensions.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

double SumOfAll(const Interfaces::ISimpleScanAccess& data) {
  const auto intensities = data.Intensities();
  if (!intensities) return 0.0;
  double sum = 0.0;
  for (const double v : *intensities) sum += v;
  return sum;
}

double LargestOfAll(const Interfaces::ISimpleScanAccess& data) {
  const auto intensities = data.Intensities();
  if (!intensities || intensities->empty()) return 0.0;
  return *std::max_element(intensities->begin(), intensities->end());
}

}  // namespace

std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::Make(bool allData, ChromatogramPointMode mode,
                                                                         double low, double high) {
  auto request = std::make_shared<ChromatogramPointRequest>();
  request->allData_ = allData;
  request->pointMode_ = mode;
  if (!allData) request->massRange_ = std::make_shared<Range>(low, high);
  return request;
}

std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::TotalIonRequest() {
  return Make(true, ChromatogramPointMode::Sum, 0, 0);
}
std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::BasePeakRequest() {
  return Make(true, ChromatogramPointMode::Max, 0, 0);
}
std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::BasePeakMassRequest() {
  return Make(true, ChromatogramPointMode::Mass, 0, 0);
}
std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::MassRangeRequest(double lowMass, double highMass) {
  return Make(false, ChromatogramPointMode::Sum, lowMass, highMass);
}
std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::BasePeakOverMassRangeRequest(double lowMass,
                                                                                                 double highMass) {
  return Make(false, ChromatogramPointMode::Max, lowMass, highMass);
}
std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::BasePeakMassOverMassRangeRequest(double lowMass,
                                                                                                     double highMass) {
  return Make(false, ChromatogramPointMode::Mass, lowMass, highMass);
}

double ChromatogramPointRequest::ToleranceFactor(double mass, ToleranceMode mode) {
  switch (mode) {
    case ToleranceMode::Mmu:
      return 0.001;
    case ToleranceMode::Ppm:
      return mass / 1000000.0;
    default:
      return 1.0;
  }
}

std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::SingleIonRequest(double mass, double tolerance,
                                                                                     ToleranceMode mode) {
  const double d = ToleranceFactor(mass, mode) * tolerance;
  return Make(false, ChromatogramPointMode::Sum, mass - d, mass + d);
}

std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::FragmentRequest(double lowMass, double highMass,
                                                                                    const MassOptions* toleranceOptions) {
  auto request = std::make_shared<NeutralChromatogramPointRequest>();
  request->SetAllData(false);
  request->SetPointMode(ChromatogramPointMode::Fragment);
  request->SetMassRange(std::make_shared<Range>(lowMass, highMass));
  if (toleranceOptions != nullptr) request->SetTolerance(*toleranceOptions);
  return request;
}

std::shared_ptr<Interfaces::IChromatogramPointRequest> ChromatogramPointRequest::CustomRequest(
    std::shared_ptr<Interfaces::IScanValueProvider> provider) {
  return std::make_shared<CustomPointRequest>(std::move(provider));
}

double ChromatogramPointRequest::DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const {
  const auto data = scan.Data();
  if (!data) return 0.0;
  if (allData_) {
    switch (pointMode_) {
      case ChromatogramPointMode::Sum:
        return SumOfAll(*data);
      case ChromatogramPointMode::Max:
        return LargestOfAll(*data);
      case ChromatogramPointMode::Mass:
        return Extensions::MassAtLargestIntensity(*data);
      default:
        return 0.0;
    }
  }
  if (!massRange_) return 0.0;
  const double low = massRange_->Low();
  const double high = massRange_->High();
  switch (pointMode_) {
    case ChromatogramPointMode::Sum:
      return Extensions::IntensitySum(*data, low, high);
    case ChromatogramPointMode::Max:
      return Extensions::LargestIntensity(*data, low, high);
    case ChromatogramPointMode::Mass:
      return Extensions::MassAtLargestIntensity(*data, low, high);
    default:
      return 0.0;
  }
}

double NeutralChromatogramPointRequest::DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const {
  const auto range = MassRange();
  const auto data = scan.Data();
  if (!range || !data) return 0.0;
  const double low = range->Low();
  if (low < 0.0) {
    const auto event = scan.Event();
    if (!event || static_cast<int>(event->MSOrder()) < 2 || event->MassCount() < 1) return 0.0;
    const double precursor = event->GetMass(event->MassCount() - 1);
    const double w = tolerance_.GetToleranceAtMass(precursor);
    return Extensions::LargestIntensity(*data, precursor + low - w, precursor + low + w);
  }
  return Extensions::LargestIntensity(*data, low, range->High());
}

double ChromatogramPointRequest::CustomPointRequest::DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const {
  return valueProvider_ ? valueProvider_->ValueForScan(scan) : 0.0;
}

}  // namespace VelmorPexton::Corvane::Data::Business
