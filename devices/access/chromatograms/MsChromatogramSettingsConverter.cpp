/*
 * Turns one trace setting into point requests, each wrapped in a delivery. Time range, tolerance,
 * file precision and settings must be set before Execute, which passes the settings to
 * CreateDeliveryForTrace. That method switches on the trace type and combines a retention time
 * range, a scan selector and mass windows from CalculateMassRange. Scans are selected by compound
 * names or by the parsed filter text. A filter text that cannot be parsed ends as an empty
 * Delivery with a ParseError.
 */
#include "devices/access/chromatograms/MsChromatogramSettingsConverter.h"

#include <cmath>

#include "data/chromatograms/ChromatogramPointBuilderFactory.h"
#include "data/chromatograms/ChromatogramPointRequest.h"
#include "data/core/BusinessExceptions.h"
#include "data/settings/PrecursorChromatogramRequest.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "scans/filters/FilterStringParser.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DB = Data::Business;
namespace DI = Data::Interfaces;
using Builders = DB::ChromatogramPointBuilderFactory;
using Requests = DB::ChromatogramPointRequest;
using DB::TraceType;

std::shared_ptr<DI::IScanFilter> MsChromatogramSettingsConverter::GetFilterFromString(const std::string& text) {
  StructWrappers::Scan::FilterStringParser parser;
  // Applies to the parsing only; ParsedFilter afterwards sets the precision of the filter itself.
  parser.SetMassPrecision(10);
  auto parsed = parser.GetFilterFromString(text);
  if (!parsed) return nullptr;
  return std::make_shared<DataModel::WrappedScanFilter>(std::move(parsed));
}

std::shared_ptr<DI::IScanFilter> MsChromatogramSettingsConverter::ParsedFilter(const std::string& text) const {
  auto filter = GetFilterFromString(text);
  if (!filter) throw DB::InvalidFilterFormatException(text);
  // The precision of the tolerance options wins over that of the file.
  filter->SetMassPrecision(tolerance_ ? tolerance_->Precision() : fileMassPrecision_);
  return filter;
}

std::shared_ptr<DB::ScanSelect> MsChromatogramSettingsConverter::CreateScanSelect(
    const DI::IChromatogramSettingsEx& trace) const {
  const auto& names = settings_ ? settings_->CompoundNames() : trace.CompoundNames();
  // Compound names take the place of the filter: its text is not even parsed here, so a malformed
  // one does not fail such a trace.
  if (!names.empty()) {
    auto select = std::make_shared<DB::ScanSelect>();
    select->SetUseFilter(false);
    select->SetNames(names);
    return select;
  }
  return std::make_shared<DB::ScanSelect>(DB::ScanSelect::SelectByFilter(ParsedFilter(trace.Filter())));
}

DB::Range MsChromatogramSettingsConverter::CalculateMassRange(
    const DB::MassOptions* toleranceOptions, const std::vector<std::shared_ptr<DI::IRangeAccess>>& massRanges,
    std::size_t index) {
  // An index past the end throws, while a null entry gives the window 0 to 0.
  const auto& r = massRanges.at(index);
  if (!r) return DB::Range(0.0, 0.0);
  const double low = r->Low();
  const double high = r->High();
  // Low 500 with high 0 and no options becomes 499.5 to 500.5. A tolerance of practically zero is
  // also replaced by 0.5.
  if (std::abs(high) < 1e-6) {
    double c = toleranceOptions ? toleranceOptions->GetToleranceAtMass(low) : 0.5;
    if (std::abs(c) < 1e-6) c = 0.5;
    return DB::Range(low - c, low + c);
  }
  // Reversed ends are centred on the low value: 500 to 400 without options gives 499.5 to 500.5. A
  // zero tolerance is kept here, unlike above.
  if (high - low < 1e-6) {
    const double c = toleranceOptions ? toleranceOptions->GetToleranceAtMass(low) : 0.5;
    return DB::Range(low - c, low + c);
  }
  return DB::Range(low, high);
}

std::int32_t MsChromatogramSettingsConverter::PrecursorIndex(double x) {
  // Written as a negated test so that NaN also gives 0.
  if (!(x >= 0.0 && x <= 99.1)) return 0;
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<std::int32_t>(std::nearbyint(x));
}

void MsChromatogramSettingsConverter::Execute() {
  try {
    if (!settings_) throw Data::ArgumentNullException("Settings");
    delivery_ = CreateDeliveryForTrace(*settings_);
  } catch (const DB::InvalidFilterFormatException& e) {
    // Clears the result of an earlier run, so that a failed one does not leave old deliveries
    // behind.
    delivery_.reset();
    parseError_ = e.Message();
  }
}

