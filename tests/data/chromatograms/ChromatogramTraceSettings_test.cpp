/*
 * Pins down a chromatogram trace request: its defaults, the numbers behind the trace types, its
 * list of mass windows and the ways of copying it. The copies differ in what they carry. The
 * access copy drops the value provider and the time range, the settings copy drops the compound
 * names as well, and Clone keeps all of these and shares just the provider. The copy tests start
 * from one filled request and compare window pointers to show that a copy has windows of its own.
 */
#include "data/chromatograms/ChromatogramTraceSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// The tests compare this provider by pointer and do not call it, so the value it returns has no
// bearing on them.
class ConstantProvider : public Interfaces::IScanValueProvider {
 public:
  double ValueForScan(const Interfaces::ISimpleScanWithHeader&) override { return 1.0; }
};

// A filled request: two windows, compound names, a provider and a time range.
std::shared_ptr<ChromatogramTraceSettings> FilledSettings() {
  // Each setting is moved away from its default, so a field that a copy drops can be told from one
  // it carries over.
  auto settings = std::make_shared<ChromatogramTraceSettings>(TraceType::Fragment);
  settings->SetFilter("FTMS + p ESI Full ms2 400.00@hcd30.00");
  settings->SetDelayInMin(0.25);
  settings->SetFragmentMass(18.0);
  settings->SetIncludeReference(true);
  settings->SetMassRanges({std::make_shared<Range>(100.0, 200.0), std::make_shared<Range>(300.0, 310.0)});
  settings->SetCompoundNames({"caffeine", "theobromine"});
  settings->SetCustomValueProvider(std::make_shared<ConstantProvider>());
  settings->SetRtRange(std::make_shared<Range>(1.0, 2.0));
  return settings;
}

void ExpectRange(const std::shared_ptr<Interfaces::IRangeAccess>& range, double low, double high) {
  // ASSERT_NE leaves just this helper, before the null would be dereferenced; the calling test
  // carries on. A caller that dereferences the range itself needs its own assertion.
  ASSERT_NE(range, nullptr);
  EXPECT_DOUBLE_EQ(range->Low(), low);
  EXPECT_DOUBLE_EQ(range->High(), high);
}

TEST(ChromatogramTraceSettingsTest, NewRequestIsATicTraceOverEveryScan) {
  ChromatogramTraceSettings settings;
  EXPECT_EQ(settings.Trace(), TraceType::TIC);
  EXPECT_EQ(settings.Filter(), "");
  EXPECT_EQ(settings.MassRangeCount(), 0);
  EXPECT_TRUE(settings.MassRanges().empty());
  EXPECT_TRUE(settings.CompoundNames().empty());
  EXPECT_EQ(settings.DelayInMin(), 0.0);
  EXPECT_EQ(settings.FragmentMass(), 0.0);
  EXPECT_FALSE(settings.IncludeReference());
  EXPECT_EQ(settings.CustomValueProvider(), nullptr);
  EXPECT_EQ(settings.RtRange(), nullptr);
  // An index outside the list gives a window from -1 to -1. Null has another meaning: the slot
  // exists but has not been filled.
  ExpectRange(settings.GetMassRange(0), -1.0, -1.0);

  ChromatogramTraceSettings basePeak(TraceType::BasePeak);
  EXPECT_EQ(basePeak.Trace(), TraceType::BasePeak);
  EXPECT_EQ(basePeak.MassRangeCount(), 0);
}

TEST(ChromatogramTraceSettingsTest, FamilyMarkersAndAliasesKeepTheirValues) {
  // The casts fix the underlying numbers, so an enumerator inserted inside a family that shifts
  // the later ones is noticed here.
  EXPECT_EQ(static_cast<int>(TraceType::StartMSChromatogramTraces), -1);
  EXPECT_EQ(static_cast<int>(TraceType::EndMSChromatogramTraces), 6);
  EXPECT_EQ(static_cast<int>(TraceType::Analog8), 18);
  EXPECT_EQ(static_cast<int>(TraceType::SpectrumMax), 23);
  EXPECT_EQ(static_cast<int>(TraceType::ChannelH), 38);
  // Two enumerators share one value. They compare equal, and a switch cannot list both as cases.
  EXPECT_EQ(TraceType::ChromatogramA2DChannel3, TraceType::A2DChannel3);
  EXPECT_EQ(static_cast<int>(TraceType::ChromatogramA2DChannel4), 44);
  EXPECT_EQ(static_cast<int>(TraceType::EndAllChromatogramTraces), 50);
}

