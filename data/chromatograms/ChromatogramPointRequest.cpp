/*
 * Extracts one number, or one peak, from a scan's mass and intensity arrays. The factory functions
 * fill a request with a mode and either the whole-scan flag or a closed mass range; DataForPoint
 * then wraps the scan in Peaks and runs the sum, maximum or base peak search that the mode
 * selects. Range searches rely on masses in ascending order. Missing arrays, absent ranges and
 * empty windows lead to 0 rather than an error, and scaling is left to the builders that call
 * DataForPoint.
 */
#include "data/chromatograms/ChromatogramPointRequest.h"

#include <algorithm>
#include <cmath>

#include <typeinfo>
#include <vector>

#include "data/spectra/ScanAndIndex.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

// The masses and intensities of a scan, without going through the interfaces for the scans
// the generator hands out (every trace of a call reads the same scans).
struct Peaks {
  // Own a reference to the arrays on the interface path, so the raw pointers below stay valid
  // after data is gone.
  SharedArray<double> holdMasses, holdIntensities;
  const std::vector<double>* masses = nullptr;
  const std::vector<double>* intensities = nullptr;

  explicit Peaks(const Interfaces::ISimpleScanWithHeader& scan) {
    // An exact type match, so a class derived from ScanAndIndex takes the interface path. No
    // reference is held here: the scan must keep its cached arrays alive while Peaks is in use.
    if (typeid(scan) == typeid(ScanAndIndex)) {
      const auto& known = static_cast<const ScanAndIndex&>(scan);
      masses = known.CachedMasses().get();
      intensities = known.CachedIntensities().get();
      return;
    }
    const auto data = scan.Data();
    if (!data) return;
    holdMasses = data->Masses();
    holdIntensities = data->Intensities();
    masses = holdMasses.get();
    intensities = holdIntensities.get();
  }
  // Visits (mass, intensity) for low <= mass <= high, only where both arrays hold a value.
  template <class Visit>
  void Walk(double low, double high, Visit&& visit) const {
    if (!masses || !intensities || masses->empty() || low > masses->back()) return;
    const std::size_t count = std::min(masses->size(), intensities->size());
    // Binary search for the first mass >= low, valid only for ascending masses. With 100, 200, 300
    // and the window 150 to 300 the walk visits 200 and 300.
    auto k = static_cast<std::size_t>(std::lower_bound(masses->begin(), masses->end(), low) - masses->begin());
    for (; k < count && (*masses)[k] <= high; ++k) visit((*masses)[k], (*intensities)[k]);
  }
  template <class Visit>
  void WalkAll(Visit&& visit) const {
    if (!masses || !intensities) return;
    const std::size_t count = std::min(masses->size(), intensities->size());
    for (std::size_t k = 0; k < count; ++k) visit((*masses)[k], (*intensities)[k]);
  }
};

// The lowest-mass peak of the largest intensity above 0; (0, 0) when there is none.
struct Best {
  std::pair<double, double> peak{0.0, 0.0};
  void operator()(double mass, double intensity) {
    // Strictly greater keeps the first mass on a tie and, from the start value 0, drops
    // intensities of 0 or less.
    if (intensity > peak.second) peak = {mass, intensity};
  }
};

double SumOfAll(const Peaks& peaks) {
  if (!peaks.intensities) return 0.0;
  double sum = 0.0;
  // Masses are not consulted, so an intensity without a matching mass counts here but not in
  // RangeSum.
  for (const double v : *peaks.intensities) sum += v;
  return sum;
}

double LargestOfAll(const Peaks& peaks) {
  if (!peaks.intensities || peaks.intensities->empty()) return 0.0;
  // Unlike Best this has no floor at 0; a scan of only negative intensities gives a negative
  // result.
  return *std::max_element(peaks.intensities->begin(), peaks.intensities->end());
}

double RangeSum(const Peaks& peaks, double low, double high) {
  double sum = 0.0;
  peaks.Walk(low, high, [&](double, double v) { sum += v; });
  return sum;
}

double RangeLargest(const Peaks& peaks, double low, double high) {
  Best best;
  peaks.Walk(low, high, best);
  return best.peak.second;
}

}  // namespace

std::pair<double, double> ChromatogramPointRequest::LargestPeak(const Interfaces::ISimpleScanWithHeader& scan,
                                                                const Interfaces::IRangeAccess* range) {
  const Peaks peaks(scan);
  Best best;
  if (range) {
    peaks.Walk(range->Low(), range->High(), best);
  } else {
    peaks.WalkAll(best);
  }
  return best.peak;
}

std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::Make(bool allData, ChromatogramPointMode mode,
                                                                         double low, double high) {
  auto request = std::make_shared<ChromatogramPointRequest>();
  request->allData_ = allData;
  request->pointMode_ = mode;
  // No range is stored for whole-scan requests; the zeros their callers pass for low and high are
  // dropped.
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

// Turns a tolerance in the given unit into mass units: for mass 500, 5 ppm gives 0.0005 * 5 =
// 0.0025, and 5 mmu gives 0.005. Other modes take the tolerance as it is.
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
  // Half the window width: mass 500 with 5 ppm sums 499.9975 to 500.0025.
  const double d = ToleranceFactor(mass, mode) * tolerance;
  return Make(false, ChromatogramPointMode::Sum, mass - d, mass + d);
}

std::shared_ptr<ChromatogramPointRequest> ChromatogramPointRequest::FragmentRequest(
    double lowMass, double highMass, const MassOptions* toleranceOptions) {
  // The derived type is what gives Fragment a value; the base DataForPoint returns 0 for that
  // mode.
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
  // Ensures that massRange_ is set wherever it is dereferenced below.
  if (!allData_ && !massRange_) return 0.0;
  const Peaks peaks(scan);
  const double low = allData_ ? 0.0 : massRange_->Low();
  const double high = allData_ ? 0.0 : massRange_->High();
  switch (pointMode_) {
    case ChromatogramPointMode::Sum:
      return allData_ ? SumOfAll(peaks) : RangeSum(peaks, low, high);
    case ChromatogramPointMode::Max:
      return allData_ ? LargestOfAll(peaks) : RangeLargest(peaks, low, high);
    case ChromatogramPointMode::Mass: {
      Best best;
      if (allData_) {
        peaks.WalkAll(best);
      } else {
        peaks.Walk(low, high, best);
      }
      return best.peak.first;
    }
    default:
      return 0.0;
  }
}

double NeutralChromatogramPointRequest::DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const {
  const auto range = MassRange();
  if (!range) return 0.0;
  const double low = range->Low();
  // A negative low is an offset from the precursor: for precursor 500, low -18 and a tolerance of
  // 0.5 the window is 481.5 to 482.5. The range's high end is not used in this case.
  if (low < 0.0) {
    const auto event = scan.Event();
    // Offsets need a precursor, so scans below order 2 or without a mass give 0.
    if (!event || static_cast<int>(event->MSOrder()) < 2 || event->MassCount() < 1) return 0.0;
    const double precursor = event->GetMass(event->MassCount() - 1);
    const double w = tolerance_.GetToleranceAtMass(precursor);
    return RangeLargest(Peaks(scan), precursor + low - w, precursor + low + w);
  }
  // Otherwise the range is an ordinary mass window, and no tolerance is added.
  return RangeLargest(Peaks(scan), low, range->High());
}

double ChromatogramPointRequest::CustomPointRequest::DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const {
  // A null provider is allowed and gives 0.
  return valueProvider_ ? valueProvider_->ValueForScan(scan) : 0.0;
}

}  // namespace VelmorPexton::Corvane::Data::Business
