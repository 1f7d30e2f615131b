#pragma once
#include <cstdint>

#include "data/core/RawCacheItem.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Asks a reader to keep recent read results of one kind.
class IRawCache {
 public:
  virtual ~IRawCache() = default;
  // Keep up to limit results of the kind, cloning them on the way in and out when asked.
  virtual void SetCaching(RawCacheItem item, std::int32_t limit, bool useCloning = false) = 0;
  virtual void ClearCache(RawCacheItem item) = 0;
  // How many results of the kind are held.
  virtual std::int32_t Cached(RawCacheItem item) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
