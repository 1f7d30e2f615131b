#pragma once
// One typed, labelled item of a self-describing header (status log, trailer extra, tune data).
#include <cstdint>
#include <memory>
#include <string>

#include "container/records/DataTypes.h"
#include "container/records/GenericDataItemStruct.h"
#include "container/support/IRawObjectBase.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class DataDescriptor : public Facade::Interfaces::IRawObjectBase {
 public:
  // An empty label item (type 0), ready to be loaded.
  DataDescriptor() = default;
  // Fails like Load when the type is not an item type or the width does not fit 32 bits.
  DataDescriptor(std::string label, FileIoStructs::DataTypes dataType, std::uint32_t stringLengthOrPrecision);

  // Reads one stored descriptor: int32 type, uint32 length or precision, stored-string label.
  // Returns 8 + the bytes of the label. The layout is the same for every file revision.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;

  FileIoStructs::GenericDataItemStruct GetInternalGenericDataItemStruct() const {
    return {static_cast<std::int32_t>(dataType_), stringLengthOrPrecision_};
  }

  FileIoStructs::DataTypes DataType() const noexcept { return dataType_; }
  // The stored word: decimals (plus 0x10000 for scientific notation) or a text width.
  std::uint32_t StringLengthOrPrecision() const noexcept { return stringLengthOrPrecision_; }
  bool IsScientificNotation() const noexcept { return isScientificNotation_; }
  // Bytes the item occupies in a record.
  std::int32_t ItemSize() const noexcept { return itemSize_; }
  const std::string& Label() const noexcept {
    static const std::string none;
    return label_ ? *label_ : none;
  }
  // The label itself, which every decoded pair of this item shares: a log of many records
  // holds its labels once, however long the file makes them. Null (read as the empty label)
  // for an item never built or loaded, or moved from.
  const std::shared_ptr<const std::string>& SharedLabel() const noexcept { return label_; }
  // Decimal places of a number item, width in units of a text item, else 0.
  std::int32_t LengthOrPrecision() const noexcept { return lengthOrPrecision_; }

 private:
  void Derive(std::int32_t typeCode);

  FileIoStructs::DataTypes dataType_ = FileIoStructs::DataTypes::Empty;
  std::uint32_t stringLengthOrPrecision_ = 0;
  bool isScientificNotation_ = false;
  std::int32_t itemSize_ = 0;
  std::shared_ptr<const std::string> label_;
  std::int32_t lengthOrPrecision_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
