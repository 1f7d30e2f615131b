#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/files/ISequenceFileAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

class SequenceFileReaderExtensions {
 public:
  SequenceFileReaderExtensions() = delete;
  // The label of user column `index`: 0 to 4 the user labels, 5 to 19 the extra columns';
  // the empty text for any other index and for a file without sequence information.
  static std::string GetUserColumnLabel(const std::shared_ptr<Interfaces::ISequenceFileAccess>& sequenceFileAccess,
                                        std::int32_t index);
};

}  // namespace VelmorPexton::Corvane::Data::Business
