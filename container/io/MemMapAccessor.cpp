/*
 * Serves reads and writes of one window of a mapping, leaving bounds checks to MappedWindow and
 * the padding of block reads to the shared reads. A view holds two things until Dispose: the
 * region, which keeps the memory mapped, and the mapping object, whose reference count it lowers
 * once. After that, BytesAvailable gives 0 and copies of one or more bytes throw.
 */
#include "container/io/MemMapAccessor.h"

#include <atomic>

#include "base/LittleEndian.h"
#include "container/io/MappedFileFaults.h"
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

// Named with its class because a destructor does not dispatch to a derived Dispose.
MemMapReader::~MemMapReader() { MemMapReader::Dispose(); }

// Has to be asked before Dispose: a released window has no region, and the answer is then empty
// even if bytes were lost.
std::string MemMapReader::DamageMessage() const {
  const MappedRegion* region = window_.Region();
  return region != nullptr && region->IsDamaged() ? MappedFileFaults::DamagedMessage(region->Path()) : std::string();
}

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
  // An empty copy succeeds at any position, even after Dispose, because the window is not asked.
  if (destination.empty()) {
    return;
  }
  window_.CopyValue(position, destination.size(), destination.data());
}

std::vector<std::uint8_t> MemMapReader::ReadBytes(std::int64_t offset, std::int32_t count) const {
  return ReadValuesPadded<std::uint8_t>(offset, count, kMaxBlockPadding);
}
// Three doubles at offset 0 of a 20-byte window fail, as the third needs bytes 16 to 23; four take
// the padded path and may run past the end.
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
  return ReadValuesPadded<std::uint64_t>(offset, count, kMaxBlockPadding);
}

std::vector<std::uint8_t> MemMapReader::ReadLargeData(std::int64_t startPos, std::int32_t count) const {
  // The words are padded byte by byte, so a word cut by the end of the file keeps the bytes the
  // file holds: the result is what ReadBytes gives, unless the tail starts past the end.
  if (count >= 8 && count % 8 != 0) {
    const std::int64_t available = BytesAvailable(startPos);
    // For 20 bytes the whole words take 16, so the tail starts at byte 16: with 16 bytes available
    // this throws, with 17 the read goes on and the last three bytes are zero.
    if (available <= 8 * static_cast<std::int64_t>(count / 8)) {
      Facade::Interfaces::ReaderErrors::ThrowOutOfRange(startPos, static_cast<std::uint64_t>(count), available);
    }
  }
  return ReadBytes(startPos, count);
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
  // This is the view's own flag, so a read-only view of a writable region still refuses writes;
  // StoreValue and IntAt check the region as well.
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

std::int32_t MemMapAccessor::AddInt(std::int64_t offset, std::int32_t delta) {
  RequireWritable();
  // A lock-free 32-bit atomic is address-free, so other processes mapping the same file see
  // the same counter.
  std::atomic_ref<std::int32_t> counter(*Window().IntAt(offset));
  // fetch_add returns the old value, so the step is added again to give the new one. The sum is
  // unsigned because signed overflow is undefined: 2147483647 plus 1 gives -2147483648, matching
  // how the atomic itself wraps.
  const auto step = static_cast<std::uint32_t>(delta);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(counter.fetch_add(delta)) + step);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
