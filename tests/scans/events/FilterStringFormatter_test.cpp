/*
 * Checks the text that a stored scan event turns into, both directly and through a FilterScanEvent
 * built from it. AnyEvent supplies a record whose attributes write nothing, a test overrides
 * single bytes or appends reactions, voltages and mass ranges, and Load decodes the result into a
 * ScanEvent. Text then formats that event with chosen precisions and culture, so whatever appears
 * in the string comes from the overrides. Source fragmentation and compensation voltages sit in
 * one shared list, and several cases pin down how it is divided.
 */
#include "scans/events/FilterStringFormatter.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "platform/Culture.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/events/ScanEvent.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

using Testing::StoredScanEventBuilder;

// Offsets of the fixed record.
enum : std::size_t {
  // These must agree with the layout that ScanEvent::Load reads for revision 66; a wrong offset
  // would change a neighbouring attribute instead of the one a case names.
  kCorona = 2, kDetector = 3, kPolarity = 4, kData = 5, kOrder = 6, kScanType = 7, kSid = 8, kTurbo = 9,
  kDependent = 10, kIonization = 11, kUpper = 12, kDetValue = 16, kSidType = 24, kLower = 26, kIndex = 28,
  kWide = 32, kAm = 36, kAnalyzer = 40, kSector = 41, kLock = 42, kFfr = 43, kUltra = 44, kEnhanced = 45,
  kMpdType = 46, kMpd = 48, kEcdType = 56, kPi = 72, kSa = 120, kMsa = 121, kCv = 122, kCvType = 123,
  kMultiplex = 124, kParamA = 125, kSps = 128,
};

// Every attribute "any", no ranges.
StoredScanEventBuilder AnyEvent() {
  StoredScanEventBuilder b(66);
  // Code 2 means any for many on/off attributes, hence the fill. The attributes overridden here
  // use other codes for that state, such as 1 for the detector and 10 for the ionization, and the
  // index -1 keeps {segment,event} out of the text.
  b.Fill(2).Byte(kDetector, 1).Byte(kScanType, 5).Byte(kOrder, 0).Byte(kIonization, 10).Byte(kSidType, 4)
      .Int(kUpper, 0).Byte(kLower, 0).Byte(kLower + 1, 0).Int(kIndex, -1).Int(kAm, 3).Byte(kAnalyzer, 6)
      .Byte(kMpdType, 1).Byte(kEcdType, 1).Byte(kCvType, 4);
  // The fill also puts 0x02 into the bytes of the doubles, so they are cleared to give defined
  // values.
  for (std::size_t o : {16u, 48u, 64u, 80u, 96u, 112u}) b.Double(o, 0.0);
  return b;
}

// The bytes and the reader are gone once this returns, so the event must keep nothing that points
// into them. The event's own ToString uses precision: 4 gives 350.0000.
std::shared_ptr<ScanEvent> Load(const StoredScanEventBuilder& b, int precision) {
  auto e = std::make_shared<ScanEvent>(precision, -1);
  const auto bytes = b.Build();
  e->Load(Readers::MemoryArrayReader(bytes.Data()), 0, 66);
  return e;
}

// Formats with the precisions given here, not the 2 the event is loaded with: massPrecision 3
// turns 100.12345 into 100.123. An energyPrecision of -1 writes energies and voltages with two
// decimals even where masses get one, as in 300.0-310.0@-40.00.
std::string Text(const StoredScanEventBuilder& b, int massPrecision = 2, int energyPrecision = -1,
                 const Platform::Culture& culture = Platform::Culture::Invariant(), std::string_view separator = {}) {
  const auto e = Load(b, 2);
  return e->ToAutoFilterString(e->MirevoView(), massPrecision, -1, energyPrecision, &culture, separator);
}

