#pragma once
// One entry of an auto-filter list: a filter text, the filter parsed from it and, for the
// entries of one compound, the compound name.
#include <memory>
#include <string>
#include <utility>

#include "data/events/IFilterWithString.h"
#include "data/events/IScanFilter.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReaderPlus;
}

namespace VelmorPexton::Corvane::Data::Business {

class FilterWithString : public Interfaces::IFilterWithString {
 public:
  FilterWithString() = default;
  // The text and what the reader parses from it (null when it does not parse).
  FilterWithString(Interfaces::IDetectorReaderPlus& rawData, std::string text);

  std::string Filter() const override { return filter_; }
  void SetFilter(std::string value) { filter_ = std::move(value); }
  std::shared_ptr<Interfaces::IScanFilter> ScanFilter() const override { return scanFilter_; }
  void SetScanFilter(std::shared_ptr<Interfaces::IScanFilter> value) { scanFilter_ = std::move(value); }
  // A name without a named filter text stands for every scan of that compound.
  bool NameOnly() const override { return !name_.empty() && filterWithName_.empty(); }
  // Compound name and filter text are set by the auto-filter builder.
  std::string FilterWithName() const override { return filterWithName_; }
  void SetFilterWithName(std::string value) { filterWithName_ = std::move(value); }
  std::string Name() const override { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }

 private:
  std::string filter_;
  std::shared_ptr<Interfaces::IScanFilter> scanFilter_;
  std::string filterWithName_;
  std::string name_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
