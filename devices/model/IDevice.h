#pragma once
// One acquisition device of a raw file, as the loader and the raw-file access object see it.
#include <cstdint>
#include <memory>

#include "container/file/VirtualDeviceTypes.h"
#include "container/logs/ErrorLog.h"
#include "container/logs/StoredStatusLog.h"
#include "devices/records/InstrumentId.h"
#include "devices/records/StoredRunHeader.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class IDevice {
 public:
  virtual ~IDevice() = default;

  virtual Facade::Constants::VirtualDeviceTypes DeviceType() const = 0;
  virtual std::shared_ptr<ErrorLog> ErrorLogEntries() const = 0;
  virtual std::shared_ptr<InstrumentId> GetInstrumentId() const = 0;
  virtual std::shared_ptr<RunHeader> GetRunHeader() const = 0;
  virtual std::shared_ptr<StatusLog> StatusLogEntries() const = 0;
  // Absolute file position where the device's data end.
  virtual std::int64_t OffsetOfEndOfDevice() const = 0;
  virtual bool InAcquisition() const = 0;
  virtual void SetInAcquisition(bool value) = 0;
  // Finishes loading the device (once, through its container) and returns it.
  virtual std::shared_ptr<IDevice> Initialize() = 0;
  // Minutes.
  virtual double GetRetentionTime(std::int32_t scanNumber) = 0;
  virtual void Dispose() = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
