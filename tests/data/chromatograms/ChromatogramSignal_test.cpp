/*
 * Builds chromatogram signals from parallel arrays of times, intensities, scan numbers and
 * base-peak masses, and checks which arrays a signal shares with its source. The factories answer
 * unsuitable arrays with null, while the constructors accept them and leave the verdict to Valid.
 * Wrapping signals as chromatogram data and unwrapping them passes the same time arrays along,
 * whereas Clone and the copy constructors make new arrays. A comparison of the array pointers is
 * therefore a statement about sharing, and a comparison of dereferenced arrays is one about
 * contents.
 */
#include "data/chromatograms/ChromatogramSignal.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// std::span has no equality operator, so the values are copied into a vector that EXPECT_EQ can
// compare and print.
std::vector<double> Values(std::span<const double> values) { return {values.begin(), values.end()}; }

// The four arrays hold different numbers, so an array that lands in the wrong place in a copy
// shows up as a content mismatch.
std::shared_ptr<ChromatogramSignal> ThreePoints() {
  return std::make_shared<ChromatogramSignal>(MakeSharedArray({1.0, 2.0, 3.0}), MakeSharedArray({10.0, 20.0, 30.0}),
                                              MakeSharedArray<std::int32_t>({4, 5, 6}),
                                              MakeSharedArray({100.5, 200.5, 300.5}));
}

TEST(ChromatogramSignalTest, FactoriesRefuseMissingOrUnequalArrays) {
  const auto three = MakeSharedArray({1.0, 2.0, 3.0});
  const auto four = MakeSharedArray({1.0, 2.0, 3.0, 4.0});
  const auto scans = MakeSharedArray<std::int32_t>({1, 2, 3});
  EXPECT_EQ(ChromatogramSignal::FromTimeAndIntensity(three, four), nullptr);
  EXPECT_EQ(ChromatogramSignal::FromTimeAndIntensity(nullptr, three), nullptr);
  // A null scan array is refused here instead of being read as "no scans"; the two-array factory
  // serves that case.
  EXPECT_EQ(ChromatogramSignal::FromTimeIntensityScan(three, three, nullptr), nullptr);
  EXPECT_EQ(ChromatogramSignal::FromTimeIntensityScan(three, three, MakeSharedArray<std::int32_t>({1})), nullptr);
  EXPECT_EQ(ChromatogramSignal::FromTimeIntensityScanBasePeak(three, three, scans, four), nullptr);

  auto plain = ChromatogramSignal::FromTimeAndIntensity(three, three);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->SignalTimes(), three);  // the caller's array, not a copy
  // Absent scans become an empty array that can be dereferenced, but absent base peaks stay null,
  // as the check on withScans below shows. Callers need a null check for the second and not for
  // the first.
  ASSERT_NE(plain->SignalScans(), nullptr);
  EXPECT_TRUE(plain->SignalScans()->empty());
  EXPECT_FALSE(plain->HasBasePeakData());
  EXPECT_TRUE(plain->Valid());

  auto withScans = ChromatogramSignal::FromTimeIntensityScan(three, three, scans);
  ASSERT_NE(withScans, nullptr);
  EXPECT_EQ(withScans->SignalBasePeakMasses(), nullptr);
  auto full = ChromatogramSignal::FromTimeIntensityScanBasePeak(three, three, scans, three);
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->HasBasePeakData());
}

