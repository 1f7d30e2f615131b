#pragma once
// The loader that maps the raw file through the process-wide mapping registry; the loader of
// the C interface.
#include <string>

#include "container/support/IRealTimeAccess.h"
#include "devices/loading/LoaderBase.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MemoryMappingRawFileLoader : public LoaderBase, public Facade::Interfaces::IRealTimeAccess {
 public:
  explicit MemoryMappingRawFileLoader(const std::string& fileName);
  ~MemoryMappingRawFileLoader() override;

  void ExportInstrumentMethod(const std::string& path, bool overwrite) override;
  std::int32_t FileRevision() const noexcept override { return LoaderBase::FileRevision(); }
  const std::string& HeaderFileMapName() const noexcept override { return LoaderBase::HeaderFileMapName(); }
  const std::string& DataFileMapName() const override { return LoaderBase::DataFileMapName(); }
  // Follows a file in acquisition; a finished file has nothing to refresh.
  bool RefreshViewOfFile() override;
  // Once; later calls do nothing.
  void Dispose() override;

 private:
  bool disposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
