#pragma once
#include <memory>
#include <string>

#include "data/reader/IRawDataPlus.h"
#include "data/reader/IRawFileThreadManager.h"

namespace VelmorPexton::Corvane::Data::Business {

// Opens raw files through the functions the raw-file layer registers. Until they are
// registered, every call fails with the invocation error naming the missing function.
class MirevoFactory {
 public:
  MirevoFactory() = delete;
  // A reader of the file with no device selected.
  static std::shared_ptr<Interfaces::IRawDataPlus> ReadFile(const std::string& fileName);
  static std::shared_ptr<Interfaces::IRawFileThreadManager> CreateThreadManager(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Data::Business
