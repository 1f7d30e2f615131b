/*
 * Feeds integer codes through the enum converters and compares the results with hand-written
 * tables. Most converters fall back on a default for a code they don't know, so the first test
 * drives them all through one loop. The unit conversions throw for such a code instead and get
 * their own tables and refusal checks. The last two tests cover the label flags, where a lookup
 * table and a function have to agree, and the turning of a wall-clock stamp into 100-nanosecond
 * ticks counted from 1601.
 */
#include "container/support/TypeConverters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

using Data::PeakOptions;
using SFE = Facade::Constants::ScanFilterEnums;

// A converter seen as a function of stored integers, so that codes outside the
// enumerations can be fed in as well.
template <typename From, typename To>
std::function<int(int)> AsInts(To (*convert)(From)) {
  // The lambda holds its own copy of the function pointer, so the result can outlive this call.
  // For overloaded converters such as ToTriState the caller has to spell out both template
  // arguments, because the name alone does not say which overload is meant.
  return [convert](int code) { return static_cast<int>(convert(static_cast<From>(code))); };
}

// One converter with its expected results. Name serves only the failure message, which is needed
// because all the rows share a single assertion.
struct MappingCase {
  const char* Name;
  std::function<int(int)> Convert;
  // Input code -> expected output code; every code from -3 to 10 not listed must give
  // the default.
  std::map<int, int> Named;
  // For ToDevice the table lists 0 to 4, so -3 to -1 and 5 to 10 must all give 5.
  int Default;
};

TEST(TypeConvertersTest, MappingsFollowTheirTablesAndDefaults) {
  // The numbers do not simply carry over: both device mappings turn 3 into 4 and 4 into 3, so a
  // plain cast in the converter would fail here. Where an output is also the default, its input is
  // left out of the table, as with code 1 of ToDetectorType.
  const MappingCase cases[] = {
      {"ToDevice", AsInts(&TypeConverters::ToDevice), {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}}, 5},
      {"ToVirtualDeviceType",
       AsInts(&TypeConverters::ToVirtualDeviceType),
       {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}},
       5},
      {"ToEventAccurateMass", AsInts(&TypeConverters::ToEventAccurateMass), {{2, 0}, {3, 1}}, 2},
      {"ToAccurateMass", AsInts(&TypeConverters::ToAccurateMass), {{0, 0}, {1, 1}}, 2},
      {"ScanFilterEnums::FromScanEventAccurateMass",
       AsInts(&SFE::FromScanEventAccurateMass),
       {{0, 2}, {1, 3}, {3, 4}},
       0},
      {"ToTriState(IsDependent)",
       AsInts<SFE::IsDependent, Data::FilterEnums::TriState>(&TypeConverters::ToTriState),
       {{0, 1}, {1, 0}},
       2},
      {"ToTriState(OnAnyOffTypes)",
       AsInts<SFE::OnAnyOffTypes, Data::FilterEnums::TriState>(&TypeConverters::ToTriState),
       {{0, 0}, {2, 1}},
       2},
      {"ToTriState(OffOnTypes)",
       AsInts<SFE::OffOnTypes, Data::FilterEnums::TriState>(&TypeConverters::ToTriState),
       {{0, 1}, {1, 0}},
       2},
      {"ToOffOnType", AsInts(&TypeConverters::ToOffOnType), {{0, 1}, {1, 0}}, 2},
      {"ToOnAnyOffType", AsInts(&TypeConverters::ToOnAnyOffType), {{0, 0}, {1, 2}}, 1},
      {"ToDetectorType(internal)",
       AsInts<SFE::DetectorType, Data::FilterEnums::DetectorType>(&TypeConverters::ToDetectorType),
       {{0, 0}, {2, 2}},
       1},
      {"ToDetectorType(public)",
       AsInts<Data::FilterEnums::DetectorType, SFE::DetectorType>(&TypeConverters::ToDetectorType),
       {{0, 0}, {2, 2}},
       1},
      {"ToScanModeType",
       AsInts(&TypeConverters::ToScanModeType),
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {7, 7}},
       5},
      {"ToScanType",
       AsInts(&TypeConverters::ToScanType),
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 6}, {7, 7}},
       5},
      {"ToSourceFragmentationInfoValidType",
       AsInts(&TypeConverters::ToSourceFragmentationInfoValidType),
       {{0, 0}, {2, 0}},
       1},
  };
  for (const auto& c : cases) {
    // The largest code named in a table is 7, so this range tries codes on both sides of every
    // table.
    for (int code = -3; code <= 10; ++code) {
      const auto named = c.Named.find(code);
      // A code without an entry is still checked, so a converter that gains an extra mapping fails
      // until its table is extended.
      const int expected = named != c.Named.end() ? named->second : c.Default;
      EXPECT_EQ(c.Convert(code), expected) << c.Name << " of " << code;
    }
  }
}

