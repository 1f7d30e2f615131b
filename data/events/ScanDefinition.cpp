/*
 * Parses scan texts such as "+ c ms2 500.25@hcd30 [100-1000]" into classed tokens and the values
 * read from them, then matches, orders and thins out such definitions. CreateFromString splits the
 * text at blanks and hands each item to an Add method; some of these return whether parent masses
 * or ranges are still awaited. Match walks its own side's tokens, so what a definition leaves out
 * is not tested. CreateUniqueList compares neighbours only and therefore relies on the order made
 * by SortDefinitions.
 */
#include "data/events/ScanDefinition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// substr clamps the length, so a text shorter than the prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The whole text as a number with "." for the decimal point ("5", "5.", ".5", "5.25").
bool ParseDouble(std::string_view text, double& value) {
  if (text.empty() || text == ".") return false;
  // from_chars ignores the locale, and the fixed format stops before an exponent, so "1e5" fails
  // the full-length test below.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed);
  return error == std::errc() && end == text.data() + text.size();
}

// An optional sign and digits, as an item such as "ms10" carries after its "ms".
bool ParseInt(std::string_view text, int& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Differences of at most the tolerance pass; a NaN never does.
bool Within(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

// Cuts the leading number off text and counts its decimals: "445.12@cid35" returns "445.12", sets
// decimals to 2 and leaves "@cid35". Without a leading digit or point the result is empty, which
// ParseDouble then refuses.
std::string ScanDefinition::StripNumber(std::string& text, int& decimals) {
  decimals = 0;
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  if (n < text.size() && text[n] == '.') {
    ++n;
    while (n < text.size() && IsDigit(text[n])) {
      ++n;
      ++decimals;
    }
  }
  std::string number = text.substr(0, n);
  text.erase(0, n);
  return number;
}

ScanDefinition ScanDefinition::FromString(std::string_view text) {
  ScanDefinition definition;
  definition.CreateFromString(text);
  return definition;
}

// Resets just the MS order; tokens, precursors and ranges are added to, so FromString calls it on
// a new definition. An empty text leaves no tokens, and a definition without tokens matches every
// other.
void ScanDefinition::CreateFromString(std::string_view text) {
  msOrder_ = 1;
  if (text.empty()) return;
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t blank = text.find(' ', start);
    const std::size_t end = blank == std::string_view::npos ? text.size() : blank;
    // Runs of blanks and a trailing blank yield no items.
    if (end > start) items.emplace_back(text.substr(start, end - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  bool inRanges = false;
  int parentsExpected = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    const std::string* next = i + 1 < items.size() ? &items[i + 1] : nullptr;
    // Awaited parent masses take precedence over every other reading: after "ms3" items are taken
    // as masses, whatever they look like, until the count runs out.
    if (parentsExpected > 0) {
      parentsExpected = AddParentMass(parentsExpected, item, next);
    } else if (inRanges) {
      inRanges = AddRange(item);
    } else if (item.size() == 1) {
      AddSingleCharItem(item);
    } else if (item.find('[') != std::string::npos) {
      inRanges = AddInitialRange(item);
    } else if (!StartsWith(item, "ms")) {
      AddToken(item, TokenClass::Generic);
    } else if (item == "msx") {
      msx_ = true;
      AddToken(item, TokenClass::Generic);
    } else {
      parentsExpected = AddMsOrder(parentsExpected, item);
    }
  }
}

void ScanDefinition::AddToken(std::string text, TokenClass tokenClass) {
  tokens_.push_back(TokenAndType{std::move(text), tokenClass});
}

void ScanDefinition::AddSingleCharItem(const std::string& item) {
  switch (item.front()) {
    case '+':
      polarity_ = Data::Polarity::Positive;
      AddToken(item, TokenClass::Polarity);
      return;
    case '-':
      polarity_ = Data::Polarity::Negative;
      AddToken(item, TokenClass::Polarity);
      return;
    case 'c':
      isCentroid_ = true;
      AddToken(item, TokenClass::DataFormat);
      return;
    case 'p':
      isCentroid_ = false;
      AddToken(item, TokenClass::DataFormat);
      return;
    case 'd':
      dataDependent_ = true;
      AddToken(item, TokenClass::DataDependent);
      return;
    default:
      AddToken(item, TokenClass::Generic);
  }
}

// Returns how many parent masses must follow: "ms3" sets order 3 and returns 2, while a bare "ms"
// keeps both the order and the count. An item such as "msabc" has no number after "ms" and becomes
// a generic token.
int ScanDefinition::AddMsOrder(int expected, const std::string& item) {
  if (item.size() > 2) {
    int order = 0;
    if (!ParseInt(std::string_view(item).substr(2), order)) {
      AddToken(item, TokenClass::Generic);
      return expected;
    }
    msOrder_ = order;
    if (order > 0) expected = order - 1;
  }
  AddToken(item, TokenClass::MsOrder);
  return expected;
}

// Expects text to start with '@'. From "@hcd30.5" it takes the code "hcd" and the energy 30.5;
// without letters after the '@' nothing is set, and without a number the energy stays 0.
void ScanDefinition::ReadActivationString(std::string& text, Precursor& precursor) {
  std::size_t n = 1;
  while (n < text.size() && IsLetter(text[n])) ++n;
  if (n == 1) return;
  precursor.SetActivationCode(text.substr(1, n - 1));
  text.erase(0, n);
  int decimals = 0;
  double energy = 0.0;
  if (ParseDouble(StripNumber(text, decimals), energy)) precursor.SetActivationEnergy(energy);
}

// Returns the number of parent masses still awaited. An item without a leading number is kept as a
// token but adds no precursor and leaves the count unchanged, so the next item is read as a mass
// too.
int ScanDefinition::AddParentMass(int expected, const std::string& item, const std::string* next) {
  AddToken(item, TokenClass::ParentMass);
  std::string rest = item;
  int decimals = 0;
  double mass = 0.0;
  if (!ParseDouble(StripNumber(rest, decimals), mass)) return expected;
  Precursor precursor;
  precursor.SetMass(mass);
  precursor.SetPrecision(decimals);
  if (!rest.empty() && rest.front() == '@') ReadActivationString(rest, precursor);
  precursors_.push_back(std::move(precursor));
  // Multiplexed precursors, each with its own activation, keep the reading on parent masses.
  if (msx_ && next != nullptr) {
    // In "msx ms2 500@hcd30 600@hcd30 [100-900]" the first mass sees '@' in the next item and
    // keeps the count at 1; the second sees the bracket and lowers it to 0.
    return next->find('@') == std::string::npos ? expected - 1 : expected;
  }
  return expected - 1;
}

// Reads comma-separated ranges from one item and appends their uniform spelling to normalised. A
// single mass becomes a range of no width, so "[150,200-300]" gives 150-150 and 200-300 and is
// written "[150-150,200-300]".
std::vector<Range> ScanDefinition::RangesFromToken(std::string item, std::string& normalised) {
  std::vector<Range> ranges;
  if (!item.empty() && item.front() == '[') {
    normalised += '[';
    item.erase(0, 1);
  }
  const bool closed = !item.empty() && item.back() == ']';
  if (closed) item.pop_back();
  while (!item.empty() && IsDigit(item.front())) {
    int decimals = 0;
    const std::string lowText = StripNumber(item, decimals);
    double low = 0.0;
    if (!ParseDouble(lowText, low)) break;
    // The decimals of the low end set the tolerance for all ranges of the definition, so the last
    // range read decides. With more decimals than the table covers, the earlier tolerance stays.
    if (decimals >= 0 && decimals < static_cast<int>(PrecisionMatchingTable.size())) {
      massRangeMatchingTolerance_ = PrecisionMatchingTable[static_cast<std::size_t>(decimals)];
    }
    normalised += lowText;
    if (!item.empty() && item.front() == '-') {
      item.erase(0, 1);
      normalised += '-';
      int highDecimals = 0;
      const std::string highText = StripNumber(item, highDecimals);
      double high = 0.0;
      // A dash with no number after it falls back to the low end for both ends and stops the
      // reading.
      if (!ParseDouble(highText, high)) {
        normalised += lowText;
        ranges.emplace_back(low, low);
        break;
      }
      normalised += highText;
      ranges.emplace_back(low, high);
    } else {
      normalised += '-';
      normalised += lowText;
      ranges.emplace_back(low, low);
    }
    if (!item.empty() && item.front() == ',') {
      normalised += ',';
      item.erase(0, 1);
    }
  }
  if (closed) normalised += ']';
  return ranges;
}

bool ScanDefinition::AddInitialRange(const std::string& item) { return AddRange(item); }

// Returns whether more range items are awaited. "[100-200, 300-400]" arrives as two items: the
// first collects 100-200 and returns true, the second adds 300-400, finds the ']' and publishes
// both to ranges_. A bracket that is never closed leaves ranges_ as it was.
bool ScanDefinition::AddRange(const std::string& item) {
  const bool closes = item.find(']') != std::string::npos;
  std::string normalised;
  std::vector<Range> ranges = RangesFromToken(item, normalised);
  pendingRanges_.insert(pendingRanges_.end(), ranges.begin(), ranges.end());
  AddToken(std::move(normalised), TokenClass::RangeToken);
  if (closes) ranges_ = pendingRanges_;
  return !closes;
}

std::vector<std::string> ScanDefinition::ToTokens() const {
  std::vector<std::string> texts;
  texts.reserve(tokens_.size());
  for (const auto& token : tokens_) texts.push_back(token.Token);
  return texts;
}

std::string ScanDefinition::ToString() const {
  std::string text;
  for (const auto& token : tokens_) {
    if (!text.empty()) text += ' ';
    text += token.Token;
  }
  return text;
}

bool ScanDefinition::MatchToScanType(std::string_view text) const {
  return Match(FromString(text), nullptr);
}

// One-directional: each token here must be met by other, while extra tokens in other are ignored.
// "+ c" matches "+ c ms2 500@hcd30", but not the reverse, since the MS order differs.
bool ScanDefinition::Match(const ScanDefinition& other,
                           const Interfaces::IMassOptionsAccess* options) const {
  for (const auto& token : tokens_) {
    if (!TestForMatchingToken(token, other, options)) return false;
  }
  return true;
}

bool ScanDefinition::TestForMatchingToken(const TokenAndType& token, const ScanDefinition& other,
                                          const Interfaces::IMassOptionsAccess* options) const {
  switch (token.TokenClass) {
    case TokenClass::RangeToken:
      return MatchRanges(other, massRangeMatchingTolerance_);
    case TokenClass::Generic:
      return MatchGeneric(token.Token, other);
    case TokenClass::DataFormat:
      return isCentroid_ == other.isCentroid_;
    case TokenClass::Polarity:
      return polarity_ == other.polarity_;
    case TokenClass::DataDependent:
      return dataDependent_ == other.dataDependent_;
    // Masses are compared under the MsOrder token, all of them at once.
    case TokenClass::ParentMass:
      return true;
    case TokenClass::MsOrder:
      return MatchPrecursors(other, options);
  }
  throw ArgumentOutOfRangeException("token");
}

// A leading '!' asks for absence: "!lock" fails when other has the generic token "lock". Several
// '!' count as one.
bool ScanDefinition::MatchGeneric(const std::string& token, const ScanDefinition& other) {
  const bool negated = !token.empty() && token.front() == '!';
  const std::size_t skip = negated ? token.find_first_not_of('!') : 0;
  const std::string wanted = skip == std::string::npos ? std::string() : token.substr(skip);
  bool present = false;
  for (const auto& candidate : other.tokens_) {
    if (candidate.TokenClass == TokenClass::Generic && candidate.Token == wanted) {
      present = true;
      break;
    }
  }
  return negated ? !present : present;
}

// Compares precursors position by position; other may have more of them, but not fewer. The order
// must be equal, and a missing activation code here accepts whatever code other has.
bool ScanDefinition::MatchPrecursors(const ScanDefinition& other,
                                     const Interfaces::IMassOptionsAccess* options) const {
  if (msOrder_ != other.msOrder_ || other.precursors_.size() < precursors_.size()) return false;
  for (std::size_t i = 0; i < precursors_.size(); ++i) {
    const Precursor& mine = precursors_[i];
    const Precursor& theirs = other.precursors_[i];
    if (!Within(mine.Mass(), theirs.Mass(), GetComparisonTolerance(options, mine, theirs))) {
      return false;
    }
    if (!mine.ActivationCode().empty() && mine.ActivationCode() != theirs.ActivationCode()) {
      return false;
    }
    // Energy 0 stands for "not given" and is not compared.
    if (mine.ActivationEnergy() != 0.0 &&
        !Within(mine.ActivationEnergy(), theirs.ActivationEnergy(), 0.001)) {
      return false;
    }
  }
  return true;
}

// The first rule that applies wins: 0.2 for a data dependent definition, then a non-zero tolerance
// from the options, then the written precision. Masses written 500.2 and 500.23 use the table
// entry for 2 decimals.
double ScanDefinition::GetComparisonTolerance(const Interfaces::IMassOptionsAccess* options,
                                              const Precursor& precursor,
                                              const Precursor& other) const {
  if (dataDependent_) return 0.2;
  if (options != nullptr && options->Tolerance() != 0.0) {
    return options->GetToleranceAtMass(precursor.Mass());
  }
  // The finer of the two written precisions decides.
  const int precision = std::max(precursor.Precision(), other.Precision());
  if (precision < 0 || precision >= static_cast<int>(PrecisionMatchingTable.size())) return 0.001;
  return PrecisionMatchingTable[static_cast<std::size_t>(precision)];
}

bool ScanDefinition::MatchRanges(const ScanDefinition& other, double tolerance) const {
  if (ranges_.empty()) return true;
  if (other.ranges_.size() < ranges_.size()) return false;
  if (other.dataDependent_) tolerance = 0.2;
  // Each range of other can satisfy one range here, so asking for the same range twice needs two
  // in other. The first free fit is taken and not reconsidered.
  std::vector<bool> claimed(other.ranges_.size(), false);
  for (const Range& mine : ranges_) {
    bool placed = false;
    for (std::size_t j = 0; j < other.ranges_.size(); ++j) {
      if (claimed[j]) continue;
      const Range& theirs = other.ranges_[j];
      if (Within(mine.Low(), theirs.Low(), tolerance) &&
          Within(mine.High(), theirs.High(), tolerance)) {
        claimed[j] = true;
        placed = true;
        break;
      }
    }
    if (!placed) return false;
  }
  return true;
}

// Tokens decide first, then precursors and mass ranges, and the token count last. Running out of
// tokens in other returns 1 at once, before the precursors are looked at.
int ScanDefinition::CompareTo(const ScanDefinition& other) const {
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    if (i >= other.tokens_.size()) return 1;
    const int c = tokens_[i].CompareTo(other.tokens_[i]);
    if (c != 0) return c;
  }
  if (const int c = ComparePrecursors(other); c != 0) return c;
  if (const int c = CompareMassRanges(other); c != 0) return c;
  return tokens_.size() < other.tokens_.size() ? -1 : 0;
}

int ScanDefinition::ComparePrecursors(const ScanDefinition& other) const {
  if (msOrder_ > other.msOrder_) return 1;
  if (msOrder_ < other.msOrder_) return -1;
  // With unequal counts the precursors have no say and the later criteria decide.
  if (precursors_.size() == other.precursors_.size()) {
    for (std::size_t i = 0; i < precursors_.size(); ++i) {
      if (const int c = precursors_[i].CompareTo(other.precursors_[i]); c != 0) return c;
    }
  }
  return 0;
}

int ScanDefinition::CompareMassRanges(const ScanDefinition& other) const {
  if (ranges_.size() > other.ranges_.size()) return 1;
  if (ranges_.size() < other.ranges_.size()) return -1;
  for (std::size_t i = 0; i < ranges_.size(); ++i) {
    if (const int c = ranges_[i].CompareTo(other.ranges_[i]); c != 0) return c;
  }
  return 0;
}

std::vector<ScanDefinition> ScanDefinition::ParseDefinitions(const std::vector<std::string>& texts) {
  std::vector<ScanDefinition> definitions;
  definitions.reserve(texts.size());
  for (const auto& text : texts) definitions.push_back(FromString(text));
  return definitions;
}

std::vector<std::string> ScanDefinition::ConvertDefinitionsToStrings(
    const std::vector<ScanDefinition>& definitions) {
  std::vector<std::string> texts;
  texts.reserve(definitions.size());
  for (const auto& definition : definitions) texts.push_back(definition.ToString());
  return texts;
}

void ScanDefinition::SortDefinitions(std::vector<ScanDefinition>& definitions) {
  // CompareTo is not a strict weak order for every pair of definitions (a longer definition
  // with the same leading tokens is greater one way round, while the reverse comparison goes
  // on to the precursors), which the standard sorts do not allow. A merge sort stays within
  // the array whatever the comparison answers.
  const std::size_t n = definitions.size();
  // Runs of 1, 2, 4 and so on are merged pairwise into the buffer. With 5 definitions the last
  // pass has width 4 and merges the first four with the fifth.
  std::vector<ScanDefinition> buffer(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t a = lo;
      std::size_t b = mid;
      std::size_t out = lo;
      while (a < mid && b < hi) {
        // The right-hand element goes first only when strictly smaller, so ties keep their input
        // order.
        if (definitions[b].CompareTo(definitions[a]) < 0) {
          buffer[out++] = std::move(definitions[b++]);
        } else {
          buffer[out++] = std::move(definitions[a++]);
        }
      }
      while (a < mid) buffer[out++] = std::move(definitions[a++]);
      while (b < hi) buffer[out++] = std::move(definitions[b++]);
    }
    // Each pass moves every element into the buffer, so the swap makes it the input of the next
    // pass.
    definitions.swap(buffer);
  }
}

// Drops a definition that the last kept one matches, so like ones must be adjacent. As matching is
// one-directional, a kept "+ c" absorbs a following "+ c Full", while a kept "+ c Full" does not
// absorb "+ c".
std::vector<ScanDefinition> ScanDefinition::CreateUniqueList(
    std::vector<ScanDefinition> sorted, const Interfaces::IMassOptionsAccess* options) {
  std::vector<ScanDefinition> kept;
  for (auto& definition : sorted) {
    if (!kept.empty() && kept.back().Match(definition, options)) continue;
    kept.push_back(std::move(definition));
  }
  return kept;
}

std::vector<std::string> ScanDefinition::Sort(const std::vector<std::string>& texts) {
  std::vector<ScanDefinition> definitions = ParseDefinitions(texts);
  SortDefinitions(definitions);
  return ConvertDefinitionsToStrings(definitions);
}

// Sorting has to come before thinning out, and the options affect only the latter. The returned
// texts are rebuilt from tokens, so blanks and ranges may be spelled differently from the input.
std::vector<std::string> ScanDefinition::SortAndCompact(
    const std::vector<std::string>& texts, const Interfaces::IMassOptionsAccess* options) {
  std::vector<ScanDefinition> definitions = ParseDefinitions(texts);
  SortDefinitions(definitions);
  return ConvertDefinitionsToStrings(CreateUniqueList(std::move(definitions), options));
}

}  // namespace VelmorPexton::Corvane::Data::Business
