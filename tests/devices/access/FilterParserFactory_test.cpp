/*
 * Checks the parser made by FilterParserFactory, which turns filter text into a filter object or
 * returns null when the text does not fit. Precisions, culture and separators are settings of the
 * parser and take effect at each parse, so the tests change them on a live parser and parse again.
 * A culture, when given, replaces the separators during the parse.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/access/FilterParserFactory.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::Readers::FilterParserFactory;
using Wrapper = FilterParserFactory::FilterParserWrapper;

// Gives access to the wrapper's culture and separators, which the interface pointer does not
// offer. The reference is valid only while the caller keeps the parser alive.
const Wrapper& AsWrapper(const std::shared_ptr<Corvane::Data::Interfaces::IFilterParser>& parser) {
  const auto* wrapper = dynamic_cast<const Wrapper*>(parser.get());
  EXPECT_NE(wrapper, nullptr);
  return *wrapper;
}

TEST(FilterParserFactoryTest, ParsesWithSixMassAndTwoEnergyDecimals) {
  const auto parser = FilterParserFactory::CreateFilterParser();
  EXPECT_EQ(parser->MassPrecision(), 6);
  EXPECT_EQ(parser->EnergyPrecision(), 2);
  const auto& wrapper = AsWrapper(parser);
  EXPECT_FALSE(wrapper.Culture().has_value());
  EXPECT_EQ(wrapper.ListSeparator(), ",");
  EXPECT_EQ(wrapper.DecimalSeparator(), ".");

  // The second row has seven mass decimals against a limit of six, and the third has three energy
  // decimals against two. Empty text is accepted and yields a filter.
  struct Case {
    std::string text;
    bool parses;
  };
  const Case cases[] = {
      {"FTMS + p Full ms2 500.123456@cid35.00 [150.00-520.00]", true},
      {"FTMS + p Full ms2 500.1234567@cid35.00 [150.00-520.00]", false},
      {"FTMS + p Full ms2 500.25@cid35.125 [150.00-520.00]", false},
      {"not a filter at all", false},
      {"", true},
  };
  for (const Case& c : cases) {
    const auto filter = parser->GetFilterFromString(c.text);
    EXPECT_EQ(filter != nullptr, c.parses) << c.text;
  }
  const auto filter = parser->GetFilterFromString(cases[0].text);
  ASSERT_NE(filter, nullptr);
  EXPECT_DOUBLE_EQ(filter->GetMass(0), 500.123456);
  EXPECT_EQ(filter->GetEnergy(0), 35.0);

  // The precisions are the parser's own settings, read on every parse.
  parser->SetMassPrecision(2);
  // Text that parsed before now fails, as its six mass decimals exceed the new limit of 2.
  EXPECT_EQ(parser->GetFilterFromString(cases[0].text), nullptr);
  parser->SetEnergyPrecision(3);
  // Energy 35.125 now fits three decimals, and mass 500.25 still fits two.
  EXPECT_NE(parser->GetFilterFromString(cases[2].text), nullptr);
}

TEST(FilterParserFactoryTest, ANamedCultureSetsTheSeparatorsForLaterParses) {
  const auto parser = FilterParserFactory::CreateFilterParser("en-US");
  const auto& wrapper = AsWrapper(parser);
  ASSERT_TRUE(wrapper.Culture().has_value());
  EXPECT_EQ(*wrapper.Culture(), "en-US");
  // The parse must come before the checks below, as it is what applies the culture.
  ASSERT_NE(parser->GetFilterFromString("ITMS + c NSI Full ms [100.00-1500.00]"), nullptr);
  EXPECT_EQ(wrapper.FormatProvider().Name(), "en-US");
  EXPECT_EQ(wrapper.ListSeparator(), ",");
  EXPECT_EQ(wrapper.DecimalSeparator(), ".");

  // A name that no installed culture answers to reads with the invariant conventions.
  const auto unknown = FilterParserFactory::CreateFilterParser("xx-QQ");
  auto& unknownWrapper = const_cast<Wrapper&>(AsWrapper(unknown));
  // Sets separators that differ from the invariant ones, so the checks after the parse can show
  // that it replaced them.
  unknownWrapper.SetDecimalSeparator(",");
  unknownWrapper.SetListSeparator(";");
  ASSERT_NE(unknown->GetFilterFromString("FTMS + p Full ms2 500.25@cid35.00 [150.00-520.00]"), nullptr);
  EXPECT_TRUE(unknownWrapper.FormatProvider().IsInvariant());
  EXPECT_EQ(unknownWrapper.ListSeparator(), ",");
  EXPECT_EQ(unknownWrapper.DecimalSeparator(), ".");

  // Without a culture the wrapper's own separators reach the parser.
  const auto plain = FilterParserFactory::CreateFilterParser();
  auto& plainWrapper = const_cast<Wrapper&>(AsWrapper(plain));
  plainWrapper.SetDecimalSeparator(",");
  plainWrapper.SetListSeparator(";");
  // With a decimal comma set, text using commas parses and the same text with points does not.
  EXPECT_NE(plain->GetFilterFromString("FTMS + p Full ms2 500,25@cid35,00 [150,00-520,00]"), nullptr);
  EXPECT_EQ(plain->GetFilterFromString("FTMS + p Full ms2 500.25@cid35.00 [150.00-520.00]"), nullptr);
}

}  // namespace
}  // namespace VelmorPexton::Testing
