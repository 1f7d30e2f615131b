#pragma once
// Reads filter text back into a filter-form scan event. Attributes the text does not mention
// stay "any". The parser is itself an editable event (over a fresh all-any scan event): it
// overwrites its attributes while reading and then hands a copy of itself to the filter.
//
// Reading never depends on the process locale: keys fold only ASCII letters and numbers are
// read with "." (or the DecimalSeparator given) into invariant doubles.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scans/events/FilterScanEvent.h"
#include "scans/events/ScanEvent.h"
#include "scans/events/ScanEventDecorator.h"
#include "scans/filters/FilterParserDictionary.h"
#include "scans/filters/PrecursorActivation.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace Detail {
// Owns the all-any event the parser decorates; a base so that it exists before the decorator.
struct ParserBaseEvent {
  explicit ParserBaseEvent(std::shared_ptr<const ScanEvent> event) : baseEvent(std::move(event)) {}
  std::shared_ptr<const ScanEvent> baseEvent;
};
}  // namespace Detail

class FilterStringParser : private Detail::ParserBaseEvent, public ScanEventDecorator {
 public:
  using ParseState = Codes::FilterStringParseState;
  static constexpr int kMaxItems = 100;

  FilterStringParser();
  FilterStringParser(const FilterStringParser&) = default;

  // The filter of `text`, or null when it does not parse. Each call reads with a fresh parser
  // that takes this one's settings, so one parser serves many texts (and many threads).
  std::shared_ptr<FilterScanEvent> GetFilterFromString(std::string_view text) const;
  // Whether `text` parses, with this parser's settings.
  bool ParseFilterStructString(std::string_view text) const;
  // Reads `text` into this parser, which should be fresh: what one text sets is not undone.
  ParseState ParseFilter(std::string_view text);
  // The filter read by ParseFilter.
  std::shared_ptr<FilterScanEvent> ToFilterScanEvent(bool fromScan) const;

  std::int32_t EnergyPrecision() const noexcept { return energyPrecision_; }
  void SetEnergyPrecision(std::int32_t value) noexcept { energyPrecision_ = value; }
  std::int32_t MassPrecision() const noexcept { return massPrecision_; }
  void SetMassPrecision(std::int32_t value) noexcept { massPrecision_ = value; }
  std::int32_t MetaFilters() const noexcept { return metaFilters_; }
  void SetMetaFilters(std::int32_t value) noexcept { metaFilters_ = value; }
  // Separators inside braces and brackets and in numbers; the first character is used and an
  // empty text keeps the default ("," and ".").
  const std::string& ListSeparator() const noexcept { return listSeparator_; }
  void SetListSeparator(std::string value) { listSeparator_ = std::move(value); }
  const std::string& DecimalSeparator() const noexcept { return decimalSeparator_; }
  void SetDecimalSeparator(std::string value) { decimalSeparator_ = std::move(value); }

  // What the last parse read (for tests and for callers that inspect the text's parts).
  std::int32_t ScanSegmentNumber() const noexcept { return scanSegmentNum_; }
  std::int32_t ScanEventNumber() const noexcept { return scanScanEventNum_; }

 private:
  struct Number {
    ParseState state = ParseState::Bad;
    double value = 0.0;
    std::size_t end = 0;
  };
  struct MassRange {
    double low = 0.0;
    double high = -1.0;
  };

  FilterStringParser FreshCopy() const;
  ParseState ParseBraces(std::string& text);
  ParseState ParseBrackets(std::string& text);
  ParseState ParseMetaFilters(const std::vector<std::string>& words);
  ParseState ParseToken(ParseState state, const std::string& word, bool& consumed);
  bool ParseFlagLetter(const std::string& word, ParseState& state);
  ParseState ParseDissociation(TokenCategory category, const std::string& word);
  ParseState ParseVoltageWord(bool compensation, const std::string& word, ParseState state);
  ParseState ParsePrecursorMass(const std::string& word);
  bool PrecursorShape(const std::string& word) const;
  ParseState Finish(ParseState state);
  // A number at `pos`: optional sign when `allowSign`, digits, optionally the decimal point
  // and at most `decimals` more digits, `doubleLength_` digits in all.
  Number SimpleDouble(std::string_view text, std::size_t pos, bool allowSign, std::int32_t decimals) const;
  Number SignedDouble(std::string_view text, std::size_t pos, std::int32_t decimals) const;
  // The whole of `text` as a number of any form (sign, decimals, exponent, blanks around it).
  std::optional<double> AnyNumber(std::string_view text) const;
  bool IsDecimalPoint(char c) const noexcept { return c == decimalPt_; }

  char commaSep_ = ',';
  char decimalPt_ = '.';
  std::array<bool, 26> upperSet_{};
  std::array<bool, 26> lowerSet_{};
  // No digit limit of its own: a limit could not be raised by the caller and would refuse
  // large masses the formatter writes with four or five decimals (a number beyond the range
  // of a double still fails).
  std::int32_t doubleLength_ = std::numeric_limits<std::int32_t>::max();
  // Two decimals unless the caller asks for more: callers that read text written with more
  // decimals set the precision they need.
  std::int32_t massPrecision_ = 2;
  bool segmentScanEventSet_ = false;
  std::array<double, kMaxItems> simSourceCidArray_{};
  std::array<std::int32_t, kMaxItems> simSourceCidValidArray_{};
  std::array<MassRange, kMaxItems> massRangeArray_{};
  std::array<double, kMaxItems> massArray_{};
  std::int32_t massRangeCount_ = -1;
  std::int32_t rangesStarted_ = 0;
  std::array<double, kMaxItems> precEnergyArray_{};
  std::array<PrecursorActivation, kMaxItems> precEnergyValidArray_{};
  std::vector<PrecursorActivation> precursorActivations_;
  double minMass_ = 0.5;
  double maxMass_ = 999999.0;
  std::int32_t scanSegmentNum_ = 0;
  std::int32_t scanScanEventNum_ = 0;
  bool sourceLowGiven_ = false;
  bool sourceHighGiven_ = false;
  double sourceCidLowVal_ = 0.0;
  double sourceCidHighVal_ = 0.0;
  bool cvLowGiven_ = false;
  bool cvHighGiven_ = false;
  double compensationVoltageLowVal_ = 0.0;
  double compensationVoltageHighVal_ = 0.0;
  std::int32_t currentPrecursor_ = 0;
  std::int32_t msOrder_ = 0;
  std::int32_t precMassesCount_ = 0;
  std::array<bool, kTokenCategoryCount> categorySet_{};
  bool msOrderSet_ = false;
  bool multiplexSet_ = false;
  bool hasSimModeCid_ = false;
  std::int32_t energyPrecision_ = 2;
  std::int32_t metaFilters_ = 0;
  std::string listSeparator_;
  std::string decimalSeparator_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
