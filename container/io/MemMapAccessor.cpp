#include "container/io/MemMapAccessor.h"

#include <atomic>

#include "base/LittleEndian.h"
#include "container/io/MemoryMappedRawFile.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

MemMapReader::MemMapReader(std::shared_ptr<MemoryMappedRawFile> mapping, std::string streamId,
                           std::shared_ptr<MappedRegion> region, std::int64_t initialOffset, std::int64_t windowSize,
                           std::int64_t sizeOfView)
    : window_(std::move(region), initialOffset, windowSize),
      memoryMappedFile_(std::move(mapping)),
      initialOffset_(initialOffset),
      length_(sizeOfView),
      streamId_(std::move(streamId)) {}

MemMapReader::~MemMapReader() { MemMapReader::Dispose(); }

void MemMapReader::Dispose() {
  if (disposed_) {
    return;
  }
  disposed_ = true;
  window_.Release();
  if (memoryMappedFile_) {
    memoryMappedFile_->DecrementRefCount();
    memoryMappedFile_.reset();
  }
}

std::int64_t MemMapReader::BytesAvailable(std::int64_t position) const {
  if (!window_.IsOpen() || position < 0 || position >= window_.Size()) {
    return 0;
  }
  return window_.Size() - position;
}

void MemMapReader::CopyBytes(std::int64_t position, std::span<std::byte> destination) const {
  if (destination.empty()) {
    return;
  }
  window_.CopyValue(position, destination.size(), destination.data());
}

template <typename T>
std::vector<T> MemMapReader::Block(std::int64_t offset, std::int32_t count) const {
  if (count < 0) {
    Facade::Interfaces::ReaderErrors::ThrowNegativeCount("count", count);
  }
  const std::vector<std::uint8_t> block = window_.CopyBlock(offset, count, sizeof(T));
  std::vector<T> values(static_cast<std::size_t>(count));
  FileIoStructs::LittleEndian::LoadArray(block.data(), values.data(), values.size());
  return values;
}

template <typename T>
std::vector<T> MemMapReader::SmallOrBlock(std::int64_t offset, std::int32_t count) const {
  if (count >= 4) {
    return Block<T>(offset, count);
  }
  // Value by value: each value must lie wholly inside the window.
  return IMemoryReader::ReadValues<T>(offset, count);
}

std::vector<std::uint8_t> MemMapReader::ReadBytes(std::int64_t offset, std::int32_t count) const {
  return window_.CopyBlock(offset, count, 1);
}
std::vector<double> MemMapReader::ReadDoubles(std::int64_t offset, std::int32_t count) const {
  return SmallOrBlock<double>(offset, count);
}
std::vector<float> MemMapReader::ReadFloats(std::int64_t offset, std::int32_t count) const {
  return SmallOrBlock<float>(offset, count);
}
std::vector<std::uint32_t> MemMapReader::ReadUnsignedInts(std::int64_t offset, std::int32_t count) const {
  return SmallOrBlock<std::uint32_t>(offset, count);
}
std::vector<std::uint64_t> MemMapReader::ReadUnsignedLongInts(std::int64_t offset, std::int32_t count) const {
  return Block<std::uint64_t>(offset, count);
}

std::vector<std::uint8_t> MemMapReader::ReadLargeData(std::int64_t startPos, std::int32_t count) const {
  if (count < 8) {
    return ReadBytes(startPos, count);
  }
  // Whole 8-byte words as one block, then the remaining tail bytes. The words are copied
  // byte-wise so that a word cut by the end of the file keeps the bytes the file does hold.
  const std::int32_t words = count / 8;
  const std::int32_t tail = count % 8;
  std::vector<std::uint8_t> data = window_.CopyBlock(startPos, 8 * static_cast<std::int64_t>(words), 1);
  if (tail > 0) {
    const std::int64_t tailStart = startPos + 8 * static_cast<std::int64_t>(words);
    if (tailStart >= window_.Size()) {
      throw Data::ArgumentOutOfRangeException("startPos", "The end of the requested data lies outside the view.");
    }
    const std::vector<std::uint8_t> rest = window_.CopyBlock(tailStart, tail, 1);
    data.insert(data.end(), rest.begin(), rest.end());
  }
  return data;
}

std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> MemMapReader::CreateSubView(std::int64_t, std::int64_t) const {
  throw Data::NotImplementedException("A view of a memory-mapped file has no sub-views; ask the manager for a window.");
}

MemMapAccessor::MemMapAccessor(std::shared_ptr<MemoryMappedRawFile> mapping, std::string streamId,
                               std::shared_ptr<MappedRegion> region, std::int64_t initialOffset,
                               std::int64_t windowSize, std::int64_t sizeOfView, bool writable)
    : MemMapReader(std::move(mapping), std::move(streamId), std::move(region), initialOffset, windowSize, sizeOfView),
      writable_(writable) {}

MemMapAccessor::~MemMapAccessor() { MemMapAccessor::Dispose(); }

void MemMapAccessor::Dispose() {
  if (accessorDisposed_) {
    return;
  }
  accessorDisposed_ = true;
  MemMapReader::Dispose();
}

void MemMapAccessor::RequireWritable() const {
  if (!writable_) {
    throw Data::NotSupportedException("The view of the memory-mapped file is read-only.");
  }
}

void MemMapAccessor::WriteBlock(std::int64_t position, std::span<const std::uint8_t> bytes) {
  RequireWritable();
  if (!bytes.empty()) {
    Window().StoreValue(position, bytes.size(), bytes.data());
  }
}

std::int32_t MemMapAccessor::IncrementInt(std::int64_t offset) {
  RequireWritable();
  // A lock-free 32-bit atomic is address-free, so other processes mapping the same file see
  // the same counter.
  std::atomic_ref<std::int32_t> counter(*Window().IntAt(offset));
  return counter.fetch_add(1) + 1;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
