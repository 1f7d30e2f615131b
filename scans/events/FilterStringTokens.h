#pragma once
// The token vocabulary of filter text: for each attribute the token texts and, in the same
// positions, the attribute values they stand for; and the activation names of reactions.
// Built once, read-only afterwards. Token lists follow the attribute's internal enumeration
// in ascending unsigned value order (so a negative member comes last); each token is the
// member's description followed by the attribute's suffix, or empty for a member without one.
#include <cstdint>
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class FilterStringTokens {
 public:
  FilterStringTokens() = delete;

#define VELMOR_FILTER_TOKEN_LIST(Attribute)                     \
  static const std::vector<std::string>& Attribute##Names();    \
  static const std::vector<std::int32_t>& Attribute##TokenValues();
  VELMOR_FILTER_TOKEN_LIST(MetaFilter)
  VELMOR_FILTER_TOKEN_LIST(IonizationMode)
  VELMOR_FILTER_TOKEN_LIST(MassAnalyzer)
  VELMOR_FILTER_TOKEN_LIST(SectorScan)
  VELMOR_FILTER_TOKEN_LIST(Lock)
  VELMOR_FILTER_TOKEN_LIST(FreeRegion)
  VELMOR_FILTER_TOKEN_LIST(Ultra)
  VELMOR_FILTER_TOKEN_LIST(Enhanced)
  VELMOR_FILTER_TOKEN_LIST(ParamA)
  VELMOR_FILTER_TOKEN_LIST(ParamB)
  VELMOR_FILTER_TOKEN_LIST(ParamF)
  VELMOR_FILTER_TOKEN_LIST(SpsMultiNotch)
  VELMOR_FILTER_TOKEN_LIST(ParamR)
  VELMOR_FILTER_TOKEN_LIST(ParamV)
  VELMOR_FILTER_TOKEN_LIST(MultiPhotonDissociation)
  VELMOR_FILTER_TOKEN_LIST(ElectronCaptureDissociation)
  VELMOR_FILTER_TOKEN_LIST(PhotoIonization)
  VELMOR_FILTER_TOKEN_LIST(Polarity)
  VELMOR_FILTER_TOKEN_LIST(ScanDataType)
  VELMOR_FILTER_TOKEN_LIST(Corona)
  VELMOR_FILTER_TOKEN_LIST(SourceFragmentation)
  VELMOR_FILTER_TOKEN_LIST(CompensationVoltage)
  VELMOR_FILTER_TOKEN_LIST(DataDependent)
  VELMOR_FILTER_TOKEN_LIST(WideBand)
  VELMOR_FILTER_TOKEN_LIST(SupplementalActivation)
  VELMOR_FILTER_TOKEN_LIST(MultiStateActivation)
  VELMOR_FILTER_TOKEN_LIST(AccurateMass)
  VELMOR_FILTER_TOKEN_LIST(TurboScan)
  VELMOR_FILTER_TOKEN_LIST(ScanMode)
  VELMOR_FILTER_TOKEN_LIST(Multiplex)
  VELMOR_FILTER_TOKEN_LIST(Detector)
#undef VELMOR_FILTER_TOKEN_LIST

  // The 39 activation names, indexed by activation type ("cid" ... "modeZ", "LastActivation").
  static const std::vector<std::string>& ActivationTypes();
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
