#pragma once
// Fixture builders for self-describing headers and their records (status log, trailer extra,
// tune data) and for error logs, with knobs for damaged data.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "container/io/MemoryArrayReader.h"
#include "container/records/DataDescriptors.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {

// Item type codes of the stored headers.
enum GenericType : std::int32_t {
  kEmpty = 0, kChar = 1, kTrueFalse = 2, kYesNo = 3, kOnOff = 4, kUnsignedChar = 5, kShort = 6,
  kUnsignedShort = 7, kLong = 8, kUnsignedLong = 9, kFloat = 10, kDouble = 11, kCharString = 12,
  kWideCharString = 13,
};

// Bytes per unit of each type code (0 to 13).
std::int32_t GenericUnitBytes(std::int32_t type);

class GenericHeaderBuilder {
 public:
  struct Item {
    std::int32_t Type = 0;
    std::uint32_t LengthOrPrecision = 0;
    std::string Label;
  };

  GenericHeaderBuilder& Add(std::int32_t type, std::uint32_t lengthOrPrecision, std::string label);
  // A number item with `decimals` places, optionally in scientific notation.
  GenericHeaderBuilder& Number(std::int32_t type, std::string label, std::uint32_t decimals, bool scientific = false);
  // Stores `count` instead of the real item count.
  GenericHeaderBuilder& ForceCount(std::int32_t count);

  // The stored header: count, then the descriptors.
  ByteBuilder Build() const;
  const std::vector<Item>& Items() const { return items_; }
  // Record layout as the reader derives it (types 0 to 13 only).
  std::vector<std::int32_t> Offsets() const;
  std::int32_t RecordSize() const;

 private:
  std::vector<Item> items_;
  bool forceCount_ = false;
  std::int32_t count_ = 0;
};

// One record of a header, written item by item into a zero-filled block.
class GenericRecordBuilder {
 public:
  explicit GenericRecordBuilder(const GenericHeaderBuilder& header);

  GenericRecordBuilder& U8(std::size_t item, std::uint8_t v);
  GenericRecordBuilder& I16(std::size_t item, std::int16_t v);
  GenericRecordBuilder& U16(std::size_t item, std::uint16_t v);
  GenericRecordBuilder& I32(std::size_t item, std::int32_t v);
  GenericRecordBuilder& U32(std::size_t item, std::uint32_t v);
  GenericRecordBuilder& F32(std::size_t item, float v);
  GenericRecordBuilder& F64(std::size_t item, double v);
  // Bytes of the text cut to the item's width (no NUL when it fills the field).
  GenericRecordBuilder& Ascii(std::size_t item, std::string_view text);
  // UTF-16 units of the text cut to the item's width.
  GenericRecordBuilder& Wide(std::size_t item, std::string_view utf8);
  // Raw bytes at the item's offset.
  GenericRecordBuilder& Raw(std::size_t item, const std::vector<std::uint8_t>& bytes);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::size_t At(std::size_t item, std::size_t width) const;

  std::vector<std::int32_t> offsets_;
  std::vector<GenericHeaderBuilder::Item> items_;
  std::vector<std::uint8_t> bytes_;
};

// The header `header` builds, loaded as a reader loads it.
std::shared_ptr<Corvane::Mirevo::DataModel::DataDescriptors> LoadedHeader(const GenericHeaderBuilder& header);

// A status log: header, then per record a binary32 time and the record's bytes.
ByteBuilder BuildStatusLog(const GenericHeaderBuilder& header,
                           const std::vector<std::pair<float, std::vector<std::uint8_t>>>& records);

// An error log: leading word, then per entry a binary32 time and a stored string.
ByteBuilder BuildErrorLog(const std::vector<std::pair<float, std::string>>& entries, std::int32_t leading = 1);

// A byte-array reader that asks its callers for large reads (to drive the read-ahead paths).
class LargeReadsReader : public Corvane::Mirevo::Readers::MemoryArrayReader {
 public:
  using MemoryArrayReader::MemoryArrayReader;
  bool PreferLargeReads() const override { return true; }
};

}  // namespace VelmorPexton::Testing
