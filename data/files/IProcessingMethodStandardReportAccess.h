/*
 * Answers which report sections are wanted through read-only switches. The first sixteen form a
 * grid of four sections (analysis, component, method, log) by four sample kinds (unknown,
 * calibration, QC, other), so a caller picks the getter by both. The remaining getters take no
 * account of the sample kind.
 */
#pragma once
#include "data/settings/ChroAnalysisReport.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Which sections the standard report of a processing method prints, per kind of sample.
class IProcessingMethodStandardReportAccess {
 public:
  virtual ~IProcessingMethodStandardReportAccess() = default;
  virtual bool AnalysisUnknown() const = 0;
  virtual bool ComponentUnknown() const = 0;
  virtual bool MethodUnknown() const = 0;
  virtual bool LogUnknown() const = 0;
  virtual bool AnalysisCalibration() const = 0;
  virtual bool ComponentCalibration() const = 0;
  virtual bool MethodCalibration() const = 0;
  virtual bool LogCalibration() const = 0;
  virtual bool AnalysisQc() const = 0;
  virtual bool ComponentQc() const = 0;
  virtual bool MethodQc() const = 0;
  virtual bool LogQc() const = 0;
  virtual bool AnalysisOther() const = 0;
  virtual bool ComponentOther() const = 0;
  virtual bool MethodOther() const = 0;
  virtual bool LogOther() const = 0;
  // From here on one answer serves every kind of sample.
  virtual bool SampleInformation() const = 0;
  virtual bool RunInformation() const = 0;
  virtual bool Chromatogram() const = 0;
  virtual bool PeakComponent() const = 0;
  virtual bool Tune() const = 0;
  virtual bool Experiment() const = 0;
  virtual bool Processing() const = 0;
  virtual bool Status() const = 0;
  virtual bool Error() const = 0;
  virtual bool Audit() const = 0;
  virtual bool OpenAccess() const = 0;
  // The return type needs its Data:: prefix because the method bears the same name and would hide
  // the type inside this class.
  virtual Data::ChroAnalysisReport ChroAnalysisReport() const = 0;
  virtual bool Survey() const = 0;
  virtual bool PrintSignatureLine() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
