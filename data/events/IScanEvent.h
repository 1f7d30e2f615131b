#pragma once
#include <string>

#include "data/events/EventAccurateMass.h"
#include "data/events/IScanEventBase.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A scan event: the read-only settings of IScanEventBase plus what only a scan has.
class IScanEvent : public IScanEventBase {
 public:
  // The event's filter text.
  virtual std::string ToString() const = 0;
  virtual FilterEnums::EventAccurateMass AccurateMass() const = 0;
  virtual bool IsValid() const = 0;
  virtual bool IsCustom() const = 0;
  // The mass ranges that the source-fragmentation values apply to.
  virtual int SourceFragmentationMassRangeCount() const = 0;
  virtual Business::Range GetSourceFragmentationMassRange(int index) const = 0;
  virtual int MassCalibratorCount() const = 0;
  virtual double GetMassCalibrator(int index) const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
