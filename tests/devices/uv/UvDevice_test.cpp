/*
 * Checks two static steps for UV and diode array data: settling the absorbance unit when the file
 * stores none, and turning a unit into a scale factor. The first works from device type, model,
 * software version and revision, and also reports through a reference whether the scale needs
 * correcting. The second has one rule for channel packets and another for array packets.
 */
#include <gtest/gtest.h>

#include "devices/uv/UvDevice.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::DataModel::UvDevice;
using Corvane::Mirevo::Facade::Constants::AbsorbanceUnits;
using Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes;

TEST(UvDeviceTest, UnknownAbsorbanceUnitIsSettledByTheChannelAndArrayRules) {
  // A stored unit other than Unknown is kept, as the last row shows even for an "HP" model.
  // Otherwise the device type chooses the rule: the analog rows give MicroAu and the status row
  // OtherUnits. For UV and PDA devices the model comes first, then software and revision: a PDA
  // "X" with software "99" gives MilliAu with the scale fix at revision 0, but plain Au at
  // revision 1.
  struct Case {
    VirtualDeviceTypes type;
    AbsorbanceUnits stored;
    const char* model;
    const char* software;
    std::int16_t revision;
    AbsorbanceUnits expected;
    bool scaleFix;
  } const cases[] = {
      {VirtualDeviceTypes::UvDevice, AbsorbanceUnits::Unknown, "LX4410", "", 0, AbsorbanceUnits::Au, false},
      {VirtualDeviceTypes::UvDevice, AbsorbanceUnits::Unknown, "HP1100", "", 3, AbsorbanceUnits::Au, false},
      {VirtualDeviceTypes::AnalogDevice, AbsorbanceUnits::Unknown, "TolmundPDA+", "", 0, AbsorbanceUnits::MicroAu,
       false},
      {VirtualDeviceTypes::MsAnalogDevice, AbsorbanceUnits::Unknown, "X", "99", 1, AbsorbanceUnits::MicroAu, false},
      {VirtualDeviceTypes::UvDevice, AbsorbanceUnits::Unknown, "X", "99", 0, AbsorbanceUnits::MilliAu, false},
      {VirtualDeviceTypes::UvDevice, AbsorbanceUnits::Unknown, "X", "", 0, AbsorbanceUnits::MilliAu, false},
      {VirtualDeviceTypes::UvDevice, AbsorbanceUnits::Unknown, "X", "2.0", 0, AbsorbanceUnits::MicroAu, false},
      {VirtualDeviceTypes::PdaDevice, AbsorbanceUnits::Unknown, "HP", "99", 0, AbsorbanceUnits::Au, false},
      {VirtualDeviceTypes::PdaDevice, AbsorbanceUnits::Unknown, "TolmundPDA", "", 0, AbsorbanceUnits::MilliAu, false},
      {VirtualDeviceTypes::PdaDevice, AbsorbanceUnits::Unknown, "X", "99", 0, AbsorbanceUnits::MilliAu, true},
      {VirtualDeviceTypes::PdaDevice, AbsorbanceUnits::Unknown, "X", "99", 1, AbsorbanceUnits::Au, false},
      {VirtualDeviceTypes::StatusDevice, AbsorbanceUnits::Unknown, "X", "1", 0, AbsorbanceUnits::OtherUnits, false},
      {VirtualDeviceTypes::UvDevice, AbsorbanceUnits::OtherAu, "HP", "", 0, AbsorbanceUnits::OtherAu, false},
  };
  for (const auto& c : cases) {
    // Reset for each row, so that a true from an earlier row cannot pass for this one's result.
    bool scaleFix = false;
    EXPECT_EQ(UvDevice::FixedAbsorbanceUnit(c.type, c.stored, c.model, c.software, c.revision, scaleFix), c.expected)
        << static_cast<int>(c.type) << " " << c.model << " " << c.software;
    EXPECT_EQ(scaleFix, c.scaleFix);
  }
}

TEST(UvDeviceTest, ScalesOfChannelAndArrayPackets) {
  // Channel factors convert to micro units, so 1 AU is 1000000. An unknown unit leaves the values
  // as they are.
  EXPECT_EQ(UvDevice::ChannelScaleFactor(AbsorbanceUnits::Au), 1000000.0);
  EXPECT_EQ(UvDevice::ChannelScaleFactor(AbsorbanceUnits::MilliAu), 1000.0);
  EXPECT_EQ(UvDevice::ChannelScaleFactor(AbsorbanceUnits::MicroAu), 1.0);
  EXPECT_EQ(UvDevice::ChannelScaleFactor(AbsorbanceUnits::Unknown), 1.0);
  // A stored scale of 0 counts as 1, otherwise the result would be 0: 1 / 1000 = 0.001.
  EXPECT_DOUBLE_EQ(UvDevice::PdaScale(AbsorbanceUnits::MilliAu, 0.0, false), 0.001);
  EXPECT_DOUBLE_EQ(UvDevice::PdaScale(AbsorbanceUnits::Au, 2.0, false), 0.000002);
  // With the last argument true the stored scale 2.0 is ignored and 1 is used: 1 / 1000000. The
  // line above, with false, gives 2 / 1000000.
  EXPECT_DOUBLE_EQ(UvDevice::PdaScale(AbsorbanceUnits::Au, 2.0, true), 0.000001);
  EXPECT_DOUBLE_EQ(UvDevice::PdaScale(AbsorbanceUnits::MicroAu, 3.0, false), 3.0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
