#pragma once
// Argument checks shared by the data model.
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <type_traits>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data {

class Requires {
 public:
  Requires() = delete;

  // Throws ArgumentNullException(name) when `value` is missing (a null pointer, an empty
  // std::optional or an empty std::function).
  template <typename T>
  static void NotNull(const T& value, const std::string& name) {
    if (IsMissing(value)) throw ArgumentNullException(name);
  }

  // Also throws ArgumentException("Argument cannot be empty.", name) when the sequence, given
  // through a pointer, an optional or directly, has no element.
  template <typename T>
  static void NotNullOrEmpty(const T& sequence, const std::string& name) {
    NotNull(sequence, name);
    if (IsEmpty(sequence)) throw ArgumentException("Argument cannot be empty.", name);
  }

 private:
  template <typename T>
  static bool IsMissing(const T& value) {
    if constexpr (std::is_null_pointer_v<T>) {
      return true;
    } else if constexpr (std::is_pointer_v<T>) {
      return value == nullptr;
    } else if constexpr (std::is_class_v<T> && !std::ranges::range<T> && std::is_constructible_v<bool, const T&>) {
      // Smart pointers, optionals and functions say whether they hold something.
      return !static_cast<bool>(value);
    } else {
      return false;
    }
  }

  template <typename T>
  static bool IsEmpty(const T& sequence) {
    if constexpr (std::ranges::range<T>) {
      return std::ranges::empty(sequence);
    } else {
      return IsEmpty(*sequence);
    }
  }
};

}  // namespace VelmorPexton::Corvane::Data
