/*
 * Turns filter text into a filter. GetFilterFromString and ParseFilterStructString work on a fresh
 * copy, so one parser's settings can serve many texts. ParseFilter cuts out the braces and
 * brackets first, then splits the rest into words; these are either all meta filters or go one by
 * one through ParseToken, which tries the dictionary, then a flag letter, then a precursor.
 * Results collect in member arrays, counts and "already seen" marks, which Finish trims and checks
 * against one another. ToFilterScanEvent then turns them into ranges, reactions and voltages. A
 * state of Bad ends the parse at once.
 */
#include "scans/filters/FilterStringParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "data/events/TriState.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Codes = Facade::Constants::ScanFilterEnums;
using State = Codes::FilterStringParseState;

// Plain range tests do not depend on the locale and accept negative char values, which the
// <cctype> functions do not.
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// substr clamps its length, so a text shorter than the prefix compares unequal instead of reading
// past its end.
bool StartsWith(std::string_view text, std::string_view prefix) noexcept {
  return text.substr(0, prefix.size()) == prefix;
}

// Lower-case letters with their flag bits (q spans two bits); the other letters are
// attributes (a b f r v w t u) or no flag at all (c d p z).
std::int32_t LowerFlagBits(char c) noexcept {
  switch (c) {
    case 'e': return 1;
    case 'g': return 2;
    case 'h': return 4;
    case 'i': return 8;
    case 'j': return 16;
    case 'k': return 32;
    case 'l': return 64;
    case 'm': return 128;
    case 'n': return 256;
    case 'o': return 512;
    case 'q': return 0x4800;
    case 's': return 0x0800;
    case 'x': return 0x1000;
    case 'y': return 0x2000;
    default: return 0;
  }
}

std::int32_t UpperFlagBits(char c) noexcept {
  // The bit number is the letter's position in this list: A gives 1, B gives 2, F gives 4, and Y
  // at position 20 gives 1 << 20. C, D, E, P and Z are absent and give 0. Inserting or moving a
  // letter would shift the bits of those after it.
  static constexpr std::string_view kLetters = "ABFGHIJKLMNOQRSTUVWXY";
  const auto at = kLetters.find(c);
  return at == std::string_view::npos ? 0 : (1 << at);
}

// OffOnTypes and OnOffTypes are separate enumerations, so the setter being called decides which
// helper fits.
Codes::OffOnTypes OffOn(bool on) noexcept { return on ? Codes::OffOnTypes::On : Codes::OffOnTypes::Off; }
Codes::OnOffTypes OnOff(bool on) noexcept { return on ? Codes::OnOffTypes::On : Codes::OnOffTypes::Off; }

}  // namespace

// ParserBaseEvent has to be constructed first, because the decorator base is initialised from its
// baseEvent.
FilterStringParser::FilterStringParser()
    : Detail::ParserBaseEvent(std::make_shared<ScanEvent>()), ScanEventDecorator(baseEvent->MirevoView()) {
  // -1.0 marks a slot without a precursor mass; Finish stops counting precursors at the first one
  // it meets.
  massArray_.fill(-1.0);
  // In these words a set bit means "no voltage given": bit 1 for source fragmentation, bit 2 for
  // compensation voltage. 3 is therefore "neither", and 0 is a voltage read from the brackets
  // whose owner Finish has yet to decide.
  simSourceCidValidArray_.fill(3);
  precursorActivations_.reserve(10);
}

// Carries over the settings and none of the parse results. ParseFilter does not reset its members,
// so a text must start on an object like this one; a new setting has to be added here or it is
// lost for each parse.
FilterStringParser FilterStringParser::FreshCopy() const {
  FilterStringParser fresh;
  fresh.doubleLength_ = doubleLength_;
  fresh.massPrecision_ = massPrecision_;
  fresh.energyPrecision_ = energyPrecision_;
  fresh.listSeparator_ = listSeparator_;
  fresh.decimalSeparator_ = decimalSeparator_;
  fresh.minMass_ = minMass_;
  fresh.maxMass_ = maxMass_;
  return fresh;
}

// Returns null for text that does not parse. An Incomplete end state still yields a filter, since
// Bad alone counts as failure.
std::shared_ptr<FilterScanEvent> FilterStringParser::GetFilterFromString(std::string_view text) const {
  auto parser = FreshCopy();
  if (parser.ParseFilter(text) == State::Bad) return nullptr;
  return parser.ToFilterScanEvent(false);
}

bool FilterStringParser::ParseFilterStructString(std::string_view text) const {
  auto parser = FreshCopy();
  return parser.ParseFilter(text) != State::Bad;
}

// The order of steps is fixed: braces and brackets may contain blanks and must be gone before the
// split into words, and the brackets must be read before "sid" or "cv", whose type depends on
// whether a range carried a voltage.
FilterStringParser::ParseState FilterStringParser::ParseFilter(std::string_view input) {
  // One character of each separator is used; an empty setting leaves the member's current
  // character in place.
  if (!listSeparator_.empty()) commaSep_ = listSeparator_[0];
  if (!decimalSeparator_.empty()) decimalPt_ = decimalSeparator_[0];
  // all_of is true for an empty range, so empty and blank text both succeed as a filter with no
  // condition taken from the text.
  if (std::all_of(input.begin(), input.end(), IsBlank)) return Finish(State::Good);

  std::string text(input);
  ParseState state = ParseBraces(text);
  if (state == State::Bad) return state;
  state = ParseBrackets(text);
  if (state == State::Bad) return state;

  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }

  if (ParseMetaFilters(words) == State::Bad) return State::Bad;
  // ParseMetaFilters has already refused any mixture, so once a meta filter is set there are no
  // ordinary words left to parse.
  if (metaFilters_ != 0) return Finish(State::Good);

  for (const auto& word : words) {
    bool consumed = false;
    state = ParseToken(state, word, consumed);
    // Incomplete is not an error by itself: a word can be consumed and still leave that state. A
    // word that nobody consumed is what fails the text.
    if (!consumed) state = State::Bad;
    if (state == State::Bad) return state;
  }
  return Finish(state);
}

