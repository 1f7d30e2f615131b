#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/events/ScanFilterEnums.h"
#include "scans/events/MassRangeStruct.h"
#include "scans/events/Reaction.h"

namespace VelmorPexton::Platform {
class Culture;
}

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

// The internal view of a scan event or filter: every attribute in the internal filter codes,
// unchanged, and the lists as stored. The filter text, comparisons and matching read their
// sources through it.
class IMirevoScanEvent {
 public:
  using Codes = Facade::Constants::ScanFilterEnums;

  virtual ~IMirevoScanEvent() = default;

  virtual Codes::AccurateMassTypes AccurateMassType() const = 0;
  virtual Codes::OnOffTypes CompensationVoltage() const = 0;
  virtual Codes::VoltageTypes CompensationVoltageType() const = 0;
  virtual Codes::OnOffTypes Corona() const = 0;
  virtual Codes::IsDependent DependentDataFlag() const = 0;
  virtual Codes::DetectorType Detector() const = 0;
  virtual double DetectorValue() const = 0;
  virtual double ElectronCaptureDissociation() const = 0;
  virtual Codes::OnAnyOffTypes ElectronCaptureDissociationType() const = 0;
  virtual double ElectronTransferDissociation() const = 0;
  virtual Codes::OnOffTypes ElectronTransferDissociationType() const = 0;
  virtual Codes::OnOffTypes Enhanced() const = 0;
  virtual Codes::FreeRegions FreeRegion() const = 0;
  virtual double HigherEnergyCid() const = 0;
  virtual Codes::OnOffTypes HigherEnergyCidType() const = 0;
  virtual Codes::IonizationModes IonizationMode() const = 0;
  virtual bool IsCustom() const = 0;
  virtual bool IsValid() const = 0;
  virtual Codes::OnOffTypes Lock() const = 0;
  virtual Codes::MSOrderTypes MsOrder() const = 0;
  virtual Codes::MassAnalyzerTypes MassAnalyzerType() const = 0;
  virtual const std::vector<double>& MassCalibrators() const = 0;
  virtual const std::vector<FileIoStructs::MassRangeStruct>& MassRanges() const = 0;
  virtual double MultiPhotonDissociation() const = 0;
  virtual Codes::OnAnyOffTypes MultiPhotonDissociationType() const = 0;
  virtual Codes::OffOnTypes MultiStateActivation() const = 0;
  virtual Codes::OffOnTypes Multiplex() const = 0;
  virtual std::string Name() const = 0;
  virtual Codes::OffOnTypes ParamA() const = 0;
  virtual Codes::OffOnTypes ParamB() const = 0;
  virtual Codes::OffOnTypes ParamF() const = 0;
  virtual Codes::OffOnTypes SpsMultiNotch() const = 0;
  virtual Codes::OffOnTypes ParamR() const = 0;
  virtual Codes::OffOnTypes ParamV() const = 0;
  virtual Codes::OnOffTypes PhotoIonization() const = 0;
  virtual Codes::PolarityTypes Polarity() const = 0;
  virtual double PulsedQDissociation() const = 0;
  virtual Codes::OnOffTypes PulsedQDissociationType() const = 0;
  virtual const std::vector<Reaction>& Reactions() const = 0;
  virtual Codes::ScanDataTypes ScanDataType() const = 0;
  virtual Codes::ScanTypes ScanType() const = 0;
  virtual std::int32_t ScanTypeIndex() const = 0;
  virtual Codes::SectorScans SectorScan() const = 0;
  virtual Codes::OnOffTypes SourceFragmentation() const = 0;
  virtual const std::vector<FileIoStructs::MassRangeStruct>& SourceFragmentationMassRanges() const = 0;
  virtual Codes::VoltageTypes SourceFragmentationType() const = 0;
  // The source-fragmentation values followed by the compensation voltages.
  virtual const std::vector<double>& SourceFragmentations() const = 0;
  virtual void SetSourceFragmentations(std::vector<double> value) = 0;
  virtual Codes::OffOnTypes SupplementalActivation() const = 0;
  virtual Codes::OnOffTypes TurboScan() const = 0;
  virtual Codes::OnOffTypes Ultra() const = 0;
  virtual Codes::OffOnTypes Wideband() const = 0;
  // Letter flags (bit sets of the lower- and upper-case letters) and the masks of the letters
  // they constrain.
  virtual std::int32_t UpperCaseFlags() const = 0;
  virtual std::int32_t LowerCaseFlags() const = 0;
  virtual std::int32_t UpperCaseApplied() const = 0;
  virtual std::int32_t LowerCaseApplied() const = 0;

  // The filter text of `event` with this object's default mass format. A mass precision below
  // 0 takes the default; an energy precision below 0 means two decimals; a null culture is
  // the current culture; an empty list separator is ", ".
  virtual std::string ToAutoFilterString(const IMirevoScanEvent& event, std::int32_t massPrecision = -1,
                                         std::int32_t ignored = -1, std::int32_t energyPrecision = -1,
                                         const Platform::Culture* culture = nullptr,
                                         std::string_view listSeparator = {}) const = 0;
  virtual std::int32_t GetRunHeaderFilterMassPrecision() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
