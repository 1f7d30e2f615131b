#pragma once
#include <cstdint>
#include <string>

#include "data/settings/ReportTemplateType.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A report a processing method makes, and the file type it is saved as.
class IZandrelReportAccess {
 public:
  virtual ~IZandrelReportAccess() = default;
  virtual std::string ReportName() const = 0;
  virtual bool Enabled() const = 0;
  virtual ReportTemplateType SaveAsType() const = 0;
};

// The kinds of sample a report or program runs for.
class IZandrelReportSampleTypes {
 public:
  virtual ~IZandrelReportSampleTypes() = default;
  virtual bool Standards() const = 0;
  virtual bool Qcs() const = 0;
  virtual bool Unknowns() const = 0;
  virtual bool Other() const = 0;
};

// A report made for every sample of the chosen kinds.
class IZandrelSampleReportAccess : public virtual IZandrelReportAccess, public virtual IZandrelReportSampleTypes {};

// A program run after processing the samples of the chosen kinds.
class IZandrelProgramAccess : public virtual IZandrelReportSampleTypes {
 public:
  virtual std::string ProgramName() const = 0;
  virtual std::string Parameters() const = 0;
  virtual std::int32_t Action() const = 0;
  virtual std::int32_t ExportType() const = 0;
  virtual bool Enabled() const = 0;
  virtual bool Synchronize() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
