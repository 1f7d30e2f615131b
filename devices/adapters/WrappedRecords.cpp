/*
 * Fills the public file-level records from their sources at construction, except for
 * WrappedFileError, which keeps its source and asks it again at each call.
 */
#include "devices/adapters/WrappedRecords.h"

#include <vector>

#include "base/Exceptions.h"
#include "methods/sequence/SequenceRowSample.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedFileError::WrappedFileError(std::shared_ptr<const Data::Interfaces::IFileError> errors)
    : errors_(std::move(errors)) {}

std::int32_t WrappedFileError::ErrorCode() const {
  // 1 stands for a missing record, 2 for a recorded error and 0 for none.
  if (!errors_) return 1;
  return errors_->HasError() ? 2 : 0;
}

std::string WrappedFileError::ErrorMessage() const {
  return errors_ ? errors_->ErrorMessage() : std::string(UnknownErrorMessage);
}

WrappedAutoSamplerInformation::WrappedAutoSamplerInformation() {
  SetTrayShape(Data::Business::TrayShape::Invalid);
  SetTrayName(std::string());
}

WrappedAutoSamplerInformation::WrappedAutoSamplerInformation(const Facade::Interfaces::IAutoSamplerConfig& record) {
  SetTrayIndex(record.TrayIndex());
  SetVialIndex(record.VialIndex());
  SetVialsPerTray(record.VialsPerTray());
  SetVialsPerTrayX(record.VialsPerTrayX());
  SetVialsPerTrayY(record.VialsPerTrayY());
  SetTrayShape(record.TrayShape());
  SetTrayName(record.TrayName());
  // Both indexes must be -1, and a nonzero count is kept: counts of 0, 8 and 0 become -1, 8 and
  // -1.
  if (record.TrayIndex() == -1 && record.VialIndex() == -1) {
    if (VialsPerTray() == 0) SetVialsPerTray(-1);
    if (VialsPerTrayX() == 0) SetVialsPerTrayX(-1);
    if (VialsPerTrayY() == 0) SetVialsPerTrayY(-1);
  }
}

WrappedSequenceRow::WrappedSequenceRow(const std::shared_ptr<const Facade::Interfaces::ISequenceRow>& sequenceRow) {
  // The check has to precede the dereference; CopySequenceRow then writes straight into this
  // object.
  if (!sequenceRow) throw Data::ArgumentNullException("sequenceRow");
  StructWrappers::CopySequenceRow(*sequenceRow, *this);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
