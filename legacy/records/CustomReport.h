#pragma once
// A custom-report choice of an older processing method: when to report, what to do and what to
// export. The processing-method loader steps over these.
#include <cstddef>
#include <cstdint>

#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

enum class ConditionCode : std::int32_t {
  Never = 0,
  Always = 1,
  Blank = 2,
  Calibration = 3,
  Unknown = 4,
  QcStandard = 5
};
enum class ActionCode : std::int32_t { DoNothing = 0, RunExcelMacro = 1, RunProgram = 2, ExportOnly = 3 };
enum class ExportTypes : std::int32_t { Nothing = 0, Xls = 1, Txt = 2, Csv = 3 };
enum class ExportContent : std::int32_t { Nothing = 0, Results = 1, Quantitation = 2 };

// The stored values, each an int32 of its enumeration; a file may hold one the enumeration does
// not name.
struct CustomReportInfo {
  static constexpr MarshalledSizes kMarshalledSizes{{0, 16}};
  std::int32_t Condition = 0;      // ConditionCode
  std::int32_t Action = 0;         // ActionCode
  std::int32_t Export = 0;         // ExportTypes
  std::int32_t ExportContent = 0;  // ExportContent
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class CustomReport {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::CustomReportInfo& CustomReportInfoValue() const noexcept { return info_; }

 private:
  FileIoStructs::CustomReportInfo info_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
