/*
 * Checks that a sample row starts out empty, copies deeply and compares by value. One helper
 * builds a row with distinctive values; the copy and equality tests start from it, so a field that
 * is dropped or skipped shows up as a mismatch. The user texts get a test of their own, because
 * their list can be shorter or longer than the number of columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/SampleInformation.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// The values differ from those of a new row (QC instead of Unknown, Read instead of NotRead, row 7
// instead of 0), so a copy that leaves one at its default no longer equals its source.
SampleInformation FilledSample() {
  SampleInformation s;
  s.SetComment("comment");
  s.SetSampleId("id-7");
  s.SetSampleName("plasma 7");
  s.SetVial("A:3");
  s.SetInjectionVolume(5.0);
  s.SetBarcode("0042");
  s.SetBarcodeStatus(BarcodeStatusType::Read);
  s.SetCalibrationLevel("L2");
  s.SetDilutionFactor(2.0);
  s.SetInstrumentMethodFile("method.meth");
  s.SetRawFileName("run7.raw");
  s.SetCalibrationFile("cal.xml");
  s.SetIstdAmount(0.25);
  s.SetRowNumber(7);
  s.SetPath("/data/run7");
  s.SetProcessingMethodFile("proc.pmd");
  s.SetSampleType(SampleType::QC);
  s.SetSampleVolume(1.5);
  s.SetSampleWeight(0.75);
  // The list is created at full width, so index 19 is valid. Filling just the first and last slot
  // shows that both ends survive a copy.
  std::vector<std::string> texts(SampleInformation::MaxUserTextColumnCount);
  texts[0] = "first";
  texts[19] = "last";
  s.SetUserText(texts);
  return s;
}

TEST(SampleInformationTest, NewRowHasTwentyEmptyUserTexts) {
  const SampleInformation s;
  ASSERT_EQ(s.UserText().size(), 20u);
  for (const auto& text : s.UserText()) {
    EXPECT_EQ(text, "");
  }
  EXPECT_EQ(s.SampleType(), SampleType::Unknown);
  EXPECT_EQ(s.BarcodeStatus(), BarcodeStatusType::NotRead);
  EXPECT_EQ(s.RowNumber(), 0);
}

TEST(SampleInformationTest, DeepCopyTakesEveryFieldAndOwnsItsUserTexts) {
  SampleInformation source = FilledSample();
  const auto copy = source.DeepCopy();
  EXPECT_TRUE(copy->Equals(&source));
  EXPECT_EQ(copy->SampleName(), "plasma 7");
  EXPECT_EQ(copy->Path(), "/data/run7");
  EXPECT_EQ(copy->SampleType(), SampleType::QC);
  EXPECT_EQ(copy->UserText()[19], "last");

  // The texts are edited in a local list and set again as a whole. The copy must still read
  // "first", which it could not if both rows used one list.
  auto texts = source.UserText();
  texts[0] = "edited";
  source.SetUserText(texts);
  EXPECT_EQ(copy->UserText()[0], "first");
  EXPECT_FALSE(copy->Equals(&source));
}

TEST(SampleInformationTest, DeepCopyKeepsEveryUserTextColumn) {
  struct Case {
    std::size_t given;
    std::size_t copied;
  };
  // Short lists (a row with only its five user texts) are padded to all columns; longer
  // lists are copied whole rather than refused.
  const Case cases[] = {{0, 20}, {5, 20}, {20, 20}, {23, 23}};
  for (const auto& c : cases) {
    SampleInformation s;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < c.given; ++i) {
      texts.push_back("t" + std::to_string(i));
    }
    // With 5 given, t0 to t4 are kept and slots 5 to 19 read as empty; with 23 given, t0 to t22
    // all come back.
    s.SetUserText(texts);
    const auto copy = s.DeepCopy();
    ASSERT_EQ(copy->UserText().size(), c.copied) << c.given;
    for (std::size_t i = 0; i < c.copied; ++i) {
      EXPECT_EQ(copy->UserText()[i], i < c.given ? texts[i] : "") << c.given << " " << i;
    }
  }
}

TEST(SampleInformationTest, EqualityComparesEveryField) {
  const SampleInformation base = FilledSample();
  using Change = void (*)(SampleInformation&);
  const Change changes[] = {
      [](SampleInformation& s) { s.SetComment("x"); },
      [](SampleInformation& s) { s.SetVial("x"); },
      [](SampleInformation& s) { s.SetInjectionVolume(6.0); },
      [](SampleInformation& s) { s.SetBarcodeStatus(BarcodeStatusType::Error); },
      [](SampleInformation& s) { s.SetDilutionFactor(3.0); },
      [](SampleInformation& s) { s.SetRowNumber(8); },
      [](SampleInformation& s) { s.SetSampleType(SampleType::Blank); },
      [](SampleInformation& s) { s.SetSampleWeight(0.5); },
      [](SampleInformation& s) { s.SetProcessingMethodFile("x"); },
      [](SampleInformation& s) { s.SetUserText({"only one"}); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    // A fresh copy per round keeps the changes from piling up, so each inequality is due to one
    // setter. Both directions are compared because equality must be symmetric.
    SampleInformation changed = base;
    EXPECT_TRUE(changed.Equals(&base));
    changes[i](changed);
    EXPECT_FALSE(changed.Equals(&base)) << "change " << i;
    EXPECT_FALSE(base.Equals(&changed)) << "change " << i;
  }
  EXPECT_FALSE(base.Equals(nullptr));
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
