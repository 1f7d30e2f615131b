#pragma once
#include <memory>
#include <string>

#include "data/reader/IRawDataPlus.h"
#include "data/reader/ObjectFactory.h"

namespace VelmorPexton::Corvane::Data::Business {

// Opens raw files, reporting every failure as one application error.
class RawFileFactory {
 public:
  RawFileFactory();

  // Fails with "Unable to open any files", carrying the cause.
  std::shared_ptr<Interfaces::IRawDataPlus> OpenFile(const std::string& rawFileName);

 private:
  ObjectFactory<Interfaces::IRawDataPlus> rawFileFactory_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