// Runs after the last word because it settles what words in any order have left behind: default MS
// order, real counts of precursors and ranges, and which voltage the values in brackets belong to.
FilterStringParser::ParseState FilterStringParser::Finish(ParseState state) {
  const auto scanType = ScanType();
  const bool quadrupoleScan = scanType == Codes::ScanTypes::Q1MS || scanType == Codes::ScanTypes::Q3MS;
  if (scanType == Codes::ScanTypes::SIM || quadrupoleScan) {
    // Without an MS-order word these scan types imply order 1 and no precursors. A multiplex word
    // keeps its wider precursor count, which is trimmed further down.
    if (!msOrderSet_) {
      msOrder_ = 1;
      if (!multiplexSet_) precMassesCount_ = 0;
    } else if (quadrupoleScan && msOrder_ > 1) {
      return State::Bad;
    }
  }

  precMassesCount_ = std::min(precMassesCount_, kMaxItems);
  // The count so far is what the MS order allows; it is cut to the masses actually read. For "ms3
  // 500.00" it starts at 2, slot 1 still holds -1.0, and the count becomes 1.
  for (std::int32_t i = 0; i < precMassesCount_; ++i) {
    if (massArray_[static_cast<std::size_t>(i)] == -1.0) {
      precMassesCount_ = i;
      break;
    }
  }
  massRangeCount_ = 0;
  // The range list ends at the first entry whose low mass is not above zero. A range written as
  // one mass still has high -1.0 here and becomes a range of zero width, so "[300]" is 300 to 300.
  while (massRangeCount_ < kMaxItems && massRangeArray_[static_cast<std::size_t>(massRangeCount_)].low > 0.0) {
    auto& r = massRangeArray_[static_cast<std::size_t>(massRangeCount_)];
    if (r.high < 0.0) r.high = r.low;
    ++massRangeCount_;
  }

  const auto sf = SourceFragmentation();
  const auto sfType = SourceFragmentationType();
  const auto cv = CompensationVoltage();
  const auto cvType = CompensationVoltageType();
  // Refused when both voltages have a type although neither is switched on.
  if (sf != Codes::OnOffTypes::On && sfType != Codes::VoltageTypes::Any && cv != Codes::OnOffTypes::On &&
      cvType != Codes::VoltageTypes::Any) {
    return State::Bad;
  }
  if (sf != Codes::OnOffTypes::Off && sfType == Codes::VoltageTypes::SIM) state = State::Good;

  // Gives the bracket voltages an owner by clearing the owner's bit: 2 leaves source fragmentation
  // as given, 1 leaves compensation voltage, 3 drops the value. The tests run from the most
  // specific claim, a bare "sid" or "cv" that got the per-range type, to the weakest.
  if (hasSimModeCid_) {
    for (std::int32_t i = 0; i < massRangeCount_; ++i) {
      auto& word = simSourceCidValidArray_[static_cast<std::size_t>(i)];
      if (word != 0) continue;
      // The range voltages belong to the voltage that is given per range; a single value or
      // ramp beside it keeps its own ("sid=35 cv [300@-40]" is a per-range cv).
      if (sf == Codes::OnOffTypes::On && sfType == Codes::VoltageTypes::SIM) word = 2;
      else if (cv == Codes::OnOffTypes::On && cvType == Codes::VoltageTypes::SIM) word = 1;
      else if (sf == Codes::OnOffTypes::On) word = 2;
      else if (cv == Codes::OnOffTypes::On) word = 1;
      else if (sfType == Codes::VoltageTypes::SIM) word = 2;
      else word = 3;
    }
  }

  // Checks that the values found fit the voltage's type. `low` and `high` tell whether a value
  // followed the word itself, and `bit` picks this voltage's mark in the per-range words.
  const auto valuesValid = [&](Codes::VoltageTypes type, bool low, bool high, int bit) {
    bool perRange = false;
    for (std::int32_t i = 0; i < massRangeCount_; ++i) {
      // A clear bit means that this range has a voltage of the kind being checked.
      if ((simSourceCidValidArray_[static_cast<std::size_t>(i)] & bit) == 0) perRange = true;
    }
    switch (type) {
      case Codes::VoltageTypes::SingleValue: return low && !high && !perRange;
      case Codes::VoltageTypes::Ramp: return low && high && !perRange;
      case Codes::VoltageTypes::SIM: return !low && !high;
      default: return !low && !high && !perRange;
    }
  };
  // For "sid=35 [300@40]" the range voltage falls to source fragmentation, which already has a
  // single value, so the text is refused. With "cv" added, the range voltage goes to cv and both
  // checks pass.
  if (!valuesValid(sfType, sourceLowGiven_, sourceHighGiven_, 1)) return State::Bad;
  if (!valuesValid(cvType, cvLowGiven_, cvHighGiven_, 2)) return State::Bad;
  return state;
}

