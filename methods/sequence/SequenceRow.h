#pragma once
// The sample row: the same record stands near the start of every raw file and once per
// sample in a sequence file. Its layout follows the file header's revision, not the row's
// own revision field.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "container/support/DeviceErrors.h"
#include "container/io/IMemoryReader.h"
#include "container/support/IRawObjectBase.h"
#include "data/records/SampleInformation.h"
#include "methods/sequence/ISequenceRow.h"
#include "methods/sequence/SeqRowInfoStruct.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class SequenceRow : public Facade::Interfaces::ISequenceRow, public Facade::Interfaces::IRawObjectBase {
 public:
  SequenceRow() = default;

  const std::string& Barcode() const override { return barcode_; }
  void SetBarcode(std::string value) { barcode_ = std::move(value); }
  std::int32_t BarcodeStatus() const override { return barcodeStatus_; }
  void SetBarcodeStatus(std::int32_t value) { barcodeStatus_ = value; }
  const std::string& CalLevel() const override { return calLevel_; }
  void SetCalLevel(std::string value) { calLevel_ = std::move(value); }
  const std::string& CalibFile() const override { return calibFile_; }
  void SetCalibFile(std::string value) { calibFile_ = std::move(value); }
  const std::string& Comment() const override { return comment_; }
  void SetComment(std::string value) { comment_ = std::move(value); }
  double ConcentrationDilutionFactor() const override { return rowInformation_.DilutionFactor; }
  void SetConcentrationDilutionFactor(double value) { rowInformation_.DilutionFactor = value; }
  const std::array<std::string, NumberOfExtraUserColumns>& ExtraUserColumns() const override {
    return extraUserColumns_;
  }
  std::array<std::string, NumberOfExtraUserColumns>& ExtraUserColumns() { return extraUserColumns_; }
  double InjectionVolume() const override { return rowInformation_.InjectionVolume; }
  void SetInjectionVolume(double value) { rowInformation_.InjectionVolume = value; }
  const std::string& Inst() const override { return inst_; }
  void SetInst(std::string value) { inst_ = std::move(value); }
  double InternalStandardAmount() const override { return rowInformation_.ISTDAmount; }
  void SetInternalStandardAmount(double value) { rowInformation_.ISTDAmount = value; }
  const std::string& Method() const override { return method_; }
  void SetMethod(std::string value) { method_ = std::move(value); }
  const std::string& Path() const override { return path_; }
  void SetPath(std::string value) { path_ = std::move(value); }
  const std::string& RawFileName() const override { return rawFileName_; }
  void SetRawFileName(std::string value) { rawFileName_ = std::move(value); }
  std::int32_t Revision() const override { return rowInformation_.Revision; }
  void SetRevision(std::int32_t value) { rowInformation_.Revision = value; }
  std::int32_t RowNumber() const override { return rowInformation_.RowNumber; }
  void SetRowNumber(std::int32_t value) { rowInformation_.RowNumber = value; }
  const std::string& SampleId() const override { return sampleId_; }
  void SetSampleId(std::string value) { sampleId_ = std::move(value); }
  const std::string& SampleName() const override { return sampleName_; }
  void SetSampleName(std::string value) { sampleName_ = std::move(value); }
  Data::Business::SampleType SampleType() const override {
    return static_cast<Data::Business::SampleType>(rowInformation_.SampleType);
  }
  void SetSampleType(Data::Business::SampleType value) {
    rowInformation_.SampleType = static_cast<std::int32_t>(value);
  }
  double SampleVolume() const override { return rowInformation_.SampleVolume; }
  void SetSampleVolume(double value) { rowInformation_.SampleVolume = value; }
  double SampleWeight() const override { return rowInformation_.SampleWeight; }
  void SetSampleWeight(double value) { rowInformation_.SampleWeight = value; }
  const std::array<std::string, NumberOfUserTexts>& UserTexts() const override { return userTexts_; }
  std::array<std::string, NumberOfUserTexts>& UserTexts() { return userTexts_; }
  const std::string& Vial() const override { return vial_; }
  void SetVial(std::string value) { vial_ = std::move(value); }

  // The fixed part as stored (its VialName is the short vial text).
  const FileIoStructs::SeqRowInfoStruct& RowInformation() const noexcept { return rowInformation_; }
  void SetRowInformation(const FileIoStructs::SeqRowInfoStruct& value) { rowInformation_ = value; }

  // Reads the row at `dataOffset` in the layout of `fileRevision`; returns the bytes consumed.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision) override;

 private:
  FileIoStructs::SeqRowInfoStruct rowInformation_;
  std::string barcode_;
  std::int32_t barcodeStatus_ = 0;
  std::string calLevel_;
  std::string calibFile_;
  std::string comment_;
  std::array<std::string, NumberOfExtraUserColumns> extraUserColumns_;
  std::string inst_;
  std::string method_;
  std::string path_;
  std::string rawFileName_;
  std::string sampleId_;
  std::string sampleName_;
  std::array<std::string, NumberOfUserTexts> userTexts_;
  std::string vial_;
};

// Writers of the sample row (always the current layout).
class SequenceRowExtension {
 public:
  // The sample row of a raw file; failures are recorded and give false.
  static bool Save(const SequenceRow& sequenceRow, std::ostream& writer, DeviceErrors& errors);
  // The rows of a sequence file: their count, then each sample as a row (the short vial
  // text is the vial cut to its fixed width). Failures are recorded and give false.
  static bool Save(const std::vector<std::shared_ptr<Data::Business::SampleInformation>>& samples, std::ostream& writer,
                   DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
