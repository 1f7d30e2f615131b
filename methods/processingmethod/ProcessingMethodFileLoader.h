/*
 * Turns a processing-method file into typed sections in memory and serves them through the
 * file-access interface. The loader does the parsing while it is being constructed and owns the
 * sections; its getters mostly hand out references into itself. The access class holds one loader
 * by value and forwards its calls to it, so those references live no longer than the access
 * object. Callers get that object from the factory under shared ownership, ask whether reading
 * failed, and then walk the sections. Through the interface, only the mass options can be changed
 * afterwards.
 */
#pragma once
// A processing-method file, read whole at construction. A file that cannot be read, or one
// whose records are damaged, is recorded in the error state; the message names the section
// that failed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/file/StoredFileHeader.h"
#include "container/io/IMemoryReader.h"
#include "container/support/DeviceErrors.h"
#include "data/files/IProcessingMethodFileAccess.h"
#include "methods/processingmethod/MethodWideRecords.h"
#include "methods/processingmethod/ProcessingMethodOptions.h"
#include "methods/processingmethod/QualitativePeakDetection.h"
#include "methods/processingmethod/QuanComponent.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// Every section has a default value before reading starts, so the getters have an object to return
// even when the file could not be read. Only the error state tells such defaults from stored
// values. The unique_ptr members rule out copying a loader.
class ProcessingMethodFileLoader {
 public:
  explicit ProcessingMethodFileLoader(const std::string& fileName);
  // Reads the bytes of a file already in memory (`fileName` only names it in messages).
  ProcessingMethodFileLoader(const std::string& fileName, const Facade::Interfaces::IMemoryReader& reader);

  const DeviceErrors& Errors() const noexcept { return errors_; }
  bool IsOpen() const noexcept { return isOpen_; }
  const FileHeader& Header() const noexcept { return header_; }
  const std::string& ProcessingMethodFileName() const noexcept { return fileName_; }
  std::int32_t ViewType() const noexcept { return viewType_; }
  const std::string& RawFileName() const noexcept { return rawFileName_; }

  const FileIoStructs::ProcessingMethodOptions& Options() const noexcept { return *options_; }
  const FileIoStructs::ProcessingMethodStandardReport& StandardReport() const noexcept { return standardReport_; }
  // Writable, so that the access class can change the mass options in place; the edit goes to the
  // section held in memory.
  FileIoStructs::QualitativePeakDetection& PeakDetection() noexcept { return *peakDetection_; }
  const FileIoStructs::QualitativePeakDetection& PeakDetection() const noexcept { return *peakDetection_; }
  const FileIoStructs::SpectrumEnhancementOptions& SpecEnhancementOptions() const noexcept { return specEnhancement_; }
  const FileIoStructs::LibrarySearchOptions& LibrarySearch() const noexcept { return librarySearch_; }
  const FileIoStructs::LibrarySearchConstraints& LibraryConstraints() const noexcept { return libraryConstraints_; }
  const std::vector<FileIoStructs::SampleReport>& SampleReports() const noexcept { return sampleReports_; }
  const std::vector<FileIoStructs::Program>& Programs() const noexcept { return programs_; }
  const std::vector<FileIoStructs::SummaryReport>& SummaryReports() const noexcept { return summaryReports_; }
  const FileIoStructs::PeakDisplayOptions& PeakDisplayOptions() const noexcept { return peakDisplayOptions_; }
  const FileIoStructs::PeakPurity& PeakPurity() const noexcept { return peakPurity_; }
  // These elements are shared, so a copied pointer keeps its component alive after the loader is
  // gone, unlike the references returned by the getters above.
  const std::vector<std::shared_ptr<FileIoStructs::QuanComponent>>& Components() const noexcept { return components_; }

 private:
  // Load of the options, report and peak-detection sections returns the number of bytes it took.
  // The caller has to add that to its offset to find what follows, so sections must be loaded in
  // stored order.
  void Read(const Facade::Interfaces::IMemoryReader& reader);
  std::int64_t ReadRtChro(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                          std::int32_t revision);
  std::int64_t SkipLegacyCustomReports(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                                       std::int32_t revision);

