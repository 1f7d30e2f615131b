#pragma once
// A self-describing header: the ordered item descriptors of one kind of record, and the
// layout of those records (every item packed in header order, no padding).
//
// Stored form: int32 item count N, then N descriptors back to back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "container/records/DataDescriptor.h"
#include "container/records/IGenericDataPack.h"
#include "container/support/IRawObjectBase.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class DataDescriptors : public Facade::Interfaces::IRawObjectBase, public Facade::Interfaces::IGenericDataPack {
 public:
  // An empty header that can take `capacity` items through AddItem.
  explicit DataDescriptors(std::int32_t capacity = 0);

  // Reads the header at `offset`; returns the bytes consumed (4 for an empty header).
  // A negative count, a count that cannot fit the bytes that remain, an unknown item type or
  // records that would pass 2 GiB fail before anything is kept.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;

  // Appends an item; more items than the capacity fail with IndexOutOfRangeException.
  void AddItem(DataDescriptor descriptor);
  // The sum of the item sizes, computed afresh.
  std::int32_t CalcBufferSize() const;

  // The record bytes of one row of values (header order). A row of another length fails with
  // ArgumentOutOfRangeException for "data"; a value that cannot be converted to its item's
  // type fails with the conversion's error (OverflowException, FormatException,
  // InvalidCastException).
  std::vector<std::uint8_t> ConvertDataEntryToByteArray(const std::vector<Data::DynamicValue>& values) const override;
  void ConvertDataEntryToByteArray(const std::vector<Data::DynamicValue>& values,
                                   std::vector<std::uint8_t>& data) const override;

  // Bytes of one record.
  std::int32_t TotalDataSize() const noexcept { return totalDataSize_; }
  // Offset of every item inside a record.
  const std::vector<std::int32_t>& FieldOffset() const noexcept { return fieldOffset_; }
  // Every item present: the mask of records that carry none of their own.
  const std::vector<bool>& AllValid() const noexcept { return allValid_; }
  // Whether the first item is a presence mask: labelled U+0001 and of a text type.
  bool IsVariableHeader() const;

  // The ordered list.
  std::size_t size() const noexcept { return items_.size(); }
  bool empty() const noexcept { return items_.empty(); }
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
  const DataDescriptor& operator[](std::size_t index) const { return items_[index]; }
  // Bounds-checked access: IndexOutOfRangeException outside the items.
  const DataDescriptor& At(std::int64_t index) const;
  auto begin() const noexcept { return items_.begin(); }
  auto end() const noexcept { return items_.end(); }

 private:
  std::int64_t LoadItems(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                         const Facade::Interfaces::IMemoryReader* block, std::int32_t count, std::int32_t fileRevision);

  std::vector<DataDescriptor> items_;
  std::int32_t totalDataSize_ = 0;
  std::vector<std::int32_t> fieldOffset_;
  std::vector<bool> allValid_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
