#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::Readers {

// How a mapping or view is opened (flags).
enum class DataFileAccessMode : std::int32_t {
  Open = 1,
  Create = 2,
  Read = 4,
  Write = 8,
  Id = 16,
  Global = 32,
  PermitMissingData = 64,
  OpenRead = 5,
  OpenReadWrite = 13,
  OpenCreateRead = 7,
  OpenCreateReadWrite = 15,
  OpenReadGlobal = 37,
  OpenReadWriteGlobal = 45,
  OpenCreateReadGlobal = 39,
  OpenCreateReadWriteGlobal = 47,
  OpenReadId = 21,
  OpenCreateReadLoaderId = 23,
  OpenCreateReadWriteLoaderId = 31,
};

constexpr bool HasFlag(DataFileAccessMode mode, DataFileAccessMode flag) noexcept {
  return (static_cast<std::int32_t>(mode) & static_cast<std::int32_t>(flag)) == static_cast<std::int32_t>(flag);
}

// Whether a mapping maps an existing file or a shared backing file of a given capacity.
enum class PersistenceMode : std::int32_t {
  Persisted = 0,
  NonPersisted = 1,
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
