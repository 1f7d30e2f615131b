#pragma once
// Redirects the display text of one enumeration member to another text table and key.
//
// An enumeration whose members carry the attribute declares, beside its member table,
//     constexpr std::span<const EnumResourceText<E>> EnumResourceTextsFor(E) noexcept;
// listing the members concerned.
#include <concepts>
#include <span>
#include <string_view>
#include <type_traits>

namespace VelmorPexton::Corvane::Data {

class ResourceTextAttribute {
 public:
  // A key of the enumerations' own text table ("Enumerations").
  constexpr explicit ResourceTextAttribute(std::string_view resourceName) noexcept
      : baseName_("Enumerations"), resourceName_(resourceName) {}
  constexpr ResourceTextAttribute(std::string_view resourceName, std::string_view baseName) noexcept
      : baseName_(baseName), resourceName_(resourceName) {}

  constexpr std::string_view BaseName() const noexcept { return baseName_; }
  constexpr std::string_view ResourceName() const noexcept { return resourceName_; }

 private:
  std::string_view baseName_;
  std::string_view resourceName_;
};

template <typename E>
struct EnumResourceText {
  E Value;
  ResourceTextAttribute Attribute;
};

template <typename E>
concept EnumWithResourceTexts = std::is_enum_v<E> && requires(E e) {
  { EnumResourceTextsFor(e) } -> std::convertible_to<std::span<const EnumResourceText<E>>>;
};

}  // namespace VelmorPexton::Corvane::Data
