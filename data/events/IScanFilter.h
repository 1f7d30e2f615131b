#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/events/CompensationVoltageType.h"
#include "data/events/DetectorType.h"
#include "data/events/EnergyType.h"
#include "data/events/FieldFreeRegionType.h"
#include "data/events/FilterAccurateMass.h"
#include "data/events/IReaction.h"
#include "data/events/IScanEventBase.h"
#include "data/events/IonizationModeType.h"
#include "data/events/LowerCaseFilterFlags.h"
#include "data/events/MSOrderType.h"
#include "data/events/MassAnalyzerType.h"
#include "data/events/MetaFilterType.h"
#include "data/events/PolarityType.h"
#include "data/spectra/Range.h"
#include "data/events/ScanDataType.h"
#include "data/events/ScanModeType.h"
#include "data/events/SectorScanType.h"
#include "data/events/SourceFragmentationValueType.h"
#include "data/events/TriState.h"
#include "data/events/UpperCaseFilterFlags.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The public, editable form of a scan filter: every scan-event attribute (read through
// IScanEventBase, written through the setters here) plus the filter's own data.
//
// The filter keeps one list of voltage values: the source-fragmentation values first, then
// the CompensationVoltageCount() compensation voltages at its end.
class IScanFilter : public IScanEventBase {
 public:
  virtual FilterAccurateMass AccurateMass() const = 0;
  // Decimals used for masses in the text form.
  virtual int MassPrecision() const = 0;
  virtual void SetMassPrecision(int value) = 0;
  virtual MetaFilterType MetaFilters() const = 0;
  virtual void SetMetaFilters(MetaFilterType value) = 0;
  // Number of precursor masses: the reactions less those that are further activations of
  // the previous mass.
  virtual int UniqueMassCount() const = 0;
  // One entry per stored source-fragmentation value.
  virtual std::vector<FilterEnums::EnergyType> SourceFragmentationInfoValid() const = 0;
  virtual void SetSourceFragmentationInfoValid(std::vector<FilterEnums::EnergyType> value) = 0;
  // Any for an index below 0 or past the end.
  virtual FilterEnums::EnergyType GetSourceFragmentationInfoValid(int index) const = 0;
  // Reaction index at which the index-th precursor mass starts; the reaction count for an
  // index beyond the last precursor.
  virtual int IndexToMultipleActivationIndex(int index) const = 0;
  // Culture used by the text form.
  virtual std::string LocaleName() const = 0;
  virtual void SetLocaleName(std::string value) = 0;
  // The filter text.
  virtual std::string ToString() const = 0;
  virtual double CompensationVoltageValue(int index) const = 0;
  virtual int CompensationVoltageCount() const = 0;
  virtual int SourceFragmentationValueCount() const = 0;
  virtual double SourceFragmentationValue(int index) const = 0;

  virtual void SetScanData(FilterEnums::ScanDataType value) = 0;
  virtual void SetPolarity(FilterEnums::PolarityType value) = 0;
  virtual void SetMSOrder(FilterEnums::MSOrderType value) = 0;
  virtual void SetDependent(FilterEnums::TriState value) = 0;
  virtual void SetSourceFragmentation(FilterEnums::TriState value) = 0;
  virtual void SetSourceFragmentationType(FilterEnums::SourceFragmentationValueType value) = 0;
  virtual void SetScanMode(FilterEnums::ScanModeType value) = 0;
  virtual void SetMassAnalyzer(FilterEnums::MassAnalyzerType value) = 0;
  virtual void SetDetector(FilterEnums::DetectorType value) = 0;
  virtual void SetTurboScan(FilterEnums::TriState value) = 0;
  virtual void SetIonizationMode(FilterEnums::IonizationModeType value) = 0;
  virtual void SetCorona(FilterEnums::TriState value) = 0;
  virtual void SetDetectorValue(double value) = 0;
  virtual void SetWideband(FilterEnums::TriState value) = 0;
  virtual void SetSectorScan(FilterEnums::SectorScanType value) = 0;
  virtual void SetLock(FilterEnums::TriState value) = 0;
  virtual void SetFieldFreeRegion(FilterEnums::FieldFreeRegionType value) = 0;
  virtual void SetUltra(FilterEnums::TriState value) = 0;
  virtual void SetEnhanced(FilterEnums::TriState value) = 0;
  virtual void SetMultiplePhotonDissociation(FilterEnums::TriState value) = 0;
  virtual void SetMultiplePhotonDissociationValue(double value) = 0;
  virtual void SetElectronCaptureDissociation(FilterEnums::TriState value) = 0;
  virtual void SetElectronCaptureDissociationValue(double value) = 0;
  virtual void SetPhotoIonization(FilterEnums::TriState value) = 0;
  virtual void SetPulsedQDissociation(FilterEnums::TriState value) = 0;
  virtual void SetPulsedQDissociationValue(double value) = 0;
  virtual void SetElectronTransferDissociation(FilterEnums::TriState value) = 0;
  virtual void SetElectronTransferDissociationValue(double value) = 0;
  virtual void SetHigherEnergyCiD(FilterEnums::TriState value) = 0;
  virtual void SetHigherEnergyCiDValue(double value) = 0;
  virtual void SetMultiplex(FilterEnums::TriState value) = 0;
  virtual void SetParamA(FilterEnums::TriState value) = 0;
  virtual void SetParamB(FilterEnums::TriState value) = 0;
  virtual void SetParamF(FilterEnums::TriState value) = 0;
  virtual void SetMultiNotch(FilterEnums::TriState value) = 0;
  virtual void SetParamR(FilterEnums::TriState value) = 0;
  virtual void SetParamV(FilterEnums::TriState value) = 0;
  // The compound name.
  virtual void SetName(std::string value) = 0;
  virtual void SetSupplementalActivation(FilterEnums::TriState value) = 0;
  virtual void SetMultiStateActivation(FilterEnums::TriState value) = 0;
  virtual void SetCompensationVoltage(FilterEnums::TriState value) = 0;
  virtual void SetCompensationVoltType(FilterEnums::CompensationVoltageType value) = 0;

  // Editing operations that a filter may not support: by default they change nothing and
  // every letter reads as Any.
  virtual void SetMassRanges(const std::vector<Business::Range>& /*ranges*/) {}
  virtual void SetReactions(
      const std::vector<std::shared_ptr<Business::IReaction>>& /*reactions*/) {}
  virtual void SetLowerFlag(LowerCaseFilterFlags /*flag*/, FilterEnums::TriState /*state*/) {}
  virtual void SetUpperFlag(UpperCaseFilterFlags /*flag*/, FilterEnums::TriState /*state*/) {}
  virtual FilterEnums::TriState GetLowerCaseFlag(LowerCaseFilterFlags /*flag*/) const {
    return FilterEnums::TriState::Any;
  }
  virtual FilterEnums::TriState GetUpperCaseFlag(UpperCaseFilterFlags /*flag*/) const {
    return FilterEnums::TriState::Any;
  }
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