TEST(ChromatogramSignalTest, TimesRangeDelayAndLength) {
  ChromatogramSignal empty;
  // With no points there is no first or last time to read, so the bounds fall back to 0.0 and the
  // signal still counts as valid.
  EXPECT_EQ(empty.StartTime(), 0.0);
  EXPECT_EQ(empty.EndTime(), 0.0);
  EXPECT_EQ(empty.TimeRange().Low(), 0.0);
  EXPECT_EQ(empty.TimeRange().High(), 0.0);
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_TRUE(empty.Valid());

  ChromatogramSignal signal(MakeSharedArray({1.0, 2.0}), MakeSharedArray({5.0, 6.0}));
  // The delay is added to the times that are read: 1.0 + 0.5 gives 1.5 and 2.0 + 0.5 gives 2.5.
  // These sums are exact in binary, which is why the vectors can be compared without a tolerance.
  signal.Delay(0.5);
  EXPECT_EQ(Values(signal.Times()), (std::vector<double>{1.5, 2.5}));
  EXPECT_DOUBLE_EQ(signal.StartTime(), 1.5);
  EXPECT_DOUBLE_EQ(signal.EndTime(), 2.5);
  EXPECT_EQ(signal.Length(), 2);

  // Seen as chromatogram data the signal is one trace.
  const Interfaces::IChromatogramData& data = signal;
  EXPECT_EQ(data.Length(), 1);
  ASSERT_EQ(data.PositionsArray().size(), 1u);
  EXPECT_EQ(data.PositionsArray()[0], signal.SignalTimes());
  // Length depends on the interface it is called through: the data view above counts traces and
  // gives 1, this view counts points and gives 2.
  const Interfaces::IChromatogramSignalAccess& access = signal;
  EXPECT_EQ(access.Length(), 2);

  // Two times against one intensity would make a factory return null; the constructor still builds
  // the object.
  ChromatogramSignal unequal(MakeSharedArray({1.0, 2.0}), MakeSharedArray({5.0}));
  EXPECT_FALSE(unequal.Valid());
}

TEST(ChromatogramSignalTest, CopiesOwnTheirArrays) {
  auto source = ThreePoints();
  auto clone = source->Clone();
  EXPECT_NE(clone->SignalTimes(), source->SignalTimes());
  EXPECT_EQ(*clone->SignalTimes(), *source->SignalTimes());
  EXPECT_EQ(*clone->SignalIntensities(), *source->SignalIntensities());
  EXPECT_EQ(*clone->SignalScans(), *source->SignalScans());
  EXPECT_EQ(*clone->SignalBasePeakMasses(), *source->SignalBasePeakMasses());
  EXPECT_NE(clone->SignalScans(), source->SignalScans());
  EXPECT_NE(clone->SignalBasePeakMasses(), source->SignalBasePeakMasses());
  // Shifting the clone must leave the source's start at 1.0, which would fail if both used one
  // delay or one time array.
  clone->Delay(1.0);
  EXPECT_DOUBLE_EQ(source->StartTime(), 1.0);

  ChromatogramSignal copy(*source);
  EXPECT_NE(copy.SignalIntensities(), source->SignalIntensities());
  EXPECT_EQ(*copy.SignalBasePeakMasses(), *source->SignalBasePeakMasses());

  ChromatogramSignal noPeaks(MakeSharedArray({1.0}), MakeSharedArray({2.0}));
  // The cast selects the constructor that takes the access interface, not the class's own copy
  // constructor. On this route absent base peaks come out as an empty array.
  ChromatogramSignal copyOfNoPeaks(static_cast<const Interfaces::IChromatogramSignalAccess&>(noPeaks));
  ASSERT_NE(copyOfNoPeaks.SignalBasePeakMasses(), nullptr);
  EXPECT_TRUE(copyOfNoPeaks.SignalBasePeakMasses()->empty());
}