// Reads the segment and scan event from a pair such as "{1,2}" and blanks it out of the text. Text
// without an opening brace is left as it is and succeeds here.
FilterStringParser::ParseState FilterStringParser::ParseBraces(std::string& text) {
  const auto open = text.find('{');
  const auto close = text.find('}');
  if (open == std::string::npos && close == std::string::npos) return State::Good;
  if (std::count(text.begin(), text.end(), '{') > 1 || std::count(text.begin(), text.end(), '}') > 1) {
    return State::Bad;
  }
  if (open == std::string::npos) return State::Good;  // a lone "}" fails as a word
  if (close == std::string::npos || close < open) return State::Bad;

  // Only digits, blanks and one separator; the numbers are the digit runs that start the
  // text after "{" and after the separator (at most seven digits each).
  std::size_t separator = std::string::npos;
  for (std::size_t i = open + 1; i < close; ++i) {
    if (IsDigit(text[i]) || IsBlank(text[i])) continue;
    if (text[i] != commaSep_ || separator != std::string::npos) return State::Bad;
    separator = i;
  }
  // Both numbers are required, so "{1}" fails here and "{1,}" fails in the loop below.
  if (separator == std::string::npos) return State::Bad;
  std::int32_t numbers[2] = {0, 0};
  const std::size_t starts[2] = {open + 1, separator + 1};
  for (int part = 0; part < 2; ++part) {
    std::size_t i = starts[part];
    while (i < close && IsBlank(text[i])) ++i;
    if (i >= close || !IsDigit(text[i])) return State::Bad;
    std::int32_t digits = 0;
    std::int32_t value = 0;
    while (i < close && IsDigit(text[i])) {
      // Seven digits keep the value at 9999999 or less, so the 32-bit sum cannot overflow before
      // the range check.
      if (++digits > 7) return State::Bad;
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    numbers[part] = value;
  }
  // The two numbers are packed into the 32-bit scan-type index: a segment beyond 32767 or an
  // event beyond 65535 could not be told apart from another pair (or from "none").
  if (numbers[0] > 32767 || numbers[1] > 65535) return State::Bad;
  segmentScanEventSet_ = true;
  scanSegmentNum_ = numbers[0];
  scanScanEventNum_ = numbers[1];
  // Overwritten with blanks rather than erased, so that words on either side of the braces do not
  // run together.
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(open), text.begin() + static_cast<std::ptrdiff_t>(close) + 1,
            ' ');
  return State::Good;
}

// Reads the mass ranges, with an optional voltage after "@", by a small state machine that skips
// blanks. "[100-200@35]" goes LoMass, CommaDash, HiMass, CommaBracket, SidEnergy, CommaBracket and
// ends in RBracket.
FilterStringParser::ParseState FilterStringParser::ParseBrackets(std::string& text) {
  const auto open = text.find('[');
  const auto close = text.find(']');
  if (std::count(text.begin(), text.end(), '[') > 1 || std::count(text.begin(), text.end(), ']') > 1) {
    return State::Bad;
  }
  if (open == std::string::npos) {
    // A lone "]" fails later as a word.
    return State::Good;
  }
  if (close == std::string::npos || close < open) return State::Bad;

  enum class Step { LoMass, CommaDash, HiMass, SidEnergy, CommaBracket, RBracket };
  Step step = Step::LoMass;
  // The view ends with the closing bracket, so a number can be followed by "]" but cannot run on
  // into the text behind it.
  const std::string_view body(text.data(), close + 1);
  std::size_t i = open + 1;
  // Starts at -1 because each low mass advances it first; the later steps then write to the range
  // that is still open.
  std::int32_t range = -1;
  while (i <= close && step != Step::RBracket) {
    if (IsBlank(body[i])) {
      ++i;
      continue;
    }
    const char c = body[i];
    switch (step) {
      case Step::LoMass: {
        if (!IsDigit(c)) return State::Bad;
        // The arrays hold kMaxItems ranges; one more is an error, not a silent cut.
        if (++range >= kMaxItems) return State::Bad;
        const auto n = SimpleDouble(body, i, false, massPrecision_);
        if (n.state == State::Bad || n.value < minMass_ || n.value > maxMass_) return State::Bad;
        // -1.0 says that no high mass has been seen. It stays when a comma, "@" or "]" follows,
        // and Finish replaces it with the low mass.
        massRangeArray_[static_cast<std::size_t>(range)] = {n.value, -1.0};
        i = n.end;
        step = Step::CommaDash;
        break;
      }
      // The two states share their code and differ in "-", which is accepted after a low mass but
      // not after a high mass or a voltage.
      case Step::CommaDash:
      case Step::CommaBracket:
        if (c == commaSep_) step = Step::LoMass;
        else if (c == '-' && step == Step::CommaDash) step = Step::HiMass;
        else if (c == '@') step = Step::SidEnergy;
        else if (c == ']') step = Step::RBracket;
        else return State::Bad;
        ++i;
        break;
      case Step::HiMass: {
        if (!IsDigit(c)) return State::Bad;
        const auto n = SimpleDouble(body, i, false, massPrecision_);
        auto& r = massRangeArray_[static_cast<std::size_t>(range)];
        // The high mass must lie within the allowed limits and may equal the low one, but not be
        // below it.
        if (n.state == State::Bad || n.value < minMass_ || n.value > maxMass_ || n.value < r.low) return State::Bad;
        r.high = n.value;
        i = n.end;
        step = Step::CommaBracket;
        break;
      }
      case Step::SidEnergy: {
        // A voltage may start with a minus sign or a digit; a leading "+" is refused.
        if (c != '-' && !IsDigit(c)) return State::Bad;
        const auto n = SignedDouble(body, i, energyPrecision_);
        // A malformed voltage is an error: the rest of the brackets would otherwise be lost.
        if (n.state == State::Bad) return State::Bad;
        simSourceCidArray_[static_cast<std::size_t>(range)] = n.value;
        // 0 marks the value as present without saying whose it is, because "sid" and "cv" come
        // from words that are parsed later. Finish resolves it.
        simSourceCidValidArray_[static_cast<std::size_t>(range)] = 0;
        hasSimModeCid_ = true;
        i = n.end;
        step = Step::CommaBracket;
        break;
      }
      case Step::RBracket:
        break;
    }
  }
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(open), text.begin() + static_cast<std::ptrdiff_t>(close) + 1,
            ' ');
  return step == Step::RBracket ? State::Good : State::Incomplete;
}

