/*
 * Turns a label, a type code and one stored word into a descriptor that knows how many bytes its
 * item takes in a record. The constructor and Load both set the raw word first and then call
 * Derive, which reads it together with the type code and takes the size from the shared DataSizes
 * table.
 */
#include "container/records/DataDescriptor.h"

#include <fmt/format.h>

#include "container/records/DataSizes.h"
#include "container/io/IMemoryReader.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using FileIoStructs::DataTypes;

DataDescriptor::DataDescriptor(std::string label, DataTypes dataType, std::uint32_t stringLengthOrPrecision)
    : stringLengthOrPrecision_(stringLengthOrPrecision), label_(std::make_shared<const std::string>(std::move(label))) {
  Derive(static_cast<std::int32_t>(dataType));
}

// The label starts at byte 8, after two 4-byte fields, and varies in length, so callers find the
// next descriptor by adding the returned count.
std::int64_t DataDescriptor::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                  std::int32_t fileRevision) {
  (void)fileRevision;
  const std::int32_t type = reader.ReadInt(offset);
  const std::uint32_t lengthOrPrecision = reader.ReadUnsignedInt(offset + 4);
  std::int64_t labelBytes = 0;
  std::string label = reader.ReadString(offset + 8, labelBytes);
  stringLengthOrPrecision_ = lengthOrPrecision;
  label_ = std::make_shared<const std::string>(std::move(label));
  Derive(type);
  return 8 + labelBytes;
}

void DataDescriptor::Derive(std::int32_t typeCode) {
  std::int64_t units = 1;
  std::int32_t lengthOrPrecision = 0;
  bool scientific = false;
  bool text = false;
  if (typeCode == static_cast<std::int32_t>(DataTypes::Float) ||
      typeCode == static_cast<std::int32_t>(DataTypes::Double)) {
    // A value above the low 16 bits means scientific notation: 0x10003 gives 3 decimals in
    // scientific form, a plain 3 gives 3 decimals without it.
    scientific = stringLengthOrPrecision_ > 0xFFFFu;
    lengthOrPrecision = static_cast<std::int32_t>(stringLengthOrPrecision_ & 0xFFFFu);
  } else if (typeCode == static_cast<std::int32_t>(DataTypes::CharString) ||
             typeCode == static_cast<std::int32_t>(DataTypes::WideCharString)) {
    units = stringLengthOrPrecision_;
    text = true;
  }
  std::int32_t size = 0;
  try {
    size = FileIoStructs::DataSizes::Instance().SizeInByes(typeCode, units);
  } catch (const Data::Exception& e) {
    throw Data::Exception(fmt::format("Error calculating size for {}. Count = {}. {}",
                                      FileIoStructs::DataTypeName(typeCode), units, e.Message()),
                          std::current_exception());
  }
  // The width is known to fit 32 bits once the size does.
  if (text) lengthOrPrecision = static_cast<std::int32_t>(units);
  // The cast waits until the size lookup has accepted the type code; a failed lookup leaves these
  // four fields as they were.
  dataType_ = static_cast<DataTypes>(typeCode);
  isScientificNotation_ = scientific;
  lengthOrPrecision_ = lengthOrPrecision;
  itemSize_ = size;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
