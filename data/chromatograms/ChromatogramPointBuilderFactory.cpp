/*
 * Computes the chromatogram value of one scan from a list of point requests and picks the builder
 * class for a given list. The builders combine the requests by sum, by maximum or by mass of the
 * strongest peak; the peak search for mass requests is left to
 * ChromatogramPointRequest::LargestPeak. The Create functions hand back null for an empty list, so
 * callers must check the result before use.
 */
#include "data/chromatograms/ChromatogramPointBuilderFactory.h"

#include <cmath>

#include "data/chromatograms/ChromatogramPointRequest.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

using Factory = ChromatogramPointBuilderFactory;

std::pair<double, double> Factory::ChromatogramBasePeakMassRequest::DataForPoint(
    const Interfaces::ISimpleScanWithHeader& scan) const {
  // A null range means the whole scan; allData_ wins over a range that is also set.
  if (allData_) return ChromatogramPointRequest::LargestPeak(scan, nullptr);
  // With neither, the request matches nothing and reports the same pair as a scan without peaks.
  if (!massRange_) return {0.0, 0.0};
  return ChromatogramPointRequest::LargestPeak(scan, massRange_.get());
}

std::shared_ptr<Factory::ChromatogramBasePeakMassRequest>
Factory::ChromatogramBasePeakMassRequest::BasePeakMassOverMassRangeRequest(double lowMass, double highMass) {
  auto request = std::make_shared<ChromatogramBasePeakMassRequest>();
  request->massRange_ = std::make_shared<Range>(lowMass, highMass);
  return request;
}

double Factory::ChromatogramPointBuilder::ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const {
  double sum = 0.0;
  for (const auto& request : pointRequests_) sum += request->DataForPoint(scan) * request->Scale();
  return sum;
}

double Factory::ChromatogramPointBuilderMax::ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const {
  // The first value is taken unconditionally, so scaled values of -5 and -3 give -3 and not the
  // initial 0.
  bool first = true;
  double best = 0.0;
  for (const auto& request : PointRequests()) {
    const double value = request->DataForPoint(scan) * request->Scale();
    if (first || value > best) best = value;
    first = false;
  }
  return best;
}

double Factory::ChromatogramPointBuilderMassOfMax::ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const {
  // front() needs a non-empty list; a directly constructed builder may have none.
  if (pointRequests_.empty()) return 0.0;
  auto best = pointRequests_.front()->DataForPoint(scan);
  for (std::size_t i = 1; i < pointRequests_.size(); ++i) {
    const auto pair = pointRequests_[i]->DataForPoint(scan);
    // Strictly greater keeps the earlier request on a tie: (500, 80) before (300, 80) yields 500.
    if (pair.second > best.second) best = pair;
  }
  return best.first;
}

namespace {

// The sum and the maximum of one value are that value, so a single request needs no Several
// builder.
template <class Several>
std::shared_ptr<Interfaces::IChromatogramRequest> Choose(std::shared_ptr<Interfaces::IRangeAccess> rt,
                                                         std::shared_ptr<Interfaces::IScanSelect> select,
                                                         const Factory::RequestList& requests) {
  if (requests.empty()) return nullptr;
  if (requests.size() == 1) {
    // Scales within 1e-8 of 1 count as 1: 1.000000001 skips the multiplication, 1.001 does not.
    if (std::abs(requests.front()->Scale() - 1.0) < 1e-8) {
      return std::make_shared<Factory::SimpleChromatogramPointBuilderUnscaled>(std::move(rt), std::move(select),
                                                                               requests.front());
    }
    return std::make_shared<Factory::SimpleChromatogramPointBuilder>(std::move(rt), std::move(select),
                                                                     requests.front());
  }
  return std::make_shared<Several>(std::move(rt), std::move(select), requests);
}

}  // namespace

std::shared_ptr<Interfaces::IChromatogramRequest> Factory::CreatePointBuilder(
    std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange, std::shared_ptr<Interfaces::IScanSelect> scanSelector,
    const RequestList& pointRequests) {
  return Choose<ChromatogramPointBuilder>(std::move(retentionTimeRange), std::move(scanSelector), pointRequests);
}

std::shared_ptr<Interfaces::IChromatogramRequest> Factory::CreatePointBuilderMax(
    std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange, std::shared_ptr<Interfaces::IScanSelect> scanSelector,
    const RequestList& pointRequests) {
  return Choose<ChromatogramPointBuilderMax>(std::move(retentionTimeRange), std::move(scanSelector), pointRequests);
}

std::shared_ptr<Interfaces::IChromatogramRequest> Factory::CreatePointBuilderMassOfMax(
    std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange, std::shared_ptr<Interfaces::IScanSelect> scanSelector,
    const MassRequestList& pointRequests) {
  if (pointRequests.empty()) return nullptr;
  // Mass requests carry no scale, so a single one has no simpler form and still gets this builder.
  return std::make_shared<ChromatogramPointBuilderMassOfMax>(std::move(retentionTimeRange), std::move(scanSelector),
                                                             pointRequests);
}

}  // namespace VelmorPexton::Corvane::Data::Business