TEST(ChromatogramTraceSettingsTest, GrowingTheWindowsKeepsThoseInPlaceAndLeavesNewSlotsEmpty) {
  ChromatogramTraceSettings settings;
  settings.SetMassRanges({std::make_shared<Range>(100.0, 101.0)});
  settings.SetMassRangeCount(3);
  EXPECT_EQ(settings.MassRangeCount(), 3);
  ExpectRange(settings.GetMassRange(0), 100.0, 101.0);
  EXPECT_EQ(settings.GetMassRange(1), nullptr);
  EXPECT_EQ(settings.GetMassRange(2), nullptr);

  const Range window(200.0, 201.0);
  // The window is a local object passed by plain pointer, so the call takes no ownership of it.
  settings.SetMassRange(2, &window);
  ExpectRange(settings.GetMassRange(2), 200.0, 201.0);
  settings.SetMassRange(3, &window);  // outside: nothing
  settings.SetMassRange(-1, &window);
  EXPECT_EQ(settings.MassRangeCount(), 3);
  ExpectRange(settings.GetMassRange(3), -1.0, -1.0);
  // Index 1 lies inside the list, so the null window alone causes the exception. Indices outside
  // the list are ignored and do not make it grow.
  EXPECT_THROW(settings.SetMassRange(1, nullptr), ArgumentNullException);

  // A negative count is taken as zero and empties the list.
  settings.SetMassRangeCount(-5);
  EXPECT_EQ(settings.MassRangeCount(), 0);
}

TEST(ChromatogramTraceSettingsTest, AccessCopyDropsProviderAndTimeRangeAndMakesNewWindows) {
  auto source = FilledSettings();
  source->SetMassRangeCount(3);  // slot 2 never filled
  ChromatogramTraceSettings copy(source.get());
  EXPECT_EQ(copy.Trace(), TraceType::Fragment);
  EXPECT_EQ(copy.Filter(), source->Filter());
  EXPECT_DOUBLE_EQ(copy.DelayInMin(), 0.25);
  EXPECT_DOUBLE_EQ(copy.FragmentMass(), 18.0);
  EXPECT_TRUE(copy.IncludeReference());
  EXPECT_EQ(copy.CompoundNames(), source->CompoundNames());
  EXPECT_EQ(copy.CustomValueProvider(), nullptr);
  EXPECT_EQ(copy.RtRange(), nullptr);
  ASSERT_EQ(copy.MassRangeCount(), 3);
  ExpectRange(copy.GetMassRange(0), 100.0, 200.0);
  EXPECT_NE(copy.GetMassRange(0), source->GetMassRange(0));
  // Slot 2 is null in the source but becomes a real window from 0 to 0 in the copy, which differs
  // from the -1 to -1 answer for a bad index.
  ExpectRange(copy.GetMassRange(2), 0.0, 0.0);

  try {
    // The cast gives the null pointer the interface type, so the constructor that copies from an
    // access object is the one called.
    ChromatogramTraceSettings none(static_cast<const Interfaces::IChromatogramTraceSettingsAccess*>(nullptr));
    FAIL() << "no failure";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "access");
  }
}

