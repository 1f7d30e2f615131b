/*
 * Turns the attribute codes of a scan event into one line of blank-separated tokens, always in the
 * same order, from the analyzer down to the bracketed mass ranges. Format reads the event only
 * through its interface and hands each piece to a local Writer, which owns the growing text and
 * the number formats. Each token brings its own trailing blank, so the last step removes one. The
 * source-fragmentation and compensation voltages share one flat list; it is split once, and that
 * split then serves both voltage tokens and the values beside the mass ranges. An attribute code
 * with no token of its own leaves the text unchanged.
 */
#include "scans/events/FilterStringFormatter.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>

#include "container/records/GenericValue.h"
#include "data/events/VoltageListSplit.h"
#include "platform/Culture.h"
#include "scans/events/FilterStringTokens.h"
#include "scans/events/ScanEventDecorator.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace {
using SFE = Facade::Constants::ScanFilterEnums;

// Gives the number behind an enumeration member, so that codes of different types can share OnOff
// and be checked against table bounds.
template <typename E>
std::int32_t V(E e) noexcept {
  return static_cast<std::int32_t>(e);
}

// Mask is tested against the flag set directly; it is not a bit position.
struct Letter {
  char Name;
  std::int32_t Mask;
};
// Letters such as a, b, d, t and w are absent because they have attributes of their own, and c and
// p because they are the data types.
constexpr std::array<Letter, 14> kLowerLetters{{{'e', 1},
                                                {'g', 2},
                                                {'h', 4},
                                                {'i', 8},
                                                {'j', 16},
                                                {'k', 32},
                                                {'l', 64},
                                                {'m', 128},
                                                {'n', 256},
                                                {'o', 512},
                                                {'q', 0x4800},
                                                {'s', 0x0800},
                                                {'x', 0x1000},
                                                {'y', 0x2000}}};