// Accepts text made up of meta filters alone, or leaves the words for ParseToken when there are
// none. Words of both kinds in one text are refused in either order.
FilterStringParser::ParseState FilterStringParser::ParseMetaFilters(const std::vector<std::string>& words) {
  bool metaTaken = false;
  bool otherFirst = false;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const auto key = FilterParserDictionary::ToLowerAscii(words[w]);
    std::int32_t bit = 0;
    if (key == "hcd") bit = 1;
    else if (key == "etd") bit = 2;
    else if (key == "cid") bit = 4;
    else if (key == "uvpd") bit = 8;
    else if (key == "eid") bit = 16;
    else if (key == "msn") bit = 128;
    // A repeated meta word is treated like a foreign one, and since a meta word has been taken by
    // then, "hcd hcd" is refused.
    if (bit == 0 || (metaFilters_ & bit) != 0) {
      if (metaTaken) return State::Bad;
      otherFirst = true;
      continue;
    }
    if (otherFirst) return State::Bad;
    metaFilters_ |= bit;
    metaTaken = true;
    if (bit != 128 || w + 1 >= words.size()) continue;
    // "msn" may take a following word of one or two digits with an optional "d". If that word does
    // not fit, it is left for the next turn of the loop, where it counts as a foreign word: "msn
    // 16" is therefore refused.
    const auto& next = words[w + 1];
    if (next.empty() || next.size() > 3 || !IsDigit(next[0])) continue;
    std::int32_t count = next[0] - '0';
    std::size_t at = 1;
    if (at < next.size() && IsDigit(next[at])) count = count * 10 + (next[at++] - '0');
    bool dependent = false;
    if (at < next.size() && (next[at] == 'd' || next[at] == 'D')) {
      dependent = true;
      ++at;
    }
    if (at != next.size() || count < 2 || count > 15) continue;
    // The count from 2 to 15 fills bits 8 to 11, with the dependent mark just above. "msn 3d"
    // gives 0x80 + 0x300 + 0x1000 = 0x1380.
    metaFilters_ |= count << 8;
    if (dependent) metaFilters_ |= 0x1000;
    // Steps over the count word, which has been used up with "msn".
    ++w;
  }
  return State::Good;
}

// Handles one word. `consumed` tells the caller whether it was recognised; the returned state may
// be Bad for a recognised word too, for instance when its category is already taken.
FilterStringParser::ParseState FilterStringParser::ParseToken(ParseState state, const std::string& word,
                                                              bool& consumed) {
  consumed = false;
  std::string key = FilterParserDictionary::ToLowerAscii(word);
  std::size_t equals = std::string::npos;
  // Cuts the value off so that the dictionary sees the bare word: "sid=35" is looked up as "sid",
  // and a name with "@" loses what follows it. A sign at position 0 is not a value separator and
  // leaves the key whole.
  if (const auto at = key.find('@'); at != std::string::npos && at != 0) {
    key.resize(at);
  } else if (const auto eq = key.find('='); eq != std::string::npos && eq != 0) {
    key.resize(eq);
    equals = eq;
  }

  if (const auto token = FilterParserDictionary::Find(key)) {
    consumed = true;
    const auto category = token->Category;
    auto& taken = categorySet_[static_cast<std::size_t>(category)];
    const std::int32_t v = token->EnumValue;
    // These words carry values and have their own rule for repeats, so they leave before the
    // general check below, which would mark the category as taken.
    switch (category) {
      case TokenCategory::MultiPhotonDissociation:
      case TokenCategory::ElectronCaptureDissociation:
        return ParseDissociation(category, word);
      case TokenCategory::SourceFragmentation:
      case TokenCategory::CompensationVoltage:
        return ParseVoltageWord(category == TokenCategory::CompensationVoltage, word, state);
      default:
        break;
    }
    // A second word of the same category is an error, even if it repeats the first.
    if (taken) return State::Bad;
    taken = true;
    switch (category) {
      case TokenCategory::IonizationMode: SetIonizationMode(static_cast<Codes::IonizationModes>(v)); break;
      case TokenCategory::MassAnalyzer: SetMassAnalyzerType(static_cast<Codes::MassAnalyzerTypes>(v)); break;
      case TokenCategory::SectorScan: SetSectorScan(static_cast<Codes::SectorScans>(v)); break;
      case TokenCategory::Lock: SetLock(static_cast<Codes::OnOffTypes>(v)); break;
      case TokenCategory::FreeRegion: SetFreeRegion(static_cast<Codes::FreeRegions>(v)); break;
      case TokenCategory::SpsMultiNotch: SetSpsMultiNotch(static_cast<Codes::OffOnTypes>(v)); break;
      case TokenCategory::PhotoIonization: SetPhotoIonization(static_cast<Codes::OnOffTypes>(v)); break;
      case TokenCategory::Polarity: SetPolarity(static_cast<Codes::PolarityTypes>(v)); break;
      case TokenCategory::ScanDataType: SetScanDataType(static_cast<Codes::ScanDataTypes>(v)); break;
      case TokenCategory::Corona: SetCorona(static_cast<Codes::OnOffTypes>(v)); break;
      case TokenCategory::DataDependent: SetDependentDataFlag(static_cast<Codes::IsDependent>(v)); break;
      case TokenCategory::SupplementalActivation:
        SetSupplementalActivation(static_cast<Codes::OffOnTypes>(v));
        break;
      case TokenCategory::MultiStateActivation: SetMultiStateActivation(static_cast<Codes::OffOnTypes>(v)); break;
      case TokenCategory::AccurateMass: SetAccurateMassType(static_cast<Codes::AccurateMassTypes>(v)); break;
      case TokenCategory::ScanMode: {
        const auto type = static_cast<Codes::ScanTypes>(v);
        SetScanType(type);
        if (type == Codes::ScanTypes::Q1MS || type == Codes::ScanTypes::Q3MS) {
          // The words may come in either order, so the conflict between a quadrupole scan and a
          // higher MS order is tested here and again in the MsOrder case.
          if (msOrderSet_ && msOrder_ > 1) return State::Bad;
          msOrder_ = 1;
          if (!multiplexSet_) precMassesCount_ = 0;
          state = State::Good;
        }
        break;
      }
      case TokenCategory::Multiplex:
        SetMultiplex(static_cast<Codes::OffOnTypes>(v));
        multiplexSet_ = true;
        if (msOrderSet_ && (msOrder_ < 0 || msOrder_ > 2)) return State::Bad;
        // A multiplex scan may list as many precursors as the arrays hold. This is an upper limit,
        // which Finish cuts down to the masses read.
        precMassesCount_ = kMaxItems;
        state = State::Good;
        break;
      case TokenCategory::MsOrder: {
        const auto type = ScanType();
        if (type == Codes::ScanTypes::Q1MS || type == Codes::ScanTypes::Q3MS) {
          if (FilterParserDictionary::MsOrderValue(token->StringIndex) > 1) return State::Bad;
        }
        msOrder_ = FilterParserDictionary::MsOrderValue(token->StringIndex);
        msOrderSet_ = true;
        // With multiplex the limit set by that word stands, whichever of the two words came first;
        // otherwise "ms3" allows two precursors.
        if (!multiplexSet_) precMassesCount_ = FilterParserDictionary::PrecursorCount(token->StringIndex);
        if (multiplexSet_ && (msOrder_ < 0 || msOrder_ > 2)) return State::Bad;
        state = State::Good;
        break;
      }
      case TokenCategory::Detector: {
        SetDetector(static_cast<Codes::DetectorType>(v));
        if (equals == std::string::npos) break;
        // A value is accepted after "det" alone, and "det=" without a number is refused.
        if (key != "det" || equals + 1 >= word.size()) return State::Bad;
        // Text after the number is ignored; a detector value as written (any sign) is kept, so
        // that a negative value the formatter wrote reads back.
        const auto n = SignedDouble(word, equals + 1, energyPrecision_);
        if (n.state == State::Bad) return State::Bad;
        SetDetectorValue(n.value);
        state = State::Good;
        break;
      }
      default:
        break;
    }
    return state;
  }

  // The dictionary has been asked first, so a single letter that is a token there does not reach
  // the flag letters.
  if (state != State::Bad && ParseFlagLetter(word, state)) {
    consumed = true;
    return state;
  }
  if (state == State::Bad) return state;
  const auto result = ParsePrecursorMass(word);
  // Incomplete from this call means that the word does not look like a precursor, so it stays
  // unconsumed and the caller rejects the text.
  consumed = result != State::Incomplete;
  return result;
}

