#pragma once
// Views of a memory-mapped file: MemMapReader reads a window of a mapping, MemMapAccessor
// adds writes. Positions are window-relative; Length is the whole mapped file's length.
// A view holds the mapped memory itself, so it never reads unmapped memory, even after its
// mapping has been force-closed.
//
// A view supplies only the two primitives over its window; every read is the shared one of
// IMemoryReader, so a view and a byte-array reader over the same bytes read alike: a value,
// block, text or record lies wholly inside the window or fails, having read nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "container/io/IReadWriteAccessor.h"
#include "container/io/MappedWindow.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MemoryMappedRawFile;

class MemMapReader : public virtual Facade::Interfaces::IDisposableReader {
 public:
  MemMapReader(std::shared_ptr<MemoryMappedRawFile> mapping, std::string streamId, std::shared_ptr<MappedRegion> region,
               std::int64_t initialOffset, std::int64_t windowSize, std::int64_t sizeOfView);
  ~MemMapReader() override;

  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return initialOffset_; }
  std::int64_t Length() const override { return length_; }
  std::string StreamId() const override { return streamId_; }
  bool SupportsSubViews() const override { return false; }

  std::int64_t BytesAvailable(std::int64_t position) const override;
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override;

  // Not available on a mapped view; ask the manager for a view at the wanted offset.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> CreateSubView(std::int64_t dataOffset,
                                                                        std::int64_t blobSize) const override;

  void Dispose() override;

 protected:
  MappedWindow& Window() { return window_; }

 private:
  MappedWindow window_;
  std::shared_ptr<MemoryMappedRawFile> memoryMappedFile_;
  bool disposed_ = false;
  std::int64_t initialOffset_;
  std::int64_t length_;
  std::string streamId_;
};

class MemMapAccessor : public MemMapReader, public Facade::Interfaces::IReadWriteAccessor {
 public:
  MemMapAccessor(std::shared_ptr<MemoryMappedRawFile> mapping, std::string streamId,
                 std::shared_ptr<MappedRegion> region, std::int64_t initialOffset, std::int64_t windowSize,
                 std::int64_t sizeOfView, bool writable);
  ~MemMapAccessor() override;

  void Dispose() override;
  std::int32_t SuggestedChunkSize() const override { return 0; }
  void WriteBlock(std::int64_t position, std::span<const std::uint8_t> bytes) override;
  // Atomically adds 1 to the 32-bit integer at `offset`, visibly to every process that maps
  // the same file; returns the new value.
  std::int32_t IncrementInt(std::int64_t offset) override;

 private:
  void RequireWritable() const;
  bool writable_;
  bool accessorDisposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
