#pragma once
#include <cstdint>
#include <string>

#include "data/reader/RawDataDomain.h"
#include "data/spectra/ToleranceUnits.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The run header of the current device as the reader interface hands it out: record counts,
// acquisition state, comments and the run's scan, time, mass and intensity ranges.
class IRunHeader {
 public:
  virtual ~IRunHeader() = default;

  virtual std::int32_t SpectraCount() const = 0;
  virtual std::int32_t StatusLogCount() const = 0;
  virtual std::int32_t TuneDataCount() const = 0;
  virtual std::int32_t ErrorLogCount() const = 0;
  virtual std::int32_t TrailerScanEventCount() const = 0;
  virtual std::int32_t TrailerExtraCount() const = 0;
  virtual bool InAcquisition() const = 0;
  virtual double MassResolution() const = 0;
  virtual double ExpectedRunTime() const = 0;
  virtual ToleranceUnits ToleranceUnit() const = 0;
  virtual std::int32_t FilterMassPrecision() const = 0;
  virtual std::string Comment1() const = 0;
  virtual std::string Comment2() const = 0;
  virtual std::int32_t FirstSpectrum() const = 0;
  virtual std::int32_t LastSpectrum() const = 0;
  // Minutes.
  virtual double StartTime() const = 0;
  virtual double EndTime() const = 0;
  virtual double LowMass() const = 0;
  virtual double HighMass() const = 0;
  // The stored integer maximum, widened.
  virtual double MaxIntensity() const = 0;
  virtual double MaxIntegratedIntensity() const = 0;
  // Devices that do not record a writer protocol report the empty text.
  virtual std::string WriterProtocol() const { return std::string(); }
  // Devices that do not record a data domain report Legacy.
  virtual Business::RawDataDomain DeviceDataDomain() const { return Business::RawDataDomain::Legacy; }
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
