/*
 * Fills a sample record from one sequence row, handing each value read from the row to a setter of
 * the record. Only the barcode status and the user texts need more than a plain hand-over.
 */
#include "methods/sequence/SequenceRowSample.h"

#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

void CopySequenceRow(const Facade::Interfaces::ISequenceRow& row, Data::Business::SampleInformation& sample) {
  sample.SetRowNumber(row.RowNumber());
  sample.SetSampleType(row.SampleType());
  sample.SetPath(row.Path());
  sample.SetRawFileName(row.RawFileName());
  sample.SetSampleName(row.SampleName());
  sample.SetSampleId(row.SampleId());
  sample.SetComment(row.Comment());
  sample.SetCalibrationLevel(row.CalLevel());
  sample.SetBarcode(row.Barcode());
  // The cast carries the number over unchecked, so both status types must give it the same
  // meaning.
  sample.SetBarcodeStatus(static_cast<Data::Business::BarcodeStatusType>(row.BarcodeStatus()));
  sample.SetVial(row.Vial());
  sample.SetInjectionVolume(row.InjectionVolume());
  sample.SetSampleWeight(row.SampleWeight());
  sample.SetSampleVolume(row.SampleVolume());
  sample.SetIstdAmount(row.InternalStandardAmount());
  sample.SetDilutionFactor(row.ConcentrationDilutionFactor());
  sample.SetCalibrationFile(row.CalibFile());
  sample.SetInstrumentMethodFile(row.Inst());
  sample.SetProcessingMethodFile(row.Method());
  std::vector<std::string> userText(row.UserTexts().begin(), row.UserTexts().end());
  // Appending keeps the user texts at the front: after five of them, the first extra column lands
  // at index 5.
  userText.insert(userText.end(), row.ExtraUserColumns().begin(), row.ExtraUserColumns().end());
  sample.SetUserText(std::move(userText));
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
