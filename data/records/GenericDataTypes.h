#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Data type of a status-log, trailer-extra or tune-data item, with the codes the files store
// (and that header texts show in decimal). The empty type is spelled `Null` here because NULL
// is a macro; its member name is still "NULL".
enum class GenericDataTypes : std::int32_t {
  Null = 0,  // a label that holds no value
  CHAR = 1,
  TRUEFALSE = 2,
  Bool = 2,
  YESNO = 3,
  ONOFF = 4,
  UCHAR = 5,
  SHORT = 6,
  USHORT = 7,
  LONG = 8,
  Int = 8,
  ULONG = 9,
  Uint = 9,
  FLOAT = 10,
  DOUBLE = 11,
  CHAR_STRING = 12,
  WCHAR_STRING = 13,
};

inline constexpr EnumMember<GenericDataTypes> kGenericDataTypesMembers[] = {
    {GenericDataTypes::Null, "NULL", std::nullopt},
    {GenericDataTypes::CHAR, "CHAR", std::nullopt},
    {GenericDataTypes::TRUEFALSE, "TRUEFALSE", std::nullopt},
    {GenericDataTypes::YESNO, "YESNO", std::nullopt},
    {GenericDataTypes::ONOFF, "ONOFF", std::nullopt},
    {GenericDataTypes::UCHAR, "UCHAR", std::nullopt},
    {GenericDataTypes::SHORT, "SHORT", std::nullopt},
    {GenericDataTypes::USHORT, "USHORT", std::nullopt},
    {GenericDataTypes::LONG, "LONG", std::nullopt},
    {GenericDataTypes::ULONG, "ULONG", std::nullopt},
    {GenericDataTypes::FLOAT, "FLOAT", std::nullopt},
    {GenericDataTypes::DOUBLE, "DOUBLE", std::nullopt},
    {GenericDataTypes::CHAR_STRING, "CHAR_STRING", std::nullopt},
    {GenericDataTypes::WCHAR_STRING, "WCHAR_STRING", std::nullopt},
};
constexpr std::span<const EnumMember<GenericDataTypes>> EnumMembersFor(GenericDataTypes) noexcept {
  return kGenericDataTypesMembers;
}

}  // namespace VelmorPexton::Corvane::Data