TEST(ChromatogramSignalTest, WrappedDataSharesTheSignalsArraysAndUnwrapsInOrder) {
  auto first = ThreePoints();
  auto second = std::make_shared<ChromatogramSignal>(MakeSharedArray({7.0}), MakeSharedArray({70.0}),
                                                     MakeSharedArray<std::int32_t>({9}));
  auto data = ChromatogramSignal::ToChromatogramDataPlus({first, second});
  EXPECT_EQ(data->Length(), 2);
  EXPECT_EQ(data->PositionsArray()[0], first->SignalTimes());
  // A signal without base peaks still takes up its slot, as null, so index 1 means the second
  // signal in this list too.
  EXPECT_EQ(data->BasePeakArray()[1], nullptr);

  const auto signals = ChromatogramSignal::FromChromatogramData(data);
  ASSERT_EQ(signals.size(), 2u);
  ASSERT_NE(signals[0], nullptr);
  EXPECT_TRUE(signals[0]->HasBasePeakData());
  ASSERT_NE(signals[1], nullptr);
  EXPECT_EQ(Values(signals[1]->Times()), (std::vector<double>{7.0}));
  EXPECT_EQ(signals[1]->SignalBasePeakMasses(), nullptr);

  // A signal given as data is one trace.
  EXPECT_EQ(ChromatogramSignal::FromChromatogramData(first).size(), 1u);
  // A trace whose arrays disagree has no signal.
  auto broken = std::make_shared<ChromatogramSignal>(MakeSharedArray({1.0, 2.0}), MakeSharedArray({1.0}),
                                                     MakeSharedArray<std::int32_t>({1, 2}));
  // The unusable trace leaves a null entry instead of being dropped, so positions in the result
  // still match trace numbers.
  const auto fromBroken = ChromatogramSignal::FromChromatogramData(ChromatogramSignal::ToChromatogramData({broken}));
  ASSERT_EQ(fromBroken.size(), 1u);
  EXPECT_EQ(fromBroken[0], nullptr);

  // A signal whose base-peak array is empty (a clone of one without base peaks) keeps its
  // points when unwrapped.
  auto withoutPeaks =
      ChromatogramSignal::FromTimeIntensityScan(MakeSharedArray({1.0, 2.0}), MakeSharedArray({3.0, 4.0}),
                                                MakeSharedArray<std::int32_t>({5, 6}))
          ->Clone();
  // The clone has an empty base-peak array beside two points. Held to equal lengths, 0 against 2
  // would reject the trace, so unwrapping has to treat empty like absent.
  ASSERT_NE(withoutPeaks->SignalBasePeakMasses(), nullptr);
  const auto fromClone =
      ChromatogramSignal::FromChromatogramData(ChromatogramSignal::ToChromatogramData({withoutPeaks}));
  ASSERT_EQ(fromClone.size(), 1u);
  ASSERT_NE(fromClone[0], nullptr);
  EXPECT_EQ(fromClone[0]->SignalTimes(), withoutPeaks->SignalTimes());
  EXPECT_FALSE(fromClone[0]->HasBasePeakData());

  EXPECT_EQ(ChromatogramSignal::ToChromatogramData({})->Length(), 0);
  // A null signal in the list raises an exception, unlike the null results used for unequal
  // arrays.
  EXPECT_THROW(ChromatogramSignal::ToChromatogramData({first, nullptr}), ArgumentNullException);
}

// Data whose trace count runs past its arrays.
class OverstatedData : public Interfaces::IChromatogramData {
 public:
  std::vector<SharedArray<double>> PositionsArray() const override { return {MakeSharedArray({1.0})}; }
  std::vector<SharedArray<std::int32_t>> ScanNumbersArray() const override { return {}; }
  std::vector<SharedArray<double>> IntensitiesArray() const override { return {MakeSharedArray({1.0})}; }
  // A loop or reservation sized by this count alone would run far past the single array above.
  std::int32_t Length() const override { return 1'000'000'000; }
};

TEST(ChromatogramSignalTest, FromChromatogramDataNamesItsArgumentAndStaysInsideTheArrays) {
  // The parameter name has to be read from the exception object, which EXPECT_THROW does not hand
  // over.
  try {
    ChromatogramSignal::FromChromatogramData(nullptr);
    FAIL() << "no failure";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "chromatogramData");
  }
  const auto signals = ChromatogramSignal::FromChromatogramData(std::make_shared<OverstatedData>());
  // One entry comes back because one time array exists, whatever Length claims.
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0], nullptr);  // no scan numbers
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
