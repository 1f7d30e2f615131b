/*
 * Checks that a raw file derives its instrument counts, in total and by device type, from the
 * lists set on it.
 */
#include "data/records/RawFile.h"

#include <gtest/gtest.h>

namespace VelmorPexton::Corvane::Data::Business {
namespace {

TEST(RawFileTest, CountsInstrumentsByType) {
  RawFile file;
  EXPECT_EQ(file.InstrumentCount(), 0);
  file.SetMSInstruments({std::make_shared<MSInstrument>(), std::make_shared<MSInstrument>()});
  file.SetUVInstruments({std::make_shared<UVInstrument>()});
  EXPECT_EQ(file.InstrumentCount(), 3);
  // The 2 and 1 make up the total of 3 above. A type for which no instruments were set, and None
  // as well, answers 0 instead of failing.
  const std::pair<Device, std::int32_t> cases[] = {{Device::MS, 2},     {Device::UV, 1},   {Device::Pda, 0},
                                                   {Device::MSAnalog, 0}, {Device::Analog, 0}, {Device::Other, 0},
                                                   {Device::None, 0}};
  for (const auto& [type, count] : cases) EXPECT_EQ(file.GetInstrumentCountOfType(type), count);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
