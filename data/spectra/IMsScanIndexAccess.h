/*
 * Declares a getter-only view of one scan's index values, so that code can read them without
 * depending on the class that stores them. IScanStatisticsAccess extends it with wavelength,
 * channel and scan-type values.
 */
#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// The per-scan index values of a mass-spectrometer scan.
class IMsScanIndexAccess {
 public:
  // Virtual so that an implementation can be destroyed through a pointer to this interface.
  virtual ~IMsScanIndexAccess() = default;
  virtual double BasePeakIntensity() const = 0;
  virtual double BasePeakMass() const = 0;
  virtual double HighMass() const = 0;
  virtual double LowMass() const = 0;
  virtual std::int32_t PacketCount() const = 0;
  virtual std::int32_t PacketType() const = 0;
  virtual std::int32_t ScanEventNumber() const = 0;
  virtual std::int32_t ScanNumber() const = 0;
  virtual std::int32_t SegmentNumber() const = 0;
  // Minutes.
  virtual double StartTime() const = 0;
  virtual double TIC() const = 0;
  virtual std::int32_t CycleNumber() const = 0;
  virtual bool IsCentroidScan() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
