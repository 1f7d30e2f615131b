#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/files/IDeviceMethod.h"
#include "data/records/IFileHeader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A writer of instrument-method files: a header and the methods of its devices.
class IInstrumentMethodWriter {
 public:
  // Device name and its method, in the order the devices were added.
  using DeviceTable = std::vector<std::pair<std::string, std::shared_ptr<IDeviceMethod>>>;

  virtual ~IInstrumentMethodWriter() = default;
  virtual std::string FileName() const = 0;
  virtual bool HasError() const = 0;
  virtual std::string ErrorMessage() const = 0;
  virtual std::shared_ptr<IFileHeader> FileHeader() const = 0;
  virtual void UpdateFileHeader(const IFileHeader& fileHeader) = 0;
  virtual void UpdateFileHeaderDescription(const std::string& description) = 0;
  // The device table, changed in place by its users.
  virtual DeviceTable& GetDevices() = 0;
  virtual bool Save() = 0;
  virtual bool SaveAs(const std::string& fileName) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