// Takes a one-letter word, or "!" and a letter to switch it off. False means that the word is not
// a flag and may be tried as something else; true with `state` set to Bad means a flag that was
// given twice.
bool FilterStringParser::ParseFlagLetter(const std::string& word, ParseState& state) {
  const bool negated = word.size() == 2 && word[0] == '!';
  if (!(word.size() == 1 || negated)) return false;
  const char c = word.back();
  if (!IsLetter(c)) return false;
  const bool on = !negated;
  const bool lower = c >= 'a' && c <= 'z';
  std::int32_t bits = 0;
  bool attribute = false;
  if (lower) {
    attribute = true;
    switch (c) {
      case 'a': SetParamA(OffOn(on)); break;
      case 'b': SetParamB(OffOn(on)); break;
      case 'f': SetParamF(OffOn(on)); break;
      case 'r': SetParamR(OffOn(on)); break;
      case 'v': SetParamV(OffOn(on)); break;
      case 'w': SetWideband(OffOn(on)); break;
      case 't': SetTurboScan(OnOff(on)); break;
      case 'u': SetUltra(OnOff(on)); break;
      default:
        attribute = false;
        bits = LowerFlagBits(c);
        // A letter without flag bits is handed back before it is marked as seen.
        if (bits == 0) return false;
        break;
    }
  } else if (c == 'E') {
    attribute = true;
    SetEnhanced(OnOff(on));
  } else {
    bits = UpperFlagBits(c);
    if (bits == 0) return false;
  }
  // Upper and lower case have separate marks. The letter is marked whether it is on or off, so "h
  // !h" is an error and not an override.
  auto& seen = lower ? lowerSet_[static_cast<std::size_t>(c - 'a')] : upperSet_[static_cast<std::size_t>(c - 'A')];
  if (seen) {
    state = State::Bad;
    return true;
  }
  seen = true;
  // Two masks are kept: one for the value and one for the letters that were mentioned. "h" sets
  // bit 4 in both; "!h" clears it in the flags but sets it in the applied mask, which tells "off"
  // from "not mentioned".
  if (!attribute) {
    if (lower) {
      SetLowerCaseFlags(on ? (LowerCaseFlags() | bits) : (LowerCaseFlags() & ~bits));
      SetLowerCaseApplied(LowerCaseApplied() | bits);
    } else {
      SetUpperCaseFlags(on ? (UpperCaseFlags() | bits) : (UpperCaseFlags() & ~bits));
      SetUpperCaseApplied(UpperCaseApplied() | bits);
    }
  }
  return true;
}

// Handles "mpd" and "ecd": bare for on, with "!" for off, or with a value after "@". Unlike "sid"
// and "cv", these are compared in lower case.
FilterStringParser::ParseState FilterStringParser::ParseDissociation(TokenCategory category, const std::string& word) {
  auto& taken = categorySet_[static_cast<std::size_t>(category)];
  if (taken) return State::Good;  // a repeated dissociation word is ignored
  taken = true;
  const bool mpd = category == TokenCategory::MultiPhotonDissociation;
  const std::string_view name = mpd ? "mpd" : "ecd";
  const auto lower = FilterParserDictionary::ToLowerAscii(word);
  const auto set = [&](Codes::OnAnyOffTypes type, double value) {
    if (mpd) {
      SetMultiPhotonDissociationType(type);
      SetMultiPhotonDissociation(value);
    } else {
      SetElectronCaptureDissociationType(type);
      SetElectronCaptureDissociation(value);
    }
  };
  if (lower == name) {
    set(Codes::OnAnyOffTypes::On, 0.0);
    return State::Good;
  }
  if (lower.size() == 4 && lower[0] == '!' && lower.substr(1) == name) {
    set(Codes::OnAnyOffTypes::Off, 0.0);
    return State::Good;
  }
  // A length of at least five ensures that index 3 exists and that there is a character after "@".
  if (lower.size() >= 5 && StartsWith(lower, name) && lower[3] == '@') {
    // The value is any number, not limited to the energy decimals.
    if (const auto value = AnyNumber(std::string_view(word).substr(4))) {
      set(Codes::OnAnyOffTypes::On, *value);
      return State::Good;
    }
  }
  // Any other word with this key takes the category and sets nothing.
  return State::Incomplete;
}

