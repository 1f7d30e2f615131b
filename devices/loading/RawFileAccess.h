#pragma once
// The reader that owns its loader: made by Create, one user of that loader, and the one that
// releases it when the last user lets go.
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/IViewCollectionManager.h"
#include "data/reader/Device.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/loading/IRawFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class RawFileAccess : public RawFileAccessBase {
 public:
  // Fails for a blank path, and in random-access mode for a missing manager; every problem
  // of the file itself is the reader's file error.
  static std::shared_ptr<RawFileAccess> Create(const std::string& fileName, bool randomAccess = false,
                                               std::shared_ptr<IViewCollectionManager> manager = nullptr);
  // One more user of an existing loader.
  static std::shared_ptr<RawFileAccess> Create(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader);

  // The path with ".raw" appended unless ".RAW" occurs in it in any letter case.
  static std::string ApplyFileNameRule(const std::string& fileName);

  explicit RawFileAccess(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader);
  ~RawFileAccess() override;

  // Gives back this reader's use; the last user disposes of the loader. Later calls do nothing.
  void Dispose() override;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
