#include "container/records/GenericValue.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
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
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  if (mantissa == 0) return 0;
  const int e2 = exponent - 53 + __builtin_ctzll(mantissa);
  return e2 < 0 ? std::min(-e2, kExactDigits) : 0;
}

const char* NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return nullptr;
}

// Adds one unit at the last digit of a digit string; true when the carry ran out of digits.
bool Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

// Digits and decimal exponent of |value| in exponent form: "d.ddd" → "dddd" and e.
struct Scientific {
  std::string digits;
  int exponent = 0;
};

Scientific Split(const char* begin, const char* end) {
  Scientific out;
  const char* e = begin;
  while (e != end && *e != 'e') ++e;
  for (const char* p = begin; p != e; ++p) {
    if (*p != '.') out.digits.push_back(*p);
  }
  if (e != end) std::from_chars(e + (e[1] == '+' ? 2 : 1), end, out.exponent);
  return out;
}

// The exact digits come from std::to_chars, which is exact at any precision, locale-free and
// table driven (much faster than a big-number expansion).
using DigitBuffer = std::array<char, 1536>;

// Every digit of a non-negative value in fixed point (at least one after the point).
std::string_view ExactFixed(double value, DigitBuffer& buffer) {
  const int precision = std::max(1, ExactFractionDigits(value));
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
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

std::string Fixed(double value, std::int32_t decimals) {
  if (const char* text = NonFinite(value)) return text;
  if (decimals < 0) decimals = 0;
  DigitBuffer buffer;
  const std::string_view exact = ExactFixed(std::fabs(value), buffer);
  const auto point = exact.find('.');
  std::string digits(exact.substr(0, point));
  const std::size_t integerDigits = digits.size();
  const std::string_view fraction = exact.substr(point + 1);
  const auto n = static_cast<std::size_t>(decimals);
  bool roundUp = false;
  if (n < fraction.size()) {
    digits.append(fraction.substr(0, n));
    roundUp = fraction[n] >= '5';
  } else {
    digits.append(fraction);
    digits.append(n - fraction.size(), '0');
  }
  std::size_t whole = integerDigits;
  if (roundUp && Increment(digits)) {
    digits.insert(digits.begin(), '1');
    ++whole;
  }
  std::string out = std::signbit(value) ? "-" : "";
  out.append(digits, 0, whole);
  if (n > 0) {
    out.push_back('.');
    out.append(digits, whole, std::string::npos);
  }
  return out;
}

std::string Exponent(double value, std::int32_t decimals) {
  if (const char* text = NonFinite(value)) return text;
  if (decimals < 0) decimals = 0;
  const auto n = static_cast<std::size_t>(decimals);
  std::string digits;
  int exponent = 0;
  if (value == 0.0) {
    digits.assign(n + 1, '0');
  } else {
    DigitBuffer buffer;
    const std::string_view digitsText = ExactScientific(std::fabs(value), buffer);
    Scientific exact = Split(digitsText.data(), digitsText.data() + digitsText.size());
    exponent = exact.exponent;
    bool roundUp = false;
    if (n + 1 < exact.digits.size()) {
      roundUp = exact.digits[n + 1] >= '5';
      digits = exact.digits.substr(0, n + 1);
    } else {
      digits = exact.digits;
      digits.append(n + 1 - exact.digits.size(), '0');
    }
    if (roundUp && Increment(digits)) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  std::string out = std::signbit(value) ? "-" : "";
  out.push_back(digits[0]);
  if (n > 0) {
    out.push_back('.');
    out.append(digits, 1, std::string::npos);
  }
  out += fmt::format("e{}{:03d}", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out;
}

std::string Shortest(double value) {
  if (const char* text = NonFinite(value)) return text;
  std::string out = std::signbit(value) ? "-" : "";
  if (value == 0.0) return out + "0";
  std::array<char, 64> buffer;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
  const Scientific s = Split(buffer.data(), result.ptr);
  const auto& d = s.digits;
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
    stringFormat_ = fmt::format("{}{}", descriptor.IsScientificNotation() ? "e" : "f", descriptor.LengthOrPrecision());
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
