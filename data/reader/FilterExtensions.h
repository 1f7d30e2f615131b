#pragma once
// Small queries over one scan filter.
#include <memory>

#include "data/events/IScanFilter.h"

namespace VelmorPexton::Corvane::Data::Business {

class FilterExtensions {
 public:
  FilterExtensions() = delete;

  // The mass step of the filter's precision: 0 -> 1, 1 -> 0.1, ... 4 -> 0.0001, 5 -> 0.00005;
  // any other precision -> 0.001.
  static double FilterMassResolution(const Interfaces::IScanFilter& filter);
  // Reactions less those that are further activations of a precursor.
  static int NumMassesEx(const Interfaces::IScanFilter& filter);
  static bool CompensationVoltageValueIsValid(const Interfaces::IScanFilter& filter, int i);
};

}  // namespace VelmorPexton::Corvane::Data::Business
