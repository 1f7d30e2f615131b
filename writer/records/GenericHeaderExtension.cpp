/*
 * Writes lists of header items in two forms, reads one packed item back, and builds descriptors
 * from public header items. The two written forms share the count, type and precision word and
 * differ in how the label is stored. SaveGenericHeader guards each step and reports through
 * errors, while the memory-stream form, the loader and the conversion let their exceptions reach
 * the caller.
 */
#include "writer/records/GenericHeaderExtension.h"

#include <string>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/WriterHelper.h"
#include "platform/TextEncoding.h"
#include "platform/WhiteSpace.h"
#include "writer/records/GuardedWrite.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

namespace LE = FileIoStructs::LittleEndian;
// The first bit above the low 16, so it can share a word with a precision of up to 0xFFFF.
constexpr std::uint32_t kScientificNotation = 0x10000;

void WriteWord(std::ostream& writer, std::uint32_t value) {
  std::uint8_t bytes[4];
  LE::Store(bytes, value);
  WriterHelper::WriteBytes(writer, bytes);
}

// Refuses a count the list cannot supply, which keeps the indexing in both save loops within
// bounds. SaveGenericHeader calls it inside a guard, so there the exception becomes an error
// entry; the memory-stream form passes it on.
void RequireCount(const DataModel::DataDescriptors& headerItems, std::int32_t numHeaderItems) {
  if (numHeaderItems < 0 || static_cast<std::size_t>(numHeaderItems) > headerItems.size()) {
    throw Data::IndexOutOfRangeException("The header holds " + std::to_string(headerItems.size()) +
                                         " items, not " + std::to_string(numHeaderItems) + ".");
  }
}

}  // namespace

bool GenericHeaderItemExtension::SaveGenericHeaderItem(const DataModel::DataDescriptor& dataItem, std::ostream& writer,
                                                       DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] {
    WriterHelper::WriteInt(writer, static_cast<std::int32_t>(dataItem.DataType()));
    WriteWord(writer, dataItem.StringLengthOrPrecision());
    WriterHelper::StringWrite(writer, dataItem.Label());
  });
}

DataModel::DataDescriptor GenericHeaderItemExtension::LoadGenericHeaderItem(std::span<const std::uint8_t> data) {
  // The fixed part is three 4-byte fields: type, precision word and label length. This check also
  // keeps the subtraction of 12 below from wrapping.
  if (data.size() < 12) throw Data::ArgumentException("A header item needs at least 12 bytes.", "data");
  const auto type = LE::Load<std::int32_t>(data.data());
  const auto word = LE::Load<std::uint32_t>(data.data() + 4);
  const auto units = LE::Load<std::int32_t>(data.data() + 8);
  // The count is widened to 64 bits before doubling so that a huge value cannot overflow. A
  // 20-byte item leaves 8 bytes, room for at most 4 units; bytes left after the label are ignored.
  if (units < 0 || static_cast<std::uint64_t>(units) * 2 > data.size() - 12) {
    throw Data::ArgumentException("The header item's label runs past its bytes.", "data");
  }
  std::string label = Platform::Utf16LeToUtf8(data.data() + 12, static_cast<std::size_t>(units));
  return DataModel::DataDescriptor(std::move(label), static_cast<FileIoStructs::DataTypes>(type), word);
}

bool GenericHeaderExtension::SaveGenericHeader(const DataModel::DataDescriptors& headerItems, std::ostream& writer,
                                               std::int32_t numHeaderItems, DeviceErrors& errors) {
  // The count is checked and written under its own guard, so a bad count ends the call before an
  // item is touched.
  const bool counted = GuardedWrite(writer, errors, [&] {
    RequireCount(headerItems, numHeaderItems);
    WriterHelper::WriteInt(writer, numHeaderItems);
  });
  if (!counted) return false;
  for (std::int32_t i = 0; i < numHeaderItems; ++i) {
    if (!GenericHeaderItemExtension::SaveGenericHeaderItem(headerItems[static_cast<std::size_t>(i)], writer, errors)) {
      // The failed item has already recorded its error, and going on would put later items after
      // an incomplete one.
      break;
    }
  }
  writer.flush();
  // The result is read from the shared errors object, which is how a break out of the loop becomes
  // false.
  return !errors.HasError();
}

void GenericHeaderExtension::SaveGenericHeaderToMemoryStream(const DataModel::DataDescriptors& headerItems,
                                                             std::ostream& writer, std::int32_t numHeaderItems) {
  RequireCount(headerItems, numHeaderItems);
  WriterHelper::WriteInt(writer, numHeaderItems);
  for (std::int32_t i = 0; i < numHeaderItems; ++i) {
    const auto& item = headerItems[static_cast<std::size_t>(i)];
    WriterHelper::WriteInt(writer, static_cast<std::int32_t>(item.DataType()));
    WriteWord(writer, item.StringLengthOrPrecision());
    // A label of white space alone is stored like an empty one, as a zero length with no units
    // after it.
    if (Platform::IsBlank(item.Label())) {
      WriterHelper::WriteInt(writer, 0);
      continue;
    }
    const std::u16string units = Platform::Utf8ToUtf16(item.Label());
    std::vector<std::uint8_t> bytes(4 + 2 * units.size());
    // The length is in bytes, not characters: "ab" gives 4. A character outside the basic plane
    // takes two units and so adds 4.
    LE::Store(bytes.data(), static_cast<std::int32_t>(2 * units.size()));
    for (std::size_t k = 0; k < units.size(); ++k)
      LE::Store(bytes.data() + 4 + 2 * k, static_cast<std::uint16_t>(units[k]));
    WriterHelper::WriteBytes(writer, bytes);
  }
}

DataModel::DataDescriptors GenericHeaderExtension::ConvertHeaderItemsToGenericHeader(
    const std::vector<std::shared_ptr<Data::Interfaces::IHeaderItem>>* headerItems) {
  if (headerItems == nullptr || headerItems->empty()) return DataModel::DataDescriptors();
  DataModel::DataDescriptors descriptors(static_cast<std::int32_t>(headerItems->size()));
  for (const auto& item : *headerItems) {
    // One null entry rejects the whole list; no partial result is returned.
    if (!item) throw Data::ArgumentNullException("headerItems");
    const auto precision = static_cast<std::uint32_t>(item->StringLengthOrPrecision());
    // Precision 4 becomes 0x10004 with scientific notation and 4 without. The mask in the second
    // case keeps a wide or negative precision from setting the notation bit by accident.
    const std::uint32_t word = item->IsScientificNotation() ? (precision | kScientificNotation) : (precision & 0xFFFF);
    descriptors.AddItem(
        DataModel::DataDescriptor(item->Label(), static_cast<FileIoStructs::DataTypes>(item->DataType()), word));
  }
  return descriptors;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
