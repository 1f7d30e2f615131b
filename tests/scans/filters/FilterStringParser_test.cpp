/*
 * Checks the reading of scan filter text, mostly by round trips. Fixed texts are parsed and
 * formatted again with six decimals, so a misread field shows up as a different word or number.
 * The other direction starts from stored event bytes: they are loaded as a scan event, formatted,
 * parsed and formatted once more, and the two texts must agree. Fields that the text does not show
 * are read straight from the parsed filter. The parser refuses numbers with more decimals than its
 * precision settings allow, so the precisions have to be set before the parse call.
 */
#include "scans/filters/FilterStringParser.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

#include "container/io/MemoryArrayReader.h"
#include "platform/Culture.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/events/ScanEvent.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Codes = Facade::Constants::ScanFilterEnums;
using Testing::StoredScanEventBuilder;

// Byte offsets into the stored event record. The gaps matter because the fields differ in width:
// the double at kDetValue covers bytes 16 to 23 and ends just before kSidType at 24. kLower is
// written as two separate bytes, 26 and 27, while kUpper, kIndex and kAm are written as ints.
enum : std::size_t {
  kCorona = 2, kDetector = 3, kPolarity = 4, kData = 5, kOrder = 6, kScanType = 7, kSid = 8, kTurbo = 9,
  kDependent = 10, kIonization = 11, kUpper = 12, kDetValue = 16, kSidType = 24, kLower = 26, kIndex = 28,
  kWide = 32, kAm = 36, kAnalyzer = 40, kSector = 41, kLock = 42, kFfr = 43, kUltra = 44, kEnhanced = 45,
  kMpdType = 46, kMpd = 48, kEcdType = 56, kPi = 72, kSa = 120, kMsa = 121, kCv = 122, kCvType = 123,
  kMultiplex = 124, kParamA = 125, kSps = 128,
};

// Starting record for the round-trip tests, which overwrite the fields they want to vary. Fill has
// to come first, since the later writes replace the 2 it leaves behind. The 66 is the layout
// revision and must match the one that Load passes.
StoredScanEventBuilder AnyEvent() {
  StoredScanEventBuilder b(66);
  b.Fill(2).Byte(kDetector, 1).Byte(kScanType, 5).Byte(kOrder, 0).Byte(kIonization, 10).Byte(kSidType, 4)
      .Int(kUpper, 0).Byte(kLower, 0).Byte(kLower + 1, 0).Int(kIndex, -1).Int(kAm, 3).Byte(kAnalyzer, 6)
      .Byte(kMpdType, 1).Byte(kEcdType, 1).Byte(kCvType, 4);
  // Eight bytes of 2 read as a double give a tiny number that is not zero, so the double fields
  // are cleared one by one. Each write stops short of the next flag: 64 to 71 leaves kPi at 72
  // alone, and 112 to 119 leaves kSa at 120 alone.
  for (std::size_t o : {16u, 48u, 64u, 80u, 96u, 112u}) b.Double(o, 0.0);
  return b;
}

std::shared_ptr<ScanEvent> Load(const StoredScanEventBuilder& b) {
  auto e = std::make_shared<ScanEvent>(2, -1);
  const auto bytes = b.Build();
  e->Load(Readers::MemoryArrayReader(bytes.Data()), 0, 66);
  return e;
}

// The invariant culture keeps the process locale out of the output, which the locale test below
// depends on when it compares texts made under different locales.
std::string Format(const IMirevoScanEvent& e, int massPrecision, int energyPrecision) {
  return e.ToAutoFilterString(e, massPrecision, -1, energyPrecision, &Platform::Culture::Invariant(), {});
}

// Ten decimals is more than the texts given to this helper carry, so a refusal here has some other
// cause than precision. The result is null when the text is no filter.
std::shared_ptr<FilterScanEvent> Parse(std::string_view text) {
  FilterStringParser parser;
  parser.SetMassPrecision(10);
  parser.SetEnergyPrecision(10);
  return parser.GetFilterFromString(text);
}

