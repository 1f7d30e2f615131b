#pragma once
#include <cstdint>
#include <memory>

#include "data/core/DynamicValue.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {
class DataDescriptor;
class DataDescriptors;
}  // namespace VelmorPexton::Corvane::Mirevo::DataModel

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// Decodes the items of self-describing records from the reader that holds them.
class ILogDecoder {
 public:
  virtual ~ILogDecoder() = default;
  // The header of the records; may be null for a decoder that has none.
  virtual const std::shared_ptr<const DataModel::DataDescriptors>& Descriptors() const = 0;
  // Bytes the decoder can reach.
  virtual std::int64_t Available() const = 0;
  // The typed value of one item at `offset`; advances `offset` past the item.
  virtual Data::DynamicValue GetValue(std::int64_t& offset, const DataModel::DataDescriptor& descriptor) const = 0;
  // The value meant for display (flags as words, Char unsigned); advances `offset`.
  virtual Data::DynamicValue DecipherValue(std::int64_t& offset, const DataModel::DataDescriptor& descriptor) const = 0;
  // The `size` bytes of a record at `offset` in place, when the decoder's reader holds all of
  // them in memory; null otherwise. Decoding from them gives what GetValue and DecipherValue
  // give item by item, so a decoder without them decodes the same, only slower.
  virtual const std::uint8_t* RecordBytes(std::int64_t offset, std::int64_t size) const {
    (void)offset;
    (void)size;
    return nullptr;
  }
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
