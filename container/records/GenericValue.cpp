#include "container/records/GenericValue.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <system_error>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "platform/Culture.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using FileIoStructs::DataTypes;

namespace NumberText {
namespace {

// Enough digits to hold every binary64 value exactly (at most 1074 fractional and 767
// significant digits are needed).
constexpr int kExactDigits = 1100;

// Number of fractional digits of the exact decimal expansion of a finite value: a value
// m × 2^e with m odd and e < 0 has exactly −e of them. Formatting with just these digits
// keeps the exact texts cheap for ordinary values.
int ExactFractionDigits(double value) {
  // Read from the bits: this runs for every value a record's text shows.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  if (mantissa == 0) return 0;
  // value = mantissa × 2^(exponent − 1075), subnormals at the exponent of the smallest normal.
  const int e2 = std::max(biased, 1) - 1075 + __builtin_ctzll(mantissa);
  return e2 < 0 ? std::min(-e2, kExactDigits) : 0;
}

const char* NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return nullptr;
}

// Digits and decimal exponent of |value| in exponent form: "d.ddd" → "dddd" and e, the
// digits written into `out`.
struct ScientificView {
  std::string_view digits;
  int exponent = 0;
};

template <std::size_t N>
ScientificView SplitInto(const char* begin, const char* end, std::array<char, N>& out) {
  ScientificView view;
  const char* e = begin;
  while (e != end && *e != 'e') ++e;
  std::size_t n = 0;
  for (const char* p = begin; p != e && n < out.size(); ++p) {
    if (*p != '.') out[n++] = *p;
  }
  view.digits = std::string_view(out.data(), n);
  if (e != end) std::from_chars(e + (e[1] == '+' ? 2 : 1), end, view.exponent);
  return view;
}

// The exact digits come from std::to_chars, which is exact at any precision, locale-free and
// table driven (much faster than a big-number expansion).
using DigitBuffer = std::array<char, 1536>;

// Every digit of a non-negative value in fixed point (at least one after the point).
std::string_view ExactFixedDigits(double value, DigitBuffer& buffer) {
  const int precision = std::max(1, ExactFractionDigits(value));
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
  return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

// Every significant digit of a positive value in exponent form (a few zeros more at most).
std::string_view ExactScientific(double value, DigitBuffer& buffer) {
  const int integerDigits = static_cast<int>(std::floor(std::log10(value))) + 2;
  const int precision = std::clamp(ExactFractionDigits(value) + integerDigits, 1, kExactDigits);
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, precision);
  return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

}  // namespace

// The texts are rounded at the last shown digit, halves away from zero. The exact digits decide
// every case, but there are dozens of them for an ordinary value. Fixed point takes the digits
// correctly rounded at the last shown place, which differ only at an exact half (the exact
// digits then decide); exponent form takes them rounded one place further, which decide the
// same way unless that extra digit is a 5 (the exact digits then decide). Either is a few digits.
namespace {

// Decimals beyond which the short digits are not worth it (and would not fit the buffer).
constexpr std::int32_t kShortDigitsLimit = 1000;

// Adds one unit at the last digit of out[from, end), stepping over the point; true when the
// carry ran out of digits (they are all zeros then).
bool IncrementTail(std::string& out, std::size_t from) {
  for (std::size_t i = out.size(); i > from; --i) {
    char& c = out[i - 1];
    if (c == '.') continue;
    if (c != '9') {
      ++c;
      return false;
    }
    c = '0';
  }
  return true;
}

// The digits are written where they end up, point included, and rounded there.
void FixedFrom(std::string& out, double value, std::string_view digitText, std::size_t n) {
  // Searched from the end: the digits after the point are the fewer for ordinary values.
  const auto point = digitText.rfind('.');
  const std::string_view integer = digitText.substr(0, point);
  const std::string_view fraction = digitText.substr(point + 1);
  if (std::signbit(value)) out.push_back('-');
  const std::size_t from = out.size();
  out.append(integer);
  if (n > 0) out.push_back('.');
  bool roundUp = false;
  if (n < fraction.size()) {
    out.append(fraction.data(), n);
    roundUp = fraction[n] >= '5';
  } else {
    out.append(fraction);
    out.append(n - fraction.size(), '0');
  }
  if (roundUp && IncrementTail(out, from)) out.insert(from, 1, '1');
}

void ExponentFrom(std::string& out, double value, ScientificView exact, std::size_t n) {
  if (std::signbit(value)) out.push_back('-');
  const std::size_t from = out.size();
  int exponent = 0;
  const auto put = [&](std::string_view digits) {
    // "d.ddd": the first digit, the point, the others.
    out.push_back(digits[0]);
    if (n > 0) {
      out.push_back('.');
      out.append(digits.substr(1));
    }
  };
  if (value == 0.0) {
    out.push_back('0');
    if (n > 0) {
      out.push_back('.');
      out.append(n, '0');
    }
  } else {
    exponent = exact.exponent;
    bool roundUp = false;
    if (n + 1 < exact.digits.size()) {
      roundUp = exact.digits[n + 1] >= '5';
      put(exact.digits.substr(0, n + 1));
    } else {
      put(exact.digits);
      out.append(n + 1 - exact.digits.size(), '0');
    }
    // A carry out of every digit leaves zeros: one digit more, the last dropped, is a 1 first.
    if (roundUp && IncrementTail(out, from)) {
      out[from] = '1';
      ++exponent;
    }
  }
  out.push_back('e');
  out.push_back(exponent < 0 ? '-' : '+');
  const int magnitude = std::abs(exponent);
  if (magnitude < 100) out.push_back('0');
  if (magnitude < 10) out.push_back('0');
  char buffer[8];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  out.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
}

void AppendExactFixed(std::string& out, double value, std::int32_t decimals) {
  if (const char* text = NonFinite(value)) {
    out += text;
    return;
  }
  if (decimals < 0) decimals = 0;
  DigitBuffer buffer;
  FixedFrom(out, value, ExactFixedDigits(std::fabs(value), buffer), static_cast<std::size_t>(decimals));
}

void AppendExactExponent(std::string& out, double value, std::int32_t decimals) {
  if (const char* text = NonFinite(value)) {
    out += text;
    return;
  }
  if (decimals < 0) decimals = 0;
  ScientificView exact;
  DigitBuffer buffer;
  DigitBuffer digits;
  if (value != 0.0) {
    const std::string_view digitsText = ExactScientific(std::fabs(value), buffer);
    exact = SplitInto(digitsText.data(), digitsText.data() + digitsText.size(), digits);
  }
  ExponentFrom(out, value, exact, static_cast<std::size_t>(decimals));
}

}  // namespace

std::string ExactFixed(double value, std::int32_t decimals) {
  std::string out;
  AppendExactFixed(out, value, decimals);
  return out;
}

std::string ExactExponent(double value, std::int32_t decimals) {
  std::string out;
  AppendExactExponent(out, value, decimals);
  return out;
}

void AppendFixed(std::string& out, double value, std::int32_t decimals) {
  if (const char* text = NonFinite(value)) {
    out += text;
    return;
  }
  if (decimals < 0) decimals = 0;
  if (decimals >= kShortDigitsLimit) return AppendExactFixed(out, value, decimals);
  // std::to_chars rounds the exact value correctly, ties to even; only a value whose exact
  // digits end with a 5 one place past the last shown one is a tie, and that one is rounded
  // away from zero from its exact digits.
  if (ExactFractionDigits(value) == decimals + 1) return AppendExactFixed(out, value, decimals);
  std::array<char, 400 + kShortDigitsLimit> buffer;
  char* const begin = buffer.data();
  char* const start = std::signbit(value) ? begin + 1 : begin;
  *begin = '-';
  const auto result =
      std::to_chars(start, begin + buffer.size(), std::fabs(value), std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) return AppendExactFixed(out, value, decimals);
  out.append(begin, static_cast<std::size_t>(result.ptr - begin));
}

void AppendExponent(std::string& out, double value, std::int32_t decimals) {
  if (const char* text = NonFinite(value)) {
    out += text;
    return;
  }
  if (decimals < 0) decimals = 0;
  if (value == 0.0 || decimals >= kShortDigitsLimit) return AppendExactExponent(out, value, decimals);
  const auto n = static_cast<std::size_t>(decimals);
  std::array<char, 32 + kShortDigitsLimit> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                    std::chars_format::scientific, decimals + 1);
  if (result.ec != std::errc{}) return AppendExactExponent(out, value, decimals);
  std::array<char, 32 + kShortDigitsLimit> digits;
  const ScientificView rounded = SplitInto(buffer.data(), result.ptr, digits);
  if (rounded.digits.size() != n + 2 || rounded.digits[n + 1] == '5') return AppendExactExponent(out, value, decimals);
  ExponentFrom(out, value, rounded, n);
}

