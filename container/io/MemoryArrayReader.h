#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "base/LittleEndian.h"
#include "container/io/IMemoryReader.h"
#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

// Reader over bytes held in memory: a file or part of one loaded into an array, or a block
// built from an older file. Position p reads the byte at index p − InitialOffset(); positions
// are 64-bit and a position outside the bytes is an error, never wrapped.
class MemoryArrayReader : public virtual Facade::Interfaces::IMemoryReader {
 public:
  // The bytes are shared with sub-views, so that a view costs no copy and outlives its parent.
  struct SharedBytes {
    explicit SharedBytes(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes)) {}
    std::vector<std::uint8_t> Bytes;
    // Serialises IncrementInt of every accessor over these bytes.
    std::mutex IncrementLock;
  };

  explicit MemoryArrayReader(std::vector<std::uint8_t> data, std::int64_t initialOffset = 0);
  // A reader over `size` bytes of `buffer` from index `begin`, whose first byte is position
  // `initialOffset`.
  MemoryArrayReader(std::shared_ptr<SharedBytes> buffer, std::size_t begin, std::size_t size,
                    std::int64_t initialOffset);

  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return initialOffset_; }
  std::int64_t Length() const override { return static_cast<std::int64_t>(size_); }
  std::string StreamId() const override { return streamId_; }
  bool SupportsSubViews() const override { return true; }

  std::int64_t BytesAvailable(std::int64_t position) const override;
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override;
  const std::uint8_t* DirectBytes(std::int64_t position, std::uint64_t count) const noexcept override {
    return Find(position, count);
  }

  // Single values are loaded in place; anything that does not lie wholly inside the bytes goes
  // the shared way, which fails as every reader does.
  std::uint8_t ReadByte(std::int64_t offset) const override { return InPlace<std::uint8_t>(offset); }
  std::int16_t ReadShort(std::int64_t offset) const override { return InPlace<std::int16_t>(offset); }
  std::uint16_t ReadUnsignedShort(std::int64_t offset) const override { return InPlace<std::uint16_t>(offset); }
  std::int32_t ReadInt(std::int64_t offset) const override { return InPlace<std::int32_t>(offset); }
  std::uint32_t ReadUnsignedInt(std::int64_t offset) const override { return InPlace<std::uint32_t>(offset); }
  float ReadFloat(std::int64_t offset) const override { return InPlace<float>(offset); }
  double ReadDouble(std::int64_t offset) const override { return InPlace<double>(offset); }

  // A writable view whose position 0 is this reader's position `dataOffset`, over the same
  // bytes (not copied). It holds `blobSize` bytes, or fewer when this reader ends earlier; a
  // blob size of 0 or less takes everything from `dataOffset` to the end. The view's own
  // InitialOffset is 0 and its Length is the bytes it holds, so it behaves exactly like a
  // reader over a copy of that window.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> CreateSubView(std::int64_t dataOffset,
                                                                         std::int64_t blobSize) const override;

  // The bytes this reader reads.
  std::span<const std::uint8_t> Data() const { return {data_, size_}; }

  // Decodes one record from the start of a block of at least its size.
  template <FileIoStructs::PackedRecord T>
  static T ConvertBytesToStructure(std::span<const std::uint8_t> bytes) {
    return FileIoStructs::DecodeRecord<T>(bytes);
  }

 protected:
  // Replaces the bytes read (sub-views already made keep the old ones).
  void SetData(std::vector<std::uint8_t> data);
  void SetStreamId(std::string streamId) { streamId_ = std::move(streamId); }
  // The index in the shared bytes of `count` bytes at `position`; throws when they do not all
  // lie inside this reader's bytes.
  std::size_t IndexOf(std::int64_t position, std::uint64_t count, bool forWriting) const;
  SharedBytes& Buffer() const { return *buffer_; }

 private:
  // The `count` bytes at `position`, or null when they do not all lie inside the bytes.
  const std::uint8_t* Find(std::int64_t position, std::uint64_t count) const noexcept {
    if (position < initialOffset_) return nullptr;
    const std::uint64_t relative = static_cast<std::uint64_t>(position) - static_cast<std::uint64_t>(initialOffset_);
    if (relative > size_ || count > size_ - relative) return nullptr;
    return data_ + relative;
  }
  template <typename V>
  V InPlace(std::int64_t offset) const {
    if (const std::uint8_t* at = Find(offset, sizeof(V))) return FileIoStructs::LittleEndian::Load<V>(at);
    return Outside<V>(offset);
  }
  // Kept out of line so that the in-place load above stays a leaf without a frame.
  template <typename V>
  [[gnu::noinline]] V Outside(std::int64_t offset) const {
    return ReadValue<V>(offset);
  }

  std::shared_ptr<SharedBytes> buffer_;
  // The first byte this reader reads (buffer_->Bytes.data() + begin_).
  const std::uint8_t* data_ = nullptr;
  std::size_t begin_ = 0;
  std::size_t size_ = 0;
  std::int64_t initialOffset_ = 0;
  std::string streamId_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
