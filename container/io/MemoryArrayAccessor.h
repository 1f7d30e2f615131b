#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryArrayReader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

// The writable byte-array reader. Writes store little-endian bytes at the translated index
// and must lie wholly inside the bytes.
class MemoryArrayAccessor : public MemoryArrayReader, public Facade::Interfaces::IReadWriteAccessor {
 public:
  explicit MemoryArrayAccessor(std::vector<std::uint8_t> data, std::int64_t initialOffset = 0,
                               std::string streamId = {});
  MemoryArrayAccessor(std::shared_ptr<SharedBytes> buffer, std::size_t begin, std::size_t size,
                      std::int64_t initialOffset);

  // Nothing is held besides memory.
  void Dispose() override {}
  std::int32_t SuggestedChunkSize() const override { return 0; }

  void WriteBlock(std::int64_t position, std::span<const std::uint8_t> bytes) override;
  // Under a lock shared by every accessor over the same bytes.
  std::int32_t AddInt(std::int64_t offset, std::int32_t delta) override;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
