/*
 * Defines the numeric codes for kinds of file and a table pairing each code with its name.
 * EnumMembersFor hands that table to generic enum code, which picks the overload by the enum's
 * type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Kind of file a file header belongs to. Values are flags as stored in every file header;
// every layout kind carries the bit 0x1000 (LayoutFile).
enum class FileType : std::int32_t {
  // The absence of any flag, so it must be tested by equality; masking with it gives 0 for every
  // value.
  NotSupported = 0,
  ExperimentMethod = 1,
  SampleList = 2,
  ProcessingMethod = 4,
  RawFile = 8,
  TuneMethod = 16,
  ResultsFile = 32,
  QuanFile = 64,
  CalibrationFile = 128,
  MethodFile = 256,
  ZkvFile = 512,
  LayoutFile = 4096,
  // Layout kinds add one more bit to 4096, here 4096 + 64. That low bit is also QuanFile, so a
  // bare test for 64 matches this layout too; compare whole values or check the 4096 bit first.
  MethodEditorLayout = 4160,
  SampleListEditorLayout = 4224,
  ProcessingMethodEditLayout = 4352,
  QuarnelLayout = 4608,
  // 4096 + 1024; unlike the four layouts above, its lower bit matches no plain file kind.
  TuneLayout = 5120,
  ResultsLayout = 6144,
};

// Keep in step with the enum: a new enumerator needs its own row here, as nothing in this table is
// derived from the enum.
inline constexpr EnumMember<FileType> kFileTypeMembers[] = {
    {FileType::NotSupported, "NotSupported", std::nullopt},
    {FileType::ExperimentMethod, "ExperimentMethod", std::nullopt},
    {FileType::SampleList, "SampleList", std::nullopt},
    {FileType::ProcessingMethod, "ProcessingMethod", std::nullopt},
    {FileType::RawFile, "RawFile", std::nullopt},
    {FileType::TuneMethod, "TuneMethod", std::nullopt},
    {FileType::ResultsFile, "ResultsFile", std::nullopt},
    {FileType::QuanFile, "QuanFile", std::nullopt},
    {FileType::CalibrationFile, "CalibrationFile", std::nullopt},
    {FileType::MethodFile, "MethodFile", std::nullopt},
    {FileType::ZkvFile, "ZkvFile", std::nullopt},
    {FileType::LayoutFile, "LayoutFile", std::nullopt},
    {FileType::MethodEditorLayout, "MethodEditorLayout", std::nullopt},
    {FileType::SampleListEditorLayout, "SampleListEditorLayout", std::nullopt},
    {FileType::ProcessingMethodEditLayout, "ProcessingMethodEditLayout", std::nullopt},
    {FileType::QuarnelLayout, "QuarnelLayout", std::nullopt},
    {FileType::TuneLayout, "TuneLayout", std::nullopt},
    {FileType::ResultsLayout, "ResultsLayout", std::nullopt},
};
// The argument's value is ignored and only selects the overload. The span stays valid because the
// table has static storage.
constexpr std::span<const EnumMember<FileType>> EnumMembersFor(FileType) noexcept {
  return kFileTypeMembers;
}

VELMOR_ENUM_FLAG_OPERATORS(FileType)

}  // namespace VelmorPexton::Corvane::Data::Interfaces