// Handles "sid" and "cv": "!sid" for off, "sid=35" for one value, "sid=10-40" for a ramp and the
// bare word for on.
FilterStringParser::ParseState FilterStringParser::ParseVoltageWord(bool compensation, const std::string& word,
                                                                    ParseState state) {
  const std::string_view name = compensation ? "cv" : "sid";
  const std::string withEquals = std::string(name) + "=";
  const std::string negated = "!" + std::string(name);
  auto& taken = categorySet_[static_cast<std::size_t>(compensation ? TokenCategory::CompensationVoltage
                                                                    : TokenCategory::SourceFragmentation)];
  const auto setState = [&](Codes::OnOffTypes s) {
    if (compensation) SetCompensationVoltage(s);
    else SetSourceFragmentation(s);
  };
  const auto setType = [&](Codes::VoltageTypes t) {
    if (compensation) SetCompensationVoltageType(t);
    else SetSourceFragmentationType(t);
  };
  // Only a word that turns the voltage on takes the category.
  if (taken) return State::Bad;
  // Returns without taking the category, so a later word for the same voltage may still turn it
  // on.
  if (StartsWith(word, negated)) {
    if (word.size() != negated.size()) return State::Bad;
    setState(Codes::OnOffTypes::Off);
    return State::Good;
  }
  if (StartsWith(word, withEquals)) {
    taken = true;
    if (word.size() == withEquals.size()) return State::Bad;
    const std::size_t at = withEquals.size();
    double low = 0.0;
    double high = 0.0;
    bool ramp = false;
    // The single value has to use up the whole word. SignedDouble fails when a sign follows the
    // number, which sends "10-40" to the ramp branch.
    const auto single = SignedDouble(word, at, energyPrecision_);
    if (single.state != State::Bad && single.end == word.size()) {
      low = single.value;
    } else {
      // SimpleDouble is needed here, as it stops at the "-" between the two values without
      // failing. The second number may have its own sign: "sid=-10--40" is a ramp from -10 to -40.
      const auto first = SimpleDouble(word, at, true, energyPrecision_);
      if (first.state == State::Bad || first.end >= word.size() || word[first.end] != '-') return State::Bad;
      const auto second = SignedDouble(word, first.end + 1, energyPrecision_);
      if (second.state == State::Bad || second.end != word.size()) return State::Bad;
      low = first.value;
      high = second.value;
      ramp = true;
    }
    setState(Codes::OnOffTypes::On);
    setType(ramp ? Codes::VoltageTypes::Ramp : Codes::VoltageTypes::SingleValue);
    if (compensation) {
      // Finish compares these marks with the type, so they must change together with it: one value
      // sets low alone, a ramp sets both.
      cvLowGiven_ = true;
      cvHighGiven_ = ramp;
      compensationVoltageLowVal_ = low;
      compensationVoltageHighVal_ = high;
    } else {
      sourceLowGiven_ = true;
      sourceHighGiven_ = ramp;
      sourceCidLowVal_ = low;
      sourceCidHighVal_ = high;
    }
    return State::Good;
  }
  if (StartsWith(word, name)) {
    taken = true;
    setState(Codes::OnOffTypes::On);
    // Relies on ParseBrackets having run. If a range had a voltage, the bare word claims those
    // values; otherwise it means "on, with any value".
    setType(hasSimModeCid_ ? Codes::VoltageTypes::SIM : Codes::VoltageTypes::Any);
    return State::Good;
  }
  // The words are case-sensitive: "SID" or "Cv=5" is consumed and changes nothing.
  return state;
}

// A quick look at whether the word could be a precursor, before its numbers are read. It needs at
// least one digit, and at most one decimal point and one sign in each section between "@" signs.
bool FilterStringParser::PrecursorShape(const std::string& word) const {
  std::int32_t digits = 0;
  bool point = false;
  bool sign = false;
  std::int32_t ats = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (IsDigit(c)) {
      ++digits;
    } else if (IsDecimalPoint(c)) {
      if (point) return false;
      point = true;
    } else if (c == '+' || c == '-') {
      if (sign) return false;
      sign = true;
    } else if (c == '@') {
      // The second "@" ends the look; the later sections are checked in full by
      // ParsePrecursorMass.
      if (++ats == 2) return digits > 0;
      point = sign = false;
    } else {
      if (digits == 0) return false;
      // Reads up to six letters, one more than a name may have, so that a name that is too long is
      // noticed instead of being cut to a shorter match.
      std::size_t end = i;
      while (end < word.size() && IsLetter(word[end]) && end - i < 6) ++end;
      if (end - i > 5) return false;
      return FilterParserDictionary::FindActivation(std::string_view(word).substr(i, end - i)).has_value();
    }
  }
  return digits > 0;
}

