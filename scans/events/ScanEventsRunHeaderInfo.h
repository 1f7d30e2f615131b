#pragma once
// What scan events need of the device's run header: the filter mass precision, the number of
// trailer scan events and the name of the shared trailer stream of a file in acquisition. The
// device's run header carries these; scan events see only this much of it and read the values
// when they load, so a header that grows during acquisition is read afresh.
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class ScanEventsRunHeaderInfo {
 public:
  ScanEventsRunHeaderInfo() = default;
  virtual ~ScanEventsRunHeaderInfo() = default;

  // Decimals of masses in filter texts.
  std::int32_t FilterMassPrecision() const noexcept { return filterMassPrecision_; }
  void SetFilterMassPrecision(std::int32_t value) noexcept { filterMassPrecision_ = value; }
  std::int32_t NumTrailerScanEvents() const noexcept { return numTrailerScanEvents_; }
  void SetNumTrailerScanEvents(std::int32_t value) noexcept { numTrailerScanEvents_ = value; }
  const std::string& TrailerScanEventsFilename() const noexcept { return trailerScanEventsFilename_; }
  void SetTrailerScanEventsFilename(std::string value) { trailerScanEventsFilename_ = std::move(value); }

 private:
  std::int32_t filterMassPrecision_ = 2;
  std::int32_t numTrailerScanEvents_ = 0;
  std::string trailerScanEventsFilename_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
