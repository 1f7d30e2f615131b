/*
 * Defines whether a noise window is used, with fixed integer values, and links the enum to its
 * name table for generic code.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Window placed around a peak for noise estimation.
enum class WindowMode : std::int32_t {
  // Being zero, this is also what a value-initialized WindowMode holds.
  NoWindow = 0,
  Baseline = 1,
};

inline constexpr EnumMember<WindowMode> kWindowModeMembers[] = {
    {WindowMode::NoWindow, "NoWindow", std::nullopt},
    {WindowMode::Baseline, "Baseline", std::nullopt},
};
constexpr std::span<const EnumMember<WindowMode>> EnumMembersFor(WindowMode) noexcept { return kWindowModeMembers; }
constexpr EnumTypeName EnumTypeNameFor(WindowMode) noexcept { return {"VelmorPexton.Corvane.Data", "WindowMode"}; }

}  // namespace VelmorPexton::Corvane::Data