MsChromatogramSettingsConverter::Deliveries MsChromatogramSettingsConverter::CreateDeliveryForTrace(
    const DI::IChromatogramSettingsEx& trace) const {
  auto rt = std::make_shared<DB::Range>(timeRange_);
  // The trace's own range counts only if it has a positive length; otherwise the converter's range
  // applies.
  if (const auto own = trace.RtRange(); own && own->High() > own->Low()) rt = std::make_shared<DB::Range>(*own);
  // Null stands for no options, which CalculateMassRange answers with 0.5.
  const DB::MassOptions* tolerance = tolerance_ ? &*tolerance_ : nullptr;
  const auto ranges = trace.MassRanges();
  const auto deliver = [](std::shared_ptr<DI::IChromatogramRequest> request) {
    return std::make_shared<ChromatogramDelivery>(std::move(request));
  };
  switch (trace.Trace()) {
    case TraceType::MassRange: {
      const auto select = CreateScanSelect(trace);
      Deliveries result;
      if (!ranges.empty()) {
        // All windows of the trace go into one request list, so several ranges still make one
        // delivery.
        Builders::RequestList requests;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
          const auto r = CalculateMassRange(tolerance, ranges, i);
          requests.push_back(Requests::MassRangeRequest(r.Low(), r.High()));
        }
        result.push_back(deliver(Builders::CreatePointBuilder(rt, select, requests)));
      } else {
        result.push_back(deliver(Builders::CreatePointBuilder(rt, select, {Requests::TotalIonRequest()})));
      }
      // The base-peak masses come second in the result, after the intensities, with the same time
      // range, selector and windows.
      if (addBasePeakMasses_) {
        if (!ranges.empty()) {
          Builders::MassRequestList requests;
          for (std::size_t i = 0; i < ranges.size(); ++i) {
            const auto r = CalculateMassRange(tolerance, ranges, i);
            requests.push_back(
                Builders::ChromatogramBasePeakMassRequest::BasePeakMassOverMassRangeRequest(r.Low(), r.High()));
          }
          result.push_back(deliver(Builders::CreatePointBuilderMassOfMax(rt, select, requests)));
        } else {
          result.push_back(deliver(Builders::CreatePointBuilder(rt, select, {Requests::BasePeakMassRequest()})));
        }
      }
      return result;
    }
    case TraceType::BasePeak: {
      const auto select = CreateScanSelect(trace);
      if (!ranges.empty()) {
        Builders::RequestList requests;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
          const auto r = CalculateMassRange(tolerance, ranges, i);
          requests.push_back(Requests::BasePeakOverMassRangeRequest(r.Low(), r.High()));
        }
        return {deliver(Builders::CreatePointBuilderMax(rt, select, requests))};
      }
      // Without mass windows the value comes from the scan index, so no scan data is needed.
      return {deliver(std::make_shared<InstrumentBasePeakIntensityChromatogramPoint>(rt, select))};
    }
    case TraceType::Fragment: {
      const auto filter = ParsedFilter(trace.Filter());
      const double fragment = trace.FragmentMass();
      // These equal ends remain when the filter is below second order or names no mass.
      double low = -fragment;
      double high = -fragment;
      const auto order = static_cast<int>(filter->MSOrder());
      if (order >= 2 && filter->MassCount() > 0) {
        // The window lies around the last filter mass minus the fragment mass: 500 and 100 without
        // options give 399.5 to 400.5. The tolerance is taken at the fragment mass.
        const double p = filter->GetMass(filter->MassCount() - 1);
        const double e = tolerance ? tolerance->GetToleranceAtMass(fragment) : 0.5;
        low = p - fragment - e;
        high = p - fragment + e;
      }
      // Reuses the filter parsed above, so compound names play no part in a fragment trace.
      const auto select = std::make_shared<DB::ScanSelect>(DB::ScanSelect::SelectByFilter(filter));
      return {deliver(Builders::CreatePointBuilder(rt, select, {Requests::FragmentRequest(low, high, tolerance)}))};
    }
    case TraceType::Custom: {
      const auto select = CreateScanSelect(trace);
      return {
          deliver(Builders::CreatePointBuilder(rt, select, {Requests::CustomRequest(trace.CustomValueProvider())}))};
    }
    case TraceType::PrecursorMass: {
      const auto select = CreateScanSelect(trace);
      // The low end of the first range carries an index here, not a mass: 2.0 selects index 2, and
      // a missing or null range selects 0.
      const double x = !ranges.empty() && ranges.front() ? ranges.front()->Low() : 0.0;
      auto request = std::make_shared<DB::PrecursorChromatogramRequest>();
      request->SetIndex(PrecursorIndex(x));
      request->SetRetentionTimeRange(rt);
      request->SetScanSelector(select);
      return {deliver(request)};
    }
    // Any other trace type falls back to the total ion current from the scan index.
    default:
      return {deliver(std::make_shared<InstrumentTicChromatogramPoint>(rt, CreateScanSelect(trace)))};
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
