/*
 * Checks how a scan definition is read from text, written back, matched against another one and
 * sorted. Parsing splits the text into tokens and picks polarity, order, precursors and ranges out
 * of them, while unrecognized words stay as generic tokens. Matching then compares those parts,
 * with mass tolerances taken from the written decimals unless mass options are given. TokenAndType
 * supplies an order of tokens by class.
 */
#include "data/events/ScanDefinition.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/TokenAndType.h"
#include "data/spectra/MassOptions.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

TEST(ScanDefinitionTest, ReadsEveryKindOfItem) {
  const auto d = ScanDefinition::FromString("+ c d Full ms2 500.00@cid35.00 [100.00-1000.00]");
  EXPECT_EQ(d.Polarity(), Data::Polarity::Positive);
  EXPECT_TRUE(d.IsCentroid());
  EXPECT_TRUE(d.DataDependent());
  EXPECT_EQ(d.MsOrder(), 2);
  ASSERT_EQ(d.Precursors().size(), 1u);
  EXPECT_DOUBLE_EQ(d.Precursors()[0].Mass(), 500.0);
  EXPECT_EQ(d.Precursors()[0].Precision(), 2);
  EXPECT_EQ(d.Precursors()[0].ActivationCode(), "cid");
  EXPECT_DOUBLE_EQ(d.Precursors()[0].ActivationEnergy(), 35.0);
  ASSERT_EQ(d.Ranges().size(), 1u);
  EXPECT_DOUBLE_EQ(d.Ranges()[0].Low(), 100.0);
  EXPECT_DOUBLE_EQ(d.Ranges()[0].High(), 1000.0);
  // Two written decimals give half a unit of the last one: 0.01 / 2 = 0.005.
  EXPECT_DOUBLE_EQ(d.MassRangeMatchingTolerance(), 0.005);
  EXPECT_EQ(d.ToString(), "+ c d Full ms2 500.00@cid35.00 [100.00-1000.00]");
}

// Runs of spaces produce no empty tokens, and "msabc" carries no number, so the order stays at 1.
TEST(ScanDefinitionTest, ItemsWithoutAnOrderAndOddItems) {
  const auto plain = ScanDefinition::FromString("  -  p  msabc  Q1MS ");
  EXPECT_EQ(plain.MsOrder(), 1);
  EXPECT_EQ(plain.Polarity(), Data::Polarity::Negative);
  EXPECT_EQ(plain.ToTokens(), (std::vector<std::string>{"-", "p", "msabc", "Q1MS"}));
  // "msabc" is generic: the other definition must carry it.
  EXPECT_TRUE(plain.MatchToScanType("- p msabc Q1MS extra"));
  // Matching is one-sided: extra tokens in the other definition are accepted, but a generic token
  // missing from it is not.
  EXPECT_FALSE(plain.MatchToScanType("- p Q1MS"));
  EXPECT_EQ(ScanDefinition::FromString("").ToString(), "");
  // Unparsable numbers leave tokens without precursor or range.
  const auto bad = ScanDefinition::FromString("ms2 @cid [x-y]");
  // "@cid" has no mass before the sign and "x-y" has no numbers, yet both remain as tokens beside
  // "ms2".
  EXPECT_TRUE(bad.Precursors().empty());
  EXPECT_EQ(bad.ToTokens().size(), 3u);
}

TEST(ScanDefinitionTest, SingleMassesAndSplitRangeLists) {
  // Inside an open list every item is read as ranges, even one that is not.
  const auto d = ScanDefinition::FromString("Full [100.0, 200.0-300.0, ms 400.1234]");
  // The list has four items but gives three ranges, because "ms" yields an empty token and no
  // range. A single mass becomes a range with equal ends.
  ASSERT_EQ(d.Ranges().size(), 3u);
  EXPECT_EQ(d.ToTokens(),
            (std::vector<std::string>{"Full", "[100.0-100.0,", "200.0-300.0,", "", "400.1234-400.1234]"}));
  EXPECT_DOUBLE_EQ(d.Ranges()[2].Low(), 400.1234);
  // The four decimals of 400.1234 set this: 0.0001 / 2.
  EXPECT_DOUBLE_EQ(d.MassRangeMatchingTolerance(), 0.00005);
  const auto split = ScanDefinition::FromString("Full [100.00-200.00, 300.00-400.00]");
  ASSERT_EQ(split.Ranges().size(), 2u);
  EXPECT_EQ(split.ToTokens().size(), 3u);
}

TEST(ScanDefinitionTest, PrecursorToleranceComesFromTheFinerWrittenPrecision) {
  const auto d = ScanDefinition::FromString("ms2 500.00@cid35.00");
  // 2 and 3 or 4 decimals: the larger precision decides (half a unit of its last decimal).
  EXPECT_FALSE(d.MatchToScanType("ms2 500.004@cid35.00"));
  EXPECT_TRUE(d.MatchToScanType("ms2 500.0000@cid35.00"));
  // Four decimals allow 0.00005, and the masses differ by 0.0001.
  EXPECT_FALSE(d.MatchToScanType("ms2 500.0001@cid35.00"));
  EXPECT_FALSE(d.MatchToScanType("ms2 500.00@hcd35.00"));
  EXPECT_FALSE(d.MatchToScanType("ms2 500.00@cid36.00"));
  EXPECT_FALSE(d.MatchToScanType("ms3 500.00@cid35.00 300.00@cid35.00"));
  // A dependent definition allows 0.2; given mass options decide otherwise.
  EXPECT_TRUE(ScanDefinition::FromString("d ms2 500.00").MatchToScanType("d ms2 500.15"));
  EXPECT_FALSE(ScanDefinition::FromString("d ms2 500.00").MatchToScanType("d ms2 500.25"));
  MassOptions tenPpm(10.0, Data::ToleranceUnits::ppm);
  // 10 ppm of 500 is 0.005, which admits a difference of 0.004 but not the 0.006 below.
  EXPECT_TRUE(d.Match(ScanDefinition::FromString("ms2 500.004@cid35.00"), &tenPpm));
  EXPECT_FALSE(d.Match(ScanDefinition::FromString("ms2 500.006@cid35.00"), &tenPpm));
}