TEST(FilterStringFormatterTest, ReproducesTheDocumentedExamples) {
  const auto full = Load(AnyEvent().Byte(kAnalyzer, 4).Byte(kPolarity, 1).Byte(kData, 1).Byte(kIonization, 5)
                             .Byte(kScanType, 0).Byte(kOrder, 1).Byte(kDependent, 0).MassRange(350, 1800),
                         4);
  EXPECT_EQ(full->ToString(), "FTMS + p NSI Full ms [350.0000-1800.0000]");

  const auto dependent = AnyEvent().Byte(kAnalyzer, 0).Byte(kPolarity, 1).Byte(kData, 0).Byte(kIonization, 5)
                             .Byte(kDependent, 1).Byte(kScanType, 0).Byte(kOrder, 2).Reaction(445, 2, 35, 1)
                             .MassRange(110, 905);
  EXPECT_EQ(Text(dependent, 0, 0), "ITMS + c NSI d Full ms2 445@cid35 [110-905]");

  // Two precursors, three reactions. In 0x100B bit 0 marks the energy valid, the bits above it
  // hold code 5 (hcd), and 0x1000 marks a further activation of the same precursor, so @hcd25
  // joins the first 500. 0x08 is code 4 (etd) with bit 0 clear, so no energy is written.
  const auto reactions = AnyEvent().Byte(kOrder, 3).Reaction(500, 1, 35, 1).Reaction(500, 1, 25, 0x100B)
                             .Reaction(600, 1, 0, 0x08);
  EXPECT_EQ(Text(reactions, 0, 0), "ms3 500@cid35@hcd25 600@etd");
}

