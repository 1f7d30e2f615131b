#pragma once
// Views of a memory-mapped file: MemMapReader reads a window of a mapping, MemMapAccessor
// adds writes. Positions are window-relative; Length is the whole mapped file's length.
// A view holds the mapped memory itself, so it never reads unmapped memory, even after its
// mapping has been force-closed.
//
// A view supplies the two primitives over its window and reads through the shared reads of
// IMemoryReader: single values, texts and records lie wholly inside the window or fail, as in
// a byte-array reader. Block reads (bytes, large data, 64-bit words, and doubles, floats and
// unsigned ints from four values on) need only their start inside the window: elements past
// its end stay zero, so a block cut short by the end of a file still reads. The zeros are
// bounded by kMaxBlockPadding, so a count read at the last byte of a file cannot size a block
// as large as the file.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/LittleEndian.h"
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
  const std::uint8_t* DirectBytes(std::int64_t position, std::uint64_t count) const noexcept override {
    return window_.Find(position, count);
  }

  // Single values are loaded in place; anything that does not lie wholly inside the window
  // goes the shared way, which fails as every reader does.
  std::uint8_t ReadByte(std::int64_t offset) const override { return InPlace<std::uint8_t>(offset); }
  std::int16_t ReadShort(std::int64_t offset) const override { return InPlace<std::int16_t>(offset); }
  std::uint16_t ReadUnsignedShort(std::int64_t offset) const override { return InPlace<std::uint16_t>(offset); }
  std::int32_t ReadInt(std::int64_t offset) const override { return InPlace<std::int32_t>(offset); }
  std::uint32_t ReadUnsignedInt(std::int64_t offset) const override { return InPlace<std::uint32_t>(offset); }
  float ReadFloat(std::int64_t offset) const override { return InPlace<float>(offset); }
  double ReadDouble(std::int64_t offset) const override { return InPlace<double>(offset); }

  // The most zero bytes a block read may add past the window's end: one page, what a mapping
  // itself shows past the end of a file in its last page.
  static constexpr std::int64_t kMaxBlockPadding = 4096;

  std::vector<std::uint8_t> ReadBytes(std::int64_t offset, std::int32_t count) const override;
  std::vector<double> ReadDoubles(std::int64_t offset, std::int32_t count) const override;
  std::vector<float> ReadFloats(std::int64_t offset, std::int32_t count) const override;
  std::vector<std::uint32_t> ReadUnsignedInts(std::int64_t offset, std::int32_t count) const override;
  std::vector<std::uint64_t> ReadUnsignedLongInts(std::int64_t offset, std::int32_t count) const override;
  // Whole 8-byte words as a padded block and the last count mod 8 bytes after them, which
  // must start inside the window.
  std::vector<std::uint8_t> ReadLargeData(std::int64_t startPos, std::int32_t count) const override;

  // Not available on a mapped view; ask the manager for a view at the wanted offset.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> CreateSubView(std::int64_t dataOffset,
                                                                        std::int64_t blobSize) const override;

  void Dispose() override;
  std::string DamageMessage() const override;

 protected:
  MappedWindow& Window() { return window_; }

 private:
  // Value by value, each wholly inside the window, for 1 to 3 values; a padded block from 4 on.
  template <typename V>
  std::vector<V> SmallOrBlock(std::int64_t offset, std::int32_t count) const {
    return count < 4 ? ReadValues<V>(offset, count) : ReadValuesPadded<V>(offset, count, kMaxBlockPadding);
  }

  template <typename V>
  V InPlace(std::int64_t offset) const {
    if (const std::uint8_t* at = window_.Find(offset, sizeof(V))) return FileIoStructs::LittleEndian::Load<V>(at);
    return Outside<V>(offset);
  }
  // Kept out of line so that the in-place load above stays a leaf without a frame.
  template <typename V>
  [[gnu::noinline]] V Outside(std::int64_t offset) const {
    return ReadValue<V>(offset);
  }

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
  std::int32_t AddInt(std::int64_t offset, std::int32_t delta) override;

 private:
  void RequireWritable() const;
  bool writable_;
  bool accessorDisposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