TEST(ChromatogramTraceSettingsTest, SettingsCopyAlsoDropsTheCompoundNames) {
  auto source = FilledSettings();
  source->SetMassRangeCount(3);
  auto copy = ChromatogramTraceSettings::FromChromatogramSettings(source.get());
  EXPECT_EQ(copy->Trace(), TraceType::Fragment);
  EXPECT_EQ(copy->Filter(), source->Filter());
  EXPECT_DOUBLE_EQ(copy->DelayInMin(), 0.25);
  EXPECT_TRUE(copy->IncludeReference());
  EXPECT_TRUE(copy->CompoundNames().empty());
  EXPECT_EQ(copy->CustomValueProvider(), nullptr);
  EXPECT_EQ(copy->RtRange(), nullptr);
  ASSERT_EQ(copy->MassRangeCount(), 3);
  ExpectRange(copy->GetMassRange(1), 300.0, 310.0);
  // The unfilled slot is treated as in the access copy: null in the source, 0 to 0 here.
  ExpectRange(copy->GetMassRange(2), 0.0, 0.0);

  try {
    ChromatogramTraceSettings::FromChromatogramSettings(nullptr);
    FAIL() << "no failure";
  } catch (const ArgumentNullException& e) {
    // This route reports its argument as "settings" and the access constructor reports "access",
    // so the name tells which of them was given null.
    EXPECT_EQ(e.ParamName(), "settings");
  }
}

TEST(ChromatogramTraceSettingsTest, MassRangeRequestCopiesItsWindows) {
  auto window = std::make_shared<Range>(500.0, 501.0);
  ChromatogramTraceSettings settings("ms", {window});
  EXPECT_EQ(settings.Trace(), TraceType::MassRange);
  EXPECT_EQ(settings.Filter(), "ms");
  ExpectRange(settings.GetMassRange(0), 500.0, 501.0);
  // The caller's window is edited after construction; the request must still start at 500.
  window->SetLow(0.0);
  ExpectRange(settings.GetMassRange(0), 500.0, 501.0);
  // A null window in the list is refused here, although SetMassRangeCount may leave null slots
  // behind.
  EXPECT_THROW(ChromatogramTraceSettings("ms", {nullptr}), ArgumentNullException);
}

TEST(ChromatogramTraceSettingsTest, CloneHasItsOwnListsWindowsAndTimeRangeButSharesTheProvider) {
  auto source = FilledSettings();
  auto clone = source->Clone();
  ASSERT_EQ(clone->MassRangeCount(), 2);
  ExpectRange(clone->GetMassRange(0), 100.0, 200.0);
  ExpectRange(clone->GetMassRange(1), 300.0, 310.0);
  ExpectRange(clone->RtRange(), 1.0, 2.0);
  EXPECT_EQ(clone->Filter(), source->Filter());
  EXPECT_EQ(clone->CompoundNames(), source->CompoundNames());
  EXPECT_NE(clone->GetMassRange(0), source->GetMassRange(0));
  EXPECT_EQ(clone->CustomValueProvider(), source->CustomValueProvider());
  // Needed although ExpectRange has checked for null already, because the time range is
  // dereferenced directly further down.
  ASSERT_NE(clone->RtRange(), nullptr);
  EXPECT_NE(clone->RtRange(), source->RtRange());
  const double low = source->GetMassRange(0)->Low();
  const double rtLow = source->RtRange()->Low();
  // The getters return the reading interface, so the test casts back to Range to edit the source.
  // Its first window drops from 100 to 99 and its time range from 1 to 0, while the clone must
  // keep the values saved above.
  std::dynamic_pointer_cast<Range>(source->GetMassRange(0))->SetLow(low - 1.0);
  std::dynamic_pointer_cast<Range>(source->RtRange())->SetLow(rtLow - 1.0);
  EXPECT_EQ(clone->GetMassRange(0)->Low(), low);
  EXPECT_EQ(clone->RtRange()->Low(), rtLow);

  // The opposite direction: shortening the clone's lists must leave the source with two windows
  // and two names.
  clone->SetMassRangeCount(1);
  clone->SetCompoundNames({"other"});
  EXPECT_EQ(source->MassRangeCount(), 2);
  EXPECT_EQ(source->CompoundNames().size(), 2u);
  EXPECT_FALSE(clone->Equals(source.get()));
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
