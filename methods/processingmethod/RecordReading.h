#pragma once
// Reading the fixed parts, texts and counted lists of processing-method records. A fixed part
// grows with the file revision: the stored prefix is copied into a zero-filled record of the
// current size, so fields an older layout lacks read as zero. Every count is checked against
// the bytes left before anything is allocated, and a failure inside a record is reported with
// the record's name in front of the reader's message.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"
#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// A fixed part in its current layout, read by field offset through the packed-record decoder
// (container/io/PackedRecord.h): a field outside the record is an index error.
class FixedPart {
 public:
  explicit FixedPart(std::size_t size) : bytes_(size, 0) {}
  std::int32_t I32(std::size_t offset) const { return Fields().Get<std::int32_t>(offset); }
  double F64(std::size_t offset) const { return Fields().Get<double>(offset); }
  bool B32(std::size_t offset) const { return Fields().Bool32(offset); }
  std::uint16_t U16(std::size_t offset) const { return Fields().Get<std::uint16_t>(offset); }
  std::vector<std::uint8_t>& Bytes() noexcept { return bytes_; }

 private:
  PackedDecoder Fields() const noexcept { return PackedDecoder(bytes_.data(), bytes_.size()); }
  std::vector<std::uint8_t> bytes_;
};

namespace ProcessingRecords {

// The fixed part by the size table: the first row at or below the revision gives how many
// bytes are stored; `position` moves past them. No fitting row reads nothing.
FixedPart ReadFixedPart(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position,
                        std::int32_t fileRevision, const MarshalledSizes& sizes);
// A fixed part stored in `storedSize` bytes, widened to `currentSize`.
FixedPart ReadFixedBytes(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position,
                         std::size_t storedSize, std::size_t currentSize);
std::int32_t ReadInt(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position);
double ReadDouble(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position);
std::string ReadText(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position);
// An int32 count of items that take at least `minimumItemSize` bytes each; a negative count or
// one that cannot fit in the bytes left fails before anything is allocated.
std::int32_t ReadCount(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t& position,
                       std::size_t minimumItemSize, const char* what);

// Runs `read`; a failure comes back as a format error "<record>: <reason>".
[[noreturn]] void RethrowInRecord(const char* record);
template <typename F>
auto InRecord(const char* record, F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const Data::Exception&) {
    RethrowInRecord(record);
  }
}

}  // namespace ProcessingRecords
}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
