/*
 * Builds cultures from built-in tables or the C library's locale data, and uses them to format,
 * parse and compare text. FromLocale starts from the invariant values and overwrites what the
 * locales supply, turning strftime formats into the custom patterns that FormatDateTime reads.
 * Numbers pass through an invariant form: Localize swaps in the culture's symbols after
 * formatting, and ParseDouble undoes them before conversion. The instances shared by reference are
 * read-only, and a mutex guards the cache behind FromName.
 */
#include "platform/Culture.h"

#include <fmt/format.h>
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "platform/TextEncoding.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Platform {

// Owns one locale_t. Cultures hold it through a shared_ptr, so copies of a culture share it and
// the last one to go frees it.
struct Culture::LocaleHandle {
  explicit LocaleHandle(locale_t l) : loc(l) {}
  ~LocaleHandle() {
    if (loc != static_cast<locale_t>(0)) freelocale(loc);
  }
  // With a copied handle, both destructors would free the same locale_t.
  LocaleHandle(const LocaleHandle&) = delete;
  LocaleHandle& operator=(const LocaleHandle&) = delete;
  locale_t loc;
};

namespace {

using Corvane::Data::ArgumentException;
using Corvane::Data::InvalidOperationException;

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kAbbrevMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first, as with DAY_1 in the C library, so one day index fits both these names and
// those read from a locale.
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kAbbrevDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// A locale handle that only ever serves as the neutral reference for number conversion and
// case mapping; never installed as the process or thread locale.
locale_t NeutralLocale() {
  // Opened on first use and kept from then on, so callers must not free it. It is null if neither
  // name opens, which is why MapCase, ParseDouble and Compare test it.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

// For these names FromLocale opens nothing and keeps the invariant values. The dot in the prefix
// test lets "C.UTF-8" match, but not just any name that begins with C.
bool IsNeutralLocaleName(const std::string& name) {
  return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// The locale a category resolves to from the environment, as the C library would resolve it.
std::string EnvironmentLocale(const char* category) {
  // LC_ALL overrides the category's own variable, and LANG comes last. A variable set to an empty
  // text counts as unset.
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

// Only plain locale names reach the C library: no path characters, bounded length.
bool IsPlainLocaleName(std::string_view name) {
  // The loop below lets single dots through for names like "de_DE.UTF-8", so ".." needs its own
  // test.
  if (name.empty() || name.size() > 64 || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == '@';
    if (!ok) return false;
  }
  return true;
}

// Null means that the name was refused or no candidate could be opened. FromLocale gives up on
// that for numbers, but keeps the invariant values for time and collation.
std::shared_ptr<Culture::LocaleHandle> OpenLocale(const std::string& name) {
  if (!IsPlainLocaleName(name)) return nullptr;
  std::vector<std::string> candidates;
  // A bare name may open a locale with another code set, so the UTF-8 forms go first: "de_DE" is
  // tried as "de_DE.UTF-8", then "de_DE.utf8", then as given.
  if (name.find('.') == std::string::npos && name.find('@') == std::string::npos) {
    candidates.push_back(name + ".UTF-8");
    candidates.push_back(name + ".utf8");
  }
  candidates.push_back(name);
  for (const auto& candidate : candidates) {
    locale_t l = newlocale(LC_ALL_MASK, candidate.c_str(), static_cast<locale_t>(0));
    if (l != static_cast<locale_t>(0)) return std::make_shared<Culture::LocaleHandle>(l);
  }
  return nullptr;
}

// Locale texts in the locale's own code set; anything that is not UTF-8 is made valid.
std::string LocaleText(nl_item item, locale_t loc) {
  const char* text = nl_langinfo_l(item, loc);
  if (text == nullptr) return {};
  // The result is a separate string, so it stays valid after the locale handle is freed.
  return Utf16ToUtf8(Utf8ToUtf16(text));
}

// "de_DE.UTF-8@euro" -> "de-DE".
std::string CultureNameFromLocaleName(std::string_view locale) {
  // Without either mark, cut is npos and substr keeps the whole name.
  const std::size_t cut = locale.find_first_of(".@");
  std::string name(locale.substr(0, cut));
  for (char& c : name) {
    if (c == '_') c = '-';
  }
  return name;
}

// Keeps FormatDateTime from reading literal text as pattern letters. ASCII letters and percent
// signs are put in single quotes, quote marks and backslashes are escaped, and the rest stays
// bare: " de " becomes " 'de' ".
std::string QuoteLiteral(std::string_view literal) {
  std::string out;
  std::string run;
  auto flush = [&] {
    if (!run.empty()) {
      out += '\'';
      out += run;
      out += '\'';
      run.clear();
    }
  };
  for (char c : literal) {
    // The open run is closed first because FormatDateTime gives a backslash no special meaning
    // inside quotes.
    if (c == '\'' || c == '"' || c == '\\') {
      flush();
      out += '\\';
      out += c;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%') {
      run += c;
    } else {
      flush();
      out += c;
    }
  }
  flush();
  return out;
}

// Converts a C-library date/time format into the custom-pattern notation.
std::string PatternFromStrftime(std::string_view format, locale_t loc, int depth = 0) {
  // Literal text gathers until the next conversion arrives and is quoted in one go, so "%d.%m.%Y"
  // becomes "dd.MM.yyyy".
  std::string out;
  std::string literal;
  auto emit = [&](std::string_view token) {
    out += QuoteLiteral(literal);
    literal.clear();
    out += token;
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A percent sign at the very end has no conversion letter and stays as text.
    if (c != '%' || i + 1 >= format.size()) {
      literal += c;
      continue;
    }
    char conversion = format[++i];
    // Skip the modifiers and flags that may stand between '%' and the conversion letter.
    while (std::string_view("EO-_0^#").find(conversion) != std::string_view::npos && i + 1 < format.size()) {
      // "%Ey" is thus read like "%y" and gives "yy".
      conversion = format[++i];
    }
    switch (conversion) {
      case 'd': emit("dd"); break;
      case 'e': emit("d"); break;
      case 'm': emit("MM"); break;
      case 'Y': emit("yyyy"); break;
      case 'y': emit("yy"); break;
      case 'H': emit("HH"); break;
      case 'k': emit("H"); break;
      case 'I': emit("hh"); break;
      case 'l': emit("h"); break;
      case 'M': emit("mm"); break;
      case 'S': emit("ss"); break;
      case 'p':
      case 'P': emit("tt"); break;
      case 'b':
      case 'h': emit("MMM"); break;
      case 'B': emit("MMMM"); break;
      case 'a': emit("ddd"); break;
      case 'A': emit("dddd"); break;
      case 'T': emit("HH:mm:ss"); break;
      case 'R': emit("HH:mm"); break;
      case 'D': emit("MM/dd/yy"); break;
      case 'F': emit("yyyy-MM-dd"); break;
      case 'r':
        // The locale's own 12-hour format could contain %r again, so the recursion stops at depth
        // 2 with a fixed pattern. The nested result is already a pattern and must not be quoted
        // again.
        if (depth < 2) {
          emit(PatternFromStrftime(nl_langinfo_l(T_FMT_AMPM, loc), loc, depth + 1));
        } else {
          emit("hh:mm:ss tt");
        }
        break;
      case 'n':
      case 't': literal += ' '; break;
      case '%': literal += '%'; break;
      default: break;  // zone, week numbers and the like have no place in these patterns
    }
  }
  out += QuoteLiteral(literal);
  return out;
}

// Needs pos <= text.size(), or the subtraction wraps around. An empty prefix never matches, and
// the parsers depend on that: a culture without grouping has an empty group separator, and
// matching it would loop without moving forward.
bool StartsWith(std::string_view text, std::size_t pos, std::string_view prefix) {
  return !prefix.empty() && text.size() - pos >= prefix.size() && text.compare(pos, prefix.size(), prefix) == 0;
}

// The part of a number text that both parsers share: the white space the styles allow is
// trimmed and a leading sign the styles allow is taken.
struct NumberBody {
  // Still includes the leading white space and the sign, so read it from pos onwards.
  std::string_view body;  // the text up to the trimmed end
  std::size_t pos = 0;    // where the digits start
  bool negative = false;
};

NumberBody TrimAndTakeSign(std::string_view text, NumberStyles styles, std::string_view negativeSign,
                           std::string_view positiveSign) {
  std::size_t pos = 0;
  std::size_t stop = text.size();
  if (HasStyle(styles, NumberStyles::AllowLeadingWhite)) {
    while (pos < stop && IsWhiteSpace(text[pos])) ++pos;
  }
  if (HasStyle(styles, NumberStyles::AllowTrailingWhite)) {
    while (stop > pos && IsWhiteSpace(text[stop - 1])) --stop;
  }
  NumberBody result{text.substr(0, stop), pos, false};
  // At most one sign is taken. In "--5" the second "-" stays behind, and the digit loops then
  // reject the text.
  if (HasStyle(styles, NumberStyles::AllowLeadingSign)) {
    if (StartsWith(result.body, pos, negativeSign)) {
      result.negative = true;
      result.pos += negativeSign.size();
    } else if (StartsWith(result.body, pos, positiveSign)) {
      result.pos += positiveSign.size();
    }
  }
  return result;
}

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const std::u16string units = Utf8ToUtf16(text);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

// Writes one code point in one to four bytes, the reverse of DecodeUtf8. U+00E9 takes two: 0xC0 |
// 0x03 and 0x80 | 0x29, which is C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Pure ASCII text takes a short path that flips bit 0x20, turning 'A' (0x41) into 'a' (0x61). The
// range from asciiFrom to asciiTo must therefore hold letters of one case only. Other text is
// mapped code point by code point, and its byte length may change.
template <typename Map>
std::string MapCase(std::string_view text, Map map, char asciiFrom, char asciiTo) {
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    std::string out(text);
    for (char& c : out) {
      if (c >= asciiFrom && c <= asciiTo) c = static_cast<char>(c ^ 0x20);
    }
    return out;
  }
  std::string out;
  out.reserve(text.size());
  const locale_t loc = NeutralLocale();
  for (char32_t cp : DecodeUtf8(text)) {
    char32_t mapped = cp;
    // Without a neutral locale only the ASCII letters are mapped, and other code points pass
    // through unchanged.
    if (loc != static_cast<locale_t>(0)) {
      mapped = static_cast<char32_t>(map(static_cast<wint_t>(cp), loc));
    } else if (cp >= static_cast<char32_t>(asciiFrom) && cp <= static_cast<char32_t>(asciiTo)) {
      mapped = cp ^ 0x20;
    }
    AppendUtf8(out, mapped);
  }
  return out;
}

// Pads with zeros but never cuts: 7 at width 2 gives "07", and 2024 at width 3 stays "2024".
std::string Pad(std::int64_t value, int width) { return fmt::format("{:0{}d}", value, width); }

}  // namespace

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) noexcept {
  // Folding ASCII letters never changes the byte count, so texts of different length cannot be
  // equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Starting point for the other cultures. Separators and signs come from the member defaults and
// the rest is set here, so a culture whose locale lacks something still has usable values.
Culture Culture::MakeInvariant() {
  Culture c;
  c.invariant_ = true;
  c.readOnly_ = true;
  c.shortDate_ = "MM/dd/yyyy";
  c.longTime_ = "HH:mm:ss";
  c.am_ = "AM";
  c.pm_ = "PM";
  for (std::size_t i = 0; i < 12; ++i) {
    c.months_[i] = kMonths[i];
    c.abbrevMonths_[i] = kAbbrevMonths[i];
  }
  for (std::size_t i = 0; i < 7; ++i) {
    c.days_[i] = kDays[i];
    c.abbrevDays_[i] = kAbbrevDays[i];
  }
  return c;
}

// The English names and the AM and PM texts come along with the invariant copy. The result is left
// changeable, and EnUs locks its own shared copy.
Culture Culture::MakeEnUs() {
  Culture c = MakeInvariant();
  c.invariant_ = false;
  c.readOnly_ = false;
  c.name_ = "en-US";
  c.shortDate_ = "M/d/yyyy";
  c.longTime_ = "h:mm:ss tt";
  return c;
}

const Culture& Culture::Invariant() {
  static const Culture invariant = MakeInvariant();
  return invariant;
}

const Culture& Culture::EnUs() {
  static const Culture enUs = [] {
    Culture c = MakeEnUs();
    c.readOnly_ = true;
    return c;
  }();
  return enUs;
}

// Fails only when the numeric locale cannot be opened. A missing time or collation locale leaves
// the invariant behaviour for that part.
std::optional<Culture> Culture::FromLocale(const std::string& cultureName, const std::string& numericLocale,
                                           const std::string& timeLocale, const std::string& collateLocale) {
  Culture c = MakeInvariant();
  c.invariant_ = false;
  c.readOnly_ = false;
  c.name_ = cultureName;

  if (!IsNeutralLocaleName(numericLocale)) {
    const auto numeric = OpenLocale(numericLocale);
    if (!numeric) return std::nullopt;
    const std::string decimal = LocaleText(RADIXCHAR, numeric->loc);
    if (!decimal.empty()) c.decimal_ = decimal;
    c.group_ = LocaleText(THOUSEP, numeric->loc);
    // If both separators were the same text, a reader could not tell grouping from decimals, so
    // grouping is given up.
    if (c.group_ == c.decimal_) c.group_.clear();
  }
  // Has to follow the step that settles the decimal separator: with "," for both, a list holding
  // "1,5" would be ambiguous.
  c.list_ = c.decimal_ == "," ? ";" : ",";

  if (!IsNeutralLocaleName(timeLocale)) {
    if (const auto time = OpenLocale(timeLocale)) {
      const locale_t loc = time->loc;
      const std::string shortDate = PatternFromStrftime(nl_langinfo_l(D_FMT, loc), loc);
      const std::string longTime = PatternFromStrftime(nl_langinfo_l(T_FMT, loc), loc);
      // A format made only of conversions without a counterpart yields an empty pattern, and the
      // invariant one then stays.
      if (!shortDate.empty()) c.shortDate_ = shortDate;
      if (!longTime.empty()) c.longTime_ = longTime;
      c.am_ = LocaleText(AM_STR, loc);
      c.pm_ = LocaleText(PM_STR, loc);
      for (int i = 0; i < 12; ++i) {
        // Relies on the MON_ constants being consecutive numbers, as the loops for the other names
        // do with theirs.
        c.months_[static_cast<std::size_t>(i)] = LocaleText(static_cast<nl_item>(MON_1 + i), loc);
        c.abbrevMonths_[static_cast<std::size_t>(i)] = LocaleText(static_cast<nl_item>(ABMON_1 + i), loc);
      }
      for (int i = 0; i < 7; ++i) {
        c.days_[static_cast<std::size_t>(i)] = LocaleText(static_cast<nl_item>(DAY_1 + i), loc);
        c.abbrevDays_[static_cast<std::size_t>(i)] = LocaleText(static_cast<nl_item>(ABDAY_1 + i), loc);
      }
    }
  }

  // If this gives null, Compare uses the culture-independent order.
  if (!IsNeutralLocaleName(collateLocale)) c.collate_ = OpenLocale(collateLocale);
  return c;
}

Culture Culture::FromEnvironment() {
  const std::string numeric = EnvironmentLocale("LC_NUMERIC");
  const std::string time = EnvironmentLocale("LC_TIME");
  const std::string collate = EnvironmentLocale("LC_COLLATE");
  std::optional<Culture> c;
  if (!IsNeutralLocaleName(numeric) || !IsNeutralLocaleName(time)) {
    // The numeric locale names the culture unless it is neutral: "C" for numbers with
    // "fr_FR.UTF-8" for time gives "fr-FR".
    const std::string& named = IsNeutralLocaleName(numeric) ? time : numeric;
    c = FromLocale(CultureNameFromLocaleName(named), numeric, time, collate);
    // The time locale is opened as a test first, because FromLocale with "C" for numbers succeeds
    // even when that locale is missing and would return a culture named after it.
    if (!c && !IsNeutralLocaleName(time) && OpenLocale(time)) {  // numeric locale missing
      c = FromLocale(CultureNameFromLocaleName(time), "C", time, collate);
    }
  }
  Culture result = c ? std::move(*c) : MakeInvariant();
  result.readOnly_ = true;
  return result;
}

const Culture& Culture::Current() {
  static const Culture current = FromEnvironment();
  return current;
}

std::optional<Culture> Culture::FromName(std::string_view name) {
  if (name.empty()) return Invariant();
  if (EqualsIgnoreAsciiCase(name, "en-US")) return MakeEnUs();
  if (!IsPlainLocaleName(name)) return std::nullopt;

  static std::mutex cacheMutex;
  static std::unordered_map<std::string, std::optional<Culture>> cache;
  const std::string key(name);
  {
    // The lock covers only the lookup, so slow locale loading does not hold up other threads. Two
    // threads may then build the same culture, and emplace keeps the entry that came first.
    std::lock_guard<std::mutex> lock(cacheMutex);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
  }

  // "de-de" -> locale "de_DE", culture "de-DE"; names with a code set or modifier go as given.
  std::string localeName = key;
  std::string cultureName = key;
  if (key.find_first_of(".@") == std::string::npos) {
    const std::size_t dash = key.find_first_of("-_");
    std::string language = ToLowerInvariant(key.substr(0, dash));
    std::string region = dash == std::string::npos ? "" : ToUpperInvariant(key.substr(dash + 1));
    localeName = region.empty() ? language : language + "_" + region;
    cultureName = region.empty() ? language : language + "-" + region;
  } else {
    cultureName = CultureNameFromLocaleName(key);
  }
  std::optional<Culture> result = FromLocale(cultureName, localeName, localeName, localeName);

  std::lock_guard<std::mutex> lock(cacheMutex);
  // Failed lookups are stored too, as an empty optional, so a missing locale is not searched for
  // again.
  if (cache.size() < 64) cache.emplace(key, result);  // names may come from files: keep the cache bounded
  return result;
}

void Culture::SetDecimalSeparator(std::string separator) {
  if (readOnly_) throw InvalidOperationException("Instance is read-only.");
  // StartsWith never matches an empty text, so ParseDouble could no longer read decimals, and
  // Localize would drop the point.
  if (separator.empty()) throw ArgumentException("Decimal separator cannot be the empty string.", "value");
  decimal_ = std::move(separator);
}

std::string Culture::Localize(std::string_view invariantNumber) const {
  if (decimal_ == "." && group_ == "," && negative_ == "-" && positive_ == "+") return std::string(invariantNumber);
  std::string out;
  out.reserve(invariantNumber.size() + 8);
  // A single pass keeps replaced symbols from being replaced again: with "," for decimals and "."
  // for groups, "1,234.5" becomes "1.234,5".
  for (char c : invariantNumber) {
    switch (c) {
      case '.': out += decimal_; break;
      case ',': out += group_; break;
      case '-': out += negative_; break;
      case '+': out += positive_; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string Culture::FormatFixed(double value, int decimals) const {
  // Handled before formatting because {fmt} would write "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : negative_ + "Infinity";
  const int places = decimals < 0 ? 0 : (decimals > 99 ? 99 : decimals);
  return Localize(fmt::format("{:.{}f}", value, places));
}

std::optional<double> Culture::ParseDouble(std::string_view text, NumberStyles styles) const {
  const NumberBody number = TrimAndTakeSign(text, styles, negative_, positive_);
  const std::string_view body = number.body;
  const std::size_t stop = body.size();
  std::size_t pos = number.pos;
  const bool negative = number.negative;
  const std::string_view rest = body.substr(pos);
  // The sign is already taken, so "-Infinity" arrives here as "Infinity". For NaN the sign makes
  // no difference.
  if (EqualsIgnoreAsciiCase(rest, "NaN")) return std::nan("");
  if (EqualsIgnoreAsciiCase(rest, "Infinity") || rest == "\xE2\x88\x9E") {
    return negative ? -HUGE_VAL : HUGE_VAL;
  }

  // Group separators that are no-break spaces are also typed as ordinary blanks.
  const bool spaceGroups = group_ == "\xC2\xA0" || group_ == "\xE2\x80\xAF";
  // Collects the number in invariant form: with "." for groups and "," for decimals, "-1.234,5"
  // becomes "-1234.5".
  std::string normal = negative ? "-" : "";
  bool anyDigit = false;
  while (pos < stop) {
    const char c = body[pos];
    if (c >= '0' && c <= '9') {
      normal += c;
      anyDigit = true;
      ++pos;
    } else if (HasStyle(styles, NumberStyles::AllowDecimalPoint) && StartsWith(body, pos, decimal_)) {
      // Tested ahead of the group separator, so the decimal reading wins if both are the same
      // text.
      break;
    } else if (HasStyle(styles, NumberStyles::AllowThousands) && anyDigit && StartsWith(body, pos, group_)) {
      // Group lengths are not checked, so with "," for groups "1,23" reads as 123.
      pos += group_.size();
    } else if (HasStyle(styles, NumberStyles::AllowThousands) && anyDigit && spaceGroups && c == ' ') {
      ++pos;
    } else {
      break;
    }
  }
  if (HasStyle(styles, NumberStyles::AllowDecimalPoint) && StartsWith(body, pos, decimal_)) {
    pos += decimal_.size();
    normal += '.';
    while (pos < stop && body[pos] >= '0' && body[pos] <= '9') {
      normal += body[pos++];
      anyDigit = true;
    }
  }
  // Digits on one side of the separator are enough: ".5" and "5." pass, a lone "." does not.
  if (!anyDigit) return std::nullopt;
  if (HasStyle(styles, NumberStyles::AllowExponent) && pos < stop && (body[pos] == 'e' || body[pos] == 'E')) {
    ++pos;
    normal += 'e';
    if (pos < stop && (body[pos] == '+' || body[pos] == '-')) normal += body[pos++];
    bool expDigit = false;
    while (pos < stop && body[pos] >= '0' && body[pos] <= '9') {
      normal += body[pos++];
      expDigit = true;
    }
    if (!expDigit) return std::nullopt;
  }
  if (pos != stop) return std::nullopt;
  const locale_t loc = NeutralLocale();
  if (loc == static_cast<locale_t>(0)) return std::nullopt;
  // The text now uses "." for decimals, so it is converted in the neutral locale. Plain strtod
  // follows the process locale and could stop at the point.
  return strtod_l(normal.c_str(), nullptr, loc);
}

std::optional<std::int32_t> Culture::ParseInt32(std::string_view text, NumberStyles styles) const {
  const NumberBody number = TrimAndTakeSign(text, styles, negative_, positive_);
  const std::string_view body = number.body;
  const std::size_t stop = body.size();
  std::size_t pos = number.pos;
  const bool negative = number.negative;
  std::int64_t value = 0;
  bool anyDigit = false;
  while (pos < stop) {
    const char c = body[pos];
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Checking after each digit keeps the 64-bit value from overflowing. 2147483648 itself must
      // pass here, because "-2147483648" is valid, and the check after the sign is applied rejects
      // it when positive.
      if (value > 2147483648LL) return std::nullopt;
      anyDigit = true;
      ++pos;
    } else if (HasStyle(styles, NumberStyles::AllowThousands) && anyDigit && StartsWith(body, pos, group_)) {
      pos += group_.size();
    } else {
      return std::nullopt;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string Culture::FormatDateTime(const LocalDateTime& t, std::string_view pattern) const {
  std::string out;
  const std::size_t n = pattern.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = pattern.find(c, i + 1);
      // A quote that is never closed takes the rest of the pattern as literal text.
      const std::size_t last = close == std::string_view::npos ? n : close;
      out.append(pattern.substr(i + 1, last - i - 1));
      i = last == n ? n : last + 1;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < n) out += pattern[i + 1];
      // A backslash at the very end writes nothing, and i then passes n and ends the loop.
      i += 2;
      continue;
    }
    std::size_t run = 1;
    while (i + run < n && pattern[i + run] == c) ++run;
    const int len = static_cast<int>(run);
    // Hours 0 and 12 both give 12, and 13 gives 1.
    const int hour12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
    switch (c) {
      case 'd':
        if (len == 1) out += std::to_string(t.Day);
        else if (len == 2) out += Pad(t.Day, 2);
        else if (len == 3) out += abbrevDays_[static_cast<std::size_t>(t.DayOfWeek())];
        else out += days_[static_cast<std::size_t>(t.DayOfWeek())];
        break;
      case 'M':
        // Writes nothing for a month outside 1 to 12, which would index past the name arrays.
        if (t.Month < 1 || t.Month > 12) break;
        if (len == 1) out += std::to_string(t.Month);
        else if (len == 2) out += Pad(t.Month, 2);
        else if (len == 3) out += abbrevMonths_[static_cast<std::size_t>(t.Month - 1)];
        else out += months_[static_cast<std::size_t>(t.Month - 1)];
        break;
      case 'y':
        // For the year 2005, "y" gives "5", "yy" gives "05" and "yyyy" gives "2005".
        if (len == 1) out += std::to_string(t.Year % 100);
        else if (len == 2) out += Pad(t.Year % 100, 2);
        else out += Pad(t.Year, len);
        break;
      case 'h': out += len == 1 ? std::to_string(hour12) : Pad(hour12, 2); break;
      case 'H': out += len == 1 ? std::to_string(t.Hour) : Pad(t.Hour, 2); break;
      case 'm': out += len == 1 ? std::to_string(t.Minute) : Pad(t.Minute, 2); break;
      case 's': out += len == 1 ? std::to_string(t.Second) : Pad(t.Second, 2); break;
      case 'f':
      case 'F': {
        const int digits = len > 7 ? 7 : len;
        // The fraction is cut, not rounded. Ticks of 500000 are padded to "0500000", so "fff"
        // gives "050", and "FFF" then drops the last zero.
        std::string fraction = Pad(t.Ticks, 7).substr(0, static_cast<std::size_t>(digits));
        if (c == 'F') {
          while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
          // With no fraction left, the point before it goes too: "ss.FFF" at 7 seconds and zero
          // Ticks gives "07".
          if (fraction.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += fraction;
        break;
      }
      case 't': {
        const std::string& designator = t.Hour < 12 ? am_ : pm_;
        if (len == 1) {
          if (!designator.empty()) out += designator.substr(0, 1);
        } else {
          out += designator;
        }
        break;
      }
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

int Culture::Compare(std::string_view a, std::string_view b) const {
  if (collate_) {
    // strcoll_l needs null-terminated text, which a string_view does not promise.
    const std::string x(a), y(b);
    const int r = strcoll_l(x.c_str(), y.c_str(), collate_->loc);
    if (r != 0) return r < 0 ? -1 : 1;
    // A locale may rank different texts as equal. The byte order then decides, so 0 means
    // identical texts.
    const int o = x.compare(y);
    return o < 0 ? -1 : (o > 0 ? 1 : 0);
  }
  // Culture-independent order: letters compare without case first, then lower case sorts
  // before upper case, then by code point.
  const std::u32string x = DecodeUtf8(a);
  const std::u32string y = DecodeUtf8(b);
  const locale_t loc = NeutralLocale();
  auto fold = [loc](char32_t cp) {
    return loc != static_cast<locale_t>(0) ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc)) : cp;
  };
  const std::size_t common = x.size() < y.size() ? x.size() : y.size();
  for (std::size_t i = 0; i < common; ++i) {
    const char32_t fx = fold(x[i]);
    const char32_t fy = fold(y[i]);
    if (fx != fy) return fx < fy ? -1 : 1;
  }
  // Length counts before case, so "A" sorts before "ab" although "a" sorts before "A".
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  for (std::size_t i = 0; i < common; ++i) {
    if (x[i] != y[i]) {
      // A code point that folding leaves unchanged counts as lower case here, so "a" comes before
      // "A".
      const bool xLower = fold(x[i]) == x[i];
      const bool yLower = fold(y[i]) == y[i];
      if (xLower != yLower) return xLower ? -1 : 1;
      return x[i] < y[i] ? -1 : 1;
    }
  }
  return 0;
}

std::string Culture::ToLowerInvariant(std::string_view text) {
  return MapCase(text, [](wint_t c, locale_t l) { return towlower_l(c, l); }, 'A', 'Z');
}

std::string Culture::ToUpperInvariant(std::string_view text) {
  return MapCase(text, [](wint_t c, locale_t l) { return towupper_l(c, l); }, 'a', 'z');
}

}  // namespace VelmorPexton::Platform
