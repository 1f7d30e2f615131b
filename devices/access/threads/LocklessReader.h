#pragma once
// Per-thread readers of a finished file: each a reader object of its own over the one loader,
// which does not change after loading, so the readers share nothing else and take no lock.
#include <memory>

#include "data/reader/IRawFileThreadAccessor.h"
#include "devices/loading/IRawFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class LocklessReader : public Data::Interfaces::IRawFileThreadAccessor {
 public:
  // Holds no use of the loader itself; each reader it makes holds one.
  explicit LocklessReader(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader);

  // A new reader with nothing selected and the reference-peak flag off.
  std::shared_ptr<Data::Interfaces::IRawDataExtended> CreateThreadAccessor() override;

  const std::shared_ptr<Facade::Interfaces::IRawFileLoader>& FileLoader() const noexcept { return fileLoader_; }

 private:
  std::shared_ptr<Facade::Interfaces::IRawFileLoader> fileLoader_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
