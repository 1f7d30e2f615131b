/*
 * Keeps no state: one static call turns a file name into a shared reader, and no instance can be
 * built.
 */
#pragma once
#include <memory>
#include <string>

#include "data/files/ISequenceFileAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Opens sequence files.
class SequenceFileReaderFactory {
 public:
  SequenceFileReaderFactory() = delete;
  static std::shared_ptr<Interfaces::ISequenceFileAccess> ReadFile(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Data::Business
