/*
 * Copies a run of index records, both ends included, into memory and hands the copy on with the
 * byte position the run had in the table.
 */
#include "scans/index/IndexTableRange.h"

#include <fmt/format.h>

#include <climits>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateIndexRangeReader(
    const Facade::Interfaces::IMemoryReader& viewer, std::int32_t recordSize, std::int32_t first, std::int32_t last) {
  if (first < 0 || last < first) {
    throw Data::ArgumentOutOfRangeException("first", fmt::format("Records {} to {} are not a range.", first, last));
  }
  // Widened to 64 bits before multiplying, so the limit below tests the true size: records 5 to 14
  // of 80 bytes are 10 records, 800 bytes from position 400.
  const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
  const std::int64_t bytes = count * recordSize;
  if (bytes > INT32_MAX) {
    throw Data::ArgumentOutOfRangeException("last", fmt::format("Records {} to {} are too many to copy.", first, last));
  }
  const std::int64_t start = static_cast<std::int64_t>(first) * recordSize;
  return std::make_shared<Readers::MemoryArrayReader>(viewer.ReadLargeData(start, static_cast<std::int32_t>(bytes)),
                                                      start);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