// Whole strings are compared, so blanks count: an order above 1 writes a blank after itself even
// with no reactions, which gives "ms42 " and the double blank in "ms2  [100.00-200.00]".
TEST(FilterStringFormatterTest, FormattingRules) {
  struct Case {
    const char* what;
    StoredScanEventBuilder event;
    const char* text;
    // Two decimals turn 0.125 into 0.13 and 0.625 into 0.63. Both are exact in binary, so they are
    // true ties, and rounding half to even would give 0.12 and 0.62.
    int massPrecision = 2;
    int energyPrecision = -1;
  };
  // On/off codes run in two directions. For corona, pi, turbo, enhanced, ultra and lock, 0 is on
  // and 1 is off; for a, sps, d, w, sa, msa and msx, 1 is on and 0 is off. Voltage type 1 is a
  // single value, 2 a ramp and 3 one value per mass range. When both voltages are active, source
  // fragmentation reads the shared list from its start and the compensation voltage from its end:
  // -5, 7, 12 over two ranges gives the ranges -5 and 7 and leaves cv=12.00.
  const Case cases[] = {
      {"all any", AnyEvent(), ""},
      {"MS1 ignores reactions", AnyEvent().Byte(kOrder, 1).Reaction(400, 1, 30, 1), "ms"},
      {"parent, neutral loss and gain", AnyEvent().Byte(kOrder, static_cast<std::uint8_t>(-1)).Reaction(400, 1, 30, 0),
       "pr 400.00@cid"},
      {"neutral gain", AnyEvent().Byte(kOrder, static_cast<std::uint8_t>(-3)), "cng "},
      {"order beyond ten", AnyEvent().Byte(kOrder, 42), "ms42 "},
      {"order without reactions keeps the reactions' blank", AnyEvent().Byte(kOrder, 2).MassRange(100, 200),
       "ms2  [100.00-200.00]"},
      {"any activation writes the energy only when valid",
       AnyEvent().Byte(kOrder, 3).Reaction(500, 1, 35, 6 << 1 | 1).Reaction(600, 1, 25, 6 << 1),
       "ms3 500.00@35.00 600.00"},
      {"Q1MS writes no order", AnyEvent().Byte(kScanType, 6).Byte(kOrder, 2).Reaction(400, 1, 30, 1), "Q1MS"},
      {"negative polarity, centroid", AnyEvent().Byte(kPolarity, 0).Byte(kData, 0), "- c"},
      {"analyzer any and unknown", AnyEvent().Byte(kAnalyzer, 9).Byte(kIonization, 22), ""},
      {"QLVMS and cNSI", AnyEvent().Byte(kAnalyzer, 7).Byte(kIonization, 12), "QLVMS cNSI"},
      {"segment and event", AnyEvent().Int(kIndex, (3 << 16) | 5), "{3,5}"},
      {"on/off attributes", AnyEvent().Byte(kCorona, 0).Byte(kPi, 1).Byte(kTurbo, 1).Byte(kEnhanced, 0)
                                .Byte(kUltra, 0).Byte(kLock, 1),
       "corona !pi !t E u !lock"},
      {"off/on attributes", AnyEvent().Byte(kParamA, 1).Byte(kSps, 0).Byte(kDependent, 0).Byte(kWide, 1)
                                .Byte(kSa, 1).Byte(kMsa, 0).Byte(kMultiplex, 1),
       "a !sps !d w sa !msa msx"},
      {"detector", AnyEvent().Byte(kDetector, 0).Double(kDetValue, 1.5), "det=1.50"},
      {"detector off", AnyEvent().Byte(kDetector, 2), "!det"},
      {"accurate mass internal", AnyEvent().Int(kAm, 0), "AMI"},
      {"source fragmentation single and cv", AnyEvent().Byte(kSid, 0).Byte(kSidType, 1).Byte(kCv, 0)
                                                 .Byte(kCvType, 1).SourceFragmentation(35).SourceFragmentation(-10),
       "sid=35.00 cv=-10.00"},
      {"source fragmentation ramp", AnyEvent().Byte(kSid, 0).Byte(kSidType, 2).SourceFragmentation(10)
                                        .SourceFragmentation(20),
       "sid=10.00-20.00"},
      {"single value with an empty list", AnyEvent().Byte(kSid, 0).Byte(kSidType, 1).Byte(kCv, 1), "sid !cv"},
      {"letters", AnyEvent().Byte(kLower, 0x01).Byte(kLower + 1, 0x08).Int(kUpper, 1 | 4), "e q s A F"},
      {"mpd, ecd, free region", AnyEvent().Byte(kMpdType, 0).Double(kMpd, 3).Byte(kEcdType, 2).Byte(kFfr, 1),
       "mpd@3.00 !ecd ffr2"},
      {"sector scan", AnyEvent().Byte(kSector, 1), "ESCAN"},
      {"equal range writes one mass", AnyEvent().MassRange(500, 500).MassRange(600, 700), "[500.00, 600.00-700.00]"},
      {"precision", AnyEvent().MassRange(100.12345, 200), "[100.123-200.000]", 3},
      {"a tie rounds away from zero", AnyEvent().MassRange(0.125, 0.625), "[0.13-0.63]"},
      {"ties at no decimals", AnyEvent().Byte(kDetector, 0).Double(kDetValue, 0.5).MassRange(-2.5, 444.5),
       "det=1 [-3-445]", 0, 0},
      {"SIM voltages per range", AnyEvent().Byte(kCv, 0).Byte(kCvType, 3).SourceFragmentation(-40).MassRange(300, 310)
                                     .MassRange(400, 410),
       "cv [300.0-310.0@-40.00, 400.0-410.0]", 1},
      {"per-range source fragmentation and a single cv", AnyEvent().Byte(kSid, 0).Byte(kSidType, 3).Byte(kCv, 0)
           .Byte(kCvType, 1).SourceFragmentation(-5).SourceFragmentation(7).SourceFragmentation(12)
           .MassRange(300, 310).MassRange(400, 410),
       "sid cv=12.00 [300.0-310.0@-5.00, 400.0-410.0@7.00]", 1},
      {"single source fragmentation and per-range cv", AnyEvent().Byte(kSid, 0).Byte(kSidType, 1).Byte(kCv, 0)
           .Byte(kCvType, 3).SourceFragmentation(35).SourceFragmentation(-40).SourceFragmentation(-50)
           .MassRange(300, 310).MassRange(400, 410),
       "sid=35.00 cv [300.0-310.0@-40.00, 400.0-410.0@-50.00]", 1},
      // Lists shorter than the ranges: a range past the list's end writes no voltage.
      {"per-range cv shorter than the ranges", AnyEvent().Byte(kSid, 0).Byte(kSidType, 1).Byte(kCv, 0)
           .Byte(kCvType, 3).SourceFragmentation(35).SourceFragmentation(-40).MassRange(300, 310).MassRange(400, 410),
       "sid=35.00 cv [300.0-310.0@-40.00, 400.0-410.0]", 1},
      {"per-range source fragmentation with fewer values than a cv ramp", AnyEvent().Byte(kSid, 0).Byte(kSidType, 3)
           .Byte(kCv, 0).Byte(kCvType, 2).SourceFragmentation(5).MassRange(300, 310).MassRange(400, 410),
       "sid cv=5.00-5.00 [300.0-310.0, 400.0-410.0]", 1},
      {"activation ModeH and any", AnyEvent().Byte(kOrder, 3).Reaction(500, 1, 20, 19 << 1 | 1)
                                       .Reaction(600, 1, 0, 6 << 1),
       "ms3 500@modeH20 600", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.event, c.massPrecision, c.energyPrecision), c.text) << c.what;
  }
}

