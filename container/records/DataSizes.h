#pragma once
// Bytes per unit of every item type of the self-describing records.
#include <array>
#include <cstdint>

#include "container/records/DataTypes.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

class DataSizes {
 public:
  // The shared table (made once, safely under concurrent first use).
  static const DataSizes& Instance();

  // count × bytes per unit of the type. A type outside 0 to 13 fails with
  // IndexOutOfRangeException; a product beyond 32 bits fails with OverflowException.
  std::int32_t SizeInByes(std::int32_t type, std::int64_t count) const;

  static constexpr std::array<std::int32_t, 14> kBytesPerUnit{0, 1, 1, 1, 1, 1, 2, 2, 4, 4, 4, 8, 1, 2};

 private:
  DataSizes() = default;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
