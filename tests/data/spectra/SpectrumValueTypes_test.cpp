// Range, RangeFactory, SpectrumPoint, CommonData and the double helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "data/core/CommonData.h"
#include "base/Exceptions.h"
#include "data/spectra/MassOptions.h"
#include "data/core/NumericHelpers.h"
#include "data/spectra/Range.h"
#include "data/spectra/RangeFactory.h"
#include "data/spectra/SpectrumPoint.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RangeTest, WidensOnlyRangesNarrowerThanVerrySmall) {
  // Widening depends on the width: 5e-11 is narrow enough, and 500 with tolerance 1 becomes 499 to
  // 501, while 2e-10 is already left alone. For the reversed range, 10 - 0.5 and 9 + 0.5 both give
  // 9.5.
  struct Case {
    double low, high, tolerance, wantLow, wantHigh;
  } cases[] = {
      {500.0, 500.0, 0.01, 499.99, 500.01},
      {500.0, 501.0, 0.01, 500.0, 501.0},
      {500.0, 500.0 + 5e-11, 1.0, 499.0, 501.0 + 5e-11},
      {500.0, 500.0 + 2e-10, 1.0, 500.0, 500.0 + 2e-10},
      // A reversed range has negative width and is widened too.
      {10.0, 9.0, 0.5, 9.5, 9.5},
  };
  for (const Case& c : cases) {
    const Range widened(Range(c.low, c.high), c.tolerance);
    EXPECT_DOUBLE_EQ(widened.Low(), c.wantLow) << c.low << ".." << c.high;
    EXPECT_DOUBLE_EQ(widened.High(), c.wantHigh) << c.low << ".." << c.high;
  }
}

TEST(RangeTest, WidensByMassOptionsAtTheLowEnd) {
  // Ten ppm of 400 is 400 * 10 / 1e6 = 0.004, applied on both sides.
  const MassOptions tenPpm(10.0, ToleranceUnits::ppm);
  const Range widened(Range(400.0, 400.0), &tenPpm);
  EXPECT_DOUBLE_EQ(widened.Low(), 400.0 - 0.004);
  EXPECT_DOUBLE_EQ(widened.High(), 400.0 + 0.004);
  try {
    // Null options are rejected even though 1 to 2 is too wide to need widening.
    Range(Range(1, 2), static_cast<const MassOptions*>(nullptr));
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "toleranceOptions");
  }
}

TEST(RangeTest, FactoryAndCenterDelta) {
  // The delta is half the width: 100 with 0.5 gives 99.5 to 100.5.
  const auto r = RangeFactory::CreateFromCenterAndDelta(100.0, 0.5);
  EXPECT_DOUBLE_EQ(r->Low(), 99.5);
  EXPECT_DOUBLE_EQ(r->High(), 100.5);
  const auto w = RangeFactory::CreateFromRangeAndTolerance(Range(5, 5), 1.0);
  EXPECT_DOUBLE_EQ(w->Low(), 4.0);
  EXPECT_DOUBLE_EQ(w->High(), 6.0);
  // Both ends belong to the range.
  EXPECT_TRUE(Range(1, 2).Includes(1.0));
  EXPECT_TRUE(Range(1, 2).Includes(2.0));
  EXPECT_FALSE(Range(1, 2).Includes(2.0000001));
}

TEST(RangeTest, CompareEqualsAndHash) {
  // The low ends decide first and the high ends break ties, so 1 to 5 comes before 2 to 3. NaN
  // sorts below the other numbers, even -1e300.
  struct Case {
    Range a, b;
    int compare;
  } cases[] = {
      {Range(1, 5), Range(2, 3), -1}, {Range(2, 3), Range(1, 5), 1}, {Range(1, 5), Range(1, 6), -1},
      {Range(1, 6), Range(1, 5), 1},  {Range(1, 5), Range(1, 5), 0}, {Range(kNaN, 1), Range(-1e300, 1), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.CompareTo(c.b), c.compare) << c.a.Low() << " " << c.b.Low();

  EXPECT_TRUE(Range(1, 2) == Range(1, 2));
  // Equality is exact: a difference of 1e-10 is enough to break it.
  EXPECT_FALSE(Range(1, 2) == Range(1, 2.0000000001));
  const Range nan(kNaN, kNaN);
  // Equals treats NaN as equal to NaN, unlike == on plain doubles.
  EXPECT_TRUE(nan.Equals(nan));
  // Zero and negative zero differ in their sign bit but compare equal, so the hash must ignore
  // that bit to keep equal ranges on equal hashes.
  EXPECT_EQ(Range(0.0, 1.0).GetHashCode(), Range(-0.0, 1.0).GetHashCode());
  EXPECT_TRUE(Range(0.0, 1.0) == Range(-0.0, 1.0));

  // An object of another kind is never equal.
  struct Other : Interfaces::IRangeAccess {
    double Low() const override { return 1; }
    double High() const override { return 2; }
  } other;
  // The ends match, 1 and 2, so it is the different type that makes the result false.
  EXPECT_FALSE(Range(1, 2).Equals(&other));
  const Range same(1, 2);
  // The cast selects the overload taking an interface pointer, which must recognise a Range behind
  // it.
  EXPECT_TRUE(Range(1, 2).Equals(static_cast<const Interfaces::IRangeAccess*>(&same)));
  EXPECT_FALSE(Range(1, 2).Equals(static_cast<const Interfaces::IRangeAccess*>(nullptr)));
}

TEST(DoubleHashTest, XorOfHalvesWithCanonicalZeroAndNaN) {
  // Recomputes the hash independently: copy the 64 bits out, then XOR the low and high halves. For
  // 1.0 the bits are 0x3FF0000000000000, so the result is 0x3FF00000.
  auto halves = [](double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32));
  };
  for (double v : {1.0, -2.5, 123456.789, 1e-300, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(DoubleHashCode(v), halves(v)) << v;
  }
  // Plain XOR would give 0x80000000 for negative zero; the hash must be 0, as for positive zero.
  EXPECT_EQ(DoubleHashCode(-0.0), 0);
  double otherNaN;
  // An exponent of all ones with a non-zero fraction is a NaN, here with other bits than kNaN.
  // Different NaN patterns must share one hash because Equals treats them as equal.
  const std::uint64_t payload = 0xFFF0000000000123ull;
  std::memcpy(&otherNaN, &payload, 8);
  EXPECT_EQ(DoubleHashCode(otherNaN), DoubleHashCode(kNaN));
}

