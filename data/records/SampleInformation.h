/*
 * Describes one sample row as a set of independent fields. The getters return by value through the
 * read interface, so a caller works on its own copy and has to pass changes back through a setter.
 * The setters move strings and lists into place and check nothing. The one field with a shape to
 * keep is the user-text list: the constructor and DeepCopy give it its full length, but
 * SetUserText stores whatever length it receives.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/core/CorvaneDataObject.h"
#include "data/records/ISampleInformation.h"

namespace VelmorPexton::Corvane::Data::Business {

// The public sample row: what was injected, from where, and how it is to be processed.
class SampleInformation : public CorvaneDataObject, public Interfaces::ISampleInformation {
 public:
  // Number of user-text columns of a sample row (5 user texts, then 15 extra columns).
  static constexpr std::int32_t MaxUserTextColumnCount = 20;

  // A new row holds MaxUserTextColumnCount empty user texts.
  SampleInformation();

  // A copy of every field with user texts of its own: at least MaxUserTextColumnCount entries,
  // the ones beyond those present empty. Longer user-text lists are copied whole.
  std::shared_ptr<SampleInformation> DeepCopy() const;

  std::string Comment() const override { return comment_; }
  // Taking the text by value lets a caller that no longer needs it hand it over with std::move;
  // other callers pay for one copy.
  void SetComment(std::string value) { comment_ = std::move(value); }
  std::string SampleId() const override { return sampleId_; }
  void SetSampleId(std::string value) { sampleId_ = std::move(value); }
  std::string SampleName() const override { return sampleName_; }
  void SetSampleName(std::string value) { sampleName_ = std::move(value); }
  std::string Vial() const override { return vial_; }
  void SetVial(std::string value) { vial_ = std::move(value); }
  double InjectionVolume() const override { return injectionVolume_; }
  void SetInjectionVolume(double value) { injectionVolume_ = value; }
  std::string Barcode() const override { return barcode_; }
  void SetBarcode(std::string value) { barcode_ = std::move(value); }
  BarcodeStatusType BarcodeStatus() const override { return barcodeStatus_; }
  void SetBarcodeStatus(BarcodeStatusType value) { barcodeStatus_ = value; }
  std::string CalibrationLevel() const override { return calibrationLevel_; }
  void SetCalibrationLevel(std::string value) { calibrationLevel_ = std::move(value); }
  double DilutionFactor() const override { return dilutionFactor_; }
  void SetDilutionFactor(double value) { dilutionFactor_ = value; }
  std::string InstrumentMethodFile() const override { return instrumentMethodFile_; }
  void SetInstrumentMethodFile(std::string value) { instrumentMethodFile_ = std::move(value); }
  std::string RawFileName() const override { return rawFileName_; }
  void SetRawFileName(std::string value) { rawFileName_ = std::move(value); }
  std::string CalibrationFile() const override { return calibrationFile_; }
  void SetCalibrationFile(std::string value) { calibrationFile_ = std::move(value); }
  double IstdAmount() const override { return istdAmount_; }
  void SetIstdAmount(double value) { istdAmount_ = value; }
  std::int32_t RowNumber() const override { return rowNumber_; }
  void SetRowNumber(std::int32_t value) { rowNumber_ = value; }
  std::string Path() const override { return path_; }
  void SetPath(std::string value) { path_ = std::move(value); }
  std::string ProcessingMethodFile() const override { return processingMethodFile_; }
  void SetProcessingMethodFile(std::string value) { processingMethodFile_ = std::move(value); }
  // The return type is written with its namespace because inside the class the plain name means
  // this method.
  Business::SampleType SampleType() const override { return sampleType_; }
  void SetSampleType(Business::SampleType value) { sampleType_ = value; }
  double SampleVolume() const override { return sampleVolume_; }
  void SetSampleVolume(double value) { sampleVolume_ = value; }
  double SampleWeight() const override { return sampleWeight_; }
  void SetSampleWeight(double value) { sampleWeight_ = value; }
  // Returns a copy of the whole list, so changing one entry takes three steps: fetch the list,
  // edit it, and store it with SetUserText.
  std::vector<std::string> UserText() const override { return userText_; }
  // Replaces the list without padding it. After a call with 3 texts the row has 3 entries and
  // index 5 is out of range; a DeepCopy of that row has 20 again.
  void SetUserText(std::vector<std::string> value) { userText_ = std::move(value); }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::string comment_;
  std::string sampleId_;
  std::string sampleName_;
  std::string vial_;
  double injectionVolume_ = 0.0;
  std::string barcode_;
  // A fresh row reports NotRead until a status is set.
  BarcodeStatusType barcodeStatus_ = BarcodeStatusType::NotRead;
  std::string calibrationLevel_;
  double dilutionFactor_ = 0.0;
  std::string instrumentMethodFile_;
  std::string rawFileName_;
  std::string calibrationFile_;
  double istdAmount_ = 0.0;
  std::int32_t rowNumber_ = 0;
  std::string path_;
  std::string processingMethodFile_;
  Business::SampleType sampleType_ = Business::SampleType::Unknown;
  double sampleVolume_ = 0.0;
  double sampleWeight_ = 0.0;
  // Has no initializer here because the constructor sizes it; a further constructor would have to
  // do the same.
  std::vector<std::string> userText_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
