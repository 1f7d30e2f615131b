#pragma once
#include <memory>
#include <string>

#include "data/records/IFileHeader.h"

namespace VelmorPexton::Corvane::Data::Business {

// Reads the common header of any file of the family.
class FileHeaderReaderFactory {
 public:
  FileHeaderReaderFactory() = delete;
  static std::shared_ptr<Interfaces::IFileHeader> ReadFile(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Data::Business