// The position in this table is the bit number: 'A' is bit 0, 'F' is bit 2 (mask 4) and 'Y' is bit
// 20. Inserting or reordering a letter would change the meaning of every later bit.
constexpr std::array<char, 21> kUpperLetters{'A', 'B', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N',
                                             'O', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y'};

// Collects the text for a single Format call. It keeps only a reference to the culture, which must
// outlive it.
class Writer {
 public:
  Writer(const Platform::Culture& culture, int massDecimals, int energyDecimals)
      : culture_(culture), mass_(massDecimals), energy_(energyDecimals) {}

  // An empty token still adds its blank; callers that want nothing written must not call this.
  void Token(std::string_view token) {
    text_.append(token);
    text_.push_back(' ');
  }
  std::string Mass(double v) const { return Fixed(v, mass_); }
  std::string Energy(double v) const { return Fixed(v, energy_); }
  // `on` when the code is the on code, `!on` when it is the off code, nothing otherwise.
  void OnOff(std::int32_t code, std::int32_t onCode, std::int32_t offCode, std::string_view token) {
    if (code == onCode) {
      Token(token);
    } else if (code == offCode) {
      // Pushed without a blank, so that it joins the token that follows, as in "!corona".
      text_.push_back('!');
      Token(token);
    }
  }
  // Open for changes, for the pieces Token cannot write: a leading "!" and the final trim.
  std::string& Text() { return text_; }

 private:
  // The "f" format of the number texts everywhere else in a file's display: digits of the
  // exact binary value, a tie at the last digit away from zero (0.125 with two decimals is
  // 0.13). The decimals may come from a file's run header, hence the bound.
  std::string Fixed(double v, int decimals) const {
    return culture_.Localize(DataModel::NumberText::Fixed(v, std::clamp(decimals, 0, 99)));
  }

  const Platform::Culture& culture_;
  int mass_;
  int energy_;
  std::string text_;
};

using VoltageSplit = Data::Business::VoltageListSplit;

// Writes one voltage attribute: "!sid" when off, "sid=35.00" for a single value, "sid=10.00-20.00"
// for a ramp, otherwise the bare stem. The values are found through the part, since both
// attributes draw on the same list.
void WriteVoltage(Writer& w, SFE::OnOffTypes state, SFE::VoltageTypes type, const std::vector<double>& values,
                  const VoltageSplit& split, const VoltageSplit::Part& part, std::string_view stem) {
  if (state == SFE::OnOffTypes::Off) {
    w.Text().push_back('!');
    w.Token(stem);
    return;
  }
  // A state that is neither on nor off places no constraint and leaves no token.
  if (state != SFE::OnOffTypes::On) return;
  // Without values of its own (a list too short for them) the bare token is written.
  if (type == SFE::VoltageTypes::SingleValue && part.Count > 0) {
    w.Token(fmt::format("{}={}", stem, w.Energy(values[split.IndexOf(part, 0)])));
  } else if (type == SFE::VoltageTypes::Ramp && part.Count > 0) {
    w.Token(fmt::format("{}={}-{}", stem, w.Energy(values[split.IndexOf(part, 0)]),
                        w.Energy(values[split.IndexOf(part, 1)])));
  } else {
    // Other voltage types also end here; values given per mass range are written later, inside the
    // brackets.
    w.Token(stem);
  }
}

std::string ReactionText(const Writer& w, const std::vector<Reaction>& reactions) {
  const auto& names = FilterStringTokens::ActivationTypes();
  std::string text;
  for (std::size_t i = 0; i < reactions.size(); ++i) {
    const Reaction& r = reactions[i];
    const bool furtherFollows = i + 1 < reactions.size() && reactions[i + 1].MultipleActivation();
    const auto type = static_cast<std::size_t>(r.ActivationType());
    // The cast turns a negative type into a huge number, so one comparison covers both ends; a
    // type outside the list takes the first name, "cid".
    const std::string name = type < names.size() ? names[type] : names.front();
    // An invalid energy becomes an empty text, which leaves just the activation name, as in
    // "500.00@cid".
    const std::string energy = r.CollisionEnergyValid() ? w.Energy(r.CollisionEnergy()) : std::string();
    // Tested first, so such a reaction is written with its mass and "@cid" whatever its type, even
    // when it is flagged as a further activation.
    if (!r.UseNamedActivation()) {
      if (!text.empty()) text.push_back(' ');
      text += w.Mass(r.PrecursorMass()) + "@cid" + energy;
    } else if (r.ActivationType() == Data::FilterEnums::ActivationType::Any) {
      // A valid energy is kept ("500.00@35.00"), since the mass alone reads back without it;
      // not before a further activation, which the text could not tell from this energy.
      if (!text.empty()) text.push_back(' ');
      text += w.Mass(r.PrecursorMass());
      if (!energy.empty() && !furtherFollows) text += "@" + energy;
    } else if (r.MultipleActivation()) {
      // Neither blank nor mass is written, because the precursor is the one already in the text.
      text += "@" + name + energy;
    } else {
      if (!text.empty()) text.push_back(' ');
      text += w.Mass(r.PrecursorMass()) + "@" + name + energy;
    }
  }
  return text;
}
}  // namespace

