#pragma once
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Navigates back and forth over the scans that pass one filter, from a current position.
class IFilteredScanIterator {
 public:
  virtual ~IFilteredScanIterator() = default;
  // The filter text.
  virtual std::string Filter() = 0;
  // The nearest matching scan before the current position; 0 or less when there is none.
  virtual std::int32_t PreviousScan() = 0;
  // The nearest matching scan after the current position; 0 or less when there is none.
  virtual std::int32_t NextScan() = 0;
  // Moves the current position to a scan number.
  virtual void SetSpectrumPosition(std::int32_t value) = 0;
  virtual bool MayHavePrevious() = 0;
  virtual bool MayHaveNext() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
