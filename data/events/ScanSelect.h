/*
 * Holds a choice of scans: by filter, by compound name, or neither. The static factories build
 * each form, and the setters can change any part afterwards.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/events/IScanSelect.h"

namespace VelmorPexton::Corvane::Data::Business {

class ScanSelect : public Interfaces::IScanSelect {
 public:
  ScanSelect() = default;

  bool UseFilter() const override { return useFilter_; }
  void SetUseFilter(bool value) override { useFilter_ = value; }
  std::shared_ptr<Interfaces::IScanFilter> ScanFilter() const override { return scanFilter_; }
  // Does not touch useFilter_; a caller setting the filter this way must also call
  // SetUseFilter(true).
  void SetScanFilter(std::shared_ptr<Interfaces::IScanFilter> value) override {
    scanFilter_ = std::move(value);
  }
  // Returns a copy, so changing it leaves the selection alone.
  std::vector<std::string> Names() const override { return names_; }
  void SetNames(std::vector<std::string> value) override { names_ = std::move(value); }

  static ScanSelect SelectByFilter(std::shared_ptr<Interfaces::IScanFilter> filter) {
    ScanSelect select;
    select.useFilter_ = true;
    select.scanFilter_ = std::move(filter);
    return select;
  }
  // Leaves useFilter_ false and stores exactly one name, even an empty one.
  static ScanSelect SelectByCompound(std::string name) {
    ScanSelect select;
    select.names_.push_back(std::move(name));
    return select;
  }
  // All is expressed by the defaults: no filter, no names.
  static ScanSelect SelectAll() { return ScanSelect(); }

 private:
  bool useFilter_ = false;
  std::shared_ptr<Interfaces::IScanFilter> scanFilter_;
  std::vector<std::string> names_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