TEST(FilterStringFormatterTest, CultureSeparators) {
  auto comma = Platform::Culture::FromName("de-DE");
  if (!comma) GTEST_SKIP() << "de-DE locale not installed";
  const auto event = AnyEvent().MassRange(100.5, 200.25).MassRange(300, 400);
  // The decimal comma comes from the culture, while the separator between ranges is passed on its
  // own. A comma in both roles would make the masses hard to tell apart.
  EXPECT_EQ(Text(event, 2, -1, *comma, comma->ListSeparator()), "[100,50-200,25; 300,00-400,00]");
}

TEST(FilterStringFormatterTest, FilterFormWritesNotForAppliedLetters) {
  const auto e = Load(AnyEvent().Byte(kLower, 0x01).Byte(kTurbo, 1), 2);
  FilterScanEvent fromScan(e->MirevoView(), true);
  EXPECT_EQ(fromScan.GetFilterString(2), "e");  // turbo off became any; only letters that are on constrain
  // With false the off state of turbo is kept, so !t appears below.
  FilterScanEvent exact(e->MirevoView(), false);
  // The applied mask decides which letters are written, the stored bits decide their state. 0x03
  // applies e and g, but the record sets only 0x01, so the text has e and !g.
  exact.SetLowerCaseApplied(0x03);
  exact.SetUpperCaseApplied(0);
  EXPECT_EQ(exact.GetFilterString(2), "!t e !g");
  // q and s share one state, so a value set through q is read back through s.
  exact.SetLowerQ(Data::FilterEnums::TriState::On);
  EXPECT_EQ(exact.LowerS(), Data::FilterEnums::TriState::On);
  exact.SetLowerE(Data::FilterEnums::TriState::Off);
  EXPECT_EQ(exact.LowerE(), Data::FilterEnums::TriState::Off);
  exact.SetLowerE(Data::FilterEnums::TriState::Any);
  EXPECT_EQ(exact.LowerE(), Data::FilterEnums::TriState::Any);
  EXPECT_THROW(exact.SetLowerE(static_cast<Data::FilterEnums::TriState>(7)), Data::ArgumentOutOfRangeException);
}

TEST(FilterScanEventTest, PrecisionAndVoltageLists) {
  const auto e = Load(AnyEvent().Byte(kSid, 0).Byte(kSidType, 1).Byte(kCv, 0).Byte(kCvType, 1)
                          .SourceFragmentation(35).SourceFragmentation(-10),
                      7);
  FilterScanEvent f(e->MirevoView(), true);
  // The event's precision of 7 is not taken over; the filter uses 2, and its resolution is 0.01.
  EXPECT_EQ(f.FilterMassPrecision(), 2);
  EXPECT_DOUBLE_EQ(f.FilterMassResolution(), 0.01);
  f.SetFilterMassResolutionByMassPrecision(5);
  // Precision 5 gives 5e-5, not the 1e-5 of a plain power of ten.
  EXPECT_DOUBLE_EQ(f.FilterMassResolution(), 0.00005);
  EXPECT_EQ(f.NumSourceCidInfoValues(), 1);
  EXPECT_EQ(f.NumCompensationVoltageValues(), 1);
  EXPECT_DOUBLE_EQ(f.CompensationVoltages()[0], -10);

  // Two single voltages are announced but the list holds one value. The compensation voltage gets
  // it, and source fragmentation becomes NoValue with an empty list, so -10 is not read twice.
  const auto shortList = Load(AnyEvent().Byte(kSid, 0).Byte(kSidType, 1).Byte(kCv, 0).Byte(kCvType, 1)
                                  .SourceFragmentation(-10),
                              2);
  FilterScanEvent g(shortList->MirevoView(), true);
  EXPECT_EQ(g.SourceFragmentationType(), Facade::Constants::ScanFilterEnums::VoltageTypes::NoValue);
  EXPECT_EQ(g.NumSourceCidInfoValues(), 0);
  EXPECT_DOUBLE_EQ(g.CompensationVoltages()[0], -10);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
