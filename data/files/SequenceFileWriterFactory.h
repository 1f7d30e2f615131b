#pragma once
#include <memory>
#include <string>

#include "data/files/ISequenceFileWriter.h"

namespace VelmorPexton::Corvane::Data::Business {

// Creates writers of sequence files.
class SequenceFileWriterFactory {
 public:
  SequenceFileWriterFactory() = delete;
  // With `openExisting`, a file that does not exist is an argument error.
  static std::shared_ptr<Interfaces::ISequenceFileWriter> CreateSequenceFileWriter(const std::string& fileName,
                                                                                   bool openExisting);
};

}  // namespace VelmorPexton::Corvane::Data::Business
