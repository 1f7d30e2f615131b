/*
 * Read-only contract for an instrument's identity. All getters are pure and hand back values
 * rather than references, so a caller's copies stay usable after the source is gone;
 * InstrumentData relies on this when it copies a source.
 */
#pragma once
#include <string>
#include <vector>

#include "data/spectra/DataUnits.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Identity of the instrument behind a device: names, versions, channel labels and units.
class IInstrumentDataAccess {
 public:
  virtual ~IInstrumentDataAccess() = default;

  virtual std::string Name() const = 0;
  virtual std::string Model() const = 0;
  virtual std::string SerialNumber() const = 0;
  virtual std::string SoftwareVersion() const = 0;
  virtual std::string HardwareVersion() const = 0;
  virtual std::vector<std::string> ChannelLabels() const = 0;
  virtual Business::DataUnits Units() const = 0;
  virtual std::string Flags() const = 0;
  virtual std::string AxisLabelX() const = 0;
  virtual std::string AxisLabelY() const = 0;
  // InstrumentData copies this flag like the other fields; it does not hold back names or units
  // when it is false.
  virtual bool IsValid() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
