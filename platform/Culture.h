#pragma once
// Number, date and text conventions of a culture: the invariant culture, "en-US", the
// process's current culture (taken once from the process locale environment) and cultures
// looked up by name. This is the only place of the library that reads locale data; it never
// touches the global locale of the process.
//
// Numbers are formatted with {fmt} in invariant form ("." decimal point, "," grouping, "-")
// and then localised with `Localize`; culture texts are read back with `ParseDouble` and
// `ParseInt32`.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalDateTime.h"

namespace VelmorPexton::Platform {

// Which elements a number text may contain (the usual number-style flags).
enum class NumberStyles : std::uint32_t {
  None = 0,
  AllowLeadingWhite = 1,
  AllowTrailingWhite = 2,
  AllowLeadingSign = 4,
  AllowDecimalPoint = 32,
  AllowThousands = 64,
  AllowExponent = 128,
  Integer = 1 | 2 | 4,
  Float = 1 | 2 | 4 | 32 | 128,
  FloatAndThousands = 1 | 2 | 4 | 32 | 64 | 128,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) noexcept {
  return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasStyle(NumberStyles styles, NumberStyles flag) noexcept {
  return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(flag)) != 0;
}

// Ordinal equality that folds only the ASCII letters, the same in every culture.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) noexcept;

class Culture {
 public:
  // The culture-independent conventions: "." decimal point, "," grouping and list separator.
  static const Culture& Invariant();
  // United States English, from built-in data (independent of the machine's locales).
  static const Culture& EnUs();
  // The process's culture, from the locale environment (LC_ALL, LC_NUMERIC / LC_TIME /
  // LC_COLLATE, LANG) as it was on first use; the invariant culture under "C" or "POSIX"
  // or when the named locale is not installed.
  static const Culture& Current();
  // What Current would be made of now (reads the environment again; not cached).
  static Culture FromEnvironment();
  // A culture by name ("de-DE", "en-US"; "" is the invariant culture). Nothing when the
  // name is malformed or no such locale is installed, so that callers can fall back to the
  // invariant culture. The result can be changed (see SetDecimalSeparator).
  static std::optional<Culture> FromName(std::string_view name);

  // Culture name in language-REGION form; empty for the invariant culture.
  const std::string& Name() const noexcept { return name_; }
  bool IsInvariant() const noexcept { return invariant_; }
  // Read-only cultures are the shared ones handed out by Invariant, EnUs and Current.
  bool IsReadOnly() const noexcept { return readOnly_; }

  const std::string& DecimalSeparator() const noexcept { return decimal_; }
  // Throws InvalidOperationException for a read-only culture and ArgumentException for an
  // empty separator.
  void SetDecimalSeparator(std::string separator);
  // May be empty (a locale without digit grouping).
  const std::string& GroupSeparator() const noexcept { return group_; }
  // ";" where the decimal separator is ",", else ",".
  const std::string& ListSeparator() const noexcept { return list_; }
  const std::string& NegativeSign() const noexcept { return negative_; }
  const std::string& PositiveSign() const noexcept { return positive_; }

  // Date and time patterns in custom-pattern notation (d, dd, ddd, dddd, M..MMMM, yy, yyyy,
  // h, hh, H, HH, m, mm, s, ss, f.., F.., t, tt, quoted literals).
  const std::string& ShortDatePattern() const noexcept { return shortDate_; }
  const std::string& LongTimePattern() const noexcept { return longTime_; }
  // The general date-and-time pattern: short date, a blank, long time.
  std::string GeneralDateTimePattern() const { return shortDate_ + " " + longTime_; }
  const std::string& AmDesignator() const noexcept { return am_; }
  const std::string& PmDesignator() const noexcept { return pm_; }

  // Rewrites an invariant number text ("-1,234.5", "1.5E+04") in this culture's symbols.
  std::string Localize(std::string_view invariantNumber) const;
  // Fixed point with `decimals` decimals and no grouping; NaN and infinities as "NaN",
  // "Infinity" and "-Infinity".
  std::string FormatFixed(double value, int decimals) const;
  // Reads a number written in this culture. Nothing when the text is not a number of the
  // given styles. Overflow gives an infinity.
  std::optional<double> ParseDouble(std::string_view text,
                                    NumberStyles styles = NumberStyles::FloatAndThousands) const;
  // Reads a whole number; nothing when it is malformed or does not fit 32 bits.
  std::optional<std::int32_t> ParseInt32(std::string_view text,
                                         NumberStyles styles = NumberStyles::Integer) const;

  // Writes a wall-clock time with a custom pattern in this culture's names and designators.
  std::string FormatDateTime(const LocalDateTime& time, std::string_view pattern) const;

  // Culture-aware text order (<0, 0, >0) of two UTF-8 texts.
  int Compare(std::string_view a, std::string_view b) const;
  // Case mapping with this culture's rules (Unicode simple case mapping).
  std::string ToLower(std::string_view text) const { return ToLowerInvariant(text); }
  std::string ToUpper(std::string_view text) const { return ToUpperInvariant(text); }
  static std::string ToLowerInvariant(std::string_view text);
  static std::string ToUpperInvariant(std::string_view text);

  struct LocaleHandle;  // owns a locale_t; shared between copies

 private:
  Culture() = default;
  static Culture MakeInvariant();
  static Culture MakeEnUs();
  static std::optional<Culture> FromLocale(const std::string& cultureName, const std::string& numericLocale,
                                           const std::string& timeLocale, const std::string& collateLocale);

  std::string name_;
  bool invariant_ = false;
  bool readOnly_ = false;
  std::string decimal_ = ".";
  std::string group_ = ",";
  std::string list_ = ",";
  std::string negative_ = "-";
  std::string positive_ = "+";
  std::string shortDate_;
  std::string longTime_;
  std::string am_;
  std::string pm_;
  std::array<std::string, 12> months_;
  std::array<std::string, 12> abbrevMonths_;
  std::array<std::string, 7> days_;
  std::array<std::string, 7> abbrevDays_;
  std::shared_ptr<LocaleHandle> collate_;  // none: invariant ordering
};

}  // namespace VelmorPexton::Platform
