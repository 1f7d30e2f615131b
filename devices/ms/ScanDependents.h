/*
 * Carries the result of a scan-dependents walk from the device to its callers. One container holds
 * the classification that the walk worked with and a list of shared detail objects, one for each
 * dependent scan found. The details are fixed at construction except for the filter text, which is
 * filled in later, while the container is filled through its setters.
 */
#pragma once
// The data-dependent scans that followed one master scan, as the device finds them.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/events/IScanDependentDetails.h"
#include "data/events/IScanDependents.h"
#include "scans/events/ScanEvent.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class ScanDependentDetails : public Data::Interfaces::IScanDependentDetails {
 public:
  ScanDependentDetails(std::int32_t scanIndex, std::shared_ptr<const StructWrappers::Scan::ScanEvent> filterData,
                       std::vector<double> precursorMasses, std::vector<double> isolationWidths);

  std::int32_t ScanIndex() const override { return ScanIndex_; }
  // The filter text of the dependent scan's event, made on the first read (by one thread
  // while concurrent first readers wait) and then kept.
  std::string FilterString() const override;
  // Returned by value, so a caller may change its copy. Entry k belongs with entry k of
  // IsolationWidthArray.
  std::vector<double> PrecursorMassArray() const override { return PrecursorMassArray_; }
  std::vector<double> IsolationWidthArray() const override { return IsolationWidthArray_; }
  const std::shared_ptr<const StructWrappers::Scan::ScanEvent>& FilterData() const noexcept { return FilterData_; }

 private:
  std::int32_t ScanIndex_;
  std::vector<double> PrecursorMassArray_;
  std::vector<double> IsolationWidthArray_;
  // Both members are mutable because the const FilterString fills them. A once_flag cannot be
  // copied, so neither can this class, which is handed round by shared pointer.
  mutable std::once_flag filterOnce_;
  mutable std::string filterString_;
  std::shared_ptr<const StructWrappers::Scan::ScanEvent> FilterData_;
};

class ScanDependents : public Data::Interfaces::IScanDependents {
 public:
  using RawFileClassification = Data::Interfaces::RawFileClassification;

  RawFileClassification RawFileInstrumentType() const override { return RawFileInstrumentType_; }
  void SetRawFileInstrumentType(RawFileClassification value) override { RawFileInstrumentType_ = value; }
  // The vector is copied but its elements are shared, so callers see the same detail objects.
  std::vector<std::shared_ptr<Data::Interfaces::IScanDependentDetails>> ScanDependentDetailArray() const override {
    return ScanDependentDetailArray_;
  }
  void SetScanDependentDetailArray(
      std::vector<std::shared_ptr<Data::Interfaces::IScanDependentDetails>> value) override {
    ScanDependentDetailArray_ = std::move(value);
  }

 private:
  // Stays Indeterminate until the setter is called.
  RawFileClassification RawFileInstrumentType_ = RawFileClassification::Indeterminate;
  std::vector<std::shared_ptr<Data::Interfaces::IScanDependentDetails>> ScanDependentDetailArray_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