// The negated token requires that the other definition does not contain Q1MS; other extra tokens
// do not matter.
TEST(ScanDefinitionTest, NegatedGenericTokens) {
  const auto d = ScanDefinition::FromString("Full !!Q1MS");
  EXPECT_TRUE(d.MatchToScanType("Full Z"));
  EXPECT_FALSE(d.MatchToScanType("Full Q1MS"));
}

// Two equal ranges need two separate partners, so one matching range cannot serve both. Partners
// may stand in any position, with unrelated ranges between them.
TEST(ScanDefinitionTest, RangesAreClaimedOnceEach) {
  const auto d = ScanDefinition::FromString("[100.00-200.00, 100.00-200.00]");
  EXPECT_FALSE(d.MatchToScanType("[100.00-200.00, 500.00-600.00]"));
  EXPECT_TRUE(d.MatchToScanType("[100.004-200.00, 500.00-600.00, 99.996-200.00]"));
  // The first range is off by 0.1, more than the 0.05 that one decimal gives, but passes against a
  // definition marked "d".
  EXPECT_TRUE(d.MatchToScanType("d [100.1-200.1, 100.0-200.0]"));
}

TEST(ScanDefinitionTest, SortAndCompactMergesDefinitionsWithinTolerance) {
  const std::vector<std::string> texts = {"+ ms2 500.00@cid35.00", "+ ms2 500.004@cid35.00",
                                          "+ ms2 400.00@cid35.00", "- Full", "+ Full"};
  MassOptions tenPpm(10.0, Data::ToleranceUnits::ppm);
  const auto compact = ScanDefinition::SortAndCompact(texts, &tenPpm);
  // 500.004 falls within 10 ppm of 500.00 and is merged into it, so five texts become four.
  EXPECT_EQ(compact, (std::vector<std::string>{"+ Full", "+ ms2 400.00@cid35.00",
                                               "+ ms2 500.00@cid35.00", "- Full"}));
  // From the written decimals alone, 500.00 and 500.004 differ.
  EXPECT_EQ(ScanDefinition::SortAndCompact(texts, nullptr).size(), 5u);
  EXPECT_EQ(ScanDefinition::Sort(texts).size(), texts.size());
  // Definitions whose comparison is not a consistent order still sort within bounds.
  std::vector<std::string> mixed;
  for (int i = 0; i < 40; ++i) mixed.push_back(i % 2 ? "+ ms3 1.0 2.0 x" : "+ ms2 1.0");
  // Only the count is checked, since no particular order is defined for these texts.
  EXPECT_EQ(ScanDefinition::Sort(mixed).size(), mixed.size());
}

TEST(ScanDefinitionTest, NumbersIgnoreTheProcessLocale) {
  // Copied into a string because later setlocale calls may overwrite the storage behind the
  // returned pointer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  int tried = 0;
  for (const char* name : {"de_DE.UTF-8", "tr_TR.UTF-8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    ++tried;
    const auto d = ScanDefinition::FromString("ms2 500.25@cid35.50 [100.50-200.75]");
    EXPECT_DOUBLE_EQ(d.Precursors().at(0).Mass(), 500.25);
    EXPECT_DOUBLE_EQ(d.Ranges().at(0).High(), 200.75);
  }
  // The locale belongs to the whole process, so it is restored before GTEST_SKIP can leave the
  // test.
  std::setlocale(LC_ALL, saved.c_str());
  if (tried == 0) GTEST_SKIP() << "no decimal-comma locale installed";
}

// Class decides first, with Generic after RangeToken. Text counts between generic tokens, while
// two parent masses or two ranges compare as equal whatever they say.
TEST(TokenAndTypeTest, OrdersByClassThenText) {
  struct Case {
    TokenAndType a;
    TokenAndType b;
    int expected;
  };
  const std::vector<Case> cases = {
      {{"x", TokenClass::Generic}, {"a", TokenClass::RangeToken}, 1},
      {{"a", TokenClass::RangeToken}, {"x", TokenClass::Generic}, -1},
      {{"Full", TokenClass::Generic}, {"SIM", TokenClass::Generic}, -1},
      {{"c", TokenClass::DataFormat}, {"c", TokenClass::DataFormat}, 0},
      {{"500.00", TokenClass::ParentMass}, {"300.00", TokenClass::ParentMass}, 0},
      {{"[1-2]", TokenClass::RangeToken}, {"[3-4]", TokenClass::RangeToken}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.a.CompareTo(c.b), c.expected) << c.a.Token;
  const TokenAndType bad{"?", static_cast<TokenClass>(7)};
  // An unknown class throws even when a token is compared with itself.
  EXPECT_THROW((void)bad.CompareTo(bad), ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
