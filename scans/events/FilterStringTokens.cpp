/*
 * Builds the token texts and matching values of each filter attribute on first use and hands out
 * references to them. One macro line per attribute creates a hidden function that holds the list,
 * and two public getters that read it, so texts and values come from the same object and their
 * positions agree. Most lists are derived from an enumeration; the voltage lists and the
 * activation names are written out by hand. The formatter looks up ionization and activation names
 * here by code.
 */
#include "scans/events/FilterStringTokens.h"

#include <utility>

#include "container/support/Utilities.h"
#include "data/events/MetaFilterType.h"
#include "data/events/ScanFilterEnums.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace {
using SFE = Facade::Constants::ScanFilterEnums;

// Entry i of Names belongs to entry i of Values, so both must have the same length and order.
struct TokenList {
  std::vector<std::string> Names;
  std::vector<std::int32_t> Values;
};

// The helper returns the values and fills the names through its argument. The suffix lets one
// enumeration serve several attributes, as OnOffTypes does for "lock", "u" and "t".
template <typename E>
TokenList Build(std::string_view suffix = {}) {
  TokenList list;
  list.Values = Utilities::GetEnumValues<std::int32_t, E>(list.Names, suffix);
  return list;
}

// Gives "sid=", "sid" and "!sid" with values 0, 0 and 1. Two texts share the value 0, so a value
// does not lead back to a single text.
TokenList Fixed(std::string_view stem) {
  const std::string s(stem);
  return {{s + "=", s, "!" + s}, {0, 0, 1}};
}
}  // namespace

// The function-local static is built once, even when threads race for it, and does not depend on
// the initialization order of other sources. The returned references stay valid until program
// exit.
#define VELMOR_FILTER_TOKEN_LIST(Attribute, Make)                                       \
  namespace {                                                                           \
  const TokenList& Attribute##List() {                                                  \
    static const TokenList list = Make;                                                 \
    return list;                                                                        \
  }                                                                                     \
  }                                                                                     \
  const std::vector<std::string>& FilterStringTokens::Attribute##Names() {              \
    return Attribute##List().Names;                                                     \
  }                                                                                     \
  const std::vector<std::int32_t>& FilterStringTokens::Attribute##TokenValues() {       \
    return Attribute##List().Values;                                                    \
  }

// Each attribute name must also be declared in the header's list. OnOffTypes and OffOnTypes are
// not interchangeable, since their numbers run in opposite directions.
VELMOR_FILTER_TOKEN_LIST(MetaFilter, Build<Data::Interfaces::MetaFilterType>())
VELMOR_FILTER_TOKEN_LIST(IonizationMode, Build<SFE::IonizationModes>())
VELMOR_FILTER_TOKEN_LIST(MassAnalyzer, Build<SFE::MassAnalyzerTypes>())
VELMOR_FILTER_TOKEN_LIST(SectorScan, Build<SFE::SectorScans>())
VELMOR_FILTER_TOKEN_LIST(Lock, Build<SFE::OnOffTypes>("lock"))
VELMOR_FILTER_TOKEN_LIST(FreeRegion, Build<SFE::FreeRegions>())
VELMOR_FILTER_TOKEN_LIST(Ultra, Build<SFE::OnOffTypes>("u"))
VELMOR_FILTER_TOKEN_LIST(Enhanced, Build<SFE::OnOffTypes>("E"))
VELMOR_FILTER_TOKEN_LIST(ParamA, Build<SFE::OffOnTypes>("a"))
VELMOR_FILTER_TOKEN_LIST(ParamB, Build<SFE::OffOnTypes>("b"))
VELMOR_FILTER_TOKEN_LIST(ParamF, Build<SFE::OffOnTypes>("f"))
VELMOR_FILTER_TOKEN_LIST(SpsMultiNotch, Build<SFE::OffOnTypes>("sps"))
VELMOR_FILTER_TOKEN_LIST(ParamR, Build<SFE::OffOnTypes>("r"))
VELMOR_FILTER_TOKEN_LIST(ParamV, Build<SFE::OffOnTypes>("v"))
VELMOR_FILTER_TOKEN_LIST(MultiPhotonDissociation, Build<SFE::OnAnyOffTypes>("mpd"))
VELMOR_FILTER_TOKEN_LIST(ElectronCaptureDissociation, Build<SFE::OnAnyOffTypes>("ecd"))
VELMOR_FILTER_TOKEN_LIST(PhotoIonization, Build<SFE::OnOffTypes>("pi"))
VELMOR_FILTER_TOKEN_LIST(Polarity, Build<SFE::PolarityTypes>())
VELMOR_FILTER_TOKEN_LIST(ScanDataType, Build<SFE::ScanDataTypes>())
VELMOR_FILTER_TOKEN_LIST(Corona, Build<SFE::OnOffTypes>("corona"))
VELMOR_FILTER_TOKEN_LIST(SourceFragmentation, Fixed("sid"))
VELMOR_FILTER_TOKEN_LIST(CompensationVoltage, Fixed("cv"))
VELMOR_FILTER_TOKEN_LIST(DataDependent, Build<SFE::IsDependent>("d"))
VELMOR_FILTER_TOKEN_LIST(WideBand, Build<SFE::OffOnTypes>("w"))
VELMOR_FILTER_TOKEN_LIST(SupplementalActivation, Build<SFE::OffOnTypes>("sa"))
VELMOR_FILTER_TOKEN_LIST(MultiStateActivation, Build<SFE::OffOnTypes>("msa"))
VELMOR_FILTER_TOKEN_LIST(AccurateMass, Build<SFE::AccurateMassTypes>())
VELMOR_FILTER_TOKEN_LIST(TurboScan, Build<SFE::OnOffTypes>("t"))
VELMOR_FILTER_TOKEN_LIST(ScanMode, Build<SFE::ScanTypes>())
VELMOR_FILTER_TOKEN_LIST(Multiplex, Build<SFE::OffOnTypes>("msx"))
VELMOR_FILTER_TOKEN_LIST(Detector, Build<SFE::DetectorType>("det"))
#undef VELMOR_FILTER_TOKEN_LIST

const std::vector<std::string>& FilterStringTokens::ActivationTypes() {
  // The position is the activation type, so entries must not be moved; the first is also the
  // formatter's fallback.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n{"cid", "mpd", "ecd", "pqd", "etd", "hcd", "Any", "sa", "ptr", "netd", "nptr",
                               "uvpd", "eid", "ee"};
    // Adds 24 names after the 14 above: "modeC" is at 14, "modeZ" at 37 and "LastActivation" at
    // 38.
    for (char c = 'C'; c <= 'Z'; ++c) n.push_back(std::string("mode") + c);
    n.push_back("LastActivation");
    return n;
  }();
  return names;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
