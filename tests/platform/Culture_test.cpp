/*
 * Checks culture-dependent text: number and date formatting, parsing, changing case and ordering.
 * The expected values are fixed strings for the invariant, US English and German cultures, reached
 * through shared instances, by name or from the environment. The German test needs locale data,
 * which a helper builds once and announces through LOCPATH before the culture is looked up;
 * without that data the test is skipped. Environment changes made through ScopedEnv end with its
 * scope, but LOCPATH stays set for the rest of the process.
 */
#include "platform/Culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Exceptions.h"

// The C library's locale loader keeps its copy of the search path (LOCPATH, set below for
// the private German locale) for good; that is not a leak of ours.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  // The leak checker finds this function by its name, which is why it has C linkage and default
  // visibility. Each line of the text names a kind and a function to ignore.
  return "leak:__argz_add_sep\n";
}

namespace VelmorPexton::Platform {
namespace {

// Builds a German locale into a private folder (the machine need not have it installed)
// and points the C library's locale search path there. Empty when that is not possible.
std::string PrepareCommaLocale() {
  // The static makes the work run once per process; later calls get the same answer, a failure
  // included.
  static const std::string name = [] {
    const char* tmp = std::getenv("VELMOR_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "velmor-locales";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path target = dir / "de_DE.UTF-8";
    // The LC_NUMERIC file is the sign that the locale was built, so a folder left by an earlier
    // run is used again.
    if (!std::filesystem::exists(target / "LC_NUMERIC")) {
      const std::string cmd = "localedef -i de_DE -f UTF-8 '" + target.string() + "' >/dev/null 2>&1";
      // A non-zero exit counts as failure only if the file is missing too, so a locale that was
      // written in spite of complaints is still used.
      if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(target / "LC_NUMERIC")) return std::string();
    }
    // Must happen before any lookup of the German culture, since the C library searches this
    // folder only once the variable is set.
    setenv("LOCPATH", dir.c_str(), 1);
    return std::string("de-DE");
  }();
  return name;
}

// Sets an environment variable for one scope and puts the earlier state back at the end; a null
// value removes it. Only the pointer to the name is kept, so the name must outlive the object, as
// a literal does.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Kept apart from the text, because a variable that was unset must be removed again and not
    // left as an empty one.
    had_ = old != nullptr;
    // Copied before the change below, as setenv may make the pointer from getenv invalid.
    if (had_) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(CultureTest, InvariantAndEnUsSeparatorsAndPatterns) {
  struct Case {
    const Culture* culture;
    const char* name;
    const char* shortDate;
    const char* longTime;
  };
  const Case cases[] = {
      {&Culture::Invariant(), "", "MM/dd/yyyy", "HH:mm:ss"},
      {&Culture::EnUs(), "en-US", "M/d/yyyy", "h:mm:ss tt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.culture->Name(), c.name);
    EXPECT_EQ(c.culture->DecimalSeparator(), ".");
    EXPECT_EQ(c.culture->GroupSeparator(), ",");
    EXPECT_EQ(c.culture->ListSeparator(), ",");
    EXPECT_EQ(c.culture->NegativeSign(), "-");
    EXPECT_EQ(c.culture->ShortDatePattern(), c.shortDate);
    EXPECT_EQ(c.culture->LongTimePattern(), c.longTime);
    // These instances are shared by all callers, so none may alter them.
    EXPECT_TRUE(c.culture->IsReadOnly());
  }
  EXPECT_TRUE(Culture::Invariant().IsInvariant());
  EXPECT_FALSE(Culture::EnUs().IsInvariant());
}

TEST(CultureTest, LookupByName) {
  EXPECT_TRUE(Culture::FromName("")->IsInvariant());
  // The case of the name does not matter in the lookup, and Name() gives the usual spelling.
  // Unlike the shared instance, this one can be changed.
  const auto en = Culture::FromName("en-us");
  ASSERT_TRUE(en.has_value());
  EXPECT_EQ(en->Name(), "en-US");
  EXPECT_FALSE(en->IsReadOnly());
  // Unknown names, and names with a space or path characters, give an empty result and no
  // exception.
  for (const char* unknown : {"xx-YY", "../../etc", "de DE", "a/b"}) {
    EXPECT_FALSE(Culture::FromName(unknown).has_value()) << unknown;
  }
}

TEST(CultureTest, DecimalSeparatorOfSharedOrInvariantCultureCannotChange) {
  Culture invariant = *Culture::FromName("");
  EXPECT_THROW(invariant.SetDecimalSeparator(","), Corvane::Data::InvalidOperationException);
  Culture en = *Culture::FromName("en-US");
  en.SetDecimalSeparator(",");
  EXPECT_EQ(en.DecimalSeparator(), ",");
  // Formatting uses the changed separator at once. No group separator appears, although the number
  // has four digits before the decimal.
  EXPECT_EQ(en.FormatFixed(1234.5, 2), "1234,50");
  EXPECT_THROW(en.SetDecimalSeparator(""), Corvane::Data::ArgumentException);
}

TEST(CultureTest, FormatFixedAndLocalize) {
  const Culture& inv = Culture::Invariant();
  EXPECT_EQ(inv.FormatFixed(1234.5, 2), "1234.50");
  // 0.125 lies nearer to 0.1 than to 0.2, so this is ordinary rounding. The next line is a true
  // tie, and 2.5 goes to the even neighbour 2, not up to 3.
  EXPECT_EQ(inv.FormatFixed(-0.125, 1), "-0.1");
  EXPECT_EQ(inv.FormatFixed(2.5, 0), "2");
  EXPECT_EQ(inv.FormatFixed(std::nan(""), 2), "NaN");
  EXPECT_EQ(inv.FormatFixed(-HUGE_VAL, 2), "-Infinity");
  EXPECT_EQ(inv.Localize("-1,234.5"), "-1,234.5");
}

TEST(CultureTest, ParseNumbersInvariant) {
  const Culture& inv = Culture::Invariant();
  struct Case {
    const char* text;
    NumberStyles styles;
    std::optional<double> value;
  };
  // The whole text must be a number, apart from spaces around it. Digits on one side of the point
  // are enough ("+.5", "5."), but a lone point or an exponent without digits is not. Group
  // separators need the FloatAndThousands style, and even then one cannot come first.
  const Case cases[] = {
      {" 12.5 ", NumberStyles::Float, 12.5},
      {"-1.5e3", NumberStyles::Float, -1500.0},
      {"+.5", NumberStyles::Float, 0.5},
      {"5.", NumberStyles::Float, 5.0},
      {"1,234.5", NumberStyles::FloatAndThousands, 1234.5},
      {"1,234.5", NumberStyles::Float, std::nullopt},
      {"abc", NumberStyles::Float, std::nullopt},
      {"", NumberStyles::Float, std::nullopt},
      {".", NumberStyles::Float, std::nullopt},
      {"1e", NumberStyles::Float, std::nullopt},
      {"1.5x", NumberStyles::Float, std::nullopt},
      {"0x10", NumberStyles::Float, std::nullopt},
      {",5", NumberStyles::FloatAndThousands, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inv.ParseDouble(c.text, c.styles), c.value) << c.text;
  }
  // A value too large for a double becomes infinity, whereas an integer out of range gives no
  // value.
  EXPECT_TRUE(std::isinf(*inv.ParseDouble("1e999")));
  EXPECT_TRUE(std::isnan(*inv.ParseDouble("NaN")));
  EXPECT_EQ(*inv.ParseDouble("-Infinity"), -HUGE_VAL);

  EXPECT_EQ(inv.ParseInt32(" -42 "), -42);
  EXPECT_EQ(inv.ParseInt32("2147483647"), 2147483647);
  // Written as a subtraction because 2147483648 alone does not fit an int.
  EXPECT_EQ(inv.ParseInt32("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(inv.ParseInt32("2147483648"), std::nullopt);
  // Too large even for 64 bits, so a wider number used in between must not wrap round to a valid
  // result.
  EXPECT_EQ(inv.ParseInt32("99999999999999999999"), std::nullopt);
  EXPECT_EQ(inv.ParseInt32("1.0"), std::nullopt);
  EXPECT_EQ(inv.ParseInt32("-"), std::nullopt);
}

TEST(CultureTest, CommaDecimalLocale) {
  // Comes first, since it sets the search path that FromName relies on.
  const std::string name = PrepareCommaLocale();
  if (name.empty()) GTEST_SKIP() << "no way to provide a German locale on this machine";
  auto de = Culture::FromName(name);
  if (!de) GTEST_SKIP() << "German locale data could not be loaded";
  EXPECT_EQ(de->Name(), "de-DE");
  EXPECT_EQ(de->DecimalSeparator(), ",");
  EXPECT_EQ(de->GroupSeparator(), ".");
  EXPECT_EQ(de->ListSeparator(), ";");
  EXPECT_EQ(de->ShortDatePattern(), "dd.MM.yyyy");
  EXPECT_EQ(de->LongTimePattern(), "HH:mm:ss");
  EXPECT_EQ(de->FormatFixed(-1234.5, 2), "-1234,50");
  // Both separators change places in one go. Replacing one after the other would turn them into
  // the same character.
  EXPECT_EQ(de->Localize("1,234.5"), "1.234,5");
  EXPECT_EQ(de->ParseDouble("1.234,5"), 1234.5);
  // The point is the group separator in German and the Float style allows none, so the text is
  // refused and not read as 12345 or 1234.5.
  EXPECT_EQ(de->ParseDouble("1234.5", NumberStyles::Float), std::nullopt);
  const LocalDateTime t{2024, 3, 5, 14, 7, 9, 0};
  EXPECT_EQ(de->FormatDateTime(t, de->GeneralDateTimePattern()), "05.03.2024 14:07:09");
  EXPECT_EQ(de->FormatDateTime(t, "dddd, d. MMMM"), "Dienstag, 5. M\xC3\xA4rz");

  // LC_ALL outranks the other locale variables, so the user's own settings do not affect the
  // result.
  ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  const Culture current = Culture::FromEnvironment();
  EXPECT_EQ(current.Name(), "de-DE");
  EXPECT_EQ(current.DecimalSeparator(), ",");
  EXPECT_TRUE(current.IsReadOnly());
}

TEST(CultureTest, EnvironmentFallsBackToInvariant) {
  for (const char* value : {"C", "POSIX", "xx_YY.UTF-8", "C.UTF-8"}) {
    // Set anew in each round and undone at its end. The named plain locales and the unknown xx_YY
    // all end at the invariant culture.
    ScopedEnv all("LC_ALL", value);
    const Culture c = Culture::FromEnvironment();
    EXPECT_EQ(c.DecimalSeparator(), ".") << value;
    EXPECT_EQ(c.ListSeparator(), ",") << value;
    EXPECT_TRUE(c.IsInvariant()) << value;
  }
}

TEST(CultureTest, FormatDateTimePatterns) {
  // Hour 0 tries the 12-hour clock: h gives 12 with AM, while HH gives 00. The last number counts
  // ticks of 100 ns, so fffffff shows 1234567 and FFF cuts it to 123 without rounding. Text in
  // quotes is copied as it is.
  const LocalDateTime t{2024, 3, 5, 0, 7, 9, 1234567};
  struct Case {
    const Culture* culture;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {&Culture::EnUs(), "M/d/yyyy h:mm:ss tt", "3/5/2024 12:07:09 AM"},
      {&Culture::Invariant(), "MM/dd/yyyy HH:mm:ss", "03/05/2024 00:07:09"},
      {&Culture::Invariant(), "yyyy-MM-ddTHH:mm:ss.fffffff", "2024-03-05T00:07:09.1234567"},
      {&Culture::Invariant(), "ddd, dd MMM yy 'at' h:mm t", "Tue, 05 Mar 24 at 12:07 A"},
      {&Culture::Invariant(), "ss.FFF", "09.123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.culture->FormatDateTime(t, c.pattern), c.text) << c.pattern;
  }
  const LocalDateTime whole{2024, 3, 5, 13, 0, 0, 0};
  // FFF leaves out trailing zeros; with none left, the point before it goes too.
  EXPECT_EQ(Culture::Invariant().FormatDateTime(whole, "HH:mm:ss.FFF"), "13:00:00");
  EXPECT_EQ(Culture::EnUs().FormatDateTime(whole, Culture::EnUs().GeneralDateTimePattern()), "3/5/2024 1:00:00 PM");
}

TEST(CultureTest, CaseMappingAndOrder) {
  EXPECT_EQ(Culture::ToLowerInvariant("C:\\Data\\RUN.Raw"), "c:\\data\\run.raw");
  // The sharp s has no single capital in this mapping and stays. The literal is split there
  // because the "e" after it would otherwise be read as part of the hex escape.
  EXPECT_EQ(Culture::ToUpperInvariant("stra\xC3\x9F" "e \xC3\xA9"), "STRA\xC3\x9F" "E \xC3\x89");
  EXPECT_EQ(Culture::ToLowerInvariant("\xC3\x84\xC3\x96"), "\xC3\xA4\xC3\xB6");
  const Culture& inv = Culture::Invariant();
  // By byte value "B" would come before "a". Here the letters decide first, and case only between
  // equal letters, with the small one first: a, A, b.
  EXPECT_LT(inv.Compare("apple", "Banana"), 0);
  EXPECT_LT(inv.Compare("a", "A"), 0);
  EXPECT_GT(inv.Compare("b", "A"), 0);
  EXPECT_EQ(inv.Compare("same", "same"), 0);
  EXPECT_LT(inv.Compare("ab", "abc"), 0);
}

}  // namespace
}  // namespace VelmorPexton::Platform
