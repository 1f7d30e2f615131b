#pragma once
// The words of filter text the parser recognises: every attribute token (keys folded to
// ASCII lower case, so that no locale's casing rules can change a key), the MS-order words
// and the activation names of precursors.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

enum class TokenCategory : std::int32_t {
  IonizationMode = 0,
  MassAnalyzer = 1,
  SectorScan = 2,
  Lock = 3,
  FreeRegion = 4,
  SpsMultiNotch = 5,
  PhotoIonization = 6,
  Polarity = 7,
  ScanDataType = 8,
  Corona = 9,
  DataDependent = 10,
  SupplementalActivation = 11,
  MultiStateActivation = 12,
  AccurateMass = 13,
  ScanMode = 14,
  Multiplex = 15,
  MsOrder = 16,
  Detector = 17,
  MultiPhotonDissociation = 18,
  ElectronCaptureDissociation = 19,
  SourceFragmentation = 20,
  CompensationVoltage = 21,
};

inline constexpr int kTokenCategoryCount = 22;

struct TokenWithCategory {
  TokenCategory Category = TokenCategory::IonizationMode;
  std::int32_t EnumValue = 0;
  std::int32_t StringIndex = 0;
};

class FilterParserDictionary {
 public:
  FilterParserDictionary() = delete;

  // The token for `key`, which must already be folded to ASCII lower case.
  static std::optional<TokenWithCategory> Find(std::string_view key);
  // MS order and expected precursor count of an MS-order token, by its StringIndex.
  static std::int32_t MsOrderValue(std::int32_t index);
  static std::int32_t PrecursorCount(std::int32_t index);
  // The activation type of an activation name (exact, case-sensitive), or nothing.
  static std::optional<std::int32_t> FindActivation(std::string_view name);

  static std::string ToLowerAscii(std::string_view text);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