TEST(TypeConvertersTest, UnitConversionsFollowTheirTablesAndRefuseOtherCodes) {
  using Data::Business::DataUnits;
  using Facade::Constants::AbsorbanceUnits;
  // The two directions need separate tables because they are not inverses: Unknown, OtherAu and
  // None all become DataUnits::None, which goes back to AbsorbanceUnits::None only.
  const std::pair<AbsorbanceUnits, DataUnits> toData[] = {
      {AbsorbanceUnits::Unknown, DataUnits::None},
      {AbsorbanceUnits::Au, DataUnits::AbsorbanceUnits},
      {AbsorbanceUnits::MilliAu, DataUnits::MilliAbsorbanceUnits},
      {AbsorbanceUnits::MicroAu, DataUnits::MicroAbsorbanceUnits},
      {AbsorbanceUnits::OtherAu, DataUnits::None},
      {AbsorbanceUnits::None, DataUnits::None},
      {AbsorbanceUnits::MilliUnits, DataUnits::MilliVolts},
      {AbsorbanceUnits::MicroUnits, DataUnits::MicroVolts},
      {AbsorbanceUnits::OtherUnits, DataUnits::Volts},
  };
  for (const auto& [from, to] : toData) {
    EXPECT_EQ(TypeConverters::ToDataUnits(from), to) << static_cast<int>(from);
  }
  const std::pair<DataUnits, AbsorbanceUnits> toAbsorbance[] = {
      {DataUnits::None, AbsorbanceUnits::None},
      {DataUnits::AbsorbanceUnits, AbsorbanceUnits::Au},
      {DataUnits::MilliAbsorbanceUnits, AbsorbanceUnits::MilliAu},
      {DataUnits::MicroAbsorbanceUnits, AbsorbanceUnits::MicroAu},
      {DataUnits::Volts, AbsorbanceUnits::OtherUnits},
      {DataUnits::MilliVolts, AbsorbanceUnits::MilliUnits},
      {DataUnits::MicroVolts, AbsorbanceUnits::MicroUnits},
  };
  for (const auto& [from, to] : toAbsorbance) {
    EXPECT_EQ(TypeConverters::ToAbsorbanceUnits(from), to) << static_cast<int>(from);
  }

  // Catches the exception by hand because the parameter name it carries is checked as well as its
  // type. A call that returns normally reaches ADD_FAILURE, and an exception of another type is
  // not caught here and so fails the test too.
  auto expectRefused = [](const std::function<void()>& call, const std::string& what) {
    try {
      call();
      ADD_FAILURE() << what << " accepted";
    } catch (const Data::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "value") << what;
    }
  };
  for (const int code : {-1, 9, 1000}) {
    expectRefused([code] { TypeConverters::ToDataUnits(static_cast<AbsorbanceUnits>(code)); },
                  "ToDataUnits(" + std::to_string(code) + ")");
  }
  for (const int code : {-1, 7}) {
    expectRefused([code] { TypeConverters::ToAbsorbanceUnits(static_cast<DataUnits>(code)); },
                  "ToAbsorbanceUnits(" + std::to_string(code) + ")");
  }
}

TEST(TypeConvertersTest, LabelFlagsBecomePeakOptions) {
  // Label flag bit -> option, as packets store them.
  const std::pair<int, PeakOptions> bits[] = {
      {0x01, PeakOptions::Fragmented}, {0x02, PeakOptions::Merged},
      {0x04, PeakOptions::Reference},  {0x08, PeakOptions::Exception},
      {0x10, PeakOptions::Modified},   {0x20, PeakOptions::Saturated},
  };
  const auto& table = TypeConverters::FlagConvert();
  // Six bits have 64 combinations, and the expected value of each is put together from single
  // bits. For i = 0x21 the bits 0x01 and 0x20 are set, which gives Fragmented | Saturated.
  for (int i = 0; i < 64; ++i) {
    PeakOptions expected = PeakOptions::None;
    for (const auto& [bit, option] : bits) {
      if ((i & bit) != 0) expected |= option;
    }
    EXPECT_EQ(table[static_cast<std::size_t>(i)], expected) << i;
    // No label bit stands for LockPeak, so it must be missing even from entry 63, where all six
    // bits are set.
    EXPECT_FALSE(HasAnyFlag(table[static_cast<std::size_t>(i)], PeakOptions::LockPeak)) << i;
  }
  // Only the low six bits count. 0x40 has none of them and gives None, 0xC4 keeps just 0x04, and
  // 0xFF is cut down to 0x3F, which is entry 63.
  EXPECT_EQ(TypeConverters::ToPeakOptions(0x21), PeakOptions::Saturated | PeakOptions::Fragmented);
  EXPECT_EQ(TypeConverters::ToPeakOptions(0x40), PeakOptions::None);
  EXPECT_EQ(TypeConverters::ToPeakOptions(0xC4), PeakOptions::Reference);
  EXPECT_EQ(TypeConverters::ToPeakOptions(0xFF), table[63]);
}

TEST(TypeConvertersTest, StampsKeepTheirWallClockReading) {
  // 2024-03-05 14:30:15.5 as wall-clock time: days since 1601-01-01 are 154,561.
  const Platform::LocalDateTime stamp{2024, 3, 5, 14, 30, 15, 5'000'000};
  // The sum is whole days, then 14:30:15 as 52,215 seconds, then the half second, which the stamp
  // already holds in ticks. No time zone offset is added, so the result does not depend on where
  // the test runs.
  const std::int64_t expected = 154'561LL * Platform::TicksPerDay +
                                (14 * 3600 + 30 * 60 + 15) * Platform::TicksPerSecond + 5'000'000;
  EXPECT_EQ(TypeConverters::DateTimeToFileTime(stamp), expected);
  // Stamps without a usable value give 0 and do not throw: the default-constructed one, a day just
  // before the 1601 origin, and 29 February of a year that is not a leap year.
  EXPECT_EQ(TypeConverters::DateTimeToFileTime(Platform::LocalDateTime{}), 0);
  EXPECT_EQ(TypeConverters::DateTimeToFileTime(Platform::LocalDateTime{1600, 12, 31}), 0);
  EXPECT_EQ(TypeConverters::DateTimeToFileTime(Platform::LocalDateTime{2023, 2, 29}), 0);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Mirevo
