/*
 * Fills in default codes for the fields that a filter record from an older file revision did not
 * store, so that callers see one full layout whatever the revision.
 */
#include "scans/events/FilterInfoStruct.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

void FilterInfoStruct::FixUpDefaults(std::int32_t fileRevision) noexcept {
  // Cumulative, newest threshold first; the record was read into a zero-filled block.
  if (fileRevision <= 64) Multiplex = ParamA = ParamB = ParamF = SpsMultiNotch = ParamR = ParamV = 2;
  // The tests are independent, not else branches: revision 55 takes the groups for 64, 63 and 62
  // and keeps MassAnalyzer and the fields before it as read.
  if (fileRevision < 63) {
    SupplementalActivation = MultiStateActivation = CompensationVoltage = 2;
    CompensationVoltageType = 4;
  }
  if (fileRevision < 62) {
    PulsedQDissociationState = ElectronTransferDissociationState = HigherenergyCiDState = 2;
    PulsedQDissociationValue = ElectronTransferDissociationValue = HigherenergyCiDValue = 0.0;
  }
  if (fileRevision < 54) {
    MassAnalyzer = 6;
    SectorScan = Lock = FreeRegion = Ultra = Enhanced = 2;
    MultiPhotonDissociationState = ElectronCaptureDissociationState = 1;
    MultiPhotonDissociationValue = ElectronCaptureDissociationValue = 0.0;
    PhotoIonization = 2;
  }
  // Revisions 48 to 50 store 72 bytes, just as 51 does, so the slot was read but is still
  // overwritten.
  if (fileRevision <= 50) AccurateMass = 4;
  if (fileRevision < 48) Wideband = 2;
  if (fileRevision <= 30) {
    SourceCIDType = 4;
    ScanTypeIndex = -1;
  }
  if (fileRevision < 25) {
    IonizationMode = 10;
    Corona = 2;
    DetectorState = 1;
    DetectorValue = 0.0;
  }
  if (fileRevision < 14) TurboScan = 2;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
