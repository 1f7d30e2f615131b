#pragma once
// Public copies of the file-level records: the load-error report, the autosampler record and
// the sample row.
#include <memory>
#include <string>

#include "container/file/IAutoSamplerConfig.h"
#include "data/records/AutoSamplerInformation.h"
#include "data/records/IFileError.h"
#include "data/records/SampleInformation.h"
#include "methods/sequence/ISequenceRow.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// The error report of a record that collects load problems; without a record the load is
// reported as failed for an unknown reason.
class WrappedFileError : public Data::Interfaces::IFileError {
 public:
  static constexpr const char* UnknownErrorMessage = "Unknown error while loading raw file";

  explicit WrappedFileError(std::shared_ptr<const Data::Interfaces::IFileError> errors);

  bool HasError() const override { return errors_ && errors_->HasError(); }
  bool HasWarning() const override { return false; }
  std::int32_t ErrorCode() const override;
  std::string ErrorMessage() const override;
  std::string WarningMessage() const override { return std::string(); }

 private:
  std::shared_ptr<const Data::Interfaces::IFileError> errors_;
};

class WrappedAutoSamplerInformation : public Data::Business::AutoSamplerInformation {
 public:
  // No record: an invalid tray shape, no tray name, all numbers 0.
  WrappedAutoSamplerInformation();
  // A tray and vial index of -1 both mean "no position": vial counts of 0 then read -1.
  explicit WrappedAutoSamplerInformation(const Facade::Interfaces::IAutoSamplerConfig& record);
};

class WrappedSequenceRow : public Data::Business::SampleInformation {
 public:
  explicit WrappedSequenceRow(const std::shared_ptr<const Facade::Interfaces::ISequenceRow>& sequenceRow);
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
