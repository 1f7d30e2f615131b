#pragma once
// A light, text-level reading of a scan description ("+ c d Full ms2 500.00@cid35.00
// [100.00-1000.00]"), used to decide whether two scans are of the same kind (so that they may
// be averaged or subtracted together) and to sort and de-duplicate lists of descriptions.
// Mass tolerances come from the number of decimals written in the text.
//
// Numbers are read with "." as the decimal point whatever the process locale, as the filter
// text is written.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/events/Precursor.h"
#include "data/events/TokenAndType.h"
#include "data/settings/Polarity.h"
#include "data/spectra/IMassOptionsAccess.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

class ScanDefinition {
 public:
  // Half a unit of the last written decimal, for 0 to 7 decimals.
  static constexpr std::array<double, 8> PrecisionMatchingTable{
      0.5, 0.05, 0.005, 0.0005, 0.00005, 0.000005, 0.0000005, 0.00000005};

  ScanDefinition() = default;

  Data::Polarity Polarity() const noexcept { return polarity_; }
  void SetPolarity(Data::Polarity value) noexcept { polarity_ = value; }
  bool DataDependent() const noexcept { return dataDependent_; }
  void SetDataDependent(bool value) noexcept { dataDependent_ = value; }
  bool IsCentroid() const noexcept { return isCentroid_; }
  void SetIsCentroid(bool value) noexcept { isCentroid_ = value; }
  std::int32_t MsOrder() const noexcept { return msOrder_; }
  void SetMsOrder(std::int32_t value) noexcept { msOrder_ = value; }
  const std::vector<Range>& Ranges() const noexcept { return ranges_; }
  void SetRanges(std::vector<Range> value) { ranges_ = std::move(value); }
  bool Msx() const noexcept { return msx_; }
  void SetMsx(bool value) noexcept { msx_ = value; }
  double MassRangeMatchingTolerance() const noexcept { return massRangeMatchingTolerance_; }
  void SetMassRangeMatchingTolerance(double value) noexcept { massRangeMatchingTolerance_ = value; }
  const std::vector<Precursor>& Precursors() const noexcept { return precursors_; }

  static ScanDefinition FromString(std::string_view text);
  // The texts in the order of their definitions, each written back by ToString.
  static std::vector<std::string> Sort(const std::vector<std::string>& texts);
  // Sorted as by Sort, then each definition that the last kept one matches is dropped.
  // Null options take precursor tolerances from the written decimals.
  static std::vector<std::string> SortAndCompact(const std::vector<std::string>& texts,
                                                 const Interfaces::IMassOptionsAccess* options);

  std::vector<std::string> ToTokens() const;
  // The tokens joined by single blanks.
  std::string ToString() const;

  // Whether the scan described by `text` is of this definition's kind.
  bool MatchToScanType(std::string_view text) const;
  // True when every token of this definition is satisfied by `other`; tokens only `other` has
  // do not matter. A precursor tolerance of 0 (or null options) means the written decimals.
  bool Match(const ScanDefinition& other, const Interfaces::IMassOptionsAccess* options) const;
  // -1, 0 or 1.
  int CompareTo(const ScanDefinition& other) const;

 private:
  // Takes the leading number text (digits, one ".", digits) off the front of `text`.
  static std::string StripNumber(std::string& text, int& decimals);
  static std::vector<ScanDefinition> ParseDefinitions(const std::vector<std::string>& texts);
  static std::vector<std::string> ConvertDefinitionsToStrings(
      const std::vector<ScanDefinition>& definitions);
  static std::vector<ScanDefinition> CreateUniqueList(std::vector<ScanDefinition> sorted,
                                                      const Interfaces::IMassOptionsAccess* options);
  static bool MatchGeneric(const std::string& token, const ScanDefinition& other);
  static void ReadActivationString(std::string& text, Precursor& precursor);
  static void SortDefinitions(std::vector<ScanDefinition>& definitions);

  std::vector<Range> RangesFromToken(std::string item, std::string& normalised);
  void CreateFromString(std::string_view text);
  int AddMsOrder(int expected, const std::string& item);
  bool AddInitialRange(const std::string& item);
  void AddSingleCharItem(const std::string& item);
  bool AddRange(const std::string& item);
  int AddParentMass(int expected, const std::string& item, const std::string* next);
  void AddToken(std::string text, TokenClass tokenClass);

  bool TestForMatchingToken(const TokenAndType& token, const ScanDefinition& other,
                            const Interfaces::IMassOptionsAccess* options) const;
  bool MatchPrecursors(const ScanDefinition& other,
                       const Interfaces::IMassOptionsAccess* options) const;
  double GetComparisonTolerance(const Interfaces::IMassOptionsAccess* options,
                                const Precursor& precursor, const Precursor& other) const;
  bool MatchRanges(const ScanDefinition& other, double tolerance) const;
  int CompareMassRanges(const ScanDefinition& other) const;
  int ComparePrecursors(const ScanDefinition& other) const;

  Data::Polarity polarity_ = Data::Polarity::Positive;
  bool dataDependent_ = false;
  bool isCentroid_ = false;
  std::int32_t msOrder_ = 1;
  std::vector<Range> ranges_;
  bool msx_ = false;
  double massRangeMatchingTolerance_ = 0.0005;
  std::vector<TokenAndType> tokens_;
  std::vector<Precursor> precursors_;
  // Ranges of a list that is still open (its "]" not yet seen).
  std::vector<Range> pendingRanges_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
