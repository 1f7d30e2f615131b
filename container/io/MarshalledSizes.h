#pragma once
// Revision size tables of versioned records: which stored size a record has in a file of a
// given revision. Rows are (minimum file revision, stored size), highest revision first; the
// first row is the current layout. Tables are written once per record as constants:
//
//   static constexpr MarshalledSizes kMarshalledSizes{{65, 224}, {63, 192}, {0, 28}};
//   kMarshalledSizes.SizeFor(64) == 192; kMarshalledSizes.CurrentSize() == 224
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

struct MarshalledSize {
  std::int32_t MinimumRevision = 0;
  std::int32_t Size = 0;
};

class MarshalledSizes {
 public:
  static constexpr std::size_t kMaxRows = 16;

  // A malformed table (empty, too long, not ordered from the highest revision down, or with a
  // negative size) does not compile when the table is a constant.
  constexpr MarshalledSizes(std::initializer_list<MarshalledSize> rows) {
    if (rows.size() == 0 || rows.size() > kMaxRows) throw std::invalid_argument("a size table holds 1 to 16 rows");
    for (const MarshalledSize& row : rows) {
      if (row.Size < 0) throw std::invalid_argument("a stored size cannot be negative");
      if (count_ > 0 && rows_[count_ - 1].MinimumRevision <= row.MinimumRevision) {
        throw std::invalid_argument("size-table rows go from the highest revision down");
      }
      rows_[count_++] = row;
    }
  }

  constexpr std::size_t Count() const { return count_; }
  constexpr const MarshalledSize& operator[](std::size_t index) const { return rows_.at(index); }
  constexpr const MarshalledSize* begin() const { return rows_.data(); }
  constexpr const MarshalledSize* end() const { return rows_.data() + count_; }

  // The size of the current layout (the first row).
  constexpr std::int32_t CurrentSize() const { return rows_[0].Size; }

  // The stored size in a file of `fileRevision`: the first row whose minimum revision is at
  // most the file's; nothing when the file is older than every row.
  constexpr std::optional<std::int32_t> SizeFor(std::int32_t fileRevision) const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (rows_[i].MinimumRevision <= fileRevision) return rows_[i].Size;
    }
    return std::nullopt;
  }

 private:
  std::array<MarshalledSize, kMaxRows> rows_{};
  std::size_t count_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
