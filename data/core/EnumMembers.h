#pragma once
// Compile-time member tables for enumerations whose member names and description texts are
// used at run time (filter-string tokens, display texts, value lists).
//
// An enumeration takes part by declaring, in its own namespace, a function
//     constexpr std::span<const EnumMember<E>> EnumMembersFor(E);
// that argument-dependent lookup finds. Members are listed in declaration order.
#include <fmt/format.h>

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace VelmorPexton::Corvane::Data {

template <typename E>
struct EnumMember {
  E Value;
  std::string_view Name;
  // Absent when the member carries no description; present and empty when its description
  // is the empty text (the two are different tokens in filter strings).
  std::optional<std::string_view> Description;
};

// The qualified name of an enumeration, for the display-text lookup of EnumFormat: the
// enumeration's namespace in dotted form ("VelmorPexton.Corvane.Data") and its type name. An
// enumeration takes part by declaring, beside its member table,
//     constexpr EnumTypeName EnumTypeNameFor(E) noexcept;
struct EnumTypeName {
  std::string_view Namespace;
  std::string_view Name;
};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumTypeNameFor(e) } -> std::convertible_to<EnumTypeName>;
};

template <typename E>
concept ListedEnum = std::is_enum_v<E> && requires(E e) {
  { EnumMembersFor(e) } -> std::convertible_to<std::span<const EnumMember<E>>>;
};

// All members of the enumeration, in declaration order.
template <ListedEnum E>
constexpr std::span<const EnumMember<E>> EnumMembers() noexcept {
  return EnumMembersFor(E{});
}

// The first member with exactly this value, or null when the value names no member.
template <ListedEnum E>
constexpr const EnumMember<E>* FindEnumMember(E value) noexcept {
  for (const auto& member : EnumMembers<E>()) {
    if (member.Value == value) return &member;
  }
  return nullptr;
}

// The description text of the value's member; absent when the value names no member or
// the member has no description.
template <ListedEnum E>
constexpr std::optional<std::string_view> EnumDescription(E value) noexcept {
  const EnumMember<E>* member = FindEnumMember(value);
  return member != nullptr ? member->Description : std::nullopt;
}

// The member's name, or the decimal number when the value names no member.
template <ListedEnum E>
std::string EnumMemberName(E value) {
  if (const EnumMember<E>* member = FindEnumMember(value)) return std::string(member->Name);
  return fmt::format("{}", static_cast<std::underlying_type_t<E>>(value));
}

}  // namespace VelmorPexton::Corvane::Data

// Bit operators for an enumeration that is a set of flags.
#define VELMOR_ENUM_FLAG_OPERATORS(E)                                  \
  constexpr E operator|(E a, E b) noexcept {                           \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) |  \
                          static_cast<std::underlying_type_t<E>>(b));  \
  }                                                                    \
  constexpr E operator&(E a, E b) noexcept {                           \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) &  \
                          static_cast<std::underlying_type_t<E>>(b));  \
  }                                                                    \
  constexpr E operator^(E a, E b) noexcept {                           \
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(a) ^  \
                          static_cast<std::underlying_type_t<E>>(b));  \
  }                                                                    \
  constexpr E operator~(E a) noexcept {                                \
    return static_cast<E>(~static_cast<std::underlying_type_t<E>>(a)); \
  }                                                                    \
  constexpr E& operator|=(E& a, E b) noexcept { return a = a | b; }    \
  constexpr E& operator&=(E& a, E b) noexcept { return a = a & b; }    \
  constexpr E& operator^=(E& a, E b) noexcept { return a = a ^ b; }
