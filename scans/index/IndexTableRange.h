#pragma once
// The bytes of a run of records of an index table, as an in-memory reader that answers the
// records' table positions.
#include <cstdint>
#include <memory>

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateIndexRangeReader(
    const Facade::Interfaces::IMemoryReader& viewer, std::int32_t recordSize, std::int32_t first, std::int32_t last);

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
