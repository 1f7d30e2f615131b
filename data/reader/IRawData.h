#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/reader/Device.h"
#include "data/reader/IDetectorReaderBase.h"
#include "data/core/IDisposable.h"
#include "data/reader/IRawDataProperties.h"
#include "data/records/IRunHeaderAccess.h"
#include "data/reader/InstrumentSelection.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// One open raw file with one selected device. The selection is state of the reader object,
// shared by everyone who uses that object.
class IRawData : public virtual IDetectorReaderBase, public virtual IRawDataProperties, public virtual IDisposable {
 public:
  // Run header of the selected device.
  virtual std::shared_ptr<IRunHeaderAccess> RunHeader() = 0;
  // Number of device methods in the embedded instrument method.
  virtual std::int32_t InstrumentMethodsCount() = 0;
  virtual std::string GetInstrumentMethod(std::int32_t index) = 0;
  // Selects a device by type and 1-based number. Selecting the current device again does
  // nothing; a number below 1 or a device the file lacks fails with an argument-out-of-range
  // error and keeps the previous selection.
  virtual void SelectInstrument(Business::Device instrumentType, std::int32_t instrumentIndex) = 0;
  // Whether centroid reads include reference and exception peaks.
  virtual bool IncludeReferenceAndExceptionData() = 0;
  virtual void SetIncludeReferenceAndExceptionData(bool value) = 0;
  // The current selection; index -1 and type None when nothing is selected.
  virtual Business::InstrumentSelection SelectedInstrument() = 0;
  // Number of devices in the file.
  virtual std::int32_t InstrumentCount() = 0;
  // Number of devices of a type, 0 when none.
  virtual std::int32_t GetInstrumentCountOfType(Business::Device type) = 0;
  // Type of the device at a 0-based position of the file's device table.
  virtual Business::Device GetInstrumentType(std::int32_t index) = 0;
  // Device names stored in the instrument method.
  virtual std::vector<std::string> GetAllInstrumentNamesFromInstrumentMethod() = 0;
  // Re-reads the shared state of a file in acquisition; true on success.
  virtual bool RefreshViewOfFile() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