// Stores one precursor in the next free slot. currentPrecursor_ advances when the whole word has
// been accepted, so the slot number is also the precursor's index.
FilterStringParser::ParseState FilterStringParser::ParsePrecursorMass(const std::string& word) {
  if (currentPrecursor_ >= kMaxItems) return State::Bad;
  if (word.empty()) return State::Incomplete;
  if (!PrecursorShape(word)) return State::Incomplete;
  // The MS order sets how many precursors are allowed, so a mass written before it is refused.
  if (!msOrderSet_) return State::Bad;
  const auto slot = static_cast<std::size_t>(currentPrecursor_);

  const auto at = word.find('@');
  if (at == std::string::npos) {
    const auto n = SignedDouble(word, 0, massPrecision_);
    if (n.state == State::Bad || n.end != word.size()) return State::Bad;
    // A mass without an activation name may not exceed the count from the MS order: in "ms2 500.00
    // 600.00" the second mass fails.
    if (currentPrecursor_ >= precMassesCount_) return State::Bad;
    massArray_[slot] = n.value;
    ++currentPrecursor_;
    return State::Good;
  }

  // With "@" the mass is read without a sign and has to end exactly at the first "@".
  const auto mass = SimpleDouble(word, 0, false, massPrecision_);
  if (mass.state == State::Bad || mass.end != at) return State::Bad;

  // The "@" sections after the mass: activation names with optional energies, or one energy.
  std::vector<std::string_view> sections;
  for (std::size_t start = at + 1;;) {
    const auto next = word.find('@', start);
    sections.push_back(std::string_view(word).substr(start, next == std::string::npos ? std::string::npos
                                                                                       : next - start));
    if (next == std::string::npos) break;
    start = next + 1;
  }
  // The first character after "@" decides the form: a letter means activation names throughout,
  // anything else means a single energy.
  if (!sections.front().empty() && IsLetter(sections.front()[0])) {
    for (std::size_t s = 0; s < sections.size(); ++s) {
      const auto section = sections[s];
      std::size_t nameEnd = 0;
      while (nameEnd < section.size() && IsLetter(section[nameEnd])) ++nameEnd;
      if (nameEnd == 0) return State::Bad;
      const auto activation = FilterParserDictionary::FindActivation(section.substr(0, nameEnd));
      if (!activation) return State::Bad;
      PrecursorActivation entry;
      entry.Activation = static_cast<Data::FilterEnums::ActivationType>(*activation);
      if (nameEnd < section.size()) {
        const auto energy = SignedDouble(section, nameEnd, energyPrecision_);
        if (energy.state == State::Bad || energy.end != section.size()) return State::Bad;
        entry.PrecursorEnergy = energy.value;
        entry.PrecursorEnergyIsValid = true;
      }
      // The first activation goes into the slot's own arrays. Further ones go to a shared list
      // with the precursor's index in MsOrder, by which ToFilterScanEvent finds them again; -1
      // marks the first as not belonging to that list.
      if (s == 0) {
        entry.MsOrder = -1;
        precEnergyValidArray_[slot] = entry;
        precEnergyArray_[slot] = entry.PrecursorEnergy;
      } else {
        entry.IsMultiple = true;
        entry.MsOrder = currentPrecursor_;
        precursorActivations_.push_back(entry);
      }
    }
    massArray_[slot] = mass.value;
    ++currentPrecursor_;
    // A precursor with a named activation raises the count if it has to, whereas the two other
    // forms are refused beyond it.
    precMassesCount_ = std::max(precMassesCount_, currentPrecursor_);
    return State::Good;
  }

  if (sections.size() != 1) return State::Bad;
  const auto energy = SignedDouble(sections.front(), 0, energyPrecision_);
  if (energy.state == State::Bad || energy.end != sections.front().size()) return State::Bad;
  if (currentPrecursor_ >= precMassesCount_) return State::Bad;
  massArray_[slot] = mass.value;
  precEnergyArray_[slot] = energy.value;
  precEnergyValidArray_[slot].PrecursorEnergy = energy.value;
  precEnergyValidArray_[slot].PrecursorEnergyIsValid = true;
  ++currentPrecursor_;
  return State::Good;
}

// Reads a fixed-point number from `pos` and reports where it stopped. Good means that the text
// ended there, Next that something follows. The early returns hand back the Number as it was
// constructed, the failed result.
FilterStringParser::Number FilterStringParser::SimpleDouble(std::string_view text, std::size_t pos, bool allowSign,
                                                            std::int32_t decimals) const {
  Number n;
  std::string digits;
  std::size_t i = pos;
  if (allowSign && i < text.size() && (text[i] == '-' || text[i] == '+')) {
    // A "+" is skipped without being stored, because from_chars does not accept one.
    if (text[i] == '-') digits.push_back('-');
    ++i;
  }
  std::int32_t count = 0;
  std::int32_t fraction = -1;
  while (i < text.size()) {
    const char c = text[i];
    if (IsDigit(c)) {
      // Two limits apply: doubleLength_ for all digits together and `decimals` for those after the
      // point. With two decimals "500.12" passes and "500.123" fails; it is not rounded.
      if (++count > doubleLength_) return n;
      if (fraction >= 0 && ++fraction > decimals) return n;
      digits.push_back(c);
    } else if (IsDecimalPoint(c) && fraction < 0 && count > 0) {
      fraction = 0;
      // The point is stored as "." whatever character the text uses, since from_chars knows no
      // other. A second point ends the number.
      digits.push_back('.');
    } else {
      break;
    }
    ++i;
  }
  if (count == 0) return n;
  // A number may end in its decimal point, as in "5."; the point is dropped but counts as read in
  // `end`.
  if (digits.back() == '.') digits.pop_back();
  double value = 0.0;
  const auto* first = digits.data();
  const auto* last = digits.data() + digits.size();
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec != std::errc() || end != last) return n;
  n.value = value;
  n.end = i;
  n.state = i == text.size() ? State::Good : State::Next;
  return n;
}

