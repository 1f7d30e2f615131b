/*
 * Stores a retention time and a scan number, both 0 unless given, and exposes them read-only
 * through the interface while the setters stay on the concrete class. Values are kept as passed,
 * with no range check.
 */
#pragma once
#include <cstdint>

#include "data/spectra/ISimpleScanHeader.h"

namespace VelmorPexton::Corvane::Data::Business {

class SimpleScanHeader : public Interfaces::ISimpleScanHeader {
 public:
  SimpleScanHeader() = default;
  SimpleScanHeader(double retentionTime, std::int32_t scanNumber)
      : retentionTime_(retentionTime), scanNumber_(scanNumber) {}

  double RetentionTime() const override { return retentionTime_; }
  void SetRetentionTime(double value) { retentionTime_ = value; }
  std::int32_t ScanNumber() const override { return scanNumber_; }
  void SetScanNumber(std::int32_t value) { scanNumber_ = value; }

 private:
  double retentionTime_ = 0.0;
  std::int32_t scanNumber_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
