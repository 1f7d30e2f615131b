/*
 * Pairs an integer with a string as a plain copyable value.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>

namespace VelmorPexton::Corvane::Data::Business {

// An index with a text.
class Label {
 public:
  Label() = default;
  // The text is taken by value and moved in, so a temporary string is stored without a copy.
  Label(std::int32_t index, std::string text) : index_(index), text_(std::move(text)) {}
  Label(const Label& source) = default;
  Label& operator=(const Label&) = default;

  std::int32_t Index() const { return index_; }
  void SetIndex(std::int32_t value) { index_ = value; }
  // Refers to the stored string, so keep a copy if the text must survive a later SetText.
  const std::string& Text() const { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }

 private:
  std::int32_t index_ = 0;
  std::string text_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
