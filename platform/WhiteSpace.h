#pragma once
// The white space that blank-text checks and trims skip: the ASCII blanks (space, tab, line
// feed, vertical tab, form feed, carriage return), whatever the culture.
#include <string_view>

namespace VelmorPexton::Platform {

constexpr bool IsWhiteSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True for the empty text and for a text of white space alone.
constexpr bool IsBlank(std::string_view text) noexcept {
  for (const char c : text) {
    if (!IsWhiteSpace(c)) return false;
  }
  return true;
}

// The text without its leading and trailing white space.
constexpr std::string_view TrimWhiteSpace(std::string_view text) noexcept {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace VelmorPexton::Platform
