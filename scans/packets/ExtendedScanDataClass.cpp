/*
 * Splits a debug block into sub-blocks and wraps each in an object that reads its payload on first
 * use. The constructor reads only the two header words of a sub-block, and header bit 0x100
 * decides whether it becomes a transient of 32-bit integers or a segment of bytes. Each piece
 * shares ownership of the reader, so it can outlive the block object.
 */
#include "scans/packets/ExtendedScanDataClass.h"

#include "base/Exceptions.h"
#include "scans/packets/PacketBytes.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

DataSegment::DataSegment(std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int32_t header,
                         std::int64_t position, std::int32_t count)
    : header_(header),
      bytes_(std::make_unique<Data::LazyValue<Data::SharedArray<std::uint8_t>>>(
          [viewer = std::move(viewer), position, count] {
            return Data::MakeSharedArray(viewer->ReadBytes(position, count));
          })) {}

Transient::Transient(std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int32_t header,
                     std::int64_t position, std::int32_t count)
    : header_(header),
      data_(std::make_unique<Data::LazyValue<Data::SharedArray<std::int32_t>>>(
          [viewer = std::move(viewer), position, count] {
            return Data::MakeSharedArray(viewer->ReadInts(position, count));
          })) {}

ExtendedScanDataClass::ExtendedScanDataClass(std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer,
                                             std::int64_t offset, std::uint32_t words) {
  // The word count wraps at 2^30, which keeps the byte size within 32 bits: 0x40000001 words count
  // as 1.
  const std::int64_t size = 4 * static_cast<std::int64_t>(words % (1u << 30));
  const std::int64_t end = offset + size;
  // The block's first word is not part of any sub-block.
  std::int64_t position = offset + 4;
  bool valid = size >= 4;
  // A sub-block needs its two header words; a final empty sub-block is still a sub-block.
  while (valid && position + 8 <= end) {
    const std::int32_t header = static_cast<std::int32_t>(viewer->ReadUnsignedInt(position));
    const std::uint32_t count = viewer->ReadUnsignedInt(position + 4);
    const std::int64_t data = position + 8;
    const std::int64_t next = data + 4 * static_cast<std::int64_t>(count);
    // Leaves position short of the end, so the check after the loop throws. In a 16-byte block a
    // first count of 1 ends exactly at the end, while 2 would overrun it.
    if (next > end) break;
    if ((header & 0x100) != 0) {
      transients_.push_back(std::make_shared<Transient>(viewer, header, data, static_cast<std::int32_t>(count)));
    } else {
      dataSegments_.push_back(std::make_shared<DataSegment>(
          viewer, header, data, CheckedCount(4 * static_cast<std::int64_t>(count), "debug sub-block size")));
    }
    position = next;
  }
  if (!valid || position != end) throw Data::ArgumentException("Invalid debug data format");
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
