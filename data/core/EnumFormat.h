#pragma once
// Display texts of enumeration values.
//
// A value's text is, in order: a text recorded for it (by SetCustomString or by an earlier
// lookup); the text that the compiled-in text tables hold for it; its member name (the decimal
// number when the value names no member). The tables are keyed by table name and key: the table
// of an enumeration is its namespace + ".Enumerations" and the key its type name + "." + member
// name, unless the member carries a ResourceTextAttribute, which names the table (namespace +
// "." + base name) and the key itself. Only the data namespace has a table, so enumerations of
// other namespaces, and enumerations that declare no EnumTypeNameFor, show their member names.
//
// Recorded texts are kept per enumeration type and value (values repeat across enumerations)
// for the life of the process, shared by every thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "data/core/EnumMembers.h"
#include "data/core/ResourceTextAttribute.h"

namespace VelmorPexton::Corvane::Data {

class EnumFormat {
 public:
  EnumFormat() = delete;

  template <typename E>
    requires std::is_enum_v<E>
  static std::string ToString(E value) {
    const std::type_index type(typeid(E));
    const std::int64_t code = Code(value);
    if (auto recorded = FindCustomString(type, code)) return *std::move(recorded);

    std::string name = MemberName(value);
    std::optional<std::string_view> text;
    if constexpr (NamedEnum<E>) {
      const EnumTypeName typeName = EnumTypeNameFor(value);
      std::string table = std::string(typeName.Namespace) + ".Enumerations";
      std::string key = std::string(typeName.Name) + "." + name;
      if constexpr (EnumWithResourceTexts<E>) {
        for (const auto& entry : EnumResourceTextsFor(value)) {
          if (entry.Value == value) {
            table = std::string(typeName.Namespace) + "." + std::string(entry.Attribute.BaseName());
            key = std::string(entry.Attribute.ResourceName());
            break;
          }
        }
      }
      text = LookupResourceText(table, key);
    }
    return RecordIfAbsent(type, code, text ? std::string(*text) : std::move(name));
  }

  // The empty text when there is no value.
  template <typename E>
    requires std::is_enum_v<E>
  static std::string ToString(const std::optional<E>& value) {
    return value ? ToString(*value) : std::string();
  }

  // From now on `value` shows `text` (replacing any earlier text).
  template <typename E>
    requires std::is_enum_v<E>
  static void SetCustomString(E value, std::string text) {
    StoreCustomString(std::type_index(typeid(E)), Code(value), std::move(text));
  }

  // Does nothing unless both the value and the text are given.
  template <typename E>
    requires std::is_enum_v<E>
  static void SetCustomString(const std::optional<E>& value, const std::optional<std::string>& text) {
    if (value && text) SetCustomString(*value, *text);
  }

  // The text of a compiled-in table; nothing when the table or the key does not exist.
  static std::optional<std::string_view> LookupResourceText(std::string_view table, std::string_view key);

 private:
  template <typename E>
  static std::int64_t Code(E value) noexcept {
    return static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
  }

  template <typename E>
  static std::string MemberName(E value) {
    if constexpr (ListedEnum<E>) {
      return EnumMemberName(value);
    } else if constexpr (std::is_signed_v<std::underlying_type_t<E>>) {
      return std::to_string(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
    } else {
      return std::to_string(static_cast<std::uint64_t>(static_cast<std::underlying_type_t<E>>(value)));
    }
  }

  static std::optional<std::string> FindCustomString(std::type_index type, std::int64_t code);
  static void StoreCustomString(std::type_index type, std::int64_t code, std::string text);
  // Records `text` unless a text is already recorded, and answers the recorded text.
  static std::string RecordIfAbsent(std::type_index type, std::int64_t code, std::string text);
};

}  // namespace VelmorPexton::Corvane::Data