  DeviceErrors errors_;
  bool isOpen_ = false;
  std::string fileName_;
  std::int32_t viewType_ = 0;
  std::string rawFileName_;
  FileHeader header_;
  // Declared before peakDetection_ and therefore destroyed after it. The peak-detection section
  // can look up noise limits in processing options, so this order matters whenever it is given
  // these ones.
  std::unique_ptr<FileIoStructs::ProcessingMethodOptions> options_ =
      std::make_unique<FileIoStructs::ProcessingMethodOptions>();
  FileIoStructs::ProcessingMethodStandardReport standardReport_;
  // A new object already carries the initial integrator events, which stay in use for files below
  // revision 40.
  std::unique_ptr<FileIoStructs::QualitativePeakDetection> peakDetection_ =
      std::make_unique<FileIoStructs::QualitativePeakDetection>();
  FileIoStructs::SpectrumEnhancementOptions specEnhancement_;
  FileIoStructs::LibrarySearchOptions librarySearch_;
  FileIoStructs::LibrarySearchConstraints libraryConstraints_;
  std::vector<FileIoStructs::SampleReport> sampleReports_;
  std::vector<FileIoStructs::Program> programs_;
  std::vector<FileIoStructs::SummaryReport> summaryReports_;
  FileIoStructs::PeakDisplayOptions peakDisplayOptions_;
  FileIoStructs::PeakPurity peakPurity_;
  std::vector<std::shared_ptr<FileIoStructs::QuanComponent>> components_;
};

// The reader handed out by the name-bound factory.
class ProcessingMethodFileAccess final : public Data::Interfaces::IProcessingMethodFileAccess {
 public:
  // ".pmd" is appended unless the name already ends with it (in any case).
  explicit ProcessingMethodFileAccess(const std::string& fileName);

  const Data::Interfaces::IFileHeader& FileHeader() const override { return loader_.Header(); }
  bool IsError() const override { return loader_.Errors().HasError(); }
  const Data::Interfaces::IFileError& FileError() const override { return loader_.Errors(); }
  bool IsOpen() const override { return loader_.IsOpen(); }
  // Neither this getter nor the section getters below test the error state. After a failed read
  // they answer from whatever was loaded or defaulted.
  const Data::Interfaces::IProcessingMethodOptionsAccess& MethodOptions() const override { return loader_.Options(); }
  const Data::Interfaces::IProcessingMethodStandardReportAccess& StandardReport() const override {
    return loader_.StandardReport();
  }
  const Data::Interfaces::IQualitativePeakDetectionAccess& PeakDetection() const override {
    return loader_.PeakDetection();
  }
  const Data::Interfaces::ISpectrumEnhancementAccess& SpectrumEnhancement() const override {
    return loader_.SpecEnhancementOptions();
  }
  const Data::Interfaces::ILibrarySearchOptionsAccess& LibrarySearch() const override {
    return loader_.LibrarySearch();
  }
  const Data::Interfaces::ILibrarySearchConstraintsAccess& LibrarySearchConstraints() const override {
    return loader_.LibraryConstraints();
  }
  // The vector belongs to the caller, but the raw pointers in it do not: they must not be deleted
  // or kept longer than this object.
  std::vector<const Data::Interfaces::IZandrelSampleReportAccess*> SampleReports() const override;
  std::vector<const Data::Interfaces::IZandrelProgramAccess*> Programs() const override;
  std::vector<const Data::Interfaces::IZandrelReportAccess*> SummaryReports() const override;
  const Data::Interfaces::IPeakDisplayOptions& PeakDisplayOptions() const override {
    return loader_.PeakDisplayOptions();
  }
  const Data::Interfaces::IPeakPuritySettingsAccess& PeakPuritySettings() const override {
    return loader_.PeakPurity();
  }
  std::vector<const Data::Interfaces::IZandrelComponentAccess*> Components() const override;
  std::string RawFileName() const override { return loader_.RawFileName(); }
  std::int32_t ViewType() const override { return loader_.ViewType(); }
  // Builds a new value from the stored fields on each call. Changing the result has no effect
  // until it is passed to SetMassOptions.
  Data::Business::MassOptions MassOptions() const override { return loader_.PeakDetection().MassOptions(); }
  // Replaces precision, tolerance and unit together. Section references handed out earlier show
  // the new values at once, because the section is edited and not exchanged.
  void SetMassOptions(const Data::Business::MassOptions& value) override {
    loader_.PeakDetection().SetMassOptions(value);
  }

  const ProcessingMethodFileLoader& Loader() const noexcept { return loader_; }
  // Static, so it can be called in the member initialiser list, before loader_ exists. The loader
  // reads the file in its own constructor and needs the full name by then.
  static std::string WithExtension(const std::string& fileName);

 private:
  ProcessingMethodFileLoader loader_;
};

// A home for the factory function only; the deleted constructor prevents instances.
class ProcessingMethodFileReader {
 public:
  ProcessingMethodFileReader() = delete;
  // A failed read is kept in the error state of the result, so callers need to test IsError before
  // they rely on the sections.
  static std::shared_ptr<Data::Interfaces::IProcessingMethodFileAccess> OpenProcessingMethod(
      const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
