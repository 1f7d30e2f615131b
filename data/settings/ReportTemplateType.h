/*
 * Defines the report file types as int32 values, with a table of their names and a qualified type
 * name, both chosen by overload.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// The file type a report is saved as.
enum class ReportTemplateType : std::int32_t {
  // Also the value of a value-initialised ReportTemplateType, so zeroed settings mean no type
  // rather than Text.
  None = 0,
  Text = 1,
  Doc = 2,
  Html = 3,
  Pdf = 4,
  Rtf = 5,
  Xls = 6,
};

inline constexpr EnumMember<ReportTemplateType> kReportTemplateTypeMembers[] = {
    {ReportTemplateType::None, "None", std::nullopt},
    {ReportTemplateType::Text, "Text", std::nullopt},
    {ReportTemplateType::Doc, "Doc", std::nullopt},
    {ReportTemplateType::Html, "Html", std::nullopt},
    {ReportTemplateType::Pdf, "Pdf", std::nullopt},
    {ReportTemplateType::Rtf, "Rtf", std::nullopt},
    {ReportTemplateType::Xls, "Xls", std::nullopt},
};
// None is among the seven rows, so code that lists the choices from this span receives it as well.
constexpr std::span<const EnumMember<ReportTemplateType>> EnumMembersFor(ReportTemplateType) noexcept {
  return kReportTemplateTypeMembers;
}
constexpr EnumTypeName EnumTypeNameFor(ReportTemplateType) noexcept {
  return {"VelmorPexton.Corvane.Data", "ReportTemplateType"};
}

}  // namespace VelmorPexton::Corvane::Data
