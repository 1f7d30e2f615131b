#pragma once
#include <string>
#include <string_view>

#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class StreamHelper {
 public:
  // The GUID's 32 hexadecimal digits, "__", then the name.
  static std::string ConstructStreamId(const Platform::Guid& id, std::string_view rawDataName);
  // The key of a mapping: the plain name for the empty GUID, else ConstructStreamId.
  static std::string MappingKey(const Platform::Guid& id, std::string_view rawDataName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
