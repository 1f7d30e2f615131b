#pragma once
// An opened raw file: its container records, its device list and its users.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "container/file/IAutoSamplerConfig.h"
#include "container/file/IRawFileInfo.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/IViewCollectionManager.h"
#include "data/records/IFileError.h"
#include "devices/loading/DeviceContainer.h"
#include "devices/records/AuditTrail.h"
#include "methods/instrument/IMethod.h"
#include "methods/sequence/ISequenceRow.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {
class ILegacyFileDecoder;
}

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

class IRawFileLoader : public virtual Data::Interfaces::IFileError {
 public:
  ~IRawFileLoader() override = default;

  virtual std::shared_ptr<Readers::IViewCollectionManager> Manager() const = 0;
  virtual const Platform::Guid& Id() const = 0;
  virtual const std::string& RawFileName() const = 0;
  virtual std::shared_ptr<IAutoSamplerConfig> AutoSamplerConfig() const = 0;
  // None when the file has no embedded method.
  virtual std::shared_ptr<IMethod> MethodInfo() const = 0;
  virtual std::shared_ptr<ISequenceRow> Sequence() const = 0;
  virtual void SetSequence(std::shared_ptr<ISequenceRow> value) = 0;
  virtual std::shared_ptr<IRawFileInfo> RawFileInformation() const = 0;
  virtual void SetRawFileInformation(std::shared_ptr<IRawFileInfo> value) = 0;
  virtual const StructWrappers::FileHeader& Header() const = 0;
  // Whether the file's mapping is open (not whether loading succeeded).
  virtual bool IsOpen() const = 0;
  // One per controller entry, in table order; empty before the list is built and after disposal.
  virtual std::vector<std::shared_ptr<DataModel::DeviceContainer>> Devices() const = 0;
  virtual const std::string& DataFileMapName() const = 0;
  virtual std::int32_t AddUse() = 0;
  virtual void ExportInstrumentMethod(const std::string& path, bool overwrite) = 0;
  virtual std::int32_t RemoveUse() = 0;
  virtual bool RefreshViewOfFile() = 0;
  virtual void AppendError(const std::exception& failure) = 0;
  // Empty while the file's bytes are whole; otherwise the failure naming the file that every
  // read of it now meets, because another process cut bytes from it while it was mapped.
  virtual std::string DamageMessage() const = 0;
  virtual void RefreshDevices(std::int32_t count) = 0;
  // The file's audit trail, read on first request; empty when the file keeps none.
  virtual std::shared_ptr<const DataModel::AuditTrail> AuditTrailInfo() = 0;
  // The converter that decoded a file of the older single-file layout, which keeps what it
  // decoded; none for a current file and after disposal.
  virtual std::shared_ptr<const Readers::ILegacyFileDecoder> LegacyDecoder() const = 0;
  virtual void Dispose() = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
