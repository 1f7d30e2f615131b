#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/events/IFilterWithString.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Builds the short list of filters a user picks from to choose which scans to show: the
// empty filter, one entry per MS order and per activation type, the file's distinct filters
// (optionally prefixed with compound names), with compensation-voltage variants merged.
class IEnhancedAutoFilter {
 public:
  virtual ~IEnhancedAutoFilter() = default;

  // The entries added so far, in list order.
  virtual std::vector<std::shared_ptr<IFilterWithString>> FilterList() const = 0;
  // "CID", "ETD", "HCD", "UVPD" and "EID", for those the file's MSn filters use.
  virtual void AddActivationTypeFilters() = 0;
  // The entry for the empty text, which every scan passes.
  virtual void AddEmptyFilter() = 0;
  // "MS" to "MS10" for the orders the file holds, then "MSn" when asked and any order is
  // above 1.
  virtual void AddMsOrderFilters(bool addMsn = true) = 0;
  // The file's distinct filters; with a `mustContain` that is not blank, only those that
  // pass it.
  virtual void AddUniqueFilters(const std::string& mustContain) = 0;
  // Folds the entries that differ only in their compensation voltage into one entry each.
  virtual void MergeCvValues() = 0;
  virtual bool IncludeCompoundNames() const = 0;
  virtual void SetIncludeCompoundNames(bool value) = 0;
  // Text between a compound name and its filter text.
  virtual std::string CompoundNameSeparator() const = 0;
  virtual void SetCompoundNameSeparator(std::string value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
