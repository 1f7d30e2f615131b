/*
 * Gathers the parts of one processing method behind a single reader object. Single records are
 * handed out as const references and repeated ones as lists of const pointers, so callers look at
 * them without owning them. Mass options are the one part that can be changed through this
 * interface.
 */
#pragma once
// A processing-method file opened for reading, and every record it holds. The records and lists
// point into the reader and stay valid as long as it does.
#include <cstdint>
#include <string>
#include <vector>

#include "data/files/ILibrarySearchConstraintsAccess.h"
#include "data/files/ILibrarySearchOptionsAccess.h"
#include "data/files/IPeakDisplayOptions.h"
#include "data/files/IProcessingMethodOptionsAccess.h"
#include "data/files/IProcessingMethodStandardReportAccess.h"
#include "data/files/IQualitativePeakDetectionAccess.h"
#include "data/files/ISpectrumEnhancementAccess.h"
#include "data/files/IZandrelComponentAccess.h"
#include "data/files/IZandrelReportAccess.h"
#include "data/records/IFileError.h"
#include "data/records/IFileHeader.h"
#include "data/settings/IPeakPuritySettingsAccess.h"
#include "data/spectra/MassOptions.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

class IProcessingMethodFileAccess {
 public:
  // Virtual, so that a reader can be destroyed through this interface; references and pointers
  // taken from it must not be used afterwards.
  virtual ~IProcessingMethodFileAccess() = default;
  virtual const IFileHeader& FileHeader() const = 0;
  // Error state and open state are separate queries, with the details in FileError.
  virtual bool IsError() const = 0;
  virtual const IFileError& FileError() const = 0;
  virtual bool IsOpen() const = 0;
  virtual const IProcessingMethodOptionsAccess& MethodOptions() const = 0;
  virtual const IProcessingMethodStandardReportAccess& StandardReport() const = 0;
  virtual const IQualitativePeakDetectionAccess& PeakDetection() const = 0;
  virtual const ISpectrumEnhancementAccess& SpectrumEnhancement() const = 0;
  virtual const ILibrarySearchOptionsAccess& LibrarySearch() const = 0;
  virtual const ILibrarySearchConstraintsAccess& LibrarySearchConstraints() const = 0;
  // The vector is the caller's own copy, but the pointers in it are not: never delete them.
  // Programs, SummaryReports and Components work the same way.
  virtual std::vector<const IZandrelSampleReportAccess*> SampleReports() const = 0;
  virtual std::vector<const IZandrelProgramAccess*> Programs() const = 0;
  virtual std::vector<const IZandrelReportAccess*> SummaryReports() const = 0;
  virtual const IPeakDisplayOptions& PeakDisplayOptions() const = 0;
  virtual const IPeakPuritySettingsAccess& PeakPuritySettings() const = 0;
  virtual std::vector<const IZandrelComponentAccess*> Components() const = 0;
  virtual std::string RawFileName() const = 0;
  virtual std::int32_t ViewType() const = 0;
  // The peak-detection record's mass tolerance, precision and units; setting them changes that
  // record.
  virtual Business::MassOptions MassOptions() const = 0;
  // MassOptions returns a copy, so changing that copy has no effect until it is passed back here.
  // Being non-const, this call is unavailable through a const reader.
  virtual void SetMassOptions(const Business::MassOptions& value) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
