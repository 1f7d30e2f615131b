#pragma once
// The label/value headers of the status log, trailer extra and tune data: written to a
// device's stream, packed for the binary-conversion channel, made from public header items,
// and one packed item read back.
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "container/records/DataDescriptor.h"
#include "container/records/DataDescriptors.h"
#include "container/support/DeviceErrors.h"
#include "data/records/IHeaderItem.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class GenericHeaderItemExtension {
 public:
  // int32 type, uint32 precision word and the label as a stored string; a failure goes to
  // `errors` and gives false.
  static bool SaveGenericHeaderItem(const DataModel::DataDescriptor& dataItem, std::ostream& writer,
                                    DeviceErrors& errors);
  // A descriptor from packed bytes: type, precision word, a count of UTF-16 units and the
  // units. Bytes too short for what they announce are an argument error.
  static DataModel::DataDescriptor LoadGenericHeaderItem(std::span<const std::uint8_t> data);
};

class GenericHeaderExtension {
 public:
  // The count and the first `numHeaderItems` items, flushed; true when `errors` holds no error.
  // A count outside the list writes nothing and gives false.
  static bool SaveGenericHeader(const DataModel::DataDescriptors& headerItems, std::ostream& writer,
                                std::int32_t numHeaderItems, DeviceErrors& errors);
  // The packed form: the count, then per item its type, precision word and the label as an
  // int32 count of bytes and the UTF-16 units (only a zero count for a blank label).
  static void SaveGenericHeaderToMemoryStream(const DataModel::DataDescriptors& headerItems, std::ostream& writer,
                                              std::int32_t numHeaderItems);
  // One descriptor per public item, the scientific-notation bit in the precision word; none
  // for a missing or empty list.
  static DataModel::DataDescriptors ConvertHeaderItemsToGenericHeader(
      const std::vector<std::shared_ptr<Data::Interfaces::IHeaderItem>>* headerItems);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
