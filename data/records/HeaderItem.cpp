#include "data/records/HeaderItem.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <system_error>
#include <type_traits>
#include <variant>

#include "base/Exceptions.h"
#include "platform/TextEncoding.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using Platform::NumberStyles;

// First code unit of each run of ten decimal digits (Unicode category Nd) in the basic plane.
// Text is walked by UTF-16 units, so digits beyond the basic plane (surrogate pairs) are
// ordinary characters.
constexpr char16_t kDigitBlocks[] = {
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6,
    0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80,
    0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0,
    0xFF10,
};

// The digit's value, or -1 when the unit is no decimal digit.
int DigitValue(char16_t unit) {
  for (const char16_t start : kDigitBlocks) {
    if (unit >= start && unit < start + 10) return unit - start;
  }
  return -1;
}

bool IsDigit(char16_t unit) { return DigitValue(unit) >= 0; }

// The three spellings of a flag: TRUEFALSE, YESNO, ONOFF.
std::string FlagText(GenericDataTypes type, bool value) {
  switch (type) {
    case GenericDataTypes::YESNO: return value ? "Yes" : "No";
    case GenericDataTypes::ONOFF: return value ? "On" : "Off";
    default: return value ? "True" : "False";
  }
}

bool IsFlagType(GenericDataTypes type) {
  return type == GenericDataTypes::TRUEFALSE || type == GenericDataTypes::YESNO || type == GenericDataTypes::ONOFF;
}

bool IsFloatType(GenericDataTypes type) {
  return type == GenericDataTypes::FLOAT || type == GenericDataTypes::DOUBLE;
}

bool IsTextType(GenericDataTypes type) {
  return type == GenericDataTypes::CHAR_STRING || type == GenericDataTypes::WCHAR_STRING;
}

// Shortest round-trip text of a number, with an upper-case exponent ("1E+20", "1.5E-05").
template <typename F>
std::string RoundTripText(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  std::string text = fmt::format("{}", value);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

// The value's own text, as the invariant culture writes it.
std::string OwnText(const DynamicValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return std::string();
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_floating_point_v<T>) {
          return RoundTripText(v);
        } else {
          return fmt::format("{}", static_cast<std::int64_t>(v));
        }
      },
      value);
}

// A finite number as its shortest round-trip decimal digits: value = digits[0].digits[1..] x
// 10^exponent. A binary32 value gives its own shortest digits, so that 0.1f shows as 0.1
// however many decimals are asked for.
struct DecimalDigits {
  bool Negative = false;
  std::string Digits;  // no leading zeros; "0" for zero
  int Exponent = 0;
};

template <typename F>
DecimalDigits ShortestDigits(F value) {
  // Scientific form without a precision is the shortest round-trip form ("-1.2345e+03");
  // {fmt}'s "{:e}" would stop at six significant digits.
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0e+00");
  DecimalDigits result;
  std::size_t i = 0;
  if (text[i] == '-') {
    result.Negative = true;
    ++i;
  }
  const std::size_t e = text.find('e', i);
  for (std::size_t k = i; k < e; ++k) {
    if (text[k] != '.') result.Digits += text[k];
  }
  result.Exponent = std::atoi(text.c_str() + e + 1);
  while (result.Digits.size() > 1 && result.Digits.back() == '0') result.Digits.pop_back();
  return result;
}

// Keeps the first `keep` digits, rounding half away from zero; answers whether the rounding
// carried into a new leading digit.
bool RoundDigits(std::string& digits, std::size_t keep) {
  if (digits.size() <= keep) {
    digits.append(keep - digits.size(), '0');
    return false;
  }
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (!up) return false;
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return false;
    }
    digits[k] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// Fixed point with exactly `places` decimals, in invariant form.
