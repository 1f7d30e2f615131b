#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/events/ActivationType.h"
#include "data/events/CompensationVoltageType.h"
#include "data/events/DetectorType.h"
#include "data/events/EnergyType.h"
#include "data/events/FieldFreeRegionType.h"
#include "data/events/IReaction.h"
#include "data/events/IScanEventExtended.h"
#include "data/events/IonizationModeType.h"
#include "data/events/MSOrderType.h"
#include "data/events/MassAnalyzerType.h"
#include "data/events/PolarityType.h"
#include "data/spectra/Range.h"
#include "data/events/ScanDataType.h"
#include "data/events/ScanModeType.h"
#include "data/events/SectorScanType.h"
#include "data/events/SourceFragmentationValueType.h"
#include "data/events/TriState.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The acquisition settings of a scan, read only.
//
// A reaction index runs over all reactions of all MS stages in order (0 to MassCount() - 1).
// The source-fragmentation information lists the source-fragmentation values followed by the
// compensation-voltage values. An index outside its list is an out-of-range error.
class IScanEventBase {
 public:
  virtual ~IScanEventBase() = default;

  virtual FilterEnums::ScanDataType ScanData() const = 0;
  virtual FilterEnums::PolarityType Polarity() const = 0;
  virtual FilterEnums::MSOrderType MSOrder() const = 0;
  virtual FilterEnums::TriState Dependent() const = 0;
  virtual FilterEnums::TriState SourceFragmentation() const = 0;
  virtual FilterEnums::SourceFragmentationValueType SourceFragmentationType() const = 0;
  virtual FilterEnums::ScanModeType ScanMode() const = 0;
  virtual FilterEnums::TriState TurboScan() const = 0;
  virtual FilterEnums::IonizationModeType IonizationMode() const = 0;
  virtual FilterEnums::TriState Corona() const = 0;
  virtual FilterEnums::DetectorType Detector() const = 0;
  virtual double DetectorValue() const = 0;
  virtual FilterEnums::TriState Wideband() const = 0;
  virtual FilterEnums::MassAnalyzerType MassAnalyzer() const = 0;
  virtual FilterEnums::SectorScanType SectorScan() const = 0;
  virtual FilterEnums::TriState Lock() const = 0;
  virtual FilterEnums::FieldFreeRegionType FieldFreeRegion() const = 0;
  virtual FilterEnums::TriState Ultra() const = 0;
  virtual FilterEnums::TriState Enhanced() const = 0;
  virtual FilterEnums::TriState MultiplePhotonDissociation() const = 0;
  virtual double MultiplePhotonDissociationValue() const = 0;
  virtual FilterEnums::TriState ElectronCaptureDissociation() const = 0;
  virtual double ElectronCaptureDissociationValue() const = 0;
  virtual FilterEnums::TriState PhotoIonization() const = 0;
  virtual FilterEnums::TriState PulsedQDissociation() const = 0;
  virtual double PulsedQDissociationValue() const = 0;
  virtual FilterEnums::TriState ElectronTransferDissociation() const = 0;
  virtual double ElectronTransferDissociationValue() const = 0;
  virtual FilterEnums::TriState HigherEnergyCiD() const = 0;
  virtual double HigherEnergyCiDValue() const = 0;
  virtual FilterEnums::TriState Multiplex() const = 0;
  virtual FilterEnums::TriState ParamA() const = 0;
  virtual FilterEnums::TriState ParamB() const = 0;
  virtual FilterEnums::TriState ParamF() const = 0;
  virtual FilterEnums::TriState MultiNotch() const = 0;
  virtual FilterEnums::TriState ParamR() const = 0;
  virtual FilterEnums::TriState ParamV() const = 0;
  // The compound name of the scan; empty when it has none.
  virtual std::string Name() const = 0;
  virtual FilterEnums::TriState SupplementalActivation() const = 0;
  virtual FilterEnums::TriState MultiStateActivation() const = 0;
  virtual FilterEnums::TriState CompensationVoltage() const = 0;
  virtual FilterEnums::CompensationVoltageType CompensationVoltType() const = 0;
  // segment << 16 | event number, or -1 when the event has none.
  virtual std::int64_t ScanTypeIndex() const = 0;

  // Number of reactions over all MS stages.
  virtual int MassCount() const = 0;
  virtual std::shared_ptr<Business::IReaction> GetReaction(int index) const = 0;
  // Precursor mass of reaction `index`.
  virtual double GetMass(int index) const = 0;
  // Activation energy of reaction `index`.
  virtual double GetEnergy(int index) const = 0;
  virtual bool GetPrecursorRangeValidity(int index) const = 0;
  virtual double GetFirstPrecursorMass(int index) const = 0;
  virtual double GetLastPrecursorMass(int index) const = 0;
  virtual double GetIsolationWidth(int index) const = 0;
  virtual double GetIsolationWidthOffset(int index) const = 0;
  // Valid when the reaction's energy is given, else Any.
  virtual FilterEnums::EnergyType GetEnergyValid(int index) const = 0;
  virtual FilterEnums::ActivationType GetActivation(int index) const = 0;
  virtual bool GetIsMultipleActivation(int index) const = 0;

  // The scanned mass ranges.
  virtual int MassRangeCount() const = 0;
  virtual Business::Range GetMassRange(int index) const = 0;

  virtual int SourceFragmentationInfoCount() const = 0;
  virtual double GetSourceFragmentationInfo(int index) const = 0;

  // The letter flags of the event, or null when the implementation has none. The result
  // lives as long as this event.
  virtual const IScanEventExtended* GetExtensions() const { return nullptr; }
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