std::string Fixed(double value, std::int32_t decimals) {
  std::string out;
  AppendFixed(out, value, decimals);
  return out;
}

std::string Exponent(double value, std::int32_t decimals) {
  std::string out;
  AppendExponent(out, value, decimals);
  return out;
}

std::string Shortest(double value) {
  if (const char* text = NonFinite(value)) return text;
  std::string out = std::signbit(value) ? "-" : "";
  if (value == 0.0) return out + "0";
  std::array<char, 64> buffer;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
  std::array<char, 64> digits;
  const ScientificView s = SplitInto(buffer.data(), result.ptr, digits);
  const std::string_view d = s.digits;
  const int e = s.exponent;
  if (e <= -5 || e >= 15) {
    out.push_back(d[0]);
    if (d.size() > 1) {
      out.push_back('.');
      out.append(d, 1, std::string::npos);
    }
    out += fmt::format("E{}{:02d}", e < 0 ? '-' : '+', std::abs(e));
  } else if (e < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out += d;
  } else {
    const auto whole = static_cast<std::size_t>(e) + 1;
    if (d.size() <= whole) {
      out += d;
      out.append(whole - d.size(), '0');
    } else {
      out.append(d, 0, whole);
      out.push_back('.');
      out.append(d, whole, std::string::npos);
    }
  }
  return out;
}

}  // namespace NumberText

