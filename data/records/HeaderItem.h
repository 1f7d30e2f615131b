#pragma once
// One item of a status-log, trailer-extra or tune-data header, and the display texts of its
// values.
//
// Number items are written with the item's decimal places (fixed point) or in scientific form;
// text items may have the decimal numbers inside them rewritten ("analysed") in the item's
// culture, lists of numbers joined with its list separator. The decimal places and widths come
// from files, so formatting clamps them to 0 to MaxFormatPrecision; the stored value is kept
// as it is.
//
// An item is a plain value: one whose culture is being changed must not be used by another
// thread at the same time.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "data/core/DynamicValue.h"
#include "data/records/GenericDataTypes.h"
#include "data/records/IHeaderItem.h"
#include "platform/Culture.h"

namespace VelmorPexton::Corvane::Data::Business {

class HeaderItem : public Interfaces::IHeaderItem {
 public:
  static constexpr std::int32_t MaxFormatPrecision = 15;

  // No label, type NULL, the invariant culture, list separator ",".
  HeaderItem();
  HeaderItem(std::string label, GenericDataTypes dataType, std::int32_t stringLengthOrPrecision,
             bool isScientificNotation = false);

  GenericDataTypes DataType() const override { return dataType_; }
  void SetDataType(GenericDataTypes value) override { dataType_ = value; }
  const std::string& Label() const override { return label_; }
  void SetLabel(std::string value) override { label_ = std::move(value); }
  std::int32_t StringLengthOrPrecision() const override { return stringLengthOrPrecision_; }
  void SetStringLengthOrPrecision(std::int32_t value) override { stringLengthOrPrecision_ = value; }
  bool IsScientificNotation() const override { return isScientificNotation_; }
  void SetIsScientificNotation(bool value) override { isScientificNotation_ = value; }

  // The culture of the texts the item produces.
  const Platform::Culture& Culture() const { return culture_; }
  const std::string& ListSeparator() const { return listSeparator_; }

  // Culture = the named culture (the invariant one for an empty name); list separator = the
  // given one, else the culture's; a given decimal separator replaces the culture's. False when
  // the name is unknown or the decimal separator cannot be set (the invariant culture cannot be
  // changed): the culture is then the invariant one, and a list separator already taken stays.
  bool SetCulture(std::string_view locale, std::string_view listSeparator, std::string_view decimalSeparator);

  bool IsNumeric() const override;
  // True for the presence-mask item that opens a variable header of `count` items: label
  // U+0001, a text type, and room for a flag per following item.
  bool IsVariableHeader(std::int32_t count) const;

  // The display text of a decoded value: the empty text for none; "True"/"Yes"/"On" and their
  // opposites for the flag types (InvalidCastException for a value that is no flag); numbers of
  // FLOAT and DOUBLE items with the item's format; texts optionally analysed; any other value
  // its own text.
  std::string FormatRawValue(const DynamicValue& value, bool analyze, std::string_view separators = {}) const;
  // The display text of a value given as text: flags read as "true"/"false" (case and
  // surrounding blanks ignored, anything else false); numbers of FLOAT and DOUBLE items
  // reformatted; texts optionally analysed; anything else unchanged.
  std::string FormatValue(std::string_view text, bool analyze, std::string_view separators = {}) const;

  // Scientific items: "#.###E+0" style with up to the item's decimal places, or the text
  // unchanged when it is no number. Fixed items: exactly the item's decimal places, an
  // unreadable text reading as 0.
  std::string FormatNumericValue(std::string_view text) const;
  // The same two forms for a binary32 (at its own precision) or binary64 value; "0" for any
  // other kind of value.
  std::string FormatNumericObject(const DynamicValue& value) const;
  // Rewrites the decimal numbers inside a text in the item's culture and joins lists of them
  // with its list separator. `separators` are the characters that may separate numbers of a
  // list in the input ("," when empty). Whole numbers are left as they are.
  std::string Analyze(std::string_view text, std::string_view separators = {}) const;

 private:
  std::int32_t FormatPrecision() const;
  template <typename F>
  std::string FormatNumber(F value) const;

  std::string label_;
  GenericDataTypes dataType_ = GenericDataTypes::Null;
  std::int32_t stringLengthOrPrecision_ = 0;
  bool isScientificNotation_ = false;
  Platform::Culture culture_;
  std::string listSeparator_ = ",";
  std::string locale_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