std::string FixedText(const DecimalDigits& number, int places) {
  std::string digits = number.Digits;
  long integerDigits = static_cast<long>(number.Exponent) + 1;
  if (number.Digits == "0") {
    integerDigits = 1;
  } else if (integerDigits <= 0) {
    digits.insert(0, static_cast<std::size_t>(1 - integerDigits), '0');
    integerDigits = 1;
  }
  if (RoundDigits(digits, static_cast<std::size_t>(integerDigits + places))) ++integerDigits;
  std::string integerPart = digits.substr(0, static_cast<std::size_t>(integerDigits));
  const std::size_t firstNonZero = integerPart.find_first_not_of('0');
  integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);
  std::string text = number.Negative ? "-" + integerPart : integerPart;
  if (places > 0) text += "." + digits.substr(static_cast<std::size_t>(integerDigits));
  return text;
}

// One digit before the point, at most `places` after it (no trailing zeros, no bare point),
// "E", the exponent's sign and its digits without leading zeros ("1.235E+4").
std::string ScientificText(const DecimalDigits& number, int places) {
  if (number.Digits == "0") return "0E+0";
  std::string digits = number.Digits;
  int exponent = number.Exponent;
  if (RoundDigits(digits, static_cast<std::size_t>(places) + 1)) {
    ++exponent;
    digits.pop_back();
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string text = number.Negative ? "-" : "";
  text += digits[0];
  if (digits.size() > 1) text += "." + digits.substr(1);
  return text + fmt::format("E{}{}", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
}

}  // namespace

HeaderItem::HeaderItem() : culture_(Platform::Culture::Invariant()) {}

HeaderItem::HeaderItem(std::string label, GenericDataTypes dataType, std::int32_t stringLengthOrPrecision,
                       bool isScientificNotation)
    : label_(std::move(label)),
      dataType_(dataType),
      stringLengthOrPrecision_(stringLengthOrPrecision),
      isScientificNotation_(isScientificNotation),
      culture_(Platform::Culture::Invariant()) {}

bool HeaderItem::SetCulture(std::string_view locale, std::string_view listSeparator,
                            std::string_view decimalSeparator) {
  locale_ = std::string(locale);
  std::optional<Platform::Culture> named = Platform::Culture::FromName(locale);
  if (!named) {
    culture_ = Platform::Culture::Invariant();
    return false;
  }
  culture_ = *std::move(named);
  listSeparator_ = listSeparator.empty() ? culture_.ListSeparator() : std::string(listSeparator);
  if (!decimalSeparator.empty()) {
    try {
      culture_.SetDecimalSeparator(std::string(decimalSeparator));
    } catch (const std::exception&) {
      culture_ = Platform::Culture::Invariant();
      return false;
    }
  }
  return true;
}

bool HeaderItem::IsNumeric() const { return IHeaderItem::IsNumeric(); }

bool HeaderItem::IsVariableHeader(std::int32_t count) const {
  return label_ == "\x01" && IsTextType(dataType_) &&
         static_cast<std::int64_t>(stringLengthOrPrecision_) >= static_cast<std::int64_t>(count) - 1;
}

std::int32_t HeaderItem::FormatPrecision() const {
  return std::clamp<std::int32_t>(stringLengthOrPrecision_, 0, MaxFormatPrecision);
}

template <typename F>
std::string HeaderItem::FormatNumber(F value) const {
  const int places = FormatPrecision();
  if (!std::isfinite(value)) return culture_.FormatFixed(static_cast<double>(value), places);
  const DecimalDigits digits = ShortestDigits(value);
  return culture_.Localize(isScientificNotation_ ? ScientificText(digits, places) : FixedText(digits, places));
}

std::string HeaderItem::FormatNumericValue(std::string_view text) const {
  const auto& invariant = Platform::Culture::Invariant();
  if (isScientificNotation_) {
    const std::optional<double> value = invariant.ParseDouble(text, NumberStyles::FloatAndThousands);
    return value ? FormatNumber(*value) : std::string(text);
  }
  return FormatNumber(invariant.ParseDouble(text, NumberStyles::Float).value_or(0.0));
}

std::string HeaderItem::FormatNumericObject(const DynamicValue& value) const {
  if (const auto* f = std::get_if<float>(&value)) return FormatNumber(*f);
  if (const auto* d = std::get_if<double>(&value)) return FormatNumber(*d);
  return "0";
}

std::string HeaderItem::FormatRawValue(const DynamicValue& value, bool analyze, std::string_view separators) const {
  if (std::holds_alternative<std::monostate>(value)) return std::string();
  if (IsFlagType(dataType_)) {
    const auto* flag = std::get_if<bool>(&value);
    if (flag == nullptr) throw InvalidCastException();
    return FlagText(dataType_, *flag);
  }
  if (IsFloatType(dataType_)) return FormatNumericObject(value);
  if (IsTextType(dataType_)) {
    std::string text = OwnText(value);
    return analyze ? Analyze(text, separators) : text;
  }
  return OwnText(value);
}

std::string HeaderItem::FormatValue(std::string_view text, bool analyze, std::string_view separators) const {
  if (IsFlagType(dataType_))
    return FlagText(dataType_, Platform::EqualsIgnoreAsciiCase(Platform::TrimWhiteSpace(text), "true"));
  if (IsFloatType(dataType_)) return FormatNumericValue(text);
  if (IsTextType(dataType_) && analyze) return Analyze(text, separators);
  return std::string(text);
}

std::string HeaderItem::Analyze(std::string_view text, std::string_view separators) const {
  const std::u16string in = Platform::Utf8ToUtf16(text);
  std::u16string separatorSet = Platform::Utf8ToUtf16(separators);
  if (separatorSet.empty()) separatorSet = u",";
  const std::u16string listSeparator = Platform::Utf8ToUtf16(listSeparator_);
  const std::size_t n = in.size();
  std::u16string out;
  out.reserve(n + 8);

  // Reads one number at `i`: digits, then "." and more digits. A number with decimals comes
  // back written in the culture with as many decimals as it had; anything else as it stood.
  auto parseNumber = [&](std::size_t& i, bool& parsed) {
    const std::size_t start = i;
    std::string ascii;
    while (i < n && IsDigit(in[i])) ascii += static_cast<char>('0' + DigitValue(in[i++]));
    parsed = false;
    if (i < n && in[i] == u'.') {
      ++i;
      ascii += '.';
      int decimals = 0;
      while (i < n && IsDigit(in[i])) {
        ascii += static_cast<char>('0' + DigitValue(in[i++]));
        ++decimals;
      }
      if (decimals > 0) {
        parsed = true;
        const double value = std::strtod(ascii.c_str(), nullptr);
        if (!std::isfinite(value)) return Platform::Utf8ToUtf16(culture_.FormatFixed(value, decimals));
        return Platform::Utf8ToUtf16(culture_.Localize(FixedText(ShortestDigits(value), decimals)));
      }
    }
    return in.substr(start, i - start);
  };

  std::size_t i = 0;
  while (i < n) {
    if (!IsDigit(in[i])) {
      out += in[i++];
      continue;
    }
    for (;;) {
      bool parsed = false;
      out += parseNumber(i, parsed);
      if (!parsed || i >= n || separatorSet.find(in[i]) == std::u16string::npos) break;
      const char16_t separator = in[i++];
      if (i >= n) {
        out += separator;
        break;
      }
      bool blank = false;
      if (in[i] == u' ') {
        blank = true;
        if (++i >= n) {
          out += separator;
          out += u' ';
          break;
        }
      }
      if (!IsDigit(in[i])) {
        // Not a list after all: the separator stays as it was typed.
        out += separator;
        if (blank) out += u' ';
        break;
      }
      out += listSeparator;
      if (blank) out += u' ';
    }
    if (i < n) out += in[i++];
  }
  return Platform::Utf16ToUtf8(out);
}

}  // namespace VelmorPexton::Corvane::Data::Business