// A looser reader than SimpleDouble: no digit limits, blanks around the number are ignored, and
// exponents such as "1e3" are accepted. The whole text must be the number.
std::optional<double> FilterStringParser::AnyNumber(std::string_view text) const {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  std::string number(text.substr(first, last - first));
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  if (number.empty() || number[0] == '+') return std::nullopt;
  for (char& c : number) {
    // When the decimal separator is another character, a "." is refused rather than taken as a
    // second way to write it.
    if (c == decimalPt_) c = '.';
    else if (c == '.') return std::nullopt;
  }
  double value = 0.0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars also accepts words for infinity and not-a-number, which isfinite turns away.
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

FilterStringParser::Number FilterStringParser::SignedDouble(std::string_view text, std::size_t pos,
                                                            std::int32_t decimals) const {
  auto n = SimpleDouble(text, pos, true, decimals);
  // Next guarantees a character at n.end. A sign straight after the number is an error here, which
  // is how "10-40" is kept from being read as 10.
  if (n.state == State::Next && (text[n.end] == '+' || text[n.end] == '-')) n.state = State::Bad;
  return n;
}

// Moves the parse results into the event form that FilterScanEvent is built from. It works on a
// copy, and that copy must have its index, order, ranges, reactions and voltages before the filter
// is constructed from it.
std::shared_ptr<FilterScanEvent> FilterStringParser::ToFilterScanEvent(bool fromScan) const {
  auto self = std::make_shared<FilterStringParser>(*this);
  // What the filter copies from the parser: scan-type index, order, ranges and reactions.
  self->SetScanTypeIndex(segmentScanEventSet_ ? ((scanSegmentNum_ << 16) | scanScanEventNum_) : -1);
  self->SetMsOrder(static_cast<Codes::MSOrderTypes>(msOrder_));
  std::vector<FileIoStructs::MassRangeStruct> ranges;
  for (std::int32_t i = 0; i < std::max(massRangeCount_, 0); ++i) {
    const auto& r = massRangeArray_[static_cast<std::size_t>(i)];
    FileIoStructs::MassRangeStruct m{};
    m.LowMass = r.low;
    m.HighMass = r.high;
    ranges.push_back(m);
  }
  self->SetMassRanges(std::move(ranges));

  std::vector<Reaction> reactions;
  const auto addReaction = [&](double mass, const PrecursorActivation& a) {
    reactions.emplace_back(a.ToEnergyEx(), false, mass, 1.0, a.PrecursorEnergy, 0.0, 0.0, 0.0);
  };
  // Reactions stay grouped by precursor: the first activation carries the mass, and further
  // activations of the same precursor follow at once with mass 0.0.
  for (std::int32_t i = 0; i < precMassesCount_; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    auto first = precEnergyValidArray_[slot];
    first.PrecursorEnergy = precEnergyArray_[slot];
    addReaction(massArray_[slot], first);
    for (const auto& further : precursorActivations_) {
      if (further.MsOrder == i) addReaction(0.0, further);
    }
  }
  self->SetReactions(std::move(reactions));

  // The voltage list: source-fragmentation values first, then compensation voltages.
  std::vector<double> sfValues;
  std::vector<std::int32_t> sfValid;
  std::vector<double> cvValues;
  // Appends the values of one voltage according to its type. In `valid`, 0 means given and 1 marks
  // a gap; types without values append nothing.
  const auto collect = [&](Codes::VoltageTypes type, bool low, double lowValue, double highValue, int bit,
                           std::vector<double>& values, std::vector<std::int32_t>* valid) {
    switch (type) {
      case Codes::VoltageTypes::SingleValue:
        values.push_back(lowValue);
        if (valid) valid->push_back(0);
        break;
      case Codes::VoltageTypes::Ramp:
        values.push_back(lowValue);
        values.push_back(highValue);
        if (valid) valid->insert(valid->end(), {0, 0});
        break;
      case Codes::VoltageTypes::SIM: {
        // Ranges after the last one with a voltage add no entry, as in the event the text
        // was written from (a gap before a later voltage is written as its value).
        std::int32_t count = 0;
        // Finds the end of the list, one past the last range with a voltage. With voltages on the
        // first and third of four ranges there are three entries: given, a 0.0 gap, given.
        for (std::int32_t i = 0; i < massRangeCount_; ++i) {
          if ((simSourceCidValidArray_[static_cast<std::size_t>(i)] & bit) == 0) count = i + 1;
        }
        for (std::int32_t i = 0; i < count; ++i) {
          const bool given = (simSourceCidValidArray_[static_cast<std::size_t>(i)] & bit) == 0;
          values.push_back(given ? simSourceCidArray_[static_cast<std::size_t>(i)] : 0.0);
          if (valid) valid->push_back(given ? 0 : 1);
        }
        break;
      }
      default:
        break;
    }
    (void)low;
  };
  // The bit values are those of the per-range words: 1 for source fragmentation, 2 for
  // compensation voltage.
  collect(SourceFragmentationType(), sourceLowGiven_, sourceCidLowVal_, sourceCidHighVal_, 1, sfValues, &sfValid);
  std::vector<std::int32_t> cvGiven;
  collect(CompensationVoltageType(), cvLowGiven_, compensationVoltageLowVal_, compensationVoltageHighVal_, 2,
          cvValues, &cvGiven);
  std::vector<double> all = sfValues;
  all.insert(all.end(), cvValues.begin(), cvValues.end());
  self->SetSourceFragmentations(all);

  auto filter = std::make_shared<FilterScanEvent>(std::shared_ptr<const IMirevoScanEvent>(self), fromScan);
  // The filter turns a voltage that is off, or on without values, into "any"; what the text
  // said is kept, so that "!sid" and a bare "cv" select as written and read back the same.
  filter->SetSourceFragmentation(SourceFragmentation());
  filter->SetSourceFragmentationType(SourceFragmentationType());
  filter->SetCompensationVoltage(CompensationVoltage());
  filter->SetCompensationVoltageType(CompensationVoltageType());
  filter->SetMetaFilters(metaFilters_);
  filter->SetLowerCaseFlags(LowerCaseFlags());
  filter->SetLowerCaseApplied(LowerCaseApplied());
  filter->SetUpperCaseFlags(UpperCaseFlags());
  filter->SetUpperCaseApplied(UpperCaseApplied());
  filter->NumSourceFragmentationInfoValues(0);
  filter->NumSourceFragmentationInfoValues(static_cast<std::int32_t>(sfValues.size()));
  for (std::size_t i = 0; i < sfValues.size(); ++i) {
    // Gaps count towards the number of entries, but their 0.0 is not stored as a value.
    if (sfValid[i] == 0) filter->SourceCidInfoValue(static_cast<std::int32_t>(i), sfValues[i]);
  }
  // One entry per compensation voltage, not padded by the source-fragmentation values: the
  // counts of a filter read from its text are then those of the event the text came from.
  filter->NumCompensationVoltageInfoValues(0);
  filter->NumCompensationVoltageInfoValues(static_cast<std::int32_t>(cvValues.size()));
  for (std::size_t i = 0; i < cvValues.size(); ++i) {
    if (cvGiven[i] == 0) filter->CompensationVoltageInfoValue(static_cast<std::int32_t>(i), cvValues[i]);
  }
  // The filter's mass resolution follows from the number of decimals this parser was set to accept
  // in masses.
  filter->SetFilterMassResolutionByMassPrecision(massPrecision_);
  return filter;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
