#pragma once
#include <memory>
#include <vector>

#include "data/records/HeaderItem.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The header items of the three self-describing logs of a mass-spectrometer device.
class IMassSpecGenericHeaders {
 public:
  virtual ~IMassSpecGenericHeaders() = default;
  virtual const std::vector<std::shared_ptr<Business::HeaderItem>>& StatusLogHeader() const = 0;
  virtual const std::vector<std::shared_ptr<Business::HeaderItem>>& TrailerExtraHeader() const = 0;
  virtual const std::vector<std::shared_ptr<Business::HeaderItem>>& TuneHeader() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