// Reads text written with `massPrecision` and `energyPrecision` (below 0: the formatter's
// defaults), with the parser set to those precisions as a caller reading it back would.
std::shared_ptr<FilterScanEvent> ParseWritten(std::string_view text, int massPrecision, int energyPrecision) {
  FilterStringParser parser;
  // A parser left alone accepts two decimals. For masses at the formatter's default the limit is
  // raised to ten, while energies keep two. With a mass precision of 4 and an energy precision of
  // -1, the parser gets 4 and 2.
  parser.SetMassPrecision(massPrecision < 0 ? 10 : massPrecision);
  parser.SetEnergyPrecision(energyPrecision < 0 ? 2 : energyPrecision);
  return parser.GetFilterFromString(text);
}

// Filter text of a parsed filter, six decimals for masses and energies.
std::string Reformat(std::string_view text) {
  const auto f = Parse(text);
  // The marker tells refused text from an empty filter: blank input parses and formats as an empty
  // string, so an empty result could not stand for failure.
  return f ? Format(*f, 6, 6) : std::string("<bad>");
}

TEST(FilterStringParserTest, ReadsEachPartOfTheText) {
  struct Case {
    const char* text;
    const char* formatted;  // masses and energies with six decimals
  };
  // The expected text follows the formatter's order and spelling, not the input's: "IM3 pi corona"
  // comes back as "IM3 corona pi", and "FULL MS" as "Full ms". A SIM scan without an order gains
  // "ms". An order above one with no precursor ends in a blank, as in "ms100 ", so the trailing
  // spaces in the expected strings are intended. Two analyzers, or two ionization modes, make the
  // text bad.
  const Case cases[] = {
      {"", ""},
      {"   \t ", ""},
      {"FTMS + p ESI Full ms [100.00-1500.00]", "FTMS + p ESI Full ms [100.000000-1500.000000]"},
      {"ITMS + c NSI d Full ms2 445@cid35 [110-905]",
       "ITMS + c NSI d Full ms2 445.000000@cid35.000000 [110.000000-905.000000]"},
      {"ms2 524.27@hcd30", "ms2 524.270000@hcd30.000000"},
      {"ftms - c apci FULL MS", "FTMS - c APCI Full ms"},
      {"TQMS SQMS", "<bad>"},
      {"TOFMS Sector QLVMS", "<bad>"},
      {"Sector EI Z ms", "Sector EI Z ms"},
      {"SQMS CI SIM [400.00-410.00]", "SQMS CI SIM ms [400.000000-410.000000]"},
      {"TQMS + FAB SRM ms2 500.00@cid20 [100.00-110.00, 120.00-130.00]",
       "TQMS + FAB SRM ms2 500.000000@cid20.000000 [100.000000-110.000000, 120.000000-130.000000]"},
      {"CRM ms3 500@cid35 300@cid25", "CRM ms3 500.000000@cid35.000000 300.000000@cid25.000000"},
      {"TOFMS MALDI Q1MS", "TOFMS MALDI Q1MS"},
      {"Q3MS ms", "Q3MS"},
      {"TSP FD GD", "<bad>"},
      {"psi cnsi", "<bad>"},
      {"IM3 pi corona", "IM3 corona pi"},
      {"!pi !corona", "!corona !pi"},
      {"FTMS {1,2} Full ms", "FTMS {1,2} Full ms"},
      {"{ 12 , 345 } ms", "{12,345} ms"},
      {"{32767,65535}", "{32767,65535}"},
      {"[500.5]", "[500.500000]"},
      {"ms2 500.00@cid35@hcd25", "ms2 500.000000@cid35.000000@hcd25.000000"},
      // Without an activation name the activation is "any"; the energy is kept.
      {"ms3 500.00@35 300.00@35", "ms3 500.000000@35.000000 300.000000@35.000000"},
      {"ms2 500.00@etd", "ms2 500.000000@etd"},
      {"ms2 500.00@uvpd@sa15", "ms2 500.000000@uvpd@sa15.000000"},
      {"ms2 500.00@modeH20", "ms2 500.000000@modeH20.000000"},
      {"ms2 500.00", "ms2 500.000000"},
      {"pr 400.00@cid", "pr 400.000000@cid"},
      {"cnl 98.00@cid30", "cnl 98.000000@cid30.000000"},
      {"msx ms2 400.00@hcd30 500.00@hcd30", "msx ms2 400.000000@hcd30.000000 500.000000@hcd30.000000"},
      {"sid=10.00-20.00", "sid=10.000000-20.000000"},
      {"sid=35 cv=-10", "sid=35.000000 cv=-10.000000"},
      {"sid=-20--10", "sid=-20.000000--10.000000"},
      {"!sid !cv", "!sid !cv"},
      {"cv SIM [300.0-310.0@-40.00, 400.0-410.0@-50]",
       "cv SIM ms [300.000000-310.000000@-40.000000, 400.000000-410.000000@-50.000000]"},
      {"sid SIM [300.0@10, 400.0]", "sid SIM ms [300.000000@10.000000, 400.000000]"},
      // Range voltages with a compensation voltage of its own: each keeps its value.
      {"SIM [3-10@-4443, 880, 400050] sid cv=2",
       "sid cv=2.000000 SIM ms [3.000000-10.000000@-4443.000000, 880.000000, 400050.000000]"},
      {"sid cv=1-3 [5.08, 8@0.5, 30]",
       "sid cv=1.000000-3.000000 [5.080000@0.000000, 8.000000@0.500000, 30.000000]"},
      // Range voltages belong to the voltage given per range, beside a single value of the other.
      {"sid=35 cv [300-310@-40, 400-410@-50]",
       "sid=35.000000 cv [300.000000-310.000000@-40.000000, 400.000000-410.000000@-50.000000]"},
      {"sid=35 cv=-5 [300@4]", "<bad>"},
      {"det=5.5", "det=5.500000"},
      {"!det", "!det"},
      {"t E a b f r v w u", "t E a b f r v w u"},
      {"!t !E !a !b !f !r !v !w !u", "!t !E !a !b !f !r !v !w !u"},
      {"e g !h q !s x y", "e g !h q !s x y"},
      {"A !B F Q Y", "A !B F Q Y"},
      {"sps !sa msa AM", "sps !sa msa AM"},
      {"!sps sa !msa !AM", "!sps sa !msa !AM"},
      {"AMI BSCAN lock ffr1", "AMI BSCAN lock ffr1"},
      {"AME ESCAN !lock ffr2", "AME ESCAN !lock ffr2"},
      {"!d !msx ms2", "!d !msx ms2 "},
      {"mpd@3.5 !ecd", "mpd@3.500000 !ecd"},
      {"MPD ecd", "mpd@0.000000 ecd@0.000000"},
      {"ms100", "ms100 "},
      // A word whose key is a token is taken by that token, whatever follows "@" or "=".
      {"FTMS@xyz lock=1 ms2=3", "FTMS lock ms2 "},
      {"det=5.5x", "det=5.500000"},
      {"det@5", "det=0.000000"},
      {"mpd@xyz", ""},
      {"mpd@xyz mpd@3", ""},
      {"mpd@1e1 ecd@+2.125", "mpd@10.000000 ecd@2.125000"},
      // Voltage words are case-sensitive: others with their key change nothing.
      {"SID Cv=5 !CV ms", "ms"},
      {"!sid !sid", "!sid"},
      {"!cv cv=10", "cv=10.000000"},
      {"sid@5", "sid"},
      // The numbers are the digit runs that start each side of the separator.
      {"{1 2,3} ms", "{1,3} ms"},
      {"{1,2 3} ms", "{1,2} ms"},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the input text
  // names the failing row.
  for (const auto& c : cases) EXPECT_EQ(Reformat(c.text), c.formatted) << c.text;
}

TEST(FilterStringParserTest, ReadsFieldsThatTheTextDoesNotShow) {
  FilterStringParser parser;
  // ParseFilter leaves its results in the parser, and both the segment and event getters and
  // ToFilterScanEvent read them afterwards. It therefore has to run first, on this same object.
  ASSERT_NE(parser.ParseFilter("FTMS {7,9} Full ms2 500.00@cid35@hcd25 [100-200]"), Codes::FilterStringParseState::Bad);
  EXPECT_EQ(parser.ScanSegmentNumber(), 7);
  EXPECT_EQ(parser.ScanEventNumber(), 9);
  const auto f = parser.ToFilterScanEvent(false);
  // The two numbers in braces share one int, with the segment in the upper 16 bits: 7 and 9 give 7
  // * 65536 + 9 = 458761.
  EXPECT_EQ(f->ScanTypeIndex(), (7 << 16) | 9);
  // One precursor with two activations yields two reactions. The second is flagged as a further
  // activation of the same mass, which keeps it apart from an ms3 step with a precursor of its
  // own.
  ASSERT_EQ(f->Reactions().size(), 2u);
  EXPECT_FALSE(f->Reactions()[0].MultipleActivation());
  EXPECT_TRUE(f->Reactions()[1].MultipleActivation());
  EXPECT_EQ(f->Reactions()[1].ActivationType(), Data::FilterEnums::ActivationType::HigherEnergyCollisionalDissociation);
  // The mass list has as many entries as there are reactions, although the text names a single
  // precursor.
  ASSERT_EQ(f->Masses().size(), 2u);
  EXPECT_DOUBLE_EQ(f->Masses()[0], 500.0);

  const auto ms3 = Parse("ms3 500.00@35 300.00@35");
  ASSERT_TRUE(ms3);
  ASSERT_EQ(ms3->Masses().size(), 2u);
  EXPECT_DOUBLE_EQ(ms3->Masses()[1], 300.0);
  for (const auto& r : ms3->Reactions()) {
    EXPECT_EQ(r.ActivationType(), Data::FilterEnums::ActivationType::Any);
    EXPECT_TRUE(r.CollisionEnergyValid());
    EXPECT_DOUBLE_EQ(r.CollisionEnergy(), 35.0);
  }

  const auto meta = Parse("hcd msn 3d");
  ASSERT_TRUE(meta);
  // The flags and the count share one int. The number after "msn" is shifted up by eight bits, and
  // its "d" suffix adds 0x1000: for "3d" that makes 1 + 128 + 768 + 4096 = 4993.
  EXPECT_EQ(meta->MetaFilters(), 1 | 128 | (3 << 8) | 0x1000);
  // Without the suffix 0x1000 stays clear: 4 + 2 + 128 + 3072 = 3206. Shifted by eight, 12 is
  // 0xC00 and does not reach that bit.
  EXPECT_EQ(Parse("cid etd msn 12")->MetaFilters(), 4 | 2 | 128 | (12 << 8));
  // A word after "msn" that is no count is read as a word of its own, and fails.
  EXPECT_FALSE(Parse("msn 1"));
  EXPECT_FALSE(Parse("msn 3x"));

  const auto ramp = Parse("sid=10.00-20.00");
  ASSERT_TRUE(ramp);
  EXPECT_EQ(ramp->SourceFragmentationType(), Codes::VoltageTypes::Ramp);
  // A ramp stores its start and its end as two separate values, here 10 and 20.
  EXPECT_EQ(ramp->NumSourceCidInfoValues(), 2);

  const auto det = Parse("det=5.5");
  EXPECT_DOUBLE_EQ(det->DetectorValue(), 5.5);
  // Giving a value also sets the detector state, so the number and the state have to be read
  // together.
  EXPECT_EQ(det->Detector(), Codes::DetectorType::IsValid);

  const auto single = Parse("[500.5]");
  ASSERT_EQ(single->MassRanges().size(), 1u);
  // A lone mass becomes a range whose two ends are equal, which the formatter writes as one number
  // again.
  EXPECT_DOUBLE_EQ(single->MassRanges()[0].HighMass, 500.5);
}

TEST(FilterStringParserTest, RejectsTextThatIsNoFilter) {
  struct Case {
    const char* text;
    int massPrecision;
  };
  // The rows sit close to the limits. Segment 32767 and event 65535 are accepted in the table
  // above, while 33630 and 65536 fail here. A mass of 999999 passes in the precision test, while
  // 1000000 fails here. Others break the grammar: a repeated flag, a flag together with its
  // negation, a reversed range, a second precursor for ms2, or an exponent in a mass. The
  // full-width digits show that only ASCII digits count as a number.
  const Case cases[] = {
      {"{1 2} ms", 10},
      {"{1,2,3} ms", 10},
      {"{,2} ms", 10},
      {"{12345678,1} ms", 10},
      {"{1,2} {3,4}", 10},
      {"{33630,2}", 10},
      {"{1,65536}", 10},
      {"1,2} ms", 10},
      {"} ms", 10},
      {"{1,2", 10},
      {"[0.40-100]", 10},
      {"[200-100]", 10},
      {"[100-200", 10},
      {"[100-200] [300]", 10},
      {"]100[", 10},
      {"[100-200-300]", 10},
      {"[100@1.234x]", 10},
      {"[]", 10},
      {"[1000000]", 10},
      {"ms2 500.123@cid35", 2},
      {"[100.123]", 2},
      {"500.00@cid35 ms2", 10},
      {"e e", 10},
      {"A A", 10},
      {"e !e", 10},
      {"ms2 hcd", 10},
      {"hcd ms2", 10},
      {"hcd hcd", 10},
      {"sid=", 10},
      {"sid=10 sid", 10},
      {"sid=10-", 10},
      {"!sid=3", 10},
      {"sid !sid", 10},
      {"cv=5 Cv", 10},
      {"!det=5", 10},
      {"det=", 10},
      {"det=x", 10},
      {"det det", 10},
      {"Q1MS ms2", 10},
      {"ms2 Q1MS", 10},
      {"ms ms2", 10},
      {"FTMS ITMS", 10},
      {"ms2 500@xyz", 10},
      {"ms2 500@cid35@", 10},
      {"ms2 500@35@35", 10},
      {"ms2 500 600", 10},
      {"ms2 500@35 600@35", 10},
      {"ms2 5e2", 10},
      {"hello", 10},
      {"c d p z", 10},
      {"msx ms3", 10},
      {"ms3 msx", 10},
      {"ms2 500.00@cid35 extra", 10},
      {"ms2 ５００@cid", 10},
      {"{1,2 x}", 10},
      {"{1,2,}", 10},
  };
  for (const auto& c : cases) {
    // A fresh parser for each row keeps the state of one refused text out of the next. Both entry
    // points must refuse the row, one by returning null and the other by returning false.
    FilterStringParser parser;
    parser.SetMassPrecision(c.massPrecision);
    EXPECT_FALSE(parser.GetFilterFromString(c.text)) << c.text;
    EXPECT_FALSE(parser.ParseFilterStructString(c.text)) << c.text;
  }
  // The counterpart to the refused "500.123": at the same precision two decimals pass, so it is
  // the third decimal that causes the refusal.
  FilterStringParser two;
  two.SetMassPrecision(2);
  EXPECT_TRUE(two.GetFilterFromString("ms2 500.12@cid35"));
}

TEST(FilterStringParserTest, ReadsTwoDecimalsUnlessTheCallerAsksForMore) {
  struct Case {
    const char* text;
    int massPrecision;    // -1: the parser's default
    int energyPrecision;  // -1: the parser's default
    bool parses;
  };
  // The limit applies to the digits as written, not to the value: "350.0000" is refused at two
  // decimals although the extra digits are zeros. Masses and energies have separate limits, so
  // raising the one for energies to 3 admits "35.125" and leaves masses at two.
  const Case cases[] = {
      {"FTMS + p NSI Full ms [350.00-1800.00]", -1, -1, true},
      {"FTMS + p NSI Full ms [350.0000-1800.0000]", -1, -1, false},
      {"FTMS + p NSI Full ms [350.0000-1800.0000]", 4, -1, true},
      {"ms2 500.12@cid35.25", -1, -1, true},
      {"ms2 500.12@cid35.125", -1, -1, false},
      {"ms2 500.12@cid35.125", -1, 3, true},
      // Voltages in brackets take the energy precision, as the formatter writes them.
      {"sid SIM [300.00@10.12]", -1, -1, true},
      {"sid SIM [300.00@10.125]", -1, -1, false},
      {"sid SIM [300.00@10.125]", -1, 3, true},
      // More than nine digits, as a filter record writes a large mass with four decimals.
      {"[100000.0000-999999.0000]", 4, -1, true},
      // A dissociation value is any number.
      {"mpd@3.125", -1, -1, true},
  };
  for (const auto& c : cases) {
    FilterStringParser parser;
    // The setters are skipped for -1, so that the parser's built-in precisions are what the row
    // tests.
    if (c.massPrecision >= 0) parser.SetMassPrecision(c.massPrecision);
    if (c.energyPrecision >= 0) parser.SetEnergyPrecision(c.energyPrecision);
    EXPECT_EQ(parser.MassPrecision(), c.massPrecision >= 0 ? c.massPrecision : 2);
    EXPECT_EQ(parser.EnergyPrecision(), c.energyPrecision >= 0 ? c.energyPrecision : 2);
    EXPECT_EQ(parser.ParseFilterStructString(c.text), c.parses) << c.text;
  }
}

TEST(FilterStringParserTest, SeparatorsAreTheCallersNotTheLocales) {
  FilterStringParser parser;
  parser.SetListSeparator(";");
  parser.SetDecimalSeparator(",");
  // With the comma taken as the decimal sign, "500,25" is one number and the semicolon has to
  // split both the braces and the mass ranges. The dash between the ends of a range stays as it
  // is.
  const auto f = parser.GetFilterFromString("{1;2} ms2 500,25@cid35,5 [100,5-200; 300]");
  ASSERT_TRUE(f);
  // The output still has points and commas, because the separators were set on the parser and
  // Format uses the invariant culture.
  EXPECT_EQ(Format(*f, 2, 1), "{1,2} ms2 500.25@cid35.5 [100.50-200.00, 300.00]");

  // A decimal-comma or Turkish process locale changes nothing: keys fold only ASCII letters
  // ("MALDI", "IM1" hold an I) and numbers are read as written.
  const char* reference = "ITMS + c IM1 d Full ms2 1234.56@cid35.25 [100.50-2000.75]";
  // Both reference texts are made before the locale changes, and checked, so that two equal
  // failures cannot pass as a match in the loop.
  const std::string expected = Reformat(reference);
  ASSERT_NE(expected, "<bad>");
  const std::string maldi = Reformat("MALDI ms");
  ASSERT_EQ(maldi, "MALDI ms");
  // The name is copied into a string because later setlocale calls may overwrite the buffer that
  // the returned pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  int tried = 0;
  for (const char* name : {"tr_TR.UTF-8", "tr_TR", "de_DE.UTF-8", "de_DE", "fr_FR.UTF-8"}) {
    // A null result means that the locale is not installed; the call then leaves the current
    // locale unchanged.
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    ++tried;
    EXPECT_EQ(Reformat(reference), expected) << name;
    // Lower-case input is the hard case for Turkish, where the capital of "i" is a dotted letter
    // outside ASCII. Folding by locale would then miss "IM1" and "MALDI".
    EXPECT_EQ(Reformat("itms + c im1 d full MS2 1234.56@cid35.25 [100.50-2000.75]"), expected) << name;
    EXPECT_EQ(Reformat("maldi MS"), maldi) << name;
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow. This has
  // to happen before the skip below, which returns from the test.
  std::setlocale(LC_ALL, saved.c_str());
  if (tried == 0) GTEST_SKIP() << "no Turkish or decimal-comma locale installed";
}

// Formatter output parses back to a filter that formats the same, whatever the precisions.
TEST(FilterStringParserTest, FormattedEventsParseBack) {
  // Each row changes a few fields of the base record. The last argument of Reaction packs the
  // activation number from bit 1 upwards, and 0x1000 marks a further activation of the same mass:
  // 0x100B is 0x1000, activation 5 and the low bit. Negative orders are cast because the field is
  // one byte, so -1 is stored as 255. Sid and cv draw on one list of voltages, as in the row that
  // adds 35 and then -10.
  const StoredScanEventBuilder table[] = {
      AnyEvent(),
      AnyEvent().Byte(kAnalyzer, 4).Byte(kPolarity, 1).Byte(kData, 1).Byte(kIonization, 5).Byte(kScanType, 0)
          .Byte(kOrder, 1).Byte(kDependent, 0).MassRange(350, 1800),
      AnyEvent().Byte(kAnalyzer, 0).Byte(kPolarity, 1).Byte(kData, 0).Byte(kIonization, 5).Byte(kDependent, 1)
          .Byte(kScanType, 0).Byte(kOrder, 2).Reaction(445, 2, 35, 1).MassRange(110, 905),
      AnyEvent().Byte(kOrder, 3).Reaction(500, 1, 35, 1).Reaction(500, 1, 25, 0x100B).Reaction(600, 1, 0, 0x08),
      AnyEvent().Byte(kOrder, static_cast<std::uint8_t>(-1)).Reaction(400, 1, 30, 0),
      AnyEvent().Byte(kOrder, static_cast<std::uint8_t>(-3)),
      AnyEvent().Byte(kOrder, 42),
      AnyEvent().Byte(kScanType, 6).Byte(kOrder, 2).Reaction(400, 1, 30, 1),
      AnyEvent().Byte(kPolarity, 0).Byte(kData, 0),
      AnyEvent().Byte(kAnalyzer, 7).Byte(kIonization, 12),
      AnyEvent().Int(kIndex, (3 << 16) | 5),
      AnyEvent().Byte(kCorona, 0).Byte(kPi, 1).Byte(kTurbo, 1).Byte(kEnhanced, 0).Byte(kUltra, 0).Byte(kLock, 1),
      AnyEvent().Byte(kParamA, 1).Byte(kSps, 0).Byte(kDependent, 0).Byte(kWide, 1).Byte(kSa, 1).Byte(kMsa, 0)
          .Byte(kMultiplex, 1),
      AnyEvent().Byte(kDetector, 0).Double(kDetValue, 1.5),
      AnyEvent().Byte(kDetector, 2),
      AnyEvent().Int(kAm, 0),
      AnyEvent().Byte(kSid, 0).Byte(kSidType, 1).Byte(kCv, 0).Byte(kCvType, 1).SourceFragmentation(35)
          .SourceFragmentation(-10),
      AnyEvent().Byte(kSid, 0).Byte(kSidType, 2).SourceFragmentation(10).SourceFragmentation(20),
      AnyEvent().Byte(kSid, 0).Byte(kSidType, 1).Byte(kCv, 1),
      AnyEvent().Byte(kLower, 0x01).Byte(kLower + 1, 0x08).Int(kUpper, 1 | 4),
      AnyEvent().Byte(kMpdType, 0).Double(kMpd, 3).Byte(kEcdType, 2).Byte(kFfr, 1),
      AnyEvent().Byte(kSector, 1),
      AnyEvent().MassRange(500, 500).MassRange(600, 700),
      AnyEvent().MassRange(100.12345, 200).MassRange(99999.5, 999999),
      AnyEvent().Byte(kCv, 0).Byte(kCvType, 3).SourceFragmentation(-40).MassRange(300, 310).MassRange(400, 410),
      AnyEvent().Byte(kOrder, 3).Reaction(500, 1, 20, 19 << 1 | 1).Reaction(600, 1, 0, 6 << 1),
      AnyEvent().Byte(kOrder, 3).Reaction(500, 1, 35, 6 << 1 | 1).Reaction(600, 1, 25, 6 << 1),
      // More digits than a double holds once written with decimals.
      AnyEvent().Byte(kOrder, 2).Reaction(1695996969599696.0, 1, 3, 5 << 1 | 1).Reaction(1, 1, 3e12, 0x100B),
  };
  for (std::size_t i = 0; i < std::size(table); ++i) {
    const auto e = Load(table[i]);
    // Five mass precisions and three energy precisions give fifteen texts for each event. The low
    // ones force rounding: at two decimals 100.12345 is written as 100.12, and the parser must
    // read it back as that.
    for (const int mp : {0, 2, 4, 5, 6}) {
      for (const int ep : {-1, 0, 3}) {
        const auto text = Format(e->MirevoView(), mp, ep);
        const auto f = ParseWritten(text, mp, ep);
        // ASSERT is needed because the next line dereferences the result.
        ASSERT_TRUE(f) << i << ": " << text;
        // Texts are compared instead of fields, since rounding has already dropped digits that the
        // parsed filter cannot recover.
        EXPECT_EQ(Format(*f, mp, ep), text) << i;
      }
    }
  }
}

TEST(FilterStringParserTest, RandomEventsParseBack) {
  // The fixed seed repeats the same sequence of raw numbers on each run. Draws are consumed in
  // order, so adding or removing one changes the events that come after it.
  std::mt19937 rng(20240617);
  // Gives 0 to n - 1. The result is cast to one byte, so n must not exceed 256.
  const auto pick = [&](int n) { return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  for (int round = 0; round < 400; ++round) {
    auto b = AnyEvent();
    b.Byte(kAnalyzer, pick(8)).Byte(kPolarity, pick(3)).Byte(kData, pick(3)).Byte(kIonization, pick(23))
        .Byte(kCorona, pick(3)).Byte(kPi, pick(3)).Byte(kTurbo, pick(3)).Byte(kEnhanced, pick(3))
        .Byte(kUltra, pick(3)).Byte(kLock, pick(3)).Byte(kParamA, pick(3)).Byte(kSps, pick(3))
        .Byte(kDependent, pick(3)).Byte(kWide, pick(3)).Byte(kSa, pick(3)).Byte(kMsa, pick(3))
        .Byte(kSector, pick(3)).Byte(kFfr, pick(3)).Byte(kDetector, pick(3)).Double(kDetValue, real(0, 100))
        .Byte(kMpdType, pick(3)).Double(kMpd, real(0, 50)).Byte(kEcdType, pick(3)).Double(kMpd + 8 + 8 - 8, real(0, 5))
        .Int(kAm, pick(4)).Byte(kLower, pick(255)).Byte(kLower + 1, pick(64)).Int(kUpper, pick(255) << pick(13));
    const int scanType = pick(8);
    // Type 5, which the base record already has, is replaced by 0, so 0 comes up twice as often as
    // the other types.
    b.Byte(kScanType, static_cast<std::uint8_t>(scanType == 5 ? 0 : scanType));
    // One event in four gets a segment up to 99 and an event up to 199, well inside the limits the
    // parser accepts.
    if (pick(4) == 0) b.Int(kIndex, (pick(100) << 16) | pick(200));
    // A SIM scan is read as MS1 when the text names no order.
    const int order = std::max<int>(pick(5), scanType == 2 ? 1 : 0);
    b.Byte(kOrder, static_cast<std::uint8_t>(order));
    // Multiplexing is read only with orders up to ms2.
    if (scanType != 2 && scanType != 6 && scanType != 7 && order <= 2) b.Byte(kMultiplex, pick(3));
    // An order of n has n - 1 precursors, so the loop starts at 1: ms3 gets two, and orders 0 and
    // 1 get none.
    for (int r = 1; r < order; ++r) {
      const double mass = real(50, 2000);
      const std::uint32_t activation = pick(4) == 0 ? 6 : pick(14);
      b.Reaction(mass, 1, real(0, 60), (activation << 1) | pick(2));
      // A further activation has to repeat the mass of the reaction before it. It draws from 0 to
      // 5, so the 6 that the previous reaction may use does not occur here.
      if (pick(3) == 0) b.Reaction(mass, 1, real(0, 60), 0x1000 | (pick(6) << 1) | pick(2));
    }
    // The cases exclude each other, so at most one kind of voltage has values. A ramp takes its
    // start below 10 and its end from 10 up, which keeps it rising. Case 4 sets both flags to 1
    // and adds no value, and 0 leaves the base record as it is.
    const int voltage = pick(5);
    if (voltage == 1) b.Byte(kSid, 0).Byte(kSidType, 1).SourceFragmentation(real(-50, 50));
    if (voltage == 2)
      b.Byte(kSid, 0).Byte(kSidType, 2).SourceFragmentation(real(0, 10)).SourceFragmentation(real(10, 50));
    if (voltage == 3) b.Byte(kCv, 0).Byte(kCvType, 1).SourceFragmentation(real(-50, 50));
    if (voltage == 4) b.Byte(kCv, 1).Byte(kSid, 1);
    const int ranges = pick(4);
    for (int r = 0; r < ranges; ++r) {
      const double low = real(1, 5000);
      // About a third of the ranges have equal ends and are written as a single mass. The highest
      // possible end is near 6000, far below the parser's limit.
      b.MassRange(low, pick(3) == 0 ? low : low + real(0, 1000));
    }
    const auto e = Load(b);
    // The mass precision runs from -1 to 5 and the energy precision from -1 to 3, where -1 asks
    // for the formatter's default. The same pair goes to Format and to ParseWritten, because a
    // tighter parser would refuse the text.
    const int mp = pick(7) - 1;
    const int ep = pick(5) - 1;
    const auto text = Format(e->MirevoView(), mp, ep);
    const auto f = ParseWritten(text, mp, ep);
    ASSERT_TRUE(f) << text;
    EXPECT_EQ(Format(*f, mp, ep), text);
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