GenericValue::GenericValue(const DataDescriptor& descriptor, Data::DynamicValue value)
    : dataType_(descriptor.DataType()), value_(std::move(value)) {
  if (dataType_ == DataTypes::Float || dataType_ == DataTypes::Double) {
    // "f2", "e3": written by hand, as every number pair of a record makes one.
    char format[16];
    format[0] = descriptor.IsScientificNotation() ? 'e' : 'f';
    const auto written = std::to_chars(format + 1, format + sizeof format, descriptor.LengthOrPrecision());
    stringFormat_.assign(format, written.ptr);
  }
}

const Platform::Culture& GenericValue::FormatProvider() const noexcept {
  return formatProvider_ ? *formatProvider_ : Platform::Culture::Invariant();
}

std::string GenericValue::ToString() const { return ToString(true); }

std::string GenericValue::ToString(bool formatted) const {
  if (dataType_ == DataTypes::Empty) return {};
  return std::visit(
      [&](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<V, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<V, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_floating_point_v<V>) {
          const auto widened = static_cast<double>(v);
          const bool numberItem = dataType_ == DataTypes::Float || dataType_ == DataTypes::Double;
          std::string text;
          if (numberItem && formatted) {
            const std::int32_t decimals = std::atoi(stringFormat_.c_str() + 1);
            text = stringFormat_[0] == 'e' ? NumberText::Exponent(widened, decimals)
                                           : NumberText::Fixed(widened, decimals);
          } else {
            text = NumberText::Shortest(widened);
          }
          return FormatProvider().Localize(text);
        } else {
          return fmt::format("{}", v);
        }
      },
      value_);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
