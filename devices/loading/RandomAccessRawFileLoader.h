#pragma once
// The loader that reads a finished raw file through a caller's view manager.
#include <memory>
#include <string>

#include "devices/loading/LoaderBase.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class RandomAccessRawFileLoader : public LoaderBase {
 public:
  // Fails with a not-supported error for a file still in acquisition.
  RandomAccessRawFileLoader(const std::string& fileName, std::shared_ptr<IViewCollectionManager> manager);
  ~RandomAccessRawFileLoader() override;

  void ExportInstrumentMethod(const std::string& path, bool overwrite) override;
  bool RefreshViewOfFile() override;
  void Dispose() override;

 private:
  bool disposedValue_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