TEST(NumericHelpersTest, SaturatingConversionIsDefinedEverywhere) {
  // A plain cast of NaN or an out-of-range double to an integer is undefined in C++. Here NaN
  // gives 0 and large values stop at the limits; in-range values are cut towards zero, so -3.9
  // gives -3.
  EXPECT_EQ(SaturatingToInt32(kNaN), 0);
  EXPECT_EQ(SaturatingToInt32(1e300), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(SaturatingToInt32(-std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(SaturatingToInt32(-3.9), -3);
  EXPECT_EQ(SaturatingToInt32(3.9), 3);
  // Values too large for a float become infinity with their sign kept.
  EXPECT_EQ(NarrowToFloat(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(NarrowToFloat(-1e300), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(NarrowToFloat(0.5), 0.5f);
  EXPECT_TRUE(std::isnan(NarrowToFloat(kNaN)));
}

TEST(SpectrumPointTest, EqualityAndCoarseHash) {
  EXPECT_TRUE(SpectrumPoint(100.0, 5.0) == SpectrumPoint(100.0, 5.0));
  EXPECT_FALSE(SpectrumPoint(100.0, 5.0) == SpectrumPoint(100.0, 5.5));
  // The hash is the integer part of mass * 50, capped at 10000, plus intensity / 1000, capped at
  // 100000, times 10000. Masses 100 and 100.01 give 5000 and 5000.5 and so share a hash, though
  // the points are not equal. The caps apply upwards only, so a huge negative mass runs to the
  // smallest integer, and NaN gives 0.
  struct Case {
    double mass, intensity;
    std::int32_t hash;
  } cases[] = {
      {100.0, 0.0, 5000},                // 100*50
      {100.01, 0.0, 5000},               // integer part of the whole sum
      {300.0, 0.0, 10000},               // mass part capped at 10000
      {100.0, 2500.0, 5000 + 25000},     // 2.5*10000
      {100.0, 1e12, 5000 + 1000000000},  // intensity part capped at 100000
      {kNaN, kNaN, 0},
      {-1e300, 0.0, std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(SpectrumPoint(c.mass, c.intensity).GetHashCode(), c.hash) << c.mass;
}

TEST(CommonDataTest, WordsAndProfilePredicate) {
  // The high half of 0x00020014 is 2, and the low half is 0x14, or 20.
  EXPECT_EQ(CommonData::HIWord(0x00020014), 2);
  EXPECT_EQ(CommonData::LOWord(0x00020014), 20);
  // Words are unsigned: the high half of -1 is 65535, not -1.
  EXPECT_EQ(CommonData::HIWord(-1), 0xFFFF);
  auto word = [](int high, int low) { return static_cast<std::int32_t>((high << 16) | low); };
  // With a zero high word the low word alone decides. A non-zero high word can change the answer:
  // 2 turns type 20 into a profile, while 1 stops 21 from being one and 3 does the same to 0.
  struct Case {
    std::int32_t packetType;
    bool profile;
  } cases[] = {
      {21, true},          {20, false},         {12, false},         {word(2, 20), true}, {word(1, 21), false},
      {word(3, 0), false}, {-1, false},         {0, true},           {3, true},           {7, true},
      {8, true},           {11, true},          {14, true},          {16, true},          {19, true},
      {22, true},          {23, true},          {1, false},          {2, false},          {4, false},
      {13, false},         {15, false},         {18, false},         {24, false},         {25, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CommonData::IsProfileScan(c.packetType), c.profile) << c.packetType;
}

}  // namespace
