/*
 * Pairs a chromatogram request with the slot where its finished signal is left, and supplies
 * requests that are answered from a scan's index record. A delivery is built around its request;
 * the signal arrives later through Process and is collected through DeliveredSignal, possibly from
 * another thread. The point template takes the index getter as a template argument, so the aliases
 * at the end differ only in the getter they call. These requests report that they need no scan
 * data, since the header alone gives their value.
 */
#pragma once
// The deliveries of mass-spectrometer chromatograms: a request with a slot for the finished
// signal, and the requests whose value per scan comes from the scan index alone.
#include <memory>
#include <mutex>
#include <utility>

#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/IChromatogramDelivery.h"
#include "data/settings/IChromatogramRequest.h"
#include "scans/index/ScanIndex.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

// The request is fixed at construction and read without the lock; only the signal slot changes
// later, so it alone is guarded.
class ChromatogramDelivery : public Data::Interfaces::IChromatogramDelivery {
 public:
  explicit ChromatogramDelivery(std::shared_ptr<Data::Interfaces::IChromatogramRequest> request)
      : request_(std::move(request)) {}
  std::shared_ptr<Data::Interfaces::IChromatogramRequest> Request() const override { return request_; }
  // A later call replaces the earlier signal.
  void Process(std::shared_ptr<Data::Business::ChromatogramSignal> signal) override {
    std::lock_guard lock(mutex_);
    deliveredSignal_ = std::move(signal);
  }
  // Null until Process has stored a signal. The lock covers the pointer, not the contents of the
  // signal it shares.
  std::shared_ptr<Data::Business::ChromatogramSignal> DeliveredSignal() const {
    std::lock_guard lock(mutex_);
    return deliveredSignal_;
  }

 private:
  std::shared_ptr<Data::Interfaces::IChromatogramRequest> request_;
  mutable std::mutex mutex_;
  std::shared_ptr<Data::Business::ChromatogramSignal> deliveredSignal_;
};

// A value of a scan's index record; 0 for a header that is no mass-spectrometer index record.
template <double (StructWrappers::Scan::ScanIndex::*Value)() const>
class InstrumentChromatogramPoint : public Data::Interfaces::IChromatogramRequest {
 public:
  InstrumentChromatogramPoint(std::shared_ptr<Data::Interfaces::IRangeAccess> retentionTimeRange,
                              std::shared_ptr<Data::Interfaces::IScanSelect> scanSelector)
      : retentionTimeRange_(std::move(retentionTimeRange)), scanSelector_(std::move(scanSelector)) {}
  bool RequiresScanData() const override { return false; }
  std::shared_ptr<Data::Interfaces::IRangeAccess> RetentionTimeRange() const override { return retentionTimeRange_; }
  std::shared_ptr<Data::Interfaces::IScanSelect> ScanSelector() const override { return scanSelector_; }
  double ValueForScan(const Data::Interfaces::ISimpleScanWithHeader& scan) const override {
    // Kept in a local so that the raw record pointer stays valid while the value is read; a null
    // header also ends as 0.
    const auto header = scan.Header();
    const auto* record = dynamic_cast<const StructWrappers::Scan::ScanIndex*>(header.get());
    return record ? (record->*Value)() : 0.0;
  }

 private:
  std::shared_ptr<Data::Interfaces::IRangeAccess> retentionTimeRange_;
  std::shared_ptr<Data::Interfaces::IScanSelect> scanSelector_;
};

using InstrumentTicChromatogramPoint = InstrumentChromatogramPoint<&StructWrappers::Scan::ScanIndex::TIC>;
using InstrumentBasePeakIntensityChromatogramPoint =
    InstrumentChromatogramPoint<&StructWrappers::Scan::ScanIndex::BasePeakIntensity>;
using InstrumentBasePeakMassChromatogramPoint =
    InstrumentChromatogramPoint<&StructWrappers::Scan::ScanIndex::BasePeakMass>;

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
