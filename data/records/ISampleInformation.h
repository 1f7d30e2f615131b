#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/records/BarcodeStatusType.h"
#include "data/records/SampleType.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One sample row of a sequence as a raw file records it. UserText holds the row's user texts
// (first 5) followed by its extra user columns (next 15).
class ISampleInformation {
 public:
  virtual ~ISampleInformation() = default;

  virtual std::string Comment() const = 0;
  virtual std::string SampleId() const = 0;
  virtual std::string SampleName() const = 0;
  virtual std::string Vial() const = 0;
  virtual double InjectionVolume() const = 0;
  virtual std::string Barcode() const = 0;
  virtual Business::BarcodeStatusType BarcodeStatus() const = 0;
  virtual std::string CalibrationLevel() const = 0;
  virtual double DilutionFactor() const = 0;
  virtual std::string InstrumentMethodFile() const = 0;
  virtual std::string RawFileName() const = 0;
  virtual std::string CalibrationFile() const = 0;
  virtual double IstdAmount() const = 0;
  virtual std::int32_t RowNumber() const = 0;
  virtual std::string Path() const = 0;
  virtual std::string ProcessingMethodFile() const = 0;
  virtual Business::SampleType SampleType() const = 0;
  virtual double SampleVolume() const = 0;
  virtual double SampleWeight() const = 0;
  virtual std::vector<std::string> UserText() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
