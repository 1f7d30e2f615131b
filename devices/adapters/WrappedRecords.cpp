#include "devices/adapters/WrappedRecords.h"

#include <vector>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedFileError::WrappedFileError(std::shared_ptr<const Data::Interfaces::IFileError> errors)
    : _errors(std::move(errors)) {}

std::int32_t WrappedFileError::ErrorCode() const {
  if (!_errors) return 1;
  return _errors->HasError() ? 2 : 0;
}

std::string WrappedFileError::ErrorMessage() const {
  return _errors ? _errors->ErrorMessage() : std::string(UnknownErrorMessage);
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
  if (record.TrayIndex() == -1 && record.VialIndex() == -1) {
    if (VialsPerTray() == 0) SetVialsPerTray(-1);
    if (VialsPerTrayX() == 0) SetVialsPerTrayX(-1);
    if (VialsPerTrayY() == 0) SetVialsPerTrayY(-1);
  }
}

WrappedSequenceRow::WrappedSequenceRow(const std::shared_ptr<const Facade::Interfaces::ISequenceRow>& sequenceRow) {
  if (!sequenceRow) throw Data::ArgumentNullException("sequenceRow");
  const Facade::Interfaces::ISequenceRow& row = *sequenceRow;
  SetRowNumber(row.RowNumber());
  SetSampleType(row.SampleType());
  SetPath(row.Path());
  SetRawFileName(row.RawFileName());
  SetSampleName(row.SampleName());
  SetSampleId(row.SampleId());
  SetComment(row.Comment());
  SetCalibrationLevel(row.CalLevel());
  SetBarcode(row.Barcode());
  SetBarcodeStatus(static_cast<Data::Business::BarcodeStatusType>(row.BarcodeStatus()));
  SetVial(row.Vial());
  SetInjectionVolume(row.InjectionVolume());
  SetSampleWeight(row.SampleWeight());
  SetSampleVolume(row.SampleVolume());
  SetIstdAmount(row.InternalStandardAmount());
  SetDilutionFactor(row.ConcentrationDilutionFactor());
  SetCalibrationFile(row.CalibFile());
  SetInstrumentMethodFile(row.Inst());
  SetProcessingMethodFile(row.Method());
  std::vector<std::string> userText(row.UserTexts().begin(), row.UserTexts().end());
  userText.insert(userText.end(), row.ExtraUserColumns().begin(), row.ExtraUserColumns().end());
  SetUserText(std::move(userText));
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