std::string FilterStringFormatter::Format(const IMirevoScanEvent& s, std::int32_t defaultMassDecimals,
                                          std::int32_t massPrecision, std::int32_t energyPrecision,
                                          const Platform::Culture* culture, std::string_view listSeparator) {
  const Platform::Culture& c = culture != nullptr ? *culture : Platform::Culture::Current();
  // Zero is a real precision and is kept; only negative values fall back.
  Writer w(c, massPrecision >= 0 ? massPrecision : defaultMassDecimals, energyPrecision < 0 ? 2 : energyPrecision);

  static constexpr std::array<const char*, 8> kAnalyzers{"ITMS", "TQMS",   "SQMS", "TOFMS",
                                                         "FTMS", "Sector", "",     "QLVMS"};
  // The code is the table position; 6 has no text and is skipped, as an empty token would leave a
  // stray blank.
  if (const auto a = V(s.MassAnalyzerType()); a >= 0 && a < 8 && a != 6)
    w.Token(kAnalyzers[static_cast<std::size_t>(a)]);

  // Two 16-bit numbers packed into one, with -1 for none: 131077 (0x00020005) is written as
  // "{2,5}". The doubled braces in the format string stand for literal ones.
  if (const std::int32_t index = s.ScanTypeIndex(); index != -1) {
    w.Token(fmt::format("{{{},{}}}", index >> 16, index & 0xFFFF));
  }
  if (s.Polarity() == SFE::PolarityTypes::Negative) w.Token("-");
  if (s.Polarity() == SFE::PolarityTypes::Positive) w.Token("+");
  if (s.ScanDataType() == SFE::ScanDataTypes::Centroid) w.Token("c");
  if (s.ScanDataType() == SFE::ScanDataTypes::Profile) w.Token("p");
  // The code serves as a position in a list ordered by value, which is right only while codes 0 to
  // 21 have no gaps. Names without text are skipped.
  if (const auto ion = V(s.IonizationMode()); ion >= 0 && ion <= 21) {
    const auto& names = FilterStringTokens::IonizationModeNames();
    if (!names[static_cast<std::size_t>(ion)].empty()) w.Token(names[static_cast<std::size_t>(ion)]);
  }
  // The on and off codes are passed in because the two families are reversed: 0 means on for
  // corona but off for "a" further down. Swapping the pair would invert the token.
  w.OnOff(V(s.Corona()), 0, 1, "corona");
  w.OnOff(V(s.PhotoIonization()), 0, 1, "pi");

  const auto& voltages = s.SourceFragmentations();
  const auto split = VoltageSplit::Of(s.SourceFragmentation(), s.SourceFragmentationType(), s.CompensationVoltage(),
                                      s.CompensationVoltageType(), voltages.size());
  WriteVoltage(w, s.SourceFragmentation(), s.SourceFragmentationType(), voltages, split, split.SourceFragmentation,
               "sid");
  WriteVoltage(w, s.CompensationVoltage(), s.CompensationVoltageType(), voltages, split, split.CompensationVoltage,
               "cv");

  if (s.Detector() == SFE::DetectorType::IsValid) w.Token("det=" + w.Energy(s.DetectorValue()));
  if (s.Detector() == SFE::DetectorType::IsInValid) w.Token("!det");
  w.OnOff(V(s.TurboScan()), 0, 1, "t");
  w.OnOff(V(s.Enhanced()), 0, 1, "E");
  w.OnOff(V(s.ParamA()), 1, 0, "a");
  w.OnOff(V(s.ParamB()), 1, 0, "b");
  w.OnOff(V(s.ParamF()), 1, 0, "f");
  w.OnOff(V(s.SpsMultiNotch()), 1, 0, "sps");
  w.OnOff(V(s.ParamR()), 1, 0, "r");
  w.OnOff(V(s.ParamV()), 1, 0, "v");
  w.OnOff(V(s.DependentDataFlag()), 1, 0, "d");
  w.OnOff(V(s.Wideband()), 1, 0, "w");

  // The run-time type of the source decides the form, not any attribute of it.
  const bool filterForm = dynamic_cast<const ScanEventDecorator*>(&s) != nullptr;
  // With lower-case flags 2 and applied 6, a filter writes "g !h" and a plain event only "g". In a
  // filter, a flag outside the applied set is ignored.
  auto letter = [&](char name, std::int32_t mask, std::int32_t flags, std::int32_t applied) {
    const bool set = (flags & mask) != 0;
    if (filterForm) {
      if ((applied & mask) == 0) return;
      w.Token(set ? std::string(1, name) : std::string("!") + name);
    } else if (set) {
      w.Token(std::string(1, name));
    }
  };
  for (const Letter& l : kLowerLetters) letter(l.Name, l.Mask, s.LowerCaseFlags(), s.LowerCaseApplied());
  for (std::size_t i = 0; i < kUpperLetters.size(); ++i) {
    letter(kUpperLetters[i], 1 << i, s.UpperCaseFlags(), s.UpperCaseApplied());
  }

  w.OnOff(V(s.SupplementalActivation()), 1, 0, "sa");
  w.OnOff(V(s.MultiStateActivation()), 1, 0, "msa");
  static constexpr std::array<const char*, 4> kAccurateMass{"!AM", "AM", "AMI", "AME"};
  if (const auto am = V(s.AccurateMassType()); am >= 0 && am < 4) w.Token(kAccurateMass[static_cast<std::size_t>(am)]);
  w.OnOff(V(s.Ultra()), 0, 1, "u");
  static constexpr std::array<const char*, 8> kScanModes{"Full", "Z", "SIM", "SRM", "CRM", "", "Q1MS", "Q3MS"};
  const auto mode = V(s.ScanType());
  if (mode >= 0 && mode < 8 && mode != 5) w.Token(kScanModes[static_cast<std::size_t>(mode)]);
  if (s.SectorScan() == SFE::SectorScans::BSCAN) w.Token("BSCAN");
  if (s.SectorScan() == SFE::SectorScans::ESCAN) w.Token("ESCAN");
  w.OnOff(V(s.Lock()), 0, 1, "lock");
  w.OnOff(V(s.Multiplex()), 1, 0, "msx");

  // The Q1MS and Q3MS scan modes are written without an order, and so without their reactions too.
  if (mode != V(SFE::ScanTypes::Q1MS) && mode != V(SFE::ScanTypes::Q3MS)) {
    const auto order = V(s.MsOrder());
    std::string token;
    if (order > 1) token = fmt::format("ms{}", order);
    // Written directly, leaving `token` empty, so that first-order scans skip the reaction text.
    // Order 0 and codes below -3 write nothing at all.
    if (order == 1) w.Token("ms");
    if (order == -3) token = "cng";
    if (order == -2) token = "cnl";
    if (order == -1) token = "pr";
    if (!token.empty()) {
      w.Token(token);
      // The reaction text carries its blank even when it is empty: an order without reactions
      // is followed by two blanks ("ms2  [..]"), one at the end of the text. Saved filter texts
      // are matched against this form, so it stays byte for byte.
      w.Token(ReactionText(w, s.Reactions()));
    }
  }

  // Only on and off are written here and for "ecd"; the third state, any, leaves no trace.
  if (s.MultiPhotonDissociationType() == SFE::OnAnyOffTypes::On)
    w.Token("mpd@" + w.Energy(s.MultiPhotonDissociation()));
  if (s.MultiPhotonDissociationType() == SFE::OnAnyOffTypes::Off) w.Token("!mpd");
  if (s.ElectronCaptureDissociationType() == SFE::OnAnyOffTypes::On) {
    w.Token("ecd@" + w.Energy(s.ElectronCaptureDissociation()));
  }
  if (s.ElectronCaptureDissociationType() == SFE::OnAnyOffTypes::Off) w.Token("!ecd");
  if (s.FreeRegion() == SFE::FreeRegions::FreeRegion1) w.Token("ffr1");
  if (s.FreeRegion() == SFE::FreeRegions::FreeRegion2) w.Token("ffr2");

  if (const auto& ranges = s.MassRanges(); !ranges.empty()) {
    std::string separator = listSeparator.empty() ? std::string(",") : std::string(listSeparator);
    // "," becomes ", " while "; " stays as it is. The fallback above guarantees that back() has a
    // character to read.
    if (separator.back() != ' ') separator.push_back(' ');
    // Only one voltage can stand beside a range, and source fragmentation wins when both are given
    // per range.
    const VoltageSplit::Part& rangeVoltages =
        split.SourceFragmentation.PerRange ? split.SourceFragmentation : split.CompensationVoltage;
    std::string text = "[";
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      if (i > 0) text += separator;
      text += w.Mass(ranges[i].LowMass);
      // The stored masses are compared, not their texts, so two masses that differ only beyond the
      // shown decimals still print as a range.
      if (ranges[i].HighMass != ranges[i].LowMass) text += "-" + w.Mass(ranges[i].HighMass);
      if (rangeVoltages.PerRange && i < rangeVoltages.Count) {
        text += "@" + w.Energy(voltages[rangeVoltages.Start + i]);
      }
    }
    text += "]";
    w.Token(text);
  }

  std::string& out = w.Text();
  // Removes exactly one blank; a loop here would also take the one kept for an order without
  // reactions.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
