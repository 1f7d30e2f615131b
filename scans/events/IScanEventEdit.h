/*
 * Declares setters only, each purely virtual, so storage and any checks are left to the
 * implementing class. A switch and the value that goes with it are set by separate calls, in no
 * order that the interface fixes. What the filter text shows depends on both, since the formatter
 * reads a value only when its switch asks for it.
 */
#pragma once
// The editable view of a filter-form scan event: a setter for each attribute of the internal
// view (the getters are those of IMirevoScanEvent). Values are internal filter codes.
#include <cstdint>
#include <string>
#include <vector>

#include "data/events/ScanFilterEnums.h"
#include "scans/events/MassRangeStruct.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

// Not derived from the read interface: code holding only this view cannot read back what it has
// set.
class IScanEventEdit {
 public:
  using Codes = Facade::Constants::ScanFilterEnums;
  // Lets an implementation be destroyed through this type.
  virtual ~IScanEventEdit() = default;

  virtual void SetAccurateMassType(Codes::AccurateMassTypes value) = 0;
  virtual void SetScanDataType(Codes::ScanDataTypes value) = 0;
  virtual void SetPolarity(Codes::PolarityTypes value) = 0;
  virtual void SetMsOrder(Codes::MSOrderTypes value) = 0;
  virtual void SetDependentDataFlag(Codes::IsDependent value) = 0;
  virtual void SetSourceFragmentation(Codes::OnOffTypes value) = 0;
  // With Q1MS or Q3MS the filter text leaves out the order and the reactions, whatever SetMsOrder
  // was given.
  virtual void SetScanType(Codes::ScanTypes value) = 0;
  virtual void SetDetector(Codes::DetectorType value) = 0;
  virtual void SetMassAnalyzerType(Codes::MassAnalyzerTypes value) = 0;
  virtual void SetSourceFragmentationType(Codes::VoltageTypes value) = 0;
  virtual void SetTurboScan(Codes::OnOffTypes value) = 0;
  virtual void SetIonizationMode(Codes::IonizationModes value) = 0;
  // Appears in the filter text only while the detector state is IsValid.
  virtual void SetDetectorValue(double value) = 0;
  virtual void SetCorona(Codes::OnOffTypes value) = 0;
  virtual void SetWideband(Codes::OffOnTypes value) = 0;
  virtual void SetSectorScan(Codes::SectorScans value) = 0;
  virtual void SetUltra(Codes::OnOffTypes value) = 0;
  virtual void SetLock(Codes::OnOffTypes value) = 0;
  virtual void SetEnhanced(Codes::OnOffTypes value) = 0;
  virtual void SetFreeRegion(Codes::FreeRegions value) = 0;
  virtual void SetMultiPhotonDissociation(double value) = 0;
  virtual void SetMultiPhotonDissociationType(Codes::OnAnyOffTypes value) = 0;
  virtual void SetElectronCaptureDissociation(double value) = 0;
  virtual void SetElectronCaptureDissociationType(Codes::OnAnyOffTypes value) = 0;
  virtual void SetPulsedQDissociation(double value) = 0;
  virtual void SetPulsedQDissociationType(Codes::OnOffTypes value) = 0;
  virtual void SetPhotoIonization(Codes::OnOffTypes value) = 0;
  virtual void SetElectronTransferDissociationType(Codes::OnOffTypes value) = 0;
  virtual void SetSupplementalActivation(Codes::OffOnTypes value) = 0;
  virtual void SetSpsMultiNotch(Codes::OffOnTypes value) = 0;
  virtual void SetParamR(Codes::OffOnTypes value) = 0;
  virtual void SetParamV(Codes::OffOnTypes value) = 0;
  virtual void SetParamA(Codes::OffOnTypes value) = 0;
  virtual void SetParamB(Codes::OffOnTypes value) = 0;
  virtual void SetParamF(Codes::OffOnTypes value) = 0;
  virtual void SetName(std::string value) = 0;
  virtual void SetMultiStateActivation(Codes::OffOnTypes value) = 0;
  virtual void SetMultiplex(Codes::OffOnTypes value) = 0;
  virtual void SetHigherEnergyCid(double value) = 0;
  virtual void SetHigherEnergyCidType(Codes::OnOffTypes value) = 0;
  virtual void SetElectronTransferDissociation(double value) = 0;
  virtual void SetCompensationVoltage(Codes::OnOffTypes value) = 0;
  virtual void SetCompensationVoltageType(Codes::VoltageTypes value) = 0;
  virtual void SetUpperCaseFlags(std::int32_t value) = 0;
  virtual void SetLowerCaseFlags(std::int32_t value) = 0;
  // For a scan-event decorator the formatter skips letters outside this mask, so setting a flag
  // alone does not make it show; an applied letter without its flag is written as "!A".
  virtual void SetUpperCaseApplied(std::int32_t value) = 0;
  virtual void SetLowerCaseApplied(std::int32_t value) = 0;
  // Voltages given per range are matched by position and are not set here, so reordering the
  // ranges changes which voltage each one shows.
  virtual void SetMassRanges(std::vector<FileIoStructs::MassRangeStruct> value) = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
