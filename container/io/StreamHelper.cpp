/*
 * Joins a GUID and a data name into the string that the mapping registry uses as its key, dropping
 * the prefix when the GUID is empty.
 */
#include "container/io/StreamHelper.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

std::string StreamHelper::ConstructStreamId(const Platform::Guid& id, std::string_view rawDataName) {
  std::string text = id.ToStringN();
  text += "__";
  text += rawDataName;
  return text;
}

std::string StreamHelper::MappingKey(const Platform::Guid& id, std::string_view rawDataName) {
  if (id.IsEmpty()) {
    return std::string(rawDataName);
  }
  return ConstructStreamId(id, rawDataName);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
