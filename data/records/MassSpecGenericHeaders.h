/*
 * Keeps three independent lists that are replaced whole by setters and read through the interface.
 * The setters exist only on this class, so code holding the interface cannot replace a list,
 * though it can still change the shared items inside.
 */
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "data/records/HeaderItem.h"
#include "data/records/IMassSpecGenericHeaders.h"

namespace VelmorPexton::Corvane::Data::Business {

// The header items of a mass-spectrometer device's status log, trailer-extra records and tune
// data; each list is empty until set.
class MassSpecGenericHeaders : public Interfaces::IMassSpecGenericHeaders {
 public:
  // Returns a reference to the stored list without copying; setting the list again invalidates
  // iterators and element references taken from it.
  const std::vector<std::shared_ptr<HeaderItem>>& StatusLogHeader() const override { return statusLogHeader_; }
  // Takes over the vector, but the header items stay shared with other holders of the same
  // pointers.
  void SetStatusLogHeader(std::vector<std::shared_ptr<HeaderItem>> value) { statusLogHeader_ = std::move(value); }
  const std::vector<std::shared_ptr<HeaderItem>>& TrailerExtraHeader() const override { return trailerExtraHeader_; }
  void SetTrailerExtraHeader(std::vector<std::shared_ptr<HeaderItem>> value) { trailerExtraHeader_ = std::move(value); }
  const std::vector<std::shared_ptr<HeaderItem>>& TuneHeader() const override { return tuneHeader_; }
  void SetTuneHeader(std::vector<std::shared_ptr<HeaderItem>> value) { tuneHeader_ = std::move(value); }

 private:
  std::vector<std::shared_ptr<HeaderItem>> statusLogHeader_;
  std::vector<std::shared_ptr<HeaderItem>> trailerExtraHeader_;
  std::vector<std::shared_ptr<HeaderItem>> tuneHeader_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
